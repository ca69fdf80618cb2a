#include "persist/document_schema.h"

#include "anim/channel.h"
#include "anim/motion.h"
#include "host/host_table.h"
#include "host/xml_element.h"
#include "mesh/obj.h"
#include "mesh/objvert.h"
#include "mesh/objweit.h"
#include "model/bone.h"
#include "model/model.h"
#include "persist/document_text.h"

namespace {

void WriteChannelElement(MQXmlElement parent, const char* name, const DL_CHANNEL& c) {
  MQXmlElement ch = XmlAddChild(parent, name);
  SetInt(ch, "use", (c.flags & CHANNEL_USE) != 0 ? 1 : 0);
  for (const DL_KEY* k : c.keys) {
    MQXmlElement key = XmlAddChild(ch, "key");
    SetFloat(key, "frame", k->frame);
    SetInt(key, "line_type", k->line_type);
    SetInt(key, "type0", k->value.tag);
    XmlSetAttr(key, "data0", ValueText(k->value).c_str());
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

  for (const DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) {
    MQXmlElement e = XmlAddChild(root, "bone");
    XmlSetAttr(e, "name", b->name);
    SetInt(e, "ID", b->id);
    SetVec3(e, "pivot", b->pivot);
    SetVec3(e, "target", b->target);
    SetVec3(e, "roll", b->roll);
    SetInt(e, "show", b->HasFlag(BONE_SHOW) ? 1 : 0);
    SetInt(e, "connect", b->HasFlag(BONE_CONNECT) ? 1 : 0);
    SetInt(e, "ikpivot", b->HasFlag(BONE_IK_PIVOT) ? 1 : 0);
    SetInt(e, "iktarget", b->HasFlag(BONE_IK_TARGET) ? 1 : 0);
    XmlSetAttr(e, "attach_bound", Format("%f %f", b->attach_range[0], b->attach_range[1]).c_str());
    if (b->parent != nullptr) SetInt(e, "parent", b->parent->id);
    if (b->prev != nullptr) SetInt(e, "elder", b->prev->id);
  }

  for (const DL_OBJ* o : model->objects) {
    int32_t index = -1;
    MQObject source = o->FindSource(&index);
    if (source == nullptr) continue;
    MQXmlElement e = XmlAddChild(root, "obj");
    SetInt(e, "index", index);
    SetInt(e, "ID", o->object_uid);
    SetInt(e, "use_weight", o->HasFlag(OBJ_USE_WEIGHT) ? 1 : 0);
    SetInt(e, "make_objweit_id", o->next_weit_id);
    SetInt(e, "make_objweit_col", o->next_weit_col);
    if (const DL_BONE* ob = o->obj_bone.Get()) SetInt(e, "obj_bone", ob->id);
    if (o->HasFlag(OBJ_WEIGHTS_NOT_STORED)) continue;
    for (const DL_OBJWEIT* g : o->weight_groups) {
      MQXmlElement w = XmlAddChild(e, "objweit");
      SetInt(w, "ID", g->id);
      if (const DL_BONE* gb = g->bone.Get()) SetInt(w, "bone", gb->id);
      XmlSetAttr(w, "col", Format("%d %d %d", g->col.r, g->col.g, g->col.b).c_str());
      SetInt(w, "show_flg", (g->flags & OBJWEIT_SHOW) != 0 ? 1 : 0);
      SetInt(w, "auto_flg", (g->flags & OBJWEIT_AUTO) != 0 ? 1 : 0);
      SetInt(w, "auto_type", g->auto_type);
    }
    for (const DL_OBJVERT* v : o->vertices) {
      if (v->weights.entries.empty()) continue;
      int at = MQObj_GetVertexIndexFromUniqueID(source, static_cast<uint32_t>(v->vertex_uid));
      if (at < 0) continue;
      MQXmlElement ve = XmlAddChild(e, "objvert");
      SetInt(ve, "vert", at);
      for (const DL_VWEIT& entry : v->weights.entries) {
        if (entry.group == nullptr) continue;
        MQXmlElement we = XmlAddChild(ve, "vweit");
        SetInt(we, "objweit", entry.group->id);
        SetFloat(we, "per", entry.per);
      }
    }
  }

  for (const DL_MOT* m : model->motions) {
    MQXmlElement e = XmlAddChild(root, "mot");
    XmlSetAttr(e, "name", m->name);
    SetFloat(e, "start_frame", m->start_frame);
    SetFloat(e, "end_frame", m->end_frame);
    SetFloat(e, "rate", m->rate);
    SetInt(e, "loop_flg", m->Loops() ? 1 : 0);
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
  }
  param->save_uid = TRUE;
  return true;
}
