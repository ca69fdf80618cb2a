// The motion panels on a real controller: a document of the in-process
// reference host opened in the motion command, the controller's events
// dispatched as the host dispatches them, the timeline and the motion list
// as real windows from the plug-in's templates, driven by real input.
//
// The controller's own panel set here is the recorder of the native tests:
// what it records as refreshed, dropped or stopped is handed on to the real
// panels at once, as the plug-in's panel set does.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "panels/motion_list.h"
#include "panels/timeline.h"
#include "refhost/refhost.h"
#include "tests/controller/fake_panels.h"
#include "tests/win32/ui/ui_harness.h"

struct DL_BONE;
struct DL_MOT;

namespace motion_panels {

// The pointer moved to a screen point; the left button pressed or let go
// there. A press where the last one was, soon after it, waits until it
// cannot be taken for the second click of a double click.
void MouseMoveTo(int x, int y);
void MouseButton(bool down);
// Both clicks of a double click in one call.
void DoubleClickAt(int x, int y);
// Holds (or lets go of) Ctrl or Shift for the clicks in between.
void HoldKey(WORD vk, bool down);

// Steps run from a thread timer inside whatever message loop runs (a modal
// dialog's), each once the queue is idle; a step returns false to be tried
// again later (its window is not there yet). A script that has not finished
// after its time closes every dialog of the thread so that a test fails
// rather than hangs.
class MODAL_STEPS {
 public:
  explicit MODAL_STEPS(std::vector<std::function<bool()>> steps, int timeout_ms = 20000);
  ~MODAL_STEPS();
  bool Done() const { return next_ >= steps_.size(); }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
  std::vector<std::function<bool()>> steps_;
  size_t next_ = 0;
  int idle_ = 0;
  bool running_ = false;  // a step that pumps messages is not run again inside itself
  DWORD start_;
  int timeout_ms_;
  UINT_PTR timer_;
};

// The visible dialog of this thread with the caption, none when none is.
HWND FindDialog(const char* caption);
bool ControlEnabled(HWND dialog, int id);
std::string ControlText(HWND dialog, int id);
// Clicks a control of a dialog in its centre.
void ClickControl(HWND dialog, int id);
// Chooses a command of the popup menu open now.
bool ChooseMenuItem(int command);

}  // namespace motion_panels

class MotionPanelsTest : public ::testing::Test {
 protected:
  static DLMAIN* target;
  static int MQAPI Event(MQDocument doc, int code, void* option);

  void SetUp() override;
  void TearDown() override;

  DLMAIN& C() { return host->controller; }
  DL_MODEL* M() { return host->controller.model; }
  DL_MOT* Motion();
  int UndoStates() const { return RefHost().undo_state; }
  void Undo(int state);
  bool Logged(const std::string& text) const;

  // Messages handled until the queue is idle.
  void Pump(int min_ms = 30);
  void CreateTimeline(int x, int y, int draw_width);
  void CreateMotionList(int x, int y);
  // A bone under parent with keys on the given frames (translation x = the
  // frame, a rotation about x growing with it).
  DL_BONE* AddKeyedBone(DL_BONE* parent, const char* name, const std::vector<int>& frames);

  // The draw area: a point of its client area on the screen.
  POINT DrawPoint(int x, int y);
  // The x in the draw area's client area where the mark of frame f stands.
  int MarkX(float f);
  // A control of the command strip, of the motion list.
  HWND StripControl(int id) { return GetDlgItem(track->command.window, id); }
  void ClickStrip(int id);
  void ClickMotionList(int id);

  std::unique_ptr<TEST_CONTROLLER> host;
  std::unique_ptr<DLP_TRACK> track;
  std::unique_ptr<DLP_MOTLIST> motlist;
  std::vector<std::string> lines;
};
