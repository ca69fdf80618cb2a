// The plug-in's record of one host vertex, matched by its unique ID.
#pragma once

#include <stdint.h>

#include <utility>
#include <vector>

#include "anim/pool.h"
#include "math/vector.h"
#include "mesh/weitlist.h"

struct DL_OBJ;

struct DL_OBJVERT {
  DL_OBJ* owner = nullptr;
  int32_t vertex_uid = 0;
  VEC3 host_pos;     // rest position at the last synchronisation
  DL_WEITLIST weights;
  VEC3 base_pos;     // position in the morph base shape
  std::vector<VEC3> target_pos;                // one per morph target, by target index
  // Set by every change of what the undo history keeps of the vertex (its
  // identity, base shape, target shapes; the weights mark their own list),
  // or of where the vertex stands in its object's list; cleared when the
  // history has taken it.
  bool undo_dirty = true;

  POOLED_RECORD(DL_OBJVERT)
};
