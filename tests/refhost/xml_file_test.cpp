#include "refhost/xml_file.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "../mesh/mesh_fixture.h"

namespace {

class XmlFileTest : public MeshFixture {};

TEST(XmlFile, WriterAndReaderAgree) {
  RH_XML_ELEMENT top("document");
  top.SetAttribute("text", u8"ボーン & \"quotes\" <tags>\n");
  RH_XML_ELEMENT* c = top.AddChild("child");
  c->AddChild("leaf")->SetAttribute("a", "1");
  c->AddChild("leaf");
  std::string text = WriteXml(top);
  RH_XML_ELEMENT back;
  std::string error;
  ASSERT_TRUE(ParseXml(text, &back, &error)) << error;
  EXPECT_EQ(WriteXml(back), text);
  EXPECT_EQ(*back.Attribute("text"), u8"ボーン & \"quotes\" <tags>\n");
  const char* bad[] = {"", "<a", "<a b=c/>", "<a></b>", "<a/><b/>", "<a x='1' x='2'/>", "<a t='&bogus;'/>",
                       "<a t='&#0;'/>", "<a><!-- open </a>"};
  for (const char* b : bad) {
    RH_XML_ELEMENT e;
    EXPECT_FALSE(ParseXml(b, &e, &error)) << b;
    EXPECT_TRUE(e.children.empty());
  }
  RH_XML_ELEMENT ok;
  EXPECT_TRUE(ParseXml("<?xml version='1.0'?><!-- c --><a t='&#x41;&lt;'><b/>text</a>", &ok, &error)) << error;
  EXPECT_EQ(*ok.Attribute("t"), "A<");
  // Deep nesting needs no recursion.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<e>";
  for (int i = 0; i < 100000; ++i) deep += "</e>";
  RH_XML_ELEMENT d;
  EXPECT_TRUE(ParseXml(deep, &d, &error));
}

TEST_F(XmlFileTest, DocumentFilesKeepObjectsMaterialsAndThePluginData) {
  RH_OBJECT* o = AddGrid("グリッド", 2, 0);
  doc()->AddMaterial("赤");
  doc()->plugin_data.AddChild("model")->SetAttribute("ver", "10000");
  char path[] = "/tmp/rigvane_doc_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_TRUE(SaveDocumentFile(*doc(), path));
  RH_DOCUMENT loaded;
  std::string error;
  ASSERT_TRUE(LoadDocumentFile(&loaded, path, &error)) << error;
  remove(path);
  ASSERT_EQ(loaded.objects.size(), 1u);
  EXPECT_EQ(loaded.objects[0]->name, o->name);
  EXPECT_EQ(loaded.objects[0]->identity, o->identity);
  // Every bit of the visibility, whatever the width of long.
  EXPECT_EQ(loaded.objects[0]->visible, 0xFFFFFFFFu);
  EXPECT_EQ(loaded.objects[0]->vertices[3].uid, o->vertices[3].uid);
  EXPECT_EQ(loaded.objects[0]->faces[0].points, o->faces[0].points);
  EXPECT_EQ(loaded.materials[0]->name, "赤");
  ASSERT_EQ(loaded.plugin_data.children.size(), 1u);
  EXPECT_EQ(*loaded.plugin_data.children[0]->Attribute("ver"), "10000");
}

}  // namespace
