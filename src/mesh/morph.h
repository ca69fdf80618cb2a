// A morph target of an object.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "anim/mesh_tracks.h"
#include "anim/track_list.h"
#include "math/vector.h"

struct DL_OBJ;

struct DL_MORPH {
  DL_OBJ* owner = nullptr;
  char name[256] = {};
  float weight = 0;
  int32_t index = 0;  // position in the owner's list; selects each vertex's target position
  int32_t group = 0;
  std::vector<VEC3> shape;  // per vertex of the owner's table: its position in this target
  TRACK_LIST<DL_MORPHTRACK> tracks;  // one per motion
};

// The group limit on the weights of n targets: in every group (a number of
// 0 or more) whose weights add up to 1 or more, each weight is multiplied
// by 1 / that sum.
void LimitGroupWeights(const int32_t* groups, float* weights, size_t n);
