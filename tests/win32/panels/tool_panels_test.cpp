// The option panels of the make, move and select tools under real clicks:
// the button pressed is the controller's value, kept while the panel is
// hidden and shown again; "回転" redraws the views at once; the select
// panel's mask buttons change nothing.
#include <memory>

#include "host/event_dispatch.h"
#include "panels/tool_panels.h"
#include "resources/ids.h"
#include "tests/win32/panels/controller_panels_fixture.h"

namespace {

// Fixture that owns one tool panel at a time, made under the host's main window for the fixture's
// plugin, then shown and focused so clicks reach it. Click and HideAndShow pump messages after
// each action, so the panel's handlers have run before a test reads the controller or the buttons.
class ToolPanelsTest : public ControllerPanelsTest {
 protected:
  std::unique_ptr<DLP_TOOL> panel;
  HWND hwnd = nullptr;

  void Create(DLP_TOOL* tool) {
    panel.reset(tool);
    ASSERT_TRUE(panel->Create(plugin, TestModule(), host->main_window));
    hwnd = panel->window;
    ShowWindow(hwnd, SW_SHOW);
    FocusWindow(hwnd);
  }
  // The panel is released before the base fixture's teardown runs, while the plugin and host
  // window it was created with are still there.
  void TearDown() override {
    panel.reset();
    ControllerPanelsTest::TearDown();
  }
  void Click(int id) {
    ClickControl(hwnd, id);
    PumpMessages(60);
  }
  // Messages are pumped between the hide and the show, so the panel sees two separate visibility
  // changes. This lets a test check what the panel shows when it is shown again.
  void HideAndShow() {
    ShowWindow(hwnd, SW_HIDE);
    PumpMessages();
    ShowWindow(hwnd, SW_SHOW);
    PumpMessages();
  }
};

TEST_F(ToolPanelsTest, TheMakePanelKeepsSiblingPressedWhileHiddenAndShown) {
  OpenDocument();
  Create(NewMakePanel());
  EXPECT_TRUE(Checked(hwnd, IDC_MAKE_CHILD));
  Click(IDC_MAKE_SIBLING);
  EXPECT_EQ(plugin->make_kind, 1);
  HideAndShow();
  EXPECT_TRUE(Checked(hwnd, IDC_MAKE_SIBLING));
  EXPECT_FALSE(Checked(hwnd, IDC_MAKE_CHILD));
  EXPECT_EQ(plugin->make_kind, 1);
  EXPECT_TRUE(SaveScreenshot(hwnd, "make_panel"));
  // What the controller holds when the panel shows is what it shows.
  ShowWindow(hwnd, SW_HIDE);
  // The controller is changed behind the hidden panel. Showing the panel must then press "child"
  // (0) and release "sibling", so the panel takes its state from the controller on show.
  plugin->make_kind = 0;
  ShowWindow(hwnd, SW_SHOW);
  PumpMessages();
  EXPECT_TRUE(Checked(hwnd, IDC_MAKE_CHILD));
  EXPECT_FALSE(Checked(hwnd, IDC_MAKE_SIBLING));
  Click(IDC_MAKE_CHILD);
  EXPECT_EQ(plugin->make_kind, 0);
}

TEST_F(ToolPanelsTest, WithSiblingPressedTwoClicksInAViewMakeAnUnconnectedSibling) {
  OpenDocument();
  MakeSkeleton();
  Create(NewMakePanel());
  Click(IDC_MAKE_SIBLING);
  // Make mode is entered after "sibling" is pressed, so the choice is already in the controller
  // when the view clicks arrive.
  plugin->SetMode(MODE_MAKE);
  DL_BONE* left_arm = Bone("左腕");
  ASSERT_EQ(Model()->current_bone, left_arm);
  RH_SCENE& scene = RefHost().document->scene;
  // The camera stands 30 units in front at height 14 and looks at the skeleton, so the points x =
  // 8, y = 12 and y = 8 fall on empty view space.
  scene.LookAt(MQPoint{0, 14, 30}, MQPoint{0, 14, 0}, 45.0f, 0.1f, 1000.0f);
  // Two clicks on empty space beside the skeleton.
  auto click = [&](float x, float y) {
    float world[3] = {x, y, 0}, screen[3];
    scene.WorldToScreen(world, screen);
    // Adding 0.5 before the cast rounds positive screen coordinates to the nearest pixel; for
    // example, 312.6 becomes 313.
    int px = static_cast<int>(screen[0] + 0.5f), py = static_cast<int>(screen[1] + 0.5f);
    // Each click is a button-down with the left button held, then a button-up with no buttons.
    // Each option list ends with a null pair.
    for (int code : {EV_LBUTTON_DOWN, EV_LBUTTON_UP}) {
      int buttons = code == EV_LBUTTON_DOWN ? BUTTON_LEFT : 0;
      KEYVALUE option[] = {{"scene", &scene},
                           {"mouse_pos_x", &px},
                           {"mouse_pos_y", &py},
                           {"button_state", &buttons},
                           {nullptr, nullptr}};
      Send(code, option);
    }
  };
  // The two clicks make exactly one bone: its pivot comes from the first click (y = 12) and its
  // target from the second (y = 8). "Sibling" puts it under 背骨 rather than under the current 左腕,
  // with no connection.
  int bones = Model()->bone_count;
  click(8, 12);
  click(8, 8);
  ASSERT_EQ(Model()->bone_count, bones + 1);
  DL_BONE* made = Model()->current_bone;
  ASSERT_NE(made, left_arm);
  EXPECT_EQ(made->parent, Bone("背骨"));
  EXPECT_FALSE(made->HasFlag(BONE_CONNECT));
  EXPECT_NEAR(made->pivot.y, 12.0f, 0.1f);
  EXPECT_NEAR(made->target.y, 8.0f, 0.1f);
}

TEST_F(ToolPanelsTest, RotateInTheMovePanelRedrawsTheViewsAtOnce) {
  OpenDocument();
  MakeSkeleton();
  Create(NewMovePanel());
  int undo_states = UndoStates();
  // The cases pair each button with the manip_kind it sets. In this order every click changes the
  // kind, and every click must send one request with code 401 and draw again.
  struct CASE {
    int id;
    int kind;
  } cases[] = {{IDC_MOVE_ROTATE, 1}, {IDC_MOVE_SCALE, 2}, {IDC_MOVE_TRANSLATE, 0}};
  for (const CASE& c : cases) {
    int passes = RefHost().draw_passes;
    RefHost().requests.clear();
    Click(c.id);
    EXPECT_EQ(plugin->manip_kind, c.kind) << c.id;
    EXPECT_EQ(Requests(401), 1) << c.id;
    EXPECT_GT(RefHost().draw_passes, passes) << c.id;
  }
  // A kind of handle is no edit.
  EXPECT_EQ(UndoStates(), undo_states);
  Click(IDC_MOVE_ROTATE);
  HideAndShow();
  EXPECT_TRUE(Checked(hwnd, IDC_MOVE_ROTATE));
  EXPECT_TRUE(SaveScreenshot(hwnd, "move_panel"));
}

TEST_F(ToolPanelsTest, TheMovePanelWithoutADocumentSetsTheKindAndDrawsNothing) {
  Create(NewMovePanel());
  Click(IDC_MOVE_SCALE);
  EXPECT_EQ(plugin->manip_kind, 2);
  // With no document open, the kind is still stored, but no 401 request is sent.
  EXPECT_EQ(Requests(401), 0);
}

TEST_F(ToolPanelsTest, TheSelectPanelsButtonsChangeNothingInTheSelection) {
  OpenDocument();
  MakeSkeleton();
  Create(NewSelectPanel());
  uint32_t flags = Model()->flags;
  int undo_states = UndoStates();
  Click(IDC_SELECT_RANGE);
  EXPECT_EQ(plugin->select_kind, 1);
  // The four mask buttons are only toggled. The model's flags and the undo count are compared
  // afterwards to show that they changed no state.
  for (int id : {IDC_SELECT_MASK_PIVOT, IDC_SELECT_MASK_TARGET, IDC_SELECT_MASK_ROLL, IDC_SELECT_MASK_BODY}) {
    Click(id);
    EXPECT_TRUE(Checked(hwnd, id)) << id;  // the buttons toggle ...
  }
  // ... and the model's selection rules stay as they were.
  EXPECT_EQ(Model()->flags, flags);
  EXPECT_EQ(UndoStates(), undo_states);
  HideAndShow();
  EXPECT_TRUE(Checked(hwnd, IDC_SELECT_RANGE));
  EXPECT_TRUE(SaveScreenshot(hwnd, "select_panel"));
}

}  // namespace
