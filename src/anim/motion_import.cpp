#include "anim/motion_import.h"

#include <string.h>

#include <string>
#include <vector>

#include "anim/bvh_import.h"
#include "anim/bvh_reader.h"
#include "anim/bvh_writer.h"
#include "anim/motion.h"
#include "base/log.h"
#include "base/text.h"
#include "model/bone.h"
#include "model/model.h"

namespace {

char FoldCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Equal but for the case of ASCII letters; the second byte of a
// double-byte character is compared as it is, though it may look like one.
bool SameIgnoringCase(const char* a, const char* b) {
  for (size_t i = 0;; ++i) {
    if (a[i] == '\0' || b[i] == '\0') return a[i] == b[i];
    if (IsLeadByte(static_cast<unsigned char>(a[i]))) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      if (a[i + 1] == '\0') return true;
      ++i;
    } else if (FoldCase(a[i]) != FoldCase(b[i])) {
      return false;
    }
  }
}

}  // namespace

DL_MOT* ApplyBvhMotion(DL_MODEL* model, const BVH_DOC& doc, float scale, const char* name, const UMESS& sink) {
  if (doc.root == nullptr || doc.frame_count <= 0) {
    SendLine(sink, "モーションのないファイルです");
    return nullptr;
  }
  std::vector<DL_BONE*> bones;
  // Each bone's name as an export writes it (blanks, brackets and commas
  // become "_"), so that a motion exported from this rig comes back onto it.
  std::vector<std::string> exported;
  for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) {
    bones.push_back(b);
    exported.push_back(BvhJointName(b->name));
  }
  std::vector<bool> taken(bones.size(), false);
  BVH_BONES pairs;
  for (const BVH_NODE* n = doc.root; n != nullptr; n = n->NextInPreorder()) pairs.push_back({n, nullptr});
  // Exact names first, then exported names, for every joint, so that a
  // joint named in another case cannot take the bone that has a joint's
  // own name.
  int matched = 0;
  for (int pass = 0; pass < 3; ++pass) {
    for (auto& pair : pairs) {
      for (size_t i = 0; i < bones.size() && pair.second == nullptr; ++i) {
        if (taken[i]) continue;
        const char* joint = pair.first->name;
        bool same = pass == 0   ? strcmp(bones[i]->name, joint) == 0
                    : pass == 1 ? exported[i] == joint
                                : SameIgnoringCase(bones[i]->name, joint) || SameIgnoringCase(exported[i].c_str(), joint);
        if (!same) continue;
        taken[i] = true;
        pair.second = bones[i];
        ++matched;
      }
    }
  }
  for (const auto& pair : pairs)
    if (pair.second == nullptr) SendLine(sink, "ジョイント「%s」に対応するボーンがありません", pair.first->name);
  for (size_t i = 0; i < bones.size(); ++i)
    if (!taken[i]) SendLine(sink, "ボーン「%s」に対応するジョイントがありません", bones[i]->name);
  if (matched == 0) {
    SendLine(sink, "名前の合うボーンがないため、モーションを読み込みません");
    return nullptr;
  }

  DL_MOT* m = model->AddMotion();
  if (name != nullptr && name[0] != '\0') {
    m->SetName(name);
  } else {
    char fresh[256];
    model->NewMotionName(fresh);
    m->SetName(fresh);
  }
  m->SetEndFrame(static_cast<float>(doc.frame_count));
  m->SetRate(1.0f / doc.frame_time);
  for (const auto& pair : pairs) {
    const BVH_NODE* n = pair.first;
    DL_BONE* b = pair.second;
    if (b == nullptr) continue;
    // A fresh import would place the bone at offset + position from its
    // parent; the rig's bone already stands at its own rest offset.
    VEC3 rest = b->pivot - (b->parent != nullptr ? b->parent->pivot : VEC3());
    VEC3 shift = n->offset * scale - rest;
    KeyBvhFrames(b->tracks.Find(m), *n, scale, &shift);
  }
  model->MakeCurrentMotion(m);
  SendLine(sink, "ジョイント%d個のうち%d個をボーンに対応付けました", static_cast<int>(pairs.size()), matched);
  return m;
}

bool ImportMotionFile(DL_MODEL* model, const char* path, const UMESS& sink) {
  BVH_DOC doc;
  if (!ReadBvhFile(path, &doc, sink)) return false;
  return ApplyBvhMotion(model, doc, BVH_SCALE, FileStem(path).c_str(), sink) != nullptr;
}
