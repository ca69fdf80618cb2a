#include "persist/model_snapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../model/tree_check.h"
#include "model/undo_buffer.h"
#include "persist/document_schema.h"
#include "persist/mesh_records.h"
#include "persist/motion_records.h"
#include "persist/track_records.h"
#include "sample_model.h"

namespace {

class ModelSnapshotTest : public SampleModelFixture {};

TEST_F(ModelSnapshotTest, RestoreKeepsEverythingTheModelHad) {
  Build();
  // A humanoid-like tree, where three bones wait for their next siblings at
  // once while the records are read: 腰{bone2{c, d}, e}, bone3.
  DL_BONE* waist = model->first_bone;
  AddBone(waist->first_child, VEC3(), VEC3(0, 1, 0))->SetName("c");
  AddBone(waist->first_child, VEC3(), VEC3(0, 1, 0))->SetName("d");
  AddBone(waist, VEC3(), VEC3(0, 1, 0))->SetName("e");
  DL_STREAM s;
  s.CreateMemory(65536);
  ASSERT_TRUE(WriteModel(s, model));
  DL_STREAM again;
  again.CreateMemory(16);
  ASSERT_TRUE(WriteModel(again, model));
  std::vector<uint8_t> before(s.Data(), s.Data() + s.DataLength());

  DL_STREAM in;
  in.OpenView(before.data(), before.size());
  ASSERT_TRUE(ReadModel(in, model));
  model->FinishLoading();
  EXPECT_TRUE(TreeIsConsistent(*model));
  EXPECT_EQ(TreeShape(*model), "腰 .bone2 ..c ..d .e bone3");  // names and order
  DL_BONE* arm = model->FindBoneById(2);
  ASSERT_NE(arm, nullptr);
  EXPECT_EQ(model->current_bone, arm);
  EXPECT_EQ(arm->mirror.Get(), model->FindBoneById(3));
  ASSERT_EQ(model->motions.size(), 2u);
  DL_MOT* b = model->motions[1];
  EXPECT_EQ(model->current_motion, b);
  EXPECT_STREQ(b->name, "mot2");
  EXPECT_EQ(b->id, 1);
  EXPECT_EQ(b->rate, 120.0f);
  EXPECT_EQ(b->end_frame, 480.0f);
  EXPECT_EQ(b->current_frame, 7.5f);
  EXPECT_EQ(b->bone.Get(), arm);
  EXPECT_EQ(arm->tracks.Find(b)->rot.KeyCount(), 1);
  EXPECT_EQ(model->FindBoneById(1)->tracks.Find(model->motions[0])->trs.keys[0]->value.AsVec3(), VEC3(1, 2, 3));
  DL_OBJ* obj = model->objects[0];
  EXPECT_EQ(obj->source, host);
  EXPECT_EQ(obj->obj_bone.Get(), model->FindBoneById(3));
  EXPECT_EQ(obj->GetVertexWeightForBone(0, arm), 0.75f);
  EXPECT_EQ(obj->palette[2].Count(), 1);
  EXPECT_EQ(obj->next_weit_col, 5);
  ASSERT_EQ(obj->morphs.size(), 1u);
  EXPECT_EQ(obj->TargetPosition(0, 1), VEC3(9, 9, 9));  // the morph shape survived
  EXPECT_EQ(obj->tracks.Find(b)->visibility.KeyCount(), 1);
  EXPECT_EQ(model->materials[0]->tracks.Find(model->motions[0])->alpha.KeyCount(), 1);
  EXPECT_EQ(b->key_table.EntryCount(), 2);

  // Writing again gives the same bytes.
  DL_STREAM after;
  after.CreateMemory(65536);
  ASSERT_TRUE(WriteModel(after, model));
  EXPECT_EQ(std::vector<uint8_t>(after.Data(), after.Data() + after.DataLength()), before);
}

TEST_F(ModelSnapshotTest, TruncatedSnapshotsFailWithoutCrashing) {
  Build();
  DL_STREAM s;
  s.CreateMemory(65536);
  ASSERT_TRUE(WriteModel(s, model));
  std::vector<uint8_t> bytes(s.Data(), s.Data() + s.DataLength());
  for (size_t n = 0; n < bytes.size(); n += 11) {
    DL_STREAM in;
    in.OpenView(bytes.data(), n);
    EXPECT_FALSE(ReadModel(in, model)) << n;
    EXPECT_TRUE(TreeIsConsistent(*model)) << n;
  }
}

// A count read from a snapshot is refused when what remains cannot hold
// that many of its records at their smallest. The writer's smallest
// records are exactly as long as assumed, so no valid snapshot is refused.
TEST(SnapshotRecords, TheSmallestRecordsAreAsLongAsTheCountChecksAssume) {
  DL_MODEL m;  // without motions, so without tracks
  struct CASE {
    const char* what;
    std::function<bool(DL_STREAM&)> write;
    size_t bytes;
  };
  DL_OBJ* o = m.NewObject(1);
  DL_MTL* t = m.NewMaterial(1);
  DL_CHANNEL channel(DL_VALUE::Float(0));
  DL_MODEL with_motion;
  DL_MOT* mot = with_motion.AddMotion();
  const CASE cases[] = {
      {"object", [&](DL_STREAM& s) { return WriteObject(s, o); }, OBJECT_MIN_BYTES},
      {"material", [&](DL_STREAM& s) { return WriteMaterial(s, t); }, MATERIAL_MIN_BYTES},
      {"channel", [&](DL_STREAM& s) { return WriteChannel(s, channel, false); }, CHANNEL_MIN_BYTES},
      {"motion header", [&](DL_STREAM& s) { return WriteMotionHeader(s, mot); }, MOTION_HEADER_MIN_BYTES},
  };
  for (const CASE& c : cases) {
    DL_STREAM s;
    s.CreateMemory(16);
    ASSERT_TRUE(c.write(s)) << c.what;
    EXPECT_EQ(s.DataLength(), c.bytes) << c.what;
  }
}

// What a document may hold that the reader keeps although no writer of
// ours produces it: a weight entry whose group the object lacks, a group
// whose bone is not there, a group without an identifier (0), and a motion
// without keys. An undo snapshot must give all of it back as it was.
TEST_F(ModelSnapshotTest, OddButAcceptedDocumentDataSurvivesAnUndo) {
  AddGrid("g", 2);  // (0, 0, 0), (1, 0, 0), (0, 1, 0), (1, 1, 0)
  RH_XML_ELEMENT plugin("Plugin");
  RH_XML_ELEMENT* m = plugin.AddChild("model");
  m->SetAttribute("ver", "10000");
  RH_XML_ELEMENT* bone = m->AddChild("bone");
  bone->SetAttribute("name", "hip");
  bone->SetAttribute("ID", "1");
  bone->SetAttribute("target", "0 1 0");
  RH_XML_ELEMENT* obj = m->AddChild("obj");
  obj->SetAttribute("index", "0");
  obj->SetAttribute("obj_bone", "66");  // no such bone
  struct GROUP {
    const char* id;  // none: identifier 0
    const char* bone;
  };
  for (const GROUP& g : {GROUP{"7", "1"}, GROUP{"9", "55"}, GROUP{nullptr, "1"}}) {
    RH_XML_ELEMENT* e = obj->AddChild("objweit");
    if (g.id != nullptr) e->SetAttribute("ID", g.id);
    e->SetAttribute("bone", g.bone);
  }
  struct WEIGHT {
    const char* vert;
    const char* group;  // 8 names no group
    const char* per;
  };
  const WEIGHT weights[] = {{"1", "7", "0.5"},  {"1", "8", "0.5"},                     // half to a missing group
                            {"3", "7", "0.25"}, {"3", "8", "0.25"}, {"3", "9", "0.25"},  // three entries
                            {"2", "8", "1"}};                                          // only a missing group
  for (const WEIGHT& w : weights) {
    RH_XML_ELEMENT* v = obj->AddChild("objvert");
    v->SetAttribute("vert", w.vert);
    RH_XML_ELEMENT* e = v->AddChild("vweit");
    e->SetAttribute("objweit", w.group);
    e->SetAttribute("per", w.per);
  }
  RH_XML_ELEMENT* walk = m->AddChild("mot");
  walk->SetAttribute("name", "walk");
  RH_XML_ELEMENT* mb = walk->AddChild("motbone");
  mb->SetAttribute("bone", "hip");
  RH_XML_ELEMENT* key = mb->AddChild("trs")->AddChild("key");
  key->SetAttribute("frame", "0");
  key->SetAttribute("type0", "5");
  key->SetAttribute("data0", "0 0 10");
  m->AddChild("mot")->SetAttribute("name", "empty");
  doc()->plugin_data = plugin;
  ReadDocument(model, &doc()->plugin_data);
  model->MakeCurrentMotion(model->motions[0]);
  model->FinishLoading();

  DL_OBJ* o = model->objects[0];
  ASSERT_EQ(o->weight_groups.size(), 3u);
  ASSERT_EQ(o->vertices[1]->weights.Count(), 2);
  EXPECT_EQ(o->vertices[1]->weights.entries[1].group, nullptr);
  EXPECT_EQ(o->PosedPosition(1), VEC3(1, 0, 5));  // half moved by the bone, half held
  // Per vertex: (group index or -1, weight) for each entry, then (normalised, 0).
  auto Lists = [](const DL_OBJ* obj) {
    std::vector<std::vector<std::pair<int, float>>> out;
    for (const DL_OBJVERT* v : obj->vertices) {
      std::vector<std::pair<int, float>> entries;
      for (const DL_VWEIT& e : v->weights.entries) {
        int index = -1;
        for (size_t i = 0; i < obj->weight_groups.size(); ++i)
          if (obj->weight_groups[i] == e.group) index = static_cast<int>(i);
        entries.push_back({index, e.per});
      }
      entries.push_back({v->weights.IsNormalized() ? 1 : 0, 0.0f});
      out.push_back(entries);
    }
    return out;
  };
  std::vector<VEC3> positions;
  for (int i = 0; i < o->VertexCount(); ++i) positions.push_back(o->PosedPosition(i));
  const std::vector<std::vector<std::pair<int, float>>> lists = Lists(o);
  DL_STREAM before;
  before.CreateMemory(65536);
  ASSERT_TRUE(WriteModel(before, model));

  DL_UNDOBUFF undo;
  ASSERT_TRUE(undo.Record(1, 1, model));
  ASSERT_TRUE(undo.RestoreUndo(1, model));
  o = model->objects[0];
  for (int i = 0; i < o->VertexCount(); ++i) EXPECT_EQ(o->PosedPosition(i), positions[i]) << "vertex " << i;
  EXPECT_EQ(Lists(o), lists);
  EXPECT_EQ(o->weight_groups[1]->bone.bone_id, 55);  // still waiting for its bone
  EXPECT_EQ(o->obj_bone.bone_id, 66);
  ASSERT_EQ(model->motions.size(), 2u);
  EXPECT_STREQ(model->motions[1]->name, "empty");
  DL_STREAM after;
  after.CreateMemory(65536);
  ASSERT_TRUE(WriteModel(after, model));
  EXPECT_EQ(std::vector<uint8_t>(after.Data(), after.Data() + after.DataLength()),
            std::vector<uint8_t>(before.Data(), before.Data() + before.DataLength()));
}

}  // namespace
