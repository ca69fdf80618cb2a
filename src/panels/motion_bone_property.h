// The motion-bone dialog: the translation, rotation and scale keys that the
// current bone's track has at one frame, and "リセット", which gives the
// bone the identity pose there. What is typed into the groups is not applied.
#pragma once

#include "ui/udlg_edit.h"
#include "ui/udlg_spinner.h"
#include "ui/uwinmq.h"

class DLP_MOTBONEPROP : public UWINMQ {
 public:
  float frame = 0;
  UDLGTEXT bone_name;
  UDLGTEXT frame_text;
  UDLGVEC3 translation;
  UDLGVEC4 rotation;
  UDLGVEC3 scale;

  // Always 0.
  int Run(DLMAIN* controller, HINSTANCE module, HWND owner_window, float at_frame);
  void Load();
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
};
