#include "model/identifier.h"

#include <gtest/gtest.h>
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "../mesh/mesh_fixture.h"
#include "anim/bvh_import.h"
#include "anim/bvh_reader.h"
#include "model/clipboard.h"
#include "persist/document_schema.h"

namespace {

const int32_t kMax = INT32_MAX, kMin = INT32_MIN;

// Three identifiers issued from a counter by one of the ways the system
// issues them, with the given identifiers already in use.
struct ISSUE {
  int32_t counter;
  std::vector<int32_t> in_use;
};

class IdentifierTest : public MeshFixture {
 public:
  // Bones with the identifiers in use, and the counter.
  void Bones(const ISSUE& c) {
    for (int32_t id : c.in_use) {
      DL_BONE* b = model->NewBoneAsLastChild(nullptr);
      b->id = id;
      b->SetName(("in use " + std::to_string(id)).c_str());
    }
    model->next_bone_id = c.counter;
  }
  // The identifiers of the bones after the first n, in preorder.
  std::vector<int32_t> IdsAfter(size_t n) {
    std::vector<int32_t> ids;
    for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder())
      if (n > 0) --n;
      else ids.push_back(b->id);
    return ids;
  }

  std::vector<int32_t> MakeBoneId(const ISSUE& c) {
    Bones(c);
    std::vector<int32_t> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(model->CreateBone(nullptr, false, false, "b", VEC3(), VEC3(0, 1, 0), VEC3())->id);
    return ids;
  }
  std::vector<int32_t> BvhImport(const ISSUE& c) {
    Bones(c);
    const std::string text = "HIERARCHY\nROOT a\n{\nJOINT b\n{\n}\nJOINT c\n{\n}\n}\n";
    BVH_DOC bvh;
    EXPECT_TRUE(ReadBvhBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "t.bvh", &bvh, UMESS()));
    ApplyBvh(model, bvh, BVH_SCALE);
    return IdsAfter(c.in_use.size());
  }
  std::vector<int32_t> BonePaste(const ISSUE& c) {
    // Three bones whose identifiers are all taken in the target.
    DL_MODEL source;
    DL_BONE* parent = nullptr;
    for (size_t i = 0; i < 3; ++i) {
      parent = source.NewBoneAsLastChild(parent);
      parent->id = c.in_use[i % c.in_use.size()];
      parent->SetName("p");
      parent->SetFlag(BONE_SELECTED, true);
    }
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(WriteBoneClipboard(&source, &bytes));
    Bones(c);
    EXPECT_TRUE(ReadBoneClipboard(model, bytes.data(), bytes.size(), nullptr, false));
    return IdsAfter(c.in_use.size());
  }
  std::vector<int32_t> DocumentReader(const ISSUE& c) {
    RH_XML_ELEMENT plugin("Plugin");
    RH_XML_ELEMENT* m = plugin.AddChild("model");
    m->SetAttribute("ver", "10000");
    m->SetAttribute("make_bone_id", std::to_string(c.counter));
    for (int32_t id : c.in_use) m->AddChild("bone")->SetAttribute("ID", std::to_string(id));
    for (int i = 0; i < 3; ++i) m->AddChild("bone")->SetAttribute("name", "new " + std::to_string(i));
    doc()->plugin_data = plugin;
    ReadDocument(model, &doc()->plugin_data);
    // Bones without parent or elder each go first at the top level: found by name.
    std::vector<int32_t> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(model->FindBoneByName(("new " + std::to_string(i)).c_str())->id);
    return ids;
  }
  std::vector<int32_t> WeightGroups(const ISSUE& c) {
    doc()->AddObject("o");
    model->Synchronize();
    DL_OBJ* o = model->objects[0];
    for (int32_t id : c.in_use) o->NewGroup()->id = id;
    o->next_weit_id = c.counter;
    std::vector<int32_t> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(o->NewGroup()->id);
    return ids;
  }
  std::vector<int32_t> Motions(const ISSUE& c) {
    for (int32_t id : c.in_use) model->AddMotion()->id = id;
    model->next_motion_id = c.counter;
    std::vector<int32_t> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(model->AddMotion()->id);
    return ids;
  }
};

// Stored counters may hold anything: at the top of the range the counter
// wraps to the bottom in defined arithmetic, and identifiers stay unique
// and never 0 ("none" in every record that refers to a bone or group).
TEST_F(IdentifierTest, EveryCounterWrapsSkippingZeroAndWhatIsInUse) {
  typedef std::vector<int32_t> (IdentifierTest::*ISSUER)(const ISSUE&);
  struct CASE {
    const char* what;
    ISSUER issue;
    std::vector<int32_t> from_below_zero;  // from -2 with 1 and 3 in use
  };
  const std::vector<int32_t> bones = {-2, -1, 2};
  const CASE cases[] = {
      {"new bones", &IdentifierTest::MakeBoneId, bones},
      {"BVH import", &IdentifierTest::BvhImport, bones},
      {"bone paste", &IdentifierTest::BonePaste, bones},
      {"document", &IdentifierTest::DocumentReader, {2, 4, 5}},  // a stored counter below 1 starts at 1
      {"weight groups", &IdentifierTest::WeightGroups, bones},
      {"motions", &IdentifierTest::Motions, {-2, -1, 0}},  // motion identifiers start at 0
  };
  for (const CASE& c : cases) {
    TearDown();
    SetUp();
    EXPECT_EQ((this->*c.issue)({kMax - 1, {kMax, kMin, 1}}), (std::vector<int32_t>{kMax - 1, kMin + 1, kMin + 2}))
        << c.what;
    TearDown();
    SetUp();
    EXPECT_EQ((this->*c.issue)({-2, {1, 3}}), c.from_below_zero) << c.what;
  }
}

}  // namespace
