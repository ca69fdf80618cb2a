/*
 * Adds up the memory one object's records take: the vertex pointer list, then each pooled vertex
 * record with its weight entries, then each per-vertex array of the object, its pose update, morph
 * targets and screen cache.
 */
#include "mesh/record_memory.h"

#include <vector>

#include "mesh/morph.h"
#include "mesh/obj.h"
#include "mesh/objvert.h"

namespace {

// The allocator header counted once per heap block: 16 bytes with 8-byte pointers.
const size_t kBlockHeader = 2 * sizeof(void*);

template <typename T>
size_t HeapBytes(const std::vector<T>& v) {
  // A vector with no capacity owns no block and counts nothing; otherwise capacity counts, not
  // size, so 8 floats of capacity with 8-byte pointers count 32 + 16 = 48.
  return v.capacity() == 0 ? 0 : v.capacity() * sizeof(T) + kBlockHeader;
}

// Rounds up to the next multiple of max_align_t's alignment: with 16, a 40-byte record counts 48.
size_t PooledBytes(size_t size) { return (size + alignof(max_align_t) - 1) / alignof(max_align_t) * alignof(max_align_t); }

}  // namespace

size_t ObjectRecordBytes(const DL_OBJ* o) {
  size_t bytes = HeapBytes(o->vertices);
  for (const DL_OBJVERT* v : o->vertices)
    bytes += PooledBytes(sizeof *v) + HeapBytes(v->weights.entries);
  bytes += HeapBytes(o->corners) + HeapBytes(o->corner_start);
  bytes += HeapBytes(o->skin.kind) + HeapBytes(o->skin.bone) + HeapBytes(o->skin.weight) +
           HeapBytes(o->skin.bones) + HeapBytes(o->skin.matrices);
  bytes += HeapBytes(o->base_shape) + HeapBytes(o->pose.shape) + HeapBytes(o->pose.edit) + HeapBytes(o->pose.posed);
  for (const MORPH_MOVES& t : o->pose.targets)
    bytes += HeapBytes(t.run_first) + HeapBytes(t.run_count) + HeapBytes(t.pos);
  bytes += HeapBytes(o->pose.targets);
  for (const DL_MORPH* m : o->morphs) bytes += HeapBytes(m->shape);
  bytes += HeapBytes(o->screen_cache.screen);
  return bytes;
}
