/*
 * The timeline's command strip: play, stop, pause and step buttons, the current-frame spinner, the
 * end-frame field and the zoom list. Each handler reads the current motion through the controller,
 * changes it, then asks the timeline panel to restart its timer or refresh and the controller to
 * redraw. Create needs the timeline's window as parent, so it is called from the timeline's init.
 * Enable and Refresh compare with what was last shown and touch the controls only when it changed.
 */
#include "panels/timeline_command.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "anim/motion.h"
#include "base/log.h"
#include "controller/dlmain.h"
#include "model/model.h"
#include "panels/timeline.h"
#include "panels/timeline_geometry.h"
#include "resources/ids.h"
#include "ui/umenu.h"

namespace {

// The order matters: entry i is drawn at ZoomOfEntry(i), so index 3, "x1.0", gives 2^0 = 1 and
// index 0 gives 2^-3 = 0.125.
const char* const kZoomEntries[] = {"x0.125", "x0.25", "x0.5", "x1.0", "x2.0", "x4.0", "x8.0", "x16.0"};
const int kZoomCount = 8;
// Entry i draws 2^(i - 3) pixels per frame.
float ZoomOfEntry(int i) { return ldexpf(1.0f, i - 3); }

// The buttons and fields that need a motion ("Add" and "全" stay enabled).
const int kMotionControls[] = {IDC_TRACKCOMMAND_PLAY,     IDC_TRACKCOMMAND_STOP,     IDC_TRACKCOMMAND_PAUSE,
                               IDC_TRACKCOMMAND_BACK10,   IDC_TRACKCOMMAND_BACK1,    IDC_TRACKCOMMAND_FORWARD1,
                               IDC_TRACKCOMMAND_FORWARD10, IDC_TRACKCOMMAND_OTHER};

// A motion whose rate gives no timer period does not play.
bool CanPlay(const DL_MOT* m) {
  // The rate is logged so the user learns why nothing plays.
  if (PlaybackInterval(m->rate) != 0) return true;
  DLLog("再生レート(%f)では再生できません", static_cast<double>(m->rate));
  return false;
}

}  // namespace

bool DLP_TRACKCOMMAND::Create(DLMAIN* controller, DLP_TRACK* timeline) {
  owner = controller;
  panel = timeline;
  return CreateModeless(timeline->instance, IDD_TRACKCOMMAND, timeline->window) != nullptr;
}

DL_MOT* DLP_TRACKCOMMAND::Motion() const {
  // Null with no model or no current motion; every handler checks for this first.
  return owner != nullptr && owner->model != nullptr ? owner->model->current_motion : nullptr;
}

LRESULT DLP_TRACKCOMMAND::OnInit() {
  frame.Bind(window, IDC_TRACKCOMMAND_FRAME);
  frame.SetStep(1);
  frame.SetValue(0);
  end_frame.Bind(window, IDC_TRACKCOMMAND_END_FRAME);
  zoom.Bind(window, IDC_TRACKCOMMAND_ZOOM);
  zoom.SetList(kZoomEntries, kZoomCount);
  // The entry of the strip's starting zoom, 4 pixels per frame.
  zoom.Select(5);
  ShowWindow(window, SW_SHOWNORMAL);
  return TRUE;
}

void DLP_TRACKCOMMAND::Refresh() {
  DL_MOT* m = Motion();
  // With no motion the text stays empty, so the end field is cleared; the cached text spares a
  // SetText on every refresh.
  char text[16] = "";
  if (m != nullptr) snprintf(text, sizeof text, "%d", WholeFrame(m->end_frame));
  if (strcmp(text, shown_end_frame) != 0) {
    end_frame.SetText("%s", text);
    memcpy(shown_end_frame, text, sizeof text);
  }
  Enable(m != nullptr);
}

void DLP_TRACKCOMMAND::RefreshFrame() {
  DL_MOT* m = Motion();
  frame.SetValue(m != nullptr ? WholeFrame(m->current_frame) : 0);
}

void DLP_TRACKCOMMAND::Enable(bool flag) {
  if (window == nullptr || shown_enabled == (flag ? 1 : 0)) return;
  shown_enabled = flag ? 1 : 0;
  for (int id : kMotionControls) EnableWindow(GetDlgItem(window, id), flag ? TRUE : FALSE);
  frame.Enable(flag);
  zoom.Enable(flag);
  end_frame.Enable(flag);
}

void DLP_TRACKCOMMAND::OnPlay() {
  DL_MOT* m = Motion();
  if (m == nullptr || !CanPlay(m)) return;
  m->Play();
  // The timer starts only when the timeline's window exists.
  if (panel->window != nullptr) panel->StartTimer();
}

void DLP_TRACKCOMMAND::OnPause() {
  DL_MOT* m = Motion();
  if (m == nullptr) return;
  // The rate is checked only when pausing would resume play; pausing a playing motion always goes
  // through.
  if (!m->IsPlaying() && !CanPlay(m)) return;
  m->TogglePlaying();
  // The timer is started even after a pause; its next tick sees the motion not playing and stops
  // it.
  panel->StartTimer();
  owner->RequestRedraw();
}

void DLP_TRACKCOMMAND::OnStep(float d) {
  DL_MOT* m = Motion();
  if (m == nullptr) return;
  m->Step(d);
  m->Apply();
  // Restarting the timer keeps a playing motion going at its rate from the new frame; a stopped
  // one stops the timer at the next tick.
  panel->StartTimer();
  // The strip and the spinner show the new frame.
  panel->Refresh();
  owner->RequestRedraw();
}

void DLP_TRACKCOMMAND::OnFrameTyped() {
  DL_MOT* m = Motion();
  // Only a value the user changed is taken; the pose is flagged as updated before the frame moves.
  if (!frame.TakeChanged() || m == nullptr) return;
  owner->model->SetFlag(MODEL_POSE_UPDATED, true);
  m->SetCurrentFrame(static_cast<float>(frame.GetValue()));
  m->Apply();
  owner->RequestRedraw();
  // A hidden timeline is not refreshed; the weight panel is refreshed in either case.
  if (panel->window != nullptr && IsWindowVisible(panel->window)) panel->Refresh();
  owner->RefreshPanel(PANEL_OBJWEIT);
}

void DLP_TRACKCOMMAND::OnZoom() {
  int i = zoom.Selected();
  // No selection (-1) or an index outside the table is ignored.
  if (i < 0 || i >= kZoomCount) return;
  panel->draw.SetZoom(ZoomOfEntry(i));
  panel->draw.Redraw();
  // The scroll range is updated after the zoom, since the strip's width in pixels depends on it.
  panel->draw.UpdateScroll();
}

// The controller's key commands with their refresh and undo rules; the
// timeline shows what they did.
void DLP_TRACKCOMMAND::OnKeyCommand(int id) {
  owner->RunCommand(id);
  panel->Refresh();
}

void DLP_TRACKCOMMAND::OnCommand(int id, int code) {
  if (owner == nullptr || panel == nullptr) return;
  // The zoom list is handled before the code filter because its notices carry nonzero codes.
  if (id == IDC_TRACKCOMMAND_ZOOM) {
    if (code == CBN_SELCHANGE) OnZoom();
    return;
  }
  // Buttons (BN_CLICKED), menu items and the spinner's notices all carry 0.
  if (code != 0) return;
  switch (id) {
    case IDC_TRACKCOMMAND_PLAY: OnPlay(); break;
    // Stop only kills the timer; the motion's playing flag stays as it was.
    case IDC_TRACKCOMMAND_STOP: panel->StopTimer(); break;
    case IDC_TRACKCOMMAND_PAUSE: OnPause(); break;
    case IDC_TRACKCOMMAND_BACK10: OnStep(-10); break;
    case IDC_TRACKCOMMAND_BACK1: OnStep(-1); break;
    case IDC_TRACKCOMMAND_FORWARD1: OnStep(1); break;
    case IDC_TRACKCOMMAND_FORWARD10: OnStep(10); break;
    case IDC_TRACKCOMMAND_FRAME: OnFrameTyped(); break;
    case IDC_TRACKCOMMAND_OTHER: PopupAtControl(window, IDC_TRACKCOMMAND_OTHER, IDM_TRACK, 0); break;
    case ID_KEY_SELECT_ALL:
    case ID_KEY_SELECT_NONE:
    case ID_KEY_SELECT_INVERT:
    case ID_KEY_CREATE:
    case ID_KEY_DELETE:
    case ID_KEY_COPY:
    case ID_KEY_CUT:
    case ID_KEY_PASTE:
    case ID_MOTION_RESET: OnKeyCommand(id); break;
    default: break;
  }
}

LRESULT DLP_TRACKCOMMAND::PanelProc(HWND, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInit();
    case WM_SHOWWINDOW:
      if (wparam) Refresh();
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wparam), HIWORD(wparam));
      // Every WM_COMMAND counts as handled, whatever OnCommand did with it.
      return 1;
    default:
      return 0;
  }
}
