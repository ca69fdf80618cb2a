/*
 * Timeline commands that act on the model's current motion through its key table, each refusing
 * when no motion is current. Commands that change keys finish with FullPoseUpdate so the pose
 * matches the keys; selection commands leave the pose alone. MoveKeyFrames, FinishKeyDrag and
 * KeyFramesOf serve a drag together: moves during it, a merge at its end, and a before and after
 * comparison of frames.
 */
#include "anim/key_commands.h"

#include <algorithm>
#include <vector>

#include "anim/channel.h"
#include "anim/keytable.h"
#include "anim/motion.h"
#include "model/bone.h"
#include "model/model.h"

bool CreateKeys(DL_MODEL* model) {
  if (model->current_motion == nullptr) return false;
  bool changed = false;
  for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder())
    if (b->IsEditable() && b->tracks.current != nullptr && b->tracks.current->KeyEnabledChannels()) changed = true;
  model->FullPoseUpdate();
  return changed;
}

bool DeleteSelectedKeys(DL_MODEL* model) {
  if (model->current_motion == nullptr) return false;
  bool any = model->current_motion->key_table.DeleteSelectedKeys();
  model->FullPoseUpdate();
  return any;
}

bool SelectAllKeys(DL_MODEL* model) {
  if (model->current_motion == nullptr) return false;
  model->current_motion->key_table.SelectAll();
  return true;
}

bool DeselectAllKeys(DL_MODEL* model) {
  if (model->current_motion == nullptr) return false;
  model->current_motion->key_table.DeselectAll();
  return true;
}

bool InvertKeySelection(DL_MODEL* model) {
  if (model->current_motion == nullptr) return false;
  model->current_motion->key_table.InvertSelection();
  return true;
}

bool MotionReset(DL_MODEL* model) {
  if (model->current_motion == nullptr) return false;
  struct POSE {
    VEC3 trs, scl;
    QUAT rot;
  };
  std::vector<POSE> before;
  // Poses are saved and compared in the same preorder walk, so index i pairs each bone with its
  // own snapshot.
  for (const DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder())
    before.push_back({b->pose_trs, b->pose_scl, b->pose_rot});
  model->FullPoseUpdate();
  size_t i = 0;
  bool changed = false;
  for (const DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder(), ++i)
    if (!(b->pose_trs == before[i].trs && b->pose_scl == before[i].scl && b->pose_rot == before[i].rot)) changed = true;
  return changed;
}

float MoveKeyFrames(DL_MOT* motion, float d) {
  // d == d is false only for NaN, which moves nothing.
  if (motion == nullptr || !(d == d)) return 0;
  bool any = false;
  float lo = 0, hi = 0;
  for (const DL_KEYFRAME* e : motion->key_table.key_frames) {
    if (!e->selected) continue;
    lo = any ? std::min(lo, e->frame) : e->frame;
    hi = any ? std::max(hi, e->frame) : e->frame;
    any = true;
  }
  if (!any) return 0;
  float end = motion->end_frame;
  // The clamps hold the selection within 0 .. end. A lowest frame of 3 with d = -5 gives -3, and a
  // lowest frame of -2 gives 0; a highest frame of 95 with end 100 and d = 10 gives 5.
  if (d < 0 && lo + d < 0) d = lo > 0 ? -lo : 0;
  if (d > 0 && hi + d > end) d = hi < end ? end - hi : 0;
  if (d == 0) return 0;
  motion->key_table.MoveSelected(d);
  return d;
}

bool FinishKeyDrag(DL_MODEL* model) {
  if (model->current_motion == nullptr) return false;
  model->current_motion->key_table.RemoveDuplicateFrames();
  model->FullPoseUpdate();
  return true;
}

void PickKeyFrame(DL_KEYTABLE* table, DL_KEYFRAME* hit, bool ctrl, bool shift) {
  if (table == nullptr || hit == nullptr || hit->selected) return;
  DL_KEYFRAME* cursor = table->current_key_frame;
  if (!ctrl) table->DeselectAll();
  if (cursor != nullptr && shift) {
    // Shift leaves the cursor where it was, so successive Shift presses extend the range from the
    // same entry.
    table->SelectIndexRange(table->IndexOf(cursor), table->IndexOf(hit));
    return;
  }
  table->current_key_frame = hit;
  table->SelectEntry(hit, true);
}

void ClearKeyFramePick(DL_KEYTABLE* table) {
  if (table == nullptr) return;
  table->DeselectAll();
  table->current_key_frame = nullptr;
}

std::vector<float> KeyFramesOf(const DL_MOT* motion) {
  std::vector<float> frames;
  if (motion == nullptr) return frames;
  for (const DL_CHANNEL* c = motion->key_table.first_channel; c != nullptr; c = c->next)
    for (const DL_KEY* k : c->keys) frames.push_back(k->frame);
  return frames;
}
