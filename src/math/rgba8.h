// 8-bit-per-channel colours with clamped arithmetic.
#pragma once

#include <stdint.h>

#include "math/vector.h"

struct RGBA8 {
  uint8_t r, g, b, a;

  RGBA8() : r(0), g(0), b(0), a(255) {}
  // Each channel is clamped to 0..255.
  RGBA8(int r_, int g_, int b_, int a_ = 255);
  // Channels are value * 255 truncated, then clamped.
  static RGBA8 FromVec4(const VEC4& v);
  static RGBA8 FromVec3(const VEC3& v) { return FromVec4(VEC4(v.x, v.y, v.z, 1.0f)); }

  bool operator==(const RGBA8& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
  bool operator!=(const RGBA8& c) const { return !(*this == c); }
  RGBA8 operator+(const RGBA8& c) const {
    return Raw(ClampSum(r + c.r), ClampSum(g + c.g), ClampSum(b + c.b), ClampSum(a + c.a));
  }
  RGBA8 operator-(const RGBA8& c) const;
  // Per channel (x * y) >> 7: 128 acts as 1.0.
  RGBA8 Modulate(const RGBA8& c) const;
  // Per channel the product truncated toward zero.
  RGBA8 operator*(float s) const { return Raw(ClampTrunc(r * s), ClampTrunc(g * s), ClampTrunc(b * s), ClampTrunc(a * s)); }
  // c1 + trunc(t * (c2 - c1)) per channel.
  RGBA8 Lerp(const RGBA8& c2, float t) const;

  VEC4 ToVec4() const { return VEC4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }
  VEC3 ToVec3() const { return VEC3(r / 255.0f, g / 255.0f, b / 255.0f); }

  // Inline: weight colours add up one product per entry for every vertex.
  static RGBA8 Raw(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) {
    RGBA8 c;
    c.r = r_;
    c.g = g_;
    c.b = b_;
    c.a = a_;
    return c;
  }
  static uint8_t ClampSum(int v) { return static_cast<uint8_t>(v > 255 ? 255 : v); }  // of two channels: never below 0
  // Truncates toward zero and clamps; NaN gives 0. Out-of-range floats are
  // clamped before the conversion, which would otherwise be undefined.
  static uint8_t ClampTrunc(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint8_t>(static_cast<int>(v));
  }
};
