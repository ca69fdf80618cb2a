// The log window and the log: whichever way its window goes, the log stops
// writing into it, even when the host main window that owns it destroys it
// before the plug-in unloads.
#include <gtest/gtest.h>
#include <windows.h>

#include "base/log.h"
#include "panels/debug_panel.h"
#include "tests/win32/ui/ui_harness.h"

namespace {

HWND HostMainWindow() {
  return CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW, 100, 80, 400, 300, nullptr, nullptr,
                         TestModule(), nullptr);
}

int CountLines(HWND panel) {
  HWND box = FindWindowExA(panel, nullptr, "EDIT", nullptr);
  return box != nullptr ? static_cast<int>(SendMessageA(box, EM_GETLINECOUNT, 0, 0)) : -1;
}

TEST(DebugPanelOwner, TheLogLetsGoWhenTheHostMainWindowDestroysThePanel) {
  HWND main_window = HostMainWindow();
  ASSERT_NE(main_window, nullptr);
  {
    DLP_DEBUG panel;
    ASSERT_TRUE(panel.Create(nullptr, TestModule(), main_window));
    HWND window = panel.window;
    EXPECT_EQ(LogSinkContext(), &panel);
    DLLog("first");
    EXPECT_GE(CountLines(window), 1);

    DestroyWindow(main_window);  // the owned panel goes with it
    PumpMessages(0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(LogSinkContext(), nullptr);
    DLLog("nobody reads this");  // goes nowhere
  }  // the unload, after the window is gone
  EXPECT_EQ(LogSinkContext(), nullptr);
}

TEST(DebugPanelOwner, APanelGoingLeavesAnotherSinkAlone) {
  struct OTHER {
    static void Sink(const char*, void* context) { ++*static_cast<int*>(context); }
  };
  HWND main_window = HostMainWindow();
  int lines = 0;
  {
    DLP_DEBUG panel;
    ASSERT_TRUE(panel.Create(nullptr, TestModule(), main_window));
    SetLogSink(OTHER::Sink, &lines);  // someone else took the log meanwhile
  }
  DestroyWindow(main_window);
  PumpMessages(0);
  DLLog("still mine");
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(LogSinkContext(), &lines);
  SetLogSink(nullptr, nullptr);
}

}  // namespace
