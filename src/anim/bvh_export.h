// A motion written as a BVH file: the bones of one tree, and every frame
// the import would make of the file, as the motion plays them.
#pragma once

#include <string>

#include "base/umess.h"

struct DL_MODEL;
struct DL_MOT;
struct DL_BONE;

// The tree a motion is written with: that of the current bone's top-level
// ancestor, or of the first top-level bone.
DL_BONE* ExportRoot(const DL_MODEL* model);

// The motion m of the model as BVH text: one joint per bone of the tree,
// three rotation channels each, with three position channels before them
// where the bone's track has translation keys; the frames start_frame,
// start_frame + 1, ... (end_frame - start_frame of them, as the import
// keys 0 .. N - 1 and ends at N) evaluated as they play; Frame Time
// 1 / rate. False, with the reason sent to sink, for a rate that is not a
// positive number, no frames, no bones, or a value beyond what the file
// can carry.
bool FormatBvhMotion(const DL_MODEL* model, const DL_MOT* m, std::string* out, const UMESS& sink);
// The same written to path; a failed write leaves nothing half-written.
bool ExportBvhMotion(const DL_MODEL* model, const DL_MOT* m, const char* path, const UMESS& sink);

// The largest number of values written in one file: memory for its text
// stays within what a 32-bit process can take.
const size_t BVH_MAX_VALUES = size_t(1) << 23;
