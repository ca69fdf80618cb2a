// Tab through a modal dialog with spinners, by real keys: the dialog manager
// walks its children in z-order, and a spinner's container stands where its
// template edit stood and hands the focus on to the edit inside.
#include <gtest/gtest.h>

#include <string>

#include "resources/ids.h"
#include "tests/win32/ui/ui_harness.h"
#include "ui/udlg_edit.h"
#include "ui/udlg_spinner.h"

namespace {

// Copies at most 255 characters of the window's text. The buffer starts empty, so a read that
// fails gives "".
std::string TextOf(HWND hwnd) {
  char text[256] = "";
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

// The motion property dialog: name, start, end, rate, loop, bone, OK.
struct MOTPROP_TABS {
  TEST_CONTROLLER host;
  TEST_PANEL panel;
  // These wrappers are bound in on_init, so their windows exist only while Run is inside the
  // dialog. A test that compares handles must copy them inside a step.
  UDLGTEXT name;
  UDLGINT start;
  UDLGINT end;
  UDLGFLOAT rate;

  // Only installs on_init, which binds and fills each wrapper when the dialog starts. start is set
  // to 0, so its text is the single character "0", which the first test expects to be selected as
  // the range 0..1.
  MOTPROP_TABS() {
    panel.owner = &host.controller;
    panel.on_init = [this](HWND dlg) {
      name.Bind(dlg, IDC_MOTPROP_NAME);
      name.SetText("%s", "mot1");
      start.Bind(dlg, IDC_MOTPROP_START);
      start.SetValue(0);
      end.Bind(dlg, IDC_MOTPROP_END);
      end.SetValue(100);
      rate.Bind(dlg, IDC_MOTPROP_RATE);
      rate.SetValue(30.0f);
    };
  }
  // Plays the steps inside a modal IDD_MOTPROP dialog owned by the host's main window and returns
  // whatever RunModalScript returns. The steps are moved in.
  INT_PTR Run(std::vector<std::function<void(HWND)>> steps) {
    return RunModalScript(&panel, TestModule(), IDD_MOTPROP, host.main_window, std::move(steps));
  }
};

// Focus starts on the name edit. Four Tabs must visit start, end, rate and loop, and four presses
// with the third flag set must come back through rate, end, start and name. Each step records the
// focus that the previous step's key moved.
TEST(TabOrder, TabVisitsEverySpinnerInTemplateOrderAndBack) {
  MOTPROP_TABS f;
  std::vector<HWND> forward, backward;
  // The handles are copied in the first step because the windows go away with the dialog, before
  // the checks below run.
  HWND loop = nullptr, name = nullptr, start = nullptr, end = nullptr, rate = nullptr;
  // 99 is beyond any selection end in a one-character edit, so if EM_GETSEL never ran, the checks
  // fail.
  DWORD selection_start = 99, selection_end = 99;
  f.Run({
      [&](HWND dlg) {
        // The windows go with the dialog: keep their handles.
        loop = GetDlgItem(dlg, IDC_MOTPROP_LOOP);
        // A spinner is compared by its inner edit, because that is the window that ends up holding
        // the focus.
        name = f.name.window, start = f.start.edit.window, end = f.end.edit.window, rate = f.rate.edit.window;
        FocusWindow(f.name.window);
      },
      [&](HWND) { PressKey(VK_TAB); },
      [&](HWND) {
        forward.push_back(GetFocus());
        // The selection is read here, before the next Tab moves the focus away and the edit loses
        // it.
        SendMessageA(GetFocus(), EM_GETSEL, reinterpret_cast<WPARAM>(&selection_start),
                     reinterpret_cast<LPARAM>(&selection_end));
        PressKey(VK_TAB);
      },
      [&](HWND) {
        forward.push_back(GetFocus());
        PressKey(VK_TAB);
      },
      [&](HWND) {
        forward.push_back(GetFocus());
        PressKey(VK_TAB);
      },
      [&](HWND) {
        forward.push_back(GetFocus());
        // loop was the last control reached going forward. From here the third argument sends the
        // focus back the other way.
        PressKey(VK_TAB, false, true);
      },
      [&](HWND) {
        backward.push_back(GetFocus());
        PressKey(VK_TAB, false, true);
      },
      [&](HWND) {
        backward.push_back(GetFocus());
        PressKey(VK_TAB, false, true);
      },
      [&](HWND) {
        backward.push_back(GetFocus());
        PressKey(VK_TAB, false, true);
      },
      [&](HWND) { backward.push_back(GetFocus()); },
  });
  // These are ASSERTs because the indexing below would run past the end if a step never recorded
  // its focus.
  ASSERT_EQ(forward.size(), 4u);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(forward[0], start);
  // As for any edit reached by Tab, its text is selected.
  EXPECT_EQ(selection_start, 0u);
  // The text "0" spans the selection 0..1.
  EXPECT_EQ(selection_end, 1u);  // "0"
  EXPECT_EQ(forward[1], end);
  EXPECT_EQ(forward[2], rate);
  // After rate, the focus leaves the spinners for the loop control.
  EXPECT_EQ(forward[3], loop);
  ASSERT_EQ(backward.size(), 4u);
  EXPECT_EQ(backward[0], rate);
  EXPECT_EQ(backward[1], end);
  EXPECT_EQ(backward[2], start);
  // The last backward press leaves the spinners and lands on the text edit where the walk began.
  EXPECT_EQ(backward[3], name);
}

// An emptied number edit gets typed characters, then Tab. The typed value must be taken, the
// control must notify exactly once, and the focus must move on. rate comes back formatted with two
// decimals.
TEST(TabOrder, TabFromANumberEditTakesWhatWasTypedAndNotifiesOnce) {
  MOTPROP_TABS f;
  // -1 marks a count that was never taken, so a skipped step is told apart from zero notices.
  int start_notices = -1, rate_notices = -1;
  HWND after_start = nullptr, after_rate = nullptr, loop = nullptr, end = nullptr;
  std::string start_shown, rate_shown;
  f.Run({
      [&](HWND dlg) {
        loop = GetDlgItem(dlg, IDC_MOTPROP_LOOP);
        end = f.end.edit.window;
        FocusWindow(f.start.edit.window);
      },
      [&](HWND) {
        // Notices are cleared after the edit is emptied, so only what follows the typing and the
        // Tab is counted.
        SetWindowTextA(f.start.edit.window, "");
        f.panel.notices.clear();
        TypeText("42");
        PressKey(VK_TAB);
      },
      [&](HWND) {
        start_notices = f.panel.CountNotices(IDC_MOTPROP_START);
        after_start = GetFocus();
        start_shown = TextOf(f.start.edit.window);
        // The focus jumps straight to rate; the Tab being measured is the one pressed after typing
        // in it.
        FocusWindow(f.rate.edit.window);
      },
      [&](HWND) {
        SetWindowTextA(f.rate.edit.window, "");
        f.panel.notices.clear();
        TypeText("2.5");
        PressKey(VK_TAB);
      },
      [&](HWND) {
        rate_notices = f.panel.CountNotices(IDC_MOTPROP_RATE);
        after_rate = GetFocus();
        rate_shown = TextOf(f.rate.edit.window);
      },
  });
  EXPECT_EQ(start_notices, 1);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(after_start, end);
  // The value is still readable after Run, once the dialog's windows are gone.
  EXPECT_EQ(f.start.GetValue(), 42);
  EXPECT_EQ(start_shown, "42");
  // Going from 0 to 42 counts as one change.
  EXPECT_EQ(f.start.TakeChanged(), 1);
  EXPECT_EQ(rate_notices, 1);
  EXPECT_EQ(after_rate, loop);
  EXPECT_FLOAT_EQ(f.rate.GetValue(), 2.5f);
  // 2.5 comes back as "2.50": the edit is rewritten with two decimals when the Tab is taken.
  EXPECT_EQ(rate_shown, "2.50");
  EXPECT_EQ(f.rate.TakeChanged(), 1);
}

}  // namespace
