#include "host/xml_element.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "base/codepage.h"
#include "persist/document_text.h"

#include "../mesh/mesh_fixture.h"

namespace {

class XmlElementTest : public MeshFixture {};

TEST_F(XmlElementTest, ElementAccessConvertsTheCodePage) {
  RH_XML_ELEMENT root("r");
  MQXmlElement child = XmlAddChild(&root, "骨");
  ASSERT_NE(child, nullptr);
  XmlSetAttr(child, "name", "腕①");
  EXPECT_EQ(static_cast<RH_XML_ELEMENT*>(child)->name, u8"骨");
  EXPECT_STREQ(static_cast<RH_XML_ELEMENT*>(child)->Attribute("name"), u8"腕①");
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

namespace {

std::string Utf8(uint32_t c) {
  std::string s;
  if (c < 0x800) {
    s += static_cast<char>(0xC0 | c >> 6);
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | c >> 12);
    s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | c >> 18);
    s += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
  }
  s += static_cast<char>(0x80 | (c & 0x3F));
  return s;
}

// Numbers and ASCII names are read from the host's text unconverted. That
// holds because every character outside ASCII, and every malformed byte,
// converts to bytes that start outside ASCII (the second byte of a double-
// byte character may be a letter, but a reader stops at the first), or to
// '?': never to nothing, never to a digit, sign, point, blank or letter.
TEST(XmlHostText, NothingOutsideAsciiConvertsToWhatStartsInAscii) {
  std::vector<std::string> texts;
  for (uint32_t c = 0x80; c < 0x30000; ++c)
    if (c < 0xD800 || c > 0xDFFF) texts.push_back(Utf8(c));
  for (int b = 0x80; b < 0x100; ++b) {
    texts.push_back(std::string(1, static_cast<char>(b)));  // a lone lead or trail byte
    texts.push_back(std::string(1, static_cast<char>(b)) + "\x80");
  }
  texts.push_back("\xC0\xB1");      // an overlong '1'
  texts.push_back("\xE0\x80\xAE");  // an overlong '.'
  texts.push_back("\xED\xA0\x80");  // a surrogate
  for (const std::string& t : texts) {
    std::string ansi = Utf8ToAnsi(("1" + t + "2").c_str());
    EXPECT_GE(ansi.size(), 3u) << "dropped: " << std::hex << static_cast<unsigned>(static_cast<unsigned char>(t[0]));
    if (ansi.size() < 3) continue;
    unsigned char first = static_cast<unsigned char>(ansi[1]);
    EXPECT_TRUE(first >= 0x80 || first == '?') << "starts with " << static_cast<unsigned>(first) << ": " << std::hex
                                               << static_cast<unsigned>(static_cast<unsigned char>(t[0]));
    EXPECT_EQ(ansi.front(), '1');
    EXPECT_EQ(ansi.back(), '2');
  }
}

class XmlHostTextTest : public MeshFixture {};

TEST_F(XmlHostTextTest, NumbersAndNamesReadAsFromTheConvertedText) {
  const char* const texts[] = {"12\xC3\xA9", "\xEF\xBC\x91\xEF\xBC\x92", "1e\xE3\x81\x82", "1.5\xE3\x80\x80" "2",
                               "3\xFF" "4",  "-\xC2\xA0" "5", "7 \xE2\x80\x83 8", "0.25 0.5\xEF\xBC\x8E" "5 1",
                               "\xC2\xA5" "9", "6\xE2\x80\xBE" "7", "1.000000 2.000000 3.000000"};
  RH_XML_ELEMENT root("r");
  for (const char* t : texts) {
    RH_XML_ELEMENT* e = root.AddChild(t);
    e->SetAttribute("v", t);
    std::string converted;
    ASSERT_TRUE(XmlGetAttr(e, "v", &converted));
    const char* raw = XmlAttrHostText(e, "v");
    ASSERT_NE(raw, nullptr);
    double a[4] = {0, 0, 0, 0}, b[4] = {0, 0, 0, 0};
    EXPECT_EQ(Numbers(raw, a, 4), Numbers(converted, b, 4)) << t;
    EXPECT_EQ(memcmp(a, b, sizeof a), 0) << t;
    EXPECT_EQ(ParseInt(raw), ParseInt(converted)) << t;
    for (const char* name : {"bone", "obj", "12", "r"})
      EXPECT_EQ(strcmp(XmlNameHostText(e), name) == 0, XmlName(e) == name) << t;
  }
  EXPECT_EQ(XmlAttrHostText(&root, "none"), nullptr);
  EXPECT_STREQ(XmlNameHostText(&root), "r");
}

}  // namespace
