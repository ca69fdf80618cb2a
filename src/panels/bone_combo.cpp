/*
 * Fills a combo box with bones in preorder, each item carrying the bone's id, and maps the
 * selection back to a bone through the model's FindBoneById.
 */
#include "panels/bone_combo.h"

#include "model/bone.h"
#include "model/model.h"

void DLP_BONECBOX::Fill(const DL_MODEL* model, bool selected_only) {
  Clear();
  if (model == nullptr) return;
  for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder())
    if (!selected_only || b->HasFlag(BONE_SELECTED)) Add(b->name, b->id);
}

void DLP_BONECBOX::SelectBone(const DL_BONE* bone) {
  if (bone != nullptr) SelectData(bone->id);
}

DL_BONE* DLP_BONECBOX::SelectedBone(const DL_MODEL* model) const {
  if (model == nullptr || Selected() < 0) return nullptr;
  return model->FindBoneById(static_cast<int32_t>(SelectedData()));
}
