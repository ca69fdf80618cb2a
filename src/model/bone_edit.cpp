/*
 * Editing commands on one model's bones, each walking the tree in preorder from model->first_bone
 * with NextInPreorder and returning whether it changed something. Selection lives in the
 * BONE_SEL_* and BONE_SELECTED bits, and most commands skip bones that are not IsEditable. Moving
 * works in two passes: the selection is turned into BONE_MARK_* bits, and then only marked points
 * are transformed. Re-parenting unlinks every moving bone before linking any back. The shared
 * state is each bone's flags and model->current_bone.
 */
#include "model/bone_edit.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "base/log.h"
#include "math/mathfn.h"
#include "model/bone.h"
#include "model/model.h"

namespace {

// Gathered in preorder before anything changes, so callers can delete or unlink the bones without
// disturbing a walk still under way.
std::vector<DL_BONE*> EditableSelected(const DL_MODEL* model) {
  std::vector<DL_BONE*> list;
  for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder())
    if (b->IsEditable() && b->HasFlag(BONE_SELECTED)) list.push_back(b);
  return list;
}

}  // namespace

// True as soon as one editable bone exists, even when every one was already selected.
bool SelectAllBones(DL_MODEL* model) {
  bool any = false;
  for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) {
    if (!b->IsEditable()) continue;
    b->SetFlag(BONE_SELECTED, true);
    any = true;
  }
  return any;
}

// Clears whole and point selection alike, with the same true-when-any-editable result as
// SelectAllBones.
bool DeselectAllBones(DL_MODEL* model) {
  bool any = false;
  for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) {
    if (!b->IsEditable()) continue;
    b->SetFlag(BONE_ANY_SELECTION, false);
    any = true;
  }
  return any;
}

bool InvertBoneSelection(DL_MODEL* model) {
  bool any = false;
  for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) {
    if (!b->IsEditable()) continue;
    b->SetFlag(BONE_SELECTED, !b->HasFlag(BONE_SELECTED));
    any = true;
  }
  return any;
}

// NextBelow(current) ends the walk once it leaves current's subtree; editability is not checked
// here.
bool SelectChildBones(DL_MODEL* model) {
  DL_BONE* current = model->current_bone;
  if (current == nullptr) return SelectAllBones(model);
  bool any = false;
  for (DL_BONE* b = current->first_child; b != nullptr; b = b->NextBelow(current)) {
    b->SetFlag(BONE_SELECTED, true);
    any = true;
  }
  return any;
}

bool ResetCurrentBone(DL_MODEL* model) {
  bool had = model->current_bone != nullptr;
  model->current_bone = nullptr;
  return had;
}

bool ClearIkStops(DL_MODEL* model) { return ChangeFlagOnAllBones(model, BONE_IK_PIVOT, FLAG_CLEAR); }

// `changed` is tested before SetFlag. With FLAG_TOGGLE, `on` is always the opposite of the old
// bit, so any bone at all makes the result true.
bool ChangeFlagOnAllBones(DL_MODEL* model, uint32_t flag, FLAG_CHANGE change) {
  bool changed = false;
  for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) {
    bool on = change == FLAG_SET || (change == FLAG_TOGGLE && !b->HasFlag(flag));
    changed = changed || b->HasFlag(flag) != on;
    b->SetFlag(flag, on);
  }
  return changed;
}

// The list is taken first because DeleteBone rewires the tree the preorder walk would follow.
bool DeleteSelectedBones(DL_MODEL* model) {
  if (model->HasFlag(MODEL_MOTION)) return false;
  std::vector<DL_BONE*> doomed = EditableSelected(model);
  DLLog("DeleteSelectBone");
  for (DL_BONE* b : doomed) model->DeleteBone(b, false);
  return !doomed.empty();
}

bool DeleteAllBonesCommand(DL_MODEL* model) {
  if (model->HasFlag(MODEL_MOTION) || model->first_bone == nullptr) return false;
  model->DeleteAllBones();
  return true;
}

// The selected bones are taken in preorder, so a moving ancestor is always relinked before its
// moving descendants.
bool ReparentSelected(DL_MODEL* model, DL_BONE* item, REPARENT_MODE mode) {
  if (item == nullptr || item->HasFlag(BONE_SELECTED)) return false;
  std::vector<DL_BONE*> moving = EditableSelected(model);
  if (moving.empty()) return false;

  bool keep_levels = mode == REPARENT_CHILDREN_KEEP_LEVELS || mode == REPARENT_SIBLINGS_KEEP_LEVELS;
  bool as_children = mode == REPARENT_CHILDREN_KEEP_LEVELS || mode == REPARENT_CHILDREN;

  // Each moving bone's nearest moving ancestor, while the tree still shows it.
  std::unordered_map<DL_BONE*, DL_BONE*> moving_parent;
  if (keep_levels) {
    std::unordered_map<DL_BONE*, bool> is_moving;
    for (DL_BONE* b : moving) is_moving[b] = true;
    // Found now, because UnlinkKeepingChildren rewrites parent links and the original nesting
    // would be lost.
    for (DL_BONE* b : moving) {
      DL_BONE* a = b->parent;
      while (a != nullptr && is_moving.count(a) == 0) a = a->parent;
      moving_parent[b] = a;
    }
  }

  // Every moving bone leaves the tree before any is linked back, so none is relinked relative to a
  // bone that is still about to move.
  for (DL_BONE* b : moving) b->UnlinkKeepingChildren();
  for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder())
    if (b->IsEditable()) b->SetFlag(BONE_ANY_SELECTION, false);
  // The unlinked bones are no longer reachable from first_bone, so the walk above cannot clear
  // their flags.
  for (DL_BONE* b : moving) b->SetFlag(BONE_ANY_SELECTION, false);

  // The last bone placed under each new parent (none: the top group).
  std::unordered_map<DL_BONE*, DL_BONE*> last_under;
  DL_BONE* last_top = nullptr;
  // Example, REPARENT_CHILDREN_KEEP_LEVELS with A, its child B and an unrelated C selected: A has
  // no moving ancestor and becomes item's first child; B finds A in moving_parent and becomes A's
  // first child; C follows A as its younger sibling through last_top.
  for (DL_BONE* b : moving) {
    DL_BONE* up = keep_levels ? moving_parent[b] : nullptr;
    if (up != nullptr) {
      DL_BONE*& last = last_under[up];
      b->Link(model, up, last);
      last = b;
    } else if (last_top != nullptr) {
      b->Link(model, last_top->parent, last_top);
      last_top = b;
    } else {
      if (as_children) b->Link(model, item, nullptr);
      else b->Link(model, item->parent, item);
      last_top = b;
    }
  }
  model->current_bone = nullptr;
  return true;
}

// A wholly selected bone counts all three of its points. One such bone plus another with only its
// pivot selected gives n = 4.
bool SelectionCenter(const DL_MODEL* model, VEC3* center) {
  VEC3 sum;
  int n = 0;
  for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) {
    if (!b->IsEditable()) continue;
    bool whole = b->HasFlag(BONE_SELECTED);
    if (whole || b->HasFlag(BONE_SEL_PIVOT)) sum += b->pivot, ++n;
    if (whole || b->HasFlag(BONE_SEL_TARGET)) sum += b->target, ++n;
    if (whole || b->HasFlag(BONE_SEL_ROLL)) sum += b->roll, ++n;
  }
  if (n == 0) return false;
  *center = sum / static_cast<float>(n);
  return true;
}

namespace {

// Any axis other than 0 or 1 means z. AlignSelected rejects values outside 0 to 2 before these are
// used.
float& Coordinate(VEC3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
float Coordinate(const VEC3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Where alignment puts a point.
struct ALIGNER {
  const ALIGN_SETTINGS& s;
  MAT44 frame, inverse;

  // The frame's rows are the side axis, the roll direction and the bone direction, placed at the
  // reference pivot. s.axis picks which of the three local coordinates Apply zeroes.
  explicit ALIGNER(const ALIGN_SETTINGS& settings) : s(settings) {
    if (!s.use_reference || s.reference == nullptr) return;
    const DL_BONE* r = s.reference;
    VEC3 d = (r->target - r->pivot).Normalized();
    VEC3 up = (r->roll - r->pivot).Normalized();
    VEC3 x = d.Cross(up).Normalized();
    MAT44 f;
    f.m[0][0] = x.x, f.m[0][1] = x.y, f.m[0][2] = x.z;
    f.m[1][0] = up.x, f.m[1][1] = up.y, f.m[1][2] = up.z;
    f.m[2][0] = d.x, f.m[2][1] = d.y, f.m[2][2] = d.z;
    // A bone of no length, or with its roll point on its axis, has no frame
    // to align in: its pivot with the world axes stands in.
    if (f.Determinant3() == 0.0f) f = MAT44();
    f.SetTranslation(r->pivot);
    frame = f;
    inverse = f.Inverse();
  }

  // Without a reference, the point only takes the matching component of s.value. With axis 1 and
  // value (5, 2, 7), the point's y becomes 2.
  VEC3 Apply(const VEC3& p) const {
    if (!s.use_reference) {
      VEC3 q = p;
      Coordinate(q, s.axis) = Coordinate(s.value, s.axis);
      return q;
    }
    VEC3 local = inverse.Transform(p);
    float& c = Coordinate(local, s.axis);
    // A point on the plane already, but for the rounding of the way into
    // the frame and back, stays where it is: aligning twice moves nothing.
    VEC3 o = frame.GetTranslation();
    // The tolerance grows with the coordinates involved. For p = (100, 0, 0) and the origin at 0,
    // size is 101, so |c| up to about 1.01e-4 counts as already on the plane.
    float size = 1 + MaxAbs(p) + MaxAbs(o);
    if (Abs(c) <= 1e-6f * size) return p;
    c = 0;
    return frame.Transform(local);
  }

  static float MaxAbs(const VEC3& v) { return std::max(Abs(v.x), std::max(Abs(v.y), Abs(v.z))); }
};

}  // namespace

// Locked or excluded points keep their values. The comparison below is exact, so only a point that
// really moved makes the call return true.
bool AlignSelected(DL_MODEL* model, const ALIGN_SETTINGS& settings) {
  if (settings.axis < 0 || settings.axis > 2) return false;
  ALIGNER aligner(settings);
  bool any = false;
  for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) {
    if (!b->IsEditable() || !b->HasFlag(BONE_SELECTED)) continue;
    VEC3 pivot = b->pivot, target = b->target, roll = b->roll;
    if (!b->HasFlag(BONE_LOCK_PIVOT) && !settings.exclude_pivot) pivot = aligner.Apply(pivot);
    if (!b->HasFlag(BONE_LOCK_TARGET) && !settings.exclude_target) target = aligner.Apply(target);
    if (!b->HasFlag(BONE_LOCK_ROLL) && !settings.exclude_roll) roll = aligner.Apply(roll);
    // Points already in place leave the bone alone (the roll rule too, which
    // could move its roll point by a rounding).
    if (pivot == b->pivot && target == b->target && roll == b->roll) continue;
    b->pivot = pivot, b->target = target, b->roll = roll;
    b->ApplyRollRule();
    any = true;
  }
  return any;
}

namespace {

// A connected child's pivot sits on this bone's target, so it moves with it. The child's roll is
// moved too, keeping it in place relative to the pivot.
void MarkConnectedChildren(DL_BONE* b) {
  for (DL_BONE* c = b->first_child; c != nullptr; c = c->next)
    if (c->HasFlag(BONE_CONNECT)) c->SetFlag(BONE_MARK_PIVOT | BONE_MARK_ROLL, true);
}

}  // namespace

// Marks survive from earlier calls, so all of them are cleared first. Marking finishes for the
// whole tree before any point moves, so marks set on a parent or child out of walk order still
// count.
bool MoveSelection(DL_MODEL* model, const MAT44& m) {
  for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) b->SetFlag(BONE_MARKS, false);
  for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) {
    if (b->HasFlag(BONE_SEL_PIVOT)) b->SetFlag(BONE_MARK_PIVOT | BONE_MARK_ROLL, true);
    if (b->HasFlag(BONE_SEL_TARGET)) {
      b->SetFlag(BONE_MARK_TARGET, true);
      MarkConnectedChildren(b);
    }
    if (b->HasFlag(BONE_SEL_ROLL)) b->SetFlag(BONE_MARK_ROLL, true);
    if (b->HasFlag(BONE_SELECTED)) {
      b->SetFlag(BONE_MARKS, true);
      if (b->parent != nullptr && b->HasFlag(BONE_CONNECT)) b->parent->SetFlag(BONE_MARK_TARGET, true);
      MarkConnectedChildren(b);
    }
  }
  bool any = false;
  for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) {
    // A bone marked only through a connection is still skipped when it is not editable. Every
    // moved bone gets the roll rule, even if only its roll point was marked.
    if (!b->IsEditable() || !b->HasFlag(BONE_MARKS)) continue;
    VEC3 pivot = b->pivot, target = b->target, roll = b->roll;
    if (b->HasFlag(BONE_MARK_PIVOT)) b->pivot = m.Transform(b->pivot);
    if (b->HasFlag(BONE_MARK_TARGET)) b->target = m.Transform(b->target);
    if (b->HasFlag(BONE_MARK_ROLL)) b->roll = m.Transform(b->roll);
    b->ApplyRollRule();
    // A move by nothing (a drag back to where it began) is no change.
    any = any || b->pivot != pivot || b->target != target || b->roll != roll;
  }
  return any;
}

// Points are tested where they are drawn: posed, then through the model matrix. This only adds to
// the selection, and it reports true even for flags that were already set.
bool SelectByRegion(DL_MODEL* model, const VIEW_REGION& region) {
  bool any = false;
  for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) {
    if (!b->IsEditable()) continue;
    const MAT44& mm = model->model_matrix;
    bool pivot_in = region.contains(region.context, region.project(region.context, mm.Transform(b->PosedPivot())));
    bool target_in = region.contains(region.context, region.project(region.context, mm.Transform(b->PosedTarget())));
    bool roll_in = region.contains(region.context, region.project(region.context, mm.Transform(b->PosedRoll())));
    if (pivot_in && !model->HasFlag(MODEL_NO_PICK_PIVOT)) b->SetFlag(BONE_SEL_PIVOT, true), any = true;
    if (target_in && !model->HasFlag(MODEL_NO_PICK_TARGET)) b->SetFlag(BONE_SEL_TARGET, true), any = true;
    if (roll_in && !model->HasFlag(MODEL_NO_PICK_ROLL)) b->SetFlag(BONE_SEL_ROLL, true), any = true;
    if (pivot_in && target_in && !model->HasFlag(MODEL_NO_SELECT_WHOLE)) b->SetFlag(BONE_SELECTED, true), any = true;
  }
  return any;
}

// Every bone's flags are recorded in preorder so that the end of the call can tell whether the
// click changed anything.
bool SelectBoneByClick(DL_MODEL* model, DL_BONE* bone, bool ctrl, bool shift) {
  if (model == nullptr || !model->HasBone(bone)) return false;
  std::vector<uint32_t> before;
  before.reserve(static_cast<size_t>(model->bone_count > 0 ? model->bone_count : 0));
  for (const DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) before.push_back(b->flags);
  DL_BONE* previous = model->current_bone;
  if (!ctrl && !bone->HasFlag(BONE_SELECTED)) DeselectAllBones(model);
  model->current_bone = bone;
  // The range runs by preorder index. Swapping the ends lets a Shift click go upward as well as
  // downward.
  int from = shift && previous != nullptr && previous != bone ? model->IndexOfBone(previous) : -1;
  if (from >= 0) {
    int to = model->IndexOfBone(bone);
    if (to < from) std::swap(from, to);
    DL_BONE* b = model->BoneAt(from);
    for (int i = from; i <= to && b != nullptr; ++i, b = b->NextInPreorder()) b->SetFlag(BONE_SELECTED, true);
  } else {
    bone->SetFlag(BONE_SELECTED, true);
  }
  // A new current bone counts as a change on its own. Otherwise the flags are compared in the same
  // preorder, which holds because no bone was linked or unlinked in between.
  if (previous != bone) return true;
  size_t i = 0;
  for (const DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder(), ++i)
    if (b->flags != before[i]) return true;
  return false;
}
