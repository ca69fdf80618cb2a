// The records of an object (morph targets, weight groups, vertices with
// their weights, tracks, palette) and of a material option, as snapshots
// hold them.
#pragma once

#include "persist/stream.h"

struct DL_MODEL;
struct DL_OBJ;
struct DL_MTL;

bool WriteObject(DL_STREAM& s, const DL_OBJ* o);
// Appends the object read to the model's list.
bool ReadObject(DL_STREAM& s, DL_MODEL* model);
bool WriteMaterial(DL_STREAM& s, const DL_MTL* t);
bool ReadMaterial(DL_STREAM& s, DL_MODEL* model);
