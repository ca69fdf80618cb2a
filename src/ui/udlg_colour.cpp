/*
 * Implements a colour swatch: a static control, subclassed, that paints itself with DrawStateBox
 * and repaints when it gains focus or changes enabled state. Releasing the left button over it
 * runs the colour dialog inside a MODAL_SCOPE, then sends its dialog the WM_COMMAND notice with
 * command_id. The 16 custom colours live in one static array, shared by every swatch and kept for
 * the life of the process.
 */
#include "ui/udlg_colour.h"

#include "ui/modal.h"
#include "ui/paint.h"

COLORREF* CustomColours() {
  static COLORREF colours[16] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  return colours;
}

void UDLGCOL::Bind(HWND dlg, int id) {
  UDLG::Bind(dlg, id);
  // Binding resets the swatch to opaque white.
  colour = RGBA8(255, 255, 255, 255);
  // Like every wrapper's notice, the swatch's carries its control id unless
  // the panel asks for another.
  command_id = id;
  clickable = 1;
  if (window == nullptr) return;
  // A static without SS_NOTIFY is transparent to the mouse.
  SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) | SS_NOTIFY);
  // From here on, the control's messages reach WindowProc below.
  Subclass(window);
}

void UDLGCOL::SetColour(const RGBA8& c) {
  colour = c;
  if (window != nullptr) InvalidateRect(window, nullptr, TRUE);
}

void UDLGCOL::Paint(HDC dc) {
  RECT r;
  GetClientRect(window, &r);
  HBRUSH brush = CreateSolidBrush(ToColorRef(colour));
  DrawStateBox(dc, r, IsWindowEnabled(window) != FALSE, brush);
  DeleteObject(brush);
}

void UDLGCOL::Choose() {
  CHOOSECOLORA cc = {};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = dialog;
  // CC_RGBINIT makes the dialog start at the swatch's current colour.
  cc.rgbResult = ToColorRef(colour);
  cc.lpCustColors = CustomColours();
  cc.Flags = CC_RGBINIT | CC_FULLOPEN;
  BOOL chosen;
  {
    MODAL_SCOPE scope(dialog);
    chosen = ChooseColorA(&cc);
  }
  // The colour dialog has no alpha, so a chosen colour always becomes opaque.
  if (chosen) colour = RGBA8(GetRValue(cc.rgbResult), GetGValue(cc.rgbResult), GetBValue(cc.rgbResult), 255);
  if (window != nullptr) InvalidateRect(window, nullptr, TRUE);
  // The notice is sent even when the dialog was cancelled and the colour is unchanged.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(command_id, 0), 0);
}

LRESULT UDLGCOL::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_ENABLE:
      // The box is drawn differently when disabled, so focus and enabled-state changes trigger a
      // repaint.
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_LBUTTONUP:
      // A swatch that is not clickable passes the button release on to the previous window
      // procedure.
      if (!clickable) break;
      Choose();
      return 0;
    default:
      break;
  }
  return CallPrevious(hwnd, message, wparam, lparam);
}
