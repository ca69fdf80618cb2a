// The one export that the test build of the plug-in (RigvaneTest.dll) adds
// to the sources of Rigvane.dll: the plug-in's state as text, one record per
// line, the first word naming the kind of record. The scenario runner reads
// it to compare states and to check what a step did. Nothing here calls the
// host: the dump must not disturb what it looks at.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "anim/mesh_tracks.h"
#include "anim/motbone.h"
#include "anim/motion.h"
#include "controller/dlmain.h"
#include "host/plugin_entry.h"
#include "mesh/morph.h"
#include "mesh/mtl.h"
#include "mesh/obj.h"
#include "mesh/objvert.h"
#include "mesh/objweit.h"
#include "model/bone.h"
#include "model/model.h"

namespace {

void Add(std::string* out, const char* format, ...) {
  char line[2048];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  *out += line;
  *out += '\n';
}

std::string Vec(const VEC3& v) {
  char s[128];
  snprintf(s, sizeof s, "(%.9g %.9g %.9g)", v.x, v.y, v.z);
  return s;
}

std::string Value(const DL_VALUE& v) {
  char s[160];
  switch (v.tag) {
    case VALUE_FLOAT: snprintf(s, sizeof s, "%.9g", v.AsFloat()); break;
    case VALUE_INT:
    case VALUE_STEP: snprintf(s, sizeof s, "%d", static_cast<int>(v.AsInt())); break;
    case VALUE_VEC2: snprintf(s, sizeof s, "(%.9g %.9g)", v.AsVec2().x, v.AsVec2().y); break;
    case VALUE_VEC3: return Vec(v.AsVec3());
    case VALUE_VEC4: {
      VEC4 q = v.AsVec4();
      snprintf(s, sizeof s, "(%.9g %.9g %.9g %.9g)", q.x, q.y, q.z, q.w);
      break;
    }
    case VALUE_QUAT: {
      QUAT q = v.AsQuat();
      snprintf(s, sizeof s, "(%.9g %.9g %.9g %.9g)", q.x, q.y, q.z, q.w);
      break;
    }
    case VALUE_RGBA8: {
      RGBA8 c = v.AsColor();
      snprintf(s, sizeof s, "(%d %d %d %d)", c.r, c.g, c.b, c.a);
      break;
    }
    default: snprintf(s, sizeof s, "empty"); break;
  }
  return s;
}

// Keys under the section word `section`: "key", or "morph-key" for the
// weights of morph targets. A channel of
// more than 1,000 keys (a long capture) is one line: how many, and a digest
// of what each line would say.
void Keys(std::string* out, const char* section, const char* motion, const char* owner, const char* channel,
          const DL_CHANNEL& c) {
  if (c.keys.size() > 1000) {
    uint32_t h = 2166136261u;
    for (const DL_KEY* k : c.keys) {
      uint32_t selected = k->IsSelected() ? 1 : 0;
      const void* parts[] = {&k->frame, &k->line_type, &selected, &k->value.tag, k->value.data};
      const size_t sizes[] = {sizeof k->frame, sizeof k->line_type, sizeof selected, sizeof k->value.tag,
                              sizeof k->value.data};
      for (size_t p = 0; p < 5; ++p)
        for (size_t i = 0; i < sizes[p]; ++i) h = (h ^ static_cast<const uint8_t*>(parts[p])[i]) * 16777619u;
    }
    Add(out, "%s motion=%s %s channel=%s keys=%d digest=%08x", section, motion, owner, channel, c.KeyCount(),
        static_cast<unsigned>(h));
    return;
  }
  for (const DL_KEY* k : c.keys)
    Add(out, "%s motion=%s %s channel=%s frame=%.9g line=%d selected=%d value=%s", section, motion, owner, channel, k->frame,
        static_cast<int>(k->line_type), k->IsSelected() ? 1 : 0, Value(k->value).c_str());
}

const char* const kPanelNames[PANEL_SET_COUNT] = {"command", "track",  "bonelist", "objlist", "motlist", "objweit",
                                                  "select",  "move",   "make",     "objmorph", "weitpen"};

void Controller(std::string* out, const DLMAIN* c) {
  Add(out, "controller enabled=%d enabled_next=%d initialized=%d active=%d mode=%d show_debug=%d panel_depth=%d",
      c->enabled ? 1 : 0, c->enabled_next ? 1 : 0, c->initialized ? 1 : 0, c->active ? 1 : 0, c->mode,
      c->show_debug ? 1 : 0, c->panel_depth);
  std::string panels;
  for (int p = 0; p < PANEL_SET_COUNT; ++p)
    if (c->panel_visible[p]) panels += std::string(panels.empty() ? "" : ",") + kPanelNames[p];
  Add(out, "panels visible=%s", panels.empty() ? "none" : panels.c_str());
  std::string states;
  for (const DL_UNDOSTATE* s : c->undo.states) states += (states.empty() ? "" : ",") + std::to_string(s->number);
  Add(out, "undo states=%s", states.empty() ? "none" : states.c_str());
}

void Model(std::string* out, const DL_MODEL* m) {
  Add(out, "model flags=0x%x display_mode=%d bones=%d motions=%d objects=%d materials=%d", m->flags,
      static_cast<int>(m->display_mode), static_cast<int>(m->bone_count), static_cast<int>(m->motions.size()),
      static_cast<int>(m->objects.size()), static_cast<int>(m->materials.size()));
  Add(out, "current bone=%s motion=%s object=%s", m->current_bone != nullptr ? m->current_bone->name : "none",
      m->current_motion != nullptr ? m->current_motion->name : "none",
      m->current_object != nullptr ? std::to_string(m->current_object->object_uid).c_str() : "none");
  // The selection and the marks of the last drag are the user's working
  // state, apart from what the bone is.
  const uint32_t kSelection = BONE_ANY_SELECTION | BONE_MARKS;
  for (const DL_BONE* b = m->first_bone; b != nullptr; b = b->NextInPreorder())
    Add(out, "bone id=%d name=%s parent=%d flags=0x%x pivot=%s target=%s roll=%s selection=0x%x mirror=%d",
        static_cast<int>(b->id), b->name, b->parent != nullptr ? static_cast<int>(b->parent->id) : 0,
        b->flags & ~kSelection, Vec(b->pivot).c_str(), Vec(b->target).c_str(), Vec(b->roll).c_str(),
        b->flags & kSelection, static_cast<int>(b->mirror.bone_id));
  for (const DL_MOT* mot : m->motions) {
    Add(out, "motion id=%d name=%s start=%.9g end=%.9g rate=%.9g frame=%.9g loop=%d", static_cast<int>(mot->id),
        mot->name, mot->start_frame, mot->end_frame, mot->rate, mot->current_frame, mot->Loops() ? 1 : 0);
    for (const DL_BONE* b = m->first_bone; b != nullptr; b = b->NextInPreorder()) {
      const DL_MOTBONE* t = b->tracks.Find(mot);
      if (t == nullptr) continue;
      std::string owner = std::string("bone=") + b->name;
      Keys(out, "key", mot->name, owner.c_str(), "trs", t->trs);
      Keys(out, "key", mot->name, owner.c_str(), "rot", t->rot);
      Keys(out, "key", mot->name, owner.c_str(), "scl", t->scl);
    }
    for (const DL_OBJ* o : m->objects) {
      const DL_OBJTRACK* t = o->tracks.Find(mot);
      if (t == nullptr) continue;
      std::string owner = "object=" + std::to_string(o->object_uid);
      Keys(out, "key", mot->name, owner.c_str(), "visibility", t->visibility);
      for (const DL_MORPH* g : o->morphs) {
        const DL_MORPHTRACK* w = g->tracks.Find(mot);
        if (w == nullptr) continue;
        std::string target = owner + " morph=" + g->name;
        Keys(out, "morph-key", mot->name, target.c_str(), "weight", w->weight);
      }
    }
    for (const DL_MTL* t : m->materials) {
      const DL_MTLTRACK* k = t->tracks.Find(mot);
      if (k == nullptr) continue;
      std::string owner = "material=" + std::to_string(t->material_id);
      Keys(out, "key", mot->name, owner.c_str(), "alpha", k->alpha);
      Keys(out, "key", mot->name, owner.c_str(), "colour", k->colour);
    }
  }
  for (const DL_OBJ* o : m->objects) {
    Add(out, "object uid=%d bound=%d display=%d flags=0x%x vertices=%d groups=%d saved_visibility=%d",
        static_cast<int>(o->object_uid), o->source != nullptr ? 1 : 0, o->display != nullptr ? 1 : 0, o->flags,
        o->VertexCount(), static_cast<int>(o->weight_groups.size()), static_cast<int>(o->saved_source_visibility));
    for (const DL_MORPH* g : o->morphs)
      Add(out, "morph object=%d index=%d name=%s weight=%.9g group=%d", static_cast<int>(o->object_uid),
          static_cast<int>(g->index), g->name, g->weight, static_cast<int>(g->group));
    // The shapes: the base where it is not the host object's shape, each
    // target where it is not the base.
    for (int i = 0; i < o->VertexCount(); ++i) {
      const VEC3 base = o->BasePosition(i);
      if (memcmp(&base, &o->vertices[static_cast<size_t>(i)]->host_pos, sizeof base) != 0)
        Add(out, "shape object=%d base vertex=%d pos=%s", static_cast<int>(o->object_uid), i, Vec(base).c_str());
      for (size_t t = 0; t < o->morphs.size(); ++t) {
        const VEC3 p = o->TargetPosition(static_cast<int>(t), i);
        if (memcmp(&p, &base, sizeof base) != 0)
          Add(out, "shape object=%d target=%s vertex=%d pos=%s", static_cast<int>(o->object_uid), o->morphs[t]->name, i,
              Vec(p).c_str());
      }
    }
    for (const DL_OBJWEIT* g : o->weight_groups)
      Add(out, "group object=%d id=%d bone=%d flags=0x%x", static_cast<int>(o->object_uid), static_cast<int>(g->id),
          static_cast<int>(g->bone.bone_id), g->flags);
    for (int i = 0; i < o->VertexCount(); ++i) {
      // The weights the vertex deforms with: a list is normalised lazily,
      // and two lists that deform alike are the same state.
      DL_WEITLIST w = o->vertices[static_cast<size_t>(i)]->weights;
      w.Normalize(false);
      for (const DL_VWEIT& e : w.entries)
        Add(out, "weight object=%d vertex=%d group=%d per=%.9g", static_cast<int>(o->object_uid), i,
            e.group != nullptr ? static_cast<int>(e.group->id) : 0, e.per);
    }
  }
}

}  // namespace

// Writes the text (code page 932) into buffer when it fits, terminated;
// returns its length either way, so that the caller can ask again with room
// enough.
extern "C" __declspec(dllexport) int MQAPI RigvaneTestDump(char* buffer, int size) {
  const DLMAIN* c = static_cast<const DLMAIN*>(GetPluginClass());
  std::string out;
  Controller(&out, c);
  if (c->model == nullptr) Add(&out, "model none");
  else Model(&out, c->model);
  int length = static_cast<int>(out.size());
  if (buffer != nullptr && size > length) memcpy(buffer, out.c_str(), out.size() + 1);
  return length;
}
