#include "anim/key_commands.h"

#include <vector>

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
  for (const DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder())
    before.push_back({b->pose_trs, b->pose_scl, b->pose_rot});
  model->FullPoseUpdate();
  size_t i = 0;
  bool changed = false;
  for (const DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder(), ++i)
    if (!(b->pose_trs == before[i].trs && b->pose_scl == before[i].scl && b->pose_rot == before[i].rot)) changed = true;
  return changed;
}

bool FinishKeyDrag(DL_MODEL* model) {
  if (model->current_motion == nullptr) return false;
  model->current_motion->key_table.RemoveDuplicateFrames();
  model->FullPoseUpdate();
  return true;
}
