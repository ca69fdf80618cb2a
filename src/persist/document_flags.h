// The flag bits that the stored document keeps as attributes of their own,
// shared by the writer and the reader.
#pragma once

#include <stdint.h>

#include "mesh/obj.h"
#include "model/bone.h"

// A flag bit stored as an attribute of its own, "%d" of 0 or 1; an absent
// attribute leaves the bit as a new record has it.
struct FLAG_ATTRIBUTE {
  uint32_t bit;
  const char* name;
};

// The bone flags stored after "attach_bound", "parent" and "elder" (beside
// "show", "connect", "ikpivot" and "iktarget"). The selection and the
// marks of a drag are not stored.
inline constexpr FLAG_ATTRIBUTE kBoneFlagAttributes[] = {
    {BONE_TRS_ENABLED, "trs_enable"}, {BONE_ROT_ENABLED, "rot_enable"}, {BONE_SCL_ENABLED, "scl_enable"},
    {BONE_LOCK_PIVOT, "lock_pivot"},  {BONE_LOCK_TARGET, "lock_target"}, {BONE_LOCK_ROLL, "lock_roll"},
    {BONE_EDIT_ALLOWED, "edit"},      {BONE_TRACKED, "use_track"},       {BONE_APPLY_TRS, "use_trs"},
    {BONE_APPLY_ROT, "use_rot"},      {BONE_APPLY_SCL, "use_scl"},       {BONE_EXPANDED, "expand"},
};

// The object flags stored beside "use_weight". Whether the object shows
// in the pose is the visibility track's, evaluated.
inline constexpr FLAG_ATTRIBUTE kObjectFlagAttributes[] = {
    {OBJ_SHOWN, "shown"}, {OBJ_EDITABLE, "editable"}, {OBJ_MORPH_EDIT, "morph_edit"}};
