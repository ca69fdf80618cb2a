// The reference host's XML elements: a tree of named elements whose
// children keep their order and whose attributes keep their text (UTF-8).
// A document's plug-in data runs to hundreds of thousands of elements that
// the plug-in reads at every open, so the tree is laid out as XML libraries
// lay theirs out: elements from a pool, in the order they were made, and
// each element's attributes in one block.
#pragma once

#include <string.h>

#include <string>
#include <vector>

#include "anim/pool.h"

struct RH_XML_ELEMENT {
  std::string name;
  std::string attributes;                // "name\0value\0" for each, in order of setting
  std::vector<RH_XML_ELEMENT*> children;  // owned
  size_t next_hint = 0;                  // where the child last handed out is

  RH_XML_ELEMENT() = default;
  explicit RH_XML_ELEMENT(const std::string& n) : name(n) {}
  RH_XML_ELEMENT(const RH_XML_ELEMENT& other);
  RH_XML_ELEMENT& operator=(const RH_XML_ELEMENT& other);
  ~RH_XML_ELEMENT();

  RH_XML_ELEMENT* AddChild(const std::string& n);
  // The value, or null when the element has no attribute of that name.
  const char* Attribute(const char* n) const;
  const char* Attribute(const std::string& n) const { return Attribute(n.c_str()); }
  // Values end at their first NUL, as every text the host hands out does.
  void SetAttribute(const std::string& n, const std::string& value);
  // f(name, value) for each attribute, in order of setting.
  template <class F>
  void ForEachAttribute(F f) const {
    for (const char* p = attributes.c_str(); p < attributes.c_str() + attributes.size();) {
      const char* value = p + strlen(p) + 1;
      f(p, value);
      p = value + strlen(value) + 1;
    }
  }
  void Clear();

  POOLED_RECORD(RH_XML_ELEMENT)
};
