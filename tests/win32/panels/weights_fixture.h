// The object list, the weight panel and the weight pen panel, real windows
// created against a controller that follows a document of the in-process
// reference host in the weight command. The controller's own panel set is
// the recorder of the native tests; what it refreshes or drops is handed
// on to these panels, as the plug-in's panel set does.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controller/dlmain.h"
#include "host/host_types.h"
#include "mesh/obj.h"
#include "model/model.h"
#include "panels/object_list.h"
#include "panels/weight_panel.h"
#include "panels/weight_pen.h"
#include "refhost/refhost.h"
#include "tests/win32/ui/ui_harness.h"
#include "ui/icon_holder.h"

// Runs action (which may enter a modal loop: a dialog, a popup menu) while a
// thread timer plays the steps one by one, each once the input queue has
// stayed idle; returns how many steps ran.
size_t RunWithSteps(const std::function<void()>& action, std::vector<std::function<void()>> steps);
// The enabled, visible dialog of this thread with that caption, or none.
HWND FindDialog(const char* caption);
// A click in the middle of a dialog's control, or at a point of a window's
// client area.
void ClickControl(HWND dialog, int id);
void ClickClient(HWND window, int x, int y, bool right = false);
void DoubleClickClient(HWND window, int x, int y);
// The colour on the screen at a point of a window's client area (after
// everything waiting has been painted).
COLORREF PixelAt(HWND window, int x, int y);

class WeightPanelsTest : public ::testing::Test {
 protected:
  static DLMAIN* target;
  static int MQAPI Event(MQDocument doc, int code, void* option);

  void SetUp() override;
  void TearDown() override;

  int Send(int code, void* option = nullptr) { return Event(RefHost().document, code, option); }
  void OpenDocument();
  // The host's object list changed: the controller takes it over.
  void ObjectsChanged() { Send(220); }
  void Undo(int state);
  int UndoStates() const { return RefHost().undo_state; }
  DL_MODEL* Model() const { return plugin->model; }

  // A host object: a strip of quads along x.
  RH_OBJECT* AddStrip(const char* name, int quads);
  // Three bones (root, arm, hand) and an object weighted onto them by the
  // automatic weights; the object becomes current.
  DL_OBJ* WeightedStrip(const char* name);
  // The character of the demonstration on its skeleton, weighted
  // automatically, and two small objects beside it. The character becomes
  // current.
  DL_OBJ* WeightedCharacter();

  // The panels, created, placed apart and shown.
  void CreatePanels();
  DLP_OBJLISTONE* ObjectRow(int i) { return objlist.rows.at(static_cast<size_t>(i)).get(); }
  DLP_OBJWEITONE* WeightRow(int i) { return objweit.rows.at(static_cast<size_t>(i)).get(); }
  DLP_WEITPALONE* PaletteRow(int i) { return weitpen.palette.rows.at(static_cast<size_t>(i)).get(); }
  // Rows shown, counted by their own visibility flag.
  template <typename ROWS>
  static int ShownRows(const ROWS& rows) {
    int n = 0;
    for (const auto& r : rows) n += (GetWindowLongA(r->window, GWL_STYLE) & WS_VISIBLE) != 0 ? 1 : 0;
    return n;
  }
  bool Enabled(HWND panel, int id) const { return IsWindowEnabled(GetDlgItem(panel, id)) != FALSE; }
  // Opens the popup menu of a panel's button and chooses its item'th item
  // (from 1) with the keyboard.
  void ChooseFromMenu(HWND panel, int button, int item);

  TEST_CONTROLLER* host = nullptr;
  DLMAIN* plugin = nullptr;
  UICON icons[2];
  DLP_OBJLIST objlist;
  DLP_OBJWEIT objweit;
  DLP_WEITPEN weitpen;
};
