// The bone property dialog as the bone list opens it (double click on a
// row, or the "設定" button), driven with real keys and clicks inside its
// modal loop; what it changes, and the undo steps a run leaves.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "model/bone.h"
#include "model/model.h"
#include "panels/bone_property.h"
#include "resources/ids.h"
#include "tests/win32/panels/bone_list_fixture.h"
#include "tests/win32/panels/panel_fixture.h"

namespace {

HWND Dialog() { return ThreadWindowCaptioned("ボーンプロパティ"); }

HWND Control(int id) { return GetDlgItem(Dialog(), id); }

// The edit inside a spinner's container.
HWND SpinnerEdit(int id) { return FindWindowExA(Control(id), nullptr, "Edit", nullptr); }

std::string TextOf(HWND hwnd) {
  char text[512] = "";
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

void ClickControl(int id) { ClickAt(CentreOf(Control(id)).x, CentreOf(Control(id)).y); }

void TypeInto(HWND edit, const char* text) {
  FocusWindow(edit);
  SetWindowTextA(edit, text);
}

TEST(BoneProperty, EnterRenamesAtOnceAndCancelKeepsItWithOneUndoStep) {
  ABC_TREE f;
  f.a->id = 26;
  f.c().RequestUndoStep();
  f.list.Refresh();
  std::string before = f.h.Tree();
  int steps = f.h.UndoStates();
  std::string id_text, shown_name, renamed_inside;
  int steps_inside = -1;
  EXPECT_TRUE(RunScript({
      [&] { DoubleClickAt(f.RowPoint(0)); },
      WaitFor([] { return Dialog() != nullptr; }),
      [&] {
        id_text = TextOf(Control(IDC_BONEPROP_ID));
        shown_name = TextOf(Control(IDC_BONEPROP_NAME));
        // Japanese text goes in as the system's own text; Enter by key.
        TypeInto(Control(IDC_BONEPROP_NAME), "左腕");
        PressKey(VK_RETURN);
      },
      [&] {
        renamed_inside = f.a->name;
        steps_inside = f.h.UndoStates();
        ClickControl(IDCANCEL);
      },
  }));
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(id_text, "0000001a");
  EXPECT_EQ(shown_name, "A");
  EXPECT_EQ(renamed_inside, "左腕");
  EXPECT_EQ(steps_inside, steps);  // the step comes when the dialog ends
  EXPECT_STREQ(f.a->name, "左腕");
  EXPECT_EQ(f.h.UndoStates(), steps + 1);
  EXPECT_EQ(f.Listed(), "左腕 B C");
  f.h.Undo(steps);
  EXPECT_EQ(f.h.Tree(), before);
}

// The host undoes while the dialog is open, which replaces the records.
// Whether Enter had applied a name before, and whether OK or Cancel closes
// the dialog, the run records no step after the host's undo (its redo is
// kept), and nothing the dialog holds reaches the bone the undo restored.
TEST(BoneProperty, AHostUndoWhileOpenLeavesNoStepAndAppliesNothing) {
  const struct {
    const char* what;
    bool enter;  // the name applied with Enter before the undo
    int close;   // the button that ends the dialog
  } cases[] = {
      {"Enter, undo, Cancel", true, IDCANCEL},
      {"Enter, undo, OK", true, IDOK},
      {"typed, undo, OK", false, IDOK},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ABC_TREE f;
    f.c().RequestUndoStep();
    f.list.Refresh();
    std::string before = f.h.Tree();
    int steps = f.h.UndoStates();
    std::string applied;
    EXPECT_TRUE(RunScript({
        [&] { DoubleClickAt(f.RowPoint(0)); },
        WaitFor([] { return Dialog() != nullptr; }),
        [&] { TypeInto(SpinnerEdit(IDC_BONEPROP_PIVOT_X), "7"); },
        [&] {
          TypeInto(Control(IDC_BONEPROP_NAME), "X");
          if (k.enter) PressKey(VK_RETURN);
        },
        [&] {
          applied = f.m()->first_bone->name;
          f.h.Undo(steps);
        },
        [&] { ClickControl(k.close); },
    }));
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(applied, k.enter ? "X" : "A");
    EXPECT_EQ(f.h.Tree(), before);
    EXPECT_EQ(f.h.UndoStates(), steps);
  }
}

TEST(BoneProperty, CancelAppliesNothingThatWasOnlyTyped) {
  ABC_TREE f;
  std::string before = f.h.Tree();
  int steps = f.h.UndoStates();
  EXPECT_TRUE(RunScript({
      [&] { DoubleClickAt(f.RowPoint(2)); },
      WaitFor([] { return Dialog() != nullptr; }),
      [&] { TypeInto(Control(IDC_BONEPROP_NAME), "X"); },
      [&] {
        // Leaving the name for another field is no Enter.
        TypeInto(SpinnerEdit(IDC_BONEPROP_PIVOT_X), "7");
      },
      [&] { ClickControl(IDC_BONEPROP_IK_STOP); },
      [&] { ClickControl(IDCANCEL); },
  }));
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(f.h.Tree(), before);
  EXPECT_EQ(f.h.UndoStates(), steps);
}

TEST(BoneProperty, FocusPassingThroughChangesNothingAndOkThenRecordsNoStep) {
  ABC_TREE f;
  // Values more exact than the dialog shows them, and a roll point that
  // the roll rule would move by a rounding step.
  f.a->pivot = VEC3(0.123456f, 1.5f, -2.25f);
  f.a->target = VEC3(3.3f, 4.4f, 5.5f);
  f.a->roll = VEC3(0.1f, 0.7f, 0.3f);
  f.a->attach_range[0] = 0.125f;
  f.c().RequestUndoStep();
  f.Click(f.RowPoint(0));
  std::string before = f.h.Tree();
  int steps = f.h.UndoStates();
  std::vector<std::function<void()>> script = {
      [&] { f.Click(f.ButtonPoint(IDC_BONELIST_SETTINGS)); },
      [&] { FocusWindow(Control(IDC_BONEPROP_NAME)); },
  };
  for (int i = 0; i < 24; ++i) script.push_back([] { PressKey(VK_TAB); });
  script.push_back([] { ClickControl(IDOK); });
  EXPECT_TRUE(RunScript(script));
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(f.h.Tree(), before);
  EXPECT_EQ(f.h.UndoStates(), steps);
}

TEST(BoneProperty, OkAppliesEveryFieldInOneStepAndTheBoneCanBeItsOwnMirror) {
  ABC_TREE f;
  std::string before = f.h.Tree();
  int steps = f.h.UndoStates();
  std::string pivot_shown;
  EXPECT_TRUE(RunScript({
      [&] { DoubleClickAt(f.RowPoint(0)); },
      WaitFor([] { return Dialog() != nullptr; }),
      [&] { TypeInto(SpinnerEdit(IDC_BONEPROP_PIVOT_X), "2"); },
      [&] { PressKey(VK_RETURN); },
      [&] {
        pivot_shown = TextOf(SpinnerEdit(IDC_BONEPROP_PIVOT_X));
        TypeInto(SpinnerEdit(IDC_BONEPROP_RANGE2), "0.5");
      },
      [&] { ClickControl(IDC_BONEPROP_IK_STOP); },
      [&] { ClickControl(IDC_BONEPROP_PIVOT_LOCK); },
      [&] { ClickControl(IDC_BONEPROP_SHOWN); },
      // The mirror bone: the first item, the bone itself.
      [&] { FocusWindow(Control(IDC_BONEPROP_MIRROR)); },
      [&] { PressKey(VK_DOWN); },
      [&] { ClickControl(IDOK); },
  }));
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(pivot_shown, "2.00");
  EXPECT_EQ(f.a->pivot, VEC3(2, 0, 0));
  // The moved pivot gave the roll point the roll rule.
  DL_BONE expected;
  expected.pivot = VEC3(2, 0, 0);
  expected.target = f.a->target;
  expected.SetRoll(DefaultRoll(VEC3(0, 0, 0), VEC3(0, 1, 0)));
  EXPECT_EQ(f.a->roll, expected.roll);
  EXPECT_EQ(f.a->attach_range[1], 0.5f);
  EXPECT_TRUE(f.a->HasFlag(BONE_IK_PIVOT));
  EXPECT_TRUE(f.a->HasFlag(BONE_LOCK_PIVOT));
  EXPECT_FALSE(f.a->HasFlag(BONE_SHOW));
  EXPECT_EQ(f.a->mirror.Get(), f.a);
  EXPECT_EQ(f.h.UndoStates(), steps + 1);
  f.h.Undo(steps);
  EXPECT_EQ(f.h.Tree(), before);
}

TEST(BoneProperty, NoMirrorChosenLeavesItClearedAndANameIsCutOnACharacter) {
  ABC_TREE f;
  int steps = f.h.UndoStates();
  std::string name = "a";
  while (name.size() < 300) name += "骨";
  EXPECT_TRUE(RunScript({
      [&] { DoubleClickAt(f.RowPoint(1)); },
      WaitFor([] { return Dialog() != nullptr; }),
      [&] {
        TypeInto(Control(IDC_BONEPROP_NAME), name.c_str());
        PressKey(VK_RETURN);
      },
      [&] { ClickControl(IDOK); },
  }));
  EXPECT_EQ(f.b->mirror.Get(), nullptr);
  EXPECT_EQ(strlen(f.b->name), 255u);
  EXPECT_EQ(std::string(f.b->name), name.substr(0, 255));
  EXPECT_EQ(f.h.UndoStates(), steps + 1);
}

TEST(BoneProperty, TheDialogOpensWhereItWasMoved) {
  ABC_TREE f;
  RECT moved = {}, reopened = {};
  EXPECT_TRUE(RunScript({
      [&] { DoubleClickAt(f.RowPoint(0)); },
      WaitFor([] { return Dialog() != nullptr; }),
      [&] {
        RECT r;
        GetWindowRect(Dialog(), &r);
        SetWindowPos(Dialog(), nullptr, r.left + 30, r.top + 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      },
      [&] {
        GetWindowRect(Dialog(), &moved);
        ClickControl(IDCANCEL);
      },
      [&] { DoubleClickAt(f.RowPoint(2)); },
      WaitFor([] { return Dialog() != nullptr; }),
      [&] {
        GetWindowRect(Dialog(), &reopened);
        EXPECT_TRUE(SaveScreenshot(Dialog(), "bone_property"));
        ClickControl(IDCANCEL);
      },
  }));
  EXPECT_EQ(reopened.left, moved.left);
  EXPECT_EQ(reopened.top, moved.top);
}

}  // namespace
