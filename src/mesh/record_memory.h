// What the plug-in's records of one object take in memory: the vertex
// records with the heap blocks they own, and the object's per-vertex arrays
// (the flattened weights, the pose update's arrays, the pick positions).
// The benchmarks and a test print it, so that a change of layout shows what
// it costs in either build.
#pragma once

#include <stddef.h>

struct DL_OBJ;

// Bytes, counting each heap block's capacity and the allocator's own
// header of two pointers; pooled vertex records at their pool's stride.
size_t ObjectRecordBytes(const DL_OBJ* o);
