// Painting for list rows and icon boxes. Each takes its own device context
// of the target window and releases it and every GDI object it made.
#pragma once

#include <windows.h>

#include "math/rgba8.h"

inline COLORREF ToColorRef(const RGBA8& c) { return RGB(c.r, c.g, c.b); }

// A box outlined black (grey and 3 pixels wide when disabled) and filled
// with the brush; a disabled box is hatched over.
void DrawStateBox(HDC dc, const RECT& r, bool enabled, HBRUSH fill);

// Fills the box, clipped to the window's client area; nothing for an empty
// box, one wholly outside, or no window.
void FillBox(HWND window, int x, int y, int width, int height, const RGBA8& colour);
void IconBox(HWND dialog, int control_id, HICON icon, const RGBA8& colour, bool show);
// Shows icon_a when which is set, icon_b otherwise, on the default brush.
void IconBox2(HWND dialog, int control_id, HICON icon_a, HICON icon_b, bool which);
void TextAt(HWND window, int x, int y, const RGBA8& colour, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 5, 6)))
#endif
    ;

// Several fills and texts on one window through one device context, as
// FillBox and TextAt draw them: a list row draws its strip, bar and text at
// once, and a device context costs more than what is drawn with it.
class WINDOW_PAINT {
 public:
  explicit WINDOW_PAINT(HWND window);
  ~WINDOW_PAINT();
  WINDOW_PAINT(const WINDOW_PAINT&) = delete;
  WINDOW_PAINT& operator=(const WINDOW_PAINT&) = delete;
  void Fill(int x, int y, int width, int height, const RGBA8& colour);
  void Text(int x, int y, const RGBA8& colour, const char* text);

 private:
  HWND window_;
  HDC dc_ = nullptr;
  RECT client_ = {0, 0, 0, 0};
};
