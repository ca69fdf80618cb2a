/*
 * Wraps the host's single MQXmlElem_Value entry point. Each function fills the record for one
 * operation code, converts names and texts between the plug-in's ANSI and the host's UTF-8, and
 * reads the host's answer from the record's out field.
 */
#include "host/xml_element.h"

#include "base/codepage.h"
#include "host/host_table.h"

MQXmlElement XmlAddChild(MQXmlElement element, const char* name) {
  if (element == nullptr) return nullptr;
  // The converted name has to outlive the call, because the record only points at its bytes.
  std::string n = AnsiToUtf8(name);
  XML_ADD_CHILD_REC rec = {n.c_str(), nullptr};
  MQXmlElem_Value(element, XML_ADD_CHILD, &rec);
  return rec.child;
}

MQXmlElement XmlConvertedChild(MQXmlElement element, const char* filter, MQXmlElement previous) {
  std::string f = AnsiToUtf8(filter);
  // A null previous starts the walk at the first child; any other value continues after previous.
  if (previous == nullptr) {
    XML_FIRST_CHILD_REC rec = {f.c_str(), nullptr};
    MQXmlElem_Value(element, XML_FIRST_CHILD, &rec);
    return rec.child;
  }
  XML_NEXT_CHILD_REC rec = {f.c_str(), previous, nullptr};
  MQXmlElem_Value(element, XML_NEXT_CHILD, &rec);
  return rec.child;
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
  // An empty literal takes the place of a missing name, so callers can compare the result without
  // checking for null.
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
