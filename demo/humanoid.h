// The demonstration's character: a grown-up of 1.72 m in model units
// (centimetres times the BVH import's scale of 5), standing on the floor
// (y = 0) in a T-pose, facing +z, its left hand towards +x; and its
// skeleton in the same pose, named in Character Creator's scheme
// ("CC_Base_L_Thigh"), so that a capture in another scheme must be matched
// to it by the motion import's table.
//
// The body is one closed skin: a signed distance field of rounded parts
// (pelvis, belly, chest, neck, head with a face, arms, mitten hands, legs
// and feet), each limb blended into the torso but not into the other limbs,
// turned into quads on a regular grid (surface nets) and drawn onto the
// surface.
#pragma once

#include <string>
#include <vector>

#include "math/vector.h"

struct HUMANOID_FACE {
  int points[4];
  int count;  // 3 or 4
};

struct HUMANOID_MESH {
  std::vector<VEC3> vertices;
  std::vector<HUMANOID_FACE> faces;
  std::vector<std::string> owners;  // per vertex: the bone of the part it lies on
  int head_first = 0;               // the head's vertices: head_first to the last
};

// One joint of the skeleton: its name, its parent's index (-1 for the
// root) and its position in model units; an end point (model units) for
// the joints that end a chain.
struct HUMANOID_JOINT_AT {
  const char* name;
  int parent;
  VEC3 at;
  bool has_end;
  VEC3 end;
};

// The joints in preorder.
std::vector<HUMANOID_JOINT_AT> HumanoidSkeleton();
// The skeleton as a BVH file that the bone import reads into these bones
// (offsets in the file's units, one frame of the rest pose). Without the
// joint named leave_out (and what hangs from it), whose parent then ends
// where it began: a user makes that bone with the make tool.
std::string HumanoidSkeletonBvh(const char* leave_out = nullptr);

// The skin; faces turn outwards.
void BuildHumanoid(HUMANOID_MESH* out);

// The mesh as a reference-host document: one object "人体" with one
// material "肌" (UTF-8).
std::string HumanoidDocument(const HUMANOID_MESH& mesh);
