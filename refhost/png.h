// PNG files of rendered views and screenshots: 8-bit RGB, deflate blocks
// stored without compression (the pictures are for people and tests, and
// every PNG reader takes stored blocks).
#pragma once

#include <stdint.h>

#include <string>

// rgb: height rows, top row first, width * 3 bytes each. Empty for a size
// that is not positive or too large to store.
std::string EncodePng(const uint8_t* rgb, int width, int height);
bool WritePng(const char* path, const uint8_t* rgb, int width, int height);
