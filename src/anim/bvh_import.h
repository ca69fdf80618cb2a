// A BVH document applied to the model: a further bone tree, and a motion
// keyed from the capture.
#pragma once

#include <utility>
#include <vector>

#include "base/umess.h"
#include "math/vector.h"

struct DL_MODEL;
struct DL_MOT;
struct DL_MOTBONE;
struct DL_BONE;
struct BVH_DOC;
struct BVH_NODE;

// Each joint of a document with the bone made from it, in the file's order.
typedef std::vector<std::pair<const BVH_NODE*, DL_BONE*>> BVH_BONES;

// The scale from file units to model units.
const float BVH_SCALE = 5.0f;

// Adds the bones (after the existing top-level bones) and, when the file
// has frames, a new current motion. Returns the motion, or none.
DL_MOT* ApplyBvh(DL_MODEL* model, const BVH_DOC& doc, float scale);
// Only the bones: one per joint, as a further tree after the existing
// top-level bones.
BVH_BONES AddBvhBones(DL_MODEL* model, const BVH_DOC& doc, float scale);
// The node's frames as keys of the track, key r for record r: a rotation
// key when the node has rotation channels, a translation key (moved by
// shift when one is given) when it has position channels.
void KeyBvhFrames(DL_MOTBONE* track, const BVH_NODE& node, float scale, const VEC3* shift);
// Reads the file and applies it; a refused file changes nothing.
bool ImportBvhFile(DL_MODEL* model, const char* path, const UMESS& sink);
