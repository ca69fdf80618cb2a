// The morph target dialog: a target's name and weight group.
#pragma once

#include <stdint.h>

#include "ui/udlg_edit.h"
#include "ui/udlg_spinner.h"
#include "ui/uwinmq.h"

struct DL_MORPH;
struct DL_OBJ;

// Weight groups the dialog offers.
enum { MORPH_GROUP_MIN = 0, MORPH_GROUP_MAX = 100 };

class DLP_MORPHTARGETPROP : public UWINMQ {
 public:
  DL_MORPH* target = nullptr;
  UDLGTEXT name;
  UDLGINT group;
  // Whether OK changed the target (an OK that changed nothing is no edit).
  bool changed = false;

  // 1 for OK, 0 otherwise.
  int Run(DLMAIN* controller, HINSTANCE module, HWND owner_window, DL_MORPH* t);
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  // The target as the model has it now, none when it is gone.
  DL_MORPH* Resolve() const;
  uint32_t generation_ = 0;
  int32_t object_uid_ = 0;
  int32_t target_index_ = -1;
  LRESULT OnInit();
  void Load();
  void Apply();
};
