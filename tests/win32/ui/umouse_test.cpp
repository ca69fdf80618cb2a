// The pointer state follows the MK_ flags of each mouse message: presses and
// releases in any order, and a release that a popup menu ate, leave the
// buttons as the mouse really has them.
#include <gtest/gtest.h>

#include <vector>

#include "resources/ids.h"
#include "tests/win32/ui/ui_harness.h"
#include "ui/umouse.h"

namespace {

// A clickable static that keeps a UMOUSE as a draw area does.
class MOUSE_AREA : public UWIN {
 public:
  UMOUSE mouse;
  std::vector<UINT> messages;
  LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
        messages.push_back(message);
        mouse.SetButtons(wparam);
        mouse.Update(hwnd);
        break;
      default:
        break;
    }
    return CallPrevious(hwnd, message, wparam, lparam);
  }
};

struct AREA_FIXTURE {
  TEST_CONTROLLER host;
  TEST_PANEL panel;
  MOUSE_AREA area;
  HWND hwnd = nullptr;
  POINT centre = {0, 0};
  AREA_FIXTURE() {
    panel.owner = &host.controller;
    hwnd = panel.CreateModeless(TestModule(), IDD_DEBUG, host.main_window);
    area.CreateChild("static", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, UWIN_RECT{10, 10, 120, 80}, hwnd, 0,
                     TestModule(), SW_SHOW);
    ShowWindow(hwnd, SW_SHOW);
    FocusWindow(hwnd);
    centre = CentreOf(area.window);
  }
  ~AREA_FIXTURE() {
    if (hwnd != nullptr) DestroyWindow(hwnd);
  }
  int After(std::function<void()> input) {
    input();
    PumpMessages(60);
    return area.mouse.buttons;
  }
};

TEST(MouseState, ButtonsFollowEachMessagesFlags) {
  AREA_FIXTURE f;
  ASSERT_NE(f.area.window, nullptr);
  int x = f.centre.x, y = f.centre.y;
  EXPECT_EQ(f.After([&] { PointerTo(x, y); }), 0);
  EXPECT_EQ(f.After([&] { PointerButton(true); }), UMOUSE::LEFT);
  EXPECT_EQ(f.After([&] { PointerTo(x + 6, y + 4); }), UMOUSE::LEFT);
  EXPECT_EQ(f.area.mouse.delta_x, 6);
  EXPECT_EQ(f.area.mouse.delta_y, 4);
  EXPECT_EQ(f.After([&] { PointerButton(true, true); }), UMOUSE::LEFT | UMOUSE::RIGHT);
  // The left goes up first: the right is still held.
  EXPECT_EQ(f.After([&] { PointerButton(false); }), UMOUSE::RIGHT);
  EXPECT_EQ(f.After([&] { PointerButton(false, true); }), 0);
}

struct MENU_EATER {
  static void CALLBACK Release(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    PointerButton(false);
    PressKey(VK_ESCAPE);
  }
};

TEST(MouseState, AReleaseEatenByAMenuLeavesNoButtonHeld) {
  AREA_FIXTURE f;
  ASSERT_NE(f.area.window, nullptr);
  int x = f.centre.x, y = f.centre.y;
  f.After([&] { PointerTo(x, y); });
  ASSERT_EQ(f.After([&] { PointerButton(true); }), UMOUSE::LEFT);
  // A menu opens while the button is down; the release happens in its loop.
  f.area.messages.clear();
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 1, "項目");
  SetTimer(nullptr, 0, 100, MENU_EATER::Release);
  TrackPopupMenu(menu, 0, x + 200, y, 0, f.hwnd, nullptr);
  DestroyMenu(menu);
  PumpMessages(60);
  bool saw_release = false;
  for (UINT m : f.area.messages) saw_release = saw_release || m == WM_LBUTTONUP;
  EXPECT_FALSE(saw_release);
  // The next move shows the button up.
  EXPECT_EQ(f.After([&] { PointerTo(x + 3, y + 3); }), 0);
}

}  // namespace
