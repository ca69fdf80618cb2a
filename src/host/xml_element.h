// The host document's XML elements, through the host's one entry point.
// Names and texts are the plug-in's ANSI text here and UTF-8 at the host.
#pragma once

#include <string>

#include "host/host_table.h"
#include "host/host_types.h"

MQXmlElement XmlAddChild(MQXmlElement element, const char* name);
// filter: a child name, or NULL for any.
MQXmlElement XmlFirstChild(MQXmlElement element, const char* filter);
MQXmlElement XmlNextChild(MQXmlElement element, const char* filter, MQXmlElement previous);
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
