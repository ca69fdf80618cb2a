// The bone list as a user meets it: rows clicked, Ctrl- and Shift-clicked,
// dragged onto each other, their boxes toggled, their menu and the panel's
// menus chosen by keys, all with real input on the panel from the plug-in's
// templates; the model, the undo steps and the pixels are checked.
#include <gtest/gtest.h>

#include <string>

#include "controller/dlmain.h"
#include "model/bone.h"
#include "model/model.h"
#include "panels/bone_list.h"
#include "resources/ids.h"
#include "tests/controller/fake_panels.h"
#include "tests/win32/panels/bone_list_fixture.h"
#include "tests/win32/panels/panel_fixture.h"

namespace {

TEST(BoneList, AClosedBoneHidesItsChildUntilItsBoxIsClicked) {
  ABC_TREE f(true);
  EXPECT_EQ(f.Listed(), "A C");
  EXPECT_EQ(f.Shown(), "A C");
  int steps = f.h.UndoStates();
  f.Click(f.BoxPoint(0, IDC_BONELISTONE_OPEN));
  EXPECT_TRUE(f.a->HasFlag(BONE_EXPANDED));
  EXPECT_EQ(f.Listed(), "A B C");
  EXPECT_EQ(f.Shown(), "A B C");
  // B's row is indented by one level.
  RECT ra, rb;
  GetWindowRect(f.Row(0)->window, &ra);
  GetWindowRect(f.Row(1)->window, &rb);
  EXPECT_EQ(rb.left - ra.left, 8);
  EXPECT_EQ(rb.top - ra.top, 20);
  // A display change: no undo step.
  EXPECT_EQ(f.h.UndoStates(), steps);
  // A bone without children has no box to open.
  f.Click(f.BoxPoint(2, IDC_BONELISTONE_OPEN));
  EXPECT_TRUE(f.cc->HasFlag(BONE_EXPANDED));
}

TEST(BoneList, ShiftClickSelectsARangeInPreorderAcrossAClosedSubtree) {
  ABC_TREE f(true);
  int steps = f.h.UndoStates();
  f.Click(f.RowPoint(0));
  EXPECT_EQ(f.h.Selected(), "A");
  EXPECT_EQ(f.m()->current_bone, f.a);
  f.Click(f.RowPoint(1), false, true);
  EXPECT_EQ(f.h.Selected(), "A B C");
  EXPECT_EQ(f.m()->current_bone, f.cc);
  // A plain click on a selected bone keeps the selection (to drag it).
  f.Click(f.RowPoint(0));
  EXPECT_EQ(f.h.Selected(), "A B C");
  EXPECT_EQ(f.m()->current_bone, f.a);
  EXPECT_EQ(f.h.UndoStates(), steps);
}

TEST(BoneList, CtrlClickOnASelectedBoneMakesItCurrentAndKeepsTheOthers) {
  ABC_TREE f;
  f.Click(f.RowPoint(0));
  f.Click(f.RowPoint(2), true, false);
  EXPECT_EQ(f.h.Selected(), "A C");
  EXPECT_EQ(f.m()->current_bone, f.cc);
  f.Click(f.RowPoint(0), true, false);
  EXPECT_EQ(f.h.Selected(), "A C");
  EXPECT_EQ(f.m()->current_bone, f.a);
}

TEST(BoneList, AClickOutsideTheRowsDeselectsUnlessCtrlIsHeld) {
  ABC_TREE f;
  f.Click(f.RowPoint(0));
  f.Click(f.RowPoint(2), true, false);
  RECT area;
  GetWindowRect(f.list.area.window, &area);
  POINT below = {(area.left + area.right) / 2, area.bottom - 10};
  f.Click(below, true, false);
  EXPECT_EQ(f.h.Selected(), "A C");
  EXPECT_EQ(f.m()->current_bone, f.cc);
  f.Click(below);
  EXPECT_EQ(f.h.Selected(), "");
  EXPECT_EQ(f.m()->current_bone, nullptr);
  // The settings button needs a current bone.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(f.list.window, IDC_BONELIST_SETTINGS)));
}

// Drags A (with B, both selected) onto C; the keys decide where they go.
TEST(BoneList, DraggingOntoARowReparentsTheSelection) {
  struct CASE {
    bool ctrl, shift;
    const char* tree;
  } cases[] = {
      {false, false, "C .A ..B"},  // children, keeping levels
      {false, true, "C A .B"},     // siblings after C, keeping levels
      {true, false, "C .A .B"},    // children, flat
      {true, true, "C A B"},       // siblings, flat
  };
  for (const CASE& k : cases) {
    SCOPED_TRACE(k.tree);
    ABC_TREE f;
    f.Click(f.RowPoint(0));
    f.Click(f.RowPoint(1), false, true);
    ASSERT_EQ(f.h.Selected(), "A B");
    std::string before = f.h.Tree();
    int steps = f.h.UndoStates();
    DragFromTo(f.RowPoint(0), f.RowPoint(2), k.ctrl, k.shift);
    std::string shape;
    for (DL_BONE* b = f.m()->first_bone; b != nullptr; b = b->NextInPreorder())
      shape += (shape.empty() ? "" : " ") + std::string(static_cast<size_t>(b->Depth()), '.') + b->name;
    EXPECT_EQ(shape, k.tree);
    EXPECT_EQ(f.h.UndoStates(), steps + 1);
    EXPECT_EQ(f.Shown(), f.Listed());
    // No row is left marked as the drop target.
    EXPECT_EQ(f.list.drop_target, nullptr);
    f.h.Undo(steps);
    EXPECT_EQ(f.h.Tree(), before);
    EXPECT_EQ(f.Listed(), "A B C");
  }
}

TEST(BoneList, TheDropTargetIsMarkedRedWhileDragging) {
  ABC_TREE f;
  POINT from = f.RowPoint(0), to = f.RowPoint(2);
  MouseDownAt(from);
  MouseMoveTo(POINT{to.x, to.y - 2});
  MouseMoveTo(to);
  EXPECT_EQ(f.list.drop_target, f.Row(2));
  EXPECT_EQ(ScreenPixel(POINT{to.x, to.y + 5}), RGB(255, 0, 0));
  // Back over its own row: no target.
  MouseMoveTo(from);
  EXPECT_EQ(f.list.drop_target, nullptr);
  EXPECT_EQ(ScreenPixel(POINT{to.x, to.y + 5}), RGB(255, 255, 255));
  std::string before = f.h.Tree();
  MouseUp(false, false);
  // Dropped on itself: nothing moved.
  EXPECT_EQ(f.h.Tree(), before);
  // Dropped outside the list: nothing moves, the log says why. (From
  // another row: a press where the last release was would be a double
  // click.)
  DragFromTo(f.RowPoint(1), f.ButtonPoint(IDC_BONELIST_VIEW), false, false);
  EXPECT_EQ(f.h.Tree(), before);
  EXPECT_TRUE(f.h.Logged("c_hWnd=NULL"));
  EXPECT_EQ(f.list.drop_target, nullptr);
}

TEST(BoneList, RowColoursFollowCurrentAndSelection) {
  struct CASE {
    const char* what;
    bool current, selected;
    COLORREF colour;
  } cases[] = {
      {"current and selected", true, true, RGB(0, 48, 128)},
      {"current only", true, false, RGB(0, 64, 160)},
      {"selected only", false, true, RGB(0, 96, 255)},
      {"neither", false, false, RGB(255, 255, 255)},
  };
  ABC_TREE f;
  for (const CASE& k : cases) {
    SCOPED_TRACE(k.what);
    f.m()->current_bone = k.current ? f.a : nullptr;
    f.a->SetFlag(BONE_SELECTED, k.selected);
    f.list.Refresh();
    PumpMessages();
    EXPECT_EQ(ScreenPixel(f.RowPoint(0)), k.colour);
  }
  // The user's click gives the first case.
  f.Click(f.RowPoint(2));
  EXPECT_EQ(ScreenPixel(f.RowPoint(2)), RGB(0, 48, 128));
  EXPECT_EQ(ScreenPixel(f.RowPoint(0)), RGB(255, 255, 255));
  // Below the rows the list is grey.
  RECT area;
  GetWindowRect(f.list.area.window, &area);
  EXPECT_EQ(ScreenPixel(POINT{(area.left + area.right) / 2, area.bottom - 10}), RGB(192, 192, 192));
}

TEST(BoneList, BoxesToggleOncePerClickAndOncePerDoubleClick) {
  ABC_TREE f(true);
  int steps = f.h.UndoStates();
  f.Click(f.BoxPoint(0, IDC_BONELISTONE_SHOWN));
  // A is collapsed: its hidden state reaches B.
  EXPECT_FALSE(f.a->HasFlag(BONE_SHOW));
  EXPECT_FALSE(f.b->HasFlag(BONE_SHOW));
  DoubleClickAt(f.BoxPoint(0, IDC_BONELISTONE_SHOWN));
  PumpMessages(200);
  EXPECT_TRUE(f.a->HasFlag(BONE_SHOW));
  DoubleClickAt(f.BoxPoint(1, IDC_BONELISTONE_LOCK));
  PumpMessages(200);
  EXPECT_FALSE(f.cc->HasFlag(BONE_EDIT_ALLOWED));
  EXPECT_TRUE(f.a->HasFlag(BONE_EDIT_ALLOWED));
  // Boxes are not rows: nothing was selected by them.
  EXPECT_EQ(f.h.Selected(), "");
  EXPECT_EQ(f.h.UndoStates(), steps);
}

TEST(BoneList, TheRowMenuReparentsAndIsDisabledOnASelectedBone) {
  ABC_TREE f;
  f.Click(f.RowPoint(0));  // A selected
  bool on_selected = true, on_other = false, found_selected = false, found_other = false;
  std::string before = f.h.Tree();
  int steps = f.h.UndoStates();
  EXPECT_TRUE(RunScript({
      [&] { ClickWith(f.RowPoint(0), false, false, true); },
      [&] {
        found_selected = OpenMenuItemEnabled(ID_REPARENT_CHILD_KEEP_LEVEL, &on_selected);
        PressKey(VK_ESCAPE);
      },
      [&] { ClickWith(f.RowPoint(2), false, false, true); },
      [&] {
        found_other = OpenMenuItemEnabled(ID_REPARENT_CHILD_KEEP_LEVEL, &on_other);
        ChooseMenuItem(1);  // "選択ボーンをレベルを保持したまま子供にする"
      },
  }));
  EXPECT_TRUE(found_selected);
  EXPECT_FALSE(on_selected);
  EXPECT_TRUE(found_other);
  EXPECT_TRUE(on_other);
  EXPECT_EQ(f.Listed(), "B C A");
  EXPECT_EQ(f.a->parent, f.cc);
  EXPECT_EQ(f.h.UndoStates(), steps + 1);
  f.h.Undo(steps);
  EXPECT_EQ(f.h.Tree(), before);
}

TEST(BoneList, TheButtonsMenusRunTheirCommands) {
  ABC_TREE f;
  // "編集" > "削除" of the selected bone: one undo step, undone exactly.
  std::string before = f.h.Tree();
  int steps = f.h.UndoStates();
  f.Click(f.RowPoint(2));
  EXPECT_TRUE(RunScript({[&] { f.Click(f.ButtonPoint(IDC_BONELIST_EDIT)); }, [] { ChooseMenuItem(5); }}));
  EXPECT_EQ(f.Listed(), "A B");
  EXPECT_EQ(f.h.UndoStates(), steps + 1);
  f.h.Undo(steps);
  EXPECT_EQ(f.h.Tree(), before);
  EXPECT_EQ(f.Listed(), "A B C");
  // "選択" > "全て選択", then "表示" > "表示を閉じる": no undo steps.
  steps = f.h.UndoStates();
  EXPECT_TRUE(RunScript({[&] { f.Click(f.ButtonPoint(IDC_BONELIST_SELECT)); }, [] { ChooseMenuItem(1); }}));
  EXPECT_EQ(f.h.Selected(), "A B C");
  EXPECT_TRUE(RunScript({[&] { f.Click(f.ButtonPoint(IDC_BONELIST_VIEW)); }, [] { ChooseMenuItem(2); }}));
  EXPECT_EQ(f.Listed(), "A C");
  EXPECT_EQ(f.h.UndoStates(), steps);
  // "編集" > "整列" runs the alignment, its dialog owned by the panel.
  void* align_owner = nullptr;
  int align_dialog = -1;
  FakeUi().dialog = [&](int dialog, void* owner, int32_t, const float*) {
    align_dialog = dialog;
    align_owner = owner;
    return 0;
  };
  EXPECT_TRUE(RunScript({[&] { f.Click(f.ButtonPoint(IDC_BONELIST_EDIT)); }, [] { ChooseMenuItem(6); }}));
  EXPECT_EQ(align_dialog, DIALOG_ALIGN);
  EXPECT_EQ(align_owner, f.list.window);
  EXPECT_EQ(f.h.UndoStates(), steps);
}

TEST(BoneList, TheMotionCommandDisablesEditAndOther) {
  ABC_TREE f;
  f.Click(f.RowPoint(0));
  f.c().SetMode(MODE_MOTION);
  HWND w = f.list.window;
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, IDC_BONELIST_EDIT)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, IDC_BONELIST_OTHER)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, IDC_BONELIST_SELECT)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, IDC_BONELIST_VIEW)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, IDC_BONELIST_SETTINGS)));
  // A click on the disabled button opens no menu: nothing to choose.
  std::string before = f.h.Tree();
  f.Click(f.ButtonPoint(IDC_BONELIST_EDIT));
  EXPECT_EQ(OpenPopupMenu(), nullptr);
  f.c().SetMode(MODE_SELECT);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, IDC_BONELIST_EDIT)));
  EXPECT_EQ(f.h.Tree(), before);
}

TEST(BoneList, BonesImportedFromTheOtherMenu) {
  const char* path = RIGVANE_DATA_DIR "/bvh/dataset-2_walk_active_005.bvh";
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "no capture at " << path;
  LIST_FIXTURE f;
  FakeUi().bvh_path = path;
  int steps = f.h.UndoStates();
  EXPECT_TRUE(RunScript({[&] { f.Click(f.ButtonPoint(IDC_BONELIST_OTHER)); }, [] { ChooseMenuItem(1); }}));
  EXPECT_GT(f.m()->bone_count, 10);
  EXPECT_EQ(f.list.ListedCount(), f.m()->bone_count);
  EXPECT_EQ(f.h.UndoStates(), steps + 1);
  // The capture's skeleton, as a person sees it: a bone renamed in its
  // dialog, the root current and selected, a few bones selected, one
  // hidden and one locked.
  DL_BONE* renamed = f.list.ListedBone(5);
  EXPECT_TRUE(RunScript({
      [&] { DoubleClickAt(f.RowPoint(5)); },
      WaitFor([] { return ThreadWindowCaptioned("ボーンプロパティ") != nullptr; }),
      [&] {
        HWND dialog = ThreadWindowCaptioned("ボーンプロパティ");
        FocusWindow(GetDlgItem(dialog, IDC_BONEPROP_NAME));
        SetWindowTextA(GetDlgItem(dialog, IDC_BONEPROP_NAME), "頭");
        PressKey(VK_RETURN);
      },
      [&] { FocusWindow(GetDlgItem(ThreadWindowCaptioned("ボーンプロパティ"), IDC_BONEPROP_MIRROR)); },
      [&] { PressKey(VK_DOWN); },
      [&] {
        HWND dialog = ThreadWindowCaptioned("ボーンプロパティ");
        EXPECT_TRUE(SaveScreenshot(dialog, "bone_property_capture"));
        POINT ok = CentreOf(GetDlgItem(dialog, IDOK));
        ClickAt(ok.x, ok.y);
      },
  }));
  EXPECT_STREQ(renamed->name, "頭");
  EXPECT_EQ(renamed->mirror.Get(), f.m()->first_bone);
  EXPECT_EQ(f.h.UndoStates(), steps + 2);
  f.Click(f.RowPoint(0));
  f.Click(f.RowPoint(3), true, false);
  f.Click(f.RowPoint(4), true, false);
  f.Click(f.BoxPoint(6, IDC_BONELISTONE_SHOWN));
  f.Click(f.BoxPoint(7, IDC_BONELISTONE_LOCK));
  f.Click(f.BoxPoint(9, IDC_BONELISTONE_OPEN));
  EXPECT_TRUE(SaveScreenshot(f.list.window, "bone_list_capture"));
}

BOOL CALLBACK CountWindow(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// Rows for the part in view only, whatever the size of the rig.
TEST(BoneList, AThousandsOfBonesRigCostsOnlyTheRowsInView) {
  LIST_FIXTURE f(220, 420);
  DL_MODEL* m = f.m();
  f.h.AddDeepRig();
  ASSERT_EQ(m->bone_count, 3000);
  f.list.Refresh();
  PumpMessages();
  auto count_windows = [&] {
    int n = 0;
    EnumChildWindows(f.list.window, CountWindow, reinterpret_cast<LPARAM>(&n));
    return n;
  };
  RECT area;
  GetClientRect(f.list.area.window, &area);
  int in_view = area.bottom / 20 + 2;
  // Each row: its dialog and three boxes; the panel: five buttons, the
  // area and two bars.
  int bound = in_view * 4 + 8;
  EXPECT_LE(count_windows(), bound);
  EXPECT_EQ(f.list.ListedCount(), 3000);
  // Scrolling by pages with real clicks on the bar below its thumb.
  RECT bar;
  GetWindowRect(f.list.vbar.window, &bar);
  POINT track = {(bar.left + bar.right) / 2, bar.bottom - 20};
  for (int i = 0; i < 5; ++i) f.Click(track);
  EXPECT_EQ(f.list.vbar.position, 5 * area.bottom);
  // The wheel, a notch up: one row.
  WheelAt(CentreOf(f.list.area.window), WHEEL_DELTA);
  PumpMessages();
  int v = 5 * area.bottom - 20;
  EXPECT_EQ(f.list.vbar.position, v);
  EXPECT_TRUE(SaveScreenshot(f.list.window, "bone_list_3000"));
  EXPECT_LE(count_windows(), bound);
  // Every row in view shows the bone listed at its place.
  for (int i = v / 20; i <= (v + area.bottom - 1) / 20; ++i) {
    DLP_BONELISTONE* r = f.Row(i);
    ASSERT_NE(r, nullptr) << i;
    EXPECT_EQ(r->Bone(), f.list.ListedBone(i));
    EXPECT_EQ(r->y, 20 * i - v);
    EXPECT_TRUE(IsWindowVisible(r->window));
  }
  // A row out of view holds nothing.
  for (const auto& r : f.list.rows)
    if (!IsWindowVisible(r->window)) {
      EXPECT_EQ(r->bone, nullptr);
    }
  // A click selects the bone shown; deep rows are reached by scrolling
  // to the right.
  int first = v / 20 + 1;
  SendMessageA(f.list.window, WM_HSCROLL, MAKEWPARAM(SB_BOTTOM, 0), reinterpret_cast<LPARAM>(f.list.hbar.window));
  PumpMessages();
  EXPECT_EQ(f.list.hbar.position, 8 * f.m()->DeepestLevel());
  EXPECT_EQ(f.Row(first)->x, 8 * f.list.ListedDepth(first) - f.list.hbar.position);
  SendMessageA(f.list.window, WM_HSCROLL, MAKEWPARAM(SB_TOP, 0), reinterpret_cast<LPARAM>(f.list.hbar.window));
  PumpMessages();
  while (8 * f.list.ListedDepth(first) + 60 > area.right && first < (v + area.bottom) / 20 - 1) ++first;
  f.Click(f.RowPoint(first));
  EXPECT_EQ(f.m()->current_bone, f.list.ListedBone(first));
  // Collapsing everything and opening it again, then the end of the list.
  EXPECT_TRUE(f.c().RunCommand(ID_BONE_CLOSE_ALL));
  EXPECT_EQ(f.list.ListedCount(), 10);
  EXPECT_EQ(f.list.vbar.position, 0);
  EXPECT_TRUE(f.c().RunCommand(ID_BONE_OPEN_ALL));
  SendMessageA(f.list.window, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), reinterpret_cast<LPARAM>(f.list.vbar.window));
  PumpMessages();
  EXPECT_EQ(f.list.vbar.position, 3000 * 20 - area.bottom);
  EXPECT_EQ(f.Row(2999)->Bone(), f.list.ListedBone(2999));
  EXPECT_LE(count_windows(), bound);
}

TEST(BoneList, ARowScrolledAwayGivesUpTheFocusAndItsBone) {
  LIST_FIXTURE f(220, 200);
  char name[16];
  for (int i = 0; i < 40; ++i) {
    snprintf(name, sizeof name, "b%d", i);
    f.h.AddBone(nullptr, name, VEC3(static_cast<float>(i), 0, 0), VEC3(static_cast<float>(i), 1, 0));
  }
  f.list.Refresh();
  PumpMessages();
  f.Click(f.RowPoint(0));
  DLP_BONELISTONE* first = f.Row(0);
  ASSERT_NE(first, nullptr);
  // The row (or one of its boxes) has the focus.
  auto holds_focus = [](HWND row) { return GetFocus() == row || IsChild(row, GetFocus()); };
  EXPECT_TRUE(holds_focus(first->window));
  SendMessageA(f.list.window, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), reinterpret_cast<LPARAM>(f.list.vbar.window));
  PumpMessages();
  EXPECT_FALSE(holds_focus(first->window));
  EXPECT_TRUE(first->index < 0 || first->index >= 30);
  if (first->index < 0) {
    EXPECT_EQ(first->bone, nullptr);
  }
  // Records replaced (an undo): no row holds a bone until the refresh.
  f.list.DropRecords();
  for (const auto& r : f.list.rows) {
    EXPECT_EQ(r->bone, nullptr);
    EXPECT_FALSE(IsWindowVisible(r->window));
  }
  f.list.Refresh();
  EXPECT_EQ(f.Row(39)->Bone(), f.h.Bone("b39"));
}

TEST(BoneList, RowsChangedWhileThePanelIsHiddenAreRightWhenItShows) {
  ABC_TREE f;
  ShowWindow(f.list.window, SW_HIDE);
  EXPECT_TRUE(f.c().RunCommand(ID_BONE_CLOSE_ALL));
  ShowWindow(f.list.window, SW_SHOWNOACTIVATE);
  PumpMessages();
  EXPECT_EQ(f.Listed(), "A C");
  int visible = 0;
  for (const auto& r : f.list.rows) visible += IsWindowVisible(r->window) ? 1 : 0;
  EXPECT_EQ(visible, 2);
  // Where B's row was, the list is grey.
  RECT area;
  GetWindowRect(f.list.area.window, &area);
  EXPECT_EQ(ScreenPixel(POINT{area.right - 20, area.top + 50}), RGB(192, 192, 192));
}

TEST(BoneList, AResizedPanelShowsMoreRowsAndKeepsItsSize) {
  LIST_FIXTURE f(220, 200);
  char name[16];
  for (int i = 0; i < 60; ++i) {
    snprintf(name, sizeof name, "b%d", i);
    f.h.AddBone(nullptr, name, VEC3(static_cast<float>(i), 0, 0), VEC3(static_cast<float>(i), 1, 0));
  }
  f.list.Refresh();
  PumpMessages();
  RECT before;
  GetClientRect(f.list.area.window, &before);
  SetWindowPos(f.list.window, nullptr, 0, 0, 240, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  PumpMessages();
  RECT area;
  GetClientRect(f.list.area.window, &area);
  EXPECT_GT(area.bottom, before.bottom + 250);
  // The layout: the area under the buttons, the bars along its edges.
  RECT client, bar;
  GetClientRect(f.list.window, &client);
  GetWindowRect(f.list.vbar.window, &bar);
  MapWindowPoints(HWND_DESKTOP, f.list.window, reinterpret_cast<POINT*>(&bar), 2);
  EXPECT_EQ(bar.left, client.right - 12);
  EXPECT_EQ(bar.top, 40);
  int last = (area.bottom - 1) / 20;
  ASSERT_NE(f.Row(last), nullptr);
  EXPECT_TRUE(IsWindowVisible(f.Row(last)->window));
  EXPECT_EQ(f.Row(last)->Bone(), f.h.Bone(("b" + std::to_string(last)).c_str()));
  const UWINPOS& record = f.c().placements[PLACE_BONELIST];
  RECT outer;
  GetWindowRect(f.list.window, &outer);
  EXPECT_EQ(record.width, outer.right - outer.left);
  EXPECT_EQ(record.height, outer.bottom - outer.top);
}

TEST(BoneList, AStaleRowActsOnNothing) {
  ABC_TREE f;
  DLP_BONELISTONE* row = f.Row(2);
  ASSERT_NE(row, nullptr);
  // C goes behind the list's back (a host event that no refresh followed).
  f.m()->DeleteBone(f.cc, true);
  EXPECT_EQ(row->Bone(), nullptr);
  // Its box and its row ignore the user.
  SendMessageA(row->window, WM_COMMAND, MAKEWPARAM(IDC_BONELISTONE_SHOWN, STN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(row->window, IDC_BONELISTONE_SHOWN)));
  SendMessageA(row->window, WM_LBUTTONDOWN, 0, MAKELPARAM(60, 5));
  SendMessageA(row->window, WM_LBUTTONUP, 0, MAKELPARAM(60, 5));
  EXPECT_EQ(f.m()->current_bone, nullptr);
  EXPECT_EQ(f.h.Selected(), "");
  f.list.Refresh();
  EXPECT_EQ(f.Listed(), "A B");
}

}  // namespace
