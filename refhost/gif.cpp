#include "refhost/gif.h"

#include <stdio.h>

#include <algorithm>
#include <vector>

namespace {

const int R_LEVELS = 6, G_LEVELS = 7, B_LEVELS = 6;

int Level(uint8_t v, int levels) { return (v * (levels - 1) + 127) / 255; }
uint8_t Value(int level, int levels) { return static_cast<uint8_t>(level * 255 / (levels - 1)); }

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
  std::vector<uint16_t> table(4096 * 256, 0);
  int next = 258, width = 9;
  sink.Put(clear, width);
  int prefix = -1;
  for (uint8_t c : indices) {
    if (prefix < 0) {
      prefix = c;
      continue;
    }
    uint16_t& entry = table[prefix * 256 + c];
    if (entry != 0) {
      prefix = entry;
      continue;
    }
    sink.Put(prefix, width);
    if (next < 4096) {
      entry = static_cast<uint16_t>(next++);
      if (next > (1 << width) && width < 12) ++width;
    } else {
      sink.Put(clear, width);
      std::fill(table.begin(), table.end(), 0);
      next = 258;
      width = 9;
    }
    prefix = c;
  }
  if (prefix >= 0) sink.Put(prefix, width);
  sink.Put(end, width);
  sink.End();
}

}  // namespace

uint8_t GifColourIndex(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint8_t>((Level(r, R_LEVELS) * G_LEVELS + Level(g, G_LEVELS)) * B_LEVELS + Level(b, B_LEVELS));
}

void GIF_WRITER::Begin(int w, int h) {
  width = w;
  height = h;
  bytes = "GIF89a";
  Word(&bytes, w);
  Word(&bytes, h);
  bytes += std::string("\xF7\x00\x00", 3);  // a global table of 256 colours
  for (int i = 0; i < 256; ++i) {
    int ri = i / (G_LEVELS * B_LEVELS), gi = i / B_LEVELS % G_LEVELS, bi = i % B_LEVELS;
    bool used = i < R_LEVELS * G_LEVELS * B_LEVELS;
    bytes.push_back(static_cast<char>(used ? Value(ri, R_LEVELS) : 0));
    bytes.push_back(static_cast<char>(used ? Value(gi, G_LEVELS) : 0));
    bytes.push_back(static_cast<char>(used ? Value(bi, B_LEVELS) : 0));
  }
  bytes += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);  // loop forever
}

bool GIF_WRITER::AddFrame(const uint8_t* rgb, int w, int h, int delay_cs) {
  if (w != width || h != height) return false;
  bytes += std::string("\x21\xF9\x04\x00", 4);
  Word(&bytes, delay_cs);
  bytes += std::string("\x00\x00", 2);
  bytes.push_back(0x2C);
  Word(&bytes, 0);
  Word(&bytes, 0);
  Word(&bytes, w);
  Word(&bytes, h);
  bytes.push_back(0);
  std::vector<uint8_t> indices(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < indices.size(); ++i)
    indices[i] = GifColourIndex(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
  Compress(indices, &bytes);
  return true;
}

void GIF_WRITER::Finish() { bytes.push_back(0x3B); }

bool WriteFileBytes(const char* path, const std::string& data) {
  FILE* f = fopen(path, "wb");
  if (f == nullptr) return false;
  bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
  return fclose(f) == 0 && ok;
}
