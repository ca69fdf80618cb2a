/*
 * Tests the XML element type and its writer and parser. Text written and read back must write out
 * identically. Malformed input is refused and leaves the element without children. Attributes keep
 * their first-set order. A document saved to a temporary file must load back with its objects,
 * materials and plugin data.
 */
#include "refhost/xml_file.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "../mesh/mesh_fixture.h"

namespace {

// MeshFixture supplies doc() and AddGrid for the document file test.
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
  // Writing the parsed tree reproduces the text byte for byte, so escaping of &, quotes, < and
  // newlines round-trips.
  EXPECT_EQ(WriteXml(back), text);
  EXPECT_STREQ(back.Attribute("text"), u8"ボーン & \"quotes\" <tags>\n");
  // Each input breaks a different rule: empty text, an unclosed tag, an unquoted value, a
  // mismatched end tag, two roots, a repeated attribute, an unknown entity, character reference 0,
  // an unclosed comment, and an embedded NUL (length 12 keeps the NUL).
  std::string bad[] = {"", "<a", "<a b=c/>", "<a></b>", "<a/><b/>", "<a x='1' x='2'/>", "<a t='&bogus;'/>",
                       "<a t='&#0;'/>", "<a><!-- open </a>", std::string("<a t='x\0y'/>", 12)};
  for (const std::string& b : bad) {
    RH_XML_ELEMENT e;
    EXPECT_FALSE(ParseXml(b, &e, &error)) << b;
    EXPECT_TRUE(e.children.empty());
  }
  RH_XML_ELEMENT ok;
  // An XML declaration, comments and text content are accepted; &#x41; decodes to A.
  EXPECT_TRUE(ParseXml("<?xml version='1.0'?><!-- c --><a t='&#x41;&lt;'><b/>text</a>", &ok, &error)) << error;
  EXPECT_STREQ(ok.Attribute("t"), "A<");
  // Deep nesting needs no recursion.
  std::string deep;
  // 100000 nested elements would overflow a recursive parser's stack.
  for (int i = 0; i < 100000; ++i) deep += "<e>";
  for (int i = 0; i < 100000; ++i) deep += "</e>";
  RH_XML_ELEMENT d;
  EXPECT_TRUE(ParseXml(deep, &d, &error));
}

// Attributes keep the order they were first set in; setting one again
// changes its value in place, and a name is never taken for a longer or
// shorter one.
TEST(XmlFile, AttributesKeepTheirOrderAndExactNames) {
  RH_XML_ELEMENT e("e");
  e.SetAttribute("ab", "1");
  e.SetAttribute("a", "");
  e.SetAttribute("abc", "3");
  e.SetAttribute("ab", "two");
  EXPECT_EQ(WriteXml(e), "<e ab=\"two\" a=\"\" abc=\"3\"/>\n");
  EXPECT_STREQ(e.Attribute("a"), "");
  EXPECT_STREQ(e.Attribute("ab"), "two");
  EXPECT_STREQ(e.Attribute("abc"), "3");
  EXPECT_EQ(e.Attribute("abcd"), nullptr);
  EXPECT_EQ(e.Attribute(""), nullptr);
  // A copied element writes out the same, attribute order included.
  RH_XML_ELEMENT copy = e;
  EXPECT_EQ(WriteXml(copy), WriteXml(e));
}

TEST_F(XmlFileTest, DocumentFilesKeepObjectsMaterialsAndThePluginData) {
  RH_OBJECT* o = AddGrid("グリッド", 2, 0);
  doc()->AddMaterial("赤");
  doc()->plugin_data.AddChild("model")->SetAttribute("ver", "10000");
  // mkstemp replaces the X's and creates the file. It is closed at once because SaveDocumentFile
  // writes by path.
  char path[] = "/tmp/rigvane_doc_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_TRUE(SaveDocumentFile(*doc(), path));
  RH_DOCUMENT loaded;
  std::string error;
  ASSERT_TRUE(LoadDocumentFile(&loaded, path, &error)) << error;
  // Removed right after loading, so the assertions that follow leave no file behind when they
  // fail.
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
  EXPECT_STREQ(loaded.plugin_data.children[0]->Attribute("ver"), "10000");
}

}  // namespace
