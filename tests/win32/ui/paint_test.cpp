// FillBox on a real window, read back from the screen: the box is clipped to
// the window's client area, and a box outside it paints nothing. Statics and
// buttons draw through their parent's clipping (CS_PARENTDC), so the window's
// device context alone does not keep a box inside.
#include <gtest/gtest.h>

#include "resources/ids.h"
#include "tests/win32/ui/ui_harness.h"
#include "ui/paint.h"

namespace {

struct PAINT_FIXTURE {
  TEST_CONTROLLER host;
  TEST_PANEL panel;
  HWND hwnd = nullptr;
  HWND area = nullptr;
  POINT origin = {0, 0};  // the area's client origin on the screen
  PAINT_FIXTURE() {
    panel.owner = &host.controller;
    hwnd = panel.CreateModeless(TestModule(), IDD_DEBUG, host.main_window);
    area = CreateWindowExA(0, "static", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 30, 30, 100, 60, hwnd, nullptr,
                           TestModule(), nullptr);
    ShowWindow(hwnd, SW_SHOW);
    FocusWindow(hwnd);
    ClientToScreen(area, &origin);
  }
  ~PAINT_FIXTURE() {
    if (hwnd != nullptr) DestroyWindow(hwnd);
  }
  // The screen colour at a point of the area's client coordinates (which
  // may lie outside it, on the panel).
  // Wine shows a window's drawing on the screen once messages run.
  COLORREF At(int x, int y) const {
    PumpMessages(20);
    return ScreenColourAt(origin.x + x, origin.y + y);
  }
};

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kBlue = RGB(0, 0, 255);

TEST(FillBox, ABoxOverTheEdgeIsClippedToTheClientArea) {
  PAINT_FIXTURE f;
  ASSERT_NE(f.area, nullptr);
  COLORREF panel_colour = f.At(110, 20);
  ASSERT_NE(panel_colour, kRed);
  // Right edge: 80 .. 130 in an area 100 wide.
  FillBox(f.area, 80, 10, 50, 20, RGBA8(255, 0, 0, 255));
  EXPECT_EQ(f.At(80, 10), kRed);
  EXPECT_EQ(f.At(99, 29), kRed);
  EXPECT_EQ(f.At(90, 30), panel_colour);  // the box is 20 high: row 30 is not in it
  EXPECT_EQ(f.At(100, 20), panel_colour);
  EXPECT_EQ(f.At(110, 20), panel_colour);
  // Left edge: -30 .. 10.
  FillBox(f.area, -30, 40, 40, 10, RGBA8(0, 255, 0, 255));
  EXPECT_EQ(f.At(0, 45), kGreen);
  EXPECT_EQ(f.At(9, 45), kGreen);
  EXPECT_EQ(f.At(10, 45), f.At(50, 5));  // the area's own colour
  EXPECT_EQ(f.At(-1, 45), panel_colour);
  EXPECT_EQ(f.At(-20, 45), panel_colour);
}

TEST(FillBox, ABoxOutsideTheWindowOrEmptyPaintsNothing) {
  PAINT_FIXTURE f;
  ASSERT_NE(f.area, nullptr);
  COLORREF panel_colour = f.At(-10, 20);
  COLORREF area_colour = f.At(50, 30);
  struct CASE {
    int x, y, w, h;
  } cases[] = {
      {-50, 10, 40, 20},  // left of the area
      {-20, 10, 20, 20},  // ends exactly at its left edge
      {100, 10, 20, 20},  // starts at its right edge
      {10, -25, 20, 20},  // above
      {10, 60, 20, 20},   // below
      {10, 10, 0, 20},    // no width
      {10, 10, 20, 0},    // no height
  };
  for (const CASE& c : cases) {
    FillBox(f.area, c.x, c.y, c.w, c.h, RGBA8(0, 0, 255, 255));
    for (int dx : {0, c.w / 2, c.w - 1})
      for (int dy : {0, c.h / 2, c.h - 1})
        EXPECT_NE(f.At(c.x + dx, c.y + dy), kBlue) << c.x << "," << c.y << " " << c.w << "x" << c.h;
  }
  EXPECT_EQ(f.At(-10, 20), panel_colour);
  EXPECT_EQ(f.At(50, 30), area_colour);
  // A null window is no window.
  FillBox(nullptr, 0, 0, 10, 10, RGBA8(0, 0, 255, 255));
}

}  // namespace
