// A BVH capture's motion applied to the bones a model already has: joints
// and bones matched by name, and a new motion keyed from the frames.
#pragma once

#include "base/umess.h"

struct DL_MODEL;
struct DL_MOT;
struct BVH_DOC;

// A new current motion named name, as long as the document's frames, with
// each matched bone keyed as the BVH import keys the bone it makes of the
// joint. A joint matches the first bone of the same name that no other
// joint took: the same bytes, then the name as an export writes it, then
// either ignoring the case of ASCII letters.
// The rig's rest points stay: a joint's position channels place its bone
// relative to its parent as the file's offset plus position would, so the
// pose equals a fresh import's wherever the rig has the file's skeleton.
// Unmatched joints and bones are named in sink. None, changing nothing,
// when the file has no frames or no joint matches.
DL_MOT* ApplyBvhMotion(DL_MODEL* model, const BVH_DOC& doc, float scale, const char* name, const UMESS& sink);
// Reads the file and applies its motion, named after the file.
bool ImportMotionFile(DL_MODEL* model, const char* path, const UMESS& sink);
