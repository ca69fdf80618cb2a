// The motion list, the motion property dialog and the motion menu as a
// user meets them, through real clicks and keys.
#include <stdio.h>
#include <string.h>

#include <string>

#include "anim/motbone.h"
#include "anim/motion.h"
#include "model/bone.h"
#include "model/model.h"
#include "panels/motion_property.h"
#include "resources/ids.h"
#include "tests/win32/panels/motion_fixture.h"
#include "ui/file_dialogs.h"

namespace {

using namespace motion_panels;

class MotionListTest : public MotionPanelsTest {
 protected:
  void SetUp() override {
    MotionPanelsTest::SetUp();
    CreateMotionList(40, 200);
    CreateTimeline(260, 40, 402);
  }
  HWND List() { return GetDlgItem(motlist->window, IDC_MOTLIST_LIST); }
  int ListCount() { return static_cast<int>(SendMessageA(List(), LB_GETCOUNT, 0, 0)); }
  int ListSelection() { return static_cast<int>(SendMessageA(List(), LB_GETCURSEL, 0, 0)); }
  std::string ListText(int i) {
    char text[512] = "";
    SendMessageA(List(), LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    return text;
  }
  // Clicks the list's item i.
  void ClickItem(int i) {
    RECT r;
    SendMessageA(List(), LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(List(), &p);
    // One click, never the second of a double click.
    MouseMoveTo(p.x, p.y);
    MouseButton(true);
    MouseButton(false);
    Pump();
  }
  // Opens "他" and chooses the command; the further steps run in whatever
  // the command opens.
  bool ChooseFromMenu(int command, std::vector<std::function<bool()>> then = {}) {
    std::vector<std::function<bool()>> steps = {[command] { return ChooseMenuItem(command); }};
    for (auto& s : then) steps.push_back(s);
    MODAL_STEPS script(steps);
    ClickMotionList(IDC_MOTLIST_OTHER);
    for (int i = 0; i < 400 && !script.Done(); ++i) Pump(20);
    Pump();
    return script.Done();
  }
  // Runs "設定" with the steps inside the dialog.
  bool Settings(std::vector<std::function<bool()>> steps) {
    MODAL_STEPS script(steps);
    ClickMotionList(IDC_MOTLIST_SETTINGS);
    for (int i = 0; i < 400 && !script.Done(); ++i) Pump(20);
    Pump();
    return script.Done();
  }
};

TEST_F(MotionListTest, NewTwiceMakesTheSecondCurrentAndSelectsIt) {
  EXPECT_EQ(ListCount(), 1);
  EXPECT_EQ(ListText(0), "mot1");
  EXPECT_EQ(ListSelection(), 0);
  int states = UndoStates();
  ClickMotionList(IDC_MOTLIST_NEW);
  ClickMotionList(IDC_MOTLIST_NEW);
  ASSERT_EQ(M()->motions.size(), 3u);
  EXPECT_EQ(Motion(), M()->motions[2]);
  EXPECT_STREQ(Motion()->name, "mot3");
  EXPECT_EQ(ListCount(), 3);
  EXPECT_EQ(ListSelection(), 2);
  EXPECT_EQ(UndoStates(), states + 2);
  SaveScreenshot(motlist->window, "motion_list");
}

TEST_F(MotionListTest, ChoosingAMotionShowsItsPoseAndFocusAloneChangesNothing) {
  DL_BONE* arm = AddKeyedBone(nullptr, "arm", {0, 10});
  DL_MOT* first = Motion();
  first->SetCurrentFrame(10);
  ClickMotionList(IDC_MOTLIST_NEW);
  DL_MOT* second = Motion();
  ASSERT_NE(second, first);
  // The new motion has no keys: the arm is at rest.
  EXPECT_EQ(arm->pose_trs, VEC3(0, 0, 0));
  int states = UndoStates();
  ClickItem(0);
  EXPECT_EQ(Motion(), first);
  EXPECT_NEAR(arm->pose_trs.x, 0.1f, 1e-6f);  // frame 10 of the first motion
  EXPECT_EQ(ListSelection(), 0);
  EXPECT_EQ(UndoStates(), states);  // choosing is no edit
  // With no item selected, the list taking the focus leaves the current motion.
  SendMessageA(List(), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  FocusWindow(GetDlgItem(motlist->window, IDC_MOTLIST_NEW));
  FocusWindow(List());
  Pump();
  EXPECT_EQ(Motion(), first);
  // Keys move the selection as clicks do.
  ClickItem(0);
  PressKey(VK_DOWN);
  Pump();
  EXPECT_EQ(Motion(), second);
}

TEST_F(MotionListTest, DeleteTakesTheCurrentMotionAsOneStep) {
  ClickMotionList(IDC_MOTLIST_NEW);
  ClickMotionList(IDC_MOTLIST_NEW);
  ClickItem(1);
  int states = UndoStates();
  ClickMotionList(IDC_MOTLIST_DELETE);
  ASSERT_EQ(M()->motions.size(), 2u);
  EXPECT_STREQ(Motion()->name, "mot3");  // the next one takes its place
  EXPECT_EQ(ListCount(), 2);
  EXPECT_EQ(ListSelection(), 1);
  EXPECT_EQ(UndoStates(), states + 1);
  // Every motion gone: the list is disabled, the timeline grey, "新規" still works.
  ClickMotionList(IDC_MOTLIST_DELETE);
  ClickMotionList(IDC_MOTLIST_DELETE);
  EXPECT_EQ(Motion(), nullptr);
  EXPECT_FALSE(IsWindowEnabled(List()));
  EXPECT_FALSE(IsWindowEnabled(StripControl(IDC_TRACKCOMMAND_PLAY)));
  ClickMotionList(IDC_MOTLIST_DELETE);  // nothing to delete: no step
  EXPECT_EQ(UndoStates(), states + 3);
  ClickMotionList(IDC_MOTLIST_NEW);
  EXPECT_NE(Motion(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(List()));
  EXPECT_TRUE(IsWindowEnabled(StripControl(IDC_TRACKCOMMAND_PLAY)));
  // Undone: the deleted motions are back.
  Undo(states);
  Pump();
  EXPECT_EQ(M()->motions.size(), 3u);
  EXPECT_EQ(ListCount(), 3);
}

TEST_F(MotionListTest, PropertiesWithoutBonesKeepTheTargetAndCutTheName) {
  ASSERT_EQ(M()->first_bone, nullptr);
  int states = UndoStates();
  // A name longer than the record holds, of double-byte characters: 300 of "あ".
  std::string long_name;
  for (int i = 0; i < 300; ++i) long_name += "あ";
  ASSERT_TRUE(Settings({
      [&] {
        HWND d = FindDialog("モーションプロパティ");
        if (d == nullptr) return false;
        EXPECT_EQ(ControlText(d, IDC_MOTPROP_NAME), "mot1");
        EXPECT_EQ(ControlText(d, IDC_MOTPROP_END), "100");
        EXPECT_EQ(ControlText(d, IDC_MOTPROP_RATE), "30.00");
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_MOTPROP_LOOP), BST_CHECKED);
        HWND combo = GetDlgItem(d, IDC_MOTPROP_TARGET_BONE);
        EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
        EXPECT_FALSE(IsWindowEnabled(combo));
        SaveScreenshot(d, "motion_property_dialog");
        SetWindowTextA(GetDlgItem(d, IDC_MOTPROP_NAME), long_name.c_str());
        HWND end = FindWindowExA(GetDlgItem(d, IDC_MOTPROP_END), nullptr, "Edit", nullptr);
        FocusWindow(end);
        SendMessageA(end, EM_SETSEL, 0, -1);
        TypeText("240");
        return true;
      },
      [&] {
        HWND d = FindDialog("モーションプロパティ");
        HWND rate = FindWindowExA(GetDlgItem(d, IDC_MOTPROP_RATE), nullptr, "Edit", nullptr);
        FocusWindow(rate);
        SendMessageA(rate, EM_SETSEL, 0, -1);
        TypeText("24");
        return true;
      },
      [&] {
        ClickControl(FindDialog("モーションプロパティ"), IDC_MOTPROP_LOOP);
        return true;
      },
      [&] {
        ClickControl(FindDialog("モーションプロパティ"), IDOK);
        return true;
      },
  }));
  DL_MOT* m = Motion();
  EXPECT_EQ(m->end_frame, 240.0f);
  EXPECT_EQ(m->rate, 24.0f);
  EXPECT_FALSE(m->Loops());
  EXPECT_EQ(m->bone.Get(), nullptr);
  // 127 characters of two bytes: the 128th would not leave room for the terminator.
  EXPECT_EQ(strlen(m->name), 254u);
  EXPECT_EQ(std::string(m->name), long_name.substr(0, 254));
  EXPECT_EQ(UndoStates(), states + 1);
  EXPECT_EQ(ListText(0), std::string(m->name));
  EXPECT_EQ(ControlText(track->command.window, IDC_TRACKCOMMAND_END_FRAME), "240");
  // OK without a change is no step; Cancel changes nothing.
  ASSERT_TRUE(Settings({[&] {
    HWND d = FindDialog("モーションプロパティ");
    if (d == nullptr) return false;
    ClickControl(d, IDOK);
    return true;
  }}));
  EXPECT_EQ(UndoStates(), states + 1);
  ASSERT_TRUE(Settings({[&] {
    HWND d = FindDialog("モーションプロパティ");
    if (d == nullptr) return false;
    SetWindowTextA(GetDlgItem(d, IDC_MOTPROP_NAME), "walk");
    ClickControl(d, IDCANCEL);
    return true;
  }}));
  EXPECT_EQ(UndoStates(), states + 1);
  EXPECT_EQ(strlen(Motion()->name), 254u);
}

TEST_F(MotionListTest, PropertiesChooseTheTargetBone) {
  AddKeyedBone(nullptr, "hip", {0});
  DL_BONE* chest = AddKeyedBone(M()->first_bone, "chest", {0});
  int states = UndoStates();
  ASSERT_TRUE(Settings({[&] {
    HWND d = FindDialog("モーションプロパティ");
    if (d == nullptr) return false;
    HWND combo = GetDlgItem(d, IDC_MOTPROP_TARGET_BONE);
    EXPECT_TRUE(IsWindowEnabled(combo));
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);
    FocusWindow(combo);
    PressKey(VK_DOWN);  // "hip"
    PressKey(VK_DOWN);  // "chest"
    ClickControl(d, IDOK);
    return true;
  }}));
  EXPECT_EQ(Motion()->bone.Get(), chest);
  EXPECT_TRUE(Logged("TragteBone(chest)"));
  EXPECT_EQ(UndoStates(), states + 1);
}

TEST_F(MotionListTest, DuplicateAndResetFromTheMenu) {
  DL_BONE* hip = AddKeyedBone(nullptr, "hip", {0, 20});
  int states = UndoStates();
  ASSERT_TRUE(ChooseFromMenu(ID_MOTION_DUPLICATE));
  ASSERT_EQ(M()->motions.size(), 2u);
  EXPECT_EQ(Motion(), M()->motions[1]);
  EXPECT_EQ(Motion()->key_table.EntryCount(), 2);
  EXPECT_EQ(ListCount(), 2);
  EXPECT_EQ(ListSelection(), 1);
  EXPECT_EQ(UndoStates(), states + 1);
  // "モーションのリセット" poses the bones by their keys again: a pose moved
  // away from them comes back. The keys stay as they were: no step.
  M()->FullPoseUpdate();
  VEC3 keyed = hip->pose_trs;
  hip->pose_trs = VEC3(3, 4, 5);
  ASSERT_TRUE(ChooseFromMenu(ID_MOTION_RESET));
  EXPECT_EQ(hip->pose_trs, keyed);
  EXPECT_EQ(UndoStates(), states + 1);
}

// A file chosen in the real open dialog, as the BVH load command asks for
// one: the path typed into the dialog, then Enter.
void AnswerFileDialogs(HWND owner) {
  FakeUi().during_file_dialog = [owner] {
    char chosen[1024] = "";
    const char* extensions[] = {"bvh"};
    bool ok = OpenFileDialog(owner, chosen, sizeof chosen, "BVH Load", "*.bvh\0*.bvh\0\0", 1, extensions, 1);
    FakeUi().bvh_path = ok ? chosen : "";
  };
}

std::string WindowsPath(std::string p) {
  for (char& c : p)
    if (c == '/') c = '\\';
  return p;
}

BOOL CALLBACK FindFileNameEdit(HWND hwnd, LPARAM out) {
  char cls[32];
  GetClassNameA(hwnd, cls, sizeof cls);
  // The file name box is a combo box's edit, or an edit.
  if (_stricmp(cls, "Edit") == 0 && IsWindowVisible(hwnd)) {
    *reinterpret_cast<HWND*>(out) = hwnd;
    return FALSE;
  }
  return TRUE;
}

bool TypeIntoFileDialog(const std::string& path) {
  HWND d = FindDialog("BVH Load");
  if (d == nullptr) return false;
  HWND edit = nullptr;
  EnumChildWindows(d, FindFileNameEdit, reinterpret_cast<LPARAM>(&edit));
  if (edit == nullptr) return false;
  SetWindowTextA(edit, path.c_str());
  SetFocus(edit);
  PressKey(VK_RETURN);
  return true;
}

TEST_F(MotionListTest, BvhLoadFromTheMenuImportsACaptureAsOneStep) {
  // The shared capture, or where it is absent the small kick of our own.
  std::string capture = WindowsPath(std::string(RIGVANE_DATA_DIR) + "/bvh/dataset-1_kick_normal_001.bvh");
  int joints = 22, frames = 358;
  if (GetFileAttributesA(capture.c_str()) == INVALID_FILE_ATTRIBUTES) {
    capture = WindowsPath(std::string(RIGVANE_SOURCE_DIR) + "/examples/kick.bvh");
    joints = 21;
    frames = 60;
  }
  ASSERT_NE(GetFileAttributesA(capture.c_str()), INVALID_FILE_ATTRIBUTES) << capture;
  AddKeyedBone(nullptr, "mine", {0, 10});
  C().RequestUndoStep();
  DL_MOT* first = Motion();
  int states = UndoStates();
  // A file the reader refuses: its lines in the log, nothing changed, no step.
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string bad = std::string(temp) + "rv_refused.bvh";
  FILE* f = fopen(bad.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fputs("HIERARCHY\nROOT hip\n{\n  OFFSET 0 1 0\n  Elbow 1\n}\n", f);
  fclose(f);
  AnswerFileDialogs(host->main_window);
  ASSERT_TRUE(ChooseFromMenu(ID_MOTION_LOAD_BVH, {[&] { return TypeIntoFileDialog(bad); }}));
  EXPECT_EQ(FakeUi().file_dialogs, 1);
  EXPECT_TRUE(Logged("[Elbow]対応外のチャンクです"));
  EXPECT_EQ(M()->motions.size(), 1u);
  EXPECT_EQ(M()->bone_count, 1);
  EXPECT_EQ(UndoStates(), states);
  DeleteFileA(bad.c_str());

  // The capture: its joints as new bones, a new motion made current, one step.
  ASSERT_TRUE(ChooseFromMenu(ID_MOTION_LOAD_BVH, {[&] { return TypeIntoFileDialog(capture); }}));
  char full[MAX_PATH];
  GetFullPathNameA(capture.c_str(), MAX_PATH, full, nullptr);
  EXPECT_EQ(FakeUi().bvh_path, std::string(full));
  EXPECT_EQ(M()->bone_count, 1 + joints);
  ASSERT_EQ(M()->motions.size(), 2u);
  EXPECT_NE(Motion(), first);
  EXPECT_EQ(Motion()->end_frame, static_cast<float>(frames));
  EXPECT_EQ(UndoStates(), states + 1);
  EXPECT_EQ(ListCount(), 2);
  EXPECT_EQ(ListSelection(), 1);
  // Listed under the file's name.
  std::string stem = frames == 60 ? "kick" : "dataset-1_kick_normal_001";
  EXPECT_STREQ(Motion()->name, stem.c_str());
  EXPECT_EQ(ListText(1), stem);
  EXPECT_EQ(ControlText(track->command.window, IDC_TRACKCOMMAND_END_FRAME), std::to_string(frames));

  // Played, the capture's bones move.
  DL_BONE* foot = M()->FindBoneByName("Foot_R");
  ASSERT_NE(foot, nullptr);
  VEC3 before = foot->PosedPivot();
  ClickStrip(IDC_TRACKCOMMAND_PLAY);
  KillTimer(track->window, DLP_TRACK::TIMER_ID);
  Motion()->SetCurrentFrame(0);
  int ticks = frames / 3;
  for (int i = 0; i < ticks; ++i) SendMessageA(track->window, WM_TIMER, DLP_TRACK::TIMER_ID, 0);
  Pump();
  EXPECT_EQ(Motion()->current_frame, static_cast<float>(ticks));
  EXPECT_GT((foot->PosedPivot() - before).Length(), 1.0f);
  ClickStrip(IDC_TRACKCOMMAND_STOP);
  // For a person: at "x16.0", around the current frame, a few key frames selected.
  for (int i = ticks - 8; i < ticks - 4; ++i) Motion()->key_table.SelectEntry(Motion()->key_table.Entry(i), true);
  FocusWindow(StripControl(IDC_TRACKCOMMAND_ZOOM));
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  Pump();
  EXPECT_EQ(track->draw.zoom, 16.0f);
  track->draw.view_start = static_cast<float>(ticks - 15);
  track->Refresh();
  SaveScreenshot(track->window, "timeline_capture");
  SaveScreenshot(motlist->window, "motion_list_capture");

  // Undone, the import is gone.
  Undo(states);
  Pump();
  EXPECT_EQ(M()->bone_count, 1);
  EXPECT_EQ(M()->motions.size(), 1u);
  EXPECT_EQ(ListCount(), 1);
}

TEST_F(MotionListTest, ThePanelKeepsItsWidthAndAMinimumHeight) {
  RECT before, after;
  GetWindowRect(motlist->window, &before);
  SetWindowPos(motlist->window, nullptr, 0, 0, before.right - before.left + 50, 40,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  GetWindowRect(motlist->window, &after);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, 96);
  SetWindowPos(motlist->window, nullptr, 0, 0, 10, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  // Below the buttons, down to the bottom (a list box keeps whole items).
  RECT list, client;
  GetWindowRect(List(), &list);
  MapWindowPoints(HWND_DESKTOP, motlist->window, reinterpret_cast<POINT*>(&list), 2);
  GetClientRect(motlist->window, &client);
  int item = static_cast<int>(SendMessageA(List(), LB_GETITEMHEIGHT, 0, 0));
  EXPECT_EQ(list.top, 20);
  EXPECT_LE(list.bottom, client.bottom);
  EXPECT_GT(list.bottom, client.bottom - item);
}

}  // namespace
