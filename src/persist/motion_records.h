// Motion records: the header of a motion, and one motion with all its
// tracks (motion duplication).
#pragma once

#include "base/stream.h"

struct DL_MODEL;
struct DL_MOT;

// The fewest bytes of a header: an empty name and seven 4-byte fields.
const size_t MOTION_HEADER_MIN_BYTES = 1 + 7 * 4;

// The header, with the frame rate an undo would otherwise reset.
bool WriteMotionHeader(DL_STREAM& s, const DL_MOT* m);
// keep_id: the stored identifier replaces the motion's own.
bool ReadMotionHeader(DL_STREAM& s, DL_MOT* m, bool keep_id);

bool WriteMotionWithTracks(DL_STREAM& s, const DL_MODEL* model, const DL_MOT* m);
bool ReadMotionWithTracks(DL_STREAM& s, DL_MODEL* model, DL_MOT* m);
