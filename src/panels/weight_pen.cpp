/*
 * Binds the weight pen panel's controls to the model's pen presets and to the current object's
 * palette, and routes their commands. Refresh copies the current preset into the spinners and
 * radio groups, then RefreshPalette shows the current slot, its colour and the palette list. The
 * slot controls are enabled only in palette mode. Edits flow back through ApplyPen, which writes
 * only the spinners that report a change. Both directions need the panel to be placed and a model
 * to exist.
 */
#include "panels/weight_pen.h"

#include "controller/dlmain.h"
#include "mesh/obj.h"
#include "model/model.h"
#include "resources/ids.h"
#include "ui/umenu.h"

namespace {

const int kPresetIds[] = {IDC_WEITPEN_PEN0, IDC_WEITPEN_PEN1, IDC_WEITPEN_PEN2, IDC_WEITPEN_PEN3};
const int kModeIds[] = {IDC_WEITPEN_MODE_NORMAL, IDC_WEITPEN_MODE_ADD, IDC_WEITPEN_MODE_SUB};
const int kPaletteModeIds[] = {IDC_WEITPEN_SINGLE, IDC_WEITPEN_PALETTE};
const int kSlotIds[] = {IDC_WEITPEN_PAL0, IDC_WEITPEN_PAL1, IDC_WEITPEN_PAL2, IDC_WEITPEN_PAL3,
                        IDC_WEITPEN_PAL4, IDC_WEITPEN_PAL5, IDC_WEITPEN_PAL6, IDC_WEITPEN_PAL7};
// The small buttons beside the slot colour, which do nothing.
const int kSlotButtonIds[] = {IDC_WEITPEN_NEW, IDC_WEITPEN_DEL, IDC_WEITPEN_NORM};

template <size_t N>
int IndexOf(const int (&ids)[N], int id) {
  for (size_t i = 0; i < N; ++i)
    if (ids[i] == id) return static_cast<int>(i);
  return -1;
}

// A palette slot's packed colour (0xFF000000 | B << 16 | G << 8 | R).
RGBA8 Unpacked(uint32_t c) { return RGBA8(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

DLP_WEITPEN::~DLP_WEITPEN() {
  if (window != nullptr && IsWindow(window)) DestroyWindow(window);
}

bool DLP_WEITPEN::Create(DLMAIN* controller, HINSTANCE module, HWND main_window) {
  owner = controller;
  return CreateModeless(module, IDD_WEITPEN, main_window) != nullptr;
}

LRESULT DLP_WEITPEN::OnInit() {
  size.Bind(window, IDC_WEITPEN_SIZE, 1.0f, 100.0f);
  weight.Bind(window, IDC_WEITPEN_WEIGHT, 0.0f, 1.0f);
  weight.SetStep(0.01f);
  depth.Bind(window, IDC_WEITPEN_DEPTH, 1.0f, 100.0f);
  modes.Bind(window, kModeIds, 3);
  presets.Bind(window, kPresetIds, 4);
  slot_colour.Bind(window, IDC_WEITPEN_SLOT_COLOUR);
  slot_colour.SetClickable(false);
  // The palette list is built inside the dialog's list-area control and gets this panel so its
  // rows can call RefreshPalette after an edit.
  palette.Create(owner, instance, GetDlgItem(window, IDC_WEITPEN_LIST_AREA), this);
  palette_modes.Bind(window, kPaletteModeIds, 2);
  slots.Bind(window, kSlotIds, 8);
  return TRUE;
}

void DLP_WEITPEN::Refresh() {
  // Before the first placement nothing is shown.
  if (owner == nullptr || !placed) return;
  if (owner->model == nullptr) {
    // No document: the spinners keep their values, the palette shows none.
    palette.EmptyList();
    return;
  }
  DL_MODEL* m = owner->model;
  const PEN_PRESET* p = m->current_preset;
  // The preset pointer is used only if it points into the four-element presets array; otherwise
  // the controls keep their values.
  if (p >= m->presets && p < m->presets + 4) {
    presets.Set(static_cast<int>(p - m->presets));
    size.SetValue(p->size);
    weight.SetValue(p->weight);
    depth.SetValue(p->depth);
    modes.Set(p->mode);
  }
  RefreshPalette();
}

void DLP_WEITPEN::RefreshPalette() {
  if (owner == nullptr || !placed || owner->model == nullptr) return;
  DL_MODEL* m = owner->model;
  const DL_OBJ* o = m->current_object;
  // With no object, slot 0 and a white swatch are shown.
  int slot = o != nullptr ? (o->palette_slot & 7) : 0;
  RGBA8 colour = o != nullptr ? Unpacked(o->palette[slot].colour) : RGBA8(255, 255, 255);
  palette_modes.Set(m->preset_option);
  slots.Set(slot);
  slot_colour.SetColour(colour);
  palette.Refresh();
  bool on = m->preset_option == PEN_PALETTE;
  // The slot radios, the swatch and the small buttons are usable only when the option is
  // PEN_PALETTE.
  slots.Enable(on);
  slot_colour.Enable(on);
  for (int id : kSlotButtonIds) EnableWindow(GetDlgItem(window, id), on);
}

void DLP_WEITPEN::ApplyPen() {
  if (owner == nullptr || !placed || owner->model == nullptr) return;
  PEN_PRESET* p = owner->model->current_preset;
  if (p == nullptr) return;
  if (size.TakeChanged()) p->size = size.GetValue();
  if (weight.TakeChanged()) p->weight = weight.GetValue();
  if (depth.TakeChanged()) p->depth = depth.GetValue();
  // The mode has no changed flag, so the radio group's value is always written.
  p->mode = modes.Get();
}

void DLP_WEITPEN::DropRecords() { palette.DropRecords(); }

void DLP_WEITPEN::EmptyList() { palette.EmptyList(); }

void DLP_WEITPEN::OnPreset(int index) {
  DL_MODEL* m = owner->model;
  if (m == nullptr) return;
  // index comes from IndexOf over the four preset ids, so it stays within the presets array.
  m->current_preset = &m->presets[index];
  Refresh();
  owner->RequestRedraw();
}

void DLP_WEITPEN::OnPaletteMode(int index) {
  if (owner->model == nullptr) return;
  // The index follows kPaletteModeIds: single first, then palette.
  owner->model->preset_option = index;
  Refresh();
}

void DLP_WEITPEN::OnSlot(int index) {
  DL_OBJ* o = owner->model != nullptr ? owner->model->current_object : nullptr;
  if (o == nullptr) return;
  // The index comes from the eight slot ids; readers mask the slot with 7.
  o->palette_slot = index;
  RefreshPalette();
}

void DLP_WEITPEN::OnCommand(int id) {
  int i;
  if ((i = IndexOf(kPresetIds, id)) >= 0) {
    OnPreset(i);
  } else if (IndexOf(kModeIds, id) >= 0) {
    // A mode change only updates the preset, while a spinner change also asks for a redraw.
    ApplyPen();
  } else if (id == IDC_WEITPEN_SIZE || id == IDC_WEITPEN_WEIGHT || id == IDC_WEITPEN_DEPTH) {
    ApplyPen();
    owner->RequestRedraw();
  } else if ((i = IndexOf(kPaletteModeIds, id)) >= 0) {
    OnPaletteMode(i);
  } else if ((i = IndexOf(kSlotIds, id)) >= 0) {
    OnSlot(i);
  } else if (id == IDC_WEITPEN_OTHER) {
    PopupAtControl(window, IDC_WEITPEN_OTHER, IDM_WEITPEN, 0);
  } else if (id >= ID_WEIGHT_NORMALIZE && id <= ID_WEIGHT_FILL) {
    if (owner->model != nullptr && owner->model->current_object != nullptr) owner->RunCommand(id);
  }
}

LRESULT DLP_WEITPEN::PanelProc(HWND, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInit();
    case WM_SHOWWINDOW:
      // The controller refreshes the panel; showing it only places it.
      if (TakeFirstShow()) PlaceBy(PLACE_WEITPEN);
      return 0;
    case WM_MOVE:
      RecordIfSaving(PLACE_WEITPEN);
      return 0;
    case WM_CLOSE:
      return HideOnClose();
    case WM_COMMAND:
      if (owner == nullptr) return 0;
      OnCommand(LOWORD(wparam));
      return 1;
    default:
      return 0;
  }
}
