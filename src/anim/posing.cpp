/*
 * Moves and turns bones towards a dragged point through their pose setters, recomputing matrices
 * from the model matrix after each change. RotationStep does the shared work: it takes the turning
 * bone's pivot, the end bone's posed target and the goal into the parent's space and turns by the
 * shortest arc. PoseIk repeats it along a connected chain and PoseAim applies it once; with
 * follow, descendants are turned back to the targets BeginPoseDrag remembered. PoseTwist turns a
 * bone about its own axis and, with follow, restores its descendants' stored posed rolls and
 * targets.
 */
#include "anim/posing.h"

#include <vector>

#include "model/bone.h"
#include "model/model.h"

namespace {

MAT44 ParentInverse(const DL_BONE* b) { return b->parent != nullptr ? b->parent->matrix.Inverse() : MAT44(); }

// The matrix a bone's own pose is applied under.
const MAT44& Above(const DL_MODEL* model, const DL_BONE* b) {
  return b->parent != nullptr ? b->parent->matrix : model->model_matrix;
}

void Recompute(DL_MODEL* model, DL_BONE* b) { UpdateBoneMatrices(b, false, model->model_matrix); }

// The rotation turning from - pivot towards to - pivot, applied to b's pose;
// false when either direction is too short to have one. *keyed tells
// whether a key changed on the way.
bool TurnBone(DL_BONE* b, const VEC3& pivot, const VEC3& from, const VEC3& to, bool* keyed) {
  VEC3 u = from - pivot, v = to - pivot;
  // The negated comparisons also reject NaN lengths, leaving the pose untouched.
  if (!(u.Length() >= NORMALIZE_MIN_LENGTH) || !(v.Length() >= NORMALIZE_MIN_LENGTH)) return false;
  QUAT delta = QUAT::ShortestArc(u.Normalized(), v.Normalized());
  if (b->SetPoseRotation((delta * b->pose_rot).Normalized())) *keyed = true;
  return true;
}

// Visits from `start` along first children and next siblings; where stop
// says so, neither the bone, its descendants nor its following siblings
// are visited.
template <typename STOP, typename VISIT>
void WalkDescendants(DL_BONE* start, STOP stop, VISIT visit) {
  std::vector<DL_BONE*> pending = {start};
  while (!pending.empty()) {
    DL_BONE* x = pending.back();
    pending.pop_back();
    // Nulls come from missing siblings or children; a stopped bone's next sibling is never pushed,
    // because only visited bones push theirs.
    if (x == nullptr || stop(x)) continue;
    visit(x);
    pending.push_back(x->next);
    // Pushed last, the child pops first, so a bone's subtree is finished before its next sibling.
    pending.push_back(x->first_child);
  }
}

bool IkStop(const DL_BONE* x) { return x->HasFlag(BONE_IK_PIVOT); }

bool ReaimDescendants(DL_MODEL* model, DL_BONE* b) {
  bool keyed = false;
  WalkDescendants(b->first_child, IkStop, [model, &keyed](DL_BONE* x) {
    if (RotationStep(model, x, x, x->remembered_target)) keyed = true;
  });
  return keyed;
}

bool KeepDescendants(DL_MODEL* model, DL_BONE* start) {
  bool keyed = false;
  WalkDescendants(
      start, [](const DL_BONE* x) { return !x->IsEditable(); },
      [model, &keyed](DL_BONE* x) {
        // Rebuilt under the parent's matrix, which the walk has already refreshed because parents
        // come before their children.
        x->matrix = x->DeformationMatrix(Above(model, x));
        MAT44 inv = ParentInverse(x);
        bool local = x->parent != nullptr;
        VEC3 p = x->PosedPivot(), r = x->PosedRoll(), r0 = x->posed_roll;
        if (local) p = inv.Transform(p), r = inv.Transform(r), r0 = inv.Transform(r0);
        // The roll is turned back first, then the target, each turn followed by a rebuild so the
        // next one sees the new pose.
        if (TurnBone(x, p, r, r0, &keyed)) x->matrix = x->DeformationMatrix(Above(model, x));
        VEC3 t = x->PosedTarget(), t0 = x->posed_target;
        p = x->PosedPivot();
        if (local) p = inv.Transform(p), t = inv.Transform(t), t0 = inv.Transform(t0);
        if (TurnBone(x, p, t, t0, &keyed)) x->matrix = x->DeformationMatrix(Above(model, x));
      });
  return keyed;
}

}  // namespace

void BeginPoseDrag(DL_MODEL* model, DL_BONE* picked) {
  UpdatePosedPoints(model->first_bone, true);
  if (picked == nullptr) return;
  // This uses the same stop as ReaimDescendants, so exactly the bones it later re-aims get a
  // remembered target.
  WalkDescendants(picked->first_child, IkStop, [](DL_BONE* x) { x->remembered_target = x->PosedTarget(); });
}

bool RotationStep(DL_MODEL* model, DL_BONE* a, DL_BONE* e, const VEC3& g) {
  if (a == nullptr || e == nullptr || !a->IsEditable()) return false;
  VEC3 pa = a->PosedPivot(), pe = e->PosedTarget(), h = g;
  if (a->parent != nullptr) {
    MAT44 inv = ParentInverse(a);
    pa = inv.Transform(pa), pe = inv.Transform(pe), h = inv.Transform(h);
  }
  bool keyed = false;
  if (TurnBone(a, pa, pe, h, &keyed)) Recompute(model, a);
  return keyed;
}

bool PoseIk(DL_MODEL* model, DL_BONE* b, const VEC3& g, bool follow) {
  if (b == nullptr || !b->IsEditable()) return false;
  std::vector<DL_BONE*> chain = {b};
  // Up through connected bones to the first one not connected or with an IK
  // stop, and never past the top of the tree.
  while (chain.back()->HasFlag(BONE_CONNECT) && !IkStop(chain.back()) && chain.back()->parent != nullptr)
    chain.push_back(chain.back()->parent);
  int n = static_cast<int>(chain.size());
  int i = n - 1;
  bool keyed = false;
  // Turns run from the chain's top downwards and wrap: with three bones the indices are 2, 1, 0,
  // 2, 1, 0, 2, 1, 0, 2, each step aiming b's target at g.
  for (int step = 0; step < 10; ++step) {
    if (RotationStep(model, chain[i], b, g)) keyed = true;
    if (--i < 0) i = n - 1;
  }
  if (follow && ReaimDescendants(model, b)) keyed = true;
  return keyed;
}

bool PoseAim(DL_MODEL* model, DL_BONE* b, const VEC3& g, bool follow) {
  if (b == nullptr || !b->IsEditable()) return false;
  bool keyed = RotationStep(model, b, b, g);
  if (follow && ReaimDescendants(model, b)) keyed = true;
  return keyed;
}

bool PoseTranslate(DL_MODEL* model, DL_BONE* b, const VEC3& g, bool follow) {
  if (b == nullptr || !b->IsEditable()) return false;
  // The keyed translation is g in the parent's space minus the rest pivot; a root uses the
  // identity here, not the model matrix.
  MAT44 w = b->parent != nullptr ? b->parent->matrix : MAT44();
  bool keyed = b->SetPoseTranslation(w.Inverse().Transform(g) - b->pivot);
  Recompute(model, b);
  if (follow && ReaimDescendants(model, b)) keyed = true;
  return keyed;
}

bool PoseTwist(DL_MODEL* model, DL_BONE* b, const VEC3& g, bool follow) {
  if (b == nullptr || !b->IsEditable()) return false;
  VEC3 p = b->PosedPivot(), r = b->PosedRoll(), t = b->PosedTarget();
  VEC3 axis = t - p;
  if (!(axis.Length() >= NORMALIZE_MIN_LENGTH)) return false;  // no axis to twist about
  VEC3 a = axis.Normalized();
  // g is projected onto the plane through p across the axis: with a along y, g = p + (1, 5, 0)
  // gives goal = p + (1, 0, 0).
  float k = a.Dot(g - p);
  VEC3 goal = g - a * k;
  if (b->parent != nullptr) {
    MAT44 inv = ParentInverse(b);
    p = inv.Transform(p), r = inv.Transform(r), goal = inv.Transform(goal);
  }
  bool keyed = false;
  if (TurnBone(b, p, r, goal, &keyed)) b->matrix = b->DeformationMatrix(Above(model, b));
  if (follow && b->first_child != nullptr && KeepDescendants(model, b->first_child)) keyed = true;
  Recompute(model, b);
  return keyed;
}
