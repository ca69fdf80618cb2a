// What the list panels share: a list area whose rows, 20 pixels high, are
// child dialogs, a vertical scroll bar beside the area, and a panel that
// keeps its width. The list scrolls by pixels; only as many rows exist as
// it takes to cover the area, and the k-th row from the top shows the item
// the scroll position brings there, so that a list of hundreds of items
// costs no more than a screenful. Rows are created on demand and never
// destroyed before their panel; rows not needed are hidden.
#pragma once

#include "ui/udlg_scroll.h"
#include "ui/uwin.h"

enum { LIST_ROW_HEIGHT = 20, LIST_BAR_WIDTH = 12 };

// A list area, white wherever no row covers it. It clips its rows out of
// its own painting, so that exposing a part of it never paints over a row.
class LIST_AREA : public UWIN {
 public:
  void Bind(HWND area);
  LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
};

// The list area of a panel's template with its scroll bar.
struct ROW_LIST_FRAME {
  LIST_AREA area;
  UDLGSCROLL bar;
  int top = 0;          // the list area's top edge in the panel's client area
  int fixed_width = 0;  // the panel's outer width, kept through every resize
  int rows_shown = 0;

  // WM_INITDIALOG: the bar at the panel's right edge (wheel step one row),
  // the template's list area, and the panel's present width.
  void Init(HWND panel, int area_id, int area_top);
  // WM_WINDOWPOSCHANGING: the width stays, the height is at least 96.
  void Constrain(WINDOWPOS* pos) const;
  // The area and the bar fill the panel's client area below top.
  void Layout(HWND panel);
  // Range and page for n rows; a position beyond the new end moves back.
  void SetRowCount(int n);
  // The item the top row shows, and how many rows cover the area.
  int First() const { return bar.position / LIST_ROW_HEIGHT; }
  int RowsToCover() const { return AreaHeight() / LIST_ROW_HEIGHT + 2; }
  // How many rows show items of a list of n, from First() on.
  int RowsFor(int n) const;
  // Where the k-th row from the top stands in the area.
  UWIN_RECT RowRect(int k) const;
  int AreaWidth() const;
  int AreaHeight() const;
};

// Moves a row to r unless it stands there already.
void PlaceRow(UWIN* row, const UWIN_RECT& r);
// Shows or hides a row unless it is so already.
void ShowRow(UWIN* row, bool show);
