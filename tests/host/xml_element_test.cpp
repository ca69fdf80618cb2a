#include "host/xml_element.h"

#include <gtest/gtest.h>

#include <string>

#include "../mesh/mesh_fixture.h"

namespace {

class XmlElementTest : public MeshFixture {};

TEST_F(XmlElementTest, ElementAccessConvertsTheCodePage) {
  RH_XML_ELEMENT root("r");
  MQXmlElement child = XmlAddChild(&root, "骨");
  ASSERT_NE(child, nullptr);
  XmlSetAttr(child, "name", "腕①");
  EXPECT_EQ(static_cast<RH_XML_ELEMENT*>(child)->name, u8"骨");
  EXPECT_EQ(*static_cast<RH_XML_ELEMENT*>(child)->Attribute("name"), u8"腕①");
  std::string text;
  EXPECT_TRUE(XmlGetAttr(child, "name", &text));
  EXPECT_EQ(text, "腕①");  // the same code page 932 bytes back
  EXPECT_FALSE(XmlGetAttr(child, "none", &text));
  EXPECT_EQ(text, "");
  EXPECT_EQ(XmlName(child), "骨");
  MQXmlElement second = XmlAddChild(&root, "b");
  EXPECT_EQ(XmlFirstChild(&root, nullptr), child);
  EXPECT_EQ(XmlFirstChild(&root, "b"), second);
  EXPECT_EQ(XmlNextChild(&root, nullptr, child), second);
  EXPECT_EQ(XmlNextChild(&root, nullptr, second), nullptr);
  EXPECT_EQ(XmlFirstChild(&root, "none"), nullptr);
}

}  // namespace
