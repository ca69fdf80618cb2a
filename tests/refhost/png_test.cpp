/*
 * Checks EncodePng's output byte by byte: the PNG signature, the IHDR fields, an IDAT chunk
 * holding a zlib stream of stored deflate blocks, and the closing IEND chunk. StoredData walks
 * that one IDAT chunk and joins the payloads of its stored blocks. Each test then compares the
 * result with the rows it expects, each row led by a filter byte of 0. Be32At reads the big-endian
 * length and size fields.
 */
#include "refhost/png.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The uint8_t casts keep chars above 127 from sign-extending before the shifts.
uint32_t Be32At(const std::string& s, size_t i) {
  return (uint32_t(uint8_t(s[i])) << 24) | (uint32_t(uint8_t(s[i + 1])) << 16) | (uint32_t(uint8_t(s[i + 2])) << 8) |
         uint8_t(s[i + 3]);
}

// Reads back the stored deflate blocks of the one IDAT chunk.
std::string StoredData(const std::string& png, size_t* idat_length) {
  // 8 signature bytes, then IHDR's 4-byte length, 4-byte type, 13 data bytes and 4-byte CRC, so p
  // = 33 is the IDAT length field.
  size_t p = 8 + 4 + 4 + 13 + 4;  // signature and IHDR
  EXPECT_EQ(png.compare(p + 4, 4, "IDAT"), 0);
  *idat_length = Be32At(png, p);
  std::string z = png.substr(p + 8, *idat_length);
  std::string raw;
  // Skips the two-byte zlib header. Each stored block is a header byte whose bit 0 marks the last
  // block, then LEN and its complement NLEN, both little-endian.
  size_t q = 2;
  for (;;) {
    bool last = z[q] & 1;
    size_t n = uint8_t(z[q + 1]) | (uint8_t(z[q + 2]) << 8);
    size_t inverse = uint8_t(z[q + 3]) | (uint8_t(z[q + 4]) << 8);
    EXPECT_EQ(n ^ 0xFFFF, inverse);
    raw += z.substr(q + 5, n);
    q += 5 + n;
    if (last) break;
  }
  EXPECT_EQ(q + 4, z.size());  // the Adler-32 checksum ends the stream
  return raw;
}

// Byte 24 is the bit depth (8) and byte 25 the colour type (2, RGB). Each 2-pixel row is therefore
// one filter byte plus 6 colour bytes.
TEST(Png, HeaderRowsAndClosingChunk) {
  const uint8_t rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 8, 7};
  std::string png = EncodePng(rgb, 2, 2);
  ASSERT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
  EXPECT_EQ(png.compare(12, 4, "IHDR"), 0);
  EXPECT_EQ(Be32At(png, 16), 2u);
  EXPECT_EQ(Be32At(png, 20), 2u);
  EXPECT_EQ(png[24], 8);
  EXPECT_EQ(png[25], 2);
  size_t idat = 0;
  std::string raw = StoredData(png, &idat);
  EXPECT_EQ(raw, std::string("\0", 1) + std::string(reinterpret_cast<const char*>(rgb), 6) + std::string("\0", 1) +
                     std::string(reinterpret_cast<const char*>(rgb) + 6, 6));
  // The empty IEND chunk and its well-known checksum end the file.
  EXPECT_EQ(png.substr(png.size() - 12), std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12));
}

TEST(Png, LargeImagesSpanSeveralStoredBlocks) {
  std::vector<uint8_t> rgb(300 * 200 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
  std::string png = EncodePng(rgb.data(), 300, 200);
  size_t idat = 0;
  std::string raw = StoredData(png, &idat);
  // A row is 300 × 3 = 900 bytes plus its filter byte, so 901. 200 rows make 180200 bytes, more
  // than the 65535 one stored block can hold.
  ASSERT_EQ(raw.size(), 200u * 901u);
  EXPECT_EQ(raw.compare(1, 900, std::string(rgb.begin(), rgb.begin() + 900)), 0);
  EXPECT_EQ(raw.compare(199 * 901 + 1, 900, std::string(rgb.end() - 900, rgb.end())), 0);
}

// A zero width, a negative height or null pixels all give an empty string instead of a file.
TEST(Png, RefusesSizesItCannotStore) {
  const uint8_t rgb[3] = {};
  EXPECT_TRUE(EncodePng(rgb, 0, 1).empty());
  EXPECT_TRUE(EncodePng(rgb, 1, -1).empty());
  EXPECT_TRUE(EncodePng(nullptr, 1, 1).empty());
}

}  // namespace
