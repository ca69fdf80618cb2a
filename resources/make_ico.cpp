// Turns the pixel art of one icon (resources/icons/*.txt) into a Windows
// .ico file holding the picture at 16 x 16 and, doubled, at 32 x 32, both
// as 32-bit images with alpha. Runs on the build machine while the resource
// script is compiled, so that the repository keeps only the readable art.
//
//   make_ico OUTPUT.ico ART.txt
//
// The art file: lines starting with "//" are comments; "color C RRGGBB"
// gives the character C a colour; "pixels" is followed by 16 lines of 16
// characters each, '.' being transparent.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

const int kSize = 16;

struct Art {
  std::map<char, uint32_t> colours;  // 0xRRGGBB
  std::vector<std::string> rows;
};

bool ReadArt(const char* path, Art* art, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot open the art file";
    return false;
  }
  std::string line;
  bool in_pixels = false;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, 2, "//") == 0) continue;
    if (!in_pixels) {
      if (line.empty()) continue;
      if (line == "pixels") {
        in_pixels = true;
        continue;
      }
      char c = 0;
      unsigned rgb = 0;
      if (std::sscanf(line.c_str(), "color %c %6x", &c, &rgb) != 2 || c == '.') {
        *error = "line " + std::to_string(number) + ": expected \"color C RRGGBB\" or \"pixels\"";
        return false;
      }
      art->colours[c] = rgb;
      continue;
    }
    if (line.empty() && art->rows.size() == kSize) continue;
    if (static_cast<int>(line.size()) != kSize) {
      *error = "line " + std::to_string(number) + ": a row must have 16 pixels";
      return false;
    }
    for (char c : line) {
      if (c != '.' && art->colours.count(c) == 0) {
        *error = "line " + std::to_string(number) + ": colour '" + std::string(1, c) + "' is not defined";
        return false;
      }
    }
    art->rows.push_back(line);
  }
  if (art->rows.size() != kSize) {
    *error = "the art needs exactly 16 rows after \"pixels\"";
    return false;
  }
  return true;
}

void Put16(std::vector<uint8_t>* out, unsigned v) {
  out->push_back(v & 0xFF);
  out->push_back((v >> 8) & 0xFF);
}

void Put32(std::vector<uint8_t>* out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// One icon image: a BITMAPINFOHEADER of double height, the colour pixels
// bottom-up (BGRA), then the 1-bit transparency mask bottom-up.
std::vector<uint8_t> Image(const Art& art, int scale) {
  const int n = kSize * scale;
  const int mask_stride = ((n + 31) / 32) * 4;
  std::vector<uint8_t> out;
  Put32(&out, 40);
  Put32(&out, n);
  Put32(&out, 2 * n);
  Put16(&out, 1);
  Put16(&out, 32);
  Put32(&out, 0);  // BI_RGB
  Put32(&out, n * n * 4 + n * mask_stride);
  for (int i = 0; i < 4; ++i) Put32(&out, 0);
  for (int y = n - 1; y >= 0; --y) {
    for (int x = 0; x < n; ++x) {
      char c = art.rows[y / scale][x / scale];
      uint32_t rgb = c == '.' ? 0 : art.colours.at(c);
      out.push_back(rgb & 0xFF);
      out.push_back((rgb >> 8) & 0xFF);
      out.push_back((rgb >> 16) & 0xFF);
      out.push_back(c == '.' ? 0 : 0xFF);
    }
  }
  for (int y = n - 1; y >= 0; --y) {
    std::vector<uint8_t> row(mask_stride, 0);
    for (int x = 0; x < n; ++x) {
      if (art.rows[y / scale][x / scale] == '.') row[x / 8] |= 0x80 >> (x % 8);
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_ico OUTPUT.ico ART.txt\n");
    return 2;
  }
  Art art;
  std::string error;
  if (!ReadArt(argv[2], &art, &error)) {
    std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
    return 1;
  }
  const std::vector<uint8_t> images[2] = {Image(art, 1), Image(art, 2)};
  std::vector<uint8_t> file;
  Put16(&file, 0);  // reserved
  Put16(&file, 1);  // icon
  Put16(&file, 2);  // image count
  uint32_t offset = 6 + 2 * 16;
  for (int i = 0; i < 2; ++i) {
    int n = kSize << i;
    file.push_back(static_cast<uint8_t>(n));
    file.push_back(static_cast<uint8_t>(n));
    file.push_back(0);  // no palette
    file.push_back(0);
    Put16(&file, 1);   // planes
    Put16(&file, 32);  // bits per pixel
    Put32(&file, static_cast<uint32_t>(images[i].size()));
    Put32(&file, offset);
    offset += static_cast<uint32_t>(images[i].size());
  }
  for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "%s: cannot write\n", argv[1]);
    return 1;
  }
  return 0;
}
