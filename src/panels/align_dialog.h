// The alignment command's dialog: the axis, the value on it or a reference
// bone, and which points stay. It works on the controller's ALIGN_PARAM.
#pragma once

#include "panels/bone_combo.h"
#include "ui/udlg.h"
#include "ui/udlg_spinner.h"
#include "ui/uwinmq.h"

class DLP_BONEALIGN : public UWINMQ {
 public:
  UDLGVEC3 values;
  DLP_BONECBOX bone;
  UDLGRADIO axis;
  UDLGCHECK exclude_pivot;
  UDLGCHECK exclude_target;
  UDLGCHECK exclude_roll;
  UDLGCHECK use_bone;

  // 1 for OK, 0 otherwise.
  int Run(DLMAIN* controller, HINSTANCE module, HWND owner_window);
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  uint32_t generation_ = 0;
  void Load();
  void EnableByReference();
  void Apply();
};
