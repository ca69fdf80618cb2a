/*
 * Holds one bone's translation, rotation and scale channels within one motion, registering them
 * with that motion's key table when built, and keys them at the motion's current frame.
 * KeyEnabledChannels works only on tracked bones and keys each channel the bone's flags enable
 * with its present value. ResetAt gives the bone the identity pose and keys that pose at frame f,
 * with or without a motion.
 */
#include "anim/motbone.h"

#include "anim/motion.h"
#include "model/bone.h"

DL_MOTBONE::DL_MOTBONE(DL_BONE* owner, DL_MOT* m)
    : motion(m),
      bone(owner),
      trs(DL_VALUE::Vec3(VEC3(0, 0, 0))),
      rot(DL_VALUE::Quat(QUAT::Identity())),
      scl(DL_VALUE::Vec3(VEC3(1, 1, 1))) {
  if (motion == nullptr) return;
  motion->key_table.RegisterChannel(&trs);
  motion->key_table.RegisterChannel(&rot);
  motion->key_table.RegisterChannel(&scl);
}

DL_VALUE DL_MOTBONE::ValueNow(const DL_CHANNEL& channel) const { return ChannelValueNow(channel, motion); }

bool DL_MOTBONE::KeyNow(DL_CHANNEL& channel, const DL_VALUE& value) {
  return motion != nullptr && channel.StoreKey(motion->current_frame, value);
}

bool DL_MOTBONE::KeyEnabledChannels() {
  if (motion == nullptr || bone == nullptr || !bone->HasFlag(BONE_TRACKED)) return false;
  bool changed = false;
  // Calling KeyNow before || changed keeps one channel's change from short-circuiting the keys of
  // the next channels.
  if (bone->HasFlag(BONE_APPLY_TRS)) changed = KeyNow(trs, ValueNow(trs)) || changed;
  if (bone->HasFlag(BONE_APPLY_ROT)) changed = KeyNow(rot, ValueNow(rot)) || changed;
  if (bone->HasFlag(BONE_APPLY_SCL)) changed = KeyNow(scl, ValueNow(scl)) || changed;
  return changed;
}

bool DL_MOTBONE::ResetAt(float f) {
  if (bone != nullptr) {
    bone->pose_rot = QUAT::Identity();
    bone->pose_trs = VEC3(0, 0, 0);
    bone->pose_scl = VEC3(1, 1, 1);
  }
  bool changed = trs.StoreKey(f, DL_VALUE::Vec3(VEC3(0, 0, 0)));
  changed = rot.StoreKey(f, DL_VALUE::Quat(QUAT::Identity())) || changed;
  changed = scl.StoreKey(f, DL_VALUE::Vec3(VEC3(1, 1, 1))) || changed;
  return changed;
}
