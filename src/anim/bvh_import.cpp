/*
 * Turns a parsed BVH document into bones and, when it has frames, into a motion keyed from them.
 * AddBvhBones builds one bone per node in preorder, giving each a fresh identifier, a pivot from
 * summed offsets and a target from the node's end site or its children. ApplyBvh then makes a
 * motion, and KeyBvhFrames keys each node's track through BvhFramePose. ImportBvhFile reads the
 * file and applies it.
 */
#include "anim/bvh_import.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "anim/bvh_reader.h"
#include "anim/motion.h"
#include "model/bone.h"
#include "model/identifier.h"
#include "model/model.h"

BVH_BONES AddBvhBones(DL_MODEL* model, const BVH_DOC& doc, float scale) {
  BVH_BONES made;
  if (doc.root == nullptr) return made;
  // Identifiers in use, gathered once: a file may hold very many joints.
  std::unordered_set<int32_t> used;
  // Gathered once, so that each new identifier is checked against a set instead of by walking the
  // bones again.
  for (const DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) used.insert(b->id);

  // Nodes and the bones made from them, in preorder. A node's bone goes
  // after the bone of its previous sibling, or first under its parent's.
  std::vector<DL_BONE*> last_child_of;  // by index into made
  std::unordered_map<const BVH_NODE*, size_t> index;
  for (const BVH_NODE* n = doc.root; n != nullptr; n = n->NextInPreorder()) {
    // Preorder puts every parent before its children, so index[n->parent] is already set.
    DL_BONE* parent = n->parent != nullptr ? made[index[n->parent]].second : nullptr;
    DL_BONE* elder = n->parent != nullptr ? last_child_of[index[n->parent]] : nullptr;
    // A node's first child goes last under its parent's bone, and each later sibling goes right
    // after the one before it, so the bones keep the file's order.
    DL_BONE* b = elder != nullptr ? model->NewBoneAfter(elder) : model->NewBoneAsLastChild(parent);
    if (n->parent != nullptr) last_child_of[index[n->parent]] = b;
    // Zero is refused, and so is any identifier already in the model or given to an earlier node.
    b->id = IssueId(&model->next_bone_id, [&used](int32_t id) { return id == 0 || used.count(id) != 0; });
    used.insert(b->id);
    b->SetName(n->name);
    b->pivot = n->offset * scale;
    // BVH offsets are relative to the parent, so pivots add up down the tree.
    if (parent != nullptr) b->pivot += parent->pivot;
    VEC3 d;
    if (n->end_offset_set) {
      d = n->end_offset * scale;
    } else if (n->first_child != nullptr) {
      VEC3 sum;
      int count = 0;
      // Offsets are averaged before scaling: children at (0, 10, 0) and (0, 20, 0) with scale 1
      // give d = (0, 15, 0).
      for (const BVH_NODE* c = n->first_child; c != nullptr; c = c->next, ++count) sum += c->offset;
      d = sum / static_cast<float>(count) * scale;
    } else if (parent != nullptr) {
      // A leaf without an end site points on along its own offset from the parent, a tenth as
      // long.
      d = (b->pivot - parent->pivot) * 0.1f;
    } else {
      d = VEC3(0, 0, 10);
    }
    b->target = b->pivot + d;
    b->SetDefaultRoll();
    index[n] = made.size();
    made.push_back({n, b});
    last_child_of.push_back(nullptr);
  }
  return made;
}

MAT44 BvhFramePose(const BVH_NODE& n, const BVH_FRAME& f, float scale, VEC3* position) {
  MAT44 rot;
  // Each channel reads a fixed slot of the frame, positions from v[0..2] and rotations from
  // v[3..5], whatever their order in the file. Rotations are applied in channel order, with
  // degrees turned into negated radians, and position components without a channel keep what the
  // caller passed.
  for (uint8_t c : n.channels) {
    switch (c) {
      case BVH_XPOS: position->x = f.v[0] * scale; break;
      case BVH_YPOS: position->y = f.v[1] * scale; break;
      case BVH_ZPOS: position->z = f.v[2] * scale; break;
      case BVH_XROT: rot.RotateX(-(f.v[3] * 0.017453292f)); break;
      case BVH_YROT: rot.RotateY(-(f.v[4] * 0.017453292f)); break;
      case BVH_ZROT: rot.RotateZ(-(f.v[5] * 0.017453292f)); break;
    }
  }
  return rot;
}

void KeyBvhFrames(DL_MOTBONE* t, const BVH_NODE& n, float scale, const VEC3* shift) {
  bool rotates = false, moves = false;
  // Relies on every rotation channel sorting at or after BVH_XROT and every position channel
  // before it.
  for (uint8_t c : n.channels) (c >= BVH_XROT ? rotates : moves) = true;
  for (size_t r = 0; r < n.frames.size(); ++r) {
    VEC3 trs;
    MAT44 rot = BvhFramePose(n, n.frames[r], scale, &trs);
    if (shift != nullptr) trs += *shift;
    // Row r becomes key frame r, so N rows key frames 0 .. N - 1.
    float frame = static_cast<float>(r);
    if (rotates) t->rot.SetKey(frame, DL_VALUE::Quat(rot.ToQuat()));
    if (moves) t->trs.SetKey(frame, DL_VALUE::Vec3(trs));
  }
}

DL_MOT* ApplyBvh(DL_MODEL* model, const BVH_DOC& doc, float scale) {
  BVH_BONES made = AddBvhBones(model, doc, scale);
  // Bones already added stay when the file has no frames.
  if (made.empty() || doc.frame_count <= 0) return nullptr;
  DL_MOT* m = model->AddMotion();
  // The motion ends at N with keys 0 .. N - 1, matching the span the export writes back.
  m->SetEndFrame(static_cast<float>(doc.frame_count));
  m->SetRate(1.0f / doc.frame_time);
  // With shift null, translations are the file's own values, scaled.
  for (const auto& pair : made) KeyBvhFrames(pair.second->tracks.Find(m), *pair.first, scale, nullptr);
  model->MakeCurrentMotion(m);
  return m;
}

bool ImportBvhFile(DL_MODEL* model, const char* path, const UMESS& sink) {
  BVH_DOC doc;
  if (!ReadBvhFile(path, &doc, sink)) return false;
  // True once the file is read, even when ApplyBvh makes no motion.
  ApplyBvh(model, doc, BVH_SCALE);
  return true;
}
