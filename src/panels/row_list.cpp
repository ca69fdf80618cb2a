/*
 * Shared machinery of the row lists. LIST_AREA subclasses the template's area control so it paints
 * plain white itself, and ROW_LIST_FRAME owns that area and its scroll bar, keeps the panel's
 * width, lays out both, and turns the scroll position into the first item and each row's
 * rectangle. Init must run in WM_INITDIALOG before Layout or SetRowCount, since those read the
 * bound area and bar. PlaceRow and ShowRow touch a row's window only when its position or
 * visibility differs.
 */
#include "panels/row_list.h"

#include <algorithm>

void LIST_AREA::Bind(HWND area) {
  // A template without the area leaves the frame unbound; Layout then skips the area.
  if (area == nullptr) return;
  // WS_CLIPCHILDREN is set before subclassing, so the white fill below never paints over a row
  // window.
  SetWindowLongA(area, GWL_STYLE, GetWindowLongA(area, GWL_STYLE) | WS_CLIPCHILDREN);
  Subclass(area);
}

LRESULT LIST_AREA::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    // Claiming the erase here and filling once in WM_PAINT avoids painting the background twice.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return CallPrevious(hwnd, message, wparam, lparam);
  }
}

void ROW_LIST_FRAME::Init(HWND panel, int area_id, int area_top) {
  top = area_top;
  area.Bind(GetDlgItem(panel, area_id));
  bar.CreateVertical(panel, SB_CTL, 14, false);
  bar.SetWheelStep(LIST_ROW_HEIGHT);
  bar.SetPos(0);
  RECT w;
  GetWindowRect(panel, &w);
  // The width is measured from the outer window rectangle at init, so it is the template's width
  // that Constrain keeps.
  fixed_width = w.right - w.left;
}

void ROW_LIST_FRAME::Constrain(WINDOWPOS* pos) const {
  // Moves without a resize pass untouched; fixed_width stays 0 until Init, and then the width is
  // left free.
  if (pos == nullptr || (pos->flags & SWP_NOSIZE) != 0) return;
  if (fixed_width > 0) pos->cx = fixed_width;
  pos->cy = std::max(pos->cy, 96);
}

void ROW_LIST_FRAME::Layout(HWND panel) {
  RECT c;
  GetClientRect(panel, &c);
  int width = std::max(0, static_cast<int>(c.right) - LIST_BAR_WIDTH);
  int height = std::max(0, static_cast<int>(c.bottom) - top);
  if (area.window != nullptr) MoveWindow(area.window, 0, top, width, height, TRUE);
  if (bar.window != nullptr) {
    bar.rect = {width, top, LIST_BAR_WIDTH, height};
    MoveWindow(bar.window, width, top, LIST_BAR_WIDTH, height, TRUE);
  }
}

int ROW_LIST_FRAME::AreaWidth() const { return ClientSize(area.window).cx; }

int ROW_LIST_FRAME::AreaHeight() const { return ClientSize(area.window).cy; }

void ROW_LIST_FRAME::SetRowCount(int n) {
  rows_shown = n;
  // The bar is redrawn by each of these: only what changed is set.
  if (bar.minimum != 0 || bar.maximum != n * LIST_ROW_HEIGHT) bar.SetRange(0, n * LIST_ROW_HEIGHT);
  int page = AreaHeight();
  if (bar.page != page) bar.SetPage(page);
  int last = std::max(bar.minimum, bar.maximum - bar.page);
  if (bar.position > last) bar.SetPos(last);
}

// Example: 30 items at position 450 give First 22; an area 200 high covers 200/20+2 = 12 rows, so
// min(30-22, 12) = 8 rows show items. Past the end the count clamps at 0.
int ROW_LIST_FRAME::RowsFor(int n) const { return std::max(0, std::min(n - First(), RowsToCover())); }

UWIN_RECT ROW_LIST_FRAME::RowRect(int k) const {
  // The row's y is shifted up by the part of the top row scrolled away. Example: position 450
  // leaves 450%20 = 10, so row 0 stands at y = -10 and row 1 at y = 10; the two extra rows in
  // RowsToCover fill the partial rows at the top and bottom.
  return {0, LIST_ROW_HEIGHT * k - bar.position % LIST_ROW_HEIGHT, AreaWidth(), LIST_ROW_HEIGHT};
}

void PlaceRow(UWIN* row, const UWIN_RECT& r) {
  if (row->window == nullptr) return;
  const UWIN_RECT& now = row->rect;
  // The comparison is against the cached rect, which is updated before the move so the next call
  // sees it.
  if (now.x == r.x && now.y == r.y && now.width == r.width && now.height == r.height) return;
  row->rect = r;
  SetWindowPos(row->window, nullptr, r.x, r.y, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShowRow(UWIN* row, bool show) {
  // The row's own flag: IsWindowVisible answers for its hidden panel too.
  if (row->window == nullptr || ((GetWindowLongA(row->window, GWL_STYLE) & WS_VISIBLE) != 0) == show) return;
  ShowWindow(row->window, show ? SW_SHOWNA : SW_HIDE);
}
