// The weight panel as a user meets it: group rows, the current group the pen
// paints into, the group property dialog, new and deleted groups, the boxes.
#include "mesh/objvert.h"
#include "mesh/objweit.h"
#include "mesh/weitlist.h"
#include "model/bone.h"
#include "resources/ids.h"
#include "tests/win32/panels/weights_fixture.h"

namespace {

// One weight entry with its vertex, flattened for comparison. The float is compared exactly, so an
// undo must give back identical values, not near ones.
struct WEIGHT {
  int vertex;
  int32_t group;
  float per;
  bool operator==(const WEIGHT& w) const { return vertex == w.vertex && group == w.group && per == w.per; }
};

// Every weight of an object, exactly, with groups by identifier.
std::vector<WEIGHT> WeightsOf(const DL_OBJ* o) {
  // Entries are listed in vertex order, then in each vertex's own entry order, so equal lists also
  // mean equal order. An entry without a group is recorded with identifier 0.
  std::vector<WEIGHT> all;
  for (size_t i = 0; i < o->vertices.size(); ++i)
    for (const DL_VWEIT& e : o->vertices[i]->weights.entries)
      all.push_back({static_cast<int>(i), e.group != nullptr ? e.group->id : 0, e.per});
  return all;
}

// SetUp opens a document, builds the weighted strip "arm" and requires it to have three groups
// before the panels are made. If an assertion there fails, the test body does not run.
class WeightPanel : public WeightPanelsTest {
 protected:
  void SetUp() override {
    WeightPanelsTest::SetUp();
    OpenDocument();
    object = WeightedStrip("arm");
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->weight_groups.size(), 3u);
    CreatePanels();
  }
  // This reads the model's current object afresh on each call, while `object` keeps the pointer
  // taken in SetUp. The tests use Object() for checks made after edits and undos.
  DL_OBJ* Object() const { return Model()->current_object; }
  // The point lies 6 pixels inside the row's right edge and 10 pixels down. Clicks land there, and
  // its pixel shows the row's highlight.
  POINT RowPoint(int i) {
    RECT c;
    GetClientRect(WeightRow(i)->window, &c);
    return POINT{c.right - 6, 10};
  }
  void ClickRow(int i) {
    POINT p = RowPoint(i);
    ClickClient(WeightRow(i)->window, p.x, p.y);
    PumpMessages();
  }
  // Presses "設定", plays the steps inside the property dialog.
  size_t RunSettings(std::vector<std::function<void()>> steps) {
    return RunWithSteps(
        [&] {
          ClickControl(objweit.window, IDC_OBJWEIT_SETTINGS);
          PumpMessages();
        },
        std::move(steps));
  }
  static HWND PropertyDialog() { return FindDialog("頂点ウェイトプロパティ"); }

  DL_OBJ* object = nullptr;
};

TEST_F(WeightPanel, OneRowPerGroupNamedByItsBone) {
  EXPECT_EQ(ShownRows(objweit.rows), 3);
  char name[256];
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(WeightRow(i)->Group(), object->weight_groups[i]);
    EXPECT_EQ(WeightRow(i)->swatch.GetColour(), object->weight_groups[i]->col);
  }
  GroupName(WeightRow(0)->Group(), name);
  EXPECT_STREQ(name, "root");
  char text[64] = "";
  GetWindowTextA(GetDlgItem(objweit.window, IDC_OBJWEIT_NAME), text, sizeof text);
  EXPECT_STREQ(text, "arm");
  // The swatch shows the group's colour inside its frame.
  RGBA8 c = object->weight_groups[1]->col;
  EXPECT_EQ(PixelAt(WeightRow(1)->swatch.window, 4, 4), RGB(c.r, c.g, c.b));
  SaveScreenshot(objweit.window, "objweit_groups");
}

TEST_F(WeightPanel, AClickedGroupIsWhatFillFills) {
  std::vector<WEIGHT> before = WeightsOf(Object());
  ClickRow(2);
  DL_OBJWEIT* hand = object->weight_groups[2];
  EXPECT_EQ(Object()->current_weight_group, hand);
  EXPECT_EQ(PixelAt(WeightRow(2)->window, RowPoint(2).x, RowPoint(2).y), RGB(0, 48, 128));
  EXPECT_EQ(PixelAt(WeightRow(0)->window, RowPoint(0).x, RowPoint(0).y), RGB(255, 255, 255));
  int states = UndoStates();
  // Item 4 of the pen's "other" menu fills every vertex with the current group at weight 1. It is
  // one undo step.
  ChooseFromMenu(weitpen.window, IDC_WEITPEN_OTHER, 4);  // "フィル"
  for (DL_OBJVERT* v : Object()->vertices) {
    ASSERT_EQ(v->weights.Count(), 1);
    EXPECT_EQ(v->weights.entries[0].group, hand);
    EXPECT_EQ(v->weights.entries[0].per, 1.0f);
  }
  EXPECT_EQ(UndoStates(), states + 1);
  // The host's undo gives the weights back exactly.
  Undo(states);
  EXPECT_TRUE(WeightsOf(Object()) == before);
}

TEST_F(WeightPanel, SettingsWithOkIsOneStepAndCancelNone) {
  ClickRow(1);
  DL_OBJWEIT* g = Object()->current_weight_group;
  int32_t id = g->id;
  int states = UndoStates();
  std::string id_text, name_text;
  // These start opposite to the expected values, so the checks fail if the dialog step never ran.
  bool name_enabled = true, bone_enabled = false;
  // Cancel after changing "表示": nothing changes, no step.
  EXPECT_EQ(RunSettings({
                [&] {
                  HWND d = PropertyDialog();
                  ASSERT_NE(d, nullptr);
                  char text[64] = "";
                  GetWindowTextA(GetDlgItem(d, IDC_OBJWEITPROP_ID), text, sizeof text);
                  id_text = text;
                  GetWindowTextA(GetDlgItem(d, IDC_OBJWEITPROP_NAME), text, sizeof text);
                  name_text = text;
                  name_enabled = IsWindowEnabled(GetDlgItem(d, IDC_OBJWEITPROP_NAME)) != FALSE;
                  bone_enabled = IsWindowEnabled(GetDlgItem(d, IDC_OBJWEITPROP_BONE)) != FALSE;
                  EXPECT_EQ(IsDlgButtonChecked(d, IDC_OBJWEITPROP_SHOWN), BST_CHECKED);
                  ClickControl(d, IDC_OBJWEITPROP_SHOWN);
                },
                [&] { ClickControl(PropertyDialog(), IDCANCEL); },
            }),
            2u);
  char expected[16];
  // The dialog shows the identifier as eight lowercase hex digits; for example, id 42 is shown as
  // "0000002a".
  snprintf(expected, sizeof expected, "%08x", static_cast<unsigned>(id));
  EXPECT_EQ(id_text, expected);
  EXPECT_EQ(name_text, "arm");
  EXPECT_FALSE(name_enabled);
  EXPECT_TRUE(bone_enabled);
  EXPECT_NE(g->flags & OBJWEIT_SHOW, 0u);
  EXPECT_EQ(UndoStates(), states);

  // OK without a change: no step.
  EXPECT_EQ(RunSettings({[&] { ClickControl(PropertyDialog(), IDOK); }}), 1u);
  EXPECT_EQ(UndoStates(), states);

  // "表示" off, then OK: one step, the group hidden, its colour gone from
  // the vertices.
  uint32_t colour_before = 0;
  // The colour is taken from the last vertex mostly in g. Each such vertex must differ from it
  // after the group is hidden, and a nonzero start keeps that check from passing trivially.
  for (DL_OBJVERT* v : Object()->vertices)
    if (v->weights.Get(g) > 0.5f) colour_before = v->weights.colour;
  ASSERT_NE(colour_before, 0u);
  EXPECT_EQ(RunSettings({
                [&] { ClickControl(PropertyDialog(), IDC_OBJWEITPROP_SHOWN); },
                [&] {
                  SaveScreenshot(PropertyDialog(), "objweitprop");
                  ClickControl(PropertyDialog(), IDOK);
                },
            }),
            2u);
  EXPECT_EQ(g->flags & OBJWEIT_SHOW, 0u);
  EXPECT_EQ(UndoStates(), states + 1);
  for (DL_OBJVERT* v : Object()->vertices) {
    if (v->weights.Get(g) > 0.5f) {
      EXPECT_NE(v->weights.colour, colour_before);
    }
  }
  Undo(states);
  // After the undo, the group is looked up by its identifier rather than through g.
  EXPECT_NE(Object()->FindGroupById(id)->flags & OBJWEIT_SHOW, 0u);
}

TEST_F(WeightPanel, TheDialogGivesTheGroupAnotherBone) {
  ClickRow(0);
  DL_BONE* hand = Model()->FindBoneByName("hand");
  int states = UndoStates();
  // The third bone in tree order, chosen with the keys.
  EXPECT_EQ(RunSettings({[&] { FocusWindow(GetDlgItem(PropertyDialog(), IDC_OBJWEITPROP_BONE)); },
                         [&] { PressKey(VK_DOWN); },
                         [&] { PressKey(VK_DOWN); },
                         [&] { ClickControl(PropertyDialog(), IDOK); }}),
            4u);
  EXPECT_EQ(Object()->weight_groups[0]->bone.Get(), hand);
  EXPECT_EQ(UndoStates(), states + 1);
}

TEST_F(WeightPanel, ADoubleClickOpensTheRowsGroup) {
  int32_t id = object->weight_groups[2]->id;
  std::string shown_id;
  POINT p = RowPoint(2);
  size_t ran = RunWithSteps(
      [&] {
        DoubleClickClient(WeightRow(2)->window, p.x, p.y);
        PumpMessages();
      },
      {[&] {
        char text[64] = "";
        GetWindowTextA(GetDlgItem(PropertyDialog(), IDC_OBJWEITPROP_ID), text, sizeof text);
        shown_id = text;
        ClickControl(PropertyDialog(), IDCANCEL);
      }});
  EXPECT_EQ(ran, 1u);
  char expected[16];
  snprintf(expected, sizeof expected, "%08x", static_cast<unsigned>(id));
  EXPECT_EQ(shown_id, expected);
  // The only step counted is the one from the automatic weights; the double click and the
  // cancelled dialog add none.
  EXPECT_EQ(UndoStates(), 1);  // the automatic weights only
}

TEST_F(WeightPanel, NewAndDeleteAreOneStepEach) {
  int states = UndoStates();
  ClickControl(objweit.window, IDC_OBJWEIT_NEW);
  PumpMessages();
  ASSERT_EQ(Object()->weight_groups.size(), 4u);
  EXPECT_EQ(ShownRows(objweit.rows), 4);
  EXPECT_EQ(Object()->current_weight_group, Object()->weight_groups[3]);
  EXPECT_EQ(UndoStates(), states + 1);
  char name[256];
  GroupName(WeightRow(3)->Group(), name);
  // A new group's name begins with "- weit0"; only those first seven characters are checked.
  EXPECT_EQ(std::string(name).substr(0, 7), "- weit0");

  ClickRow(0);
  ClickControl(objweit.window, IDC_OBJWEIT_DELETE);
  PumpMessages();
  EXPECT_EQ(Object()->weight_groups.size(), 3u);
  EXPECT_EQ(ShownRows(objweit.rows), 3);
  EXPECT_EQ(UndoStates(), states + 2);
  // The rows hold what the object lists now.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(WeightRow(i)->Group(), Object()->weight_groups[i]);
  // After a delete, the leftover fourth row is hidden and holds no group, so no row points at a
  // deleted group.
  EXPECT_FALSE(IsWindowVisible(WeightRow(3)->window));
  EXPECT_EQ(WeightRow(3)->group, nullptr);

  while (!Object()->weight_groups.empty()) plugin->DeleteWeightGroup();
  EXPECT_FALSE(Enabled(objweit.window, IDC_OBJWEIT_DELETE));
  EXPECT_FALSE(Enabled(objweit.window, IDC_OBJWEIT_SETTINGS));
  EXPECT_TRUE(Enabled(objweit.window, IDC_OBJWEIT_NEW));
}

TEST_F(WeightPanel, TheBoxesHideAndLockAGroupWithoutAStep) {
  DL_OBJWEIT* g = object->weight_groups[0];
  int states = UndoStates();
  uint32_t colour_before = 0;
  int vertex = -1;
  for (size_t i = 0; i < Object()->vertices.size() && vertex < 0; ++i)
    if (Object()->vertices[i]->weights.Get(g) > 0.5f) vertex = static_cast<int>(i);
  ASSERT_GE(vertex, 0);
  colour_before = Object()->vertices[vertex]->weights.colour;
  // The row's boxes change the group's flags and recolour the vertices at once, but they record no
  // undo step.
  ClickControl(WeightRow(0)->window, IDC_OBJWEITONE_SHOWN);
  PumpMessages();
  EXPECT_EQ(g->flags & OBJWEIT_SHOW, 0u);
  EXPECT_NE(Object()->vertices[vertex]->weights.colour, colour_before);  // recoloured at once
  ClickControl(WeightRow(0)->window, IDC_OBJWEITONE_LOCK);
  PumpMessages();
  EXPECT_EQ(g->flags & OBJWEIT_EDITABLE, 0u);
  EXPECT_EQ(PixelAt(GetDlgItem(WeightRow(0)->window, IDC_OBJWEITONE_LOCK), 2, 2), RGB(224, 224, 224));
  SaveScreenshot(objweit.window, "objweit_hidden_and_locked");
  EXPECT_EQ(UndoStates(), states);
}

TEST_F(WeightPanel, WithoutACurrentObjectThereIsNothingToDo) {
  // The panels are refreshed by hand after the current object is cleared. They then show no rows,
  // disable every button and clear the name box.
  Model()->current_object = nullptr;
  plugin->RefreshPanels();
  EXPECT_EQ(ShownRows(objweit.rows), 0);
  for (int id : {IDC_OBJWEIT_NEW, IDC_OBJWEIT_DELETE, IDC_OBJWEIT_SETTINGS, IDC_OBJWEIT_OTHER})
    EXPECT_FALSE(Enabled(objweit.window, id));
  char text[64] = "x";
  GetWindowTextA(GetDlgItem(objweit.window, IDC_OBJWEIT_NAME), text, sizeof text);
  EXPECT_STREQ(text, "");
}

}  // namespace
