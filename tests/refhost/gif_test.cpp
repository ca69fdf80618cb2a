/*
 * Tests the GIF writer by decoding its output with a separate GIF89a reader kept here. The reader
 * walks the header, the global colour table, the extension blocks and the image sub-blocks, and
 * undoes LZW into one palette index per pixel. One test compares every decoded index with the
 * writer's own Index lookup over a noisy frame and a two-tone frame. The other checks that a
 * rendered-looking frame keeps its colours within 7 per channel, and that a colour first seen in a
 * later frame maps to a near palette entry.
 */
#include "refhost/gif.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <vector>

namespace {

// A decoder of the one image layout the writer makes, written from the
// format rather than from the writer: header, global table, extensions,
// then LZW image data in sub-blocks.
struct DECODED {
  // delay keeps the value from the last graphic control extension seen; frames counts the image
  // descriptors decoded.
  int width = 0, height = 0, frames = 0, delay = 0;
  std::vector<uint8_t> palette;
  std::vector<std::vector<uint8_t>> images;  // indices
};

bool Decode(const std::string& g, DECODED* d) {
  auto u8 = [&](size_t i) { return static_cast<uint8_t>(g[i]); };
  auto u16 = [&](size_t i) { return u8(i) | (u8(i + 1) << 8); };
  if (g.compare(0, 6, "GIF89a") != 0) return false;
  d->width = u16(6);
  d->height = u16(8);
  if ((u8(10) & 0x80) == 0) return false;
  // The low three bits of the packed byte give 2^(n+1) colours, so 7 gives 256. The table starts
  // at 13, after the 6-byte signature and the 7-byte screen descriptor.
  size_t colours = size_t(2) << (u8(10) & 7);
  d->palette.assign(g.begin() + 13, g.begin() + 13 + colours * 3);
  size_t p = 13 + colours * 3;
  while (p < g.size()) {
    uint8_t tag = u8(p);
    if (tag == 0x3B) return true;
    if (tag == 0x21) {
      // In a graphic control extension the delay comes after the introducer, label, block size and
      // packed byte, so it is at p+4.
      if (u8(p + 1) == 0xF9) d->delay = u16(p + 4);
      // Skips the introducer and label, then each sub-block by its length byte, up to the zero
      // terminator.
      p += 2;
      while (u8(p) != 0) p += u8(p) + 1;
      ++p;
      continue;
    }
    if (tag != 0x2C) return false;
    int w = u16(p + 5), h = u16(p + 7);
    // The descriptor is 10 bytes: separator, left, top, width, height and a packed byte.
    p += 10;
    int min_size = u8(p++);
    std::string data;
    while (u8(p) != 0) {
      data.append(g, p + 1, u8(p));
      p += u8(p) + 1;
    }
    ++p;
    // LZW
    const int clear = 1 << min_size, end = clear + 1;
    std::vector<std::vector<uint8_t>> dict;
    auto reset = [&] {
      dict.assign(clear + 2, {});
      for (int i = 0; i < clear; ++i) dict[i] = {static_cast<uint8_t>(i)};
    };
    reset();
    // The code width starts one bit above min_size, e.g. 9 bits for min_size 8.
    int width = min_size + 1;
    size_t bit = 0;
    std::vector<uint8_t> out;
    int prev = -1;
    for (;;) {
      if (bit + width > data.size() * 8) return false;
      int code = 0;
      // Bits are read least significant first, running on across byte boundaries.
      for (int i = 0; i < width; ++i, ++bit) code |= ((static_cast<uint8_t>(data[bit / 8]) >> (bit % 8)) & 1) << i;
      if (code == clear) {
        reset();
        width = min_size + 1;
        prev = -1;
        continue;
      }
      if (code == end) break;
      std::vector<uint8_t> entry;
      if (code < static_cast<int>(dict.size())) {
        entry = dict[code];
      } else if (code == static_cast<int>(dict.size()) && prev >= 0) {
        entry = dict[prev];
        entry.push_back(dict[prev][0]);
      } else {
        return false;
      }
      out.insert(out.end(), entry.begin(), entry.end());
      // No entry is added for the first code after a clear. Each later code adds the previous
      // string plus this entry's first byte, up to 4096 entries.
      if (prev >= 0 && dict.size() < 4096) {
        std::vector<uint8_t> added = dict[prev];
        added.push_back(entry[0]);
        dict.push_back(added);
        // The width grows once the table reaches 2^width entries, e.g. from 9 to 10 bits at 512
        // entries, and stops at 12.
        if (dict.size() == (size_t(1) << width) && width < 12) ++width;
      }
      prev = code;
    }
    // Each frame must yield exactly width*height indices.
    if (out.size() != static_cast<size_t>(w) * h) return false;
    d->images.push_back(out);
    ++d->frames;
  }
  // Running out of bytes before the trailer counts as failure.
  return false;
}

TEST(Gif, FramesDecodeToThePaletteIndicesOfTheirPixels) {
  // Big and varied enough that the code table fills and is cleared.
  const int w = 173, h = 121;
  std::vector<uint8_t> a(w * h * 3), b(w * h * 3);
  uint32_t seed = 12345;
  for (size_t i = 0; i < a.size(); ++i) {
    // A fixed linear congruential sequence gives noise that is the same on every run.
    seed = seed * 1103515245u + 12345u;
    a[i] = static_cast<uint8_t>(seed >> 16);
    // The second frame is dark on its left half and light on its right, with the same value in all
    // three channels.
    b[i] = static_cast<uint8_t>((i / 3) % w < w / 2 ? 30 : 220);
  }
  GIF_WRITER gif;
  gif.Begin(w, h);
  ASSERT_TRUE(gif.AddFrame(a.data(), w, h, 8));
  ASSERT_TRUE(gif.AddFrame(b.data(), w, h, 8));
  // A frame whose size differs from the one given to Begin is refused.
  EXPECT_FALSE(gif.AddFrame(b.data(), w, h - 1, 8));
  gif.Finish();

  DECODED d;
  ASSERT_TRUE(Decode(gif.bytes, &d));
  EXPECT_EQ(d.width, w);
  EXPECT_EQ(d.height, h);
  EXPECT_EQ(d.delay, 8);
  ASSERT_EQ(d.frames, 2);
  const std::vector<uint8_t>* src[] = {&a, &b};
  for (int f = 0; f < 2; ++f)
    for (int i = 0; i < w * h; ++i) {
      const uint8_t* p = src[f]->data() + i * 3;
      ASSERT_EQ(d.images[f][i], gif.Index(p[0], p[1], p[2])) << f << " " << i;
    }
}

// A rendered view: a gradient behind a shaded figure and thin lines of a
// few pure colours. Its colours come back within their bucket; a colour that
// only a later frame shows gets the nearest of the cube.
TEST(Gif, AViewKeepsItsColoursAndLaterColoursFindANearOne) {
  const int w = 160, h = 120;
  std::vector<uint8_t> first(w * h * 3), later;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &first[(y * w + x) * 3];
      // The background gradient darkens by one step every three rows.
      p[0] = static_cast<uint8_t>(90 - y / 3);
      p[1] = static_cast<uint8_t>(95 - y / 3);
      p[2] = static_cast<uint8_t>(110 - y / 3);
      if (x > 60 && x < 100) {  // skin, lit from 40 % to full
        float lit = 0.4f + 0.6f * static_cast<float>(x - 60) / 40;
        p[0] = static_cast<uint8_t>(242 * lit);
        p[1] = static_cast<uint8_t>(199 * lit);
        p[2] = static_cast<uint8_t>(158 * lit);
      }
      // Rows 10 and 20 are one-pixel lines of pure magenta and pure green.
      if (y == 10) p[0] = 255, p[1] = 0, p[2] = 255;
      if (y == 20) p[0] = 0, p[1] = 255, p[2] = 0;
    }
  later = first;
  // Row 30 turns yellow only in the later frame.
  for (int x = 0; x < w; ++x) {
    uint8_t* p = &later[(30 * w + x) * 3];
    p[0] = 250, p[1] = 250, p[2] = 0;
  }
  GIF_WRITER gif;
  gif.Begin(w, h);
  ASSERT_TRUE(gif.AddFrame(first.data(), w, h, 4));
  ASSERT_TRUE(gif.AddFrame(later.data(), w, h, 4));
  gif.Finish();
  DECODED d;
  ASSERT_TRUE(Decode(gif.bytes, &d));
  ASSERT_EQ(d.frames, 2);
  int worst = 0;
  for (int i = 0; i < w * h; ++i)
    for (int c = 0; c < 3; ++c) worst = std::max(worst, abs(d.palette[d.images[0][i] * 3 + c] - first[i * 3 + c]));
  // Every channel of every first-frame pixel must come back within 7 of its source value.
  EXPECT_LE(worst, 7);
  const uint8_t* yellow = &d.palette[d.images[1][30 * w] * 3];
  // The yellow row only needs a near colour: strong red and green, and little blue.
  EXPECT_GE(yellow[0], 170);
  EXPECT_GE(yellow[1], 170);
  EXPECT_LE(yellow[2], 60);
}

}  // namespace
