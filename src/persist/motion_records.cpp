/*
 * Writes and reads a motion's header and, for duplication, the motion together with every track it
 * owns on morphs, objects, materials and bones. WriteMotionWithTracks and ReadMotionWithTracks
 * walk the model in the same order, finding each track with tracks.Find. The bytes line up only if
 * both walks find the same tracks in the same objects, morphs, materials and bone tree.
 * DuplicateMotion writes the source motion to a memory stream, then reads it back into a new
 * motion, keeping that motion's own identifier and name.
 */
#include "persist/motion_records.h"

#include <string.h>

#include "anim/motion.h"
#include "mesh/morph.h"
#include "mesh/mtl.h"
#include "mesh/obj.h"
#include "model/bone.h"
#include "model/model.h"
#include "persist/track_records.h"

bool WriteMotionHeader(DL_STREAM& s, const DL_MOT* m) {
  const DL_BONE* b = m->bone.Get();
  // The bone is stored by identifier: the bound bone's own id when it is set, otherwise the
  // identifier still waiting to be resolved.
  return s.WriteUInt(m->flags) && s.WriteInt(m->id) && s.WriteText(m->name) && s.WriteFloat(m->start_frame) &&
         s.WriteFloat(m->end_frame) && s.WriteFloat(m->current_frame) &&
         s.WriteInt(b != nullptr ? b->id : m->bone.bone_id) && s.WriteFloat(m->rate);
}

bool ReadMotionHeader(DL_STREAM& s, DL_MOT* m, bool keep_id) {
  uint32_t flags;
  int32_t id, bone;
  char name[256];
  float start, end, current, rate;
  if (!s.ReadUInt(&flags) || !s.ReadInt(&id) || !s.ReadText(name, sizeof name) || !s.ReadFloat(&start) ||
      !s.ReadFloat(&end) || !s.ReadFloat(&current) || !s.ReadInt(&bone) || !s.ReadFloat(&rate))
    return false;
  // The playing flag is cleared, so a motion that was read never arrives playing.
  m->flags = flags & ~MOT_PLAYING;
  // Without keep_id, the stored identifier is read only to consume its bytes.
  if (keep_id) m->id = id;
  m->SetName(name);
  m->SetStartFrame(start);
  m->SetEndFrame(end);
  m->SetCurrentFrame(current);
  m->SetRate(rate);
  // Identifier 0 means no bone. Any other value is stored on the motion's bone field through
  // SetId.
  if (bone != 0) m->bone.SetId(bone);
  else m->bone.Set(nullptr);
  return true;
}

bool WriteMotionWithTracks(DL_STREAM& s, const DL_MODEL* model, const DL_MOT* m) {
  if (!WriteMotionHeader(s, m)) return false;
  for (const DL_OBJ* o : model->objects) {
    for (const DL_MORPH* t : o->morphs) {
      // A track is written only where the morph has one for this motion. The reader skips the same
      // morphs through its own Find.
      const DL_MORPHTRACK* k = t->tracks.Find(m);
      if (k != nullptr && !WriteChannel(s, k->weight, false)) return false;
    }
    const DL_OBJTRACK* k = o->tracks.Find(m);
    if (k != nullptr && !WriteChannel(s, k->visibility, false)) return false;
  }
  for (const DL_MTL* t : model->materials) {
    const DL_MTLTRACK* k = t->tracks.Find(m);
    // Alpha comes before colour, the order ReadMotionWithTracks reads them in.
    if (k != nullptr && (!WriteChannel(s, k->alpha, false) || !WriteChannel(s, k->colour, false))) return false;
  }
  for (const DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) {
    const DL_MOTBONE* k = b->tracks.Find(m);
    // Every bone must have a track for this motion, or the write fails. Two bytes then record
    // whether the bone has a child and a next sibling.
    if (k == nullptr || !WriteMotBone(s, k, false)) return false;
    if (!s.WriteByte(b->first_child != nullptr ? 1 : 0) || !s.WriteByte(b->next != nullptr ? 1 : 0)) return false;
  }
  return true;
}

bool ReadMotionWithTracks(DL_STREAM& s, DL_MODEL* model, DL_MOT* m) {
  int32_t id = m->id;
  if (!ReadMotionHeader(s, m, false)) return false;
  m->id = id;  // a copy keeps its own identifier
  for (DL_OBJ* o : model->objects) {
    for (DL_MORPH* t : o->morphs) {
      DL_MORPHTRACK* k = t->tracks.Find(m);
      if (k != nullptr && !ReadChannel(s, &k->weight)) return false;
    }
    DL_OBJTRACK* k = o->tracks.Find(m);
    if (k != nullptr && !ReadChannel(s, &k->visibility)) return false;
  }
  for (DL_MTL* t : model->materials) {
    DL_MTLTRACK* k = t->tracks.Find(m);
    if (k != nullptr && (!ReadChannel(s, &k->alpha) || !ReadChannel(s, &k->colour))) return false;
  }
  // The same tree as when written: the bytes need only be consumed.
  for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) {
    uint8_t child, sibling;
    // The shape bytes are read and ignored. If Find returns null, ReadMotBone only consumes that
    // bone's channels.
    if (!ReadMotBone(s, b->tracks.Find(m)) || !s.ReadByte(&child) || !s.ReadByte(&sibling)) return false;
  }
  return true;
}

// Duplicating a motion: written with all its tracks, and read back into a
// new motion.
DL_MOT* DL_MODEL::DuplicateMotion(DL_MOT* m) {
  // Only a motion of this model can be duplicated.
  if (IndexOfMotion(m) < 0) return nullptr;
  DL_STREAM s;
  s.CreateMemory(65536);
  if (!WriteMotionWithTracks(s, this, m)) return nullptr;
  DL_MOT* copy = NewNamedMotion();
  char name[256];
  memcpy(name, copy->name, sizeof name);
  DL_STREAM in;
  in.OpenView(s.Data(), s.DataLength());
  if (!ReadMotionWithTracks(in, this, copy)) {
    // When the read fails, the half-filled copy is removed and the source is made current again.
    RemoveMotion(copy);
    MakeCurrentMotion(m);
    return nullptr;
  }
  copy->SetName(name);
  // Binds the bone identifier that the header read set to a bone of this model.
  copy->bone.Resolve(this);
  return copy;
}
