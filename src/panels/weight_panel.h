// The weight panel ("頂点ウェイト"): the weight groups of the current object,
// one row per group with its colour, visibility and lock boxes. A click
// makes the row's group current (the pen paints into it); a double click
// and "設定" open the group's properties; "新規" and "削除" make and delete
// groups; "他" opens the weight menu.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "panels/row_list.h"
#include "ui/udlg.h"
#include "ui/udlg_colour.h"
#include "ui/udlg_edit.h"
#include "ui/umouse.h"
#include "ui/uwinmq.h"

struct DL_OBJWEIT;
struct UICON;
class DLP_OBJWEIT;

class DLP_OBJWEITONE : public UWINMQ {
 public:
  HWND area = nullptr;
  UMOUSE mouse;
  int index = 0;
  DL_OBJWEIT* group = nullptr;
  DLP_OBJWEIT* panel = nullptr;
  int x = 0, y = 0;
  UDLGCOL swatch;

  bool Create(DLMAIN* controller, HWND list_area, int row_index);
  // The row shows the group (and its colour), item `item` of the current
  // object's groups; none clears it. The row is painted again only when
  // what it shows changed.
  void Set(DLP_OBJWEIT* weight_panel, DL_OBJWEIT* g, int item);
  // The row's group, while the current object still lists it at the row's
  // index.
  DL_OBJWEIT* Group() const;
  void Draw();
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
  ~DLP_OBJWEITONE();

 private:
  // What the row shows, to tell whether it must be painted again.
  struct LOOK {
    const DL_OBJWEIT* group = nullptr;
    bool current = false;
    uint32_t flags = 0;
    RGBA8 col;
    std::string name;
    bool operator==(const LOOK& o) const {
      return group == o.group && current == o.current && flags == o.flags && col == o.col && name == o.name;
    }
  };
  LOOK drawn_;
  LOOK Look() const;
  void OnPaint();
  void OnClick();
  void OnShownBox();
  void OnLockBox();
};

class DLP_OBJWEIT : public UWINMQ {
 public:
  std::vector<std::unique_ptr<DLP_OBJWEITONE>> rows;
  ROW_LIST_FRAME frame;
  UDLGTEXT object_name;
  const UICON* icons = nullptr;  // shown, editable

  bool Create(DLMAIN* controller, HINSTANCE module, HWND main_window, const UICON* row_icons);
  void Refresh();
  void EnableButtons();
  // The group property dialog on g; its edit is one undo step.
  void RunProperties(DL_OBJWEIT* g);
  void DropRecords();
  void EmptyList();
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
  ~DLP_OBJWEIT();

 private:
  void OnShow(bool show);
  void OnSize();
  bool OnScroll(UINT message, WPARAM wparam, LPARAM lparam);
  void OnCommand(int id);
  void OnSettings();
};
