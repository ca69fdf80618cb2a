// The tools in a view of known camera, through the host's mouse and key
// events, and the overlay they draw.
#include <math.h>

#include <algorithm>
#include <string>

#include "anim/channel.h"
#include "anim/key.h"
#include "anim/motbone.h"
#include "anim/motion.h"
#include "controller/clipboard_commands.h"
#include "controller/drawing.h"
#include "mesh/objvert.h"
#include "mesh/objweit.h"
#include "tests/controller/controller_fixture.h"

namespace {

class ToolsTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    Start();
    // A camera 10 units in front of the origin, looking down -z.
    scene().LookAt(MQPoint{0, 0, 10}, MQPoint{0, 0, 0}, 45.0f, 0.1f, 1000.0f);
  }
  RH_SCENE& scene() { return RefHost().document->scene; }
  VEC3 Screen(const VEC3& w) {
    float in[3] = {w.x, w.y, w.z}, out[3];
    scene().WorldToScreen(in, out);
    return VEC3(out[0], out[1], out[2]);
  }
  // The world point of view pixel (x, y) at depth z, as the host maps it.
  VEC3 World(float x, float y, float z) {
    float in[3] = {x, y, z}, out[3];
    scene().ScreenToWorld(in, out);
    return VEC3(out[0], out[1], out[2]);
  }
  int Mouse(int code, float x, float y, int buttons = 0) {
    int px = static_cast<int>(x + 0.5f), py = static_cast<int>(y + 0.5f);
    KEYVALUE option[] = {{"scene", &scene()},
                         {"mouse_pos_x", &px},
                         {"mouse_pos_y", &py},
                         {"button_state", &buttons},
                         {nullptr, nullptr}};
    return Send(code, option);
  }
  void Click(const VEC3& s, int modifiers = 0) {
    Mouse(EV_LBUTTON_DOWN, s.x, s.y, BUTTON_LEFT | modifiers);
    Mouse(EV_LBUTTON_UP, s.x, s.y, modifiers);
  }
  void Drag(const VEC3& from, const VEC3& to, int steps = 4) {
    Mouse(EV_LBUTTON_DOWN, from.x, from.y, BUTTON_LEFT);
    for (int i = 1; i <= steps; ++i) {
      VEC3 p = from + (to - from) * (static_cast<float>(i) / steps);
      Mouse(EV_LBUTTON_MOVE, p.x, p.y, BUTTON_LEFT);
    }
    Mouse(EV_LBUTTON_UP, to.x, to.y, 0);
  }
  void Open(int mode) {
    OpenDocument();
    Activate(true);
    plugin->SetMode(mode);
  }
  // Bone "a" along x over the first object, made current with a new weight
  // group, and a normal pen 30 pixels wide painting 0.75.
  DL_OBJ* PenOverTheFirstObject() {
    DL_MODEL* m = plugin->model;
    AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(5, 0, 0));
    DL_OBJ* o = m->objects[0];
    m->current_object = o;
    o->current_weight_group = o->NewGroup();
    m->current_preset->size = 30;
    m->current_preset->weight = 0.75f;
    m->current_preset->mode = PEN_NORMAL;
    return o;
  }
  // The drawing objects of one pass, before the host discards them.
  std::vector<RH_OBJECT*> DrawPass() {
    int w = scene().width, h = scene().height;
    KEYVALUE option[] = {{"scene", &scene()}, {"width", &w}, {"height", &h}, {nullptr, nullptr}};
    for (RH_OBJECT* o : RefHost().document->draw_objects)
      if (o->instant) o->visibility = -1;  // left over from an earlier pass
    Send(EV_DRAW, option);
    std::vector<RH_OBJECT*> out;
    for (RH_OBJECT* o : RefHost().document->draw_objects)
      if (o->instant && o->visibility != -1) out.push_back(o);
    return out;
  }
  static bool Colour(const RH_OBJECT* o, int r, int g, int b) {
    return o->display_colour_on && static_cast<int>(o->display_colour[0] * 255 + 0.5f) == r &&
           static_cast<int>(o->display_colour[1] * 255 + 0.5f) == g &&
           static_cast<int>(o->display_colour[2] * 255 + 0.5f) == b;
  }
};

TEST_F(ToolsTest, TheNearerOfTwoPivotsWinsAndPreorderBreaksTies) {
  Open(MODE_SELECT);
  // Two bones whose pivots are a few pixels apart, their roll points far off.
  DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, -1, 0), VEC3(-3, 0, 0));
  DL_BONE* b = AddBone(nullptr, "b", VEC3(0.15f, 0, 0), VEC3(0.15f, -1, 0), VEC3(3, 0, 0));
  // Clicks just above the pivots, off the bodies below them.
  VEC3 sa = Screen(a->pivot) - VEC3(0, 2, 0), sb = Screen(b->pivot) - VEC3(0, 2, 0);
  ASSERT_LT(sb.x - sa.x, 10.0f);
  Click(VEC3(sa.x + (sb.x - sa.x) * 0.7f, sa.y, 0));
  EXPECT_TRUE(b->HasFlag(BONE_SEL_PIVOT));
  EXPECT_FALSE(a->HasFlag(BONE_SEL_PIVOT));
  // Halfway: the earlier bone in preorder.
  Click(VEC3((sa.x + sb.x) / 2, sa.y, 0));
  EXPECT_TRUE(a->HasFlag(BONE_SEL_PIVOT));
  EXPECT_FALSE(b->HasFlag(BONE_SEL_PIVOT));
}

TEST_F(ToolsTest, ABodyHitBeatsEarlierPointsAndMakesTheBoneCurrent) {
  Open(MODE_SELECT);
  // a's target sits near the middle of b's long body, b in front of it.
  DL_BONE* a = AddBone(nullptr, "a", VEC3(-1, 0, -1), VEC3(0, 0.02f, -1));
  DL_BONE* b = AddBone(nullptr, "b", VEC3(-2, 0, 1), VEC3(2, 0, 1));
  Click(Screen(VEC3(0, 0, 1)));
  EXPECT_EQ(plugin->model->current_bone, b);
  EXPECT_TRUE(b->HasFlag(BONE_SELECTED));
  EXPECT_FALSE(a->HasFlag(BONE_SEL_TARGET));
}

TEST_F(ToolsTest, CtrlOnEmptySpaceKeepsTheSelectionAndStartsTheBand) {
  Open(MODE_SELECT);
  DL_BONE* a = AddBone(nullptr, "a", VEC3(-3, -3, 0), VEC3(-3, -2, 0));  // outside the band
  DL_BONE* b = AddBone(nullptr, "b", VEC3(0, 0, 0), VEC3(0, 1, 0));
  a->SetFlag(BONE_SELECTED, true);
  VEC3 empty(20, 20, 0);
  Mouse(EV_LBUTTON_DOWN, empty.x, empty.y, BUTTON_LEFT | BUTTON_CTRL);
  EXPECT_TRUE(a->HasFlag(BONE_SELECTED));
  EXPECT_TRUE(plugin->tools.band.active);
  EXPECT_FALSE(b->HasFlag(BONE_SELECTED));
  // The band from the top left past b's pivot selects b as a whole at
  // release, and a stays selected.
  VEC3 far = Screen(VEC3(0.5f, -0.5f, 0));
  Mouse(EV_LBUTTON_MOVE, far.x, far.y, BUTTON_LEFT | BUTTON_CTRL);
  Mouse(EV_LBUTTON_UP, far.x, far.y, BUTTON_CTRL);
  EXPECT_FALSE(plugin->tools.band.active);
  EXPECT_TRUE(b->HasFlag(BONE_SELECTED));
  EXPECT_TRUE(b->HasFlag(BONE_SEL_PIVOT));
  EXPECT_TRUE(b->HasFlag(BONE_SEL_TARGET));
  EXPECT_TRUE(a->HasFlag(BONE_SELECTED));
  EXPECT_FALSE(a->HasFlag(BONE_SEL_PIVOT));
  // Without Ctrl the same press deselects.
  Click(empty);
  EXPECT_FALSE(a->HasFlag(BONE_SELECTED));
  EXPECT_FALSE(b->HasFlag(BONE_SELECTED));
}

TEST_F(ToolsTest, AMoveDragRecordsOneStepOnlyWhenItMoved) {
  Open(MODE_MOVE);
  DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 2, 0));
  VEC3 t = Screen(a->target);
  int states = UndoStates();
  // Press on the target and release where it was: nothing moved.
  Drag(t, t, 3);
  EXPECT_EQ(UndoStates(), states);
  EXPECT_TRUE(a->HasFlag(BONE_SEL_TARGET));
  // Drag it 40 pixels to the right: one step at release.
  Drag(t, t + VEC3(40, 0, 0), 5);
  EXPECT_EQ(UndoStates(), states + 1);
  EXPECT_GT(a->target.x, 0.5f);
  EXPECT_NEAR(a->target.y, 2.0f, 1e-3f);
  EXPECT_EQ(a->pivot, VEC3(0, 0, 0));
}

TEST_F(ToolsTest, AMoveDragBackToWhereItBeganRecordsNothing) {
  Open(MODE_MOVE);
  // Away and back to the pixel it left (found by the session fuzzer): a
  // bone whose points come back bit for bit is no edit and no step. A bone
  // of no length at the origin, so that the points return exactly.
  DL_BONE* z = AddBone(nullptr, "z", VEC3(0, 0, 0), VEC3(0, 0, 0));
  VEC3 pivot = z->pivot, target = z->target, roll = z->roll, at = Screen(z->pivot);
  int states = UndoStates();
  Mouse(EV_LBUTTON_DOWN, at.x, at.y, BUTTON_LEFT | BUTTON_CTRL);
  Mouse(EV_LBUTTON_MOVE, at.x, at.y - 160, BUTTON_LEFT | BUTTON_CTRL);
  EXPECT_NE(z->pivot, pivot);
  Mouse(EV_LBUTTON_MOVE, at.x, at.y, BUTTON_LEFT | BUTTON_CTRL);
  Mouse(EV_LBUTTON_UP, at.x, at.y, BUTTON_CTRL);
  ASSERT_TRUE(z->pivot == pivot && z->target == target && z->roll == roll);
  EXPECT_EQ(UndoStates(), states);
}

// A posing drag that leaves every key at the frame as it was, a key of its
// own included, is no edit either (found by the session fuzzer: a drag
// back to the pixel an earlier drag left the bone at keys the same bits).
TEST_F(ToolsTest, APosingDragThatLeavesTheKeysAsTheyWereRecordsNothing) {
  Open(MODE_MOTION);
  DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 2, 0));
  DL_CHANNEL& rot = a->tracks.current->rot;
  rot.StoreKey(plugin->model->current_motion->current_frame, DL_VALUE::Quat(QUAT::FromAxisAngle(VEC3(0, 0, 1), 0.25f)));
  plugin->model->FullPoseUpdate();
  DL_VALUE was = rot.keys[0]->value;
  VEC3 t = Screen(a->PosedTarget());
  int states = UndoStates();
  Mouse(EV_LBUTTON_DOWN, t.x, t.y, BUTTON_LEFT);
  Mouse(EV_LBUTTON_MOVE, t.x + 40, t.y + 10, BUTTON_LEFT);
  ASSERT_EQ(rot.KeyCount(), 1);
  ASSERT_NE(rot.keys[0]->value, was);
  // Where the drag ends, the key is what it was.
  rot.keys[0]->value = was;
  Mouse(EV_LBUTTON_UP, t.x + 40, t.y + 10, 0);
  EXPECT_EQ(UndoStates(), states);
  // A drag that keys a new value is one step.
  plugin->model->FullPoseUpdate();
  t = Screen(a->PosedTarget());
  Mouse(EV_LBUTTON_DOWN, t.x, t.y, BUTTON_LEFT);
  Mouse(EV_LBUTTON_MOVE, t.x + 40, t.y + 10, BUTTON_LEFT);
  Mouse(EV_LBUTTON_UP, t.x + 40, t.y + 10, 0);
  EXPECT_NE(rot.keys[0]->value, was);
  EXPECT_EQ(UndoStates(), states + 1);
}

TEST_F(ToolsTest, ADragWhoseReleaseWentElsewhereEndsWithOneStep) {
  Open(MODE_MOVE);
  DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 2, 0));
  VEC3 t = Screen(a->target);
  int states = UndoStates();
  Mouse(EV_LBUTTON_DOWN, t.x, t.y, BUTTON_LEFT);
  Mouse(EV_LBUTTON_MOVE, t.x + 30, t.y, BUTTON_LEFT);
  // The next move arrives without the button: the release was lost.
  Mouse(EV_LBUTTON_MOVE, t.x + 60, t.y, 0);
  EXPECT_EQ(UndoStates(), states + 1);
  float x = a->target.x;
  Mouse(EV_LBUTTON_MOVE, t.x + 90, t.y, 0);
  EXPECT_EQ(a->target.x, x);
  EXPECT_EQ(UndoStates(), states + 1);
}

TEST_F(ToolsTest, ADragOverAnUndoneModelIsCancelled) {
  // After the undo the pointer moves on, or the button comes up where it
  // was: either way no step is recorded, so the host's redo is kept.
  for (bool moves_after_undo : {true, false}) {
    SCOPED_TRACE(moves_after_undo ? "moved after the undo" : "released in place");
    Open(MODE_MOVE);
    DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 2, 0));
    plugin->RequestUndoStep();
    int states = UndoStates();
    VEC3 t = Screen(a->target);
    Mouse(EV_LBUTTON_DOWN, t.x, t.y, BUTTON_LEFT);
    Mouse(EV_LBUTTON_MOVE, t.x + 30, t.y, BUTTON_LEFT);
    Undo(states);  // replaces every record while the button is held
    float x = moves_after_undo ? t.x + 60 : t.x + 30;
    if (moves_after_undo) Mouse(EV_LBUTTON_MOVE, x, t.y, BUTTON_LEFT);
    Mouse(EV_LBUTTON_UP, x, t.y, 0);
    EXPECT_EQ(UndoStates(), states);
    EXPECT_EQ(plugin->model->first_bone->target, VEC3(0, 2, 0));
  }
}

TEST_F(ToolsTest, ThreeMakeClicksGiveTwoConnectedBones) {
  Open(MODE_MAKE);
  int states = UndoStates();
  Click(Screen(VEC3(0, 0, 0)));
  Click(Screen(VEC3(0, 1, 0)));
  Click(Screen(VEC3(1, 2, 0)));
  ASSERT_EQ(Bones(), "bone1,bone2");
  DL_BONE* first = plugin->model->first_bone;
  DL_BONE* second = first->first_child;
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->HasFlag(BONE_CONNECT));
  EXPECT_FALSE(first->HasFlag(BONE_CONNECT));
  EXPECT_NEAR(first->target.y, 1.0f, 0.02f);  // a pixel is about 1/58 unit
  EXPECT_EQ(second->pivot, first->target);
  EXPECT_EQ(UndoStates(), states + 2);
  // A right click cancels the chain.
  EXPECT_EQ(Mouse(EV_RBUTTON_DOWN, 10, 10, BUTTON_RIGHT), TRUE);
  EXPECT_EQ(plugin->tools.click_count, 0);
  EXPECT_EQ(Mouse(EV_RBUTTON_DOWN, 10, 10, BUTTON_RIGHT), FALSE);
}

TEST_F(ToolsTest, AnIkDragReachesAReachableGoalWithKeysAtTheCurrentFrame) {
  Open(MODE_MOTION);
  DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 1, 0));
  // A bent chain (a straight one only turns as a whole).
  DL_BONE* b = AddBone(a, "b", VEC3(0, 1, 0), VEC3(1, 1, 0));
  b->SetFlag(BONE_CONNECT, true);
  plugin->model->current_motion->SetCurrentFrame(12);
  plugin->model->FullPoseUpdate();
  int states = UndoStates();
  VEC3 goal(0.6f, 1.5f, 0);
  // Just beyond the tip: the target, not the body.
  Drag(Screen(b->PosedTarget()) + VEC3(3, 0, 0), Screen(goal), 8);
  EXPECT_LT((b->PosedTarget() - goal).Length(), 0.05f);
  EXPECT_EQ(UndoStates(), states + 1);
  const DL_CHANNEL& rot = a->tracks.current->rot;
  ASSERT_FALSE(rot.keys.empty());
  for (const DL_KEY* k : rot.keys) EXPECT_EQ(k->frame, 12.0f);
}

TEST_F(ToolsTest, APaintStrokeChangesExactlyTheVerticesInsideThePen) {
  RH_OBJECT* host = AddStrip("skin", 10);
  Open(MODE_WEIGHT);
  DL_OBJ* o = PenOverTheFirstObject();
  VEC3 centre = Screen(VEC3(5, 0.5f, 0));
  int states = UndoStates();
  Click(centre);
  EXPECT_EQ(UndoStates(), states + 1);
  for (int i = 0; i < o->VertexCount(); ++i) {
    VEC3 s = Screen(VEC3(host->vertices[i].pos.x, host->vertices[i].pos.y, 0));
    float d2 = (s.x - centre.x) * (s.x - centre.x) + (s.y - centre.y) * (s.y - centre.y);
    float w = o->GetVertexWeight(i, o->current_weight_group);
    if (d2 < 29.0f * 29.0f) {
      EXPECT_FLOAT_EQ(w, 0.75f) << i;
    } else if (d2 > 31.0f * 31.0f) {
      EXPECT_EQ(w, 0.0f) << i;
    }
  }
  // The same stroke again changes nothing and records nothing.
  Click(centre);
  EXPECT_EQ(UndoStates(), states + 1);
}

TEST_F(ToolsTest, ARightDragCancelsThePickUp) {
  AddStrip("skin", 4);
  Open(MODE_WEIGHT);
  DL_MODEL* m = plugin->model;
  AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(1, 0, 0));
  DL_OBJ* o = m->objects[0];
  m->current_object = o;
  o->current_weight_group = o->NewGroup();
  o->SetVertexWeight(0, o->current_weight_group, 0.4f);
  m->current_preset->weight = 1.0f;
  VEC3 v0 = Screen(VEC3(0, 0, 0));
  Mouse(EV_RBUTTON_DOWN, v0.x, v0.y, BUTTON_RIGHT);
  Mouse(EV_RBUTTON_MOVE, v0.x + 5, v0.y, BUTTON_RIGHT);
  Mouse(EV_RBUTTON_UP, v0.x + 5, v0.y, 0);
  EXPECT_FLOAT_EQ(m->current_preset->weight, 1.0f);
  Mouse(EV_RBUTTON_DOWN, v0.x, v0.y, BUTTON_RIGHT);
  EXPECT_EQ(Mouse(EV_RBUTTON_UP, v0.x, v0.y, 0), FALSE);
  EXPECT_FLOAT_EQ(m->current_preset->weight, 0.4f);
}

TEST_F(ToolsTest, APalettePickUpIsOneUndoStep) {
  AddStrip("skin", 4);
  Open(MODE_WEIGHT);
  DL_MODEL* m = plugin->model;
  AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(1, 0, 0));
  DL_OBJ* o = m->objects[0];
  m->current_object = o;
  o->current_weight_group = o->NewGroup();
  o->SetVertexWeight(0, o->current_weight_group, 0.4f);
  m->preset_option = PEN_PALETTE;
  o->palette_slot = 5;
  int states = UndoStates();
  VEC3 v0 = Screen(VEC3(0, 0, 0));
  Mouse(EV_RBUTTON_DOWN, v0.x, v0.y, BUTTON_RIGHT);
  Mouse(EV_RBUTTON_UP, v0.x, v0.y, 0);
  ASSERT_EQ(o->palette[5].Count(), 1);
  EXPECT_EQ(UndoStates(), states + 1);
  // The same list again changes nothing; a pick-up is logged once.
  lines.clear();
  Mouse(EV_RBUTTON_DOWN, v0.x, v0.y, BUTTON_RIGHT);
  Mouse(EV_RBUTTON_UP, v0.x, v0.y, 0);
  EXPECT_EQ(UndoStates(), states + 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("PickUp\n")), 1);
  // An edit of the slot after it, undone, leaves the slot as picked up.
  o->palette[5].SetByIndex(0, 0.9f);
  plugin->RequestUndoStep();
  Undo(states + 1);
  o = plugin->model->objects[0];
  ASSERT_EQ(o->palette[5].Count(), 1);
  EXPECT_EQ(o->palette[5].GetByIndex(0), 0.4f);
  // The pen's own weight is no document data.
  m = plugin->model;
  m->current_object = o;
  o->current_weight_group = o->weight_groups[0];
  m->preset_option = PEN_SINGLE;
  m->current_preset->weight = 1.0f;
  states = UndoStates();
  Mouse(EV_RBUTTON_DOWN, v0.x, v0.y, BUTTON_RIGHT);
  Mouse(EV_RBUTTON_UP, v0.x, v0.y, 0);
  EXPECT_FLOAT_EQ(m->current_preset->weight, 0.4f);
  EXPECT_EQ(UndoStates(), states);
}

// A right click on a pivot in the motion tool toggles its IK stop, which
// the document keeps: one undo step, undone and redone.
TEST_F(ToolsTest, AnIkStopToggledByARightClickIsOneUndoStep) {
  Open(MODE_MOTION);
  DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 1, 0));
  plugin->RequestUndoStep();
  int states = UndoStates();
  VEC3 p = Screen(a->pivot);
  Mouse(EV_RBUTTON_DOWN, p.x, p.y, BUTTON_RIGHT);
  Mouse(EV_RBUTTON_UP, p.x, p.y, 0);
  ASSERT_TRUE(plugin->model->first_bone->HasFlag(BONE_IK_PIVOT));
  EXPECT_EQ(UndoStates(), states + 1);
  Undo(states);
  EXPECT_FALSE(plugin->model->first_bone->HasFlag(BONE_IK_PIVOT));
  Redo(states + 1);
  EXPECT_TRUE(plugin->model->first_bone->HasFlag(BONE_IK_PIVOT));
}

// A right press during a posing drag leaves the drag alone: the pick, its
// depth and the drag's one undo step.
TEST_F(ToolsTest, ASecondButtonDuringAPosingDragLeavesItAlone) {
  Open(MODE_MOTION);
  DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 1, 0));
  int states = UndoStates();
  VEC3 t = Screen(a->target);
  Mouse(EV_LBUTTON_DOWN, t.x, t.y, BUTTON_LEFT);
  Mouse(EV_LBUTTON_MOVE, t.x + 30, t.y + 10, BUTTON_LEFT);
  VEC3 posed = a->PosedTarget();
  EXPECT_EQ(Mouse(EV_RBUTTON_DOWN, t.x + 30, t.y + 10, BUTTON_LEFT | BUTTON_RIGHT), TRUE);
  Mouse(EV_RBUTTON_UP, t.x + 30, t.y + 10, BUTTON_LEFT);
  EXPECT_FALSE(a->HasFlag(BONE_IK_PIVOT));
  Mouse(EV_LBUTTON_MOVE, t.x + 30, t.y + 10, BUTTON_LEFT);
  EXPECT_LT((a->PosedTarget() - posed).Length(), 1e-4f);  // no jump
  Mouse(EV_LBUTTON_UP, t.x + 30, t.y + 10, 0);
  EXPECT_EQ(UndoStates(), states + 1);
}

// A mode change ends a gesture of the old tool: a move drag is its one
// undo step, whole after undo and redo; a pen stroke too; a band is gone.
TEST_F(ToolsTest, AModeChangeDuringAGestureEndsItWithItsOneStep) {
  AddStrip("skin", 4);
  Open(MODE_MOVE);
  DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 2, 0));
  plugin->RequestUndoStep();
  int states = UndoStates();
  VEC3 t = Screen(a->target);
  Mouse(EV_LBUTTON_DOWN, t.x, t.y, BUTTON_LEFT);
  Mouse(EV_LBUTTON_MOVE, t.x + 40, t.y, BUTTON_LEFT);
  plugin->SetMode(MODE_MAKE);
  Mouse(EV_LBUTTON_UP, t.x + 40, t.y, 0);
  EXPECT_EQ(UndoStates(), states + 1);
  VEC3 moved = plugin->model->first_bone->target;
  EXPECT_GT(moved.x, 0.5f);
  Undo(states);
  EXPECT_EQ(plugin->model->first_bone->target, VEC3(0, 2, 0));
  Redo(states + 1);
  EXPECT_EQ(plugin->model->first_bone->target, moved);

  // A pen stroke ended by a mode button.
  plugin->SetMode(MODE_WEIGHT);
  DL_MODEL* m = plugin->model;
  DL_OBJ* o = m->objects[0];
  m->current_object = o;
  o->current_weight_group = o->NewGroup();
  plugin->RequestUndoStep();
  states = UndoStates();
  VEC3 v0 = Screen(VEC3(0, 0, 0));
  Mouse(EV_LBUTTON_DOWN, v0.x, v0.y, BUTTON_LEFT);
  plugin->SetMode(MODE_SELECT);
  Mouse(EV_LBUTTON_UP, v0.x, v0.y, 0);
  EXPECT_GT(o->GetVertexWeight(0, o->current_weight_group), 0.0f);
  EXPECT_EQ(UndoStates(), states + 1);

  // A band in the select mode: not drawn in the move mode, selects nothing.
  Mouse(EV_LBUTTON_DOWN, 5, 5, BUTTON_LEFT);
  Mouse(EV_LBUTTON_MOVE, 600, 400, BUTTON_LEFT);
  plugin->SetMode(MODE_MOVE);
  EXPECT_FALSE(plugin->tools.band.active);
  Mouse(EV_LBUTTON_UP, 600, 400, 0);
  EXPECT_FALSE(plugin->model->first_bone->HasFlag(BONE_SEL_PIVOT));
}

// A key that edits during a drag ends the drag first: the drag's move is
// its own step, the key's edit another, and what the key left selected is
// not dragged on (found by the session fuzzer: Delete during a move drag
// went on moving the bone made current in place of the deleted one).
TEST_F(ToolsTest, AnEditingKeyDuringADragEndsItFirst) {
  Open(MODE_MOVE);
  DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 2, 0));
  AddBone(a, "b", VEC3(0, 2, 0), VEC3(0, 3, 0));
  int states = UndoStates();
  Click(Screen(VEC3(0, 1, 0)));  // a's body: a current and selected
  ASSERT_EQ(plugin->model->current_bone, a);
  VEC3 p = Screen(VEC3(0, 1, 0));
  Mouse(EV_LBUTTON_DOWN, p.x, p.y, BUTTON_LEFT);
  Mouse(EV_LBUTTON_MOVE, p.x + 20, p.y, BUTTON_LEFT);
  int k = 0x2E, buttons = BUTTON_LEFT;
  KEYVALUE option[] = {{"scene", &scene()}, {"key", &k}, {"button_state", &buttons}, {nullptr, nullptr}};
  Send(EV_KEY_DOWN, option);
  EXPECT_EQ(Bones(), "b");
  EXPECT_EQ(UndoStates(), states + 2);
  VEC3 b_target = plugin->model->first_bone->target;
  Mouse(EV_LBUTTON_MOVE, p.x + 60, p.y, BUTTON_LEFT);
  Mouse(EV_LBUTTON_UP, p.x + 60, p.y, 0);
  EXPECT_EQ(plugin->model->first_bone->target, b_target);
  EXPECT_EQ(UndoStates(), states + 2);
}

// What the tools hold belongs to the records they were made on: the frame
// follows Ctrl+D, delete and an undo; the make tool's first click and the
// frame end with the document.
TEST_F(ToolsTest, TheFrameAndTheMakeToolsClickFollowTheRecords) {
  Open(MODE_MOVE);
  DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 2, 0));
  AddBone(nullptr, "b", VEC3(2, 0, 0), VEC3(2, 2, 0));
  plugin->RequestUndoStep();
  int states = UndoStates();
  auto key = [this](int k, int buttons) {
    KEYVALUE option[] = {{"scene", &scene()}, {"key", &k}, {"button_state", &buttons}, {nullptr, nullptr}};
    return Send(EV_KEY_DOWN, option);
  };
  Click(Screen(a->target));
  ASSERT_TRUE(plugin->tools.frame.valid);
  key('D', BUTTON_CTRL);
  EXPECT_FALSE(plugin->tools.frame.valid);
  // Ctrl+A: the frame at the middle of everything, where a drag moves it all.
  key('A', BUTTON_CTRL);
  ASSERT_TRUE(plugin->tools.frame.valid);
  EXPECT_NEAR(plugin->tools.frame.centre.x, 1.0f, 1e-5f);
  // Deleted: nothing left to frame.
  key(0x2E, 0);
  EXPECT_EQ(Bones(), "");
  EXPECT_FALSE(plugin->tools.frame.valid);
  // Undone: the frame follows the selection the snapshot holds.
  Undo(states);
  EXPECT_EQ(Bones(), "a,b");
  EXPECT_FALSE(plugin->tools.frame.valid);

  plugin->SetMode(MODE_MAKE);
  Click(Screen(VEC3(0, 0, 0)));
  ASSERT_EQ(plugin->tools.click_count, 1);
  OpenDocument();
  EXPECT_EQ(plugin->tools.click_count, 0);
  EXPECT_FALSE(plugin->tools.frame.valid);
  Click(Screen(VEC3(1, 1, 0)));
  EXPECT_EQ(Bones(), "");
}

// A move press the host never released, then another document: the pen's
// dab on the new records is an edit of its own, with its step (found by the
// session fuzzer).
TEST_F(ToolsTest, APenClickAfterADocumentOpenedMidDragRecordsItsStep) {
  AddStrip("skin", 10);
  Open(MODE_MOVE);
  DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(5, 0, 0));
  VEC3 target = Screen(a->target);
  Mouse(EV_LBUTTON_DOWN, target.x, target.y, BUTTON_LEFT);
  ASSERT_FALSE(plugin->tools.drag_start.empty());
  OpenDocument();
  plugin->SetMode(MODE_WEIGHT);
  PenOverTheFirstObject();
  int states = UndoStates();
  Click(Screen(VEC3(5, 0.5f, 0)));
  EXPECT_EQ(UndoStates(), states + 1);
}

TEST_F(ToolsTest, KeysInTheMotionCommandRecordOnlyChanges) {
  Open(MODE_MOTION);
  int states = UndoStates();
  auto key = [this](int k, int buttons) {
    KEYVALUE option[] = {{"scene", &scene()}, {"key", &k}, {"button_state", &buttons}, {nullptr, nullptr}};
    return Send(EV_KEY_DOWN, option);
  };
  EXPECT_EQ(key(0x0D, 0), TRUE);  // Enter without bones keys nothing
  EXPECT_EQ(UndoStates(), states);
  AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 1, 0));
  EXPECT_EQ(key(0x2E, 0), TRUE);  // Delete with nothing selected
  EXPECT_EQ(key('X', BUTTON_CTRL), TRUE);
  EXPECT_EQ(UndoStates(), states);
  EXPECT_EQ(key(0x0D, 0), TRUE);  // Enter keys the bone
  EXPECT_EQ(UndoStates(), states + 1);
  EXPECT_EQ(key(0x0D, 0), TRUE);  // the same keys again: no change
  EXPECT_EQ(UndoStates(), states + 1);
  EXPECT_EQ(key('A', BUTTON_CTRL), TRUE);
  EXPECT_EQ(key(0x2E, 0), TRUE);
  EXPECT_EQ(UndoStates(), states + 2);
  EXPECT_EQ(key('A', 0), FALSE);  // without its modifier
}

// Pasting and cutting keys pose the bones at once, through the menu and
// through the keys of the motion tool alike.
TEST_F(ToolsTest, PastingAndCuttingKeysPoseTheBones) {
  Open(MODE_MOTION);
  DL_MODEL* m = plugin->model;
  DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 1, 0));
  DL_MOT* mot = m->current_motion;
  DL_CHANNEL& rot = a->tracks.current->rot;
  const QUAT turned = QUAT::FromAxisAngle(VEC3(0, 0, 1), 1.5707964f);  // the target to (-1, 0, 0)
  auto key = [this](int k, int buttons) {
    KEYVALUE option[] = {{"scene", &scene()}, {"key", &k}, {"button_state", &buttons}, {nullptr, nullptr}};
    return Send(EV_KEY_DOWN, option);
  };
  struct CASE {
    const char* what;
    int paste_command, cut_command;  // or 0: Ctrl+V, Ctrl+X in the view
  } cases[] = {{"menu", 40023, 40036}, {"keys", 0, 0}};
  for (const CASE& c : cases) {
    // The clipboard holds the turn keyed at frame 0; the motion keeps only
    // the rest pose there, so at frame 10 the bone stands upright.
    rot.SetKey(0, DL_VALUE::Quat(turned));
    mot->key_table.DeselectAll();
    mot->key_table.SelectFrameRange(0, 0);
    ASSERT_TRUE(CopyKeys(m)) << c.what;
    rot.keys[0]->value = DL_VALUE::Quat(QUAT::Identity());
    mot->key_table.DeselectAll();
    mot->SetCurrentFrame(10);
    m->FullPoseUpdate();
    ASSERT_LT((a->PosedTarget() - VEC3(0, 1, 0)).Length(), 1e-5f) << c.what;

    int states = UndoStates();
    if (c.paste_command != 0) ASSERT_TRUE(plugin->RunCommand(c.paste_command));
    else EXPECT_EQ(key('V', BUTTON_CTRL), TRUE);
    ASSERT_EQ(rot.KeyCount(), 2) << c.what;
    EXPECT_LT((a->PosedTarget() - VEC3(-1, 0, 0)).Length(), 1e-5f) << c.what;
    EXPECT_EQ(UndoStates(), states + 1) << c.what;

    mot->key_table.DeselectAll();
    mot->key_table.SelectFrameRange(10, 10);
    if (c.cut_command != 0) ASSERT_TRUE(plugin->RunCommand(c.cut_command));
    else EXPECT_EQ(key('X', BUTTON_CTRL), TRUE);
    ASSERT_EQ(rot.KeyCount(), 1) << c.what;
    EXPECT_LT((a->PosedTarget() - VEC3(0, 1, 0)).Length(), 1e-5f) << c.what;
    EXPECT_EQ(UndoStates(), states + 2) << c.what;
  }
}

// Copying bones with Ctrl+C logs the copy once.
TEST_F(ToolsTest, CtrlCLogsOneCopy) {
  Open(MODE_SELECT);
  DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 1, 0));
  a->SetFlag(BONE_SELECTED, true);
  int k = 'C', buttons = BUTTON_CTRL;
  KEYVALUE option[] = {{"scene", &scene()}, {"key", &k}, {"button_state", &buttons}, {nullptr, nullptr}};
  lines.clear();
  EXPECT_EQ(Send(EV_KEY_DOWN, option), TRUE);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("CopyBone\n")), 1);
}

// A drag in the motion tool is an edit only when it changes a key: without
// a motion the bone follows the mouse, and nothing is kept to undo.
TEST_F(ToolsTest, AMotionDragThatKeysNothingRecordsNothing) {
  Open(MODE_MOTION);
  DL_MODEL* m = plugin->model;
  DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 1, 0));
  m->FullPoseUpdate();
  m->RemoveMotion(m->current_motion);
  ASSERT_EQ(m->current_motion, nullptr);
  int states = UndoStates();
  VEC3 tip = Screen(a->PosedTarget()) + VEC3(3, 0, 0);
  Drag(tip, tip + VEC3(40, 0, 0), 4);
  EXPECT_GT(a->PosedTarget().x, 0.3f);  // the pose followed
  EXPECT_EQ(UndoStates(), states);
  // With a motion the same drag keys the bone: one step.
  m->NewNamedMotion();
  m->FullPoseUpdate();
  tip = Screen(a->PosedTarget()) + VEC3(3, 0, 0);
  Drag(tip, tip + VEC3(-40, 0, 0), 4);
  EXPECT_EQ(UndoStates(), states + 1);
}

// ---- rotate and scale, and views of either kind

// p turned by angle about the axis n through c, right-handed.
VEC3 Turned(const VEC3& p, const VEC3& c, const VEC3& n, double angle) {
  double px = p.x - c.x, py = p.y - c.y, pz = p.z - c.z;
  double co = cos(angle), si = sin(angle), d = n.x * px + n.y * py + n.z * pz;
  double cx = n.y * pz - n.z * py, cy = n.z * px - n.x * pz, cz = n.x * py - n.y * px;
  return VEC3(static_cast<float>(c.x + px * co + cx * si + n.x * d * (1 - co)),
              static_cast<float>(c.y + py * co + cy * si + n.y * d * (1 - co)),
              static_cast<float>(c.z + pz * co + cz * si + n.z * d * (1 - co)));
}

void ExpectNearPoint(const VEC3& got, const VEC3& want, float tolerance, const char* what) {
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
  EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

enum CAMERA { PERSPECTIVE, ORTHOGRAPHIC };

class ViewKindTest : public ToolsTest, public ::testing::WithParamInterface<CAMERA> {
 protected:
  // A camera turned off the world axes, so that the view matrix's rows and
  // columns differ: the right and up axes are its columns.
  void Camera() {
    if (GetParam() == PERSPECTIVE) scene().LookAt(MQPoint{0, 0, 10}, MQPoint{0, 0, 0}, 45.0f, 0.1f, 1000.0f);
    else scene().Ortho(MQPoint{0, 0, 10}, MQPoint{0, 0, 0}, 6.0f, 0.1f, 100.0f);
    scene().Orbit(35, 25);
  }
};

// Rotate and scale drags turn and scale the selection by the movement in
// world units at the pick, along the view's right and up axes as the host's
// mapping shows them.
TEST_P(ViewKindTest, RotateAndScaleDragsFollowTheViewsAxes) {
  Open(MODE_MOVE);
  Camera();
  DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 2, 0), VEC3(0.6f, 0, 0));
  for (int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    a->pivot = VEC3(0, 0, 0), a->target = VEC3(0, 2, 0), a->roll = VEC3(0.6f, 0, 0);
    plugin->manip_kind = kind;
    Click(VEC3(5, 5, 0));             // empty space: no selection, no frame
    Click(Screen(VEC3(0, 0.8f, 0)));  // the body: the whole bone, the frame at its middle
    ASSERT_TRUE(a->HasFlag(BONE_SELECTED));
    ASSERT_TRUE(plugin->tools.frame.valid);
    VEC3 centre = plugin->tools.frame.matrix.GetTranslation();
    ExpectNearPoint(centre, VEC3(0, 1, 0), 1e-6f, "centre");
    VEC3 pivot = a->pivot, target = a->target, roll = a->roll;
    // Press on the frame's centre, its handle in front of the bone.
    VEC3 press = Screen(centre);
    press = VEC3(floorf(press.x + 0.5f), floorf(press.y + 0.5f), 0);
    int states = UndoStates();
    Mouse(EV_LBUTTON_DOWN, press.x, press.y, BUTTON_LEFT);
    ASSERT_TRUE(plugin->tools.pick.HitHandle());
    float depth = plugin->tools.pick.best_screen.z;
    // The host's own answers: the world size of a pixel at the pick, and
    // the view's right and up axes there.
    VEC3 at = World(press.x, press.y, depth);
    VEC3 right = World(press.x + 1, press.y, depth) - at;
    VEC3 up = World(press.x, press.y - 1, depth) - at;
    float pixel = right.Length();
    EXPECT_NEAR(up.Length(), pixel, pixel * 1e-3f);
    right = right.Normalized(), up = up.Normalized();
    const float dx = 120, dy = -40;  // right and up on the screen
    Mouse(EV_LBUTTON_MOVE, press.x + dx, press.y + dy, BUTTON_LEFT);
    Mouse(EV_LBUTTON_UP, press.x + dx, press.y + dy, 0);
    EXPECT_EQ(UndoStates(), states + 1);
    double h = dx * pixel, u = -dy * pixel;
    if (kind == 1) {
      // About the view's up axis through the centre, h / 50 radians.
      double angle = h / 50;
      ASSERT_GT(angle, 0.02);
      ExpectNearPoint(a->pivot, Turned(pivot, centre, up, angle), 1e-4f, "pivot");
      ExpectNearPoint(a->target, Turned(target, centre, up, angle), 1e-4f, "target");
    } else {
      // Per world axis, about the origin: 1 plus the movement along it.
      VEC3 f = right * static_cast<float>(h) + up * static_cast<float>(u) + VEC3(1, 1, 1);
      ASSERT_GT((f - VEC3(1, 1, 1)).Length(), 0.05f);
      VEC3 want_target(target.x * f.x, target.y * f.y, target.z * f.z);
      ExpectNearPoint(a->pivot, VEC3(0, 0, 0), 1e-6f, "pivot");
      ExpectNearPoint(a->target, want_target, 1e-4f, "target");
    }
    (void)roll;
    DeselectAllBones(plugin->model);
  }
}

// In either kind of view a click picks the body under it and a point near
// it, and a move drag carries the point with the mouse.
TEST_P(ViewKindTest, PickingAndMovingFollowTheMouse) {
  Open(MODE_MOVE);
  Camera();
  DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 2, 0));
  Click(Screen(VEC3(0, 0.8f, 0)));
  EXPECT_EQ(plugin->model->current_bone, a);
  EXPECT_TRUE(a->HasFlag(BONE_SELECTED));
  Click(Screen(a->target) + VEC3(4, 3, 0));  // within 10 pixels of the target
  EXPECT_TRUE(a->HasFlag(BONE_SEL_TARGET));
  EXPECT_FALSE(a->HasFlag(BONE_SELECTED));
  // From nothing selected (no manipulator), drag the target 40 pixels
  // right and 10 up: it lands under the mouse.
  Click(VEC3(5, 5, 0));
  VEC3 t = Screen(a->target);
  t = VEC3(floorf(t.x + 0.5f), floorf(t.y + 0.5f), t.z);
  int states = UndoStates();
  Drag(t, t + VEC3(40, -10, 0), 5);
  EXPECT_EQ(UndoStates(), states + 1);
  VEC3 moved = Screen(a->target);
  EXPECT_NEAR(moved.x, t.x + 40, 0.6f);
  EXPECT_NEAR(moved.y, t.y - 10, 0.6f);
  EXPECT_EQ(a->pivot, VEC3(0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Views, ViewKindTest, ::testing::Values(PERSPECTIVE, ORTHOGRAPHIC),
                         [](const ::testing::TestParamInfo<CAMERA>& i) {
                           return i.param == PERSPECTIVE ? "Perspective" : "Orthographic";
                         });

// Only the handles of the manipulator shown are picked: where the translate
// manipulator has its x end, the rotate manipulator has nothing, and the
// click goes to the bone there.
TEST_F(ToolsTest, OnlyTheShownManipulatorsHandlesArePicked) {
  Open(MODE_MOVE);
  DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 1, 0));
  Click(Screen(VEC3(0, 0.5f, 0)));
  ASSERT_TRUE(plugin->tools.frame.valid);
  VIEW view(&scene());
  VEC3 end = ManipulatorFrame(view, plugin->tools.frame.matrix).Transform(VEC3(MANIPULATOR_SIZE, 0, 0));
  DL_BONE* b = AddBone(nullptr, "b", end, end + VEC3(0, -1, 0), end + VEC3(0, -1, 0.3f));
  VEC3 s = Screen(end);
  struct CASE {
    int kind;
    int part;
    DL_BONE* bone;
  } cases[] = {{0, HANDLE_MOVE + 1, nullptr}, {2, HANDLE_SCALE + 1, nullptr}, {1, PART_PIVOT, b}};
  for (const CASE& c : cases) {
    plugin->manip_kind = c.kind;
    Mouse(EV_LBUTTON_DOWN, s.x, s.y, BUTTON_LEFT);
    EXPECT_EQ(plugin->tools.pick.part, c.part) << c.kind;
    EXPECT_EQ(plugin->tools.pick.bone, c.bone) << c.kind;
    Mouse(EV_LBUTTON_UP, s.x, s.y, 0);
  }
  EXPECT_TRUE(b->HasFlag(BONE_SEL_PIVOT));
  EXPECT_FALSE(a->HasFlag(BONE_SELECTED));
}

// ---- drawing

TEST_F(ToolsTest, BonesAreDrawnInTheirModesColours) {
  Open(MODE_SELECT);
  DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 1, 0));
  DL_BONE* locked = AddBone(nullptr, "locked", VEC3(1, 0, 0), VEC3(1, 1, 0));
  locked->SetFlag(BONE_EDIT_ALLOWED, false);
  DL_BONE* connected = AddBone(a, "c", VEC3(0, 1, 0), VEC3(0, 2, 0));
  connected->SetFlag(BONE_CONNECT, true);
  std::vector<RH_OBJECT*> pass = DrawPass();
  auto lines_in = [&](int r, int g, int b) {
    int n = 0;
    for (RH_OBJECT* o : pass) n += o->visibility == DRAW_EDGES && Colour(o, r, g, b) ? 1 : 0;
    return n;
  };
  // a: shape and cross; locked: shape and cross in the dimmed colour;
  // the connected bone: its shape only.
  EXPECT_EQ(lines_in(0, 255, 0), 3);
  EXPECT_EQ(lines_in(32, 121, 32), 2);
  plugin->SetMode(MODE_MOTION);
  pass = DrawPass();
  EXPECT_EQ(lines_in(255, 0, 255), 3);
  EXPECT_EQ(lines_in(121, 32, 121), 2);
  // Bones hidden from the model draw nothing of themselves.
  plugin->model->SetFlag(MODEL_SHOW_BONES, false);
  EXPECT_TRUE(DrawPass().empty());
}

TEST_F(ToolsTest, AZeroLengthBoneCollapsesToItsPivot) {
  Open(MODE_SELECT);
  AddBone(nullptr, "z", VEC3(1, 1, 1), VEC3(1, 1, 1));
  for (RH_OBJECT* o : DrawPass())
    for (const RH_VERTEX& v : o->vertices) {
      EXPECT_FLOAT_EQ(v.pos.x, 1);
      EXPECT_FLOAT_EQ(v.pos.y, 1);
      EXPECT_FLOAT_EQ(v.pos.z, 1);
    }
}

TEST_F(ToolsTest, TheBoneBeingMadeIsWhiteWithoutAPivotCross) {
  Open(MODE_MAKE);
  Click(Screen(VEC3(0, 0, 0)));
  VEC3 s = Screen(VEC3(1, 1, 0));
  Mouse(EV_MOUSE_MOVE, s.x, s.y, 0);
  std::vector<RH_OBJECT*> pass = DrawPass();
  int white_lines = 0, other = 0;
  for (RH_OBJECT* o : pass) {
    if (o->visibility == DRAW_EDGES && Colour(o, 255, 255, 255)) ++white_lines;
    else if (o->visibility == DRAW_EDGES) ++other;
  }
  EXPECT_EQ(white_lines, 1);  // the shape, no cross
  EXPECT_EQ(other, 0);
}

TEST_F(ToolsTest, TheManipulatorKeepsItsSizeOnScreen) {
  Open(MODE_MOVE);
  DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 1, 0));
  Click(Screen(VEC3(0, 0.5f, 0)));  // the body: the frame at its middle
  ASSERT_TRUE(plugin->tools.frame.valid);
  auto axis_length_px = [this]() {
    VIEW view(&scene());
    MAT44 m = ManipulatorFrame(view, plugin->tools.frame.matrix);
    VEC3 o, x;
    view.Project(m.Transform(VEC3()), &o);
    view.Project(m.Transform(VEC3(MANIPULATOR_SIZE, 0, 0)), &x);
    return x.x - o.x;
  };
  float near_px = axis_length_px();
  scene().LookAt(MQPoint{0, 0, 40}, MQPoint{0, 0, 0}, 45.0f, 0.1f, 1000.0f);
  EXPECT_NEAR(axis_length_px(), near_px, 0.5f);
  EXPECT_NEAR(near_px, scene().width / 4.0f, 1.0f);
  // Its handle picks at the frame's centre, in front of the bone.
  VEC3 centre = Screen(plugin->tools.frame.matrix.GetTranslation());
  Mouse(EV_LBUTTON_DOWN, centre.x, centre.y, BUTTON_LEFT);
  EXPECT_TRUE(plugin->tools.pick.HitHandle());
  Mouse(EV_LBUTTON_UP, centre.x, centre.y, 0);
  (void)a;
}

}  // namespace
