// The bone combo box on a real drop-down list: all bones or the selected
// ones in tree order, selection by bone and by key, the selected bone looked
// up in the model as it is now, and the cases without a bone.
#include <string>
#include <vector>

#include "panels/bone_combo.h"
#include "resources/ids.h"
#include "tests/win32/panels/controller_panels_fixture.h"

namespace {

class BoneComboTest : public ControllerPanelsTest {
 protected:
  TEST_PANEL panel;
  DLP_BONECBOX box;

  void SetUp() override {
    ControllerPanelsTest::SetUp();
    OpenDocument();
    MakeSkeleton();
    panel.owner = plugin;
    panel.on_init = [this](HWND dlg) { box.Bind(dlg, IDC_BONEALIGN_BONE); };
  }
  // Runs the alignment template with the box bound, playing the steps.
  void Run(std::vector<std::function<void(HWND)>> steps) {
    RunModalScript(&panel, TestModule(), IDD_BONEALIGN, host->main_window, std::move(steps));
  }
  std::vector<std::string> Items() const {
    std::vector<std::string> names;
    int n = static_cast<int>(SendMessageA(box.window, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[256] = "";
      SendMessageA(box.window, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      names.push_back(text);
    }
    return names;
  }
};

typedef std::vector<std::string> NAMES;

TEST_F(BoneComboTest, FillsWithEveryBoneOrTheSelectedOnesInTreeOrder) {
  NAMES all, selected, again;
  int count_all = -1, count_selected = -1;
  Run({[&](HWND) {
    box.Fill(Model(), false);
    all = Items();
    count_all = box.count;
    box.Fill(Model(), true);
    selected = Items();
    count_selected = box.count;
    // Filling again replaces what was there.
    box.Fill(Model(), false);
    again = Items();
  }});
  EXPECT_EQ(all, (NAMES{"腰", "背骨", "首", "頭", "左腕", "右腕"}));
  EXPECT_EQ(count_all, 6);
  EXPECT_EQ(selected, (NAMES{"左腕", "右腕"}));
  EXPECT_EQ(count_selected, 2);
  EXPECT_EQ(again, all);
}

TEST_F(BoneComboTest, SelectsByBoneAndByKeyAndAnswersWithTheBone) {
  DL_BONE* neck = Bone("首");
  DL_BONE* head = Bone("頭");
  DL_BONE* by_select = nullptr;
  DL_BONE* by_key = nullptr;
  int shown = -2;
  Run({
      [&](HWND) {
        box.Fill(Model(), false);
        box.SelectBone(neck);
        shown = box.Selected();
        by_select = box.SelectedBone(Model());
        FocusWindow(box.window);
        PressKey(VK_DOWN);
      },
      [&](HWND) { by_key = box.SelectedBone(Model()); },
  });
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(by_select, neck);
  EXPECT_EQ(by_key, head);
}

TEST_F(BoneComboTest, NoModelNoBoneAndNoSelectionAnswerNone) {
  DL_BONE* without_model = Bone("首");
  DL_BONE* nothing_selected = Bone("首");
  DL_BONE* after_null = Bone("首");
  NAMES from_null_model{"x"};
  int selected_after_null = -2;
  Run({[&](HWND) {
    box.Fill(Model(), false);
    nothing_selected = box.SelectedBone(Model());
    box.SelectBone(Bone("首"));
    without_model = box.SelectedBone(nullptr);
    // A null bone changes nothing.
    box.SelectBone(nullptr);
    selected_after_null = box.Selected();
    after_null = box.SelectedBone(Model());
    box.Fill(nullptr, false);
    from_null_model = Items();
  }});
  EXPECT_EQ(nothing_selected, nullptr);
  EXPECT_EQ(without_model, nullptr);
  EXPECT_EQ(selected_after_null, 2);
  EXPECT_EQ(after_null, Bone("首"));
  EXPECT_TRUE(from_null_model.empty());
}

TEST_F(BoneComboTest, ABoneGoneSinceTheFillIsNoAnswer) {
  DL_BONE* answer = Bone("頭");
  Run({[&](HWND) {
    box.Fill(Model(), false);
    box.SelectBone(Bone("頭"));
    Model()->DeleteBone(Bone("頭"), false);
    answer = box.SelectedBone(Model());
  }});
  EXPECT_EQ(answer, nullptr);
}

// Identifiers come from stored documents and may be any 32-bit value.
TEST_F(BoneComboTest, ABoneWhoseIdentifierIsMinusOneCanBeChosen) {
  DL_BONE* head = Bone("頭");
  head->id = -1;
  DL_BONE* by_select = nullptr;
  DL_BONE* by_key = nullptr;
  Run({
      [&](HWND) {
        box.Fill(Model(), false);
        box.SelectBone(head);
        by_select = box.SelectedBone(Model());
        box.SelectBone(Bone("首"));
        FocusWindow(box.window);
        PressKey(VK_DOWN);
      },
      [&](HWND) { by_key = box.SelectedBone(Model()); },
  });
  EXPECT_EQ(by_select, head);
  EXPECT_EQ(by_key, head);
}

}  // namespace
