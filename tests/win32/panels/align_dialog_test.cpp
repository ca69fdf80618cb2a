// The alignment dialog, run by the controller's alignment command, under
// real clicks and keys: what it opens with, the enabling rule of
// "ボーンを参照" and its switch kept after Cancel, OK applying the settings
// and the alignment as one undo step, and OK acting as Cancel when a host
// event replaced the model while the dialog was open.
#include <stdio.h>

#include <string>

#include "host/event_dispatch.h"
#include "model/bone_edit.h"
#include "panels/align_dialog.h"
#include "resources/ids.h"
#include "tests/controller/fake_panels.h"
#include "tests/win32/panels/controller_panels_fixture.h"

namespace {

class AlignDialogTest : public ControllerPanelsTest {
 protected:
  DLP_BONEALIGN* dialog = nullptr;  // while it runs
  int runs = 0;
  int answer = -1;

  void SetUp() override {
    ControllerPanelsTest::SetUp();
    OpenDocument();
    MakeSkeleton();
    // The controller's dialog runner runs the real dialog.
    FakeUi().dialog = [this](int which, void* owner, int32_t, const float*) {
      if (which != DIALOG_ALIGN) return 0;
      DLP_BONEALIGN d;
      dialog = &d;
      ++runs;
      int code = d.Run(plugin, TestModule(), static_cast<HWND>(owner));
      dialog = nullptr;
      return answer = code;
    };
  }
  // The alignment command with the steps played inside its dialog.
  void Align(std::vector<std::function<void()>> steps) {
    size_t count = steps.size();
    size_t played = RunWithTimerSteps([this] { plugin->RunAlignment(host->main_window); }, std::move(steps));
    EXPECT_EQ(played, count);
  }
  HWND Dlg() const { return dialog != nullptr ? dialog->window : nullptr; }
  void Click(int id) { ClickControl(Dlg(), id); }
  // The edit inside a spinner's container.
  HWND SpinnerEdit(int id) const { return GetWindow(GetDlgItem(Dlg(), id), GW_CHILD); }
  std::string SpinnerText(int id) const {
    char text[64] = "";
    GetWindowTextA(SpinnerEdit(id), text, sizeof text);
    return text;
  }
  static std::string Format(float v) {
    char text[64];
    snprintf(text, sizeof text, "%.2f", v);
    return text;
  }
};

TEST_F(AlignDialogTest, OpensOnTheSelectionsCentreWithTheSelectedBonesAndTheLastSettings) {
  VEC3 centre;
  ASSERT_TRUE(SelectionCenter(Model(), &centre));
  plugin->align.axis = 2;
  plugin->align.exclude_roll = true;
  std::string x, y, z, chosen;
  int items = -1;
  bool axis_z = false, roll = false, pivot = true, reference = true, combo_enabled = true, x_enabled = false;
  Align({[&] {
           x = SpinnerText(IDC_BONEALIGN_X);
           y = SpinnerText(IDC_BONEALIGN_Y);
           z = SpinnerText(IDC_BONEALIGN_Z);
           items = dialog->bone.count;
           DL_BONE* b = dialog->bone.SelectedBone(Model());
           chosen = b != nullptr ? b->name : "";
           axis_z = Checked(Dlg(), IDC_BONEALIGN_AXIS_Z);
           roll = Checked(Dlg(), IDC_BONEALIGN_EXCLUDE_ROLL);
           pivot = Checked(Dlg(), IDC_BONEALIGN_EXCLUDE_PIVOT);
           reference = Checked(Dlg(), IDC_BONEALIGN_USE_BONE);
           combo_enabled = Enabled(Dlg(), IDC_BONEALIGN_BONE);
           x_enabled = Enabled(Dlg(), IDC_BONEALIGN_X) && IsWindowEnabled(SpinnerEdit(IDC_BONEALIGN_X));
           EXPECT_TRUE(SaveScreenshot(Dlg(), "align_dialog"));
         },
         [&] { Click(IDCANCEL); }});
  EXPECT_EQ(x, Format(centre.x));
  EXPECT_EQ(y, Format(centre.y));
  EXPECT_EQ(z, Format(centre.z));
  EXPECT_EQ(items, 2);  // the selected bones only
  EXPECT_EQ(chosen, "左腕");
  EXPECT_TRUE(axis_z);
  EXPECT_TRUE(roll);
  EXPECT_FALSE(pivot);
  EXPECT_FALSE(reference);
  EXPECT_FALSE(combo_enabled);
  EXPECT_TRUE(x_enabled);
  EXPECT_EQ(answer, 0);
}

TEST_F(AlignDialogTest, TheReferenceSwitchEnablesTheBoneAndStaysOnAfterCancel) {
  int undo_states = UndoStates();
  VEC3 pivot = Bone("左腕")->pivot;
  struct STATE {
    bool combo, spinners[3];
  };
  auto state = [&] {
    STATE s;
    s.combo = Enabled(Dlg(), IDC_BONEALIGN_BONE);
    const int ids[3] = {IDC_BONEALIGN_X, IDC_BONEALIGN_Y, IDC_BONEALIGN_Z};
    for (int i = 0; i < 3; ++i)
      s.spinners[i] = Enabled(Dlg(), ids[i]) && IsWindowEnabled(SpinnerEdit(ids[i])) != FALSE;
    return s;
  };
  STATE on{}, off{};
  bool still_on_in_dialog = false;
  Align({[&] { Click(IDC_BONEALIGN_USE_BONE); },
         [&] {
           on = state();
           EXPECT_TRUE(SaveScreenshot(Dlg(), "align_dialog_reference"));
           Click(IDC_BONEALIGN_USE_BONE);
         },
         [&] {
           off = state();
           Click(IDC_BONEALIGN_USE_BONE);
         },
         [&] {
           still_on_in_dialog = plugin->align.use_reference;
           Click(IDCANCEL);
         }});
  EXPECT_TRUE(on.combo);
  for (bool s : on.spinners) EXPECT_FALSE(s);
  EXPECT_FALSE(off.combo);
  for (bool s : off.spinners) EXPECT_TRUE(s);
  EXPECT_TRUE(still_on_in_dialog);
  // Cancelled: nothing aligned, no step, but the switch stays on.
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(UndoStates(), undo_states);
  EXPECT_EQ(Bone("左腕")->pivot, pivot);
  EXPECT_TRUE(plugin->align.use_reference);
  // ... and the next alignment opens with it.
  bool checked = false, combo = false;
  Align({[&] {
           checked = Checked(Dlg(), IDC_BONEALIGN_USE_BONE);
           combo = Enabled(Dlg(), IDC_BONEALIGN_BONE);
         },
         [&] { Click(IDCANCEL); }});
  EXPECT_TRUE(checked);
  EXPECT_TRUE(combo);
  EXPECT_EQ(runs, 2);
}

TEST_F(AlignDialogTest, OkAppliesTheSettingsAndAlignsAsOneStep) {
  int undo_states = UndoStates();
  VEC3 left_target = Bone("左腕")->target, right_target = Bone("右腕")->target;
  Align({[&] { Click(IDC_BONEALIGN_AXIS_Y); },
         [&] { Click(IDC_BONEALIGN_EXCLUDE_TARGET); },
         [&] {
           FocusWindow(SpinnerEdit(IDC_BONEALIGN_Y));
           SetWindowTextA(SpinnerEdit(IDC_BONEALIGN_Y), "");
           TypeText("20");
           // Not confirmed with Enter or Tab: OK reads it.
         },
         [&] { Click(IDOK); }});
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(plugin->align.axis, 1);
  EXPECT_TRUE(plugin->align.exclude_target);
  EXPECT_FALSE(plugin->align.exclude_pivot);
  EXPECT_FLOAT_EQ(plugin->align.value.y, 20.0f);
  EXPECT_FALSE(plugin->align.use_reference);
  // The selected bones' pivots on y = 20, their targets left alone; the
  // others untouched.
  EXPECT_FLOAT_EQ(Bone("左腕")->pivot.y, 20.0f);
  EXPECT_FLOAT_EQ(Bone("右腕")->pivot.y, 20.0f);
  EXPECT_EQ(Bone("左腕")->target, left_target);
  EXPECT_EQ(Bone("右腕")->target, right_target);
  EXPECT_FLOAT_EQ(Bone("首")->pivot.y, 16.0f);
  EXPECT_EQ(UndoStates(), undo_states + 1);
}

TEST_F(AlignDialogTest, OkWithAReferenceBoneChosenByKeyRemembersItByIdentifier) {
  Align({[&] { Click(IDC_BONEALIGN_USE_BONE); },
         [&] {
           FocusWindow(GetDlgItem(Dlg(), IDC_BONEALIGN_BONE));
           PressKey(VK_DOWN);  // 左腕 -> 右腕
         },
         [&] { Click(IDOK); }});
  EXPECT_EQ(answer, 1);
  EXPECT_TRUE(plugin->align.use_reference);
  EXPECT_EQ(plugin->align.reference_id, Bone("右腕")->id);
}

TEST_F(AlignDialogTest, OkAfterAHostEventReplacedTheModelActsAsCancel) {
  plugin->RequestUndoStep();  // state 1: the skeleton
  int undo_states = UndoStates();
  uint32_t generation = plugin->model_generation;
  Align({[&] { Click(IDC_BONEALIGN_AXIS_Y); },
         [&] {
           // The host undoes to the opened document while the dialog runs.
           int state = 0;
           KEYVALUE option[] = {{"state", &state}, {nullptr, nullptr}};
           Send(EV_UNDO, option);
         },
         [&] { Click(IDOK); }});
  EXPECT_NE(plugin->model_generation, generation);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(plugin->align.axis, 0);  // nothing the dialog showed was applied
  EXPECT_EQ(UndoStates(), undo_states);
  EXPECT_EQ(Model()->bone_count, 0);
}

}  // namespace
