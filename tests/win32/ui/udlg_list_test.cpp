// Combo and list boxes whose item data is any value, -1 included: an
// identifier may be negative (wrapped, or from a stored document), and the
// error of the item messages is only ever a bad index.
#include <gtest/gtest.h>

#include "resources/ids.h"
#include "tests/win32/ui/ui_harness.h"
#include "ui/udlg_list.h"

namespace {

TEST(ItemData, MinusOneIsAnItemsDataLikeAnyOther) {
  TEST_CONTROLLER host;
  TEST_PANEL panel;
  panel.owner = &host.controller;
  UDLGCBOX box;
  UDLGLIST list;
  LRESULT by_keys = 0, by_select = 0;
  int index_by_keys = -2;
  bool found = false, list_found = false;
  LRESULT list_data = 0;
  LRESULT none_selected = 99;
  panel.on_init = [&](HWND dlg) {
    box.Bind(dlg, IDC_MOTPROP_TARGET_BONE);
    box.Add("bone5", 5);
    box.Add("wrapped", -1);
    box.Add("bone7", 7);
  };
  RunModalScript(&panel, TestModule(), IDD_MOTPROP, host.main_window,
                 {
                     [&](HWND) {
                       none_selected = box.SelectedData();
                       found = box.SelectData(-1);
                       by_select = box.SelectedData();
                       box.Select(0);
                       FocusWindow(box.window);
                       // A closed drop-down list: Down moves the selection.
                       PressKey(VK_DOWN);
                     },
                     [&](HWND dlg) {
                       index_by_keys = box.Selected();
                       by_keys = box.SelectedData();
                       // A list box the same way, on a control made here.
                       HWND l = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 0, 0, 60, 60,
                                                dlg, reinterpret_cast<HMENU>(static_cast<INT_PTR>(4321)),
                                                TestModule(), nullptr);
                       list.Bind(dlg, 4321);
                       EXPECT_EQ(list.window, l);
                       list.Add("a", 3);
                       list.Add("b", -1);
                       list_found = list.SelectData(-1);
                       list_data = list.SelectedData();
                     },
                 });
  EXPECT_EQ(none_selected, 0);
  EXPECT_TRUE(found);
  EXPECT_EQ(by_select, -1);
  EXPECT_EQ(index_by_keys, 1);
  EXPECT_EQ(by_keys, -1);
  EXPECT_TRUE(list_found);
  EXPECT_EQ(list_data, -1);
}

}  // namespace
