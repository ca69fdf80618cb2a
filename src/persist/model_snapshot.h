// The whole model as one record: what an undo snapshot holds.
#pragma once

#include "base/stream.h"

struct DL_MODEL;
struct DL_BONE;
struct SNAPSHOT_PIECES;

bool WriteModel(DL_STREAM& s, const DL_MODEL* model);
// The same with its channels and vertex runs listed as pieces instead of
// written; the glue goes to s. Ends the last piece.
bool WriteModelPieces(DL_STREAM& s, const DL_MODEL* model, SNAPSHOT_PIECES* pieces);
// Clears the model and reads a snapshot into it, keeping identifiers and
// names. The caller finishes loading (DL_MODEL::FinishLoading).
bool ReadModel(DL_STREAM& s, DL_MODEL* model);

// An undo in place: the motions piece (the motions' headers, the current
// motion) and the current bone's piece of another snapshot of this model
// read into it. False when the piece does not fit the model as it is (other
// counts, another tree).
bool ReadMotionsPieceInPlace(DL_STREAM& s, DL_MODEL* model);
bool ReadCurrentBonePieceInPlace(DL_STREAM& s, DL_MODEL* model, const DL_BONE* last);
