// Bone records: every bone of the tree (snapshots), or the selected ones
// over the tree they form (the bone clipboard), each with its tracks.
#pragma once

#include <stdint.h>

#include <string>
#include <unordered_set>

#include "base/stream.h"
#include "math/mat44.h"

struct DL_MODEL;
struct DL_BONE;
struct SNAPSHOT_PIECES;

// The identifiers and names in use while bones are read, so that each new
// one is checked in constant time.
struct BONE_NAMES {
  std::unordered_set<int32_t> ids;
  std::unordered_set<std::string> names;
  void Collect(const DL_MODEL* model);
  int32_t FreshId(DL_MODEL* model);
  // name, or the first "%s_copy%d" (n = 1, 2, ...) that no bone has, cut so
  // that it fits 255 bytes.
  void UniqueName(const char* name, char (&out)[256]) const;
};

// How a bone record is read.
struct BONE_READ {
  bool snapshot = false;       // identifiers and names kept, points as stored
  const MAT44* matrix = nullptr;  // paste: points transformed
  bool mirror = false;         // mirror paste: rotation and translation keys mirrored too
  BONE_NAMES* names = nullptr; // paste: what is in use
};

// Every bone, keys without their selection (a snapshot); with pieces, each
// bone's fields start a piece and its channels are listed there
// (SNAPSHOT_PIECES).
bool WriteAllBones(DL_STREAM& s, const DL_MODEL* model, SNAPSHOT_PIECES* pieces = nullptr);
bool WriteSelectedBones(DL_STREAM& s, const DL_MODEL* model);
// Reads the records into first (already in the tree) and the bones they
// lead to, created as children and following siblings.
bool ReadBones(DL_STREAM& s, DL_MODEL* model, DL_BONE* first, const BONE_READ& how);
// An undo in place: a bone's piece (the tree bytes of the bone before it,
// unless it is the first; its fields and track count) read into b. False
// when the piece does not fit the tree as it is.
bool ReadBonePieceInPlace(DL_STREAM& s, DL_MODEL* model, DL_BONE* b, const DL_BONE* before);
// Reads two tree bytes; whether they are b's.
bool SameTreeBytes(DL_STREAM& s, const DL_BONE* b);
