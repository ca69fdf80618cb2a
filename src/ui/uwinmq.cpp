/*
 * Runs every panel message through PanelProc inside the controller's panel bracket. The helpers
 * map a placement index onto the controller's placement records, measured against its main window.
 */
#include "ui/uwinmq.h"

#include "controller/dlmain.h"
#include "ui/uwinpos.h"

LRESULT UWINMQ::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Decided once, so that the count balances whatever the handler does to
  // the model or the controller.
  DLMAIN* counted = owner != nullptr && owner->OpenPanelBracket() ? owner : nullptr;
  LRESULT result = PanelProc(hwnd, message, wparam, lparam);
  // The bracket is closed only if it was opened.
  if (counted != nullptr) counted->ClosePanelBracket();
  return result;
}

bool UWINMQ::TakeFirstShow() {
  if (placed != 0) return false;
  placed = 1;
  return true;
}

UWINPOS* UWINMQ::Placement(int placement) const {
  // With no owner, or an index outside the table, there is no record, and the placement helpers do
  // nothing.
  if (owner == nullptr || placement < 0 || placement >= PLACEMENT_COUNT) return nullptr;
  return &owner->placements[placement];
}

void UWINMQ::PlaceBy(int placement) {
  UWINPOS* record = Placement(placement);
  if (record != nullptr && window != nullptr) record->Place(owner->main_window, window);
}

void UWINMQ::RecordPosition(int placement) {
  UWINPOS* record = Placement(placement);
  if (record != nullptr && window != nullptr) record->Record(owner->main_window, window);
}

void UWINMQ::RecordIfSaving(int placement) {
  if (owner != nullptr && owner->save_settings) RecordPosition(placement);
}

LRESULT UWINMQ::HideOnClose() {
  if (window != nullptr) ShowWindow(window, SW_HIDE);
  return 1;
}

LRESULT UWINMQ::FocusHolderOnClick() {
  HWND parent = GetParent(window);
  HWND above = parent != nullptr ? GetParent(parent) : nullptr;
  SetFocus(above != nullptr ? above : parent);
  return 1;
}

bool UWINMQ::ModalDefault(UINT message, WPARAM wparam, int placement, LRESULT* result) {
  if ((message == WM_COMMAND && LOWORD(wparam) == IDCANCEL) || message == WM_CLOSE) {
    EndModal(0);
    *result = 1;
    return true;
  }
  if (message == WM_MOVE) {
    RecordIfSaving(placement);
    *result = 0;
    return true;
  }
  return false;
}
