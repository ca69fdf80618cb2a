// Buttons, lists, scroll bars and the log box.
#include <gtest/gtest.h>

#include <string>

#include "resources/ids.h"
#include "tests/win32/ui/ui_harness.h"
#include "ui/editdlgmess.h"
#include "ui/udlg.h"
#include "ui/udlg_list.h"
#include "ui/udlg_scroll.h"
#include "ui/umenu.h"

namespace {

// Owns a host controller and a modeless panel made from the given template, shown and pumped so
// that a test meets it drawn. hwnd stays null when creation fails, which each test checks with
// ASSERT_NE before using it.
struct FLOATING {
  TEST_CONTROLLER host;
  TEST_PANEL panel;
  HWND hwnd = nullptr;
  // The owner is set before the window is created, and the final pump lets the first show and
  // paint be handled before the test sends any input.
  explicit FLOATING(int template_id) {
    panel.owner = &host.controller;
    hwnd = panel.CreateModeless(TestModule(), template_id, host.main_window);
    if (hwnd != nullptr) ShowWindow(hwnd, SW_SHOW);
    PumpMessages();
  }
  // The destructor body runs before the members are destroyed, so the panel window goes while the
  // host main window it was created under still exists.
  ~FLOATING() {
    if (hwnd != nullptr) DestroyWindow(hwnd);
  }
};

// Bind records the smallest and largest of the given ids. Get returns the index of the checked
// button. A real click, sent through SendInput, then checks index 1.
TEST(Radio, NothingCheckedReadsTheFirstButton) {
  FLOATING f(IDD_SELECT);
  ASSERT_NE(f.hwnd, nullptr);
  UDLGRADIO group;
  const int ids[] = {IDC_SELECT_CLICK, IDC_SELECT_RANGE};
  group.Bind(f.hwnd, ids, 2);
  EXPECT_EQ(group.lowest_id, static_cast<uint32_t>(IDC_SELECT_CLICK));
  EXPECT_EQ(group.highest_id, static_cast<uint32_t>(IDC_SELECT_RANGE));
  group.Set(1);
  EXPECT_EQ(group.Get(), 1);
  // The buttons are unchecked behind the group's back, so a Get that returned the index from the
  // last Set would give 1 here instead of 0.
  CheckDlgButton(f.hwnd, IDC_SELECT_CLICK, BST_UNCHECKED);
  CheckDlgButton(f.hwnd, IDC_SELECT_RANGE, BST_UNCHECKED);
  EXPECT_EQ(group.Get(), 0);
  // A real click checks the button and unchecks the other.
  ClickAt(CentreOf(GetDlgItem(f.hwnd, IDC_SELECT_RANGE)).x, CentreOf(GetDlgItem(f.hwnd, IDC_SELECT_RANGE)).y);
  // The click is only queued when ClickAt returns; it must be dispatched before the button's state
  // is read.
  PumpMessages();
  EXPECT_EQ(group.Get(), 1);
}

// Selected gives -1 while nothing is selected, and SelectedData then gives 0. SelectData looks an
// item up by its data and selects it. When no item matches, it returns false and keeps the current
// selection.
TEST(Lists, ItemsCarryTheirDataAndSelectByIt) {
  FLOATING f(IDD_MOTLIST);
  ASSERT_NE(f.hwnd, nullptr);
  UDLGLIST list;
  list.Bind(f.hwnd, IDC_MOTLIST_LIST);
  list.Add("歩き", 0);  // an item without data is passed over by SelectData
  list.Add("mot1", 11);
  list.Add("mot2", 22);
  // count follows each Add: three items give 3.
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(list.Selected(), -1);
  EXPECT_EQ(list.SelectedData(), 0);
  EXPECT_TRUE(list.SelectData(22));
  EXPECT_EQ(list.Selected(), 2);
  EXPECT_EQ(list.SelectedData(), 22);
  // Item 0 carries 0, yet SelectData(0) fails, so data 0 can never be selected by value.
  EXPECT_FALSE(list.SelectData(0));
  EXPECT_FALSE(list.SelectData(99));
  EXPECT_EQ(list.Selected(), 2);

  UDLGCBOX box;
  box.Bind(f.hwnd, IDC_MOTPROP_TARGET_BONE);  // not in this template: no-ops
  box.Add("x", 1);
  // With no control behind it, Selected reads -1 as it would for an empty selection, and the item
  // just added cannot be found.
  EXPECT_EQ(box.Selected(), -1);
  EXPECT_FALSE(box.SelectData(1));
}

// A vertical bar that is its own SB_CTL control on the bone list template, with a wheel step of 20
// set for the wheel test.
struct SCROLL_FIXTURE : FLOATING {
  UDLGSCROLL bar;
  SCROLL_FIXTURE() : FLOATING(IDD_BONELIST) {
    bar.CreateVertical(hwnd, SB_CTL, 14, false);
    bar.SetWheelStep(20);
  }
  // lparam is the bar's own window, which HandleScroll takes as the mark of its own message. In
  // these tests the result is true only when the position moved.
  bool Send(UINT message, WPARAM wparam) { return bar.HandleScroll(message, wparam, reinterpret_cast<LPARAM>(bar.window)); }
};

// With range 0..10 and page 10, the largest position is 10 - 10 = 0. Every scroll code and a
// downward wheel notch therefore leave 0 and report false.
TEST(ScrollBars, APageThatCoversTheRangeIgnoresEveryRequest) {
  SCROLL_FIXTURE f;
  f.bar.SetRange(0, 10);
  f.bar.SetPage(10);
  for (WPARAM code : {SB_LINEDOWN, SB_PAGEDOWN, SB_BOTTOM, SB_LINEUP}) EXPECT_FALSE(f.Send(WM_VSCROLL, code));
  EXPECT_FALSE(f.bar.HandleScroll(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0));
  EXPECT_EQ(f.bar.position, 0);
}

// With range 0..100 and page 10, the top position is 100 - 10 = 90. A line down from there reports
// false, and a page up takes 10 off, giving 80.
TEST(ScrollBars, ThePositionStaysWithinTheRangeLessThePage) {
  SCROLL_FIXTURE f;
  f.bar.SetRange(0, 100);
  f.bar.SetPage(10);
  EXPECT_TRUE(f.Send(WM_VSCROLL, SB_BOTTOM));
  EXPECT_EQ(f.bar.position, 90);
  EXPECT_FALSE(f.Send(WM_VSCROLL, SB_LINEDOWN));
  EXPECT_TRUE(f.Send(WM_VSCROLL, SB_PAGEUP));
  EXPECT_EQ(f.bar.position, 80);
  EXPECT_TRUE(f.Send(WM_VSCROLL, SB_TOP));
  EXPECT_EQ(f.bar.position, 0);
  // Another bar's message is not taken.
  EXPECT_FALSE(f.bar.HandleScroll(WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(f.hwnd)));
}

// The fixture's step is 20. One notch forward (+120) moves 50 to 30, and one notch back (-120)
// moves 30 to 50. Half a notch (60) and two notches (240) are refused outright.
TEST(ScrollBars, WheelNotchesOfExactly120Only) {
  SCROLL_FIXTURE f;
  f.bar.SetRange(0, 100);
  f.bar.SetPage(10);
  // Both the control and the bar's own position are set to 50, so the two agree before the wheel
  // moves them.
  f.bar.SetPos(50);
  f.bar.position = 50;
  EXPECT_TRUE(f.bar.HandleScroll(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0));
  EXPECT_EQ(f.bar.position, 30);
  EXPECT_FALSE(f.bar.HandleScroll(WM_MOUSEWHEEL, MAKEWPARAM(0, 60), 0));
  EXPECT_FALSE(f.bar.HandleScroll(WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0));
  EXPECT_TRUE(f.bar.HandleScroll(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0));
  EXPECT_EQ(f.bar.position, 50);
}

TEST(ScrollBars, TheThumbIsReadBeyondSixteenBits) {
  SCROLL_FIXTURE f;
  f.bar.SetRange(0, 200000);
  f.bar.SetPage(100);
  // SIF_POS stores 150000 in the control itself. The message's 16-bit word can carry only 150000 -
  // 131072 = 18928.
  SCROLLINFO si = {sizeof si, SIF_POS, 0, 0, 0, 150000, 0};
  SetScrollInfo(f.bar.window, SB_CTL, &si, FALSE);
  // The message's word holds 150000 & 0xFFFF; the bar knows the truth.
  // (Without a drag in progress the track position is the position.)
  EXPECT_TRUE(f.Send(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(150000 & 0xFFFF))));
  EXPECT_EQ(f.bar.position, 150000);
}

// Newlines become "\r\n" and the text must stay below limit. "line one\r\n" plus "line two\r\n"
// makes 20 bytes, so the first line goes, leaving 10. Adding "x\r\n" then makes 13, which is kept.
TEST(LogBox, WholeLinesGoFromTheStart) {
  const size_t limit = 20;
  std::string t = AppendToLog("", "line one\n", limit);
  EXPECT_EQ(t, "line one\r\n");
  t = AppendToLog(t, "line two\n", limit);
  EXPECT_EQ(t, "line two\r\n");  // 20 bytes would reach the limit
  t = AppendToLog(t, "x\r\n", limit);
  EXPECT_EQ(t, "line two\r\nx\r\n");
  // One line longer than the limit keeps its end, on a character boundary:
  // "あ" is two bytes whose second byte is not a character start.
  std::string dbcs = "abc";
  // "abc" plus twelve two-byte characters makes 27 bytes. At most 19 may be kept, and an even
  // length means 18: nine whole characters, starting at byte 9, which begins a character.
  for (int i = 0; i < 12; ++i) dbcs += "あ";
  std::string kept = AppendToLog("", dbcs.c_str(), limit);
  EXPECT_LE(kept.size(), limit - 1);
  EXPECT_EQ(kept.size() % 2, 0u);
  EXPECT_EQ(kept, dbcs.substr(dbcs.size() - kept.size()));
}

// Each line is six two-byte characters plus "\r\n", which is 14 bytes, so 200 lines make 2800. A
// first visible line past 100 shows the box scrolled to the end.
TEST(LogBox, AppendsToARealEditAndShowsTheLastLine) {
  FLOATING f(IDD_DEBUG);
  ASSERT_NE(f.hwnd, nullptr);
  EDITDLGMESS log;
  RECT c;
  GetClientRect(f.hwnd, &c);
  UWIN_RECT r = {0, 0, c.right, c.bottom};
  ASSERT_NE(log.Create(f.hwnd, &r), nullptr);
  for (int i = 0; i < 200; ++i) log.Send("ログの行です\n");
  int n = GetWindowTextLengthA(log.window);
  EXPECT_EQ(n, 200 * 14);
  EXPECT_GT(SendMessageA(log.window, EM_GETFIRSTVISIBLELINE, 0, 0), 100);
  std::string big(70000, 'a');
  big += "\n";
  // The single 70001-byte line is longer than the box may hold, yet the length must still end
  // below 65536.
  log.Append(big.c_str());
  EXPECT_LT(GetWindowTextLengthA(log.window), 65536);
}

// A thread timer callback that fires inside the menu's modal loop. It kills its own timer first so
// it acts once, then Down and Return choose the first item.
void CALLBACK ChooseFirstItem(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  PressKey(VK_DOWN);
  PressKey(VK_RETURN);
}

// The WM_COMMAND from the choice is seen while in_show is set, so it is dispatched before Show
// returns. Show's return value names the same command.
TEST(PopupMenus, TheChosenCommandArrivesBeforeShowReturns) {
  FLOATING f(IDD_COMMAND);
  ASSERT_NE(f.hwnd, nullptr);
  int seen_during = 0;
  bool in_show = false;
  f.panel.on_message = [&](HWND, UINT message, WPARAM wparam, LPARAM) -> LRESULT {
    if (message == WM_COMMAND && in_show) seen_during = LOWORD(wparam);
    return 0;
  };
  UMENU menu;
  ASSERT_TRUE(menu.Load(f.hwnd, IDC_COMMAND_OTHER, IDM_COMMAND, 0));
  menu.EnableItem(ID_MATERIAL_SETTINGS, false);
  // EnableItem with false greys the item, which GetMenuState reads back from menu.popup.
  EXPECT_NE(GetMenuState(menu.popup, ID_MATERIAL_SETTINGS, MF_BYCOMMAND) & MF_GRAYED, 0u);
  menu.SetItemText(ID_TOGGLE_ENABLED, "Rigvaneの無効");
  char text[64] = "";
  GetMenuStringA(menu.popup, ID_TOGGLE_ENABLED, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "Rigvaneの無効");
  // The timer must be set before Show, since Show does not return until the menu is dismissed.
  SetTimer(nullptr, 0, 100, ChooseFirstItem);
  FocusWindow(f.hwnd);
  in_show = true;
  int chosen = menu.Show();
  in_show = false;
  EXPECT_EQ(chosen, ID_OPTIONS);
  EXPECT_EQ(seen_during, ID_OPTIONS);
}

}  // namespace
