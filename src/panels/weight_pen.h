// The weight pen panel ("ウェイトペン"): the model's four pen presets (size,
// weight, depth and mode), the palette mode, the current object's palette
// slot with its entries, and the menu of the object weight commands.
#pragma once

#include "panels/weight_palette.h"
#include "ui/udlg.h"
#include "ui/udlg_colour.h"
#include "ui/udlg_spinner.h"
#include "ui/uwinmq.h"

class DLP_WEITPEN : public UWINMQ {
 public:
  UDLGRADIO presets;
  UDLGFLOAT size;
  UDLGFLOAT weight;
  UDLGFLOAT depth;
  UDLGRADIO modes;
  UDLGRADIO palette_modes;
  UDLGRADIO slots;
  UDLGCOL slot_colour;
  DLP_WEITPAL palette;

  bool Create(DLMAIN* controller, HINSTANCE module, HWND main_window);
  // The presets, then the palette part.
  void Refresh();
  void RefreshPalette();
  // What the user changed in the spinners and the pen mode goes into the
  // current preset; a spinner left untouched writes nothing back.
  void ApplyPen();
  void DropRecords();
  void EmptyList();
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
  ~DLP_WEITPEN();

 private:
  LRESULT OnInit();
  void OnCommand(int id);
  void OnPreset(int index);
  void OnPaletteMode(int index);
  void OnSlot(int index);
};
