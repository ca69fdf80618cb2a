// The weight pen's palette list: the entries (weight group and weight) of
// the current object's current palette slot, one row per entry, inside the
// pen panel's frame 1286. A click makes a row's entry current; a row's
// spinner sets the entry's weight (0 removes it).
#pragma once

#include <memory>
#include <vector>

#include "panels/row_list.h"
#include "ui/udlg_colour.h"
#include "ui/udlg_scroll.h"
#include "ui/udlg_spinner.h"
#include "ui/umouse.h"
#include "ui/uwinmq.h"

struct DL_OBJ;
struct DL_WEITLIST;
class DLP_WEITPAL;
class DLP_WEITPEN;

class DLP_WEITPALONE : public UWINMQ {
 public:
  HWND area = nullptr;
  UMOUSE mouse;
  DL_OBJ* object = nullptr;
  DL_WEITLIST* slot = nullptr;
  int index = -1;
  DLP_WEITPAL* list = nullptr;
  int x = 0, y = 0;
  UDLGFLOAT weight;
  UDLGCOL swatch;

  bool Create(DLMAIN* controller, HWND inner_area, int row_index);
  // The row shows entry i of the slot; a null slot clears it.
  void Set(DLP_WEITPAL* palette, DL_OBJ* o, DL_WEITLIST* s, int i);
  // Whether the row's entry is still there: its object current, its slot
  // the current slot, its index inside the slot.
  bool Valid() const;
  void Load();
  void Apply();
  void Draw();
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
  ~DLP_WEITPALONE();

 private:
  void OnPaint();
};

class DLP_WEITPAL : public UWINMQ {
 public:
  HWND frame = nullptr;  // control 1286 of the pen panel
  DLP_WEITPEN* pen = nullptr;
  std::vector<std::unique_ptr<DLP_WEITPALONE>> rows;
  UDLGSCROLL bar;
  int shown = 0;
  LIST_AREA inner;  // the rows' parent

  bool Create(DLMAIN* controller, HINSTANCE module, HWND frame_window, DLP_WEITPEN* pen_panel);
  void Refresh();
  // Entry i becomes the current object's current entry.
  void SelectEntry(int i);
  void DropRecords();
  // The document closed: no rows.
  void EmptyList();
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
  ~DLP_WEITPAL();

 private:
  void PlaceRows();
};
