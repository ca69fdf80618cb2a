#include "host/xml_element.h"

#include "host/codepage.h"
#include "host/host_table.h"

namespace {

// A name in the host's encoding. The plug-in's names are ASCII, which goes
// as it is: the conversion is made only for others.
struct HOST_NAME {
  const char* text;
  std::string converted;
  explicit HOST_NAME(const char* ansi) : text(ansi) {}
  void Convert() {
    if (text != nullptr && !IsAscii(text)) {
      converted = AnsiToUtf8(text);
      text = converted.c_str();
    }
  }
};

// Names are short: checked here rather than through a call.
bool AsciiName(const char* name) {
  for (; *name != '\0'; ++name)
    if (static_cast<unsigned char>(*name) >= 0x80) return false;
  return true;
}

MQXmlElement Next(MQXmlElement element, const char* filter, MQXmlElement previous) {
  XML_NEXT_CHILD_REC rec = {filter, previous, nullptr};
  MQXmlElem_Value(element, XML_NEXT_CHILD, &rec);
  return rec.child;
}

}  // namespace

MQXmlElement XmlAddChild(MQXmlElement element, const char* name) {
  if (element == nullptr) return nullptr;
  std::string n = AnsiToUtf8(name);
  XML_ADD_CHILD_REC rec = {n.c_str(), nullptr};
  MQXmlElem_Value(element, XML_ADD_CHILD, &rec);
  return rec.child;
}

MQXmlElement XmlFirstChild(MQXmlElement element, const char* filter) {
  if (element == nullptr) return nullptr;
  HOST_NAME f(filter);
  f.Convert();
  XML_FIRST_CHILD_REC rec = {f.text, nullptr};
  MQXmlElem_Value(element, XML_FIRST_CHILD, &rec);
  return rec.child;
}

MQXmlElement XmlNextChild(MQXmlElement element, const char* filter, MQXmlElement previous) {
  if (element == nullptr || previous == nullptr) return nullptr;
  if (filter == nullptr || AsciiName(filter)) return Next(element, filter, previous);
  HOST_NAME f(filter);
  f.Convert();
  return Next(element, f.text, previous);
}

std::string XmlName(MQXmlElement element) {
  if (element == nullptr) return std::string();
  XML_NAME_REC rec = {nullptr};
  MQXmlElem_Value(element, XML_NAME, &rec);
  return Utf8ToAnsi(rec.text);
}

const char* XmlNameHostText(MQXmlElement element) {
  if (element == nullptr) return "";
  XML_NAME_REC rec = {nullptr};
  MQXmlElem_Value(element, XML_NAME, &rec);
  return rec.text != nullptr ? rec.text : "";
}

bool XmlGetAttr(MQXmlElement element, const char* name, std::string* text) {
  text->clear();
  if (element == nullptr) return false;
  std::string n = AnsiToUtf8(name);
  XML_GET_ATTR_REC rec = {n.c_str(), nullptr};
  if (!MQXmlElem_Value(element, XML_GET_ATTR, &rec) || rec.text == nullptr) return false;
  *text = Utf8ToAnsi(rec.text);
  return true;
}

void XmlSetAttr(MQXmlElement element, const char* name, const char* value) {
  if (element == nullptr) return;
  std::string n = AnsiToUtf8(name), v = AnsiToUtf8(value);
  XML_SET_ATTR_REC rec = {n.c_str(), v.c_str()};
  MQXmlElem_Value(element, XML_SET_ATTR, &rec);
}
