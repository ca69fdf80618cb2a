// Panel tests against a controller that follows a document of the
// in-process reference host, as the plug-in does inside the host: host
// events reach the controller, its redraws and undo steps reach the host.
// The controller's own panel set is the recorder of the native tests; its
// refreshes, record drops and dialogs can be passed on to real panels.
// Also: input helpers beyond the harness's, and scripts that run inside
// whatever modal loop a click opens.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "controller/dlmain.h"
#include "refhost/refhost.h"
#include "tests/controller/fake_panels.h"
#include "tests/win32/ui/ui_harness.h"

struct DL_MODEL;
struct DL_OBJ;

struct DOCUMENT_HOST {
  TEST_CONTROLLER host;
  DLMAIN& controller;

  // Initialised with no stored settings, a document with the given host
  // objects open, the plug-in switched on, in the given mode.
  DOCUMENT_HOST();
  ~DOCUMENT_HOST();
  DOCUMENT_HOST(const DOCUMENT_HOST&) = delete;
  DOCUMENT_HOST& operator=(const DOCUMENT_HOST&) = delete;

  int Send(int code, void* option = nullptr);
  // Opens the reference host's document (its objects as they are now) and
  // switches the plug-in on.
  void OpenAndActivate(int mode);
  void Undo(int state);
  int UndoStates() const { return RefHost().undo_state; }
  DL_MODEL* model() const { return controller.model; }
  // A strip of quads along x in the host document; vertex i at (i / 2, i % 2, 0).
  static RH_OBJECT* AddStrip(const char* name, int quads);
  // The record of the host object with that index, made current.
  DL_OBJ* MakeCurrent(int host_index);
};

// Input beyond the harness: both clicks of a double click in one call, a
// right-button drag, wheel notches (negative: towards the user).
void DoubleClickAt(int x, int y);
void RightDrag(int x0, int y0, int x1, int y1);
void WheelAt(int x, int y, int notches);
void ClickDialogItem(HWND dialog, int id);
// The screen's pixel (after the windows painted).
COLORREF ScreenPixel(int x, int y);
// The enabled, visible dialog of this thread that is not a child: the modal
// dialog (or message box) in front.
HWND ModalInFront();
// Runs action (which opens something modal); the steps run one by one from
// a thread timer inside the modal loop, each once the input queue is idle.
// A modal window still open a while after the last step is cancelled, so
// that a test fails instead of hanging. False when steps were left.
bool RunScripted(const std::function<void()>& action, std::vector<std::function<void()>> steps);
