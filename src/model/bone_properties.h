// Everything the user edits of one bone in its property dialog, as one
// record: read from a bone, changed, and written back in one step that
// reports whether the bone changed.
#pragma once

#include <stdint.h>

#include "math/vector.h"

struct DL_BONE;

enum : uint32_t {
  // The flag bits the property dialog shows as check boxes; the others
  // (selection, expansion, tracks) are not its business.
  BONE_PROPERTY_FLAGS = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 3) | (1u << 11) | (1u << 12) | (1u << 13) |
                        (1u << 14) | (1u << 15) | (1u << 16),
};

struct BONE_PROPERTIES {
  char name[256];
  VEC3 pivot;
  VEC3 target;
  VEC3 roll;
  float range[2];
  uint32_t flags;        // only BONE_PROPERTY_FLAGS are written back
  int32_t mirror_id;     // 0: no mirror bone
};

BONE_PROPERTIES ReadBoneProperties(const DL_BONE* bone);
// Writes the record into the bone, in the dialog's order: the name (cut to
// 255 bytes on a character boundary); pivot, target and roll point, the
// roll rule applied when any of the three changed; the range; the flags;
// the mirror bone, looked up in the bone's model (none when it is not
// there). False when nothing changed, or the bone belongs to no model.
bool WriteBoneProperties(DL_BONE* bone, const BONE_PROPERTIES& p);
