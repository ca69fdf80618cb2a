// The controller's services behind the object list and the weight panel:
// new and deleted weight groups, weight edits, and the object boxes.
#include "mesh/objvert.h"
#include "mesh/objweit.h"
#include "tests/controller/controller_fixture.h"

namespace {

class WeightCommandsTest : public ControllerTest {
 protected:
  // Two strips in the weight command, the plug-in on.
  void SetUp() override {
    ControllerTest::SetUp();
    Start();
    AddStrip("a", 2);
    AddStrip("b", 1);
    OpenDocument();
    Activate(true);
    plugin->SetMode(MODE_WEIGHT);
    m = plugin->model;
    ASSERT_EQ(m->objects.size(), 2u);
    m->current_object = m->objects[0];
  }
  // A call as a panel's message handler makes it, outside any host event.
  template <typename F>
  auto FromPanel(F f) {
    ++plugin->panel_depth;
    auto r = f();
    --plugin->panel_depth;
    return r;
  }

  DL_MODEL* m = nullptr;
};

TEST_F(WeightCommandsTest, NewAndDeletedGroupsAreOneUndoStepEach) {
  DL_OBJ* o = m->objects[0];
  int states = UndoStates();
  int refreshes = FakeUi().refreshes[PANEL_OBJWEIT];
  ASSERT_TRUE(FromPanel([this] { return plugin->NewWeightGroup(); }));
  ASSERT_EQ(o->weight_groups.size(), 1u);
  DL_OBJWEIT* first = o->weight_groups[0];
  EXPECT_EQ(o->current_weight_group, first);
  EXPECT_EQ(UndoStates(), states + 1);
  EXPECT_GT(FakeUi().refreshes[PANEL_OBJWEIT], refreshes);
  ASSERT_TRUE(plugin->NewWeightGroup());
  DL_OBJWEIT* second = o->current_weight_group;
  EXPECT_NE(second, first);
  EXPECT_EQ(second->col, RGBA8(0, 255, 0));
  o->SetVertexWeight(0, second, 1.0f);
  plugin->WeightsEdited();
  EXPECT_EQ(o->vertices[0]->weights.colour, 0xFF00FF00u);

  states = UndoStates();
  ASSERT_TRUE(plugin->DeleteWeightGroup());
  EXPECT_EQ(o->weight_groups.size(), 1u);
  EXPECT_EQ(o->current_weight_group, first);
  EXPECT_EQ(o->vertices[0]->weights.colour, 0xFF000000u);  // recoloured
  EXPECT_EQ(UndoStates(), states + 1);
  // The step restores the group and its weights.
  Undo(states);
  o = m->objects[0];
  ASSERT_EQ(o->weight_groups.size(), 2u);
  EXPECT_EQ(o->vertices[0]->weights.Count(), 1);
}

TEST_F(WeightCommandsTest, NothingToDoRecordsNothing) {
  int states = UndoStates();
  EXPECT_FALSE(plugin->DeleteWeightGroup());  // no group
  m->current_object = nullptr;
  EXPECT_FALSE(plugin->NewWeightGroup());
  EXPECT_FALSE(plugin->ToggleObjectFlag(12345, OBJ_SHOWN));
  EXPECT_EQ(UndoStates(), states);
  EXPECT_TRUE(m->objects[0]->weight_groups.empty());
}

TEST_F(WeightCommandsTest, ObjectBoxesShowAndLockWithoutAnUndoStep) {
  DL_OBJ* o = m->objects[1];
  ASSERT_NE(o->display, nullptr);
  RH_OBJECT* display = static_cast<RH_OBJECT*>(o->display);
  uint32_t shown = display->visible;
  ASSERT_NE(shown, 0u);
  int states = UndoStates();
  int callbacks = RefHost().station_callbacks;
  ASSERT_TRUE(FromPanel([&] { return plugin->ToggleObjectFlag(o->object_uid, OBJ_SHOWN); }));
  EXPECT_FALSE(o->HasFlag(OBJ_SHOWN));
  EXPECT_EQ(display->visible, 0u);
  // From a panel, the host's display object changes inside the host's callback.
  EXPECT_GT(RefHost().station_callbacks, callbacks);
  ASSERT_TRUE(plugin->ToggleObjectFlag(o->object_uid, OBJ_SHOWN));
  EXPECT_EQ(display->visible, shown);
  ASSERT_TRUE(plugin->ToggleObjectFlag(o->object_uid, OBJ_EDITABLE));
  EXPECT_FALSE(o->HasFlag(OBJ_EDITABLE));
  EXPECT_EQ(UndoStates(), states);
}

TEST_F(WeightCommandsTest, TheObjectMenuShowsAndHidesThroughTheHostsCallback) {
  int callbacks = RefHost().station_callbacks;
  ASSERT_TRUE(FromPanel([this] { return plugin->RunCommand(40058); }));
  EXPECT_GT(RefHost().station_callbacks, callbacks);
  for (DL_OBJ* o : m->objects) {
    EXPECT_FALSE(o->HasFlag(OBJ_SHOWN));
    EXPECT_EQ(static_cast<RH_OBJECT*>(o->display)->visible, 0u);
  }
  ASSERT_TRUE(plugin->RunCommand(40059));
  for (DL_OBJ* o : m->objects) EXPECT_TRUE(o->HasFlag(OBJ_SHOWN));
}

}  // namespace
