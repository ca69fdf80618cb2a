#include "base/bounds.h"

#include <gtest/gtest.h>
#include <stddef.h>

#include <limits>

namespace {

// The same checks at the plug-in's width (32-bit size_t) and at this
// build's: a value read from foreign data must never wrap a position.
template <typename OFFSET>
class Bounds : public ::testing::Test {};

typedef ::testing::Types<uint32_t, size_t> OFFSETS;
TYPED_TEST_SUITE(Bounds, OFFSETS);

TYPED_TEST(Bounds, AChunkLongerThanWhatRemainsIsRefused) {
  typedef TypeParam OFFSET;
  // Two chunk headers after the key clipboard's two floats: the second one
  // claims nearly 4 GB.
  const OFFSET size = 24, start = 16;
  OFFSET end = 0;
  EXPECT_FALSE(ChunkEnd<OFFSET>(start, size, 0xFFFFFFF8u, &end));
  EXPECT_FALSE(ChunkEnd<OFFSET>(start, size, 0xFFFFFFFFu, &end));
  EXPECT_FALSE(ChunkEnd<OFFSET>(start, size, 9, &end));
  ASSERT_TRUE(ChunkEnd<OFFSET>(start, size, 8, &end));
  EXPECT_EQ(end, size);
  // Near the top of the offset range nothing wraps either.
  const OFFSET top = std::numeric_limits<OFFSET>::max();
  EXPECT_FALSE(ChunkEnd<OFFSET>(top - 4, top, 8, &end));
  ASSERT_TRUE(ChunkEnd<OFFSET>(top - 8, top, 8, &end));
  EXPECT_EQ(end, top);
}

TYPED_TEST(Bounds, SkippingToAnAcceptedEndNeverMovesBackwards) {
  typedef TypeParam OFFSET;
  const uint32_t lengths[] = {8, 9, 100, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFF0u, 0xFFFFFFF8u, 0xFFFFFFFFu};
  const OFFSET starts[] = {0, 8, 1000, 0xFFFFFF00u};
  for (OFFSET start : starts)
    for (uint32_t length : lengths) {
      const OFFSET size = 0xFFFFFFFFu;  // as much data as a 32-bit offset can address
      OFFSET end = 0;
      bool fits = ChunkEnd<OFFSET>(start, size, length, &end);
      EXPECT_EQ(fits, static_cast<uint64_t>(start) + length <= size) << start << " + " << length;
      if (!fits) continue;
      EXPECT_GE(end, start) << start << " + " << length;
      EXPECT_LE(end, size) << start << " + " << length;
      EXPECT_EQ(end - start, length) << start << " + " << length;
    }
}

TYPED_TEST(Bounds, CountsOfItemsComparedWithWhatRemains) {
  typedef TypeParam OFFSET;
  EXPECT_TRUE(FitsAfter<OFFSET>(4, 36, 4, 8));   // 32 bytes left: four 8-byte entries
  EXPECT_FALSE(FitsAfter<OFFSET>(4, 36, 5, 8));
  EXPECT_TRUE(FitsAfter<OFFSET>(4, 36, 0, 8));
  EXPECT_FALSE(FitsAfter<OFFSET>(4, 36, -1, 8));  // a negative count never fits
  EXPECT_FALSE(FitsAfter<OFFSET>(40, 36, 0, 8));  // nor anything past the end
  // A count whose product with the item size wraps at 32 bits:
  // 0x20000001 * 8 is 8 modulo 2^32.
  EXPECT_FALSE(FitsAfter<OFFSET>(0, 64, 0x20000001, 8));
  EXPECT_FALSE(FitsAfter<OFFSET>(0, 64, 0x7FFFFFFF, 1));
  EXPECT_FALSE(FitsAfter<OFFSET>(0, 64, 0xFFFFFFFFu, 1));
  EXPECT_TRUE(FitsAfter<OFFSET>(0, 0xFFFFFFFFu, 0xFFFFFFFFu, 1));
}

}  // namespace
