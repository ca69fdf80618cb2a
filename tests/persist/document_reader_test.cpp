/*
 * Feeds the document reader XML element trees that are built by hand, generated from a fixed seed,
 * or parsed from stored text, and checks the model it fills. The hand-built trees cover foreign
 * and damaged input: repeated IDs, references to nothing, and numbers that are out of range or too
 * few. DOCUMENT_MAKER and LATER_ELEMENTS generate large documents. The model snapshot is written
 * by WriteModel and hashed with Fnv1a together with the bone and motion ID counters, and it must
 * equal a fixed digest. Each test fills doc()->plugin_data and then calls ReadDocument, and calls
 * FinishLoading afterwards wherever it checks bound objects or materials.
 */
#include "persist/document_schema.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "../mesh/mesh_fixture.h"
#include "persist/model_snapshot.h"
#include "refhost/xml_file.h"
#include "../model/tree_check.h"

namespace {

// Adds nothing to MeshFixture; the tests use its model, doc() and AddGrid.
class DocumentReaderTest : public MeshFixture {};

// Builds a document element by hand, as another program might.
RH_XML_ELEMENT* ModelElement(RH_XML_ELEMENT* plugin, const char* version) {
  RH_XML_ELEMENT* m = plugin->AddChild("model");
  // With a null version the model element carries no ver attribute at all.
  if (version != nullptr) m->SetAttribute("ver", version);
  return m;
}

TEST_F(DocumentReaderTest, ReaderRulesAndDefensiveReading) {
  std::vector<std::string> lines;
  RH_XML_ELEMENT plugin("Plugin");
  // Both the version 9999 model and the model without a version are read past, so only the four
  // bones of the 10000 model are counted below.
  ModelElement(&plugin, "9999")->AddChild("bone")->SetAttribute("name", "old");
  ModelElement(&plugin, nullptr)->AddChild("bone")->SetAttribute("name", "none");
  RH_XML_ELEMENT* m = ModelElement(&plugin, "10000");
  // A negative counter must still leave next_bone_id at 1 or more once reading ends.
  m->SetAttribute("make_bone_id", "-4");
  RH_XML_ELEMENT* b1 = m->AddChild("bone");
  b1->SetAttribute("name", "a");
  b1->SetAttribute("ID", "3");
  b1->SetAttribute("attach_bound", "0.1");  // one number: the end stays 0.8
  b1->SetAttribute("pivot", "1 2");         // too few numbers: absent
  RH_XML_ELEMENT* b2 = m->AddChild("bone");
  // The 300-character name is expected to come back cut to 255 characters.
  b2->SetAttribute("name", std::string(300, 'n'));
  b2->SetAttribute("ID", "3");  // repeated
  // Parent 3 resolves to a, the first bone read with that ID, so this bone becomes a's first
  // child.
  b2->SetAttribute("parent", "3");
  b2->SetAttribute("elder", "0");
  RH_XML_ELEMENT* b3 = m->AddChild("bone");
  b3->SetAttribute("name", "c");
  b3->SetAttribute("parent", "77");  // names nothing read before
  RH_XML_ELEMENT* b4 = m->AddChild("bone");
  b4->SetAttribute("name", "d");
  b4->SetAttribute("ID", "5");
  // Elder 3 is a, which sits at the top level, so d is placed right after a with no parent, even
  // though d names itself as parent.
  b4->SetAttribute("elder", "3");  // the elder's parent wins over this one
  b4->SetAttribute("parent", "5");
  RH_XML_ELEMENT* mot = m->AddChild("mot");
  RH_XML_ELEMENT* mb = mot->AddChild("motbone");
  mb->SetAttribute("bone", "a");
  RH_XML_ELEMENT* rot = mb->AddChild("rot");
  RH_XML_ELEMENT* k1 = rot->AddChild("key");
  // The frame is not finite, so the whole key is dropped and the rot channel keeps one key.
  k1->SetAttribute("frame", "1e999");  // beyond float: not finite
  k1->SetAttribute("type0", "7");
  RH_XML_ELEMENT* k2 = rot->AddChild("key");
  k2->SetAttribute("frame", "4");
  k2->SetAttribute("type0", "12");  // unknown type: an empty value
  RH_XML_ELEMENT* trs = mb->AddChild("trs");
  RH_XML_ELEMENT* k3 = trs->AddChild("key");
  k3->SetAttribute("frame", "2");
  k3->SetAttribute("type0", "5");
  k3->SetAttribute("data0", "1 2 3");
  // A motbone naming no bone adds no track, and the model still holds one motion.
  mot->AddChild("motbone")->SetAttribute("bone", "nobody");
  doc()->plugin_data = plugin;
  ReadDocument(model, &doc()->plugin_data);
  EXPECT_EQ(model->bone_count, 4);
  EXPECT_TRUE(TreeIsConsistent(*model));
  // Only the range is checked: the counter must be usable, not a particular value.
  EXPECT_EQ(model->next_bone_id >= 1, true);
  DL_BONE* a = model->FindBoneByName("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->id, 3);
  EXPECT_EQ(a->attach_range[0], 0.1f);
  EXPECT_EQ(a->attach_range[1], 0.8f);
  EXPECT_EQ(a->pivot, VEC3(0, 0, 0));
  DL_BONE* long_name = a->first_child;
  ASSERT_NE(long_name, nullptr);
  EXPECT_EQ(strlen(long_name->name), 255u);
  // The repeated ID 3 already belongs to a, so this bone is expected to receive a new one.
  EXPECT_NE(long_name->id, 3);  // the repeat got a fresh identifier
  DL_BONE* d = model->FindBoneByName("d");
  EXPECT_EQ(d->parent, nullptr);  // after a, at the top level
  EXPECT_EQ(d->prev, a);
  DL_BONE* c = model->FindBoneByName("c");
  // A bone with no ID attribute still receives a nonzero ID.
  EXPECT_NE(c->id, 0);
  ASSERT_EQ(model->motions.size(), 1u);
  DL_MOTBONE* t = a->tracks.tracks[0];
  ASSERT_EQ(t->rot.KeyCount(), 1);  // the infinite frame was dropped
  EXPECT_EQ(t->rot.keys[0]->value, DL_VALUE());
  ASSERT_EQ(t->trs.KeyCount(), 1);
  EXPECT_EQ(t->trs.keys[0]->value.AsVec3(), VEC3(1, 2, 3));
}

TEST_F(DocumentReaderTest, WeightsAndObjectsFromStoredPositions) {
  // A 2 by 2 grid gives vertices 0 to 3, so vertex 2 exists and vertex 99 does not.
  AddGrid("g", 2);
  RH_XML_ELEMENT plugin("Plugin");
  RH_XML_ELEMENT* m = ModelElement(&plugin, "10000");
  RH_XML_ELEMENT* bone = m->AddChild("bone");
  bone->SetAttribute("ID", "1");
  RH_XML_ELEMENT* obj = m->AddChild("obj");
  obj->SetAttribute("index", "0");
  RH_XML_ELEMENT* vert = obj->AddChild("objvert");  // before its groups, as another writer may order them
  vert->SetAttribute("vert", "2");
  RH_XML_ELEMENT* w1 = vert->AddChild("vweit");
  // Group 7 is declared only after this vertex, so the reader must resolve the reference after the
  // whole object is read.
  w1->SetAttribute("objweit", "7");
  w1->SetAttribute("per", "0.2");
  RH_XML_ELEMENT* w2 = vert->AddChild("vweit");
  // The entry is kept with a null group, but its share still counts when weights are normalised.
  // The two shares of 0.2 sum to 0.4, and each becomes 0.2 / 0.4 = 0.5.
  w2->SetAttribute("objweit", "8");  // no such group
  w2->SetAttribute("per", "0.2");
  obj->AddChild("objvert")->SetAttribute("vert", "99");  // beyond the vertices: skipped
  RH_XML_ELEMENT* g = obj->AddChild("objweit");
  g->SetAttribute("ID", "7");
  g->SetAttribute("bone", "1");
  // Each component is clamped into 0 to 255: 300 becomes 255 and -2 becomes 0.
  g->SetAttribute("col", "300 -2 7");
  m->AddChild("obj")->SetAttribute("index", "5");  // no such host object: unbound
  // The material record survives reading and is dropped only by FinishLoading, because the host
  // document has no material 42.
  m->AddChild("mtl")->SetAttribute("ID", "42");
  doc()->plugin_data = plugin;
  ReadDocument(model, &doc()->plugin_data);
  // Two records before FinishLoading: the one bound to host object 0 and the one naming index 5.
  ASSERT_EQ(model->objects.size(), 2u);
  DL_OBJ* o = model->objects[0];
  ASSERT_EQ(o->weight_groups.size(), 1u);
  EXPECT_EQ(o->weight_groups[0]->col, RGBA8(255, 0, 7));
  EXPECT_EQ(o->weight_groups[0]->bone.Get(), model->FindBoneById(1));
  DL_WEITLIST& w = o->vertices[2]->weights;
  ASSERT_EQ(w.Count(), 2);
  EXPECT_EQ(w.entries[1].group, nullptr);
  EXPECT_TRUE(w.IsNormalized());
  EXPECT_EQ(w.entries[0].per, 0.5f);
  ASSERT_EQ(model->materials.size(), 1u);
  EXPECT_EQ(model->materials[0]->material_id, 42);
  model->FinishLoading();
  EXPECT_EQ(model->objects.size(), 1u);  // the unbound record went
  EXPECT_TRUE(model->materials.empty()); // no material 42 in the document
}

// The elements stored since morph targets, tracks of objects and materials
// and every flag are kept, in the shapes a foreign or damaged document may
// give them: what names nothing, or holds too little, is skipped.
TEST_F(DocumentReaderTest, LaterElementsAreReadDefensively) {
  AddGrid("g", 3);  // 9 vertices
  // The host material's identity is read back so that the mtl element and the first mtltrack name
  // it.
  doc()->AddMaterial("m");
  int32_t material = doc()->materials[0]->identity;
  RH_XML_ELEMENT plugin("Plugin");
  RH_XML_ELEMENT* m = ModelElement(&plugin, "10000");
  // Three motions are read: the first keeps ID 5, and the other two get fresh IDs counted on from
  // 7.
  m->SetAttribute("make_mot_id", "7");
  RH_XML_ELEMENT* bone = m->AddChild("bone");
  bone->SetAttribute("ID", "1");
  bone->SetAttribute("mirror", "42");  // no such bone
  bone->SetAttribute("lock_roll", "3");  // the lowest bit counts
  bone->SetAttribute("expand", "0");
  RH_XML_ELEMENT* obj = m->AddChild("obj");
  obj->SetAttribute("index", "0");
  obj->SetAttribute("current_morph", "5");  // beyond the targets: none
  // Shown is set to 0, while editable is absent and is expected to default to set.
  obj->SetAttribute("shown", "0");
  // The grid has vertices 0 to 8, so -1 and 9 name nothing, "1 1" holds too few numbers, and
  // vertex 3 has no position. Only vertex 4 moves, to 7 8 9.
  const char* const verts[][2] = {{"-1", "1 1 1"}, {"9", "1 1 1"}, {"2", "1 1"}, {"3", nullptr}, {"4", "7 8 9"}};
  RH_XML_ELEMENT* target = obj->AddChild("morph");
  target->SetAttribute("name", "smile");
  for (const auto& v : verts) {
    RH_XML_ELEMENT* e = target->AddChild("morphvert");
    e->SetAttribute("vert", v[0]);
    if (v[1] != nullptr) e->SetAttribute("pos", v[1]);
  }
  obj->AddChild("morph");  // no name, no positions: the base shape
  RH_XML_ELEMENT* g = obj->AddChild("objweit");
  g->SetAttribute("ID", "1");
  // edit_flg 0 clears OBJWEIT_EDITABLE on group 1.
  g->SetAttribute("edit_flg", "0");
  RH_XML_ELEMENT* g2 = obj->AddChild("objweit");
  g2->SetAttribute("ID", "2");
  // Stored as normalised, and they are; stored as normalised, and they are
  // not; stored as not normalised.
  const char* const lists[][4] = {{"0", "1", "0.25", "0.75"}, {"1", "1", "0.2", "0.2"}, {"2", "0", "0.5", nullptr}};
  for (const auto& l : lists) {
    RH_XML_ELEMENT* v = obj->AddChild("objvert");
    v->SetAttribute("vert", l[0]);
    v->SetAttribute("norm", l[1]);
    // Stops at the first null share. The weight at k refers to group k - 1, so the first share
    // goes to group 1 and the second to group 2.
    for (int k = 2; k < 4 && l[k] != nullptr; ++k) {
      RH_XML_ELEMENT* w = v->AddChild("vweit");
      w->SetAttribute("objweit", std::to_string(k - 1));
      w->SetAttribute("per", l[k]);
    }
  }
  RH_XML_ELEMENT* slot = obj->AddChild("palette");
  slot->SetAttribute("slot", "8");  // no such slot
  slot->AddChild("vweit")->SetAttribute("objweit", "1");
  slot = obj->AddChild("palette");
  // Slot 3 lies within the palette, and its one weight is kept with a null group.
  slot->SetAttribute("slot", "3");
  RH_XML_ELEMENT* pw = slot->AddChild("vweit");
  pw->SetAttribute("objweit", "9");  // no such group
  pw->SetAttribute("per", "0.5");
  m->AddChild("mtl")->SetAttribute("ID", std::to_string(material));
  const char* const ids[] = {"5", "5", nullptr};  // the second 5 is taken
  for (const char* id : ids) {
    RH_XML_ELEMENT* mot = m->AddChild("mot");
    if (id != nullptr) mot->SetAttribute("ID", id);
    mot->SetAttribute("bone_id", "1");
    // Each motion gets a track for object 0 only; the objtrack at 3 is skipped.
    for (const char* at : {"0", "3"}) {  // no object was stored at 3
      RH_XML_ELEMENT* t = mot->AddChild("objtrack");
      t->SetAttribute("obj", at);
      RH_XML_ELEMENT* key = t->AddChild("vis")->AddChild("key");
      key->SetAttribute("frame", "2");
      key->SetAttribute("type0", "3");
      key->SetAttribute("data0", "0");
      // Morph index 1 is the unnamed base target, 2 is beyond the two targets, and -1 names none.
      // So only morphs[1] gains a weight key and smile gains none.
      for (const char* k : {"1", "2", "-1"}) {
        RH_XML_ELEMENT* w = t->AddChild("morphtrack");
        w->SetAttribute("morph", k);
        RH_XML_ELEMENT* wk = w->AddChild("weight")->AddChild("key");
        wk->SetAttribute("frame", "4");
        wk->SetAttribute("type0", "1");
        wk->SetAttribute("data0", "0.5");
      }
    }
    // The first mtltrack names the host material; 12345 names no material and is skipped.
    for (std::string at : {std::to_string(material), std::string("12345")}) {
      RH_XML_ELEMENT* t = mot->AddChild("mtltrack");
      t->SetAttribute("ID", at);
      // This key holds only a frame and no type or value, yet it is still counted as one alpha
      // key.
      t->AddChild("alpha")->AddChild("key")->SetAttribute("frame", "6");
      // use 0 clears CHANNEL_USE on the colour channel.
      t->AddChild("col")->SetAttribute("use", "0");
    }
  }
  doc()->plugin_data = plugin;
  ReadDocument(model, &doc()->plugin_data);
  // The first motion is made current before FinishLoading, in the same order as opening a
  // document.
  model->MakeCurrentMotion(model->motions[0]);
  model->FinishLoading();

  DL_BONE* b = model->first_bone;
  EXPECT_TRUE(b->HasFlag(BONE_LOCK_ROLL));
  EXPECT_FALSE(b->HasFlag(BONE_EXPANDED));
  EXPECT_TRUE(b->HasFlag(BONE_EDIT_ALLOWED));  // absent: as a new bone has it
  EXPECT_EQ(b->mirror.Get(), nullptr);
  ASSERT_EQ(model->objects.size(), 1u);
  DL_OBJ* o = model->objects[0];
  EXPECT_FALSE(o->HasFlag(OBJ_SHOWN));
  EXPECT_TRUE(o->HasFlag(OBJ_EDITABLE));
  ASSERT_EQ(o->morphs.size(), 2u);
  EXPECT_STREQ(o->morphs[0]->name, "smile");
  EXPECT_EQ(o->current_morph, nullptr);
  // Every vertex of both targets has a position: only vertex 4 of smile differs from the base, and
  // the base target equals the base shape.
  for (int v = 0; v < o->VertexCount(); ++v) {
    ASSERT_EQ(o->morphs[1]->shape.size(), static_cast<size_t>(o->VertexCount()));
    EXPECT_EQ(o->BasePosition(v), o->vertices[v]->host_pos);
    EXPECT_EQ(o->TargetPosition(0, v), v == 4 ? VEC3(7, 8, 9) : o->BasePosition(v)) << v;
    EXPECT_EQ(o->TargetPosition(1, v), o->BasePosition(v));
  }
  EXPECT_EQ(o->weight_groups[0]->flags & OBJWEIT_EDITABLE, 0u);
  const DL_WEITLIST& kept = o->vertices[0]->weights;
  EXPECT_TRUE(kept.IsNormalized());
  EXPECT_EQ(kept.entries[1].per, 0.75f);
  const DL_WEITLIST& mended = o->vertices[1]->weights;
  EXPECT_TRUE(mended.IsNormalized());
  EXPECT_EQ(mended.entries[0].per, 0.5f);
  const DL_WEITLIST& raw = o->vertices[2]->weights;
  EXPECT_FALSE(raw.IsNormalized());
  EXPECT_EQ(raw.entries[0].per, 0.5f);
  ASSERT_EQ(o->palette[3].Count(), 1);
  EXPECT_EQ(o->palette[3].entries[0].group, nullptr);

  // The motion with no ID attribute and the repeated 5 both receive IDs that differ from every
  // other ID.
  ASSERT_EQ(model->motions.size(), 3u);
  EXPECT_EQ(model->motions[0]->id, 5);
  EXPECT_NE(model->motions[1]->id, 5);
  EXPECT_NE(model->motions[2]->id, model->motions[1]->id);
  EXPECT_GE(model->next_motion_id, 9);  // fresh identifiers were issued from it
  // Every motion's bone_id 1 resolves to the only bone, and each motion carries the same object,
  // morph and material tracks.
  for (DL_MOT* mot : model->motions) {
    EXPECT_EQ(mot->bone.Get(), b);
    EXPECT_EQ(o->tracks.Find(mot)->visibility.KeyCount(), 1);
    EXPECT_EQ(o->morphs[1]->tracks.Find(mot)->weight.KeyCount(), 1);
    EXPECT_EQ(o->morphs[0]->tracks.Find(mot)->weight.KeyCount(), 0);
    ASSERT_EQ(model->materials.size(), 1u);
    DL_MTLTRACK* t = model->materials[0]->tracks.Find(mot);
    EXPECT_EQ(t->alpha.KeyCount(), 1);
    EXPECT_EQ(t->colour.flags & CHANNEL_USE, 0u);
  }
}

// Every morph target gives every vertex a position, listed or not: a
// document cannot ask for more of them than the reader's budget.
TEST_F(DocumentReaderTest, MorphTargetsStayWithinTheirBudget) {
  // 2,047 targets of 4,096 positions hold 8,384,512 positions; a 2,048th would bring the total to
  // 8,388,608.
  AddGrid("g", 64);  // 4,096 vertices: the 2,048th target passes 2^23 positions
  RH_XML_ELEMENT plugin("Plugin");
  RH_XML_ELEMENT* obj = ModelElement(&plugin, "10000")->AddChild("obj");
  obj->SetAttribute("index", "0");
  // The targets have no names and no morphvert children, so each one is filled with the full base
  // shape.
  for (int i = 0; i < 2100; ++i) obj->AddChild("morph");
  doc()->plugin_data = plugin;
  ReadDocument(model, &doc()->plugin_data);
  ASSERT_EQ(model->objects.size(), 1u);
  EXPECT_EQ(model->objects[0]->morphs.size(), 2047u);
  // The last target kept is filled completely rather than cut short.
  EXPECT_EQ(model->objects[0]->morphs.back()->shape.size(), model->objects[0]->vertices.size());
}

}  // namespace

namespace {

// A document of every shape the reader meets, from a fixed seed: numbers in
// the forms "%f" writes and in every other form a hand-edited or foreign
// document may hold (exponents, long mantissas, values beyond float and
// double, signs, blanks, trailing text, nothing, non-ASCII text), names in
// Japanese, references to nothing, keys out of order and of every type.
struct DOCUMENT_MAKER {
  // A fixed seed, so each run builds the same document.
  uint32_t state = 12345;

  uint32_t Next() {
    // A linear congruential step; unsigned arithmetic wraps modulo 2^32. The low 8 bits, which
    // repeat with short periods, are dropped, leaving 24-bit values.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  // Requires n > 0. Each call advances the state by one step, so the order of calls fixes the
  // whole document.
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

  std::string Digits(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + Below(10));
    return s;
  }
  std::string Sign() {
    // About 1 in 8 numbers get a minus sign, 1 in 8 a plus sign, and the rest no sign.
    int k = Below(8);
    return k == 0 ? "-" : k == 1 ? "+" : "";
  }
  // Text of one number; most as "%f" writes them. Each part is drawn in
  // its own statement: the operands of + are evaluated in no fixed order,
  // and every build must make the same document.
  std::string Number() {
    std::string s;
    // Cases 0 to 7 give the unusual forms; the other 16 of the 24 draws fall to the "%f"-like
    // default.
    switch (Below(24)) {
      case 0:
        s = Sign();
        s += Digits(1 + Below(3));
        s += "e";
        s += Sign();
        s += Digits(1 + Below(2));
        return s;
      case 1:
        s = Sign();
        s += ".";
        s += Digits(1 + Below(8));
        return s;
      case 2:
        s = Sign();
        s += Digits(1 + Below(4));
        return s + ".";
      case 3:  // long mantissas
        s = Sign();
        s += Digits(1 + Below(30));
        s += ".";
        s += Digits(Below(30));
        return s;
      case 4:
        s = Sign();
        s += "0.";
        s += std::string(static_cast<size_t>(Below(40)), '0');
        s += Digits(1 + Below(20));
        return s;
      case 5:
        s = Sign();
        s += std::string(static_cast<size_t>(1 + Below(30)), '0');
        s += Digits(1 + Below(6));
        s += ".";
        s += Digits(6);
        return s;
      case 6: {
        static const char* const odd[] = {"1e39",    "-1e39",  "1e400",  "1e-50",   "1e-400", "3.4028235e38",
                                          "1.4e-45", "7e-46",  "nan",    "inf",     "0x1p3",  "",
                                          "-",       ".",      "e5",     "4e",      "5e+",    "  \t12.5",
                                          "12.5abc", "abc",    "-0",     "-0.000000", "9007199254740993",
                                          "9007199254740992.5", "123456789012345678901", "\xEF\xBC\x91\xEF\xBC\x92", "12\xC3\xA9", "3\xFF" "4",
                                          "2.2250738585072011e-308", "4.9406564584124654e-324",
                                          "0.1000000000000000055511151231257827", "1e22", "1e23", "8e22"};
        // sizeof over the array gives the entry count. Adjacent literals join, so "3\xFF" "4" is
        // one entry.
        return odd[Below(sizeof odd / sizeof odd[0])];
      }
      case 7:
        s = Sign();
        s += Digits(1 + Below(15));
        s += "E";
        s += Sign();
        s += Digits(1 + Below(3));
        return s;
      default: {
        s = Sign();
        int whole = Below(100000);
        // Dividing by 1 to 1000 spreads the magnitudes: 54321 divided by 10 gives 5432, and
        // divided by 1000 gives 54.
        whole /= 1 + Below(1000);
        s += std::to_string(whole);
        s += ".";
        s += Digits(6);
        return s;
      }
    }
  }
  std::string Numbers(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
      // Below(20) is drawn only when the first draw is not 0, so separators use one or two draws.
      // About 1 in 10 separators are a double space, about 1 in 22 are a tab, and the rest are a
      // single space.
      if (i > 0) s += Below(10) == 0 ? "  " : Below(20) == 0 ? "\t" : " ";
      s += Number();
    }
    return s;
  }
  // About 1 in 12 vectors are one number short.
  std::string Vector(int n) { return Numbers(Below(12) == 0 ? n - 1 : n); }
  std::string Integer() {
    // 7 of the 14 draws give odd forms: blanks, a sign, overflow, trailing text, a fraction or
    // nothing. The rest give -5 to 54.
    switch (Below(14)) {
      case 0: return "  " + std::to_string(Below(50));
      case 1: return "+" + std::to_string(Below(50));
      case 2: return "99999999999";
      case 3: return "-99999999999";
      case 4: return std::to_string(Below(50)) + "abc";
      case 5: return "4.7";
      case 6: return "";
      default: return std::to_string(Below(60) - 5);
    }
  }
  // 1 in 6 flags take an Integer form; the rest are 0 or 1.
  std::string Flag() { return Below(6) == 0 ? Integer() : std::to_string(Below(2)); }
  std::string Frame(int i) {
    int k = Below(16);
    if (k == 0) return Number();
    // A half frame at or before i makes keys out of order or repeated, since key i's plain frame
    // is i.
    if (k == 1) return std::to_string(Below(i + 1)) + ".500000";  // out of order or repeated
    return std::to_string(i) + ".000000";
  }
  std::string Value(int type) {
    // Picks how many numbers the value text holds from the key type. Vector forms may come out one
    // short, but type 8 always gives four.
    switch (type) {
      case 1: return Number();
      case 2:
      case 3: return Integer();
      case 4: return Vector(2);
      case 5: return Vector(3);
      case 6:
      case 7: return Vector(4);
      case 8: return Numbers(4);
      default: return Number();
    }
  }
  // Sets the attribute most of the time.
  void Maybe(RH_XML_ELEMENT* e, const char* name, const std::string& text) {
    // Skips about 1 in 20. The text argument is evaluated before the call, so it is drawn even
    // when the attribute is skipped, and the draw sequence stays the same either way.
    if (Below(20) != 0) e->SetAttribute(name, text);
  }

  void Channel(RH_XML_ELEMENT* mb, const char* name, int keys, int type) {
    RH_XML_ELEMENT* c = mb->AddChild(name);
    Maybe(c, "use", Flag());
    for (int i = 0; i < keys; ++i) {
      RH_XML_ELEMENT* k = c->AddChild("key");
      Maybe(k, "frame", Frame(i));
      k->SetAttribute("line_type", std::to_string(Below(3)));
      // About 1 in 30 keys get a random type from 0 to 9, and the value is drawn to match that
      // type rather than the channel's own.
      int t = Below(30) == 0 ? Below(10) : type;
      Maybe(k, "type0", std::to_string(t));
      Maybe(k, "data0", Value(t));
    }
  }

  void Build(RH_XML_ELEMENT* plugin, int bones, int objects, int keys) {
    RH_XML_ELEMENT* m = plugin->AddChild("model");
    m->SetAttribute("ver", "10000");
    m->SetAttribute("make_bone_id", std::to_string(Below(20)));
    m->SetAttribute("make_mot_id", "3");
    std::vector<std::string> names;
    for (int i = 0; i < bones; ++i) {
      RH_XML_ELEMENT* b = m->AddChild("bone");
      // About 1 in 3 names are unique Japanese names; the rest draw from "bone0" up, so names may
      // repeat.
      std::string name = Below(3) == 0 ? u8"骨" + std::to_string(i) : "bone" + std::to_string(Below(bones));
      names.push_back(name);
      Maybe(b, "name", name);
      // About 1 in 10 IDs repeat an ID from 0 to i; the rest are i + 1.
      Maybe(b, "ID", Below(10) == 0 ? std::to_string(Below(i + 1)) : std::to_string(i + 1));
      Maybe(b, "pivot", Vector(3));
      Maybe(b, "target", Vector(3));
      Maybe(b, "roll", Vector(3));
      Maybe(b, "show", Flag());
      Maybe(b, "connect", Flag());
      Maybe(b, "ikpivot", Flag());
      Maybe(b, "iktarget", Flag());
      Maybe(b, "attach_bound", Numbers(1 + Below(2)));
      // Parent and elder name an ID from 1 to i, which was assigned to an earlier bone unless that
      // bone's ID was skipped or repeated.
      if (i > 0 && Below(4) != 0) b->SetAttribute("parent", std::to_string(1 + Below(i)));
      if (i > 0 && Below(3) == 0) b->SetAttribute("elder", std::to_string(1 + Below(i)));
    }
    // One more obj element than host objects, so the last one is unbound.
    for (int o = 0; o < objects + 1; ++o) {
      RH_XML_ELEMENT* e = m->AddChild("obj");
      e->SetAttribute("index", std::to_string(o));  // the last names no host object
      Maybe(e, "use_weight", Flag());
      Maybe(e, "make_objweit_id", Integer());
      Maybe(e, "make_objweit_col", Integer());
      // Draws reach 0 and bones + 1, which may name no bone.
      if (Below(2) == 0) e->SetAttribute("obj_bone", std::to_string(Below(bones + 2)));
      int groups = 6;
      for (int g = 0; g < groups; ++g) {
        RH_XML_ELEMENT* w = e->AddChild("objweit");
        Maybe(w, "ID", std::to_string(g + 1));
        // Groups have IDs 1 to 6, while vertex weights below name 0 to 7, so some weights name no
        // group.
        if (Below(5) != 0) w->SetAttribute("bone", std::to_string(Below(bones + 2)));
        std::string col;
        if (Below(4) == 0) {
          col = Numbers(3);
        } else {
          col = Integer();
          col += " " + Integer();
          col += " " + Integer();
        }
        Maybe(w, "col", col);
        Maybe(w, "show_flg", Flag());
        Maybe(w, "auto_flg", Flag());
        Maybe(w, "auto_type", Integer());
      }
      // 1700 vertex slots exceed grid b's 900 vertices and grid a's 1,600. About 1 in 8 slots are
      // left out.
      for (int v = 0; v < 1700; ++v) {
        if (Below(8) == 0) continue;
        RH_XML_ELEMENT* ve = e->AddChild("objvert");
        Maybe(ve, "vert", Below(50) == 0 ? Integer() : std::to_string(v));
        for (int n = Below(6); n > 0; --n) {
          RH_XML_ELEMENT* we = ve->AddChild("vweit");
          Maybe(we, "objweit", std::to_string(Below(groups + 2)));
          Maybe(we, "per", Below(3) == 0 ? Number() : "0." + Digits(6));
        }
      }
    }
    m->AddChild("mtl")->SetAttribute("ID", Integer());
    // An element the reader does not know.
    m->AddChild("other")->SetAttribute("ID", "1");
    for (int k = 0; k < 2; ++k) {
      RH_XML_ELEMENT* mot = m->AddChild("mot");
      Maybe(mot, "name", k == 0 ? u8"歩き" : "run");
      Maybe(mot, "start_frame", Number());
      Maybe(mot, "end_frame", Number());
      Maybe(mot, "rate", Number());
      Maybe(mot, "loop_flg", Flag());
      for (int i = 0; i < bones; ++i) {
        RH_XML_ELEMENT* mb = mot->AddChild("motbone");
        Maybe(mb, "bone", names[static_cast<size_t>(Below(bones))]);
        if (Below(2) == 0) mb->SetAttribute("bone_id", std::to_string(Below(bones + 2)));
        Channel(mb, "rot", keys, 7);
        Channel(mb, "trs", keys / 4, 5);
        // Only about 1 in 3 motbones get a scl channel, with a random key type from 1 to 8.
        if (Below(3) == 0) Channel(mb, "scl", keys / 8, 1 + Below(8));
      }
    }
  }
};

// What the writer stores since morph targets, object and material tracks,
// every flag and the palette are kept, in every shape as well, added to a
// document that Build made (its random numbers are drawn afterwards, so
// that Build's documents stay as they were).
struct LATER_ELEMENTS {
  // Draws from the same generator as Build, continuing its sequence, so Add must run after Build.
  DOCUMENT_MAKER& d;

  void Bone(RH_XML_ELEMENT* b, int bones) {
    static const char* const flags[] = {"trs_enable", "rot_enable", "scl_enable", "lock_pivot", "lock_target", "lock_roll",
                                        "edit",       "use_track",  "use_trs",    "use_rot",    "use_scl",     "expand"};
    // Each flag is drawn in array order; reordering the array changes every later draw.
    for (const char* f : flags) d.Maybe(b, f, d.Flag());
    if (d.Below(3) == 0) b->SetAttribute("mirror", std::to_string(d.Below(bones + 2)));
  }
  // About 1 in 20 vertex references take an Integer form; the rest name a vertex from 0 to
  // vertices - 1.
  std::string Vert(int vertices) { return d.Below(20) == 0 ? d.Integer() : std::to_string(d.Below(vertices)); }
  void Object(RH_XML_ELEMENT* o, int vertices) {
    static const char* const flags[] = {"shown", "editable", "morph_edit"};
    for (const char* f : flags) d.Maybe(o, f, d.Flag());
    // Draws -1 to 3, covering both no target and targets beyond those added.
    d.Maybe(o, "current_morph", std::to_string(d.Below(5) - 1));
    for (int i = d.Below(vertices / 4); i > 0; --i) {
      RH_XML_ELEMENT* v = o->AddChild("basevert");
      d.Maybe(v, "vert", Vert(vertices));
      d.Maybe(v, "pos", d.Vector(3));
    }
    for (int t = d.Below(4); t > 0; --t) {
      RH_XML_ELEMENT* m = o->AddChild("morph");
      d.Maybe(m, "name", d.Below(2) == 0 ? u8"まばたき" : "target" + std::to_string(t));
      d.Maybe(m, "group", d.Integer());
      for (int i = d.Below(vertices / 3); i > 0; --i) {
        RH_XML_ELEMENT* v = m->AddChild("morphvert");
        d.Maybe(v, "vert", Vert(vertices));
        d.Maybe(v, "pos", d.Vector(3));
      }
    }
    // Only sets attributes while walking the children, so the walk is not disturbed; the palettes
    // are added after it.
    for (RH_XML_ELEMENT* c : o->children)
      if (c->name == "objvert") d.Maybe(c, "norm", d.Flag());
    for (int p = d.Below(4); p > 0; --p) {
      RH_XML_ELEMENT* e = o->AddChild("palette");
      d.Maybe(e, "slot", d.Below(6) == 0 ? d.Integer() : std::to_string(d.Below(8)));
      d.Maybe(e, "norm", d.Flag());
      for (int n = d.Below(4); n > 0; --n) {
        RH_XML_ELEMENT* w = e->AddChild("vweit");
        d.Maybe(w, "objweit", std::to_string(d.Below(8)));
        d.Maybe(w, "per", d.Number());
      }
    }
  }
  void Motion(RH_XML_ELEMENT* m, int bones, int objects, int keys) {
    // IDs drawn from 0 to 3, or in odd forms, so motions often repeat an ID or carry one that does
    // not parse.
    d.Maybe(m, "ID", d.Below(3) == 0 ? d.Integer() : std::to_string(d.Below(4)));
    if (d.Below(2) == 0) m->SetAttribute("bone_id", std::to_string(d.Below(bones + 2)));
    // One objtrack more than host objects, so the last names no object.
    for (int o = 0; o < objects + 1; ++o) {
      RH_XML_ELEMENT* t = m->AddChild("objtrack");
      d.Maybe(t, "obj", std::to_string(o));
      if (d.Below(3) != 0) d.Channel(t, "vis", keys / 8, 3);
      for (int k = d.Below(5); k > 0; --k) {
        RH_XML_ELEMENT* w = t->AddChild("morphtrack");
        d.Maybe(w, "morph", std::to_string(d.Below(5) - 1));
        d.Channel(w, "weight", keys / 8, 1);
      }
    }
    RH_XML_ELEMENT* t = m->AddChild("mtltrack");
    d.Maybe(t, "ID", d.Integer());
    d.Channel(t, "alpha", keys / 8, 1);
    d.Channel(t, "col", keys / 8, 8);
  }
  void Add(RH_XML_ELEMENT* plugin, int bones, int objects, int vertices, int keys) {
    // Walks the children of each model element and adds to them, never to the list being walked.
    for (RH_XML_ELEMENT* m : plugin->children)
      for (RH_XML_ELEMENT* c : m->children) {
        if (c->name == "bone") Bone(c, bones);
        else if (c->name == "obj") Object(c, vertices);
        else if (c->name == "mot") Motion(c, bones, objects, keys);
      }
  }
};

uint64_t Fnv1a(uint64_t h, const void* data, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  // One FNV-1a step per byte with the 64-bit prime. Callers pass the offset basis, or an earlier
  // digest to chain more data.
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// A large document of every form, read into exactly the model it has
// always given: the digest of the model's snapshot (every bone, weight and
// key, bit for bit) and of its identifier counters.
TEST_F(DocumentReaderTest, LargeDocumentOfEveryFormReadsToTheSameModel) {
  AddGrid("a", 40);  // 1,600 vertices
  // A 30 by 30 grid: 900 vertices, fewer than Build's 1700 vertex slots.
  AddGrid("b", 30);
  RH_XML_ELEMENT plugin("Plugin");
  DOCUMENT_MAKER maker;
  // 40 bones, two host objects plus one unbound record, and 150 rot keys per motbone (37 trs and
  // 18 scl).
  maker.Build(&plugin, 40, 2, 150);
  doc()->plugin_data = plugin;
  ReadDocument(model, &doc()->plugin_data);
  DL_STREAM s;
  s.CreateMemory(65536);
  ASSERT_TRUE(WriteModel(s, model));
  uint64_t h = Fnv1a(14695981039346656037ull, s.Data(), s.DataLength());
  int32_t counters[2] = {model->next_bone_id, model->next_motion_id};
  // The counters are hashed after the snapshot, so a change in issued IDs alters the digest even
  // when the snapshot bytes do not.
  h = Fnv1a(h, counters, sizeof counters);
  EXPECT_EQ(model->bone_count, 40);
  // Fixed expectations; any change to the maker's draw sequence or to what the reader keeps
  // changes them too.
  EXPECT_EQ(s.DataLength(), 396083u);
  EXPECT_EQ(h, 17332955536333554444ull);
}

}  // namespace

namespace {

// Every vertex record's binding, positions, corners and weights, and the
// model's snapshot.
std::string LoadedState(const DL_MODEL* m) {
  std::string out;
  // Appends raw object bytes, so two states compare equal only when every field matches bit for
  // bit.
  auto put = [&out](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
  for (const DL_OBJ* o : m->objects) {
    put(&o->object_uid, sizeof o->object_uid);
    for (int j = 0; j < o->VertexCount(); ++j) {
      const DL_OBJVERT* v = o->vertices[static_cast<size_t>(j)];
      put(&v->vertex_uid, sizeof v->vertex_uid);
      // The pose shape may hold fewer entries than vertices, so a zero vector stands in beyond its
      // end.
      const VEC3 positions[] = {v->host_pos, o->PosedPosition(j), static_cast<size_t>(j) < o->pose.shape.size() ? o->pose.shape[static_cast<size_t>(j)] : VEC3(),
                               o->BasePosition(j)};
      for (const VEC3& p : positions) put(&p, sizeof p);
      put(&v->weights.colour, sizeof v->weights.colour);
      for (const FACE_CORNER& c : o->Corners(j)) put(&c, sizeof c);
      for (const DL_VWEIT& w : v->weights.entries) {
        put(&w.per, sizeof w.per);
        // A weight with no group is written as -1 so that it still adds bytes.
        int32_t id = w.group != nullptr ? w.group->id : -1;
        put(&id, sizeof id);
      }
    }
  }
  DL_STREAM s;
  s.CreateMemory(65536);
  // The snapshot is appended only when WriteModel succeeds.
  if (WriteModel(s, m)) put(s.Data(), s.DataLength());
  return out;
}

// The load that keeps the reader's vertex tables ends where a load that
// builds them again ends, also with host vertex IDs out of order or repeated
// (where a rebuild matches records afresh).
TEST_F(DocumentReaderTest, FinishingTheLoadGivesWhatAFullRebindGives) {
  AddGrid("a", 20);
  RH_OBJECT* b = AddGrid("b", 12);
  // Swapping two IDs leaves grid b's host vertex IDs out of ascending order.
  std::swap(b->vertices[3].uid, b->vertices[9].uid);
  RH_OBJECT* c = AddGrid("c", 8);
  // Grid c now repeats one host vertex ID.
  c->vertices[5].uid = c->vertices[4].uid;
  RH_XML_ELEMENT stored("Plugin");
  DOCUMENT_MAKER maker;
  maker.Build(&stored, 12, 3, 30);
  LATER_ELEMENTS later{maker};
  // 400 bounds the vertex numbers that LATER_ELEMENTS draws for base vertices and morph targets.
  later.Add(&stored, 12, 3, 400, 30);
  doc()->plugin_data = stored;

  ReadDocument(model, &doc()->plugin_data);
  int kept = 0;
  for (DL_OBJ* o : model->objects) kept += o->built_by_reader ? 1 : 0;
  // Only grid a keeps its ascending IDs, so only its record is expected to keep the vertex tables
  // the reader built.
  EXPECT_EQ(kept, 1);  // only the object whose IDs ascend
  model->FinishLoading();

  DL_MODEL rebound;
  rebound.document = doc();
  // The second model shares the fixture's document and plugin, so both reads see the same host
  // objects.
  rebound.plugin = &plugin;
  ReadDocument(&rebound, &doc()->plugin_data);
  // With no object marked as built by the reader, FinishLoading must build every object's vertex
  // tables afresh.
  for (DL_OBJ* o : rebound.objects) o->built_by_reader = false;
  rebound.FinishLoading();

  ASSERT_EQ(model->objects.size(), 3u);
  // Both loads must agree on bindings, positions, corners, weights and the snapshot.
  EXPECT_EQ(LoadedState(model), LoadedState(&rebound));
}

}  // namespace

namespace {

// A document exactly as the writer wrote it before morph targets, tracks of
// objects and materials, every bone flag and exact numbers were stored: it
// reads into the same model, bit for bit, as it always did.
const char kWrittenBefore[] = R"(<Plugin>
  <model ver="10000" make_bone_id="5" make_mot_id="2">
    <bone name="腰" ID="1" pivot="0.000000 0.000000 0.000000" target="0.000000 1.000000 0.000000" roll="-0.300000 0.000000 0.000000" show="1" connect="0" ikpivot="0" iktarget="0" attach_bound="0.200000 0.800000"/>
    <bone name="bone2" ID="2" pivot="0.000000 1.000000 0.000000" target="1.000000 1.000000 0.000000" roll="0.000000 1.300000 0.000000" show="1" connect="0" ikpivot="0" iktarget="0" attach_bound="0.200000 0.800000" parent="1"/>
    <bone name="腕①" ID="4" pivot="0.123457 1.500000 -0.250000" target="0.750000 2.333333 0.100000" roll="-0.094798 1.715302 -0.371922" show="1" connect="0" ikpivot="0" iktarget="0" attach_bound="0.333333 0.800000" parent="1" elder="2"/>
    <bone name="bone3" ID="3" pivot="2.000000 0.000000 0.000000" target="2.000000 1.000000 0.000000" roll="1.700000 0.000000 0.000000" show="1" connect="0" ikpivot="0" iktarget="0" attach_bound="0.200000 0.800000" elder="1"/>
    <obj index="0" ID="1" use_weight="1" make_objweit_id="4" make_objweit_col="6" obj_bone="3">
      <objweit ID="1" bone="1" col="255 0 0" show_flg="1" auto_flg="1" auto_type="0"/>
      <objweit ID="2" bone="2" col="0 255 0" show_flg="1" auto_flg="1" auto_type="0"/>
      <objweit ID="3" bone="4" col="0 255 255" show_flg="1" auto_flg="1" auto_type="0"/>
      <objvert vert="0">
        <vweit objweit="1" per="0.250000"/>
        <vweit objweit="2" per="0.750000"/>
      </objvert>
      <objvert vert="3">
        <vweit objweit="3" per="0.300000"/>
      </objvert>
    </obj>
    <mot name="mot1" start_frame="0.000000" end_frame="100.000000" rate="30.000000" loop_flg="1">
      <motbone bone="腰" bone_id="1">
        <rot use="1"/>
        <trs use="1">
          <key frame="1.000000" line_type="0" type0="5" data0="1.000000 2.000000 3.000000"/>
        </trs>
        <scl use="1"/>
      </motbone>
      <motbone bone="bone2" bone_id="2">
        <rot use="1"/>
        <trs use="1"/>
        <scl use="1"/>
      </motbone>
      <motbone bone="腕①" bone_id="4">
        <rot use="1">
          <key frame="12.500000" line_type="0" type0="7" data0="0.479426 0.000000 0.000000 0.877583"/>
        </rot>
        <trs use="1"/>
        <scl use="1">
          <key frame="4.000000" line_type="0" type0="5" data0="1.000000 1.250000 1.000000"/>
        </scl>
      </motbone>
      <motbone bone="bone3" bone_id="3">
        <rot use="1"/>
        <trs use="1"/>
        <scl use="1"/>
      </motbone>
    </mot>
    <mot name="mot2" start_frame="0.000000" end_frame="480.000000" rate="120.000000" loop_flg="1">
      <motbone bone="腰" bone_id="1">
        <rot use="1"/>
        <trs use="1"/>
        <scl use="1"/>
      </motbone>
      <motbone bone="bone2" bone_id="2">
        <rot use="1">
          <key frame="3.000000" line_type="0" type0="7" data0="0.000000 0.000000 0.247404 0.968912"/>
        </rot>
        <trs use="1"/>
        <scl use="1"/>
      </motbone>
      <motbone bone="腕①" bone_id="4">
        <rot use="1"/>
        <trs use="1"/>
        <scl use="1"/>
      </motbone>
      <motbone bone="bone3" bone_id="3">
        <rot use="1"/>
        <trs use="1"/>
        <scl use="1"/>
      </motbone>
    </mot>
  </model>
</Plugin>)";

TEST_F(DocumentReaderTest, ADocumentOfTheEarlierWriterReadsAsBefore) {
  AddGrid("g", 2);
  doc()->AddMaterial("m");
  // Starts empty; ParseXml fills it from the stored text.
  RH_XML_ELEMENT plugin;
  std::string error;
  ASSERT_TRUE(ParseXml(kWrittenBefore, &plugin, &error)) << error;
  doc()->plugin_data = plugin;
  ReadDocument(model, &doc()->plugin_data);
  model->MakeCurrentMotion(model->motions[0]);  // as opening a document does
  model->FinishLoading();
  DL_STREAM s;
  s.CreateMemory(65536);
  ASSERT_TRUE(WriteModel(s, model));
  uint64_t h = Fnv1a(14695981039346656037ull, s.Data(), s.DataLength());
  int32_t counters[2] = {model->next_bone_id, model->next_motion_id};
  h = Fnv1a(h, counters, sizeof counters);
  // Fixed expectations for the snapshot length and the digest of the snapshot and counters.
  EXPECT_EQ(s.DataLength(), 1650u);
  EXPECT_EQ(h, 18388664319802720785ull);
}

}  // namespace
