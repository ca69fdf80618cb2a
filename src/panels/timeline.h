// The timeline: the floating panel of the motion command. It holds the
// command strip and the strip of frames, keeps its height, and plays the
// current motion with a timer at the motion's rate.
#pragma once

#include "panels/timeline_command.h"
#include "panels/timeline_draw.h"
#include "ui/uwinmq.h"

class DLP_TRACK : public UWINMQ {
 public:
  DLP_TRACKDRAW draw;
  DLP_TRACKCOMMAND command;
  int fixed_height = 0;
  UINT_PTR timer = 0;

  enum { TIMER_ID = 100 };

  bool Create(DLMAIN* controller, HINSTANCE module, HWND main_window);
  // Controls enabled with a current motion, the strip and its scroll bar,
  // the end and current frames.
  void Refresh();
  // The current frame into the spinner, then the views redrawn.
  void RefreshFrame();
  // Plays the current motion at its rate; a motion whose rate gives no
  // period stops instead (PlaybackInterval).
  void StartTimer();
  // Kills the timer only: the motion's playing flag stays as it is.
  void StopTimer();
  void DropRecords();
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
  ~DLP_TRACK();

 private:
  LRESULT OnInit();
  void Layout();
  void OnTimer();
};
