#include "persist/document_schema.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "../mesh/mesh_fixture.h"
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
