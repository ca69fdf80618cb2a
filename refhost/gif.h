// Animated GIF files of rendered views: one palette of 256 colours for
// every frame, made from the first frame's most frequent colours with a
// coarse cube of colours for what later frames bring; no dithering, frames
// that loop.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct GIF_WRITER {
  int width = 0;
  int height = 0;
  std::string bytes;
  uint8_t palette[256][3] = {};
  std::vector<int16_t> nearest;  // per colour of 5 bits a channel: its index, -1 until asked

  void Begin(int width, int height);
  // rgb: height rows, top row first, width * 3 bytes each; shown for
  // delay_cs hundredths of a second. The first frame sets the palette and
  // writes the header with it; frames of another size are refused.
  bool AddFrame(const uint8_t* rgb, int w, int h, int delay_cs);
  void Finish();
  // The palette index nearest to a colour (by its 5 bits a channel).
  uint8_t Index(uint8_t r, uint8_t g, uint8_t b);
  void Header();
};
bool WriteFileBytes(const char* path, const std::string& bytes);
