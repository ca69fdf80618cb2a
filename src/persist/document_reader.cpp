#include "persist/document_schema.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "anim/channel.h"
#include "anim/frame.h"
#include "anim/motion.h"
#include "base/log.h"
#include "host/host_table.h"
#include "host/xml_element.h"
#include "mesh/mtl.h"
#include "mesh/obj.h"
#include "mesh/objvert.h"
#include "mesh/objweit.h"
#include "model/bone.h"
#include "model/identifier.h"
#include "model/model.h"
#include "persist/document_text.h"

namespace {

// Each stored group identifier names the first group with it. Groups are
// few, entries many, and identifiers mostly small (they are issued from 1
// up): those are looked up in a table, others searched.
struct GROUP_LOOKUP {
  static const int32_t kTable = 1024;
  std::vector<DL_OBJWEIT*> small;
  std::vector<std::pair<int32_t, DL_OBJWEIT*>> sorted;

  explicit GROUP_LOOKUP(const std::vector<DL_OBJWEIT*>& groups) : small(kTable, nullptr) {
    for (DL_OBJWEIT* g : groups) {
      if (g->id >= 0 && g->id < kTable && small[g->id] == nullptr) small[g->id] = g;
      sorted.push_back({g->id, g});
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const std::pair<int32_t, DL_OBJWEIT*>& a, const std::pair<int32_t, DL_OBJWEIT*>& b) {
                       return a.first < b.first;
                     });
  }
  DL_OBJWEIT* Find(int32_t id) const {
    if (id >= 0 && id < kTable) return small[id];
    auto g = std::lower_bound(sorted.begin(), sorted.end(), id,
                              [](const std::pair<int32_t, DL_OBJWEIT*>& a, int32_t v) { return a.first < v; });
    return g != sorted.end() && g->first == id ? g->second : nullptr;
  }
};

struct READER {
  DL_MODEL* model;
  std::unordered_map<int32_t, DL_BONE*> by_id;  // the first bone read with each identifier
  std::vector<DL_BONE*> read;                   // in reading order
  std::vector<DL_OBJ*> weighed;                 // objects whose weights were read

  void Bone(MQXmlElement e);
  void Object(MQXmlElement e);
  void Motion(MQXmlElement e);
  void Channel(MQXmlElement e, DL_CHANNEL* c);
  void Finish();
};

void READER::Bone(MQXmlElement e) {
  DL_BONE* b = new DL_BONE();
  b->SetName(Text(e, "name").c_str());
  b->id = GetInt(e, "ID", 0);
  b->pivot = GetVec3(e, "pivot", VEC3());
  b->target = GetVec3(e, "target", VEC3());
  b->SetFlag(BONE_SHOW, (GetInt(e, "show", 1) & 1) != 0);
  b->SetFlag(BONE_CONNECT, (GetInt(e, "connect", 0) & 1) != 0);
  b->SetFlag(BONE_IK_PIVOT, (GetInt(e, "ikpivot", 0) & 1) != 0);
  b->SetFlag(BONE_IK_TARGET, (GetInt(e, "iktarget", 0) & 1) != 0);
  bool present;
  std::string range = Text(e, "attach_bound", &present);
  double r[2];
  int n = present ? Numbers(range, r, 2) : 0;
  for (int i = 0; i < n; ++i) b->attach_range[i] = static_cast<float>(r[i]);
  int32_t parent_id = GetInt(e, "parent", 0), elder_id = GetInt(e, "elder", 0);
  auto find = [this](int32_t id) -> DL_BONE* {
    if (id == 0) return nullptr;
    auto it = by_id.find(id);
    return it != by_id.end() ? it->second : nullptr;
  };
  // Only bones read before can be named, so no link makes a cycle; an
  // elder's parent wins over a stated parent.
  DL_BONE* elder = find(elder_id);
  DL_BONE* parent = elder != nullptr ? nullptr : find(parent_id);
  b->Link(model, parent, elder);
  for (DL_MOT* m : model->motions) b->tracks.Add(b, m);
  b->tracks.Bind(model->current_motion);
  b->SetRoll(GetVec3(e, "roll", VEC3()));
  by_id.emplace(b->id, b);
  read.push_back(b);
}

void READER::Object(MQXmlElement e) {
  DL_OBJ* o = model->NewObject(0);
  int index = GetInt(e, "index", 0);
  MQObject host = model->document != nullptr && index >= 0 && index < MQDoc_GetObjectCount(model->document)
                      ? MQDoc_GetObject(model->document, index)
                      : nullptr;
  if (host == nullptr) return;  // unbound: dropped by the next synchronisation
  o->object_uid = MQObj_GetIntValue(host, 260);
  o->source = host;
  o->SetFlag(OBJ_USE_WEIGHT, (GetInt(e, "use_weight", 1) & 1) != 0);
  o->next_weit_id = GetInt(e, "make_objweit_id", 1);
  o->next_weit_col = GetInt(e, "make_objweit_col", 0);
  int32_t bone = GetInt(e, "obj_bone", 0);
  if (bone != 0) o->obj_bone.SetId(bone);
  o->RebuildVertexTable();
  if (o->HasFlag(OBJ_WEIGHTS_NOT_STORED)) return;
  weighed.push_back(o);
  // The groups come first, so that each weight finds its group as it is
  // read; both keep their document order.
  for (MQXmlElement c = XmlFirstChild(e, "objweit"); c != nullptr; c = XmlNextChild(e, "objweit", c)) {
    DL_OBJWEIT* g = new DL_OBJWEIT();
    g->owner = o;
    g->id = GetInt(c, "ID", 0);
    int32_t gb = GetInt(c, "bone", 0);
    if (gb != 0) g->bone.SetId(gb);
    RGBA8 col(255, 255, 255);
    if (const char* t = XmlAttrHostText(c, "col")) GetColour(t, 3, &col);
    g->col = col;
    g->flags = OBJWEIT_EDITABLE;
    if (GetInt(c, "show_flg", 1) & 1) g->flags |= OBJWEIT_SHOW;
    if (GetInt(c, "auto_flg", 1) & 1) g->flags |= OBJWEIT_AUTO;
    g->auto_type = GetInt(c, "auto_type", 0);
    o->weight_groups.push_back(g);
  }
  GROUP_LOOKUP groups(o->weight_groups);
  std::vector<DL_VWEIT> entries;  // one vertex's, added to its list at once
  for (MQXmlElement c = XmlFirstChild(e, "objvert"); c != nullptr; c = XmlNextChild(e, "objvert", c)) {
    int vert = GetInt(c, "vert", 0);
    if (vert < 0 || vert >= o->VertexCount()) continue;
    DL_WEITLIST& list = o->vertices[vert]->weights;
    entries.clear();
    for (MQXmlElement w = XmlFirstChild(c, "vweit"); w != nullptr; w = XmlNextChild(c, "vweit", w)) {
      DL_OBJWEIT* g = groups.Find(GetInt(w, "objweit", 0));
      entries.push_back({GetFloat(w, "per", 0), g, &list});
    }
    list.entries.insert(list.entries.end(), entries.begin(), entries.end());
  }
}

void READER::Channel(MQXmlElement e, DL_CHANNEL* c) {
  if (const char* use = XmlAttrHostText(e, "use"))
    c->flags = (ParseInt(use) & 1) != 0 ? (c->flags | CHANNEL_USE) : (c->flags & ~CHANNEL_USE);
  for (MQXmlElement k = XmlFirstChild(e, "key"); k != nullptr; k = XmlNextChild(e, "key", k)) {
    float frame = GetFloat(k, "frame", 0);
    if (!IsFiniteFrame(frame)) continue;
    // Each text is read before the element is asked again.
    const char* type = XmlAttrHostText(k, "type0");
    int tag = type != nullptr ? ParseInt(type) : 0;
    DL_VALUE v;
    if (tag >= 1 && tag <= 8) {
      const char* data = XmlAttrHostText(k, "data0");
      v = ParseValue(tag, data != nullptr, data != nullptr ? data : "");
    }
    c->SetKey(frame, v);
  }
}

void READER::Motion(MQXmlElement e) {
  DL_MOT* m = model->AddMotion();
  m->SetName(Text(e, "name").c_str());
  m->SetStartFrame(GetFloat(e, "start_frame", 0));
  m->SetEndFrame(GetFloat(e, "end_frame", 0));
  m->SetRate(GetFloat(e, "rate", 0));
  m->SetLoop((GetInt(e, "loop_flg", 0) & 1) != 0);
  std::unordered_map<std::string, DL_BONE*> by_name;
  for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) by_name.emplace(b->name, b);
  std::unordered_map<int32_t, DL_BONE*> ids;
  for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) ids.emplace(b->id, b);
  for (MQXmlElement mb = XmlFirstChild(e, "motbone"); mb != nullptr; mb = XmlNextChild(e, "motbone", mb)) {
    DL_BONE* b = nullptr;
    int32_t id = GetInt(mb, "bone_id", 0);
    if (id != 0) {
      auto it = ids.find(id);
      if (it != ids.end()) b = it->second;
    }
    if (b == nullptr) {
      auto it = by_name.find(Text(mb, "bone"));
      if (it != by_name.end()) b = it->second;
    }
    DL_MOTBONE* t = b != nullptr ? b->tracks.Find(m) : nullptr;
    if (t == nullptr) continue;
    for (MQXmlElement c = XmlFirstChild(mb, nullptr); c != nullptr; c = XmlNextChild(mb, nullptr, c)) {
      const char* name = XmlNameHostText(c);
      if (strcmp(name, "rot") == 0) Channel(c, &t->rot);
      else if (strcmp(name, "trs") == 0) Channel(c, &t->trs);
      else if (strcmp(name, "scl") == 0) Channel(c, &t->scl);
    }
  }
}

void READER::Finish() {
  // Bones without an identifier, or with one an earlier bone has, get
  // fresh ones; references keep naming the first.
  std::unordered_set<int32_t> used;
  for (DL_BONE* b : read)
    if (b->id != 0) used.insert(b->id);
  std::unordered_set<int32_t> seen;
  for (DL_BONE* b : read) {
    if (b->id != 0 && seen.insert(b->id).second) continue;
    b->id = IssueId(&model->next_bone_id, [&used](int32_t id) { return id == 0 || used.count(id) != 0; });
    used.insert(b->id);
  }
  for (DL_OBJ* o : model->objects) {
    o->obj_bone.Resolve(model);
    for (DL_OBJWEIT* g : o->weight_groups) {
      g->bone.Resolve(model);
      if (o->current_weight_group == nullptr) o->current_weight_group = g;
    }
  }
  for (DL_OBJ* o : weighed) {
    bool ascending = true;
    for (size_t v = 0; v < o->vertices.size(); ++v) {
      DL_OBJVERT* r = o->vertices[v];
      r->weights.flags = 0;
      r->weights.Normalize();
      r->weights.UpdateColour();
      if (v > 0 && static_cast<uint32_t>(o->vertices[v - 1]->vertex_uid) >= static_cast<uint32_t>(r->vertex_uid))
        ascending = false;
    }
    o->built_by_reader = ascending;
  }
  WeightsChanged();
}

}  // namespace

void ReadDocument(DL_MODEL* model, MQXmlElement element) {
  if (model == nullptr || element == nullptr) return;
  for (MQXmlElement root = XmlFirstChild(element, "model"); root != nullptr;
       root = XmlNextChild(element, "model", root)) {
    if (GetInt(root, "ver", 0) < DOCUMENT_VERSION) {
      DLLog("対応外の形式です!!");
      continue;
    }
    int make_bone = GetInt(root, "make_bone_id", 1);
    model->next_bone_id = make_bone < 1 ? 1 : make_bone;
    model->next_motion_id = GetInt(root, "make_mot_id", 1);
    READER r;
    r.model = model;
    for (MQXmlElement c = XmlFirstChild(root, nullptr); c != nullptr; c = XmlNextChild(root, nullptr, c)) {
      // The name is compared before the element is asked anything else.
      const char* name = XmlNameHostText(c);
      if (strcmp(name, "bone") == 0) r.Bone(c);
      else if (strcmp(name, "obj") == 0) r.Object(c);
      else if (strcmp(name, "mtl") == 0) model->NewMaterial(GetInt(c, "ID", 0));
      else if (strcmp(name, "mot") == 0) r.Motion(c);
    }
    r.Finish();
  }
}
