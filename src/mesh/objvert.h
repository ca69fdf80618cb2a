// The plug-in's record of one host vertex, matched by its unique ID: its
// identity, where the host has it, the weights as the user edits them and
// its morph shapes. What the pose update reads and writes is the object's,
// in arrays (POSE_ARRAYS, SKIN_CACHE); so are the corners and the screen
// positions.
#pragma once

#include <stdint.h>

#include <vector>

#include "anim/pool.h"
#include "math/vector.h"
#include "mesh/weitlist.h"

struct DL_OBJVERT {
  int32_t vertex_uid = 0;
  VEC3 host_pos;  // rest position at the last synchronisation
  DL_WEITLIST weights;
  VEC3 base_pos;                 // position in the morph base shape
  std::vector<VEC3> target_pos;  // one per morph target, by target index
  // Set by every change of what the undo history keeps of the vertex (its
  // identity, base shape, target shapes; the weights mark their own list),
  // or of where the vertex stands in its object's list; cleared when the
  // history has taken it.
  bool undo_dirty = true;

  POOLED_RECORD(DL_OBJVERT)
};
