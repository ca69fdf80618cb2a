// Skeletons exchanged as BVH files: bones written as a hierarchy with one
// rest frame, and a file's hierarchy read as new bones without a motion.
#pragma once

#include <string>

#include "base/umess.h"

struct DL_MODEL;

// The selected bones (every bone when none is selected), each under its
// nearest selected ancestor, as BVH text with one frame of the rest pose.
// A file holds one tree: of several, the one with the current bone, or
// else the first, is written and sink is told. False without bones or for
// a point beyond what the file can carry.
bool FormatBvhBones(const DL_MODEL* model, std::string* out, const UMESS& sink);
// The same written to path; a failed write leaves nothing half-written.
bool ExportBvhBones(const DL_MODEL* model, const char* path, const UMESS& sink);
// The file's joints as new bones, made exactly as the BVH import makes
// them; no motion. Refused, changing nothing, while the motion command
// forbids editing bones, for a file the reader refuses and for one
// without joints.
bool ImportBvhBones(DL_MODEL* model, const char* path, const UMESS& sink);
