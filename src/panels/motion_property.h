// The motion property dialog: name, frame range, loop, rate and the bone
// chosen for the current motion.
#pragma once

#include <stdint.h>

#include "panels/bone_combo.h"
#include "ui/udlg.h"
#include "ui/udlg_edit.h"
#include "ui/udlg_spinner.h"
#include "ui/uwinmq.h"

struct DL_MOT;

class DLP_MOTPROP : public UWINMQ {
 public:
  UDLGTEXT name;
  UDLGINT start_frame;
  UDLGINT end_frame;
  UDLGCHECK loop;
  UDLGFLOAT rate;
  DLP_BONECBOX bone;
  // OK changed the motion.
  bool changed = false;

  // On the current motion: 1 for OK, 0 for Cancel; without a current
  // motion no dialog shows and the answer is 0.
  int Run(DLMAIN* controller, HINSTANCE module, HWND owner_window);
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  uint32_t generation_ = 0;
  DL_MOT* Motion() const;
  void Load();
  // Whether the motion changed.
  bool Apply();
};
