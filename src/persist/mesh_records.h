// The records of an object (morph targets, weight groups, vertices with
// their weights, tracks, palette) and of a material option, as snapshots
// hold them.
#pragma once

#include "base/stream.h"

struct DL_MODEL;
struct DL_OBJ;
struct DL_MTL;

// The fewest bytes of an object record (fourteen ints, eight empty palette
// lists) and of a material option (without tracks).
const size_t OBJECT_MIN_BYTES = 14 * 4 + 8 * 9;
const size_t MATERIAL_MIN_BYTES = 12;

bool WriteObject(DL_STREAM& s, const DL_OBJ* o);
// Appends the object read to the model's list.
bool ReadObject(DL_STREAM& s, DL_MODEL* model);
bool WriteMaterial(DL_STREAM& s, const DL_MTL* t);
bool ReadMaterial(DL_STREAM& s, DL_MODEL* model);
