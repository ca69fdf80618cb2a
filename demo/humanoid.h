// A character mesh built around a capture's skeleton as the BVH import
// lays it out at rest: tapered tubes for the limbs, the neck and the torso,
// a ball for the head. Each part follows the bone it is built around, so
// automatic weights bind it to that bone and the capture moves it as a
// body.
#pragma once

#include <string>
#include <vector>

#include "math/vector.h"

struct DL_MODEL;

struct HUMANOID_FACE {
  int points[4];
  int count;  // 3 or 4
};

struct HUMANOID_MESH {
  std::vector<VEC3> vertices;
  std::vector<HUMANOID_FACE> faces;
  std::vector<std::string> owners;  // per vertex: the bone its part follows
  int head_first = 0;               // the head's vertices: head_first to the last
};

// Builds the mesh around the model's bones, found by the capture's joint
// names. False, with the first missing joint in *missing, when the skeleton
// lacks a joint the body needs.
bool BuildHumanoid(const DL_MODEL* model, HUMANOID_MESH* out, std::string* missing);

// The mesh as a reference-host document: one object "人体" with one
// material "肌" (UTF-8).
std::string HumanoidDocument(const HUMANOID_MESH& mesh);
