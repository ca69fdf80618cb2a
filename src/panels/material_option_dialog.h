// The material option dialog: the name of the document's current material.
// It changes nothing.
#pragma once

#include "ui/udlg_edit.h"
#include "ui/uwinmq.h"

class DLP_MTLOPTION : public UWINMQ {
 public:
  UDLGTEXT name;

  // Always 0.
  int Run(DLMAIN* controller, HINSTANCE module, HWND owner_window);
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  LRESULT OnInit();
};
