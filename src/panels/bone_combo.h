// A combo box of the model's bones, in tree order. Items carry the bone's
// identifier, so a selection never outlives its bone.
#pragma once

#include "ui/udlg_list.h"

struct DL_BONE;
struct DL_MODEL;

class DLP_BONECBOX : public UDLGCBOX {
 public:
  // Every bone, or only the selected ones.
  void Fill(const DL_MODEL* model, bool selected_only);
  void SelectBone(const DL_BONE* bone);
  // The selected bone as the model has it now; none when it is gone.
  DL_BONE* SelectedBone(const DL_MODEL* model) const;
};
