// The object option dialog: whether a bound object is deformed by its
// vertex weights, and the bone that moves it otherwise.
#pragma once

#include <stdint.h>

#include "panels/bone_combo.h"
#include "ui/udlg.h"
#include "ui/udlg_edit.h"
#include "ui/uwinmq.h"

struct DL_OBJ;

class DLP_OBJOPTION : public UWINMQ {
 public:
  DL_OBJ* object = nullptr;
  UDLGTEXT name;
  UDLGCHECK use_weight;
  DLP_BONECBOX bone;

  // The object by its identity; 1 for OK, 0 otherwise.
  int Run(DLMAIN* controller, HINSTANCE module, HWND owner_window, int32_t object_uid);
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  uint32_t generation_ = 0;
  int32_t object_uid_ = 0;
  int loaded_bone_ = -1;  // the combo box's selection as loaded
  DL_OBJ* Resolve() const;
  LRESULT OnInit();
  void Load();
  void Apply();
};
