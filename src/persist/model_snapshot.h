// The whole model as one record: what an undo snapshot holds.
#pragma once

#include "base/stream.h"

struct DL_MODEL;

bool WriteModel(DL_STREAM& s, const DL_MODEL* model);
// Clears the model and reads a snapshot into it, keeping identifiers and
// names. The caller finishes loading (DL_MODEL::FinishLoading).
bool ReadModel(DL_STREAM& s, DL_MODEL* model);
