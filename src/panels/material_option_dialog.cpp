/*
 * Shows the name of the document's current material in a modal dialog. Run stores the controller
 * before creating the dialog, because PanelProc ignores every message until then. OnInit restores
 * placement and reads the name from the host; OK, Cancel and closing the window all end the dialog
 * with 0.
 */
#include "panels/material_option_dialog.h"

#include "controller/dlmain.h"
#include "host/host_table.h"
#include "resources/ids.h"

int DLP_MTLOPTION::Run(DLMAIN* controller, HINSTANCE module, HWND owner_window) {
  owner = controller;
  CreateModal(module, IDD_MTLOPTION, owner_window);
  return 0;
}

LRESULT DLP_MTLOPTION::OnInit() {
  PlaceBy(PLACE_MTLPROP);
  name.Bind(window, IDC_MTLOPTION_NAME);
  // The host writes names of up to 1024 bytes with the terminator.
  char text[1024] = "";
  MQDocument doc = owner->document;
  // With no document, or with an index of -1, m stays null and the edit shows an empty name.
  int i = doc != nullptr ? MQDoc_GetCurrentMaterialIndex(doc) : -1;
  MQMaterial m = i >= 0 ? MQDoc_GetMaterial(doc, i) : nullptr;
  if (m != nullptr) MQMat_GetName(m, text, sizeof text);
  // The terminator is forced in case the host fills the whole buffer.
  text[sizeof text - 1] = '\0';
  name.SetText("%s", text);
  return TRUE;
}

LRESULT DLP_MTLOPTION::PanelProc(HWND, UINT message, WPARAM wparam, LPARAM) {
  if (owner == nullptr) return 0;
  switch (message) {
    case WM_INITDIALOG:
      return OnInit();
    case WM_COMMAND:
      if (LOWORD(wparam) != IDOK && LOWORD(wparam) != IDCANCEL) return 0;
      EndModal(0);
      return 1;
    case WM_CLOSE:
      EndModal(0);
      return 1;
    case WM_MOVE:
      RecordIfSaving(PLACE_MTLPROP);
      return 0;
    default:
      return 0;
  }
}
