// The option panels of the make, select and move tools: a row of buttons
// that sets one controller member, read back whenever the panel shows.
#pragma once

#include "ui/udlg.h"
#include "ui/uwinmq.h"

class DLP_TOOL : public UWINMQ {
 public:
  UDLGRADIO kinds;

  // template_id and its buttons in ascending id order; member: the
  // controller's value the buttons choose; placement: its record.
  DLP_TOOL(int template_id, const int* ids, int count, int DLMAIN::*member, int placement, bool redraw);
  bool Create(DLMAIN* controller, HINSTANCE module, HWND main_window);
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
  ~DLP_TOOL();

 private:
  int template_id_;
  const int* ids_;
  int count_;
  int DLMAIN::*member_;
  int placement_;
  bool redraw_;
  bool IsKindButton(int id) const;
};

// The three panels.
DLP_TOOL* NewMakePanel();
DLP_TOOL* NewSelectPanel();
DLP_TOOL* NewMovePanel();
