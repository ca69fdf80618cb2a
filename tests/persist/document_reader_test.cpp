#include "persist/document_schema.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "../mesh/mesh_fixture.h"
#include "persist/model_snapshot.h"
#include "../model/tree_check.h"

namespace {

class DocumentReaderTest : public MeshFixture {};

// Builds a document element by hand, as another program might.
RH_XML_ELEMENT* ModelElement(RH_XML_ELEMENT* plugin, const char* version) {
  RH_XML_ELEMENT* m = plugin->AddChild("model");
  if (version != nullptr) m->SetAttribute("ver", version);
  return m;
}

TEST_F(DocumentReaderTest, ReaderRulesAndDefensiveReading) {
  std::vector<std::string> lines;
  RH_XML_ELEMENT plugin("Plugin");
  ModelElement(&plugin, "9999")->AddChild("bone")->SetAttribute("name", "old");
  ModelElement(&plugin, nullptr)->AddChild("bone")->SetAttribute("name", "none");
  RH_XML_ELEMENT* m = ModelElement(&plugin, "10000");
  m->SetAttribute("make_bone_id", "-4");
  RH_XML_ELEMENT* b1 = m->AddChild("bone");
  b1->SetAttribute("name", "a");
  b1->SetAttribute("ID", "3");
  b1->SetAttribute("attach_bound", "0.1");  // one number: the end stays 0.8
  b1->SetAttribute("pivot", "1 2");         // too few numbers: absent
  RH_XML_ELEMENT* b2 = m->AddChild("bone");
  b2->SetAttribute("name", std::string(300, 'n'));
  b2->SetAttribute("ID", "3");  // repeated
  b2->SetAttribute("parent", "3");
  b2->SetAttribute("elder", "0");
  RH_XML_ELEMENT* b3 = m->AddChild("bone");
  b3->SetAttribute("name", "c");
  b3->SetAttribute("parent", "77");  // names nothing read before
  RH_XML_ELEMENT* b4 = m->AddChild("bone");
  b4->SetAttribute("name", "d");
  b4->SetAttribute("ID", "5");
  b4->SetAttribute("elder", "3");  // the elder's parent wins over this one
  b4->SetAttribute("parent", "5");
  RH_XML_ELEMENT* mot = m->AddChild("mot");
  RH_XML_ELEMENT* mb = mot->AddChild("motbone");
  mb->SetAttribute("bone", "a");
  RH_XML_ELEMENT* rot = mb->AddChild("rot");
  RH_XML_ELEMENT* k1 = rot->AddChild("key");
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
  mot->AddChild("motbone")->SetAttribute("bone", "nobody");
  doc()->plugin_data = plugin;
  ReadDocument(model, &doc()->plugin_data);
  EXPECT_EQ(model->bone_count, 4);
  EXPECT_TRUE(TreeIsConsistent(*model));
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
  EXPECT_NE(long_name->id, 3);  // the repeat got a fresh identifier
  DL_BONE* d = model->FindBoneByName("d");
  EXPECT_EQ(d->parent, nullptr);  // after a, at the top level
  EXPECT_EQ(d->prev, a);
  DL_BONE* c = model->FindBoneByName("c");
  EXPECT_NE(c->id, 0);
  ASSERT_EQ(model->motions.size(), 1u);
  DL_MOTBONE* t = a->tracks.tracks[0];
  ASSERT_EQ(t->rot.KeyCount(), 1);  // the infinite frame was dropped
  EXPECT_EQ(t->rot.keys[0]->value, DL_VALUE());
  ASSERT_EQ(t->trs.KeyCount(), 1);
  EXPECT_EQ(t->trs.keys[0]->value.AsVec3(), VEC3(1, 2, 3));
}

TEST_F(DocumentReaderTest, WeightsAndObjectsFromStoredPositions) {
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
  w1->SetAttribute("objweit", "7");
  w1->SetAttribute("per", "0.2");
  RH_XML_ELEMENT* w2 = vert->AddChild("vweit");
  w2->SetAttribute("objweit", "8");  // no such group
  w2->SetAttribute("per", "0.2");
  obj->AddChild("objvert")->SetAttribute("vert", "99");  // beyond the vertices: skipped
  RH_XML_ELEMENT* g = obj->AddChild("objweit");
  g->SetAttribute("ID", "7");
  g->SetAttribute("bone", "1");
  g->SetAttribute("col", "300 -2 7");
  m->AddChild("obj")->SetAttribute("index", "5");  // no such host object: unbound
  m->AddChild("mtl")->SetAttribute("ID", "42");
  doc()->plugin_data = plugin;
  ReadDocument(model, &doc()->plugin_data);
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

}  // namespace

namespace {

// A document of every shape the reader meets, from a fixed seed: numbers in
// the forms "%f" writes and in every other form a hand-edited or foreign
// document may hold (exponents, long mantissas, values beyond float and
// double, signs, blanks, trailing text, nothing, non-ASCII text), names in
// Japanese, references to nothing, keys out of order and of every type.
struct DOCUMENT_MAKER {
  uint32_t state = 12345;

  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

  std::string Digits(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + Below(10));
    return s;
  }
  std::string Sign() {
    int k = Below(8);
    return k == 0 ? "-" : k == 1 ? "+" : "";
  }
  // Text of one number; most as "%f" writes them. Each part is drawn in
  // its own statement: the operands of + are evaluated in no fixed order,
  // and every build must make the same document.
  std::string Number() {
    std::string s;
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
      if (i > 0) s += Below(10) == 0 ? "  " : Below(20) == 0 ? "\t" : " ";
      s += Number();
    }
    return s;
  }
  std::string Vector(int n) { return Numbers(Below(12) == 0 ? n - 1 : n); }
  std::string Integer() {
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
  std::string Flag() { return Below(6) == 0 ? Integer() : std::to_string(Below(2)); }
  std::string Frame(int i) {
    int k = Below(16);
    if (k == 0) return Number();
    if (k == 1) return std::to_string(Below(i + 1)) + ".500000";  // out of order or repeated
    return std::to_string(i) + ".000000";
  }
  std::string Value(int type) {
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
    if (Below(20) != 0) e->SetAttribute(name, text);
  }

  void Channel(RH_XML_ELEMENT* mb, const char* name, int keys, int type) {
    RH_XML_ELEMENT* c = mb->AddChild(name);
    Maybe(c, "use", Flag());
    for (int i = 0; i < keys; ++i) {
      RH_XML_ELEMENT* k = c->AddChild("key");
      Maybe(k, "frame", Frame(i));
      k->SetAttribute("line_type", std::to_string(Below(3)));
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
      std::string name = Below(3) == 0 ? u8"骨" + std::to_string(i) : "bone" + std::to_string(Below(bones));
      names.push_back(name);
      Maybe(b, "name", name);
      Maybe(b, "ID", Below(10) == 0 ? std::to_string(Below(i + 1)) : std::to_string(i + 1));
      Maybe(b, "pivot", Vector(3));
      Maybe(b, "target", Vector(3));
      Maybe(b, "roll", Vector(3));
      Maybe(b, "show", Flag());
      Maybe(b, "connect", Flag());
      Maybe(b, "ikpivot", Flag());
      Maybe(b, "iktarget", Flag());
      Maybe(b, "attach_bound", Numbers(1 + Below(2)));
      if (i > 0 && Below(4) != 0) b->SetAttribute("parent", std::to_string(1 + Below(i)));
      if (i > 0 && Below(3) == 0) b->SetAttribute("elder", std::to_string(1 + Below(i)));
    }
    for (int o = 0; o < objects + 1; ++o) {
      RH_XML_ELEMENT* e = m->AddChild("obj");
      e->SetAttribute("index", std::to_string(o));  // the last names no host object
      Maybe(e, "use_weight", Flag());
      Maybe(e, "make_objweit_id", Integer());
      Maybe(e, "make_objweit_col", Integer());
      if (Below(2) == 0) e->SetAttribute("obj_bone", std::to_string(Below(bones + 2)));
      int groups = 6;
      for (int g = 0; g < groups; ++g) {
        RH_XML_ELEMENT* w = e->AddChild("objweit");
        Maybe(w, "ID", std::to_string(g + 1));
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
        if (Below(3) == 0) Channel(mb, "scl", keys / 8, 1 + Below(8));
      }
    }
  }
};

uint64_t Fnv1a(uint64_t h, const void* data, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// A large document of every form, read into exactly the model it has
// always given: the digest of the model's snapshot (every bone, weight and
// key, bit for bit) and of its identifier counters.
TEST_F(DocumentReaderTest, LargeDocumentOfEveryFormReadsToTheSameModel) {
  AddGrid("a", 40);  // 1,600 vertices
  AddGrid("b", 30);
  RH_XML_ELEMENT plugin("Plugin");
  DOCUMENT_MAKER maker;
  maker.Build(&plugin, 40, 2, 150);
  doc()->plugin_data = plugin;
  ReadDocument(model, &doc()->plugin_data);
  DL_STREAM s;
  s.CreateMemory(65536);
  ASSERT_TRUE(WriteModel(s, model));
  uint64_t h = Fnv1a(14695981039346656037ull, s.Data(), s.DataLength());
  int32_t counters[2] = {model->next_bone_id, model->next_motion_id};
  h = Fnv1a(h, counters, sizeof counters);
  EXPECT_EQ(model->bone_count, 40);
  EXPECT_EQ(s.DataLength(), 396083u);
  EXPECT_EQ(h, 17332955536333554444ull);
}

}  // namespace

namespace {

// Every vertex record's binding, positions, corners and weights, and the
// model's snapshot.
std::string LoadedState(const DL_MODEL* m) {
  std::string out;
  auto put = [&out](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
  for (const DL_OBJ* o : m->objects) {
    put(&o->object_uid, sizeof o->object_uid);
    for (const DL_OBJVERT* v : o->vertices) {
      put(&v->vertex_uid, sizeof v->vertex_uid);
      const VEC3* positions[] = {&v->host_pos, &v->skinned_pos, &v->morphed_pos, &v->base_pos};
      for (const VEC3* p : positions) put(p, sizeof *p);
      put(&v->weights.colour, sizeof v->weights.colour);
      for (const auto& c : v->corners) put(&c, sizeof c);
      for (const DL_VWEIT& w : v->weights.entries) {
        put(&w.per, sizeof w.per);
        int32_t id = w.group != nullptr ? w.group->id : -1;
        put(&id, sizeof id);
      }
    }
  }
  DL_STREAM s;
  s.CreateMemory(65536);
  if (WriteModel(s, m)) put(s.Data(), s.DataLength());
  return out;
}

// The load that keeps the reader's vertex tables ends where a load that
// builds them again ends, also with host vertex IDs out of order or repeated
// (where a rebuild matches records afresh).
TEST_F(DocumentReaderTest, FinishingTheLoadGivesWhatAFullRebindGives) {
  AddGrid("a", 20);
  RH_OBJECT* b = AddGrid("b", 12);
  std::swap(b->vertices[3].uid, b->vertices[9].uid);
  RH_OBJECT* c = AddGrid("c", 8);
  c->vertices[5].uid = c->vertices[4].uid;
  RH_XML_ELEMENT stored("Plugin");
  DOCUMENT_MAKER maker;
  maker.Build(&stored, 12, 3, 30);
  doc()->plugin_data = stored;

  ReadDocument(model, &doc()->plugin_data);
  int kept = 0;
  for (DL_OBJ* o : model->objects) kept += o->built_by_reader ? 1 : 0;
  EXPECT_EQ(kept, 1);  // only the object whose IDs ascend
  model->FinishLoading();

  DL_MODEL rebound;
  rebound.document = doc();
  rebound.plugin = &plugin;
  ReadDocument(&rebound, &doc()->plugin_data);
  for (DL_OBJ* o : rebound.objects) o->built_by_reader = false;
  rebound.FinishLoading();

  ASSERT_EQ(model->objects.size(), 3u);
  EXPECT_EQ(LoadedState(model), LoadedState(&rebound));
}

}  // namespace
