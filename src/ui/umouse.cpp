/*
 * Tracks the cursor in a window's client coordinates. Update shifts the last position into
 * previous and sets the delta, so it runs once per move; Reset zeroes the delta, as at a drag's
 * start.
 */
#include "ui/umouse.h"

namespace {

POINT CursorIn(HWND window) {
  POINT p = {0, 0};
  GetCursorPos(&p);
  if (window != nullptr) ScreenToClient(window, &p);
  return p;
}

}  // namespace

void UMOUSE::Update(HWND window) {
  previous_x = x;
  previous_y = y;
  POINT p = CursorIn(window);
  x = p.x;
  y = p.y;
  delta_x = x - previous_x;
  delta_y = y - previous_y;
}

void UMOUSE::Reset(HWND window) {
  POINT p = CursorIn(window);
  x = previous_x = p.x;
  y = previous_y = p.y;
  delta_x = delta_y = 0;
}

void UMOUSE::SetButtons(WPARAM mk_flags) {
  buttons = ((mk_flags & MK_LBUTTON) ? LEFT : 0) | ((mk_flags & MK_RBUTTON) ? RIGHT : 0) |
            ((mk_flags & MK_MBUTTON) ? MIDDLE : 0);
}
