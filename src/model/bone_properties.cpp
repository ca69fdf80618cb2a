#include "model/bone_properties.h"

#include <string.h>

#include "base/text.h"
#include "model/bone.h"
#include "model/model.h"

BONE_PROPERTIES ReadBoneProperties(const DL_BONE* bone) {
  BONE_PROPERTIES p = {};
  if (bone == nullptr) return p;
  memcpy(p.name, bone->name, sizeof p.name);
  p.name[sizeof p.name - 1] = '\0';
  p.pivot = bone->pivot;
  p.target = bone->target;
  p.roll = bone->roll;
  p.range[0] = bone->attach_range[0];
  p.range[1] = bone->attach_range[1];
  p.flags = bone->flags & BONE_PROPERTY_FLAGS;
  const DL_BONE* mirror = bone->mirror.Get();
  p.mirror_id = mirror != nullptr ? mirror->id : 0;
  return p;
}

namespace {

// Bit-for-bit: a value written back unchanged is no change.
bool Same(const VEC3& a, const VEC3& b) { return memcmp(&a, &b, sizeof a) == 0; }
bool Same(float a, float b) { return memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

bool WriteBoneProperties(DL_BONE* bone, const BONE_PROPERTIES& p) {
  if (bone == nullptr || bone->model == nullptr) return false;
  bool changed = false;
  char name[sizeof bone->name];
  memcpy(name, bone->name, sizeof name);
  // A text cut by whoever made the record may end in half a character.
  char edited[sizeof p.name];
  size_t length = strnlen(p.name, sizeof p.name - 1);
  length = CharBoundary(p.name, length);
  memcpy(edited, p.name, length);
  edited[length] = '\0';
  bone->SetName(edited);
  changed = changed || memcmp(name, bone->name, sizeof name) != 0;
  // The roll rule moves even a roll point it made itself by a rounding
  // step: it runs only when a point was really edited.
  if (!Same(p.pivot, bone->pivot) || !Same(p.target, bone->target) || !Same(p.roll, bone->roll)) {
    VEC3 pivot = bone->pivot, target = bone->target, roll = bone->roll;
    bone->pivot = p.pivot;
    bone->target = p.target;
    bone->SetRoll(p.roll);
    changed = changed || !Same(pivot, bone->pivot) || !Same(target, bone->target) || !Same(roll, bone->roll);
  }
  for (int i = 0; i < 2; ++i) {
    changed = changed || !Same(bone->attach_range[i], p.range[i]);
    bone->attach_range[i] = p.range[i];
  }
  uint32_t flags = (bone->flags & ~static_cast<uint32_t>(BONE_PROPERTY_FLAGS)) | (p.flags & BONE_PROPERTY_FLAGS);
  changed = changed || flags != bone->flags;
  bone->flags = flags;
  DL_BONE* mirror = p.mirror_id != 0 ? bone->model->FindBoneById(p.mirror_id) : nullptr;
  if (mirror != bone->mirror.Get() || bone->mirror.bone_id != (mirror != nullptr ? mirror->id : 0)) {
    bone->mirror.Set(mirror);
    changed = true;
  }
  return changed;
}
