#include "persist/document_schema.h"

#include <stdint.h>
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
#include "base/text.h"
#include "host/host_table.h"
#include "host/xml_element.h"
#include "mesh/morph.h"
#include "mesh/mtl.h"
#include "mesh/obj.h"
#include "mesh/objvert.h"
#include "mesh/objweit.h"
#include "model/bone.h"
#include "model/identifier.h"
#include "model/model.h"
#include "persist/document_flags.h"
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

// Every morph target gives every vertex of its object a position, listed
// in the document or not: a document of a few bytes per target could ask
// for any amount of memory. Targets beyond this many positions in all (a
// hundred megabytes of them) are not read.
const size_t kMaxTargetPositions = size_t{1} << 23;

// A weight list stored with "norm" 1 is kept as it is when its weights sum
// to 1 this closely; normalising it again could change its last bits.
const float kNormalizedSum = 1e-4f;

// How a vertex's weights were stored: without "norm" (the format's first
// form, normalised on reading), or with it.
enum : int8_t { NORM_ABSENT = -1, NORM_NO = 0, NORM_YES = 1 };

struct WEIGHED {
  DL_OBJ* object;
  std::vector<int8_t> norm;  // per vertex
};

struct READER {
  DL_MODEL* model;
  std::unordered_map<int32_t, DL_BONE*> by_id;  // the first bone read with each identifier
  std::vector<DL_BONE*> read;                   // in reading order
  std::vector<WEIGHED> weighed;                 // objects whose weights were read
  std::unordered_map<int, DL_OBJ*> by_index;    // the first object bound by each stored "index"
  size_t target_positions = 0;
  bool motion_renumbered = false;  // a motion took a fresh identifier

  void Bone(MQXmlElement e);
  void Object(MQXmlElement e);
  void Shapes(MQXmlElement e, DL_OBJ* o);
  void Palette(MQXmlElement e, DL_OBJ* o, const GROUP_LOOKUP& groups);
  void Motion(MQXmlElement e);
  void BoneTrack(MQXmlElement e, DL_MOTBONE* t);
  void ObjectTrack(MQXmlElement e, DL_MOT* m);
  void MaterialTrack(MQXmlElement e, DL_MOT* m);
  void Channel(MQXmlElement e, DL_CHANNEL* c);
  void Finish();
};

// The weight entries under e, each with the group its identifier names.
void ReadEntries(MQXmlElement e, const GROUP_LOOKUP& groups, DL_WEITLIST* list, std::vector<DL_VWEIT>* entries) {
  entries->clear();
  for (MQXmlElement w = XmlFirstChild(e, "vweit"); w != nullptr; w = XmlNextChild(e, "vweit", w)) {
    DL_OBJWEIT* g = groups.Find(GetInt(w, "objweit", 0));
    entries->push_back({GetFloat(w, "per", 0), g});
  }
  list->entries.insert(list->entries.end(), entries->begin(), entries->end());
}

// A list stored as normalised stays so when its weights say it is.
void Settle(DL_WEITLIST* list, int8_t norm) {
  list->flags = 0;
  if (norm == NORM_ABSENT) {
    list->Normalize();
  } else if (norm == NORM_YES) {
    float sum = 0;
    for (const DL_VWEIT& e : list->entries) sum += e.per;
    if (list->entries.empty() || !(sum >= 1 - kNormalizedSum && sum <= 1 + kNormalizedSum)) list->Normalize();
    else list->flags = WEITLIST_NORMALIZED;
  }
  list->UpdateColour();
}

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
  for (const FLAG_ATTRIBUTE& f : kBoneFlagAttributes) b->SetFlag(f.bit, GetBool(e, f.name, b->HasFlag(f.bit)));
  int32_t mirror = GetInt(e, "mirror", 0);
  if (mirror != 0) b->mirror.SetId(mirror);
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
  by_index.emplace(index, o);
  o->object_uid = MQObj_GetIntValue(host, 260);
  o->source = host;
  o->SetFlag(OBJ_USE_WEIGHT, (GetInt(e, "use_weight", 1) & 1) != 0);
  for (const FLAG_ATTRIBUTE& f : kObjectFlagAttributes) o->SetFlag(f.bit, GetBool(e, f.name, o->HasFlag(f.bit)));
  o->next_weit_id = GetInt(e, "make_objweit_id", 1);
  o->next_weit_col = GetInt(e, "make_objweit_col", 0);
  int32_t bone = GetInt(e, "obj_bone", 0);
  if (bone != 0) o->obj_bone.SetId(bone);
  o->RebuildVertexTable();
  Shapes(e, o);
  if (o->HasFlag(OBJ_WEIGHTS_NOT_STORED)) return;
  weighed.push_back({o, std::vector<int8_t>(o->vertices.size(), NORM_ABSENT)});
  std::vector<int8_t>& norm = weighed.back().norm;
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
    g->flags = 0;
    if (GetInt(c, "show_flg", 1) & 1) g->flags |= OBJWEIT_SHOW;
    if (GetInt(c, "auto_flg", 1) & 1) g->flags |= OBJWEIT_AUTO;
    if (GetInt(c, "edit_flg", 1) & 1) g->flags |= OBJWEIT_EDITABLE;
    g->auto_type = GetInt(c, "auto_type", 0);
    o->weight_groups.push_back(g);
  }
  GROUP_LOOKUP groups(o->weight_groups);
  std::vector<DL_VWEIT> entries;  // one vertex's, added to its list at once
  for (MQXmlElement c = XmlFirstChild(e, "objvert"); c != nullptr; c = XmlNextChild(e, "objvert", c)) {
    int vert = GetInt(c, "vert", 0);
    if (vert < 0 || vert >= o->VertexCount()) continue;
    if (const char* t = XmlAttrHostText(c, "norm")) norm[vert] = (ParseInt(t) & 1) != 0 ? NORM_YES : NORM_NO;
    ReadEntries(c, groups, &o->vertices[vert]->weights, &entries);
  }
  Palette(e, o, groups);
}

// The base shape where the document lists it (elsewhere it is the host
// object's), the targets where they list it (elsewhere they are the base),
// the current target; then, as every synchronisation does, the host
// object's shape goes into the current target, or into the base.
void READER::Shapes(MQXmlElement e, DL_OBJ* o) {
  auto at = [o](MQXmlElement v) -> size_t {
    int j = GetInt(v, "vert", -1);
    return j >= 0 && j < o->VertexCount() ? static_cast<size_t>(j) : SIZE_MAX;
  };
  std::vector<VEC3>& base = o->base_shape;
  if (base.size() != o->vertices.size()) {  // the host object's shape
    base.resize(o->vertices.size());
    for (size_t j = 0; j < base.size(); ++j) base[j] = o->vertices[j]->host_pos;
  }
  for (MQXmlElement c = XmlFirstChild(e, "basevert"); c != nullptr; c = XmlNextChild(e, "basevert", c)) {
    size_t j = at(c);
    if (j != SIZE_MAX) base[j] = GetVec3(c, "pos", base[j]);
  }
  // The targets within the budget, each vertex's room for them made once.
  size_t cost = o->vertices.size() + 1, targets = 0;
  for (MQXmlElement c = XmlFirstChild(e, "morph"); c != nullptr; c = XmlNextChild(e, "morph", c)) {
    if (cost > kMaxTargetPositions - target_positions) {
      DLLog("morph targets beyond %u positions are not read", static_cast<unsigned>(kMaxTargetPositions));
      break;
    }
    target_positions += cost;
    ++targets;
  }
  MQXmlElement c = XmlFirstChild(e, "morph");
  for (size_t k = 0; k < targets; ++k, c = XmlNextChild(e, "morph", c)) {
    DL_MORPH* t = new DL_MORPH();
    t->owner = o;
    t->index = static_cast<int32_t>(o->morphs.size());
    CopyText(t->name, sizeof t->name, Text(c, "name").c_str());
    t->group = GetInt(c, "group", 0);
    o->morphs.push_back(t);
    for (DL_MOT* m : model->motions) t->tracks.Add(t, m);
    t->tracks.Bind(model->current_motion);
    t->shape = base;
    for (MQXmlElement p = XmlFirstChild(c, "morphvert"); p != nullptr; p = XmlNextChild(c, "morphvert", p)) {
      size_t j = at(p);
      if (j != SIZE_MAX) t->shape[j] = GetVec3(p, "pos", t->shape[j]);
    }
  }
  int current = GetInt(e, "current_morph", -1);
  o->current_morph = current >= 0 && current < static_cast<int>(o->morphs.size()) ? o->morphs[current] : nullptr;
  std::vector<VEC3>& edited = o->current_morph != nullptr ? o->current_morph->shape : base;
  for (size_t j = 0; j < o->vertices.size(); ++j) edited[j] = o->vertices[j]->host_pos;
  o->ShapesChanged();
  if (o->morphs.empty()) o->pose.shape = std::vector<VEC3>();
  else o->pose.shape = base;
}

// The weight palette's slots that hold something.
void READER::Palette(MQXmlElement e, DL_OBJ* o, const GROUP_LOOKUP& groups) {
  std::vector<DL_VWEIT> entries;
  for (MQXmlElement c = XmlFirstChild(e, "palette"); c != nullptr; c = XmlNextChild(e, "palette", c)) {
    int slot = GetInt(c, "slot", -1);
    if (slot < 0 || slot >= 8) continue;
    DL_WEITLIST& list = o->palette[slot];
    list.entries.clear();
    ReadEntries(c, groups, &list, &entries);
    Settle(&list, GetBool(c, "norm", false) ? NORM_YES : NORM_NO);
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
  // Its stored identifier, unless another motion has it.
  bool present;
  int32_t id = ParseInt(Text(e, "ID", &present));
  bool taken = false;
  for (const DL_MOT* other : model->motions) taken = taken || (other != m && other->id == id);
  if (present && !taken) m->id = id;
  else motion_renumbered = true;
  int32_t bone = GetInt(e, "bone_id", 0);
  if (bone != 0) m->bone.SetId(bone);
  // A track names its bone by identifier, or by name (the format's first
  // form, and bones whose identifier the document does not have).
  std::unordered_map<std::string, DL_BONE*> by_name;
  std::unordered_map<int32_t, DL_BONE*> ids;
  for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) {
    by_name.emplace(b->name, b);
    ids.emplace(b->id, b);
  }
  for (MQXmlElement c = XmlFirstChild(e, nullptr); c != nullptr; c = XmlNextChild(e, nullptr, c)) {
    const char* kind = XmlNameHostText(c);
    if (strcmp(kind, "objtrack") == 0) {
      ObjectTrack(c, m);
    } else if (strcmp(kind, "mtltrack") == 0) {
      MaterialTrack(c, m);
    } else if (strcmp(kind, "motbone") == 0) {
      DL_BONE* b = nullptr;
      auto found = ids.find(GetInt(c, "bone_id", 0));
      if (found != ids.end() && found->first != 0) b = found->second;
      if (b == nullptr) {
        auto named = by_name.find(Text(c, "bone"));
        if (named != by_name.end()) b = named->second;
      }
      if (DL_MOTBONE* t = b != nullptr ? b->tracks.Find(m) : nullptr) BoneTrack(c, t);
    }
  }
}

void READER::BoneTrack(MQXmlElement e, DL_MOTBONE* t) {
  for (MQXmlElement c = XmlFirstChild(e, nullptr); c != nullptr; c = XmlNextChild(e, nullptr, c)) {
    const char* name = XmlNameHostText(c);
    if (strcmp(name, "rot") == 0) Channel(c, &t->rot);
    else if (strcmp(name, "trs") == 0) Channel(c, &t->trs);
    else if (strcmp(name, "scl") == 0) Channel(c, &t->scl);
  }
}

// An object's visibility and its targets' weights in one motion.
void READER::ObjectTrack(MQXmlElement e, DL_MOT* m) {
  auto it = by_index.find(GetInt(e, "obj", -1));
  if (it == by_index.end()) return;
  DL_OBJ* o = it->second;
  for (MQXmlElement c = XmlFirstChild(e, nullptr); c != nullptr; c = XmlNextChild(e, nullptr, c)) {
    const char* name = XmlNameHostText(c);
    if (strcmp(name, "vis") == 0) {
      if (DL_OBJTRACK* t = o->tracks.Find(m)) Channel(c, &t->visibility);
    } else if (strcmp(name, "morphtrack") == 0) {
      int k = GetInt(c, "morph", -1);
      DL_MORPHTRACK* t = k >= 0 && k < static_cast<int>(o->morphs.size()) ? o->morphs[k]->tracks.Find(m) : nullptr;
      MQXmlElement w = t != nullptr ? XmlFirstChild(c, "weight") : nullptr;
      if (w != nullptr) Channel(w, &t->weight);
    }
  }
}

// A material's alpha and colour in one motion; the material is the first
// record with the stored identity.
void READER::MaterialTrack(MQXmlElement e, DL_MOT* m) {
  int32_t id = GetInt(e, "ID", 0);
  DL_MTLTRACK* t = nullptr;
  for (DL_MTL* r : model->materials)
    if (r->material_id == id) {
      t = r->tracks.Find(m);
      break;
    }
  if (t == nullptr) return;
  for (MQXmlElement c = XmlFirstChild(e, nullptr); c != nullptr; c = XmlNextChild(e, nullptr, c)) {
    const char* name = XmlNameHostText(c);
    if (strcmp(name, "alpha") == 0) Channel(c, &t->alpha);
    else if (strcmp(name, "col") == 0) Channel(c, &t->colour);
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
  for (WEIGHED& w : weighed) {
    DL_OBJ* o = w.object;
    bool ascending = true;
    for (size_t v = 0; v < o->vertices.size(); ++v) {
      DL_OBJVERT* r = o->vertices[v];
      Settle(&r->weights, w.norm[v]);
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
    int32_t make_mot = GetInt(root, "make_mot_id", 1);
    model->next_motion_id = make_mot;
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
    // Motions that kept their stored identifiers issued none: the counter
    // stays as stored.
    if (!r.motion_renumbered) model->next_motion_id = make_mot;
  }
}
