// Writing BVH text that the BVH reader and import read back to the same
// bones and poses: the hierarchy of a set of bones, and frames of poses.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "base/umess.h"
#include "math/quat.h"
#include "math/vector.h"

struct DL_BONE;

// One joint of the file: its bone, the joint it hangs from, and whether its
// frames carry three position channels before the three rotations.
struct BVH_JOINT_OUT {
  const DL_BONE* bone;
  int parent;  // index among the joints; -1 for the root
  bool positions;
};

// A joint's pose in one frame: its bone's pose translation and rotation.
struct BVH_POSE_OUT {
  VEC3 translation;
  QUAT rotation;
};

// Appends the HIERARCHY section of the joints, which are in preorder with
// the root first: OFFSETs are the rest pivots relative to the parent
// joint's, End Sites the leaves' targets, all divided by the import's
// scale. False when a value is not a finite number in the file or after
// the import scales it back.
bool WriteBvhHierarchy(const std::vector<BVH_JOINT_OUT>& joints, float scale, std::string* out);
void WriteBvhMotionHeader(int32_t frames, float frame_time, std::string* out);
// One frame line, a pose per joint; false for a value that is not finite.
bool WriteBvhFrame(const std::vector<BVH_JOINT_OUT>& joints, const BVH_POSE_OUT* poses, float scale,
                   std::string* out);

// The Z, X and Y angles in degrees that the import, reading the channels
// "Zrotation Xrotation Yrotation", turns back into the rotation q.
void BvhAngles(const QUAT& q, float* z, float* x, float* y);
// A number as the shortest plain decimal that reads back as the same float
// (a zero of either sign as "0").
void AppendBvhNumber(float v, std::string* out);
// The bone's name as the reader reads one name back: blanks, control
// bytes, brackets and commas become "_", as does a lead byte with nothing
// after it; an empty name is "_".
std::string BvhJointName(const char* name);

// Writes finished BVH text to path, replacing a file there; a failed write
// leaves nothing half-written. Either outcome is told to sink.
bool WriteBvhFile(const char* path, const std::string& text, const UMESS& sink);
