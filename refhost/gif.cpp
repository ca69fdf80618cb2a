/*
 * Builds an animated GIF in memory in GIF_WRITER::bytes. Begin sets the size and empties the
 * buffer and the colour cache. The first AddFrame builds one palette from that frame and writes
 * the header, and every accepted frame is appended after it. Finish appends the trailer. Pixels
 * become palette indices through a cache keyed by 5-bit-per-channel bucket, and Compress with
 * BIT_SINK packs them as LZW codes into 255-byte sub-blocks. An empty bytes string is the only
 * marker of "no frame yet", so Begin must run before a new animation's first frame.
 */
#include "refhost/gif.h"

#include <stdio.h>

#include <algorithm>
#include <vector>

namespace {

// Colours in buckets of 5 bits a channel.
int Bucket(uint8_t r, uint8_t g, uint8_t b) { return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3); }

// The palette for a set of frames like this one: the mean colours of its
// most frequent buckets, and a cube of 4 x 4 x 3 colours for the rest.
void MakePalette(const uint8_t* rgb, size_t pixels, uint8_t (*palette)[3]) {
  // Sums are 32-bit: a bucket's channel total stays below 2^32 while it holds fewer than about
  // 16.8 million pixels.
  struct SUM {
    uint32_t count = 0, r = 0, g = 0, b = 0;
  };
  // One slot per bucket: 5 + 5 + 5 bits give 32768 buckets. For example, Bucket(200, 100, 50) = 25
  // << 10 | 12 << 5 | 6 = 25990.
  std::vector<SUM> sums(32768);
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* p = rgb + i * 3;
    SUM& s = sums[static_cast<size_t>(Bucket(p[0], p[1], p[2]))];
    ++s.count;
    s.r += p[0];
    s.g += p[1];
    s.b += p[2];
  }
  // Only buckets that some pixel fell into are candidates, so a blank frame yields an empty order
  // and a palette made only of the cube.
  std::vector<int> order;
  for (int k = 0; k < 32768; ++k)
    if (sums[static_cast<size_t>(k)].count > 0) order.push_back(k);
  const int cube = 48;
  // At most 208 bucket means are kept, which leaves 48 entries for the cube.
  size_t kept = std::min(order.size(), static_cast<size_t>(256 - cube));
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(kept), order.end(), [&](int a, int b) {
    return sums[static_cast<size_t>(a)].count > sums[static_cast<size_t>(b)].count;
  });
  int n = 0;
  for (size_t i = 0; i < kept; ++i, ++n) {
    const SUM& s = sums[static_cast<size_t>(order[i])];
    // Rounded mean: 3 pixels with red totalling 100 give (100 + 1) / 3 = 33.
    palette[n][0] = static_cast<uint8_t>((s.r + s.count / 2) / s.count);
    palette[n][1] = static_cast<uint8_t>((s.g + s.count / 2) / s.count);
    palette[n][2] = static_cast<uint8_t>((s.b + s.count / 2) / s.count);
  }
  // Fills every remaining entry from the 4 x 4 x 3 cube, wrapping with i % 48 when more than 48
  // entries are free. For example, k = 17 gives red 85, green 85 and blue 255.
  for (int i = 0; n < 256; ++i, ++n) {
    int k = i % cube;
    palette[n][0] = static_cast<uint8_t>(k / 12 * 85);
    palette[n][1] = static_cast<uint8_t>(k / 3 % 4 * 85);
    palette[n][2] = static_cast<uint8_t>(k % 3 * 255 / 2);
  }
}

// Little-endian 16-bit value, the order GIF uses for sizes and delays.
void Word(std::string* s, int v) {
  s->push_back(static_cast<char>(v & 0xFF));
  s->push_back(static_cast<char>((v >> 8) & 0xFF));
}

// Codes packed least significant bit first into 255-byte sub-blocks.
struct BIT_SINK {
  std::string* out;
  std::string block;
  uint32_t bits = 0;
  int count = 0;

  // Bits go in above those still pending and whole bytes leave from the bottom. With 3 bits
  // pending, a 9-bit code makes 12, one byte is written and 4 bits stay. The pending bits never
  // exceed 7 + 12, so they fit in 32.
  void Put(int code, int width) {
    bits |= static_cast<uint32_t>(code) << count;
    count += width;
    while (count >= 8) {
      Byte(static_cast<uint8_t>(bits & 0xFF));
      bits >>= 8;
      count -= 8;
    }
  }
  void Byte(uint8_t b) {
    block.push_back(static_cast<char>(b));
    if (block.size() == 255) Flush();
  }
  void Flush() {
    if (block.empty()) return;
    out->push_back(static_cast<char>(block.size()));
    *out += block;
    block.clear();
  }
  // Writes out the final partial byte, then the last sub-block, then the zero-length block that
  // ends the image data.
  void End() {
    if (count > 0) Byte(static_cast<uint8_t>(bits & 0xFF));
    Flush();
    out->push_back(0);
  }
};

// LZW over 8-bit indices: a table of (prefix code, byte) -> code (0 for
// none: codes in the table start at 258), cleared when the 12-bit codes run
// out.
void Compress(const std::vector<uint8_t>& indices, std::string* out) {
  const int clear = 256, end = 257;
  out->push_back(8);  // minimum code size
  BIT_SINK sink;
  sink.out = out;
  // Indexed by prefix code * 256 + next byte, so every prefix up to 4095 has its own row. An entry
  // of 0 means "no code yet", which is safe because real entries start at 258.
  std::vector<uint16_t> table(4096 * 256, 0);
  int next = 258, width = 9;
  sink.Put(clear, width);
  int prefix = -1;
  for (uint8_t c : indices) {
    if (prefix < 0) {
      prefix = c;
      continue;
    }
    // A hit extends the current string; a miss emits the prefix and adds the new string.
    uint16_t& entry = table[prefix * 256 + c];
    if (entry != 0) {
      prefix = entry;
      continue;
    }
    sink.Put(prefix, width);
    // The width grows once the next code no longer fits, up to 12 bits.
    if (next < 4096) {
      entry = static_cast<uint16_t>(next++);
      if (next > (1 << width) && width < 12) ++width;
    } else {
      // With all 4096 codes used, a clear code is sent and the table and width restart, so decoder
      // and encoder stay in step.
      sink.Put(clear, width);
      std::fill(table.begin(), table.end(), 0);
      next = 258;
      width = 9;
    }
    prefix = c;
  }
  // Writes out the string still pending; an empty frame sends only clear and end.
  if (prefix >= 0) sink.Put(prefix, width);
  sink.Put(end, width);
  sink.End();
}

}  // namespace

// Results are cached per bucket in nearest, which AddFrame fills with -1 before the first lookup,
// so each bucket searches the palette at most once per animation.
uint8_t GIF_WRITER::Index(uint8_t r, uint8_t g, uint8_t b) {
  int16_t& known = nearest[static_cast<size_t>(Bucket(r, g, b))];
  if (known >= 0) return static_cast<uint8_t>(known);
  // The bucket's centre against every entry: the same answer for every
  // colour of the bucket.
  int cr = (r & 0xF8) + 4, cg = (g & 0xF8) + 4, cb = (b & 0xF8) + 4;
  // Squared RGB distance; a tie keeps the lower index.
  int best = 0, best_d = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    int dr = palette[i][0] - cr, dg = palette[i][1] - cg, db = palette[i][2] - cb;
    int d = dr * dr + dg * dg + db * db;
    if (d < best_d) {
      best = i;
      best_d = d;
    }
  }
  known = static_cast<int16_t>(best);
  return static_cast<uint8_t>(best);
}

void GIF_WRITER::Begin(int w, int h) {
  width = w;
  height = h;
  bytes.clear();
  nearest.clear();
}

// The size must match Begin's exactly. The first frame is detected by an empty buffer, and it
// fixes both the palette and the cache.
bool GIF_WRITER::AddFrame(const uint8_t* rgb, int w, int h, int delay_cs) {
  if (w != width || h != height) return false;
  if (bytes.empty()) {
    MakePalette(rgb, static_cast<size_t>(w) * h, palette);
    nearest.assign(32768, -1);
    Header();
  }
  // Each frame gets a graphic control block that carries delay_cs, then an image descriptor at the
  // origin with the full size and no local colour table.
  bytes += std::string("\x21\xF9\x04\x00", 4);
  Word(&bytes, delay_cs);
  bytes += std::string("\x00\x00", 2);
  bytes.push_back(0x2C);
  Word(&bytes, 0);
  Word(&bytes, 0);
  Word(&bytes, w);
  Word(&bytes, h);
  bytes.push_back(0);
  // The palette index for every pixel, in row order, is what Compress encodes.
  std::vector<uint8_t> indices(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < indices.size(); ++i)
    indices[i] = Index(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
  Compress(indices, &bytes);
  return true;
}

// Overwrites bytes, so it runs only while the buffer is empty: from the first frame or from
// Finish.
void GIF_WRITER::Header() {
  bytes = "GIF89a";
  Word(&bytes, width);
  Word(&bytes, height);
  bytes += std::string("\xF7\x00\x00", 3);  // a global table of 256 colours
  for (int i = 0; i < 256; ++i) bytes.append(reinterpret_cast<const char*>(palette[i]), 3);
  bytes += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);  // loop forever
}

// Must be called once after the last frame; calling it again appends a second trailer.
void GIF_WRITER::Finish() {
  if (bytes.empty()) Header();  // no frames: an empty animation
  bytes.push_back(0x3B);
}

// Fails on an open error, a short write or a close error. The file is closed even when the write
// falls short.
bool WriteFileBytes(const char* path, const std::string& data) {
  FILE* f = fopen(path, "wb");
  if (f == nullptr) return false;
  bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
  return fclose(f) == 0 && ok;
}
