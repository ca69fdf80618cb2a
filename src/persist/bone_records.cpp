#include "persist/bone_records.h"

#include <stdio.h>
#include <string.h>

#include <unordered_map>
#include <vector>

#include "anim/motion.h"
#include "base/log.h"
#include "base/text.h"
#include "model/bone.h"
#include "model/identifier.h"
#include "model/model.h"
#include "persist/record_packing.h"
#include "persist/snapshot_pieces.h"
#include "persist/track_records.h"

void BONE_NAMES::Collect(const DL_MODEL* model) {
  ids.clear();
  names.clear();
  for (const DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) {
    ids.insert(b->id);
    names.insert(b->name);
  }
}

int32_t BONE_NAMES::FreshId(DL_MODEL* model) {
  return IssueId(&model->next_bone_id, [this](int32_t id) { return id == 0 || ids.count(id) != 0; });
}

void BONE_NAMES::UniqueName(const char* name, char (&out)[256]) const {
  if (names.count(name) == 0) {
    CopyText(out, sizeof out, name);
    return;
  }
  for (long n = 1;; ++n) {
    char suffix[32];
    snprintf(suffix, sizeof suffix, "_copy%ld", n);
    // The base gives way so that base and suffix fit.
    size_t room = sizeof out - 1 - strlen(suffix);
    size_t len = strlen(name);
    if (len > room) len = CharBoundary(name, room);
    memcpy(out, name, len);
    memcpy(out + len, suffix, strlen(suffix) + 1);
    if (names.count(out) == 0) return;
  }
}

namespace {

// Step 1 of a record up to the track count.
bool WriteBoneHead(DL_STREAM& s, const DL_BONE* b) {
  return s.WriteInt(b->id) && s.WriteUInt(b->flags) && s.WriteText(b->name) && s.WriteVec3(b->pivot) &&
         s.WriteVec3(b->target) && s.WriteVec3(b->roll) && s.WriteFloat(b->attach_range[0]) &&
         s.WriteFloat(b->attach_range[1]) && s.WriteInt(b->mirror.bone_id) &&
         s.WriteInt(static_cast<int32_t>(b->tracks.tracks.size()));
}

// The clipboard's form: keys as they are, selection included.
bool WriteBoneFields(DL_STREAM& s, const DL_BONE* b) {
  if (!WriteBoneHead(s, b)) return false;
  for (const DL_MOTBONE* t : b->tracks.tracks)
    if (!WriteMotBone(s, t, false)) return false;
  return true;
}

bool WriteTreeBytes(DL_STREAM& s, const DL_BONE* b) {
  return s.WriteByte(b->first_child != nullptr ? 1 : 0) && s.WriteByte(b->next != nullptr ? 1 : 0);
}

// Step 1 of a record up to the track count, read into b; *tracks receives
// the count.
bool ReadBoneHead(DL_STREAM& s, DL_MODEL* model, DL_BONE* b, const BONE_READ& how, int32_t* tracks) {
  int32_t id;
  uint32_t flags;
  char name[256];
  VEC3 pivot, target, roll;
  float a0, a1;
  int32_t mirror, n;
  if (!s.ReadInt(&id) || !s.ReadUInt(&flags) || !s.ReadText(name, sizeof name) || !s.ReadVec3(&pivot) ||
      !s.ReadVec3(&target) || !s.ReadVec3(&roll) || !s.ReadFloat(&a0) || !s.ReadFloat(&a1) ||
      !s.ReadInt(&mirror) || !s.ReadInt(&n))
    return false;
  b->flags = flags;
  if (how.snapshot) {
    b->id = id;
    b->SetName(name);
  } else {
    BONE_NAMES& names = *how.names;
    // 0 would mean "no bone" to every record that refers to this one.
    if (id == 0 || names.ids.count(id) != 0) {
      id = names.FreshId(model);
      DLLog("ID(%08x)", static_cast<unsigned>(id));
    }
    b->id = id;
    names.ids.insert(id);
    DLLog("DeSerialize:__Name:%s", name);
    char unique[256];
    names.UniqueName(name, unique);
    b->SetName(unique);
    names.names.insert(b->name);
    if (how.matrix != nullptr) DLLog("DeSerialize:Name:%s", b->name);
  }
  if (!how.snapshot && how.matrix != nullptr) {
    pivot = how.matrix->Transform(pivot);
    target = how.matrix->Transform(target);
    roll = how.matrix->Transform(roll);
  }
  b->pivot = pivot;
  b->target = target;
  b->roll = roll;
  b->attach_range[0] = a0;
  b->attach_range[1] = a1;
  b->mirror.SetId(mirror);
  *tracks = n;
  return true;
}

bool ReadBoneFields(DL_STREAM& s, DL_MODEL* model, DL_BONE* b, const BONE_READ& how) {
  int32_t n;
  if (!ReadBoneHead(s, model, b, how, &n) || !CountFits(s, n, MOTBONE_MIN_BYTES)) return false;
  // Tracks beyond the model's motions (data from another document) are
  // read and discarded.
  for (int32_t i = 0; i < n; ++i) {
    DL_MOTBONE* t = i < static_cast<int32_t>(b->tracks.tracks.size()) ? b->tracks.tracks[i] : nullptr;
    if (!ReadMotBone(s, t, 0, how.mirror)) return false;
  }
  return true;
}

}  // namespace

bool WriteAllBones(DL_STREAM& s, const DL_MODEL* model, SNAPSHOT_PIECES* pieces) {
  // Preorder writes each record, then its child's subtree, then its sibling:
  // the order the nested form has. A bone's piece begins with the tree
  // bytes of the bone before it, and the current bone's piece with the
  // last bone's.
  const DL_BONE* before = nullptr;
  for (const DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) {
    if (pieces != nullptr) pieces->Glue(s, PIECE_BONE, b);
    if ((before != nullptr && !WriteTreeBytes(s, before)) || !WriteBoneHead(s, b)) return false;
    for (const DL_MOTBONE* t : b->tracks.tracks)
      if (!WriteSnapshotChannel(s, t->rot, pieces) || !WriteSnapshotChannel(s, t->trs, pieces) ||
          !WriteSnapshotChannel(s, t->scl, pieces))
        return false;
    before = b;
  }
  if (pieces != nullptr) pieces->Glue(s, PIECE_CURRENT_BONE);
  return before == nullptr || WriteTreeBytes(s, before);
}

bool ReadBonePieceInPlace(DL_STREAM& s, DL_MODEL* model, DL_BONE* b, const DL_BONE* before) {
  if (before != nullptr && !SameTreeBytes(s, before)) return false;
  BONE_READ how;
  how.snapshot = true;
  int32_t n;
  return ReadBoneHead(s, model, b, how, &n) && n == static_cast<int32_t>(b->tracks.tracks.size());
}

bool SameTreeBytes(DL_STREAM& s, const DL_BONE* b) {
  uint8_t child, sibling;
  return s.ReadByte(&child) && s.ReadByte(&sibling) && child == (b->first_child != nullptr ? 1 : 0) &&
         sibling == (b->next != nullptr ? 1 : 0);
}

bool WriteSelectedBones(DL_STREAM& s, const DL_MODEL* model) {
  // The selected bones form a tree of their own: a bone's parent there is
  // its nearest selected ancestor. Written like the whole tree, every record
  // is reached by the reader.
  std::vector<const DL_BONE*> selected;
  std::vector<int> up;  // index of the nearest selected ancestor, or -1
  std::unordered_map<const DL_BONE*, int> nearest;  // bone -> nearest selected at or above it
  for (const DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) {
    auto above = b->parent != nullptr ? nearest.find(b->parent) : nearest.end();
    int ancestor = above != nearest.end() ? above->second : -1;
    if (b->HasFlag(BONE_SELECTED)) {
      selected.push_back(b);
      up.push_back(ancestor);
      ancestor = static_cast<int>(selected.size()) - 1;
    }
    nearest[b] = ancestor;
  }
  size_t n = selected.size();
  std::vector<uint8_t> has_child(n, 0), has_sibling(n, 0);
  std::unordered_map<int, bool> later;  // ancestor index -> a later bone shares it
  for (size_t i = n; i-- > 0;) {
    if (up[i] >= 0) has_child[up[i]] = 1;
    if (later.count(up[i]) != 0) has_sibling[i] = 1;
    later[up[i]] = true;
  }
  for (size_t i = 0; i < n; ++i)
    if (!WriteBoneFields(s, selected[i]) || !s.WriteByte(has_child[i]) || !s.WriteByte(has_sibling[i])) return false;
  return true;
}

bool ReadBones(DL_STREAM& s, DL_MODEL* model, DL_BONE* first, const BONE_READ& how) {
  // Bones still owed a following sibling, innermost last.
  std::vector<DL_BONE*> owed;
  DL_BONE* b = first;
  while (b != nullptr) {
    uint8_t child, sibling;
    if (!ReadBoneFields(s, model, b, how) || !s.ReadByte(&child) || !s.ReadByte(&sibling)) return false;
    if (sibling) owed.push_back(b);
    if (child) {
      b = model->NewBoneAsLastChild(b);
      continue;
    }
    if (owed.empty()) break;
    DL_BONE* elder = owed.back();
    owed.pop_back();
    b = model->NewBoneAfter(elder);
  }
  return true;
}

