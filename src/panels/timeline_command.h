// The timeline's command strip: the transport buttons, the current frame,
// the end frame, the zoom list and the key commands.
#pragma once

#include "ui/udlg_edit.h"
#include "ui/udlg_list.h"
#include "ui/udlg_spinner.h"
#include "ui/uwinmq.h"

class DLP_TRACK;
struct DL_MOT;

class DLP_TRACKCOMMAND : public UWINMQ {
 public:
  DLP_TRACK* panel = nullptr;
  UDLGINT frame;
  UDLGTEXT end_frame;
  UDLGCBOX zoom;
  // What the controls show now, so that a playback tick touches only what
  // changed: -1 before the first refresh.
  int shown_enabled = -1;
  char shown_end_frame[16] = "-";

  // A child dialog of the timeline panel; false when it could not be created.
  bool Create(DLMAIN* controller, DLP_TRACK* timeline);
  // The end frame, and the controls enabled with a current motion.
  void Refresh();
  // The current frame into the spinner.
  void RefreshFrame();
  void Enable(bool flag);
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  DL_MOT* Motion() const;
  LRESULT OnInit();
  void OnCommand(int id, int code);
  void OnPlay();
  void OnPause();
  void OnStep(float d);
  void OnFrameTyped();
  void OnZoom();
  void OnKeyCommand(int id);
};
