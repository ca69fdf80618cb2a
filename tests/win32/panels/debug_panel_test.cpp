// The debug panel as the log window of the plug-in: log lines arrive in its
// box, the box keeps at most 65,536 characters of whole lines, the panel
// opens where its record with size says and records resizes, and a close
// ends it for the rest of the run.
#include <string>
#include <vector>

#include "base/log.h"
#include "panels/debug_panel.h"
#include "resources/ids.h"
#include "tests/win32/panels/controller_panels_fixture.h"
#include "ui/editdlgmess.h"
#include "ui/modal.h"

namespace {

class DebugPanelTest : public ControllerPanelsTest {
 protected:
  DLP_DEBUG panel;
  HWND hwnd = nullptr;

  void CreatePanel() {
    ASSERT_TRUE(panel.Create(plugin, TestModule(), host->main_window));
    hwnd = panel.window;
    ShowWindow(hwnd, SW_SHOW);
    PumpMessages();
  }
  void TearDown() override {
    if (hwnd != nullptr && IsWindow(hwnd)) DestroyWindow(hwnd);
    ControllerPanelsTest::TearDown();
  }
  std::string LogText() const {
    if (panel.log.window == nullptr) return std::string();
    int n = GetWindowTextLengthA(panel.log.window);
    std::vector<char> text(static_cast<size_t>(n) + 1, '\0');
    GetWindowTextA(panel.log.window, text.data(), n + 1);
    return text.data();
  }
  // The log box covers the panel's client area.
  void ExpectBoxFillsPanel() const {
    RECT c, b;
    GetClientRect(hwnd, &c);
    GetWindowRect(panel.log.window, &b);
    MapWindowPoints(HWND_DESKTOP, hwnd, reinterpret_cast<POINT*>(&b), 2);
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.right, c.right);
    EXPECT_EQ(b.bottom, c.bottom);
  }
};

TEST_F(DebugPanelTest, LogLinesArriveAndTheBoxKeepsWholeLinesUnderTheLimit) {
  CreatePanel();
  DLLog("ボーン %d 本", 3);
  EXPECT_EQ(LogText(), "ボーン 3 本\r\n");
  // 80 lines of about 1,000 bytes (a log line holds at most 1,022), with a
  // double-byte character in each: more than the box keeps.
  std::string dots(990, '.');
  auto line = [&dots](int i) {
    char head[16];
    snprintf(head, sizeof head, "行%04d ", i);
    return head + dots + "\r\n";
  };
  // Each line as the box's rule says (the rule itself is tested on its own).
  std::string expected = LogText();
  for (int i = 0; i < 80; ++i) {
    DLLog("行%04d %s", i, dots.c_str());
    expected = AppendToLog(expected, (line(i).substr(0, line(i).size() - 2) + "\n").c_str(), 65536);
    ASSERT_EQ(LogText(), expected) << i;
  }
  std::string text = LogText();
  const size_t line_size = line(0).size();
  EXPECT_LT(text.size(), 65536u);
  EXPECT_GE(text.size(), 65536u - line_size);
  // Whole lines from the start, the last line last.
  EXPECT_EQ(text.size() % line_size, 0u);
  size_t first_kept = 80 - text.size() / line_size;
  EXPECT_EQ(text.substr(0, line_size), line(static_cast<int>(first_kept)));
  EXPECT_EQ(text.substr(text.size() - line_size), line(79));
  // The last line is in view.
  LRESULT lines = SendMessageA(panel.log.window, EM_GETLINECOUNT, 0, 0);
  LRESULT first = SendMessageA(panel.log.window, EM_GETFIRSTVISIBLELINE, 0, 0);
  RECT c;
  GetClientRect(panel.log.window, &c);
  EXPECT_GT(first, 0);
  EXPECT_GT(first, lines - 1 - c.bottom / 8);
}

TEST_F(DebugPanelTest, OpensWhereItsRecordWithSizeSaysAndRecordsEveryResize) {
  UWINPOS& record = plugin->placements[PLACE_DEBUG];
  ASSERT_EQ(record.with_size, 1);
  record.stored = 1;
  record.x = 300;
  record.y = 50;
  record.width = 220;
  record.height = 260;
  plugin->save_settings = FALSE;  // a resize records all the same
  CreatePanel();
  RECT main, r;
  GetWindowRect(host->main_window, &main);
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, main.left + 300);
  EXPECT_EQ(r.top, main.top + 50);
  EXPECT_EQ(r.right - r.left, 220);
  EXPECT_EQ(r.bottom - r.top, 260);
  ExpectBoxFillsPanel();

  // A real drag of the bottom-right corner of the frame.
  FocusWindow(hwnd);
  PointerTo(r.right - 2, r.bottom - 2);
  PumpMessages();
  // The press starts the system's sizing loop; the rest runs inside it.
  RunWithTimerSteps(
      [] {
        PointerButton(true);
        PumpMessages(100);
      },
      {[&] { PointerTo(r.right + 20, r.bottom + 10); }, [&] { PointerTo(r.right + 40, r.bottom + 30); },
       [] { PointerButton(false); }});
  PumpMessages(100);
  GetWindowRect(hwnd, &r);
  // Grabbed 2 pixels inside the corner, let go 40 and 30 pixels outside.
  EXPECT_EQ(r.right - r.left, 220 + 42);
  EXPECT_EQ(r.bottom - r.top, 260 + 32);
  EXPECT_EQ(record.width, 220 + 42);
  EXPECT_EQ(record.height, 260 + 32);
  EXPECT_EQ(record.x, r.left - main.left);
  ExpectBoxFillsPanel();
}

TEST_F(DebugPanelTest, WithoutARecordTheFirstShowRecordsWhereItStands) {
  UWINPOS& record = plugin->placements[PLACE_DEBUG];
  ASSERT_EQ(record.stored, 0);
  CreatePanel();
  RECT main, r;
  GetWindowRect(host->main_window, &main);
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(record.stored, 1);
  EXPECT_EQ(record.x, r.left - main.left);
  EXPECT_EQ(record.y, r.top - main.top);
  EXPECT_EQ(record.width, r.right - r.left);
  EXPECT_EQ(record.height, r.bottom - r.top);
}

TEST_F(DebugPanelTest, ACloseEndsItForTheRestOfTheRun) {
  CreatePanel();
  DLLog("before");
  EXPECT_EQ(LogText(), "before\r\n");
  FocusWindow(panel.log.window);
  PressKey(VK_F4, false, false, true);  // Alt+F4
  PumpMessages(100);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(panel.window, nullptr);
  EXPECT_EQ(panel.log.window, nullptr);
  // Lines are dropped from now on, and showing it again brings nothing.
  DLLog("after");
  panel.Append("after\n");
  EXPECT_FALSE(panel.Show(SW_SHOW));
  EXPECT_EQ(panel.window, nullptr);
}

TEST_F(DebugPanelTest, Pictures) {
  OpenDocument();
  MakeSkeleton();
  UWINPOS& record = plugin->placements[PLACE_DEBUG];
  record.stored = 1;
  record.x = 200;
  record.y = 40;
  record.width = 300;
  record.height = 200;
  CreatePanel();
  DLLog("DLMAIN::InitializeSub ***");
  DLLog("bone_num(%d)", Model()->bone_count);
  for (DL_BONE* b = Model()->first_bone; b != nullptr; b = b->NextInPreorder()) DLLog("ボーン「%s」 id %d", b->name, b->id);
  DLLog("ヘルプが開けません: %s", "C:\\help\\index.html");
  EXPECT_TRUE(SaveScreenshot(hwnd, "debug_panel"));
  // While a modal window runs, the floating panels are disabled.
  {
    MODAL_SCOPE scope(host->main_window);
    EXPECT_FALSE(IsWindowEnabled(hwnd));
    EXPECT_TRUE(SaveScreenshot(hwnd, "debug_panel_disabled"));
  }
  EXPECT_TRUE(IsWindowEnabled(hwnd));
}

}  // namespace
