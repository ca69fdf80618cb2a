#include "mesh/record_memory.h"

#include <vector>

#include "mesh/obj.h"
#include "mesh/objvert.h"

namespace {

const size_t kBlockHeader = 2 * sizeof(void*);

template <typename T>
size_t HeapBytes(const std::vector<T>& v) {
  return v.capacity() == 0 ? 0 : v.capacity() * sizeof(T) + kBlockHeader;
}

size_t PooledBytes(size_t size) { return (size + alignof(max_align_t) - 1) / alignof(max_align_t) * alignof(max_align_t); }

}  // namespace

size_t ObjectRecordBytes(const DL_OBJ* o) {
  size_t bytes = HeapBytes(o->vertices);
  for (const DL_OBJVERT* v : o->vertices)
    bytes += PooledBytes(sizeof *v) + HeapBytes(v->weights.entries) + HeapBytes(v->target_pos) + HeapBytes(v->corners);
  bytes += HeapBytes(o->skin.kind) + HeapBytes(o->skin.start) + HeapBytes(o->skin.entries);
  bytes += HeapBytes(o->screen_cache.screen);
  return bytes;
}
