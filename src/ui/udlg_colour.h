// A colour swatch: a static painted in its colour; a click opens the colour
// chooser and notifies the dialog with the swatch's command id.
#pragma once

#include "math/rgba8.h"
#include "ui/udlg.h"

class UDLGCOL : public UDLG {
 public:
  RGBA8 colour = RGBA8(255, 255, 255, 255);
  int command_id = 0;
  int clickable = 0;

  // Subclasses the static; the colour starts white, the command id is the
  // control id.
  void Bind(HWND dlg, int id);
  void SetColour(const RGBA8& c);
  RGBA8 GetColour() const { return colour; }
  void SetClickable(bool flag) { clickable = flag ? 1 : 0; }
  LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void Paint(HDC dc);
  void Choose();
};

// The sixteen custom colours the colour chooser keeps for the plug-in's
// lifetime.
COLORREF* CustomColours();
