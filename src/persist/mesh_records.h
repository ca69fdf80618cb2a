// The records of an object (morph targets, weight groups, vertices with
// their weights, tracks, palette) and of a material option, as snapshots
// hold them.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <utility>
#include <vector>

#include "base/stream.h"

struct DL_MODEL;
struct DL_OBJ;
struct DL_OBJWEIT;
struct DL_MTL;
struct SNAPSHOT_PIECES;

// The fewest bytes of an object record (fourteen ints, eight empty palette
// lists) and of a material option (without tracks).
const size_t OBJECT_MIN_BYTES = 14 * 4 + 8 * 9;
const size_t MATERIAL_MIN_BYTES = 12;

// Weight entries name their group by its position in the object's list,
// -1 for none. Identifiers would not do: a document may give groups the
// same identifier, or 0, and keeps entries whose group the object lacks;
// an undo must give every entry back exactly as it was, or the mesh moves.
// Entries are many and groups few: each group's first position is found by
// hashing its address into a small table, once per entry.
struct GROUP_POSITIONS {
  explicit GROUP_POSITIONS(const DL_OBJ* o);
  // -1 for a group the object lacks.
  int32_t Find(const DL_OBJWEIT* g) const;

 private:
  size_t Slot(const DL_OBJWEIT* g) const;
  std::vector<std::pair<const DL_OBJWEIT*, int32_t>> slots;  // 2^bits of them; null: empty
  int bits = 3;
};

// pieces: the channels and vertex runs are listed there instead of written
// (SNAPSHOT_PIECES).
bool WriteObject(DL_STREAM& s, const DL_OBJ* o, SNAPSHOT_PIECES* pieces = nullptr);
// Appends the object read to the model's list.
bool ReadObject(DL_STREAM& s, DL_MODEL* model);
bool WriteMaterial(DL_STREAM& s, const DL_MTL* t, SNAPSHOT_PIECES* pieces = nullptr);
bool ReadMaterial(DL_STREAM& s, DL_MODEL* model);

// The vertex records first .. first + count - 1 of an object.
bool WriteVertices(DL_STREAM& s, const DL_OBJ* o, const GROUP_POSITIONS& groups, int32_t first, int32_t count);
// Reads them into the object's records in place; false when they are not
// records of those vertices (another identifier) or do not read.
bool ReadVerticesInPlace(DL_STREAM& s, DL_OBJ* o, int32_t first, int32_t count);
