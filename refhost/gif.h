// Animated GIF files of rendered views: a fixed palette of 252 colours
// (6 levels of red and blue, 7 of green), no dithering, frames that loop.
#pragma once

#include <stdint.h>

#include <string>

struct GIF_WRITER {
  int width = 0;
  int height = 0;
  std::string bytes;

  // Header, palette and the loop extension.
  void Begin(int width, int height);
  // rgb: height rows, top row first, width * 3 bytes each; shown for
  // delay_cs hundredths of a second. Frames of another size are refused.
  bool AddFrame(const uint8_t* rgb, int w, int h, int delay_cs);
  void Finish();
};

// The palette index nearest to a colour.
uint8_t GifColourIndex(uint8_t r, uint8_t g, uint8_t b);
bool WriteFileBytes(const char* path, const std::string& bytes);
