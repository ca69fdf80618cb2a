// The window base: binding and unbinding, failed initialisation, hiding on
// close, the controller bracket and the one way of running modal windows.
#include <gtest/gtest.h>

#include "model/model.h"
#include "resources/ids.h"
#include "tests/win32/ui/ui_harness.h"
#include "ui/modal.h"

namespace {

// A UWIN subclass that only counts the messages reaching its procedure and hands each one to the
// previous procedure, so a standard control keeps its own behaviour.
class NULL_CHILD : public UWIN {
 public:
  // Counts calls to WindowProc; a count above zero shows the subclass procedure was installed on
  // the control.
  int messages = 0;
  LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override {
    ++messages;
    return CallPrevious(hwnd, message, wparam, lparam);
  }
};

// Destroying the window must clear both the object's window handle and its saved previous
// procedure, so the object keeps no link to a dead window.
TEST(Uwin, ADestroyedWindowLeavesItsObjectUnbound) {
  TEST_CONTROLLER host;
  NULL_CHILD child;
  HWND edit = child.CreateChild("EDIT", "x", WS_CHILD | WS_VISIBLE, UWIN_RECT{0, 0, 50, 20}, host.main_window, 7,
                                TestModule(), SW_SHOW);
  ASSERT_NE(edit, nullptr);
  // UwinFromWindow maps the handle back to the object that created it, which shows the binding was
  // made at creation.
  EXPECT_EQ(UwinFromWindow(edit), &child);
  // SetWindowTextA sends WM_SETTEXT synchronously, so the counter has risen by the next line
  // without pumping messages.
  SetWindowTextA(edit, "abc");
  EXPECT_GT(child.messages, 0);
  DestroyWindow(edit);
  EXPECT_EQ(child.window, nullptr);
  EXPECT_EQ(child.previous_procedure, nullptr);
}

// Ending the object first must unbind it from a window that stays alive, so that later messages
// never reach a destroyed object.
TEST(Uwin, AnObjectGoneBeforeItsWindowLeavesTheWindowWorking) {
  TEST_CONTROLLER host;
  HWND edit;
  {
    NULL_CHILD child;
    edit = child.CreateChild("EDIT", "x", WS_CHILD | WS_VISIBLE, UWIN_RECT{0, 0, 50, 20}, host.main_window, 7,
                             TestModule(), SW_SHOW);
  }
  // The edit has its own procedure back and no object.
  EXPECT_EQ(UwinFromWindow(edit), nullptr);
  // Setting the text and reading it back shows the edit's own procedure still handles messages
  // after the object is gone.
  SetWindowTextA(edit, "still an edit");
  char text[32];
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "still an edit");
  // Destroyed by hand, because no object is left to own this window.
  DestroyWindow(edit);
}

// With init_result false, initialisation reports failure: the modeless path returns nullptr and
// leaves window unset, and the modal path returns -1.
TEST(Uwin, ADialogWhoseInitialisationFailsIsNotUsed) {
  TEST_CONTROLLER host;
  TEST_PANEL modeless;
  modeless.init_result = false;
  EXPECT_EQ(modeless.CreateModeless(TestModule(), IDD_COMMAND, host.main_window), nullptr);
  EXPECT_TRUE(modeless.init_failed);
  EXPECT_EQ(modeless.window, nullptr);

  TEST_PANEL modal;
  modal.init_result = false;
  // A failed modal start yields -1 rather than a button identifier such as IDOK.
  EXPECT_EQ(modal.CreateModal(TestModule(), IDD_VERSION, host.main_window), -1);
  EXPECT_TRUE(modal.init_failed);
  // The host window was not left disabled.
  EXPECT_TRUE(IsWindowEnabled(host.main_window));
}

// Closing an owned floating panel must hide it, not destroy it: the handle stays valid and stays
// bound to the object, so the panel can be shown again.
TEST(Uwin, AltF4HidesAFloatingPanel) {
  TEST_CONTROLLER host;
  TEST_PANEL panel;
  panel.owner = &host.controller;
  HWND hwnd = panel.CreateModeless(TestModule(), IDD_COMMAND, host.main_window);
  ASSERT_NE(hwnd, nullptr);
  ShowWindow(hwnd, SW_SHOW);
  FocusWindow(hwnd);
  PressKey(VK_F4, false, false, true);
  // The key press goes through the input queue, so messages must be pumped before it reaches the
  // panel's procedure.
  PumpMessages(100);
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_FALSE(IsWindowVisible(hwnd));
  EXPECT_EQ(panel.window, hwnd);
  DestroyWindow(hwnd);
}

// panel_depth rises only while a handler runs with a model present, and it must return to zero
// afterwards, even when the handler removes the model partway through.
TEST(Uwin, TheBracketCountsOnlyWithAModelAndBalances) {
  TEST_CONTROLLER host;
  TEST_PANEL panel;
  panel.owner = &host.controller;
  // Starts at -1, so a handler that never ran fails both depth checks.
  int depth_inside = -1;
  DL_MODEL model;
  panel.on_message = [&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
    if (message != WM_USER) return 0;
    // Reads the depth while the handler is inside the bracket.
    depth_inside = host.controller.panel_depth;
    // The model goes during the handler: the bracket still closes.
    host.controller.model = nullptr;
    return 1;
  };
  HWND hwnd = panel.CreateModeless(TestModule(), IDD_COMMAND, host.main_window);
  ASSERT_NE(hwnd, nullptr);
  SendMessageA(hwnd, WM_USER, 0, 0);
  EXPECT_EQ(depth_inside, 0);  // no model: not counted

  // Both the model and initialized are set before the second send; this test does not separate
  // which of the two the bracket looks at.
  host.controller.model = &model;
  host.controller.initialized = TRUE;
  SendMessageA(hwnd, WM_USER, 0, 0);
  EXPECT_EQ(depth_inside, 1);
  // Back at zero even though the handler removed the model, so closing the bracket does not depend
  // on the model still being there.
  EXPECT_EQ(host.controller.panel_depth, 0);
  DestroyWindow(hwnd);
}

// Timer callback that ends the nested message box by posting IDOK to it. It finds the box by its
// class and the caption "nested". Without it, ModalMessageBox would block the test.
void CALLBACK AnswerNestedBox(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  HWND box = FindWindowA("#32770", "nested");
  if (box != nullptr) PostMessageA(box, WM_COMMAND, IDOK, 0);
}

TEST(Modal, DisablesTheHostAndTheFloatingPanelsAndRestoresEachState) {
  TEST_CONTROLLER host;
  TEST_PANEL a, b;
  HWND pa = a.CreateModeless(TestModule(), IDD_COMMAND, host.main_window);
  HWND pb = b.CreateModeless(TestModule(), IDD_MAKE, host.main_window);
  ASSERT_TRUE(pa && pb);
  EnableWindow(pb, FALSE);  // already disabled: stays so
  // These start out true, so a step that never runs leaves them failing their checks.
  bool main_during = true, a_during = true, a_in_box = true;
  TEST_PANEL dialog;
  INT_PTR code = RunModalScript(&dialog, TestModule(), IDD_VERSION, pa, {
      [&](HWND) {
        main_during = IsWindowEnabled(host.main_window) != FALSE;
        a_during = IsWindowEnabled(pa) != FALSE;
        // A message box nested inside keeps everything disabled.
        SetTimer(nullptr, 0, 50, AnswerNestedBox);
        ModalMessageBox(dialog.window, "text", "nested", MB_OK);
        // Checked after the box returns: the box closing must not re-enable pa while the outer
        // dialog is still open.
        a_in_box = IsWindowEnabled(pa) != FALSE;
      },
  });
  EXPECT_EQ(code, IDOK);
  EXPECT_FALSE(main_during);
  EXPECT_FALSE(a_during);
  EXPECT_FALSE(a_in_box);
  EXPECT_TRUE(IsWindowEnabled(host.main_window));
  EXPECT_TRUE(IsWindowEnabled(pa));
  // pb was disabled before the modal run and is still disabled after it, so restoring puts back
  // each window's earlier state rather than enabling every window.
  EXPECT_FALSE(IsWindowEnabled(pb));
  DestroyWindow(pa);
  DestroyWindow(pb);
}

}  // namespace
