/*
 * Keeps a scroll bar's position, range and page in the wrapper and copies them to the Windows bar.
 * Create builds a scroll bar child along one edge of the parent, and Dock puts it back on that
 * edge after the parent resizes. The parent forwards its scroll and wheel messages to
 * HandleScroll. That method works out a target position and passes it to MoveTo. MoveTo clamps the
 * target into minimum .. maximum - page, writes it to the bar and sets changed.
 */
#include "ui/udlg_scroll.h"

#include <algorithm>

HWND UDLGSCROLL::Create(HWND parent_window, int code, int bar_thickness, int edge_side, int bar_orientation) {
  parent = parent_window;
  dialog = parent_window;
  bar_code = code;
  thickness = bar_thickness;
  side = edge_side;
  orientation = bar_orientation;
  control_id = -1;
  DWORD style = WS_CHILD | WS_VISIBLE | (orientation == 0 ? SBS_VERT : SBS_HORZ);
  HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent_window, GWLP_HINSTANCE));
  // EdgeRect reads parent, thickness, side and orientation, so they are set before the child is
  // created.
  return CreateChild("SCROLLBAR", "", style, EdgeRect(), parent_window, -1, module, SW_SHOW);
}

HWND UDLGSCROLL::CreateVertical(HWND parent_window, int code, int bar_thickness, bool at_left) {
  return Create(parent_window, code, bar_thickness, at_left ? 1 : 0, 0);
}

HWND UDLGSCROLL::CreateHorizontal(HWND parent_window, int code, int bar_thickness, bool at_top) {
  return Create(parent_window, code, bar_thickness, at_top ? 1 : 0, 1);
}

UWIN_RECT UDLGSCROLL::EdgeRect() const {
  SIZE c = ClientSize(parent);
  // A vertical bar is a strip thickness wide at the left (side 1) or right edge, as tall as the
  // client area; a 300x200 client with thickness 16 on the right gives x 284, y 0, width 16,
  // height 200.
  if (orientation == 0) return {side == 1 ? 0 : c.cx - thickness, 0, thickness, c.cy};
  return {0, side == 1 ? 0 : c.cy - thickness, c.cx, thickness};
}

void UDLGSCROLL::Dock() {
  if (window == nullptr) return;
  rect = EdgeRect();
  UWIN::MoveTo(rect, TRUE);
}

void UDLGSCROLL::SetRange(int low, int high) {
  minimum = low;
  maximum = high;
  if (window != nullptr) SetScrollRange(window, bar_code, low, high, TRUE);
}

void UDLGSCROLL::SetPage(int n) {
  page = n;
  if (window == nullptr) return;
  SCROLLINFO si = {};
  si.cbSize = sizeof si;
  si.fMask = SIF_PAGE;
  // nPage is unsigned, so a negative page is sent as 0, while the wrapper's page keeps the value
  // given.
  si.nPage = static_cast<UINT>(n > 0 ? n : 0);
  SetScrollInfo(window, bar_code, &si, TRUE);
}

void UDLGSCROLL::SetPos(int p) {
  position = p;
  if (window != nullptr) SetScrollPos(window, bar_code, p, TRUE);
}

int UDLGSCROLL::GetPos() const { return window != nullptr ? GetScrollPos(window, bar_code) : position; }

// The last position at which a full page still fits: range 0..100 with page 10 gives 90, and a
// page larger than the range gives minimum.
int UDLGSCROLL::UpperLimit() const { return std::max(minimum, maximum - page); }

bool UDLGSCROLL::MoveTo(int p) {
  // changed is set only on a real move, so repeating the current position returns false.
  p = std::min(std::max(p, minimum), UpperLimit());
  if (p == position) return false;
  SetPos(p);
  changed = 1;
  return true;
}

bool UDLGSCROLL::HandleScroll(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_MOUSEWHEEL) {
    // When the page reaches maximum, neither the wheel nor the bar moves anything.
    if (page >= maximum) return false;
    short delta = static_cast<short>(HIWORD(wparam));
    // Only exactly one notch moves, by wheel_step; any other delta, several notches at once
    // included, moves nothing.
    if (delta == WHEEL_DELTA) return MoveTo(position - wheel_step);
    if (delta == -WHEEL_DELTA) return MoveTo(position + wheel_step);
    return false;
  }
  if (message != WM_HSCROLL && message != WM_VSCROLL) return false;
  // Another bar's message is not this bar's business, whether the bar came
  // from a template or was created here; a window's own bars send none.
  bool ours = lparam != 0 ? reinterpret_cast<HWND>(lparam) == window : bar_code != SB_CTL;
  if (!ours) return false;
  if (page >= maximum) return false;
  // A window's own bar answers only the message of its own direction.
  if (bar_code == SB_HORZ && message != WM_HSCROLL) return false;
  if (bar_code == SB_VERT && message != WM_VSCROLL) return false;
  int p = position;
  switch (LOWORD(wparam)) {
    case SB_LINEUP: p = position - 1; break;
    case SB_LINEDOWN: p = position + 1; break;
    case SB_PAGEUP: p = position - page; break;
    case SB_PAGEDOWN: p = position + page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      // The message carries only 16 bits of the position.
      SCROLLINFO si = {};
      si.cbSize = sizeof si;
      si.fMask = SIF_TRACKPOS;
      // nTrackPos holds the full 32-bit position; the message's 16 bits are used only when the bar
      // cannot be queried.
      if (window != nullptr && GetScrollInfo(window, bar_code, &si)) p = si.nTrackPos;
      else p = static_cast<short>(HIWORD(wparam));
      break;
    }
    case SB_TOP: p = minimum; break;
    // The bottom is the last full page, not maximum.
    case SB_BOTTOM: p = UpperLimit(); break;
    default: break;
  }
  return MoveTo(p);
}

LRESULT UDLGSCROLL::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_LBUTTONDOWN && focus_on_click) SetFocus(hwnd);
  return CallPrevious(hwnd, message, wparam, lparam);
}
