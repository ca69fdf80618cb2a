#include "persist/document_schema.h"

#include <string.h>

#include <vector>

#include "anim/channel.h"
#include "anim/motion.h"
#include "host/host_table.h"
#include "host/xml_element.h"
#include "mesh/morph.h"
#include "mesh/mtl.h"
#include "mesh/obj.h"
#include "mesh/objvert.h"
#include "mesh/objweit.h"
#include "model/bone.h"
#include "model/model.h"
#include "persist/document_flags.h"
#include "persist/document_text.h"

namespace {

void WriteChannelElement(MQXmlElement parent, const char* name, const DL_CHANNEL& c) {
  MQXmlElement ch = XmlAddChild(parent, name);
  SetBool(ch, "use", (c.flags & CHANNEL_USE) != 0);
  for (const DL_KEY* k : c.keys) {
    MQXmlElement key = XmlAddChild(ch, "key");
    SetFloat(key, "frame", k->frame);
    SetInt(key, "line_type", k->line_type);
    SetInt(key, "type0", k->value.tag);
    XmlSetAttr(key, "data0", ValueText(k->value).c_str());
  }
}

// The channels of objects, morph targets and materials are written only
// when they hold something: keys, or the channel taken out of the key
// table. Most of them hold nothing.
bool HoldsSomething(const DL_CHANNEL& c) { return !c.keys.empty() || (c.flags & CHANNEL_USE) == 0; }

bool SameBits(const VEC3& a, const VEC3& b) { return memcmp(&a, &b, sizeof a) == 0; }

// A weight list's entries, each naming its group by identifier; entries
// whose group the object lacks are not written.
void WriteWeightEntries(MQXmlElement parent, const DL_WEITLIST& list) {
  for (const DL_VWEIT& entry : list.entries) {
    if (entry.group == nullptr) continue;
    MQXmlElement we = XmlAddChild(parent, "vweit");
    SetInt(we, "objweit", entry.group->id);
    SetFloat(we, "per", entry.per);
  }
}

void WriteBone(MQXmlElement root, const DL_BONE* b) {
  MQXmlElement e = XmlAddChild(root, "bone");
  XmlSetAttr(e, "name", b->name);
  SetInt(e, "ID", b->id);
  SetVec3(e, "pivot", b->pivot);
  SetVec3(e, "target", b->target);
  SetVec3(e, "roll", b->roll);
  SetBool(e, "show", b->HasFlag(BONE_SHOW));
  SetBool(e, "connect", b->HasFlag(BONE_CONNECT));
  SetBool(e, "ikpivot", b->HasFlag(BONE_IK_PIVOT));
  SetBool(e, "iktarget", b->HasFlag(BONE_IK_TARGET));
  XmlSetAttr(e, "attach_bound", FloatsText({b->attach_range[0], b->attach_range[1]}).c_str());
  if (b->parent != nullptr) SetInt(e, "parent", b->parent->id);
  if (b->prev != nullptr) SetInt(e, "elder", b->prev->id);
  for (const FLAG_ATTRIBUTE& f : kBoneFlagAttributes) SetBool(e, f.name, b->HasFlag(f.bit));
  if (const DL_BONE* m = b->mirror.Get()) SetInt(e, "mirror", m->id);
}

// The morph shapes, by the vertex positions that weights use. The host
// object holds the shape being edited: the current target's, or with none
// current the base shape, which then needs nothing written. With a target
// current, the base shape is written where it is not the host object's;
// each target where it is not the base shape. A target moves a part of the
// mesh: the rest of it is the base, and is not written again.
void WriteShapes(MQXmlElement e, const DL_OBJ* o, MQObject source) {
  if (o->morphs.empty()) return;
  auto add = [](MQXmlElement parent, const char* name, int at, const VEC3& pos) {
    MQXmlElement ve = XmlAddChild(parent, name);
    SetInt(ve, "vert", at);
    SetVec3(ve, "pos", pos);
  };
  std::vector<int> at(o->vertices.size());
  for (size_t i = 0; i < o->vertices.size(); ++i)
    at[i] = MQObj_GetVertexIndexFromUniqueID(source, static_cast<uint32_t>(o->vertices[i]->vertex_uid));
  if (o->current_morph != nullptr) {
    for (size_t i = 0; i < o->vertices.size(); ++i) {
      if (at[i] < 0) continue;
      // What the host holds now: an edit the plug-in has not yet taken is
      // the current target's too.
      MQPoint p = {0, 0, 0};
      MQObj_GetVertex(source, at[i], &p);
      VEC3 base = o->BasePosition(static_cast<int>(i));
      if (!SameBits(base, VEC3(p.x, p.y, p.z))) add(e, "basevert", at[i], base);
    }
  }
  for (size_t t = 0; t < o->morphs.size(); ++t) {
    const DL_MORPH* m = o->morphs[t];
    MQXmlElement me = XmlAddChild(e, "morph");
    XmlSetAttr(me, "name", m->name);
    SetInt(me, "group", m->group);
    for (size_t i = 0; i < o->vertices.size(); ++i) {
      VEC3 p = o->TargetPosition(static_cast<int>(t), static_cast<int>(i));
      if (at[i] >= 0 && !SameBits(p, o->BasePosition(static_cast<int>(i)))) add(me, "morphvert", at[i], p);
    }
  }
}

void WriteObject(MQXmlElement root, const DL_OBJ* o, MQObject source, int index) {
  MQXmlElement e = XmlAddChild(root, "obj");
  SetInt(e, "index", index);
  SetInt(e, "ID", o->object_uid);
  SetBool(e, "use_weight", o->HasFlag(OBJ_USE_WEIGHT));
  SetInt(e, "make_objweit_id", o->next_weit_id);
  SetInt(e, "make_objweit_col", o->next_weit_col);
  if (const DL_BONE* ob = o->obj_bone.Get()) SetInt(e, "obj_bone", ob->id);
  for (const FLAG_ATTRIBUTE& f : kObjectFlagAttributes) SetBool(e, f.name, o->HasFlag(f.bit));
  // Host edits go into the current target: it says what the host object's
  // shape is.
  if (o->current_morph != nullptr) SetInt(e, "current_morph", o->current_morph->index);
  WriteShapes(e, o, source);
  if (o->HasFlag(OBJ_WEIGHTS_NOT_STORED)) return;
  for (const DL_OBJWEIT* g : o->weight_groups) {
    MQXmlElement w = XmlAddChild(e, "objweit");
    SetInt(w, "ID", g->id);
    if (const DL_BONE* gb = g->bone.Get()) SetInt(w, "bone", gb->id);
    XmlSetAttr(w, "col", Format("%d %d %d", g->col.r, g->col.g, g->col.b).c_str());
    SetBool(w, "show_flg", (g->flags & OBJWEIT_SHOW) != 0);
    SetBool(w, "auto_flg", (g->flags & OBJWEIT_AUTO) != 0);
    SetInt(w, "auto_type", g->auto_type);
    SetBool(w, "edit_flg", (g->flags & OBJWEIT_EDITABLE) != 0);
  }
  for (const DL_OBJVERT* v : o->vertices) {
    if (v->weights.entries.empty()) continue;
    int at = MQObj_GetVertexIndexFromUniqueID(source, static_cast<uint32_t>(v->vertex_uid));
    if (at < 0) continue;
    MQXmlElement ve = XmlAddChild(e, "objvert");
    SetInt(ve, "vert", at);
    // Whether the weights are normalised as they are: a reader that knows
    // "norm" keeps them so, one that does not normalises every list.
    SetBool(ve, "norm", v->weights.IsNormalized());
    WriteWeightEntries(ve, v->weights);
  }
  for (int slot = 0; slot < 8; ++slot) {
    const DL_WEITLIST& p = o->palette[slot];
    if (p.entries.empty() && p.flags == 0) continue;
    MQXmlElement pe = XmlAddChild(e, "palette");
    SetInt(pe, "slot", slot);
    SetBool(pe, "norm", p.IsNormalized());
    WriteWeightEntries(pe, p);
  }
}

void WriteMotion(MQXmlElement root, const DL_MODEL* model, const DL_MOT* m, const std::vector<int>& object_index) {
  MQXmlElement e = XmlAddChild(root, "mot");
  XmlSetAttr(e, "name", m->name);
  SetFloat(e, "start_frame", m->start_frame);
  SetFloat(e, "end_frame", m->end_frame);
  SetFloat(e, "rate", m->rate);
  SetBool(e, "loop_flg", m->Loops());
  SetInt(e, "ID", m->id);
  if (const DL_BONE* b = m->bone.Get()) SetInt(e, "bone_id", b->id);
  for (const DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) {
    const DL_MOTBONE* t = b->tracks.Find(m);
    if (t == nullptr) continue;
    MQXmlElement mb = XmlAddChild(e, "motbone");
    XmlSetAttr(mb, "bone", b->name);
    // The identifier binds the track when bone names repeat.
    SetInt(mb, "bone_id", b->id);
    WriteChannelElement(mb, "rot", t->rot);
    WriteChannelElement(mb, "trs", t->trs);
    WriteChannelElement(mb, "scl", t->scl);
  }
  // Objects by the position their "obj" element names, morph targets by
  // their position in the object, materials by identity.
  for (size_t i = 0; i < model->objects.size(); ++i) {
    const DL_OBJ* o = model->objects[i];
    if (object_index[i] < 0) continue;
    const DL_OBJTRACK* vis = o->tracks.Find(m);
    bool any = vis != nullptr && HoldsSomething(vis->visibility);
    for (const DL_MORPH* t : o->morphs) {
      const DL_MORPHTRACK* w = t->tracks.Find(m);
      any = any || (w != nullptr && HoldsSomething(w->weight));
    }
    if (!any) continue;
    MQXmlElement ot = XmlAddChild(e, "objtrack");
    SetInt(ot, "obj", object_index[i]);
    if (vis != nullptr && HoldsSomething(vis->visibility)) WriteChannelElement(ot, "vis", vis->visibility);
    for (size_t k = 0; k < o->morphs.size(); ++k) {
      const DL_MORPHTRACK* w = o->morphs[k]->tracks.Find(m);
      if (w == nullptr || !HoldsSomething(w->weight)) continue;
      MQXmlElement mt = XmlAddChild(ot, "morphtrack");
      SetInt(mt, "morph", static_cast<int>(k));
      WriteChannelElement(mt, "weight", w->weight);
    }
  }
  for (const DL_MTL* t : model->materials) {
    const DL_MTLTRACK* k = t->tracks.Find(m);
    if (k == nullptr || (!HoldsSomething(k->alpha) && !HoldsSomething(k->colour)) || t->HostIndexByIdentity() < 0)
      continue;
    MQXmlElement mt = XmlAddChild(e, "mtltrack");
    SetInt(mt, "ID", t->material_id);
    if (HoldsSomething(k->alpha)) WriteChannelElement(mt, "alpha", k->alpha);
    if (HoldsSomething(k->colour)) WriteChannelElement(mt, "col", k->colour);
  }
}

}  // namespace

bool WriteDocument(const DL_MODEL* model, SAVE_DOC_PARAM* param) {
  if (model == nullptr || param == nullptr || param->xml_elem == nullptr) return false;
  MQXmlElement root = XmlAddChild(param->xml_elem, "model");
  if (root == nullptr) return false;
  SetInt(root, "ver", DOCUMENT_VERSION);
  SetInt(root, "make_bone_id", model->next_bone_id);
  SetInt(root, "make_mot_id", model->next_motion_id);

  for (const DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) WriteBone(root, b);

  // Records whose host object is gone are not written; the others are
  // named by their object's position in the document.
  std::vector<int> object_index(model->objects.size(), -1);
  for (size_t i = 0; i < model->objects.size(); ++i) {
    const DL_OBJ* o = model->objects[i];
    MQObject source = o->FindSource(&object_index[i]);
    if (source != nullptr) WriteObject(root, o, source, object_index[i]);
  }

  for (const DL_MTL* t : model->materials) {
    if (t->HostIndexByIdentity() < 0) continue;
    SetInt(XmlAddChild(root, "mtl"), "ID", t->material_id);
  }

  for (const DL_MOT* m : model->motions) WriteMotion(root, model, m, object_index);
  param->save_uid = TRUE;
  return true;
}
