// The morph panel as a user meets it: the base row and the target rows with
// their bars and spinners, right-drags, "現物", the buttons, the menu and the
// target dialog, on an object with a few targets or with 150.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "anim/motion.h"
#include "base/text.h"
#include "host/event_dispatch.h"
#include "mesh/morph.h"
#include "mesh/obj.h"
#include "mesh/objvert.h"
#include "model/model.h"
#include "panels/morph_panel.h"
#include "panels/morph_target_property.h"
#include "resources/ids.h"
#include "tests/win32/panels/document_host.h"

namespace {

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlue = RGB(0, 48, 128);
const COLORREF kGrey = RGB(224, 224, 224);

std::string TextOf(HWND hwnd) {
  char text[512] = "";
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

// The edit inside a spinner of a dialog.
HWND SpinnerEdit(HWND dialog, int id) { return FindWindowExA(GetDlgItem(dialog, id), nullptr, "Edit", nullptr); }

// A document with one object, "face", current, with targets of the given
// names, "現物" released; the morph panel shown beside the host window, and
// the controller's refreshes and record drops reaching it as in the plug-in.
struct MORPH_FIXTURE {
  DOCUMENT_HOST doc;
  DLP_OBJMORPH panel;
  DL_OBJ* obj = nullptr;

  explicit MORPH_FIXTURE(const std::vector<std::string>& names, int height = 260) {
    DOCUMENT_HOST::AddStrip("face", 4);
    doc.OpenAndActivate(MODE_MORPH);
    obj = doc.MakeCurrent(0);
    for (const std::string& n : names) CopyText(obj->NewMorph()->name, sizeof obj->morphs[0]->name, n.c_str());
    obj->SetMorphEdit(false);
    doc.controller.RequestUndoStep();  // the targets as the user made them
    FakeUi().on_refresh = [this](int p) {
      if (p == PANEL_OBJMORPH) panel.Refresh();
    };
    FakeUi().on_drop_records = [this] { panel.DropRecords(); };
    FakeUi().on_empty_lists = [this] { panel.EmptyList(); };
    panel.Create(&doc.controller, TestModule(), doc.host.main_window);
    SetWindowPos(panel.window, nullptr, 760, 100, 200, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(panel.window, SW_SHOWNOACTIVATE);
    PumpMessages();
  }
  ~MORPH_FIXTURE() {
    // The panel goes before the document closes.
    FakeUi().on_refresh = nullptr;
    FakeUi().on_drop_records = nullptr;
    FakeUi().on_empty_lists = nullptr;
  }
  DL_OBJ* Current() const { return doc.model()->current_object; }
  DL_MORPH* Target(int i) const { return Current()->morphs[static_cast<size_t>(i)]; }
  DLP_OBJMORPHONE* Row(int i) const { return panel.rows[static_cast<size_t>(i)].get(); }
  // A point of row i, in row coordinates, on the screen.
  POINT At(int row, int x, int y) const {
    RECT r;
    GetWindowRect(Row(row)->window, &r);
    return POINT{r.left + x, r.top + y};
  }
  COLORREF Pixel(int row, int x, int y) const {
    POINT p = At(row, x, y);
    return ScreenPixel(p.x, p.y);
  }
  // Where the row's spinner begins (the bar runs under it).
  int SpinnerLeft(int row) const {
    RECT r, s;
    GetWindowRect(Row(row)->window, &r);
    GetWindowRect(Row(row)->weight.window, &s);
    return s.left - r.left;
  }
  void Click(int row, int x = 30, int y = 17) {
    POINT p = At(row, x, y);
    ClickAt(p.x, p.y);
    PumpMessages();
  }
  void Drag(int row, int from_x, int to_x) {
    POINT a = At(row, from_x, 10), b = At(row, to_x, 10);
    RightDrag(a.x, a.y, b.x, b.y);
    PumpMessages();
  }
  void Button(int id) {
    ClickDialogItem(panel.window, id);
    PumpMessages();
  }
  void Repaint() {
    RedrawWindow(panel.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpMessages();
  }
};

TEST(MorphPanel, ThreeTargetsShowFourRowsWithTheirBarsAndColours) {
  MORPH_FIXTURE f({"a", "b", "c"});
  f.Target(1)->group = 1;  // not limited by a's weight
  f.Current()->SetMorphWeight(f.Target(0), 0.75f);
  f.Current()->SetMorphWeight(f.Target(1), 1.0f);
  f.panel.Refresh();
  f.Repaint();

  ASSERT_EQ(f.panel.shown, 4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(IsWindowVisible(f.Row(i)->window)) << i;
  for (size_t i = 4; i < f.panel.rows.size(); ++i) EXPECT_FALSE(IsWindowVisible(f.panel.rows[i]->window)) << i;
  EXPECT_EQ(f.Row(0)->Label(), "Base Vertex(-0.75)");
  EXPECT_EQ(f.Row(1)->Label(), "a");
  EXPECT_EQ(f.Row(2)->Label(), "b");
  EXPECT_EQ(f.Row(3)->Label(), "c");
  EXPECT_EQ(TextOf(f.Row(1)->weight.edit.window), "0.75");
  EXPECT_EQ(f.Row(0)->weight.window, nullptr);  // the base row has no spinner

  // 0.75 draws 42 pixels of bar from x = 8; 1.0 draws 56, under the spinner.
  EXPECT_EQ(f.Pixel(1, 10, 12), kRed);
  EXPECT_EQ(f.Pixel(1, 8 + 41, 12), kRed);
  ASSERT_GT(f.SpinnerLeft(1), 8 + 43);
  EXPECT_EQ(f.Pixel(1, 8 + 42, 12), kWhite);
  EXPECT_EQ(f.Pixel(2, std::min(f.SpinnerLeft(2) - 1, 8 + 55), 12), kRed);
  EXPECT_EQ(f.Pixel(3, 20, 12), kBlue);  // weight 0: no bar
  // The last target made is current: blue; the base row grey; others white.
  EXPECT_EQ(f.Pixel(3, 2, 18), kBlue);
  EXPECT_EQ(f.Pixel(2, 2, 18), kWhite);
  EXPECT_EQ(f.Pixel(0, 2, 18), kGrey);
  // White below the last row.
  RECT area;
  GetWindowRect(f.panel.area, &area);
  EXPECT_EQ(ScreenPixel(area.left + 20, area.top + 4 * MORPH_ROW_HEIGHT + 10), kWhite);
}

TEST(MorphPanel, ARightDragSetsTheWeightUnderThePointerAsOneStep) {
  MORPH_FIXTURE f({"a", "b"});
  struct CASE {
    int to_x;
    float weight;
    bool step;
  } cases[] = {
      // Each drag starts where the last began, soon after: the system makes
      // every second press a double click.
      {32, 0.5f, true},   // (32 - 8) / 48
      {4, 0.0f, true},    // left of the bar's start
      {90, 1.0f, true},   // from x = 56 on
      {70, 1.0f, false},  // the weight it has: nothing changes, nothing recorded
  };
  for (const CASE& c : cases) {
    int states = f.doc.UndoStates();
    f.Drag(1, 60, c.to_x);
    EXPECT_EQ(f.Target(0)->weight, c.weight) << c.to_x;
    EXPECT_EQ(f.doc.UndoStates(), states + (c.step ? 1 : 0)) << c.to_x;
  }
  f.Drag(1, 60, 32);
  f.Repaint();
  EXPECT_EQ(f.Pixel(1, 8 + 27, 12), kRed);  // 0.5 draws 28 pixels
  EXPECT_EQ(f.Pixel(1, 8 + 28, 12), kWhite);
  EXPECT_EQ(f.Row(0)->Label(), "Base Vertex(0.50)");
  // The spinner shows the weight the drag left: a stale value there would be
  // keyed by the next click on its arrows.
  EXPECT_EQ(TextOf(f.Row(1)->weight.edit.window), "0.50");
  // The drag keyed the current frame; the host's undo takes it back exactly.
  DL_MORPHTRACK* track = f.Target(0)->tracks.current;
  ASSERT_EQ(track->weight.KeyCount(), 1);
  EXPECT_EQ(track->weight.keys[0]->value.AsFloat(), 0.5f);
  f.doc.Undo(f.doc.UndoStates() - 1);
  EXPECT_EQ(f.Target(0)->weight, 1.0f);
  EXPECT_EQ(f.Target(0)->tracks.current->weight.keys[0]->value.AsFloat(), 1.0f);
  PumpMessages();
  EXPECT_EQ(TextOf(f.Row(1)->weight.edit.window), "1.00");  // the rows show the restored model
}

TEST(MorphPanel, TheRealShapeButtonHidesBarsAndSpinnersAndShowsTheBaseWeightAfter) {
  MORPH_FIXTURE f({"a", "b"});
  f.Current()->SetMorphWeight(f.Target(0), 0.3f);
  f.Current()->SetMorphWeight(f.Target(1), 0.3f);
  f.panel.Refresh();
  int states = f.doc.UndoStates();
  f.Button(IDC_OBJMORPH_EDIT_BASE);
  f.Repaint();
  EXPECT_TRUE(f.Current()->HasFlag(OBJ_MORPH_EDIT));
  EXPECT_EQ(f.Row(0)->Label(), "Base Vertex");
  EXPECT_FALSE(IsWindowVisible(f.Row(1)->weight.window));
  EXPECT_NE(f.Pixel(1, 12, 12), kRed);
  f.Button(IDC_OBJMORPH_EDIT_BASE);
  f.Repaint();
  EXPECT_FALSE(f.Current()->HasFlag(OBJ_MORPH_EDIT));
  EXPECT_EQ(f.Row(0)->Label(), "Base Vertex(0.40)");
  EXPECT_TRUE(IsWindowVisible(f.Row(1)->weight.window));
  EXPECT_EQ(f.Pixel(1, 12, 12), kRed);
  EXPECT_EQ(f.doc.UndoStates(), states);  // what the views show is no edit
}

TEST(MorphPanel, ClickingTheBaseRowMakesTheBaseCurrentAndDeleteThenDoesNothing) {
  MORPH_FIXTURE f({"a", "b", "c"});
  int states = f.doc.UndoStates();
  f.Click(0);
  f.Repaint();
  EXPECT_EQ(f.Current()->current_morph, nullptr);
  EXPECT_EQ(f.Pixel(0, 2, 18), kBlue);
  EXPECT_EQ(f.Pixel(3, 2, 18), kWhite);
  f.Button(IDC_OBJMORPH_DELETE);
  EXPECT_EQ(f.Current()->morphs.size(), 3u);
  EXPECT_EQ(f.doc.UndoStates(), states);
  // A target row's click makes it current; "削除" then deletes it, once.
  f.Click(2);
  EXPECT_EQ(f.Current()->current_morph, f.Target(1));
  f.Button(IDC_OBJMORPH_DELETE);
  ASSERT_EQ(f.Current()->morphs.size(), 2u);
  EXPECT_STREQ(f.Target(1)->name, "c");
  EXPECT_EQ(f.doc.UndoStates(), states + 1);
  EXPECT_EQ(f.panel.shown, 3);
  EXPECT_FALSE(IsWindowVisible(f.Row(3)->window));
  EXPECT_EQ(f.Row(3)->target, nullptr);  // a hidden row holds no record
}

TEST(MorphPanel, TypingIntoASpinnerKeysTheWeightAndAClickKeysNothing) {
  MORPH_FIXTURE f({"a", "b"});
  f.Target(1)->group = 1;
  f.Current()->SetMorphWeight(f.Target(1), 1.0f / 3.0f);
  f.panel.Refresh();
  int keys = f.Target(1)->tracks.current->weight.KeyCount();
  int states = f.doc.UndoStates();
  // Into the spinner and out again, without typing.
  POINT p = CentreOf(f.Row(2)->weight.edit.window);
  ClickAt(p.x, p.y);
  PumpMessages();
  f.Click(1);
  EXPECT_EQ(f.Target(1)->weight, 1.0f / 3.0f);
  EXPECT_EQ(f.Target(1)->tracks.current->weight.KeyCount(), keys);
  EXPECT_EQ(f.doc.UndoStates(), states);
  // 1.5 typed: the spinner clamps, the weight is 1.
  FocusWindow(f.Row(1)->weight.edit.window);
  SetWindowTextA(f.Row(1)->weight.edit.window, "1.5");
  PressKey(VK_RETURN);
  PumpMessages();
  EXPECT_EQ(TextOf(f.Row(1)->weight.edit.window), "1.00");
  EXPECT_EQ(f.Target(0)->weight, 1.0f);
  EXPECT_EQ(f.doc.UndoStates(), states + 1);
  EXPECT_EQ(f.Row(0)->Label(), "Base Vertex(-0.33)");
}

TEST(MorphPanel, NewSettingsAndDuplicateRecordOneStepForAChangeAndNoneOtherwise) {
  MORPH_FIXTURE f({"a"});
  int states = f.doc.UndoStates();
  f.Button(IDC_OBJMORPH_NEW);
  ASSERT_EQ(f.Current()->morphs.size(), 2u);
  EXPECT_STREQ(f.Target(1)->name, "target1");
  EXPECT_EQ(f.Current()->current_morph, f.Target(1));
  EXPECT_EQ(f.Row(2)->Label(), "target1");
  EXPECT_EQ(f.doc.UndoStates(), ++states);

  // "設定": a new name, and a group typed beyond the range.
  std::string group_shown;
  EXPECT_TRUE(RunScripted([&] { f.Button(IDC_OBJMORPH_SETTINGS); },
                          {[&] {
                             HWND dlg = ModalInFront();
                             SaveScreenshot(dlg, "morph_target_property");
                             HWND name = GetDlgItem(dlg, IDC_MORPHTARGETPROP_NAME);
                             FocusWindow(name);
                             SetWindowTextA(name, "笑顔");
                             HWND group = SpinnerEdit(dlg, IDC_MORPHTARGETPROP_GROUP);
                             FocusWindow(group);
                             SetWindowTextA(group, "150");
                             PressKey(VK_RETURN);
                           },
                           [&] {
                             HWND dlg = ModalInFront();
                             group_shown = TextOf(SpinnerEdit(dlg, IDC_MORPHTARGETPROP_GROUP));
                             ClickDialogItem(dlg, IDOK);
                           }}));
  EXPECT_EQ(group_shown, "100");
  EXPECT_STREQ(f.Target(1)->name, "笑顔");
  EXPECT_EQ(f.Target(1)->group, 100);
  EXPECT_EQ(f.Row(2)->Label(), "笑顔");
  EXPECT_EQ(f.doc.UndoStates(), ++states);

  // OK without an edit, and Cancel after one: no step.
  RunScripted([&] { f.Button(IDC_OBJMORPH_SETTINGS); }, {[&] { ClickDialogItem(ModalInFront(), IDOK); }});
  RunScripted([&] { f.Button(IDC_OBJMORPH_SETTINGS); },
              {[&] { SetWindowTextA(GetDlgItem(ModalInFront(), IDC_MORPHTARGETPROP_NAME), "x"); },
               [&] { ClickDialogItem(ModalInFront(), IDCANCEL); }});
  EXPECT_STREQ(f.Target(1)->name, "笑顔");
  EXPECT_EQ(f.doc.UndoStates(), states);

  // "他" > "複製": a new target in the current one's group.
  EXPECT_TRUE(RunScripted([&] { f.Button(IDC_OBJMORPH_OTHER); }, {[] { PressKey(VK_DOWN); }, [] { PressKey(VK_RETURN); }}));
  ASSERT_EQ(f.Current()->morphs.size(), 3u);
  EXPECT_EQ(f.Target(2)->group, 100);
  EXPECT_EQ(f.Row(3)->Label(), f.Target(2)->name);
  EXPECT_EQ(f.doc.UndoStates(), ++states);

  // The host's undo back to before "新規": one target again, and the rows
  // show it without a record of what was undone.
  f.doc.Undo(states - 3);
  ASSERT_EQ(f.Current()->morphs.size(), 1u);
  EXPECT_STREQ(f.Target(0)->name, "a");
  EXPECT_EQ(f.panel.shown, 2);
  EXPECT_EQ(f.Row(1)->target, f.Target(0));
  EXPECT_EQ(f.Row(2)->target, nullptr);
  EXPECT_FALSE(IsWindowVisible(f.Row(2)->window));
}

TEST(MorphPanel, ADoubleClickEditsTheRowsTargetAndAStoredGroupIsKeptUnlessEdited) {
  MORPH_FIXTURE f({"a", "b"});
  f.Target(0)->group = 250;  // from stored data, beyond what the dialog offers
  f.Target(1)->group = -3;
  int states = f.doc.UndoStates();
  std::string shown;
  RunScripted([&] {
    POINT p = f.At(1, 20, 10);
    DoubleClickAt(p.x, p.y);
    PumpMessages();
  },
              {[&] {
                 HWND dlg = ModalInFront();
                 shown = TextOf(SpinnerEdit(dlg, IDC_MORPHTARGETPROP_GROUP));
                 ClickDialogItem(dlg, IDOK);
               }});
  EXPECT_EQ(shown, "100");
  EXPECT_EQ(f.Target(0)->group, 250);
  EXPECT_EQ(f.doc.UndoStates(), states);
  RunScripted([&] {
    POINT p = f.At(2, 20, 10);
    DoubleClickAt(p.x, p.y);
    PumpMessages();
  },
              {[&] {
                 HWND dlg = ModalInFront();
                 shown = TextOf(SpinnerEdit(dlg, IDC_MORPHTARGETPROP_GROUP));
                 SetWindowTextA(GetDlgItem(dlg, IDC_MORPHTARGETPROP_NAME), "まばたき");
               },
               [&] { ClickDialogItem(ModalInFront(), IDOK); }});
  EXPECT_EQ(shown, "0");
  EXPECT_STREQ(f.Target(1)->name, "まばたき");
  EXPECT_EQ(f.Target(1)->group, -3);
  EXPECT_EQ(f.Row(2)->Label(), "まばたき");
  EXPECT_EQ(f.doc.UndoStates(), states + 1);
}

TEST(MorphPanel, TheLastOf150TargetsCanBeWeightedFromThePanel) {
  std::vector<std::string> names;
  for (int i = 1; i <= 150; ++i) names.push_back("t" + std::to_string(i));
  MORPH_FIXTURE f(names);
  ASSERT_EQ(f.panel.shown, 151);
  // Only the rows seen so far are made.
  EXPECT_LT(f.panel.rows.size(), 20u);
  // Wheel to the end of the list.
  f.Click(0);
  RECT area;
  GetWindowRect(f.panel.area, &area);
  WheelAt(area.left + 20, area.top + 30, -200);
  PumpMessages();
  ASSERT_EQ(f.panel.rows.size(), 151u);
  DLP_OBJMORPHONE* last = f.Row(150);
  EXPECT_EQ(last->Label(), "t150");
  EXPECT_TRUE(IsWindowVisible(last->window));
  RECT row;
  GetWindowRect(last->window, &row);
  EXPECT_EQ(row.bottom, area.bottom) << "the last row ends where the list does";
  EXPECT_GE(row.top, area.top);
  int states = f.doc.UndoStates();
  f.Drag(150, 60, 32);
  EXPECT_EQ(f.Target(149)->weight, 0.5f);
  EXPECT_EQ(f.doc.UndoStates(), states + 1);
}

TEST(MorphPanel, ButtonsFollowTheCurrentObjectAndTheDocument) {
  MORPH_FIXTURE f({});
  auto enabled = [&](int id) { return IsWindowEnabled(GetDlgItem(f.panel.window, id)) != FALSE; };
  EXPECT_TRUE(enabled(IDC_OBJMORPH_NEW));
  EXPECT_TRUE(enabled(IDC_OBJMORPH_OTHER));
  EXPECT_TRUE(enabled(IDC_OBJMORPH_EDIT_BASE));
  EXPECT_FALSE(enabled(IDC_OBJMORPH_DELETE));
  EXPECT_FALSE(enabled(IDC_OBJMORPH_SETTINGS));
  EXPECT_EQ(f.panel.shown, 1);
  // The document closes: no rows, nothing to press.
  f.doc.Send(EV_END_DOCUMENT);
  PumpMessages();
  EXPECT_EQ(f.panel.shown, 0);
  EXPECT_FALSE(IsWindowVisible(f.Row(0)->window));
  EXPECT_EQ(f.Row(0)->object, nullptr);
  EXPECT_FALSE(enabled(IDC_OBJMORPH_NEW));
  // The panel keeps its width and a least height.
  RECT before, after;
  GetWindowRect(f.panel.window, &before);
  SetWindowPos(f.panel.window, nullptr, 0, 0, 400, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  GetWindowRect(f.panel.window, &after);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, 96);
}

TEST(MorphPanel, ScreenshotOfACharactersFace) {
  MORPH_FIXTURE f({"笑顔", "怒り", "まばたき_L", "まばたき_R", "口_あ", "口_い"}, 220);
  f.Target(2)->group = 1;
  f.Target(3)->group = 2;
  f.Target(4)->group = 3;
  f.Target(5)->group = 3;
  const float weights[] = {0.6f, 0.25f, 1.0f, 0.8f, 0.45f, 0.3f};
  for (int i = 0; i < 6; ++i) f.Current()->SetMorphWeight(f.Target(i), weights[i]);
  f.Current()->current_morph = f.Target(0);
  f.panel.Refresh();
  f.Repaint();
  EXPECT_TRUE(SaveScreenshot(f.panel.window, "morph_panel"));
  f.Button(IDC_OBJMORPH_EDIT_BASE);
  f.Repaint();
  EXPECT_TRUE(SaveScreenshot(f.panel.window, "morph_panel_real_shape"));
}

}  // namespace
