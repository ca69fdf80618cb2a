// The weight group property dialog ("頂点ウェイトプロパティ"): a group's
// visibility, colour, "自動計算" flag and bone. Its name follows the bone
// and is not edited here.
#pragma once

#include <stdint.h>

#include "panels/bone_combo.h"
#include "ui/udlg.h"
#include "ui/udlg_colour.h"
#include "ui/udlg_edit.h"
#include "ui/uwinmq.h"

struct DL_OBJ;
struct DL_OBJWEIT;

class DLP_OBJWEITPROP : public UWINMQ {
 public:
  DL_OBJWEIT* group = nullptr;
  UDLGTEXT name;
  DLP_BONECBOX bone;
  HWND bone_label = nullptr;
  UDLGCHECK shown;
  UDLGCOL colour;
  UDLGRADIO kind;
  UDLGCHECK automatic;
  UDLGTEXT id_text;
  // Whether OK changed the group.
  bool changed = false;

  // 1 for OK, 0 otherwise.
  int Run(DLMAIN* controller, HINSTANCE module, HWND owner_window, DL_OBJWEIT* g);
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  // The group is held by identity: a host event while the dialog runs may
  // replace the model's records.
  int32_t object_uid_ = 0;
  int32_t group_id_ = 0;
  DL_OBJ* FindObject() const;
  DL_OBJWEIT* FindGroup() const;
  void Load();
  void OnOk();
};
