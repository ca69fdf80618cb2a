#include "refhost/xml_store.h"

#include <string.h>

#include "refhost/refhost.h"

RH_XML_ELEMENT::RH_XML_ELEMENT(const RH_XML_ELEMENT& other) { *this = other; }

RH_XML_ELEMENT& RH_XML_ELEMENT::operator=(const RH_XML_ELEMENT& other) {
  if (this == &other) return *this;
  Clear();
  name = other.name;
  attributes = other.attributes;
  // Deep trees are copied without recursion.
  std::vector<std::pair<const RH_XML_ELEMENT*, RH_XML_ELEMENT*>> work = {{&other, this}};
  while (!work.empty()) {
    auto job = work.back();
    work.pop_back();
    for (const RH_XML_ELEMENT* c : job.first->children) {
      RH_XML_ELEMENT* copy = job.second->AddChild(c->name);
      copy->attributes = c->attributes;
      work.push_back({c, copy});
    }
  }
  return *this;
}

RH_XML_ELEMENT::~RH_XML_ELEMENT() { Clear(); }

void RH_XML_ELEMENT::Clear() {
  // Children are freed without recursion, however deep the tree.
  std::vector<RH_XML_ELEMENT*> doomed;
  doomed.swap(children);
  while (!doomed.empty()) {
    RH_XML_ELEMENT* e = doomed.back();
    doomed.pop_back();
    for (RH_XML_ELEMENT* c : e->children) doomed.push_back(c);
    e->children.clear();
    delete e;
  }
  attributes.clear();
}

RH_XML_ELEMENT* RH_XML_ELEMENT::AddChild(const std::string& n) {
  children.push_back(new RH_XML_ELEMENT(n));
  return children.back();
}

namespace {

// Names are short: compared in place.
bool SameName(const std::string& a, const char* b) {
  for (const char* p = a.c_str();; ++p, ++b) {
    if (*p != *b) return false;
    if (*p == '\0') return true;
  }
}

}  // namespace

const char* RH_XML_ELEMENT::Attribute(const char* n) const {
  // Names and values are short: scanned in place rather than measured.
  const char* p = attributes.c_str();
  const char* end = p + attributes.size();
  while (p < end) {
    const char* q = n;
    while (*p != '\0' && *p == *q) ++p, ++q;
    bool same = *p == '\0' && *q == '\0';
    while (*p != '\0') ++p;
    ++p;  // the value
    if (same) return p;
    while (*p != '\0') ++p;
    ++p;
  }
  return nullptr;
}

void RH_XML_ELEMENT::SetAttribute(const std::string& n, const std::string& value) {
  if (Attribute(n.c_str()) == nullptr) {
    attributes.append(n.c_str()).push_back('\0');
    attributes.append(value.c_str()).push_back('\0');
    return;
  }
  // Set again: the value changes where it stands.
  std::string rebuilt;
  ForEachAttribute([&](const char* a, const char* v) {
    rebuilt.append(a).push_back('\0');
    rebuilt.append(strcmp(n.c_str(), a) == 0 ? value.c_str() : v).push_back('\0');
  });
  attributes.swap(rebuilt);
}

namespace {

// The first child at or after from that passes the filter; its position in
// *at.
RH_XML_ELEMENT* Child(RH_XML_ELEMENT* e, const char* filter, size_t from, size_t* at) {
  for (size_t i = from; i < e->children.size(); ++i)
    if (filter == nullptr || SameName(e->children[i]->name, filter)) {
      *at = i;
      return e->children[i];
    }
  return nullptr;
}

// Changes build strings: kept apart, so that the reads, which a document's
// loading makes by the hundred thousand, stay small.
__attribute__((noinline)) BOOL AddChild(RH_XML_ELEMENT* e, XML_ADD_CHILD_REC* rec) {
  rec->child = e->AddChild(rec->name != nullptr ? rec->name : "");
  return TRUE;
}

__attribute__((noinline)) BOOL SetAttr(RH_XML_ELEMENT* e, XML_SET_ATTR_REC* rec) {
  if (rec->name == nullptr) return FALSE;
  e->SetAttribute(rec->name, rec->value != nullptr ? rec->value : "");
  return TRUE;
}

}  // namespace

// Texts handed out point into the element's own strings: they stay valid
// until the element is changed, which is longer than a plug-in may rely on
// (the next call on the element).
BOOL MQAPI RH_MQXmlElem_Value(MQXmlElement element, int code, void* values) {
  RH_XML_ELEMENT* e = static_cast<RH_XML_ELEMENT*>(element);
  if (e == nullptr || values == nullptr) return FALSE;
  switch (code) {
    case XML_ADD_CHILD:
      return AddChild(e, static_cast<XML_ADD_CHILD_REC*>(values));
    case XML_FIRST_CHILD: {
      auto* rec = static_cast<XML_FIRST_CHILD_REC*>(values);
      rec->child = Child(e, rec->filter, 0, &e->next_hint);
      return rec->child != nullptr;
    }
    case XML_NEXT_CHILD: {
      auto* rec = static_cast<XML_NEXT_CHILD_REC*>(values);
      rec->child = nullptr;
      // Iterations ask for the child after the one they had last: look there
      // first.
      size_t at = e->next_hint < e->children.size() && e->children[e->next_hint] == rec->previous
                      ? e->next_hint
                      : e->children.size();
      for (size_t i = 0; at == e->children.size() && i < e->children.size(); ++i)
        if (e->children[i] == rec->previous) at = i;
      if (at == e->children.size()) return FALSE;
      rec->child = Child(e, rec->filter, at + 1, &e->next_hint);
      return rec->child != nullptr;
    }
    case XML_NAME: {
      auto* rec = static_cast<XML_NAME_REC*>(values);
      rec->text = e->name.c_str();
      return TRUE;
    }
    case XML_GET_ATTR: {
      auto* rec = static_cast<XML_GET_ATTR_REC*>(values);
      const char* v = rec->name != nullptr ? e->Attribute(rec->name) : nullptr;
      rec->text = v != nullptr ? v : "";
      return v != nullptr;
    }
    case XML_SET_ATTR:
      return SetAttr(e, static_cast<XML_SET_ATTR_REC*>(values));
    default:
      return FALSE;
  }
}
