// Scroll bars act only on what their own window sends: a panel passes every
// WM_VSCROLL to each of its bars, and a real click on one bar's arrow moves
// that bar alone.
#include <gtest/gtest.h>

#include "resources/ids.h"
#include "tests/win32/ui/ui_harness.h"
#include "ui/udlg_scroll.h"

namespace {

void ClickDownArrow(const UDLGSCROLL& bar) {
  RECT r;
  GetWindowRect(bar.window, &r);
  ClickAt((r.left + r.right) / 2, r.bottom - 5);
}

TEST(ScrollBarNotices, AClickMovesOnlyTheBarThatWasClicked) {
  TEST_CONTROLLER host;
  TEST_PANEL panel;
  panel.owner = &host.controller;
  UDLGSCROLL left, right;
  int changes = 0;
  panel.on_message = [&](HWND, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
    if (message != WM_VSCROLL) return 0;
    changes += left.HandleScroll(message, wparam, lparam) ? 1 : 0;
    changes += right.HandleScroll(message, wparam, lparam) ? 1 : 0;
    return 1;
  };
  HWND hwnd = panel.CreateModeless(TestModule(), IDD_DEBUG, host.main_window);  // no controls of its own
  ASSERT_NE(hwnd, nullptr);
  for (UDLGSCROLL* bar : {&left, &right}) {
    bar->CreateVertical(hwnd, SB_CTL, 14, bar == &left);
    bar->SetRange(0, 100);
    bar->SetPage(10);
  }
  ShowWindow(hwnd, SW_SHOW);
  FocusWindow(hwnd);

  ClickDownArrow(right);
  PumpMessages(100);
  EXPECT_EQ(right.position, 1);
  EXPECT_EQ(left.position, 0);
  EXPECT_EQ(changes, 1);

  ClickDownArrow(left);
  ClickDownArrow(left);
  PumpMessages(100);
  EXPECT_EQ(left.position, 2);
  EXPECT_EQ(right.position, 1);
  EXPECT_EQ(changes, 3);
  // What the bars show is what they hold.
  EXPECT_EQ(left.GetPos(), 2);
  EXPECT_EQ(right.GetPos(), 1);
  DestroyWindow(hwnd);
}

}  // namespace
