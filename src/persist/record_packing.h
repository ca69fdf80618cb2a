// A record's fixed fields gathered and written at once, or read at once and
// then decoded, in the stream's byte order: snapshots consist of millions
// of small values.
#pragma once

#include <stdint.h>
#include <string.h>

#include "anim/value.h"
#include "base/bounds.h"
#include "base/stream.h"

// Whether a count read from a record can be that many records of at least
// min_bytes each in what remains of the stream. Checked before the count
// drives a loop or an allocation; a negative count never fits.
inline bool CountFits(const DL_STREAM& s, int32_t count, size_t min_bytes) {
  return FitsAfter(s.Tell(), s.Size(), count, min_bytes);
}

struct PACK {
  uint8_t bytes[64];
  size_t n = 0;
  bool native;
  explicit PACK(const DL_STREAM& s) : native(s.native_order) {}
  void Put(const void* p, size_t size) {
    if (native) memcpy(bytes + n, p, size);
    else
      for (size_t i = 0; i < size; ++i) bytes[n + i] = static_cast<const uint8_t*>(p)[size - 1 - i];
    n += size;
  }
  void Int(int32_t v) { Put(&v, 4); }
  void UInt(uint32_t v) { Put(&v, 4); }
  void Float(float v) { Put(&v, 4); }
  void Byte(uint8_t v) { bytes[n++] = v; }
  void Vec3(const VEC3& v) { Float(v.x), Float(v.y), Float(v.z); }
  void Value(const DL_VALUE& v) {
    Int(v.tag);
    for (uint32_t w : v.data) UInt(w);
  }
  bool WriteTo(DL_STREAM& s) const { return s.Write(bytes, n); }
};

struct UNPACK {
  uint8_t bytes[64];
  size_t n = 0;
  bool native;
  bool ok;
  UNPACK(DL_STREAM& s, size_t size) : native(s.native_order) { ok = size <= sizeof bytes && s.Read(bytes, size); }
  void Get(void* p, size_t size) {
    if (native) memcpy(p, bytes + n, size);
    else
      for (size_t i = 0; i < size; ++i) static_cast<uint8_t*>(p)[size - 1 - i] = bytes[n + i];
    n += size;
  }
  int32_t Int() {
    int32_t v;
    Get(&v, 4);
    return v;
  }
  uint32_t UInt() {
    uint32_t v;
    Get(&v, 4);
    return v;
  }
  float Float() {
    float v;
    Get(&v, 4);
    return v;
  }
  uint8_t Byte() { return bytes[n++]; }
  VEC3 Vec3() {
    float x = Float(), y = Float();
    return VEC3(x, y, Float());
  }
  DL_VALUE Value() {
    int32_t tag = Int();
    uint32_t words[4];
    for (uint32_t& w : words) w = UInt();
    return DL_VALUE::Raw(tag, words);
  }
};
