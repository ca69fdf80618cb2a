// The plug-in's record of one host vertex, matched by its unique ID: its
// identity, where the host has it and the weights as the user edits them.
// Its morph shapes are the object's, in arrays (DL_OBJ::base_shape, each
// target's DL_MORPH::shape), as is what the pose update reads and writes
// (POSE_ARRAYS, SKIN_CACHE), the corners and the screen positions.
#pragma once

#include <stdint.h>

#include "anim/pool.h"
#include "math/vector.h"
#include "mesh/weitlist.h"

struct DL_OBJVERT {
  int32_t vertex_uid = 0;
  VEC3 host_pos;  // rest position at the last synchronisation
  DL_WEITLIST weights;
  // Set by every change of what the undo history keeps of the vertex (its
  // identity, base shape, target shapes; the weights mark their own list),
  // or of where the vertex stands in its object's list; cleared when the
  // history has taken it.
  bool undo_dirty = true;

  POOLED_RECORD(DL_OBJVERT)
};
