// The option dialog: the folder of the help pages and whether the debug
// panel is shown. Both live in the controller and reach the registry when
// the plug-in shuts down.
#pragma once

#include "ui/udlg.h"
#include "ui/udlg_edit.h"
#include "ui/uwinmq.h"

class DLP_OPTION : public UWINMQ {
 public:
  UDLGCHECK show_debug;
  UDLGTEXT help_path;

  // Always 0.
  int Run(DLMAIN* controller, HINSTANCE module, HWND owner_window);
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  LRESULT OnInit();
  void Load();
  void OnBrowse();
  void Apply();
};
