// The pointer state of a window that handles dragging itself. Buttons are
// taken from each message's MK_ flags, so that a release eaten by a menu or
// a lost capture never leaves a button held.
#pragma once

#include <windows.h>

struct UMOUSE {
  int x = 0, y = 0;
  int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  int previous_x = 0, previous_y = 0;
  int delta_x = 0, delta_y = 0;
  short wheel = 0;

  enum { LEFT = 1, RIGHT = 2, MIDDLE = 4 };

  void Init() { *this = UMOUSE(); }
  void Update(HWND window);
  void Reset(HWND window);
  void Press(int button) { buttons |= button; }
  void Release(int button) { buttons &= ~button; }
  // From the MK_LBUTTON, MK_RBUTTON and MK_MBUTTON bits of a mouse message.
  void SetButtons(WPARAM mk_flags);
  void SetWheel(short delta) { wheel = delta; }
  void ClearWheel() { wheel = 0; }
  bool Left() const { return (buttons & LEFT) != 0; }
  bool Right() const { return (buttons & RIGHT) != 0; }
  bool Middle() const { return (buttons & MIDDLE) != 0; }
};
