// The tools in a view of known camera, through the host's mouse and key
// events, and the overlay they draw.
#include <algorithm>

#include "anim/channel.h"
#include "anim/motbone.h"
#include "controller/drawing.h"
#include "mesh/objweit.h"
#include "mesh/objvert.h"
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
  DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 1, 0));
  a->SetFlag(BONE_SELECTED, true);
  VEC3 empty(20, 20, 0);
  Mouse(EV_LBUTTON_DOWN, empty.x, empty.y, BUTTON_LEFT | BUTTON_CTRL);
  EXPECT_TRUE(a->HasFlag(BONE_SELECTED));
  EXPECT_TRUE(plugin->tools.band.active);
  // The band over the bone selects it as a whole at release.
  VEC3 far = Screen(VEC3(0.5f, 1.5f, 0)) + VEC3(20, 20, 0);
  Mouse(EV_LBUTTON_MOVE, far.x, far.y, BUTTON_LEFT | BUTTON_CTRL);
  Mouse(EV_LBUTTON_UP, far.x, far.y, BUTTON_CTRL);
  EXPECT_FALSE(plugin->tools.band.active);
  // Without Ctrl the same press deselects.
  Click(empty);
  EXPECT_FALSE(a->HasFlag(BONE_SELECTED));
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
  Open(MODE_MOVE);
  DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 2, 0));
  plugin->RequestUndoStep();
  int states = UndoStates();
  VEC3 t = Screen(a->target);
  Mouse(EV_LBUTTON_DOWN, t.x, t.y, BUTTON_LEFT);
  Mouse(EV_LBUTTON_MOVE, t.x + 30, t.y, BUTTON_LEFT);
  Undo(states);  // replaces every record while the button is held
  Mouse(EV_LBUTTON_MOVE, t.x + 60, t.y, BUTTON_LEFT);
  Mouse(EV_LBUTTON_UP, t.x + 60, t.y, 0);
  EXPECT_EQ(UndoStates(), states);
  EXPECT_EQ(plugin->model->first_bone->target, VEC3(0, 2, 0));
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
  DL_MODEL* m = plugin->model;
  AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(5, 0, 0));
  DL_OBJ* o = m->objects[0];
  m->current_object = o;
  o->current_weight_group = o->NewGroup();
  m->current_preset->size = 30;
  m->current_preset->weight = 0.75f;
  m->current_preset->mode = PEN_NORMAL;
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

TEST_F(ToolsTest, KeysInTheMotionCommandRecordOnlyChanges) {
  Open(MODE_MOTION);
  AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 1, 0));
  int states = UndoStates();
  auto key = [this](int k, int buttons) {
    KEYVALUE option[] = {{"scene", &scene()}, {"key", &k}, {"button_state", &buttons}, {nullptr, nullptr}};
    return Send(EV_KEY_DOWN, option);
  };
  EXPECT_EQ(key(0x2E, 0), TRUE);  // Delete with nothing selected
  EXPECT_EQ(key('X', BUTTON_CTRL), TRUE);
  EXPECT_EQ(UndoStates(), states);
  EXPECT_EQ(key(0x0D, 0), TRUE);  // Enter keys the bone
  EXPECT_EQ(UndoStates(), states + 1);
  EXPECT_EQ(key('A', BUTTON_CTRL), TRUE);
  EXPECT_EQ(key(0x2E, 0), TRUE);
  EXPECT_EQ(UndoStates(), states + 2);
  EXPECT_EQ(key('A', 0), FALSE);  // without its modifier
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
