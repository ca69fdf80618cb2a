// The command panel, the debug panel, the tool option panels and the
// alignment dialog, as real windows against a controller that follows a
// document of the in-process reference host. The controller's own panel
// set is the recorder of the native tests; these panels are created and
// driven directly.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "controller/dlmain.h"
#include "model/bone.h"
#include "model/model.h"
#include "refhost/refhost.h"
#include "tests/win32/ui/ui_harness.h"

class ControllerPanelsTest : public ::testing::Test {
 protected:
  static DLMAIN* target;
  static int MQAPI Event(MQDocument doc, int code, void* option);

  void SetUp() override;
  void TearDown() override;

  int Send(int code, void* option = nullptr) { return Event(RefHost().document, code, option); }
  // Opens the host's document (with an object) and switches the plug-in on.
  void OpenDocument(bool activate = true);
  // A skeleton of six bones: 腰 > 背骨 > 首 > 頭, 背骨 > 左腕 and 右腕;
  // 左腕 and 右腕 selected, 左腕 current.
  void MakeSkeleton();
  DL_BONE* Bone(const char* name) const;
  DL_MODEL* Model() const { return plugin->model; }
  int UndoStates() const { return RefHost().undo_state; }
  // Requests the plug-in sent the host with this code since the last clear.
  int Requests(int code) const;
  std::string Text(HWND dialog, int id) const;
  bool Checked(HWND dialog, int id) const { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
  bool Enabled(HWND dialog, int id) const { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
  void ClickControl(HWND dialog, int id);

  TEST_CONTROLLER* host = nullptr;
  DLMAIN* plugin = nullptr;
};
