// The object list ("描画オブジェクト"): one row per object of the document,
// with its visibility and lock boxes. A click makes the row's object
// current; a double click and "設定" open the object options; "他" opens
// the object menu. While the plug-in is on it may stand where the host's own
// object panel stood.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "panels/row_list.h"
#include "ui/udlg.h"
#include "ui/umouse.h"
#include "ui/uwinmq.h"

struct DL_OBJ;
struct UICON;
class DLP_OBJLIST;

class DLP_OBJLISTONE : public UWINMQ {
 public:
  HWND area = nullptr;
  UMOUSE mouse;
  int index = 0;
  DL_OBJ* object = nullptr;
  DLP_OBJLIST* list = nullptr;
  int x = 0, y = 0;
  UDLGCHECKICON shown;
  UDLGCHECKICON editable;

  bool Create(DLMAIN* controller, HWND list_area, int row_index);
  // The row shows the object, item `item` of the model's list; none clears
  // it. The row is painted again only when what it shows changed.
  void Set(DLP_OBJLIST* panel, DL_OBJ* o, int item);
  // The row's object, while the model still lists it at the row's index:
  // a row never reaches a record the model has let go.
  DL_OBJ* Object() const;
  void Draw();
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
  ~DLP_OBJLISTONE();

 private:
  // What the row shows, to tell whether it must be painted again.
  struct LOOK {
    const DL_OBJ* object = nullptr;
    bool current = false;
    uint32_t flags = 0;
    std::string name;
    bool operator==(const LOOK& o) const {
      return object == o.object && current == o.current && flags == o.flags && name == o.name;
    }
  };
  LOOK drawn_;
  LOOK Look() const;
  void OnPaint();
  void OnClick();
  void OnDoubleClick();
  void OnBox(uint32_t flag);
};

class DLP_OBJLIST : public UWINMQ {
 public:
  std::vector<std::unique_ptr<DLP_OBJLISTONE>> rows;
  ROW_LIST_FRAME frame;
  const UICON* icons = nullptr;  // shown, editable

  bool Create(DLMAIN* controller, HINSTANCE module, HWND main_window, const UICON* row_icons);
  void Refresh();
  void EnableButtons();
  // The host's object panel is hidden: the list takes its place, and its
  // frame too when the host panel sat inside the main window.
  void TakeHostPanelPlace(HWND host_panel, bool found_among_descendants);
  // The model's records were replaced: no row holds one any more.
  void DropRecords();
  // The document closed: no rows.
  void EmptyList();
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
  ~DLP_OBJLIST();

 private:
  void OnShow(bool show);
  void OnSize();
  bool OnScroll(UINT message, WPARAM wparam, LPARAM lparam);
  void OnCommand(int id);
  void OnSettings();
};
