// The home panel: the six command modes, three display switches and the
// menu of the less frequent commands.
#pragma once

#include "ui/udlg.h"
#include "ui/uwinmq.h"

class DLP_COMMAND : public UWINMQ {
 public:
  UDLGRADIO modes;
  UDLGCHECK bones_shown;
  UDLGCHECK undeformed_shown;
  UDLGCHECK selected_faces_shown;

  bool Create(DLMAIN* controller, HINSTANCE module, HWND main_window);
  void Refresh();
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
  ~DLP_COMMAND();

 private:
  LRESULT OnInit();
  void OnCommand(int id);
  void OnMode();
  void OnShowBones();
  void OnShowUndeformed();
  void OnShowSelectedFaces();
  void OpenMenu();
};
