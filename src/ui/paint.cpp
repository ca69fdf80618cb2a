/*
 * Draws outlined state boxes, clipped fills, text and icon boxes on device contexts taken with
 * GetDC. Each routine selects its objects, then puts the previous ones back and deletes whatever
 * it created. WINDOW_PAINT keeps one device context and the client rectangle for several Fill and
 * Text calls; FillBox and TextAt wrap a single call. IconBox and IconBox2 paint a dialog control's
 * box and then draw its icon inside.
 */
#include "ui/paint.h"

#include <stdarg.h>
#include <stdio.h>

#include <algorithm>

void DrawStateBox(HDC dc, const RECT& r, bool enabled, HBRUSH fill) {
  HPEN pen = enabled ? CreatePen(PS_SOLID, 1, RGB(0, 0, 0)) : CreatePen(PS_SOLID, 3, RGB(128, 128, 128));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, fill);
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  if (!enabled) {
    // The hatch is a second rectangle over the fill. A transparent background leaves the fill
    // showing between the hatch lines.
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 0));
    int old_mode = SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, hatch);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SetBkMode(dc, old_mode);
    // The fill brush is selected back before the hatch is deleted, so the hatch is no longer in
    // the device context when it is freed.
    SelectObject(dc, fill);
    DeleteObject(hatch);
  }
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(pen);
}

void FillBox(HWND window, int x, int y, int width, int height, const RGBA8& colour) {
  if (window == nullptr || width == 0 || height == 0) return;
  WINDOW_PAINT paint(window);
  paint.Fill(x, y, width, height, colour);
}

WINDOW_PAINT::WINDOW_PAINT(HWND window) : window_(window) {
  if (window_ == nullptr) return;
  // The client rectangle is read once here; every Fill clips against it.
  GetClientRect(window_, &client_);
  dc_ = GetDC(window_);
}

WINDOW_PAINT::~WINDOW_PAINT() {
  if (dc_ != nullptr) ReleaseDC(window_, dc_);
}

void WINDOW_PAINT::Fill(int x, int y, int width, int height, const RGBA8& colour) {
  if (dc_ == nullptr || width == 0 || height == 0) return;
  RECT box = {x, y, x + width, y + height};
  RECT visible;
  // Boxes wholly outside the client area draw nothing. With a client 100 wide, a box at x 90 with
  // width 20 is cut to 90..100.
  if (!IntersectRect(&visible, &box, &client_)) return;
  HBRUSH brush = CreateSolidBrush(ToColorRef(colour));
  HGDIOBJ old_pen = SelectObject(dc_, GetStockObject(NULL_PEN));
  HGDIOBJ old_brush = SelectObject(dc_, brush);
  // Only the visible part: statics and buttons draw through their parent's
  // clipping (CS_PARENTDC), so their DC would let a box spill over the
  // parent. With a null pen Rectangle leaves out the right and bottom edge:
  // the rectangle is one larger.
  Rectangle(dc_, visible.left, visible.top, visible.right + 1, visible.bottom + 1);
  SelectObject(dc_, old_brush);
  SelectObject(dc_, old_pen);
  DeleteObject(brush);
}

void WINDOW_PAINT::Text(int x, int y, const RGBA8& colour, const char* text) {
  if (dc_ == nullptr || text == nullptr) return;
  // One font for every row of every list: making a font costs more than
  // drawing a row. It lives as long as the plug-in.
  static HFONT font = CreateFontA(13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_TT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_ROMAN, "ＭＳ Ｐゴシック");
  // If the font could not be made, the text is drawn in the device context's current font and no
  // font is restored.
  HGDIOBJ old_font = font != nullptr ? SelectObject(dc_, font) : nullptr;
  int old_mode = SetBkMode(dc_, TRANSPARENT);
  COLORREF old_colour = SetTextColor(dc_, ToColorRef(colour));
  TextOutA(dc_, x, y, text, static_cast<int>(strlen(text)));
  SetTextColor(dc_, old_colour);
  SetBkMode(dc_, old_mode);
  if (font != nullptr) SelectObject(dc_, old_font);
}

namespace {

void PaintIconBox(HWND dialog, int control_id, HICON icon, HBRUSH fill, bool show) {
  HWND control = dialog != nullptr ? GetDlgItem(dialog, control_id) : nullptr;
  if (control == nullptr) return;
  RECT r;
  GetClientRect(control, &r);
  HDC dc = GetDC(control);
  if (dc == nullptr) return;
  DrawStateBox(dc, r, IsWindowEnabled(control) != FALSE, fill);
  if (show && icon != nullptr)
    DrawIconEx(dc, 1, 1, icon, std::max(0, static_cast<int>(r.right) - 2), std::max(0, static_cast<int>(r.bottom) - 2), 0,
               nullptr, DI_NORMAL);
  ReleaseDC(control, dc);
}

}  // namespace

void IconBox(HWND dialog, int control_id, HICON icon, const RGBA8& colour, bool show) {
  // The brush is made for this one paint and deleted after it.
  HBRUSH brush = CreateSolidBrush(ToColorRef(colour));
  PaintIconBox(dialog, control_id, icon, brush, show);
  DeleteObject(brush);
}

void IconBox2(HWND dialog, int control_id, HICON icon_a, HICON icon_b, bool which) {
  // The stock white brush belongs to the system and is not deleted.
  PaintIconBox(dialog, control_id, which ? icon_a : icon_b, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), true);
}

void TextAt(HWND window, int x, int y, const RGBA8& colour, const char* format, ...) {
  if (window == nullptr || format == nullptr) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  // vsnprintf cuts longer results to 1023 characters plus the terminator.
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  WINDOW_PAINT paint(window);
  paint.Text(x, y, colour, text);
}
