// The tools in the host's views: what each mouse button and key does in
// each command mode.
#include <string.h>

#include <algorithm>

#include "anim/channel.h"
#include "anim/key.h"
#include "anim/key_commands.h"
#include "anim/motbone.h"
#include "anim/motion.h"
#include "anim/posing.h"
#include "base/log.h"
#include "controller/clipboard_commands.h"
#include "controller/dlmain.h"
#include "controller/drawing.h"
#include "host/host_table.h"
#include "mesh/obj.h"
#include "mesh/weight_paint.h"
#include "model/bone.h"
#include "model/bone_edit.h"
#include "model/model.h"

namespace {

// Indexed by mode number: OnKeyPress switches to mode m when the key equals entry m.
const int kModeKeys[MODE_COUNT] = {'3', '1', '2', '5', '4', '6'};

// The current bone; an editable one is selected as a whole.
void MakeCurrent(DL_MODEL* model, DL_BONE* b) {
  model->current_bone = b;
  if (b != nullptr && b->IsEditable()) b->SetFlag(BONE_SELECTED, true);
}

// Body hits, handle codes and PART_NONE all map to the whole-bone flag.
uint32_t PartFlag(int part) {
  switch (part) {
    case PART_PIVOT: return BONE_SEL_PIVOT;
    case PART_TARGET: return BONE_SEL_TARGET;
    case PART_ROLL: return BONE_SEL_ROLL;
    default: return BONE_SELECTED;
  }
}

// A screen rectangle in pixels. OnLeftUp orders the corners so that x0 <= x1 and y0 <= y1.
struct REGION_CONTEXT {
  const VIEW* view;
  float x0, y0, x1, y1;
};

VEC3 RegionProject(void* context, const VEC3& world) {
  VEC3 s;
  // A point that does not project is sent far off the screen, so the rectangle test rejects it.
  if (!static_cast<REGION_CONTEXT*>(context)->view->Project(world, &s)) return VEC3(-1e30f, -1e30f, 0);
  return s;
}

bool RegionContains(void* context, const VEC3& s) {
  const REGION_CONTEXT* r = static_cast<REGION_CONTEXT*>(context);
  // Edges are inclusive.
  return s.x >= r->x0 && s.x <= r->x1 && s.y >= r->y0 && s.y <= r->y1;
}

}  // namespace

// ---- prologue and state

bool DLMAIN::ToolPrologue(MQDocument doc, const MOUSE_STATE* state) {
  // The mouse handlers give up here with FALSE when the plug-in is off, inactive or has no model.
  if (!enabled || !active || model == nullptr) return false;
  PointModelAt(doc);
  // The tools pick and paint on records that hold what the host has now.
  SyncObjects();
  tools.mouse_x = static_cast<float>(state->pos_x);
  tools.mouse_y = static_cast<float>(state->pos_y);
  return true;
}

// Averages every selected part: a whole bone counts its midpoint, and a pivot, target or roll
// counts its own point. For example, a selected bone from (0,0,0) to (0,2,0) plus another bone's
// target at (4,1,0) sums to (4,2,0) over n = 2, giving a centre of (2,1,0). The matrix is reset to
// a translation alone, so any turn or scale that MoveByDrag built up is dropped.
void DLMAIN::RecomputeFrame() {
  SELECTION_FRAME& f = tools.frame;
  VEC3 sum;
  int n = 0;
  bool valid = false;
  for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) {
    if (b->HasFlag(BONE_SELECTED)) {
      sum += (b->pivot + b->target) * 0.5f;
      ++n;
      valid = true;
    }
    if (b->HasFlag(BONE_SEL_PIVOT)) {
      sum += b->pivot;
      ++n;
      valid = true;
    }
    if (b->HasFlag(BONE_SEL_TARGET)) {
      sum += b->target;
      ++n;
      valid = true;
    }
    // A selected roll moves the centre but does not by itself make the frame valid.
    if (b->HasFlag(BONE_SEL_ROLL)) {
      sum += b->roll;
      ++n;
    }
  }
  f.valid = valid;
  // With nothing selected, the centre is the origin.
  f.centre = n > 0 ? sum / static_cast<float>(n) : VEC3();
  f.matrix = MAT44::Translation(f.centre);
}

// Without a model, the frame goes back to its default.
void DLMAIN::SelectionChanged() {
  if (model != nullptr) RecomputeFrame();
  else tools.frame = SELECTION_FRAME();
}

namespace {

// A snapshot of the current track's keys at the frame. Bit c of present marks channel c (trs, rot,
// scl). A bone with no current track has present 0.
BONE_KEYS KeysAt(const DL_BONE* b, float frame) {
  BONE_KEYS k = {b->id, 0, {0, 0, 0}, {0, 0, 0}, {}};
  const DL_MOTBONE* t = b->tracks.current;
  if (t == nullptr) return k;
  const DL_CHANNEL* channels[3] = {&t->trs, &t->rot, &t->scl};
  for (int c = 0; c < 3; ++c) {
    const DL_KEY* key = channels[c]->Key(channels[c]->FindKey(frame));
    if (key == nullptr) continue;
    k.present |= 1u << c;
    k.frame[c] = key->frame;
    k.line_type[c] = key->line_type;
    k.value[c] = key->value;
  }
  return k;
}

// Channels absent from both snapshots are not compared. Frames are compared byte by byte.
bool SameKeys(const BONE_KEYS& a, const BONE_KEYS& b) {
  if (a.id != b.id || a.present != b.present) return false;
  for (int c = 0; c < 3; ++c)
    if ((a.present & (1u << c)) != 0 &&
        (memcmp(&a.frame[c], &b.frame[c], sizeof a.frame[c]) != 0 || a.line_type[c] != b.line_type[c] ||
         a.value[c] != b.value[c]))
      return false;
  return true;
}

}  // namespace

// The pick's depth is kept so that every later mouse position unprojects onto the same depth. Bone
// points are saved only in move mode, and keys only in motion mode with a current motion. EndDrag
// compares against these snapshots.
void DLMAIN::StartDrag(const VIEW& view) {
  tools.drag_screen = VEC3(tools.mouse_x, tools.mouse_y, tools.pick.best_screen.z);
  tools.drag_world = view.Unproject(tools.drag_screen);
  tools.dragging = true;
  tools.drag_generation = model_generation;
  tools.drag_start.clear();
  if (mode == MODE_MOVE)
    for (const DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder())
      tools.drag_start.push_back(BONE_POINTS{b->id, b->pivot, b->target, b->roll});
  tools.drag_keys.clear();
  tools.drag_motion = model->current_motion;
  if (mode == MODE_MOTION && tools.drag_motion != nullptr) {
    tools.drag_frame = tools.drag_motion->current_frame;
    for (const DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder())
      tools.drag_keys.push_back(KeysAt(b, tools.drag_frame));
  }
}

// Walks both sequences in preorder. An added, removed or reordered bone, or any moved point, gives
// false.
bool DLMAIN::BonesWhereTheDragBegan() const {
  size_t i = 0;
  for (const DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder(), ++i) {
    // More bones now than at the start.
    if (i == tools.drag_start.size()) return false;
    const BONE_POINTS& p = tools.drag_start[i];
    if (p.id != b->id || p.pivot != b->pivot || p.target != b->target || p.roll != b->roll) return false;
  }
  return i == tools.drag_start.size();
}

// Also false when the motion or its current frame changed after the press.
bool DLMAIN::KeysWhereTheDragBegan() const {
  const DL_MOT* m = model->current_motion;
  if (m != tools.drag_motion || m == nullptr || m->current_frame != tools.drag_frame) return false;
  size_t i = 0;
  for (const DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder(), ++i)
    if (i == tools.drag_keys.size() || !SameKeys(tools.drag_keys[i], KeysAt(b, tools.drag_frame))) return false;
  return i == tools.drag_keys.size();
}

bool DLMAIN::DragStillValid() const { return tools.dragging && tools.drag_generation == model_generation; }

// A drag that ends where it began, such as a move and back, records no step. A drag across a model
// replacement records none either. The drag state is cleared in every case.
void DLMAIN::EndDrag() {
  // One undo step for whatever the whole drag changed, or none.
  bool changed = tools.pick.changed && tools.drag_generation == model_generation;
  if (changed && model != nullptr && !tools.drag_start.empty()) changed = !BonesWhereTheDragBegan();
  if (changed && model != nullptr && !tools.drag_keys.empty()) changed = !KeysWhereTheDragBegan();
  tools.pick.changed = false;
  tools.dragging = false;
  tools.drag_start.clear();
  tools.drag_keys.clear();
  if (!changed) return;
  RequestRedraw();
  RequestUndoStep();
}

// Unlike OnLeftUp, a band cancelled here selects nothing.
void DLMAIN::EndGesture() {
  if (tools.band.active) {
    tools.band.active = false;
    RequestRedraw();
  }
  if (tools.dragging) EndDrag();
}

// ---- left button

BOOL DLMAIN::OnLeftDown(MQDocument doc, MQScene scene, MOUSE_STATE* state) {
  if (!ToolPrologue(doc, state)) return FALSE;
  // A second button leaves the weight tool's pick-up under way alone.
  if (tools.pick_pending && state->r_button) return TRUE;
  // A release the host never delivered (a menu took it) ends the old drag.
  if (tools.dragging) EndDrag();
  // A view of the scene, used by the mode's press handler below.
  VIEW view(scene);
  switch (mode) {
    case MODE_MAKE: MakeClick(view); break;
    case MODE_SELECT:
    case MODE_MOVE: SelectPress(view, state->ctrl != FALSE); break;
    case MODE_WEIGHT:
      // The weight pen starts its drag here without StartDrag, so no snapshots are taken. EndDrag
      // then decides only from pick.changed and the generation.
      tools.pick.changed = false;
      tools.dragging = true;
      tools.drag_generation = model_generation;
      PenStroke(scene);
      RequestRedraw();
      break;
    case MODE_MOTION: PosePress(view); break;
    default: break;
  }
  return TRUE;
}

// Two clicks make a bone, from the first point to the point under the mouse. It hangs from the
// current bone, as a sibling when make_kind is 1, otherwise as a connected child when a current
// bone exists. A sibling resets the count, waiting for a fresh first click. Otherwise the chain
// goes on: clicks at A, B and C give A→B, then B→C connected to it.
void DLMAIN::MakeClick(const VIEW& view) {
  VEC3 under = view.PointUnder(tools.mouse_x, tools.mouse_y);
  if (tools.click_count == 0) {
    tools.first_point = under;
    tools.click_count = 1;
    return;
  }
  char name[256];
  model->NewBoneName(name);
  DL_BONE* current = model->current_bone;
  bool sibling = make_kind == 1;
  bool connect = !sibling && current != nullptr;
  DL_BONE* b = model->CreateBone(current, sibling, connect, name, tools.first_point, under,
                                 DefaultRoll(tools.first_point, under));
  // On failure the first point stays, and the next click tries again from it.
  if (b == nullptr) return;
  model->current_bone = b;
  bone_changed = TRUE;
  RedrawAndRefresh();
  RequestUndoStep();
  if (sibling) tools.click_count = 0;
  else tools.first_point = b->target;
}

// In move mode with a valid frame, the manipulator's handles are tested first, and a handle hit
// skips the bones. Otherwise every editable bone's points and body compete.
void DLMAIN::SelectPress(const VIEW& view, bool ctrl) {
  VIEW_PICK& pick = tools.pick;
  pick.Begin(view, tools.mouse_x, tools.mouse_y);
  bool handle = mode == MODE_MOVE && tools.frame.valid &&
                pick.HandleTest(view, ManipulatorFrame(view, tools.frame.matrix), manip_kind);
  if (!handle) {
    for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) {
      if (!b->IsEditable()) continue;
      // A connected bone with a parent is not picked by its pivot.
      if (!(b->HasFlag(BONE_CONNECT) && b->parent != nullptr)) pick.PointTest(view, b->pivot, PART_PIVOT, b);
      pick.PointTest(view, b->target, PART_TARGET, b);
      pick.PointTest(view, b->roll, PART_ROLL, b);
      bool best;
      // For each bone the points come before the body. A body hit zeroes the best distance, so
      // later points cannot win and later bodies win only when nearer.
      pick.BodyTest(view, b, MAT44(), &best);
    }
  }
  if (!pick.Hit()) {
    // Nothing was hit: a band starts at the mouse. Without Ctrl, the selection and current bone
    // are cleared.
    tools.band = RUBBER_BAND{true, tools.mouse_x, tools.mouse_y, tools.mouse_x, tools.mouse_y};
    if (!ctrl) {
      model->current_bone = nullptr;
      DeselectAllBones(model);
    }
    tools.frame.valid = false;
    tools.frame.axis = 0;
  } else if (pick.HitHandle()) {
    tools.frame.axis = pick.part & 0xF;
  } else {
    DL_BONE* b = pick.bone;
    // A press on a part that is already selected keeps the selection, so a group can be dragged
    // together.
    if (!ctrl && !b->HasFlag(PartFlag(pick.part))) DeselectAllBones(model);
    if (pick.part == PART_BODY) {
      MakeCurrent(model, b);
      model->tool_value = PART_BODY;
    } else {
      model->current_bone = nullptr;
    }
    bone_changed = TRUE;
    if (b->IsEditable()) b->SetFlag(PartFlag(pick.part), true);
    tools.frame.axis = 0;
    RecomputeFrame();
  }
  RefreshPanel(PANEL_BONELIST);
  RequestRedraw();
  // Called on every outcome, a band included, so the move snapshot covers whatever the drag then
  // does.
  StartDrag(view);
}

// Each press clears the selection and the current bone. take runs each time a candidate becomes
// the best, so the last winner ends up current, with its part in tool_value.
void DLMAIN::PosePress(const VIEW& view) {
  DeselectAllBones(model);
  VIEW_PICK& pick = tools.pick;
  pick.Begin(view, tools.mouse_x, tools.mouse_y);
  model->current_bone = nullptr;
  bone_changed = TRUE;
  auto take = [this](DL_BONE* b, int part) {
    model->current_bone = b;
    model->tool_value = part;
    b->SetFlag(BONE_SELECTED, true);
  };
  for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) {
    if (!b->IsEditable()) continue;
    if (!(b->HasFlag(BONE_CONNECT) && b->parent != nullptr) && pick.PointTest(view, b->PosedPivot(), PART_PIVOT, b))
      take(b, PART_PIVOT);
    if (pick.PointTest(view, b->PosedTarget(), PART_TARGET, b)) take(b, PART_TARGET);
    if (pick.PointTest(view, b->PosedRoll(), PART_ROLL, b)) take(b, PART_ROLL);
    bool best;
    // Every body the ray crosses is selected, even when it does not become the best.
    if (pick.BodyTest(view, b, b->matrix, &best)) b->SetFlag(BONE_SELECTED, true);
    if (best) take(b, PART_BODY);
  }
  // A pose drag begins only when something was picked.
  if (model->current_bone != nullptr) BeginPoseDrag(model, model->current_bone);
  RefreshPanel(PANEL_BONELIST);
  RequestRedraw();
  StartDrag(view);
}

BOOL DLMAIN::OnLeftDrag(MQDocument doc, MQScene scene, MOUSE_STATE* state) {
  if (!ToolPrologue(doc, state)) return FALSE;
  // The release went elsewhere (a menu, a lost capture): the drag is over.
  if (!state->l_button) {
    if (tools.dragging) EndDrag();
    tools.band.active = false;
    return TRUE;
  }
  if (tools.dragging && !DragStillValid()) {
    // The model was replaced under the drag: nothing of it applies.
    tools.dragging = false;
    tools.pick.changed = false;
    tools.band.active = false;
    return TRUE;
  }
  VIEW view(scene);
  switch (mode) {
    case MODE_SELECT:
    case MODE_MOVE:
      // A band under way takes precedence. In select mode, a drag without a band does nothing.
      if (tools.band.active) {
        tools.band.x1 = tools.mouse_x;
        tools.band.y1 = tools.mouse_y;
        RequestRedraw();
      } else if (mode == MODE_MOVE && tools.dragging) {
        MoveByDrag(view);
      }
      break;
    case MODE_WEIGHT:
      if (tools.dragging) PenStroke(scene);
      RequestRedraw();
      break;
    case MODE_MOTION:
      // Shift is passed on as keep_descendants.
      if (tools.dragging && model->current_bone != nullptr) PoseDrag(view, state->shift != FALSE);
      break;
    default:
      break;
  }
  return TRUE;
}

// Incremental: each call applies only the movement since the last one, then stores the new screen
// and world points.
void DLMAIN::MoveByDrag(const VIEW& view) {
  VEC3 s(tools.mouse_x, tools.mouse_y, tools.pick.best_screen.z);
  VEC3 w = view.Unproject(s);
  VEC3 at = tools.drag_world;  // the pick, where the drag last was
  VEC3 q = w - at;
  VEC3 v = s - tools.drag_screen;
  tools.drag_world = w;
  tools.drag_screen = s;
  SELECTION_FRAME& f = tools.frame;
  MAT44 edit;
  if (manip_kind == 0) {
    // Keeps one world component of the move. For example, axis 1 and q = (3,2,-1) give (3,0,0).
    if (f.axis >= 1 && f.axis <= 3) {
      float keep = f.axis == 1 ? q.x : f.axis == 2 ? q.y : q.z;
      q = VEC3(f.axis == 1 ? keep : 0, f.axis == 2 ? keep : 0, f.axis == 3 ? keep : 0);
    }
    edit = MAT44::Translation(q);
  } else {
    // Movement in world units at the pick, along the view's own right and
    // up axes: the pixels moved times the size of a pixel there, in
    // perspective and orthographic views alike.
    float pixel = view.PixelSizeAt(at);
    float h = v.x * pixel, u = -(v.y * pixel);
    VEC3 right = view.RightAxis() * h, up = view.UpAxis() * u;
    if (manip_kind == 1) {
      // About the view's up axis by h / 50 radians.
      float angle = h / 50;
      MAT44 turn = MAT44::AxisAngle(view.UpAxis(), Cos(angle), Sin(angle));
      // Translations to the frame's centre and back surround the turn, so the selection turns
      // about that centre.
      edit = MAT44::Translation(-f.matrix.GetTranslation()) * turn * MAT44::Translation(f.matrix.GetTranslation());
    } else {
      // One plus the movement in world units along the view's right and up axes. For example, 10
      // pixels to the right where a pixel is 0.01 units, with the view's right along x, gives
      // (1.1,1,1).
      VEC3 factors = right + up + VEC3(1, 1, 1);
      if (f.axis == 1) factors = VEC3(factors.x, 1, 1);
      if (f.axis == 2) factors = VEC3(1, factors.y, 1);
      if (f.axis == 3) factors = VEC3(1, 1, factors.z);
      edit = MAT44::Scale(factors);
    }
  }
  // The frame keeps the whole edit, so the manipulator turns and scales along with the selection.
  f.matrix = f.matrix * edit;
  if (MoveSelection(model, edit)) tools.pick.changed = true;
  RequestRedraw();
}

void DLMAIN::PoseDrag(const VIEW& view, bool keep_descendants) {
  DL_BONE* b = model->current_bone;
  // The target point lies at the depth of the press's pick.
  VEC3 p = view.Unproject(VEC3(tools.mouse_x, tools.mouse_y, tools.pick.best_screen.z));
  bool keyed = false;
  // The part chosen at the press selects the pose operation. With no part, nothing moves.
  switch (model->tool_value) {
    case PART_PIVOT: keyed = PoseTranslate(model, b, p, keep_descendants); break;
    case PART_TARGET: keyed = PoseIk(model, b, p, keep_descendants); break;
    case PART_ROLL: keyed = PoseTwist(model, b, p, keep_descendants); break;
    case PART_BODY: keyed = PoseAim(model, b, p, keep_descendants); break;
    default: return;
  }
  // The pose moved in any case; the release records a step only when a key
  // changed.
  if (keyed) tools.pick.changed = true;
  SyncModel();
  RequestRedraw();
  if (keyed) RefreshPanel(PANEL_TRACK);
}

BOOL DLMAIN::OnLeftUp(MQDocument doc, MQScene scene, MOUSE_STATE* state) {
  if (!ToolPrologue(doc, state)) return FALSE;
  VIEW view(scene);
  switch (mode) {
    case MODE_SELECT:
    case MODE_MOVE:
      if (tools.band.active) {
        tools.band.active = false;
        // Corners in order, so a band dragged in any direction selects the same rectangle.
        REGION_CONTEXT r = {&view, std::min(tools.band.x0, tools.band.x1), std::min(tools.band.y0, tools.band.y1),
                            std::max(tools.band.x0, tools.band.x1), std::max(tools.band.y0, tools.band.y1)};
        SelectByRegion(model, VIEW_REGION{&r, RegionProject, RegionContains});
        RecomputeFrame();
        RedrawAndRefresh();
      }
      // Also called after a band, ending the drag that SelectPress started.
      EndDrag();
      break;
    case MODE_WEIGHT:
      EndDrag();
      RequestRedraw();
      break;
    case MODE_MOTION:
      EndDrag();
      break;
    default:
      // Other modes drop the drag without an undo step.
      tools.dragging = false;
      break;
  }
  return TRUE;
}

// ---- right button

BOOL DLMAIN::OnRightDown(MQDocument doc, MQScene scene, MOUSE_STATE* state) {
  if (!ToolPrologue(doc, state)) return FALSE;
  // A second button leaves a left drag under way alone (its pick, its
  // depth and its undo step).
  if (tools.dragging && state->l_button) return mode == MODE_MOTION || mode == MODE_MORPH ? TRUE : FALSE;
  switch (mode) {
    case MODE_MAKE:
      // Cancels a bone that has only its first point. The chain restarts with the next click.
      if (tools.click_count != 1) return FALSE;
      tools.click_count = 0;
      bone_changed = TRUE;
      RequestRedraw();
      RedrawAndRefresh();
      return TRUE;
    case MODE_WEIGHT:
      // A right press arms the weight pick-up, a right drag disarms it, and the release picks up.
      // So only a right click without movement picks weights.
      tools.pick_pending = true;
      return FALSE;
    case MODE_MOTION: {
      VIEW view(scene);
      VIEW_PICK& pick = tools.pick;
      pick.Begin(view, tools.mouse_x, tools.mouse_y);
      // Only posed pivots are tested, editable or not. The nearest one within 10 pixels has its IK
      // stop flag toggled.
      for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder())
        pick.PointTest(view, b->PosedPivot(), PART_PIVOT, b);
      if (pick.bone != nullptr) {
        // The stop is kept with the document: an edit of its own.
        pick.bone->SetFlag(BONE_IK_PIVOT, !pick.bone->HasFlag(BONE_IK_PIVOT));
        RequestRedraw();
        RefreshPanel(PANEL_BONELIST);
        RequestUndoStep();
      }
      return TRUE;
    }
    case MODE_MORPH:
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL DLMAIN::OnRightDrag(MQDocument doc, MQScene, MOUSE_STATE* state) {
  if (!ToolPrologue(doc, state)) return FALSE;
  if (mode == MODE_WEIGHT) tools.pick_pending = false;
  return FALSE;
}

BOOL DLMAIN::OnRightUp(MQDocument doc, MQScene scene, MOUSE_STATE* state) {
  if (!ToolPrologue(doc, state)) return FALSE;
  if (mode != MODE_WEIGHT) return TRUE;
  if (tools.pick_pending) {
    tools.pick_pending = false;
    bool palette_changed = false;
    if (PickUpWeights(model, scene, tools.mouse_x, tools.mouse_y, &palette_changed)) {
      RefreshPanel(PANEL_OBJWEIT);
      RefreshPanel(PANEL_WEITPEN);
      DLLog("PickUp");
      // The palette is the object's data, kept by undo; the pen's weight
      // is a setting of the tool.
      if (palette_changed) RequestUndoStep();
    }
  }
  return FALSE;
}

BOOL DLMAIN::OnMouseHover(MQDocument doc, MQScene scene, MOUSE_STATE* state) {
  if (!ToolPrologue(doc, state)) return FALSE;
  // Kept for the preview of the bone being made.
  tools.mouse_world = VIEW(scene).PointUnder(tools.mouse_x, tools.mouse_y);
  // Redraws when a bone changed or a bone is waiting for its second click, then clears
  // bone_changed.
  if (mode == MODE_MAKE && (bone_changed || tools.click_count == 1)) {
    bone_changed = FALSE;
    RequestRedraw();
  }
  if (mode == MODE_WEIGHT) RequestRedraw();
  return FALSE;
}

void DLMAIN::PenStroke(MQScene scene) {
  if (PaintWeights(model, scene, tools.mouse_x, tools.mouse_y)) tools.pick.changed = true;
}

// ---- keys

BOOL DLMAIN::OnKeyPress(MQDocument doc, MQScene, int key, MOUSE_STATE* state) {
  // The same gate as ToolPrologue, but no mouse position is stored, since state may be null.
  if (!enabled || !active || model == nullptr) return FALSE;
  PointModelAt(doc);
  SyncObjects();
  // Mode keys are checked before anything else and work in every mode.
  for (int m = 0; m < MODE_COUNT; ++m)
    if (key == kModeKeys[m]) {
      SetMode(m);
      return FALSE;  // the host sees the key as well
    }
  bool ctrl = state != nullptr && state->ctrl, shift = state != nullptr && state->shift;
  // A key that edits ends a gesture under way first: the drag's edit is
  // its own undo step, and what the key removed or replaced is not dragged on.
  if (key == 0x2E || (mode == MODE_MOTION && key == 0x0D) || (ctrl && (key == 'V' || key == 'X'))) EndGesture();
  // Delete and Ctrl shortcuts act on bones in make, select and move modes, and on keys in motion
  // mode.
  if (mode == MODE_MAKE || mode == MODE_SELECT || mode == MODE_MOVE) return BoneKey(key, ctrl, shift);
  if (mode == MODE_MOTION) return MotionKey(key, ctrl);
  return FALSE;
}

// An undo step is requested only when the operation reports a change. Select all and deselect only
// redraw. Shift is passed on to the paste.
BOOL DLMAIN::BoneKey(int key, bool ctrl, bool shift) {
  // The selection frame follows the selection each key leaves.
  if (key == 0x2E && !ctrl && !shift) {  // Delete
    if (DeleteSelectedBones(model)) {
      SelectionChanged();
      RedrawAndRefresh();
      RequestUndoStep();
    }
    return TRUE;
  }
  if (!ctrl) return FALSE;
  switch (key) {
    case 'A': SelectAllBones(model); SelectionChanged(); RedrawAndRefresh(); return TRUE;
    case 'C': CopyBones(model); return TRUE;  // the copy itself logs
    case 'D': DeselectAllBones(model); SelectionChanged(); RedrawAndRefresh(); return TRUE;
    case 'V':
      if (PasteBones(model, shift)) {
        SelectionChanged();
        RedrawAndRefresh();
        RequestUndoStep();
      }
      return TRUE;
    case 'X':
      if (CutBones(model)) {
        SelectionChanged();
        RedrawAndRefresh();
        RequestUndoStep();
      }
      return TRUE;
    default: return FALSE;
  }
}

BOOL DLMAIN::MotionKey(int key, bool ctrl) {
  // Keys are pasted at the current frame, or at frame 0 without a motion.
  float frame = model->current_motion != nullptr ? model->current_motion->current_frame : 0;
  if (key == 0x0D) {  // Enter
    if (CreateKeys(model)) {
      RefreshPanel(PANEL_TRACK);
      RequestUndoStep();
    }
    return TRUE;
  }
  if (key == 0x2E) {  // Delete: nothing selected changes nothing
    if (DeleteSelectedKeys(model)) {
      RedrawAndRefresh();
      RequestUndoStep();
    }
    return TRUE;
  }
  if (!ctrl) return FALSE;
  switch (key) {
    // Selection keys record no undo step.
    case 'A': SelectAllKeys(model); RedrawAndRefresh(); return TRUE;
    case 'C': CopyKeys(model); return TRUE;
    case 'D': DeselectAllKeys(model); RedrawAndRefresh(); return TRUE;
    case 'N': InvertKeySelection(model); RedrawAndRefresh(); return TRUE;
    case 'V':
      if (PasteKeys(model, frame)) {
        RedrawAndRefresh();
        RequestUndoStep();
      }
      return TRUE;
    case 'X':
      if (CutKeys(model)) {
        RedrawAndRefresh();
        RequestUndoStep();
      }
      return TRUE;
    default: return FALSE;
  }
}

// ---- drawing

void DLMAIN::OnDrawView(MQDocument doc, MQScene scene, int, int) {
  if (!enabled || !active || model == nullptr) return;
  PointModelAt(doc);
  // The copies show the host's objects as they are now (an edit reported
  // by event 221 alone is taken over here at the latest).
  SyncObjects();
  bool posed = mode == MODE_MOTION;
  // Magenta for the posed skeleton in motion mode, green otherwise.
  RGBA8 colour = posed ? RGBA8(255, 0, 255, 255) : RGBA8(0, 255, 0, 255);
  model->WriteAllPositions();
  VIEW view(scene);
  // Draw order: shown bones, then the preview of the bone being made, the pen circle, the
  // manipulator and the band.
  PAINTER painter{this, doc, view};
  if (model->HasFlag(MODEL_SHOW_BONES))
    for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder())
      if (b->HasFlag(BONE_SHOW)) painter.Bone(b, colour, posed, b == model->current_bone);
  // Previews the bone from the first point to the point under the mouse, in the default style.
  if (mode == MODE_MAKE && tools.click_count == 1)
    painter.BoneShape(tools.first_point, tools.mouse_world, DefaultRoll(tools.first_point, tools.mouse_world),
                      BONE_STYLE());
  if (mode == MODE_WEIGHT && model->current_preset != nullptr)
    painter.PenCircle(tools.mouse_x, tools.mouse_y, model->current_preset->size, RGBA8(255, 255, 255, 255));
  // The manipulator shows in move and motion modes whenever the frame is valid.
  if ((mode == MODE_MOVE || mode == MODE_MOTION) && tools.frame.valid)
    painter.Manipulator(manip_kind, tools.frame.matrix);
  if (tools.band.active)
    painter.RubberBand(tools.band.x0, tools.band.y0, tools.band.x1, tools.band.y1, RGBA8(255, 255, 255, 128));
}
