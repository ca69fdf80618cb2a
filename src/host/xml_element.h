// The host document's XML elements, through the host's one entry point.
// Names and texts are the plug-in's ANSI text here and UTF-8 at the host.
#pragma once

#include <string>

#include "host/host_table.h"
#include "host/host_types.h"

MQXmlElement XmlAddChild(MQXmlElement element, const char* name);

// A child name for the host; the plug-in's are ASCII, which goes as it is,
// and others are converted (XmlConvertedChild).
inline bool XmlAsciiName(const char* name) {
  for (; *name != '\0'; ++name)
    if (static_cast<unsigned char>(*name) >= 0x80) return false;
  return true;
}
MQXmlElement XmlConvertedChild(MQXmlElement element, const char* filter, MQXmlElement previous);

// filter: a child name, or NULL for any. Documents are read child by child,
// hundreds of thousands of times: the usual case goes straight to the host.
inline MQXmlElement XmlFirstChild(MQXmlElement element, const char* filter) {
  if (element == nullptr) return nullptr;
  if (filter != nullptr && !XmlAsciiName(filter)) return XmlConvertedChild(element, filter, nullptr);
  XML_FIRST_CHILD_REC rec = {filter, nullptr};
  MQXmlElem_Value(element, XML_FIRST_CHILD, &rec);
  return rec.child;
}
inline MQXmlElement XmlNextChild(MQXmlElement element, const char* filter, MQXmlElement previous) {
  if (element == nullptr || previous == nullptr) return nullptr;
  if (filter != nullptr && !XmlAsciiName(filter)) return XmlConvertedChild(element, filter, previous);
  XML_NEXT_CHILD_REC rec = {filter, previous, nullptr};
  MQXmlElem_Value(element, XML_NEXT_CHILD, &rec);
  return rec.child;
}
std::string XmlName(MQXmlElement element);
// False and an empty text when the attribute is absent.
bool XmlGetAttr(MQXmlElement element, const char* name, std::string* text);
void XmlSetAttr(MQXmlElement element, const char* name, const char* value);

// Reading in bulk. Numbers, and the ASCII names the plug-in looks for, read
// the same from the host's text as from its conversion: only ASCII
// characters make them, ASCII converts to itself, and every other character
// (or malformed byte) converts to bytes that start outside ASCII, or to '?',
// where a number or a name ends. So these hand out the host's own text,
// unconverted; it lasts until the next call on the same element.

// The attribute's text, or NULL when the element has none. name is ASCII,
// as every name the plug-in stores is, and goes to the host as it is.
inline const char* XmlAttrHostText(MQXmlElement element, const char* name) {
  if (element == nullptr || name == nullptr) return nullptr;
  XML_GET_ATTR_REC rec = {name, nullptr};
  return MQXmlElem_Value(element, XML_GET_ATTR, &rec) ? rec.text : nullptr;
}
// The element's name; compare it only with ASCII names.
const char* XmlNameHostText(MQXmlElement element);
