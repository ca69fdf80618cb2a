/*
 * Implements a bone's tree links, flags, roll point and pose. Bones form a tree through parent,
 * first_child and prev/next sibling pointers, and the model holds the first root. NextBelow walks
 * that tree in preorder, bounded by a top bone, and the flag setters, selection queries and matrix
 * updates are built on that walk. Each pose setter stores its value and also keys it on the
 * current motion when there is one. UpdateBoneMatrices visits parents before their children, so
 * that each child can build on its parent's matrix.
 */
#include "model/bone.h"

#include "anim/motion.h"
#include "base/text.h"
#include "model/model.h"

// A bone is editable only while linked to a model that shows bones, and only when the bone itself
// is shown and editing is allowed.
bool DL_BONE::IsEditable() const {
  return model != nullptr && model->HasFlag(MODEL_SHOW_BONES) && HasFlag(BONE_SHOW) && HasFlag(BONE_EDIT_ALLOWED);
}

void DL_BONE::SetFlagTree(uint32_t f, bool on) {
  // The collapsed state is read before the flag changes, so setting BONE_EXPANDED itself still
  // uses the old state. A collapsed bone passes the flag to its hidden descendants, while an
  // expanded bone changes only itself.
  bool collapsed = !HasFlag(BONE_EXPANDED);
  SetFlag(f, on);
  if (!collapsed) return;
  for (DL_BONE* b = first_child; b != nullptr; b = b->NextBelow(this)) b->SetFlag(f, on);
}

void DL_BONE::SetFlagSubtree(uint32_t f, bool on) {
  // Bounding the walk at the parent covers this bone, its descendants, and its later siblings with
  // theirs. For a root, the walk covers every bone after it in preorder.
  for (DL_BONE* b = this; b != nullptr; b = b->NextBelow(parent)) b->SetFlag(f, on);
}

void DL_BONE::SetName(const char* text) { CopyText(name, sizeof name, text); }

void DL_BONE::SetRoll(const VEC3& r) {
  roll = r;
  ApplyRollRule();
}

void DL_BONE::ApplyRollRule() {
  VEC3 axis = target - pivot;
  VEC3 d = axis.Normalized();
  VEC3 r = (roll - pivot).Normalized();
  float length = axis.Length();
  // d x r, then x d, gives the direction of r perpendicular to the axis. The roll point goes 0.3
  // of the bone's length from the pivot along that direction. With the pivot at the origin, target
  // (0,0,10) and roll (1,0,5), the roll becomes (3,0,0).
  roll = pivot + d.Cross(r).Normalized().Cross(d) * (0.3f * length);
}

VEC3 DefaultRoll(const VEC3& pivot, const VEC3& target) {
  VEC3 axis = target - pivot;
  VEC3 d = axis.Normalized();
  float length = axis.Length();
  // This uses the same construction with the Y axis as the reference. With the pivot at the origin
  // and target (10,0,0), the roll is (0,3,0).
  return pivot + d.Cross(VEC3(0, 1, 0)).Normalized().Cross(d) * (0.3f * length);
}

void DL_BONE::SetDefaultRoll() { roll = DefaultRoll(pivot, target); }

bool DL_BONE::SetPoseRotation(const QUAT& q) {
  pose_rot = q;
  // The pose always takes the value; the return value tells only whether a key was made, which is
  // false without a current motion.
  return tracks.current != nullptr && tracks.current->KeyNow(tracks.current->rot, DL_VALUE::Quat(q));
}

bool DL_BONE::SetPoseTranslation(const VEC3& t) {
  pose_trs = t;
  return tracks.current != nullptr && tracks.current->KeyNow(tracks.current->trs, DL_VALUE::Vec3(t));
}

bool DL_BONE::SetPoseScale(const VEC3& s) {
  pose_scl = s;
  return tracks.current != nullptr && tracks.current->KeyNow(tracks.current->scl, DL_VALUE::Vec3(s));
}

MAT44 DL_BONE::DeformationMatrix(const MAT44& parent_matrix) const {
  MAT44 pose = MAT44::Scale(pose_scl) * MAT44::FromQuat(pose_rot);
  pose.SetTranslation(pose_trs);
  // In MAT44::Transform's convention a point is multiplied by the matrix, so the leftmost factor
  // applies first. The point moves to the pivot's frame, is scaled, rotated and translated by the
  // pose, moves back, and then takes the parent's matrix.
  MAT44 local = MAT44::Translation(-pivot) * pose * MAT44::Translation(pivot);
  return local * parent_matrix;
}

DL_BONE* DL_BONE::NextBelow(const DL_BONE* top) const {
  // The next bone is the first child if there is one, otherwise the next sibling of this bone or
  // of the nearest ancestor below top. Because climbing stops at top, top's own siblings are never
  // returned.
  if (first_child != nullptr) return first_child;
  const DL_BONE* b = this;
  while (b != nullptr && b != top) {
    if (b->next != nullptr) return b->next;
    b = b->parent;
  }
  return nullptr;
}

// With no top, the walk ends only after the last bone of the whole tree.
DL_BONE* DL_BONE::NextInPreorder() const { return NextBelow(nullptr); }

DL_BONE* DL_BONE::LastSibling() {
  DL_BONE* b = this;
  while (b->next != nullptr) b = b->next;
  return b;
}

int DL_BONE::Depth() const {
  int n = 0;
  for (const DL_BONE* p = parent; p != nullptr; p = p->parent) ++n;
  return n;
}

// A root is always shown; any other bone is shown only while every ancestor is expanded.
bool DL_BONE::ShownInTree() const {
  for (const DL_BONE* p = parent; p != nullptr; p = p->parent)
    if (!p->HasFlag(BONE_EXPANDED)) return false;
  return true;
}

bool DL_BONE::IsDescendantOf(const DL_BONE* ancestor) const {
  for (const DL_BONE* p = parent; p != nullptr; p = p->parent)
    if (p == ancestor) return true;
  return false;
}

bool DL_BONE::HasSelectedBelow() const {
  for (const DL_BONE* b = first_child; b != nullptr; b = b->NextBelow(this))
    if (b->HasFlag(BONE_SELECTED)) return true;
  return false;
}

bool DL_BONE::HasSelectedInFollowing() const {
  // Starting at the next sibling and bounding at the parent covers the later siblings and all
  // their descendants.
  for (const DL_BONE* b = next; b != nullptr; b = b->NextBelow(parent))
    if (b->HasFlag(BONE_SELECTED)) return true;
  return false;
}

void DL_BONE::Link(DL_MODEL* m, DL_BONE* new_parent, DL_BONE* elder) {
  model = m;
  // With an elder, the bone goes right after that elder among the elder's siblings, and new_parent
  // is ignored. Otherwise it becomes new_parent's first child, or with no parent the model's first
  // root. Its own children are kept.
  if (elder != nullptr) {
    parent = elder->parent;
    next = elder->next;
    if (next != nullptr) next->prev = this;
    elder->next = this;
    prev = elder;
  } else if (new_parent != nullptr) {
    parent = new_parent;
    prev = nullptr;
    next = new_parent->first_child;
    if (next != nullptr) next->prev = this;
    new_parent->first_child = this;
  } else {
    parent = nullptr;
    prev = nullptr;
    next = m->first_bone;
    if (next != nullptr) next->prev = this;
    m->first_bone = this;
  }
  ++m->bone_count;
}

void DL_BONE::UnlinkKeepingChildren() {
  DL_MODEL* m = model;
  // The model's current bone is moved elsewhere before the links are cleared.
  if (m != nullptr && m->current_bone == this) m->MoveCurrentBoneAway(this);
  // What led to this bone now leads to its replacement: its first child, or
  // else its next sibling.
  DL_BONE* replacement = next;
  // The children are lifted to this bone's parent and take its place in order: siblings A, this, C
  // with children x and y become A, x, y, C.
  if (first_child != nullptr) {
    DL_BONE* last = nullptr;
    for (DL_BONE* c = first_child; c != nullptr; c = c->next) {
      c->parent = parent;
      last = c;
    }
    last->next = next;
    if (next != nullptr) next->prev = last;
    first_child->prev = prev;
    replacement = first_child;
  } else if (next != nullptr) {
    next->prev = prev;
  }
  // Whichever link pointed at this bone now points at the replacement: the previous sibling's
  // next, the parent's first_child, or the model's first root.
  if (prev != nullptr) prev->next = replacement;
  else if (parent != nullptr) parent->first_child = replacement;
  else if (m != nullptr && m->first_bone == this) m->first_bone = replacement;
  // All links and the model are cleared, so IsEditable is false afterwards.
  parent = first_child = prev = next = nullptr;
  model = nullptr;
  if (m != nullptr) --m->bone_count;
}

void UpdateBoneMatrices(DL_BONE* b, bool with_siblings, const MAT44& top_matrix) {
  if (b == nullptr) return;
  // With siblings, the top is the parent, so the walk also covers b's later siblings and their
  // subtrees. Bones without a parent take top_matrix, while the parent of b must already hold a
  // current matrix.
  const DL_BONE* top = with_siblings ? b->parent : b;
  // Preorder visits parents before children, so each parent's matrix is
  // current when its children need it.
  for (DL_BONE* x = b; x != nullptr; x = x->NextBelow(top))
    x->matrix = x->DeformationMatrix(x->parent != nullptr ? x->parent->matrix : top_matrix);
}

void UpdatePosedPoints(DL_BONE* b, bool with_siblings) {
  if (b == nullptr) return;
  const DL_BONE* top = with_siblings ? b->parent : b;
  // The same walk as the matrix update, caching each bone's posed target and posed roll point.
  for (DL_BONE* x = b; x != nullptr; x = x->NextBelow(top)) {
    x->posed_target = x->PosedTarget();
    x->posed_roll = x->PosedRoll();
  }
}
