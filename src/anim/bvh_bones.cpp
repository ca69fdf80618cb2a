/*
 * Writes the selected bones, or every bone when none is selected, as a BVH skeleton with one rest
 * frame, and reads a BVH hierarchy back as new bones. FormatBvhBones makes one preorder pass that
 * maps each taken bone to its nearest taken ancestor and to its tree's root. It then picks one
 * tree and lists that tree's joints, which WriteBvhHierarchy and WriteBvhFrame turn into text.
 * ExportBvhBones adds only the file write, and ImportBvhBones hands the reader's document to
 * AddBvhBones, the same path the motion import takes.
 */
#include "anim/bvh_bones.h"

#include <unordered_map>
#include <vector>

#include "anim/bvh_import.h"
#include "anim/bvh_reader.h"
#include "anim/bvh_writer.h"
#include "base/log.h"
#include "model/bone.h"
#include "model/model.h"

bool FormatBvhBones(const DL_MODEL* model, std::string* out, const UMESS& sink) {
  bool any_selected = false;
  // Stops at the first selected bone; without one, taken accepts every bone.
  for (const DL_BONE* b = model->first_bone; b != nullptr && !any_selected; b = b->NextInPreorder())
    any_selected = b->HasFlag(BONE_SELECTED);
  auto taken = [any_selected](const DL_BONE* b) { return !any_selected || b->HasFlag(BONE_SELECTED); };
  // Each taken bone under its nearest taken ancestor: the trees of the
  // file, in preorder. Their roots in order, and the current bone's tree.
  std::vector<const DL_BONE*> roots;
  std::unordered_map<const DL_BONE*, const DL_BONE*> up;     // taken bone -> its taken ancestor
  std::unordered_map<const DL_BONE*, const DL_BONE*> tree_of;  // taken bone -> its tree's root
  for (const DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) {
    if (!taken(b)) continue;
    const DL_BONE* a = b->parent;
    while (a != nullptr && !taken(a)) a = a->parent;
    up[b] = a;
    // Preorder visits an ancestor first, so tree_of[a] is already set. With A > B > C and only A
    // and C selected, C hangs under A and B is dropped.
    tree_of[b] = a != nullptr ? tree_of[a] : b;
    if (a == nullptr) roots.push_back(b);
  }
  // Reached only when the model has no bones, since taken accepts every bone when none is
  // selected.
  if (roots.empty()) {
    SendLine(sink, "書き出すボーンがありません");
    return false;
  }
  const DL_BONE* root = roots[0];
  // The nearest taken bone among the current bone and its ancestors decides the tree; without one,
  // the first root is written.
  for (const DL_BONE* a = model->current_bone; a != nullptr; a = a->parent)
    if (tree_of.count(a) != 0) {
      root = tree_of[a];
      break;
    }
  if (roots.size() > 1)
    SendLine(sink, "ボーン「%s」のツリーを書き出します(%d個のツリーのうち1個)", root->name,
             static_cast<int>(roots.size()));

  std::vector<BVH_JOINT_OUT> joints;
  std::unordered_map<const DL_BONE*, int> index;
  for (const DL_BONE* b = root; b != nullptr; b = b->NextBelow(root)) {
    if (!taken(b) || tree_of[b] != root) continue;
    index[b] = static_cast<int>(joints.size());
    // index[up[b]] relies on the taken ancestor having been listed before b; only the root carries
    // position channels.
    joints.push_back({b, b == root ? -1 : index[up[b]], b == root});
  }
  out->clear();
  if (!WriteBvhHierarchy(joints, BVH_SCALE, out)) {
    SendLine(sink, "BVHファイルに書けない値(無限大など)があります");
    return false;
  }
  // One frame of the rest pose, at the default rate.
  WriteBvhMotionHeader(1, 1.0f / 30.0f, out);
  // Each joint gets a default-constructed pose for the single frame.
  std::vector<BVH_POSE_OUT> rest(joints.size());
  return WriteBvhFrame(joints, rest.data(), BVH_SCALE, out);
}

bool ExportBvhBones(const DL_MODEL* model, const char* path, const UMESS& sink) {
  std::string text;
  return FormatBvhBones(model, &text, sink) && WriteBvhFile(path, text, sink);
}

bool ImportBvhBones(DL_MODEL* model, const char* path, const UMESS& sink) {
  // Checked before the file is read, so nothing changes while MODEL_MOTION is set.
  if (model->HasFlag(MODEL_MOTION)) return false;
  BVH_DOC doc;
  if (!ReadBvhFile(path, &doc, sink)) return false;
  // True only when at least one bone was made.
  return !AddBvhBones(model, doc, BVH_SCALE).empty();
}
