// The command panel under real clicks and keys: the mode buttons, the three
// display boxes, the "その他" menu in its three states (enabled with a
// model, disabled plug-in, no model), the disabled look, and pictures of it.
#include <string>

#include "panels/command_panel.h"
#include "resources/ids.h"
#include "tests/controller/fake_panels.h"
#include "tests/win32/panels/controller_panels_fixture.h"

namespace {

class CommandPanelTest : public ControllerPanelsTest {
 protected:
  DLP_COMMAND panel;
  HWND hwnd = nullptr;

  void CreatePanel() {
    ASSERT_TRUE(panel.Create(plugin, TestModule(), host->main_window));
    hwnd = panel.window;
    ShowWindow(hwnd, SW_SHOW);
    FocusWindow(hwnd);
  }
  void TearDown() override {
    if (hwnd != nullptr && IsWindow(hwnd)) DestroyWindow(hwnd);
    ControllerPanelsTest::TearDown();
  }
  void Click(int id) {
    ClickControl(hwnd, id);
    PumpMessages(60);
  }

  // What the "その他" menu showed: each item's state and the enable item's
  // text, and where it opened. Closed with Escape, or by choosing an item
  // with the keys when choose_last is set.
  struct SHOWN_MENU {
    bool shown = false;
    UINT state[5] = {};  // options, freeze, material settings, help, version
    std::string toggle_text;
    UINT toggle_state = 0;
    RECT where = {};
  };
  SHOWN_MENU OpenMenu(bool choose_last = false) {
    SHOWN_MENU m;
    RunWithTimerSteps([&] { Click(IDC_COMMAND_OTHER); },
                      {[&] {
                        HMENU menu = ShownMenu();
                        if (menu == nullptr) return;
                        m.shown = true;
                        GetWindowRect(ShownMenuWindow(), &m.where);
                        const int ids[5] = {ID_OPTIONS, ID_FREEZE, ID_MATERIAL_SETTINGS, ID_OPEN_HELP, ID_VERSION_INFO};
                        for (int i = 0; i < 5; ++i) m.state[i] = GetMenuState(menu, ids[i], MF_BYCOMMAND);
                        char text[64] = "";
                        GetMenuStringA(menu, ID_TOGGLE_ENABLED, text, sizeof text, MF_BYCOMMAND);
                        m.toggle_text = text;
                        m.toggle_state = GetMenuState(menu, ID_TOGGLE_ENABLED, MF_BYCOMMAND);
                        if (choose_last) {
                          // From no highlighted item, Up goes to the last.
                          PressKey(VK_UP);
                          PressKey(VK_RETURN);
                        } else {
                          PressKey(VK_ESCAPE);
                        }
                      }});
    PumpMessages(60);
    return m;
  }
  static bool Grey(UINT state) { return (state & MF_GRAYED) != 0; }
};

TEST_F(CommandPanelTest, ModeButtonsSetTheModeAndStayCheckedAfterRefresh) {
  OpenDocument();
  CreatePanel();
  struct CASE {
    int id;
    int mode;
    int panel_shown;  // a panel of the mode's set
  } cases[] = {
      {IDC_COMMAND_MODE_MAKE, MODE_MAKE, PANEL_MAKE},       {IDC_COMMAND_MODE_MOVE, MODE_MOVE, PANEL_MOVE},
      {IDC_COMMAND_MODE_WEIGHT, MODE_WEIGHT, PANEL_WEITPEN}, {IDC_COMMAND_MODE_MOTION, MODE_MOTION, PANEL_TRACK},
      {IDC_COMMAND_MODE_MORPH, MODE_MORPH, PANEL_OBJMORPH},  {IDC_COMMAND_MODE_SELECT, MODE_SELECT, PANEL_SELECT},
  };
  int undo_states = UndoStates();
  for (const CASE& c : cases) {
    RefHost().requests.clear();
    Click(c.id);
    EXPECT_EQ(plugin->mode, c.mode) << c.id;
    EXPECT_TRUE(FakeUi().visible[c.panel_shown]) << c.id;
    EXPECT_GT(Requests(401), 0) << c.id;  // the views redraw
    EXPECT_EQ(Model()->HasFlag(MODEL_MOTION), c.mode == MODE_MOTION) << c.id;
    panel.Refresh();
    for (const CASE& other : cases) EXPECT_EQ(Checked(hwnd, other.id), other.id == c.id) << c.id << " " << other.id;
  }
  // Modes are no edit.
  EXPECT_EQ(UndoStates(), undo_states);
  // A mode chosen elsewhere shows at the next refresh.
  plugin->SetMode(MODE_MOVE);
  panel.Refresh();
  EXPECT_TRUE(Checked(hwnd, IDC_COMMAND_MODE_MOVE));
  EXPECT_FALSE(Checked(hwnd, IDC_COMMAND_MODE_SELECT));
}

TEST_F(CommandPanelTest, TheDisplayBoxesSwitchTheModelsFlagsAndShowThem) {
  OpenDocument();
  CreatePanel();
  int undo_states = UndoStates();
  // As the model starts: bones shown, undeformed objects shown, all faces.
  EXPECT_TRUE(Checked(hwnd, IDC_COMMAND_SHOW_BONES));
  EXPECT_TRUE(Checked(hwnd, IDC_COMMAND_SHOW_UNDEFORMED));
  EXPECT_FALSE(Checked(hwnd, IDC_COMMAND_SHOW_SELECTED_FACES));
  struct CASE {
    int id;
    uint32_t flag;
    bool checked_when_set;
  } cases[] = {
      {IDC_COMMAND_SHOW_BONES, MODEL_SHOW_BONES, true},
      {IDC_COMMAND_SHOW_UNDEFORMED, MODEL_HIDE_SOURCE, false},
      {IDC_COMMAND_SHOW_SELECTED_FACES, MODEL_SELECTED_FACES, true},
  };
  for (const CASE& c : cases) {
    for (int round = 0; round < 2; ++round) {
      bool before = Model()->HasFlag(c.flag);
      RefHost().requests.clear();
      Click(c.id);
      EXPECT_NE(Model()->HasFlag(c.flag), before) << c.id;
      EXPECT_EQ(Checked(hwnd, c.id), Model()->HasFlag(c.flag) == c.checked_when_set) << c.id;
      EXPECT_GT(Requests(401), 0) << c.id;
    }
  }
  // Display switches are no edit.
  EXPECT_EQ(UndoStates(), undo_states);
}

TEST_F(CommandPanelTest, WithoutAModelTheBoxesShowUncheckedAndTheMenuDoesNotOpen) {
  CreatePanel();  // no document
  ASSERT_EQ(Model(), nullptr);
  panel.Refresh();
  for (int id : {IDC_COMMAND_SHOW_BONES, IDC_COMMAND_SHOW_UNDEFORMED, IDC_COMMAND_SHOW_SELECTED_FACES}) {
    EXPECT_FALSE(Checked(hwnd, id)) << id;
    Click(id);  // nothing to switch; nothing breaks
  }
  SHOWN_MENU m = OpenMenu();
  EXPECT_FALSE(m.shown);
}

TEST_F(CommandPanelTest, TheMenuOfAnEnabledPlugInGreysFreezeOutsideTheMotionCommand) {
  OpenDocument();
  CreatePanel();
  SHOWN_MENU m = OpenMenu();
  ASSERT_TRUE(m.shown);
  EXPECT_FALSE(Grey(m.state[0]));  // オプション
  EXPECT_TRUE(Grey(m.state[1]));   // フリーズ
  EXPECT_TRUE(Grey(m.state[2]));   // マテリアル設定
  EXPECT_FALSE(Grey(m.state[3]));  // ヘルプ
  EXPECT_FALSE(Grey(m.state[4]));  // バージョン情報
  EXPECT_FALSE(Grey(m.toggle_state));
  EXPECT_EQ(m.toggle_text, "Rigvaneの無効");
  // It opens at the top-right corner of the button.
  HWND other = GetDlgItem(hwnd, IDC_COMMAND_OTHER);
  RECT b;
  GetClientRect(other, &b);
  POINT corner = {b.right, 0};
  ClientToScreen(other, &corner);
  EXPECT_EQ(m.where.left, corner.x);
  EXPECT_EQ(m.where.top, corner.y);

  Click(IDC_COMMAND_MODE_MOTION);
  m = OpenMenu();
  ASSERT_TRUE(m.shown);
  EXPECT_FALSE(Grey(m.state[1]));  // フリーズ in the motion command
  EXPECT_TRUE(Grey(m.state[2]));   // マテリアル設定 never

  // The text follows what the next start will be.
  plugin->enabled_next = FALSE;
  m = OpenMenu();
  EXPECT_EQ(m.toggle_text, "Rigvaneの有効");
}

TEST_F(CommandPanelTest, ADisabledPlugInLooksDisabledAndOffersOnlyTheEnableItem) {
  OpenDocument();
  plugin->enabled = FALSE;
  plugin->enabled_next = FALSE;
  CreatePanel();
  const int greyed[] = {IDC_COMMAND_MODE_SELECT,       IDC_COMMAND_MODE_MOVE,         IDC_COMMAND_MODE_MAKE,
                        IDC_COMMAND_MODE_MOTION,       IDC_COMMAND_MODE_WEIGHT,       IDC_COMMAND_MODE_MORPH,
                        IDC_COMMAND_SHOW_BONES,        IDC_COMMAND_SHOW_UNDEFORMED,   IDC_COMMAND_SHOW_SELECTED_FACES,
                        IDC_COMMAND_GROUP_MODE,        IDC_COMMAND_GROUP_DISPLAY};
  for (int id : greyed) EXPECT_FALSE(Enabled(hwnd, id)) << id;
  EXPECT_TRUE(Enabled(hwnd, IDC_COMMAND_OTHER));
  int mode = plugin->mode;
  Click(IDC_COMMAND_MODE_MOTION);
  EXPECT_EQ(plugin->mode, mode);
  EXPECT_TRUE(SaveScreenshot(hwnd, "command_panel_disabled"));

  SHOWN_MENU m = OpenMenu(true);
  ASSERT_TRUE(m.shown);
  for (UINT s : m.state) EXPECT_TRUE(Grey(s));
  EXPECT_FALSE(Grey(m.toggle_state));
  EXPECT_EQ(m.toggle_text, "Rigvaneの有効");
  // Chosen with the keys: the controller asked, and the next start is on.
  EXPECT_EQ(FakeUi().confirms, 1);
  EXPECT_TRUE(plugin->enabled_next);
  EXPECT_FALSE(plugin->enabled);
  m = OpenMenu();
  EXPECT_EQ(m.toggle_text, "Rigvaneの無効");
}

TEST_F(CommandPanelTest, PicturesEnabled) {
  OpenDocument();
  CreatePanel();
  Click(IDC_COMMAND_MODE_MOTION);
  panel.Refresh();
  EXPECT_TRUE(SaveScreenshot(hwnd, "command_panel"));
}

}  // namespace
