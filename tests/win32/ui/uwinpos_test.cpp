// Placement against the host main window, through the registry.
#include <gtest/gtest.h>

#include "resources/ids.h"
#include "tests/win32/ui/ui_harness.h"
#include "ui/ureg.h"
#include "ui/uwinpos.h"

namespace {

// A test-only key under HKEY_CURRENT_USER. It is deleted before and after use, so each run starts
// with no stored records.
const char* kKey = "Software\\Zenta\\MQRigvaneTest";

// The outer screen rectangle, frame included, which is what the recorded offsets are compared
// against.
RECT OuterOf(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  return r;
}

// The owner and the placement slot are set before creation so the panel can find its record while
// it is created. Showing the panel and pumping messages lets placement and first-show recording
// finish before this returns.
HWND ShowPanel(TEST_PANEL* panel, TEST_CONTROLLER* host, int template_id, int placement) {
  panel->owner = &host->controller;
  panel->placement = placement;
  HWND hwnd = panel->CreateModeless(TestModule(), template_id, host->main_window);
  if (hwnd != nullptr) ShowWindow(hwnd, SW_SHOW);
  PumpMessages();
  return hwnd;
}

TEST(Placement, RecordedAtTheFirstShowAndRestoredAtTheNextStart) {
  RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
  RECT first;
  {
    TEST_CONTROLLER host(100, 80);
    TEST_PANEL panel;
    HWND hwnd = ShowPanel(&panel, &host, IDD_COMMAND, PLACE_COMMAND);
    ASSERT_NE(hwnd, nullptr);
    const UWINPOS& rec = host.controller.placements[PLACE_COMMAND];
    // stored is already 1 after the first show, before any move.
    EXPECT_EQ(rec.stored, 1);
    // The user moves it; the record follows once settings are kept.
    SetWindowPos(hwnd, nullptr, 400, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    PumpMessages();
    first = OuterOf(hwnd);
    // The record holds an offset from the host's origin, not a screen position: a left edge of 400
    // with the host at 100 gives x = 300.
    EXPECT_EQ(rec.x, first.left - 100);
    EXPECT_EQ(rec.y, first.top - 80);
    UREG key;
    // OpenWrite, like OpenRead below, returns 1 on success.
    ASSERT_EQ(key.OpenWrite(kKey), 1);
    // Save writes the record under the name "command"; Load below reads it back under the same
    // name.
    rec.Save(&key, "command");
    DestroyWindow(hwnd);
  }
  // Next start: the host window elsewhere; the panel keeps its offset.
  TEST_CONTROLLER host(150, 100);
  UREG key;
  ASSERT_EQ(key.OpenRead(kKey), 1);
  host.controller.placements[PLACE_COMMAND].Load(&key, "command");
  TEST_PANEL panel;
  HWND hwnd = ShowPanel(&panel, &host, IDD_COMMAND, PLACE_COMMAND);
  RECT r = OuterOf(hwnd);
  // The host moved by (50, 20) between the two starts, from (100, 80) to (150, 100), so the panel
  // lands 50 pixels further right and 20 pixels further down.
  EXPECT_EQ(r.left, first.left + 50);
  EXPECT_EQ(r.top, first.top + 20);
  DestroyWindow(hwnd);
  RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
}

// With the host at 0 and x = -50, the panel would start 50 pixels left of the desktop. It is
// pulled to left 0, while y = 20, already inside the desktop, is kept.
TEST(Placement, APanelOffTheDesktopIsPulledBackOntoIt) {
  TEST_CONTROLLER host(0, 0);
  UWINPOS& rec = host.controller.placements[PLACE_MAKE];
  rec.stored = 1;
  rec.x = -50;
  rec.y = 20;
  TEST_PANEL panel;
  HWND hwnd = ShowPanel(&panel, &host, IDD_MAKE, PLACE_MAKE);
  RECT r = OuterOf(hwnd);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 20);
  DestroyWindow(hwnd);
}

// A monitor source: it fills at most max rectangles and returns how many it wrote. Given fewer
// than two slots, it reports none.
int TwoMonitors(PLACE_RECT* out, int max) {
  if (max < 2) return 0;
  out[0] = PLACE_RECT{0, 0, 1280, 1024};
  out[1] = PLACE_RECT{-1280, 0, 0, 1024};  // a second monitor left of the first
  return 2;
}

TEST(Placement, ASecondMonitorIsPartOfTheDesktop) {
  // The same record, x = -600, is used twice. With the second monitor spanning -1280 to 0, the
  // panel stays at -600. With no source set, it is clamped to 0.
  for (bool two : {true, false}) {
    SetMonitorSource(two ? TwoMonitors : nullptr);
    TEST_CONTROLLER host(0, 0);
    UWINPOS& rec = host.controller.placements[PLACE_MAKE];
    rec.stored = 1;
    rec.x = -600;
    rec.y = 10;
    TEST_PANEL panel;
    HWND hwnd = ShowPanel(&panel, &host, IDD_MAKE, PLACE_MAKE);
    EXPECT_EQ(OuterOf(hwnd).left, two ? -600 : 0);
    DestroyWindow(hwnd);
  }
  // Clearing the source lets later tests see the real monitors again.
  SetMonitorSource(nullptr);
}

TEST(Placement, MovingBeforeSettingsAreKeptRecordsNothing) {
  // With save_settings false, moving the panel must leave the record as it was. A copy taken
  // before the move is compared field by field.
  TEST_CONTROLLER host(100, 80, /*save_settings=*/false);
  TEST_PANEL panel;
  HWND hwnd = ShowPanel(&panel, &host, IDD_COMMAND, PLACE_COMMAND);
  UWINPOS before = host.controller.placements[PLACE_COMMAND];
  SetWindowPos(hwnd, nullptr, 500, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  PumpMessages();
  EXPECT_EQ(host.controller.placements[PLACE_COMMAND].x, before.x);
  EXPECT_EQ(host.controller.placements[PLACE_COMMAND].y, before.y);
  DestroyWindow(hwnd);
}

// Two different dialogs share the PLACE_MTLPROP record, so the second opens where the first was
// left.
TEST(Placement, ObjectAndMaterialOptionsShareOneRecord) {
  TEST_CONTROLLER host(100, 80);
  RECT opened_second = {};
  TEST_PANEL object_options;
  object_options.owner = &host.controller;
  object_options.placement = PLACE_MTLPROP;
  // A modal panel places itself at WM_INITDIALOG.
  object_options.on_init = [&](HWND) { object_options.PlaceBy(PLACE_MTLPROP); };
  RunModalScript(&object_options, TestModule(), IDD_OBJOPTION, host.main_window, {
      [&](HWND dlg) { SetWindowPos(dlg, nullptr, 333, 222, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
  });
  TEST_PANEL material_options;
  material_options.owner = &host.controller;
  material_options.placement = PLACE_MTLPROP;
  material_options.on_init = [&](HWND) { material_options.PlaceBy(PLACE_MTLPROP); };
  RunModalScript(&material_options, TestModule(), IDD_MTLOPTION, host.main_window, {
      [&](HWND dlg) { opened_second = OuterOf(dlg); },
  });
  // The second dialog opening at (333, 222) shows that the move made in the first dialog reached
  // the shared record.
  EXPECT_EQ(opened_second.left, 333);
  EXPECT_EQ(opened_second.top, 222);
}

}  // namespace
