/*
 * Builds a PNG in memory from packed RGB rows. EncodePng adds a filter byte to each row, wraps the
 * rows in a zlib stream of stored deflate blocks with its Adler-32 checksum, and places the stream
 * between IHDR and IEND chunks. Chunk frames each one with its length and CRC-32. WritePng writes
 * the result unless the size was refused.
 */
#include "refhost/png.h"

#include "refhost/gif.h"

namespace {

// The table is filled on the first call only. from skips the bytes already in out, so each chunk's
// CRC covers its type and data but not its length.
uint32_t Crc32(const std::string& bytes, size_t from) {
  static uint32_t table[256];
  static bool ready = false;
  if (!ready) {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    ready = true;
  }
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = from; i < bytes.size(); ++i) c = table[(c ^ static_cast<uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void Be32(std::string* out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out->push_back(static_cast<char>((v >> s) & 0xFF));
}

void Chunk(std::string* out, const char* type, const std::string& data) {
  Be32(out, static_cast<uint32_t>(data.size()));
  size_t start = out->size();
  out->append(type, 4);
  out->append(data);
  Be32(out, Crc32(*out, start));
}

}  // namespace

std::string EncodePng(const uint8_t* rgb, int width, int height) {
  // Each row is a filter byte and the pixels; a stored block holds at most
  // 65,535 bytes, and the whole image stays far below 2^31 bytes.
  if (rgb == nullptr || width <= 0 || height <= 0 || width > 16384 || height > 16384) return std::string();
  size_t row = static_cast<size_t>(width) * 3;
  std::string raw;
  raw.reserve((row + 1) * height);
  for (int y = 0; y < height; ++y) {
    // Filter type 0 on every row: the pixels follow unchanged.
    raw.push_back('\0');
    raw.append(reinterpret_cast<const char*>(rgb + row * y), row);
  }
  std::string z = "\x78\x01";
  for (size_t at = 0; at < raw.size();) {
    // Blocks hold at most 65,535 bytes. For example, 70,000 raw bytes give one block of 65,535 and
    // a final block of 4,465, and only that final block is flagged with 1.
    size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
    bool last = at + n == raw.size();
    z.push_back(last ? '\x01' : '\x00');
    z.push_back(static_cast<char>(n & 0xFF));
    z.push_back(static_cast<char>(n >> 8));
    // The length goes in little-endian, followed by its ones' complement.
    z.push_back(static_cast<char>(~n & 0xFF));
    z.push_back(static_cast<char>((~n >> 8) & 0xFF));
    z.append(raw, at, n);
    at += n;
  }
  // Adler-32 over the uncompressed bytes, appended big-endian after the last block.
  uint32_t a = 1, b = 0;
  for (char c : raw) {
    a = (a + static_cast<uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  Be32(&z, (b << 16) | a);

  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  Be32(&header, static_cast<uint32_t>(width));
  Be32(&header, static_cast<uint32_t>(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  Chunk(&png, "IHDR", header);
  Chunk(&png, "IDAT", z);
  Chunk(&png, "IEND", std::string());
  return png;
}

bool WritePng(const char* path, const uint8_t* rgb, int width, int height) {
  std::string png = EncodePng(rgb, width, height);
  return !png.empty() && WriteFileBytes(path, png);
}
