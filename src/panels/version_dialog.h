// The version note, centred on the host main window each time it opens.
#pragma once

#include "ui/udlg_edit.h"
#include "ui/uwinmq.h"

class DLP_VERSION : public UWINMQ {
 public:
  UDLGTEXT note;

  // Always 0.
  int Run(DLMAIN* controller, HINSTANCE module, HWND owner_window);
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  LRESULT OnInit();
  void CentreOnHost();
};

// The note's text.
extern const char kVersionNote[];
