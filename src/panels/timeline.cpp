/*
 * The timeline panel creates its command strip and frame strip at init, pins its own height, and
 * lays both out along its bottom edge. Playback runs on a Win32 timer: StartTimer derives the
 * period from the current motion's rate, and each tick advances the motion through the controller,
 * refreshes the strips and asks for a redraw. Ticks stop the timer once the motion no longer plays
 * or cannot advance, and hiding the panel stops it too. The motion is read afresh from the
 * controller's model at each use rather than held.
 */
#include "panels/timeline.h"

#include "anim/motion.h"
#include "base/log.h"
#include "controller/dlmain.h"
#include "model/model.h"
#include "resources/ids.h"
#include "ui/uwinpos.h"

DLP_TRACK::~DLP_TRACK() {
  // The timer is killed while the window still exists, since KillTimer needs it.
  StopTimer();
  if (window != nullptr && IsWindow(window)) DestroyWindow(window);
}

bool DLP_TRACK::Create(DLMAIN* controller, HINSTANCE module, HWND main_window) {
  owner = controller;
  return CreateModeless(module, IDD_TRACK, main_window) != nullptr;
}

LRESULT DLP_TRACK::OnInit() {
  // Either child failing makes init return FALSE. The command strip's Create uses this panel's
  // window as its parent, so it can only run here, once the window exists.
  if (!command.Create(owner, this)) return FALSE;
  if (!draw.Create(owner, window, this)) return FALSE;
  RECT r;
  GetWindowRect(window, &r);
  // The height at init is the one WM_WINDOWPOSCHANGING keeps from then on.
  fixed_height = r.bottom - r.top;
  return TRUE;
}

// The command strip at the bottom left with its own size, the strip of
// frames beside it.
void DLP_TRACK::Layout() {
  if (window == nullptr || command.window == nullptr || draw.window == nullptr) return;
  RECT c, s;
  GetClientRect(window, &c);
  GetWindowRect(command.window, &s);
  // Example: a 100x24 strip in a 500x300 client area stands at (0, 276); the frame strip starts at
  // x 108, y 277, and is 500-108-4 = 388 wide and 22 high.
  int sw = s.right - s.left, sh = s.bottom - s.top;
  command.MoveTo({0, c.bottom - sh, sw, sh}, TRUE);
  int width = c.right - (sw + 8) - 4;
  draw.MoveTo({sw + 8, c.bottom - sh + 1, width > 0 ? width : 0, sh > 2 ? sh - 2 : 0}, TRUE);
}

void DLP_TRACK::Refresh() {
  // Until the first show has placed the panel there is nothing to refresh.
  if (!placed || owner == nullptr) return;
  bool on = owner->model != nullptr && owner->model->current_motion != nullptr;
  command.Enable(on);
  // The end frame may have changed: the scroll range follows, and the strip
  // is drawn once.
  draw.Enable(on);
  draw.UpdateScroll();
  command.Refresh();
  command.RefreshFrame();
}

void DLP_TRACK::RefreshFrame() {
  command.RefreshFrame();
  if (owner != nullptr) owner->RequestRedraw();
}

void DLP_TRACK::StartTimer() {
  if (window == nullptr || owner == nullptr || owner->model == nullptr) return;
  DL_MOT* m = owner->model->current_motion;
  if (m == nullptr) return;
  // Calling SetTimer again with the same id replaces the running timer, so StartTimer while
  // playing only resets the period.
  int period = PlaybackInterval(m->rate);
  if (period == 0) {
    // A rate without a period: the motion does not play.
    StopTimer();
    // A zero period also stops a motion that is flagged as playing, so its flag does not outlast
    // the timer.
    if (m->IsPlaying()) m->Stop();
    return;
  }
  // SetTimer returns 0 on failure, which StopTimer then reads as no timer.
  timer = SetTimer(window, TIMER_ID, static_cast<UINT>(period), nullptr);
}

void DLP_TRACK::StopTimer() {
  if (timer == 0) return;
  if (window != nullptr) KillTimer(window, TIMER_ID);
  timer = 0;
}

void DLP_TRACK::DropRecords() { draw.CancelGesture(); }

void DLP_TRACK::OnTimer() {
  DL_MOT* m = owner != nullptr && owner->model != nullptr ? owner->model->current_motion : nullptr;
  // The playing flag is checked on each tick, so a paused motion stops the timer at its next tick.
  if (m == nullptr || !m->IsPlaying()) {
    StopTimer();
    return;
  }
  // A failed advance stops the timer, but this tick still refreshes and redraws the frame it
  // reached.
  if (!owner->AdvancePlayback()) StopTimer();
  Refresh();
  owner->RequestRedraw();
}

LRESULT DLP_TRACK::PanelProc(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInit();
    case WM_WINDOWPOSCHANGING: {
      // Resizable in width only.
      WINDOWPOS* p = reinterpret_cast<WINDOWPOS*>(lparam);
      if (p != nullptr && fixed_height > 0 && (p->flags & SWP_NOSIZE) == 0) p->cy = fixed_height;
      return 0;
    }
    case WM_SHOWWINDOW:
      // Only on the first show are the children laid out and the panel placed.
      if (TakeFirstShow()) {
        Layout();
        PlaceBy(PLACE_TRACK);
      }
      if (wparam) Refresh();
      // Hidden (another command, the host minimised), it plays no more: the
      // timer stops as "■" stops it.
      else StopTimer();
      return 0;
    case WM_SIZE:
      // Sizes before placement are neither laid out nor recorded.
      if (!placed) return 0;
      Layout();
      RecordIfSaving(PLACE_TRACK);
      return 0;
    case WM_MOVE:
      RecordIfSaving(PLACE_TRACK);
      return 0;
    case WM_TIMER:
      // Timers with other ids are left alone.
      if (wparam != TIMER_ID) return 0;
      OnTimer();
      return 1;
    case WM_CLOSE:
      return HideOnClose();
    default:
      return 0;
  }
}
