// The morph panel: a row for the base shape and one per morph target of the
// current object, each with its weight as a red bar and a spinner; the
// targets are created, deleted, duplicated and edited from its buttons, and
// weighted by a right-drag in a row. The rows are a pool as large as the
// list area shows: the base shape's row and target rows that show the
// targets scrolled into sight, so that an object with any number of
// targets costs the windows of a screenful.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/udlg.h"
#include "ui/udlg_scroll.h"
#include "ui/udlg_spinner.h"
#include "ui/umouse.h"
#include "ui/uwinmq.h"

struct DL_MORPH;
struct DL_OBJ;
class DLP_OBJMORPH;

// Row heights and the weight bar, in pixels.
enum {
  MORPH_ROW_HEIGHT = 20,
  MORPH_BAR_X = 8,
  MORPH_BAR_Y = 8,
  MORPH_BAR_HEIGHT = 8,
  MORPH_BAR_LENGTH = 56,  // a weight of 1 draws this long
  MORPH_DRAG_RANGE = 48,  // a right-drag from x = 8 to x = 56 covers 0..1
  MORPH_LIST_TOP = 40,    // the list area's top in the panel
  MORPH_SCROLL_WIDTH = 12,
};

class DLP_OBJMORPHONE : public UWINMQ {
 public:
  HWND area = nullptr;
  UMOUSE mouse;
  DL_MORPH* target = nullptr;  // none in the base row
  DL_OBJ* object = nullptr;
  DLP_OBJMORPH* panel = nullptr;
  int x = 0, y = 0;
  int32_t index = 0;  // the entry shown: 0 the base shape, i target i - 1
  int base = 0;  // 1 for row 0, the base shape
  UDLGFLOAT weight;

  // Row 0 is the base shape's row, the others are target rows.
  bool Create(DLP_OBJMORPH* morph_panel, HWND list_area, int32_t row_index);
  // Stores the records; the row loads its spinner and draws when it is
  // next placed in sight.
  void Set(DL_OBJ* o, DL_MORPH* t);
  // Whether the row lies in the list area's sight (scrolled into view).
  bool InSight() const;
  // The model's records were replaced: the row forgets them.
  void Drop();
  void Draw();
  // What the row writes: the target's name, or the base shape's label.
  std::string Label() const;
  // The row showing entry `index` goes to y = 20 index - scroll position. A
  // row that is out of the list area's sight before and after stays where
  // it is until it comes into view; a row in sight whose records changed
  // loads them.
  void Place(int scroll_position, int width, int area_height);
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
  ~DLP_OBJMORPHONE();

 private:
  int window_y_ = 0;     // where the row's window is
  bool loaded_ = false;  // the spinner and the drawing show the records
  void Load();
  bool dragging_ = false;
  bool drag_changed_ = false;
  LRESULT OnInit();
  void OnPaint();
  void OnPress(int button);
  void OnRelease(int button);
  void OnLeftDown();
  void OnMouseMove(WPARAM mk_flags);
  void OnDoubleClick();
  void OnWeightTyped();
  void EndDrag();
  bool Ready() const;
};

class DLP_OBJMORPH : public UWINMQ {
 public:
  HWND area = nullptr;
  // Individually allocated: a row's window holds the row's address. rows[0]
  // shows the base shape, the others the targets from the first one
  // scrolled into sight on; made as the list area first needs them.
  std::vector<std::unique_ptr<DLP_OBJMORPHONE>> rows;
  UDLGSCROLL scroll;
  int shown = 0;  // entries in the list: the base shape and the targets
  UDLGCHECK edit_base;  // "現物"
  int width = 0;

  bool Create(DLMAIN* controller, HINSTANCE module, HWND main_window);
  // The rows for the model's current object, the buttons and "現物".
  void Refresh();
  // Every shown row draws itself again (weights changed, nothing else).
  void RedrawRows();
  // The model's records were replaced: every row forgets them.
  void DropRecords();
  // The document closed: no rows.
  void EmptyList();
  // Runs the target dialog on the object's target; true when OK changed
  // it. The records are looked up again afterwards: the rows' may be stale.
  bool EditTarget(DL_OBJ* o, DL_MORPH* t);
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
  ~DLP_OBJMORPH();

 private:
  LRESULT OnInit();
  void OnShow(bool show);
  void OnSize();
  void OnScroll(UINT message, WPARAM wparam, LPARAM lparam);
  void OnPaint();
  void OnCommand(int id);
  void OnNew();
  void OnDelete();
  void OnSettings();
  void OnDuplicate();
  void OnEditBase();
  void Layout();
  void FillRows();
  void PlaceRows();
  // How many rows cover the list area (at most the entries there are).
  int PoolSize() const;
  // Each row takes the entry it shows at the scroll position, and its place.
  void AssignRows(DL_OBJ* o);
  void PaintBelowRows();
  void EnableButtons();
  bool GrowRows(int n);
  DL_OBJ* CurrentObject() const;
  int AreaWidth() const;
  int AreaHeight() const;
};
