// The bone property dialog: every field of one bone the user edits (name,
// points, range, flags, mirror bone). Enter in the name edit applies the
// whole dialog at once; OK applies and ends; Cancel ends and applies
// nothing further. The dialog holds its bone by identifier and looks it up
// whenever it applies, so a host event meanwhile cannot leave it writing
// into a bone that is gone.
#pragma once

#include <stdint.h>

#include "panels/bone_combo.h"
#include "ui/udlg.h"
#include "ui/udlg_edit.h"
#include "ui/udlg_spinner.h"
#include "ui/uwinmq.h"

struct DL_BONE;

class DLP_BONEPROP : public UWINMQ {
 public:
  UDLGTEXT name;
  UDLGTEXT id_text;
  UDLGTEXT id_label;
  UDLGVEC3 pivot;
  UDLGVEC3 target;
  UDLGVEC3 roll;
  UDLGCHECK pivot_lock;
  UDLGCHECK target_lock;
  UDLGCHECK roll_lock;
  UDLGCHECK shown;
  UDLGCHECK connect;
  UDLGCHECK ik_stop;
  UDLGCHECK ik_target;
  UDLGTEXT range_label;
  UDLGFLOAT range_start;
  UDLGFLOAT range_end;
  UDLGCHECK move_enabled;
  UDLGCHECK rotate_enabled;
  UDLGCHECK scale_enabled;
  DLP_BONECBOX mirror;
  // Set once anything of the bone was changed during the run (by Enter or
  // by OK): the caller then records one undo step.
  bool applied = false;

  // Runs dialog 107 on the bone with the identifier; 1 when the user
  // pressed OK, 0 otherwise.
  int Run(DLMAIN* controller, HINSTANCE module, HWND owner_window, int32_t bone_id);
  // The controls from the bone; empty and disabled without one.
  void Load();
  // The controls into the bone; true when the bone changed.
  bool Apply();
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  int32_t bone_id_ = 0;
  uint32_t generation_ = 0;
  // The bone, while the model that the dialog opened on is still there.
  DL_BONE* Bone() const;
  void Bind();
  void EnableAll(bool on);
  void OnNameEntered();
  void OnOk();
};
