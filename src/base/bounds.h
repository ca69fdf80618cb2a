// Bounds checks for lengths, counts and offsets read from foreign data
// (clipboard bytes, snapshots, documents, BVH files). Each compares the
// value with what remains before any arithmetic is done with it, so that
// the check holds at any width of the offset type: size_t is 32 bits in the
// plug-in and 64 bits in the builds that run the tests.
#pragma once

#include <stdint.h>

#include <type_traits>

// Whether count items of item_size bytes fit in what is left of size bytes
// after position. A negative count, or a position past the end, never fits.
template <typename OFFSET, typename COUNT>
bool FitsAfter(OFFSET position, OFFSET size, COUNT count, OFFSET item_size = 1) {
  static_assert(std::is_unsigned<OFFSET>::value, "offsets are unsigned");
  static_assert(std::is_integral<COUNT>::value, "counts are integers");
  if constexpr (std::is_signed<COUNT>::value) {
    if (count < 0) return false;
  }
  if (position > size || item_size == 0) return false;
  return static_cast<uintmax_t>(count) <= static_cast<uintmax_t>((size - position) / item_size);
}

// The end of a chunk that starts at start and is length bytes long by its
// header, in data of size bytes. A chunk that runs past the data is refused
// (false); an accepted end is never before the start, so skipping to it
// never moves backwards.
template <typename OFFSET>
bool ChunkEnd(OFFSET start, OFFSET size, uint32_t length, OFFSET* end) {
  if (!FitsAfter(start, size, length)) return false;
  *end = static_cast<OFFSET>(start + static_cast<OFFSET>(length));
  return true;
}
