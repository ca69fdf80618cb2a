// A BVH capture's motion applied to the bones a model already has: joints
// and bones matched by name, and a new motion keyed from the frames.
#pragma once

#include "base/umess.h"

struct DL_MODEL;
struct DL_MOT;
struct BVH_DOC;

// A new current motion named name, as long as the document's frames, keyed
// onto the bones matched to the document's joints. A joint matches the
// first bone that no other joint took: of the same bytes, then of the name
// as an export writes it, then of either ignoring the case of ASCII
// letters, then naming the same joint of a humanoid in another scheme
// (anim/humanoid_names.h).
// Where the rig stands as the capture rests, each matched bone is keyed as
// the BVH import keys the bone it makes of the joint, and a joint's
// position channels place its bone relative to its parent as the file's
// offset plus position would, so that the pose equals a fresh import's.
// Otherwise the motion is retargeted (anim/retarget.h): the bones point
// where their joints point, the hips travel scaled to the rig.
// The matched pairs, the unmatched joints and bones and how the motion was
// keyed are told to sink. None, changing nothing, when the file has no
// frames or no joint matches.
DL_MOT* ApplyBvhMotion(DL_MODEL* model, const BVH_DOC& doc, float scale, const char* name, const UMESS& sink);
// Reads the file and applies its motion, named after the file.
bool ImportMotionFile(DL_MODEL* model, const char* path, const UMESS& sink);
