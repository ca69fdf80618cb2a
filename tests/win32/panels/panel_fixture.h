// Panels against a real controller: the reference host's document and
// events behind it, the controller's own panel set the recorder of the
// native tests (so the panel under test is created and refreshed here), and
// input that reaches menus and modal dialogs through a script that runs
// inside whatever message loop is active.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "math/vector.h"
#include "tests/win32/ui/ui_harness.h"

struct DL_BONE;
struct DL_MODEL;

// A controller with an open document of the reference host: initialised,
// active in the select mode, showing the bone list, logging into `log`.
class PANEL_HOST {
 public:
  TEST_CONTROLLER host;
  std::vector<std::string> log;
  // What the controller's RefreshPanels and PanelsDropRecords reach.
  std::function<void(int panel)> on_refresh;
  std::function<void()> on_drop;

  PANEL_HOST();
  ~PANEL_HOST();
  PANEL_HOST(const PANEL_HOST&) = delete;
  PANEL_HOST& operator=(const PANEL_HOST&) = delete;

  DLMAIN& controller() { return host.controller; }
  DL_MODEL* model() { return host.controller.model; }
  // A bone as the make tool creates it: a child of parent (or at the top).
  DL_BONE* AddBone(DL_BONE* parent, const char* name, const VEC3& pivot, const VEC3& target);
  // 3,000 bones, "c<chain>_<i>": 100 chains of 30; in each group of ten
  // chains every chain hangs from the previous one's fifth bone, so the
  // tree is deep as well as long.
  void AddDeepRig();
  DL_BONE* Bone(const char* name);
  // Recorded undo steps of the host.
  int UndoStates() const;
  // The host's undo to the given state.
  void Undo(int state);
  bool Logged(const std::string& text) const;
  // Every bone in preorder: depth, name, points, flags other than selection,
  // and the mirror bone.
  std::string Tree();
  std::string Selected();
};

// Mouse input with modifier keys held, in one SendInput call.
void ClickWith(POINT at, bool ctrl, bool shift, bool right = false);
void DoubleClickAt(POINT at);
void DragFromTo(POINT from, POINT to, bool ctrl, bool shift);
// The parts of a drag, each followed by pumping the messages it caused.
void MouseDownAt(POINT at);
void MouseMoveTo(POINT at);
void MouseUp(bool ctrl, bool shift);
void WheelAt(POINT at, int delta);
// A pixel of the screen.
COLORREF ScreenPixel(POINT at);

// Runs the steps from a thread timer, each once the queue has been idle for
// a while, inside whichever message loop runs then (a popup menu's, a modal
// dialog's or this function's own); returns when all have run and the
// queue is idle again, false on a timeout.
bool RunScript(std::vector<std::function<void()>> steps, int timeout_ms = 20000);
// A step that lets the script go on only once `ready` holds, asked again at
// each idle tick until then: input that opens a dialog may reach the queue
// late on a loaded machine, after the queue has looked idle.
std::function<void()> WaitFor(std::function<bool()> ready);

// Presses the keys of a popup menu: n times Down, then Enter.
void ChooseMenuItem(int downs);
// A window of this thread with the caption (a search by caption alone would
// find one that another program shows on the same desktop).
HWND ThreadWindowCaptioned(const char* caption);
// The popup menu this thread shows now, none when no menu is open.
HWND OpenPopupMenu();
// The enabled state of the items of the popup menu that is open now (by
// command id); empty when none is open.
bool OpenMenuItemEnabled(int command, bool* enabled);
