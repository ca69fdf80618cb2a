/*
 * Keeps one document's plug-in data consistent: it issues bone and motion identifiers and default
 * names, finds bones by walking the tree in preorder, and creates and deletes bones while clearing
 * every reference other records hold to them. Each bone, object and material keeps one track per
 * motion, bound to current_motion, so adding or removing a motion goes through every such record,
 * and changing the current motion rebinds them all. Whole-model steps fix the order of teardown
 * (key tables emptied, bones, then tracked records, then motions) and of loading (references
 * resolved, synchronised, posed, then displayed).
 */
#include "model/model.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <unordered_set>

#include "anim/motion.h"
#include "base/text.h"
#include "host/host_table.h"
#include "mesh/mtl.h"
#include "mesh/obj.h"
#include "model/bone.h"
#include "model/identifier.h"

DL_MODEL::~DL_MODEL() {
  // Clear runs first, while the records are still in place; the scratch object is deleted only
  // when there is a document and a valid index for it.
  Clear();
  DeleteVcolMaterial();
  if (scratch_object != nullptr && document != nullptr && scratch_index >= 0) MQDoc_DeleteObject(document, scratch_index);
  scratch_object = nullptr;
  scratch_index = -1;
}

// ---- identifiers and names ----

int32_t DL_MODEL::MakeBoneId() {
  std::unordered_set<int32_t> used;
  for (DL_BONE* b = first_bone; b != nullptr; b = b->NextInPreorder()) used.insert(b->id);
  // Example: next_bone_id 3 with bones 3 and 4 in the tree issues 5 and leaves the counter at 6; 0
  // is never issued.
  return IssueId(&next_bone_id, [&used](int32_t id) { return id == 0 || used.count(id) != 0; });
}

int32_t DL_MODEL::MakeMotionId() {
  // Motions are referred to by nothing that means "none" with 0: the first
  // motion of a new model has identifier 0.
  std::unordered_set<int32_t> used;
  for (DL_MOT* m : motions) used.insert(m->id);
  // Example: with a single motion of identifier 0 and next_motion_id 0, this issues 1 and leaves
  // the counter at 2.
  return IssueId(&next_motion_id, [&used](int32_t id) { return used.count(id) != 0; });
}

void DL_MODEL::NewBoneName(char* name) const {
  std::vector<long> used;
  long n;
  for (DL_BONE* b = first_bone; b != nullptr; b = b->NextInPreorder())
    if (NumberedName(b->name, "bone", &n)) used.push_back(n);
  // Example: bones named bone1 and bone3 make the new name bone2; name must hold 256 bytes.
  snprintf(name, 256, "bone%ld", FirstFreeNumber(used));
}

void DL_MODEL::NewMotionName(char* name) const {
  std::vector<long> used;
  long n;
  for (DL_MOT* m : motions)
    if (NumberedName(m->name, "mot", &n)) used.push_back(n);
  snprintf(name, 256, "mot%ld", FirstFreeNumber(used));
}

// ---- bone lookups ----

DL_BONE* DL_MODEL::FindBoneById(int32_t id) const {
  for (DL_BONE* b = first_bone; b != nullptr; b = b->NextInPreorder())
    if (b->id == id) return b;
  return nullptr;
}

DL_BONE* DL_MODEL::FindBoneByName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (DL_BONE* b = first_bone; b != nullptr; b = b->NextInPreorder())
    if (strcmp(b->name, name) == 0) return b;
  return nullptr;
}

DL_BONE* DL_MODEL::BoneAt(int index) const {
  // bone_count bounds the index, and the walk below also stops at the end of the tree.
  if (index < 0 || index >= bone_count) return nullptr;
  DL_BONE* b = first_bone;
  for (int i = 0; i < index && b != nullptr; ++i) b = b->NextInPreorder();
  return b;
}

int DL_MODEL::IndexOfBone(const DL_BONE* bone) const {
  int i = 0;
  // The result is the bone's preorder position, the same numbering BoneAt uses; a bone not in this
  // tree gives -1.
  for (DL_BONE* b = first_bone; b != nullptr; b = b->NextInPreorder(), ++i)
    if (b == bone) return i;
  return -1;
}

bool DL_MODEL::HasBone(const DL_BONE* bone) const { return bone != nullptr && IndexOfBone(bone) >= 0; }

// ---- bone creation and removal ----

void DL_MODEL::GiveTracks(DL_BONE* b) {
  // One track per existing motion, then bound, so the new bone is posed by the current motion at
  // once.
  for (DL_MOT* m : motions) b->tracks.Add(b, m);
  b->tracks.Bind(current_motion);
}

DL_BONE* DL_MODEL::NewBoneAsLastChild(DL_BONE* parent) {
  DL_BONE* b = new DL_BONE();
  // With an empty tree the parent is ignored and the bone becomes the first top-level bone.
  if (parent != nullptr && first_bone != nullptr) {
    // The new bone goes after the parent's last child; with no children there is no elder sibling.
    DL_BONE* elder = parent->first_child != nullptr ? parent->first_child->LastSibling() : nullptr;
    b->Link(this, parent, elder);
  } else {
    // Appended after the last top-level bone.
    b->Link(this, nullptr, first_bone != nullptr ? first_bone->LastSibling() : nullptr);
  }
  GiveTracks(b);
  return b;
}

DL_BONE* DL_MODEL::NewBoneAfter(DL_BONE* sibling) {
  // There is no sibling to follow in an empty tree or without a sibling.
  if (first_bone == nullptr || sibling == nullptr) return nullptr;
  DL_BONE* b = new DL_BONE();
  b->Link(this, sibling->parent, sibling);
  GiveTracks(b);
  return b;
}

DL_BONE* DL_MODEL::CreateBone(DL_BONE* ref, bool as_sibling, bool connect, const char* name, const VEC3& pivot,
                              const VEC3& target, const VEC3& roll) {
  DL_BONE* b;
  if (!as_sibling) b = NewBoneAsLastChild(ref);
  else if (ref != nullptr) b = NewBoneAfter(ref);
  else b = NewBoneAsLastChild(nullptr);
  if (b == nullptr) return nullptr;
  b->id = MakeBoneId();
  b->SetName(name);
  b->pivot = pivot;
  b->target = target;
  b->SetRoll(roll);
  b->SetFlag(BONE_CONNECT, connect);
  return b;
}

void DL_MODEL::ClearReferencesTo(const std::vector<DL_BONE*>& doomed) {
  if (doomed.empty()) return;
  // The set serves the mirror and motion checks; objects are told about each doomed bone in turn.
  std::unordered_set<const DL_BONE*> set(doomed.begin(), doomed.end());
  for (DL_BONE* b = first_bone; b != nullptr; b = b->NextInPreorder())
    if (set.count(b->mirror.bone) != 0) b->mirror.Set(nullptr);
  for (DL_OBJ* o : objects)
    for (const DL_BONE* d : doomed) o->ClearBoneReferences(d);
  for (DL_MOT* m : motions)
    if (set.count(m->bone.bone) != 0) m->bone.Set(nullptr);
}

void DL_MODEL::DestroyChain(DL_BONE* b) {
  if (b == nullptr) return;
  std::vector<DL_BONE*> doomed;
  // The walk covers b, its subtree and its following siblings with theirs, stopping on leaving b's
  // parent.
  for (DL_BONE* x = b; x != nullptr; x = x->NextBelow(b->parent)) doomed.push_back(x);
  ClearReferencesTo(doomed);
  if (std::find(doomed.begin(), doomed.end(), current_bone) != doomed.end()) current_bone = nullptr;
  // Cutting the one link into b detaches the whole chain, since every following sibling goes with
  // it.
  if (b->prev != nullptr) b->prev->next = nullptr;
  else if (b->parent != nullptr) b->parent->first_child = nullptr;
  else if (first_bone == b) first_bone = nullptr;
  bone_count -= static_cast<int32_t>(doomed.size());
  for (DL_BONE* x : doomed) {
    x->parent = x->first_child = x->prev = x->next = nullptr;
    delete x;
  }
}

void DL_MODEL::MoveCurrentBoneAway(const DL_BONE* b) {
  DL_BONE* to = b->NextInPreorder();
  // On the last bone in preorder the current bone steps back instead.
  if (to == nullptr) to = b->PreviousInTree();
  current_bone = to;
  if (to != nullptr && to->IsEditable()) to->SetFlag(BONE_SELECTED, true);
}

void DL_MODEL::DeleteBone(DL_BONE* b, bool with_children) {
  // Bones of another model are left alone.
  if (b == nullptr || b->model != this) return;
  if (with_children && b->first_child != nullptr) {
    // A current bone inside the subtree moves as if b itself were current.
    if (current_bone != nullptr && current_bone->IsDescendantOf(b)) current_bone = b;
    // Destroying the first child's chain takes every child and their subtrees.
    DestroyChain(b->first_child);
  }
  // References to b go before it leaves the tree.
  ClearReferencesTo(std::vector<DL_BONE*>{b});
  b->UnlinkKeepingChildren();  // moves the current bone on when it is b
  delete b;
}

void DL_MODEL::DeleteAllBones() {
  DestroyChain(first_bone);
  // Both are set again even though DestroyChain already accounts for every bone it removed.
  bone_count = 0;
  current_bone = nullptr;
}

// ---- motions ----

void DL_MODEL::BindAllTracks() {
  for (DL_BONE* b = first_bone; b != nullptr; b = b->NextInPreorder()) b->tracks.Bind(current_motion);
  for (DL_OBJ* o : objects) o->BindTracks(current_motion);
  for (DL_MTL* t : materials) t->tracks.Bind(current_motion);
}

DL_MOT* DL_MODEL::AddMotion() {
  DL_MOT* m = new DL_MOT(this);
  m->id = MakeMotionId();
  motions.push_back(m);
  // Every record gains a track for the new motion, but nothing is bound here: the current motion
  // stays as it was.
  for (DL_OBJ* o : objects) o->AddTracks(m);
  for (DL_MTL* t : materials) t->tracks.Add(t, m);
  for (DL_BONE* b = first_bone; b != nullptr; b = b->NextInPreorder()) b->tracks.Add(b, m);
  return m;
}

DL_MOT* DL_MODEL::NewNamedMotion() {
  DL_MOT* m = AddMotion();
  char name[256];
  NewMotionName(name);
  m->SetName(name);
  // Binding the new motion is what poses every record by it.
  MakeCurrentMotion(m);
  return m;
}

void DL_MODEL::MakeCurrentMotion(DL_MOT* m) {
  current_motion = m;
  BindAllTracks();
}

void DL_MODEL::RemoveMotion(DL_MOT* m) {
  auto it = std::find(motions.begin(), motions.end(), m);
  if (it == motions.end()) return;
  // The position picks the next current motion. Example: removing current C from A, B, C leaves
  // two motions, min(2, 1) = 1, so B becomes current; removing B at position 1 makes C current.
  size_t position = static_cast<size_t>(it - motions.begin());
  // The tracks go first: their channels leave the motion's key table while
  // it still exists.
  for (DL_BONE* b = first_bone; b != nullptr; b = b->NextInPreorder()) b->tracks.Remove(m);
  for (DL_OBJ* o : objects) o->RemoveTracks(m);
  for (DL_MTL* t : materials) t->tracks.Remove(m);
  motions.erase(it);
  bool was_current = current_motion == m;
  delete m;
  if (was_current) {
    if (motions.empty()) current_motion = nullptr;
    else current_motion = motions[std::min(position, motions.size() - 1)];
  }
  // Rebinding runs even when another motion was removed, since the removed motion's tracks are
  // gone from every record.
  BindAllTracks();
}

DL_MOT* DL_MODEL::FindMotionByName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (DL_MOT* m : motions)
    if (strcmp(m->name, name) == 0) return m;
  return nullptr;
}

DL_MOT* DL_MODEL::FindMotionById(int32_t id) const {
  for (DL_MOT* m : motions)
    if (m->id == id) return m;
  return nullptr;
}

int DL_MODEL::IndexOfMotion(const DL_MOT* m) const {
  auto it = std::find(motions.begin(), motions.end(), m);
  return it == motions.end() ? -1 : static_cast<int>(it - motions.begin());
}

// ---- objects and materials ----

DL_OBJ* DL_MODEL::ObjectAt(int index) const {
  return index >= 0 && index < static_cast<int>(objects.size()) ? objects[index] : nullptr;
}

DL_OBJ* DL_MODEL::FindObjectByUid(int32_t uid) const {
  for (DL_OBJ* o : objects)
    if (o->object_uid == uid) return o;
  return nullptr;
}

DL_OBJ* DL_MODEL::NewObject(int32_t uid) {
  DL_OBJ* o = new DL_OBJ(this);
  o->object_uid = uid;
  objects.push_back(o);
  // A new object gets a track for every motion and is bound like every other record.
  for (DL_MOT* m : motions) o->AddTracks(m);
  o->BindTracks(current_motion);
  return o;
}

DL_MTL* DL_MODEL::MaterialAt(int index) const {
  return index >= 0 && index < static_cast<int>(materials.size()) ? materials[index] : nullptr;
}

DL_MTL* DL_MODEL::FindMaterialById(int32_t id) const {
  for (DL_MTL* t : materials)
    if (t->material_id == id) return t;
  return nullptr;
}

DL_MTL* DL_MODEL::NewMaterial(int32_t id) {
  DL_MTL* t = new DL_MTL();
  t->owner = this;
  t->material_id = id;
  materials.push_back(t);
  for (DL_MOT* m : motions) t->tracks.Add(t, m);
  t->tracks.Bind(current_motion);
  return t;
}

// ---- whole model ----

void DL_MODEL::Clear() {
  // Everything goes: emptying the key tables first spares every destroyed
  // key its search through them.
  for (DL_MOT* m : motions) m->key_table.ClearEntries();
  // Bones go after the key tables are emptied and before the motions they have tracks in.
  DeleteAllBones();
  // Records with tracks go before the motions whose key tables list them.
  for (DL_OBJ* o : objects) delete o;
  objects.clear();
  for (DL_MTL* t : materials) delete t;
  materials.clear();
  // Motions last: nothing that lists tracks in their key tables remains.
  for (DL_MOT* m : motions) delete m;
  motions.clear();
  current_motion = nullptr;
  current_bone = nullptr;
  current_object = nullptr;
}

void DL_MODEL::FullPoseUpdate() {
  for (DL_BONE* b = first_bone; b != nullptr; b = b->NextInPreorder()) {
    DL_MOTBONE* t = b->tracks.current;
    // Bones without a bound, complete track keep their previous pose values.
    if (t == nullptr || t->motion == nullptr || t->bone == nullptr) continue;
    b->pose_trs = t->ValueNow(t->trs).AsVec3();
    b->pose_scl = t->ValueNow(t->scl).AsVec3();
    b->pose_rot = t->ValueNow(t->rot).AsQuat();
  }
  // Matrices are built from the identity down through the tree after every bone's pose values are
  // set, then object tracks are evaluated before the meshes are deformed.
  model_matrix = MAT44();
  UpdateBoneMatrices(first_bone, true, model_matrix);
  for (DL_OBJ* o : objects) o->EvaluateTracks();
  DeformAll();
  SetFlag(MODEL_POSE_UPDATED, true);
}

void DL_MODEL::FinishLoading() {
  // Identifiers stored in the records become record pointers before synchronising, so the pose
  // update and displays see resolved references.
  for (DL_BONE* b = first_bone; b != nullptr; b = b->NextInPreorder()) b->mirror.Resolve(this);
  for (DL_MOT* m : motions) m->bone.Resolve(this);
  for (DL_OBJ* o : objects) o->ResolveBoneReferences(this);
  Synchronize(true);
  SelectCurrentObject();
  FullPoseUpdate();
  if (IsActive()) CreateAllDisplays();
}

void DL_MODEL::ClearAndRebind() {
  Clear();
  Synchronize();
}

int DL_MODEL::DeepestLevel() const {
  // Top-level bones are at depth 0. Example: a root with one child that has one child gives 2.
  int deepest = 0, depth = 0;
  const DL_BONE* b = first_bone;
  while (b != nullptr) {
    if (depth > deepest) deepest = depth;
    if (b->first_child != nullptr) {
      b = b->first_child;
      ++depth;
      continue;
    }
    // Climbs until an ancestor has a next sibling, one level less per step; at the top level b
    // becomes null and the walk ends.
    while (b != nullptr && b->next == nullptr) {
      b = b->parent;
      --depth;
    }
    if (b != nullptr) b = b->next;
  }
  return deepest;
}

int DL_MODEL::CountBonesShownInTree() const {
  int n = 0;
  const DL_BONE* b = first_bone;
  // Top-level bones always count; a bone's children count only when it is expanded.
  while (b != nullptr) {
    ++n;
    // Below a collapsed bone nothing is shown: skip its subtree.
    if (b->first_child != nullptr && b->HasFlag(BONE_EXPANDED)) {
      b = b->first_child;
      continue;
    }
    while (b != nullptr && b->next == nullptr) b = b->parent;
    if (b != nullptr) b = b->next;
  }
  return n;
}
