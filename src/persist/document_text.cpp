#include "persist/document_text.h"

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <charconv>

#include "base/decimal.h"
#include "host/xml_element.h"

std::string Format(const char* format, ...) {
  char small[128];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) return std::string();
  if (static_cast<size_t>(n) < sizeof small) return small;
  std::string big(static_cast<size_t>(n) + 1, '\0');
  va_start(args, format);
  vsnprintf(&big[0], big.size(), format, args);
  va_end(args);
  big.resize(static_cast<size_t>(n));
  return big;
}

std::string FloatText(float v) {
  std::string t = Format("%f", static_cast<double>(v));
  float back = ParseFloat(t);
  if (memcmp(&back, &v, sizeof v) == 0) return t;
  // The shortest digits that read back as the same float (at most nine).
  char shortest[32];
  std::to_chars_result r = std::to_chars(shortest, shortest + sizeof shortest, v);
  return std::string(shortest, r.ptr);
}

std::string FloatsText(std::initializer_list<float> values) {
  std::string t;
  for (float v : values) {
    if (!t.empty()) t += ' ';
    t += FloatText(v);
  }
  return t;
}

void SetInt(MQXmlElement e, const char* name, int v) { XmlSetAttr(e, name, Format("%d", v).c_str()); }
void SetBool(MQXmlElement e, const char* name, bool v) { XmlSetAttr(e, name, v ? "1" : "0"); }
void SetFloat(MQXmlElement e, const char* name, float v) { XmlSetAttr(e, name, FloatText(v).c_str()); }
void SetVec3(MQXmlElement e, const char* name, const VEC3& v) {
  XmlSetAttr(e, name, FloatsText({v.x, v.y, v.z}).c_str());
}

std::string Text(MQXmlElement e, const char* name, bool* present) {
  std::string t;
  bool has = XmlGetAttr(e, name, &t);
  if (present != nullptr) *present = has;
  return t;
}

namespace {

// Numbers are read as the host's C library reads them (atoi, atof), with
// the same result in every build: C libraries differ in what they accept
// beyond plain decimals ("inf", "nan", hexadecimal), so only the decimal
// form is taken, and integers saturate at the int range.
const char* SkipSpace(const char* p) {
  // Every blank is at most ' ': most texts start above it.
  while (static_cast<unsigned char>(*p) <= ' ' &&
         (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v'))
    ++p;
  return p;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Appends the digits at p to *m (which wraps beyond 19 digits) and returns
// where they end. Two at a time: the byte after a digit is there to read,
// even if it is the terminating NUL.
const char* TakeDigits(const char* p, uint64_t* m) {
  uint64_t v = *m;
  for (;;) {
    unsigned a = static_cast<unsigned>(static_cast<unsigned char>(p[0])) - '0';
    if (a > 9) break;
    unsigned b = static_cast<unsigned>(static_cast<unsigned char>(p[1])) - '0';
    if (b > 9) {
      v = v * 10 + a;
      ++p;
      break;
    }
    v = v * 100 + a * 10 + b;
    p += 2;
  }
  *m = v;
  return p;
}

const int kMaxDigits = 19;          // what a uint64_t holds in any case
const int kExponentLimit = 100000;  // far beyond any double; keeps the sums in range

// Any decimal at s (after the blanks), its sign taken; ParseDecimal's
// short form is not one. Kept apart: its strings and the C library's call
// would weigh on every short number.
__attribute__((noinline)) bool ParseLong(const char* s, double* v, const char** end) {
  const char* q = s;
  bool negative = *q == '-';
  if (*q == '+' || *q == '-') ++q;
  const char* digits = q;
  while (*q == '0') ++q;
  const char* whole_begin = q;
  while (IsDigit(*q)) ++q;
  const char* whole_end = q;
  bool any = whole_end > digits;
  const char* fraction_begin = q;
  const char* fraction_end = q;
  if (*q == '.') {
    ++q;
    fraction_begin = q;
    while (IsDigit(*q)) ++q;
    fraction_end = q;
    any = any || fraction_end > fraction_begin;
  }
  if (!any) return false;
  int exponent = 0;
  if (*q == 'e' || *q == 'E') {
    const char* e = q + 1;
    bool minus = *e == '-';
    if (*e == '+' || *e == '-') ++e;
    if (IsDigit(*e)) {
      for (; IsDigit(*e); ++e)
        if (exponent < kExponentLimit) exponent = exponent * 10 + (*e - '0');
      if (minus) exponent = -exponent;
      q = e;
    }
  }
  *end = q;
  // The significant digits: the whole part without leading zeros, then the
  // fraction without trailing zeros (and without leading zeros when there
  // is no whole part); value = digits * 10^exponent.
  while (fraction_end > fraction_begin && fraction_end[-1] == '0') --fraction_end;
  if (fraction_end - fraction_begin <= kExponentLimit && whole_end - whole_begin <= kExponentLimit) {
    exponent -= static_cast<int>(fraction_end - fraction_begin);
    const char* significant = fraction_begin;
    if (whole_begin == whole_end) {
      while (significant < fraction_end && *significant == '0') ++significant;
    } else if (fraction_end == fraction_begin) {
      while (whole_end[-1] == '0') {
        --whole_end;
        ++exponent;
      }
    }
    long count = static_cast<long>((whole_end - whole_begin) + (fraction_end - significant));
    if (count == 0) {
      *v = negative ? -0.0 : 0.0;
      return true;
    }
    if (count <= kMaxDigits) {
      uint64_t m = 0;
      for (const char* d = whole_begin; d < whole_end; ++d) m = m * 10 + static_cast<uint64_t>(*d - '0');
      for (const char* d = significant; d < fraction_end; ++d) m = m * 10 + static_cast<uint64_t>(*d - '0');
      if (ExactDecimal(m, exponent, negative, v)) return true;
    }
  }
  std::string number(s, static_cast<size_t>(q - s));
  *v = strtod(number.c_str(), nullptr);
  return true;
}

// Parses one decimal number at p; false when there is none. end is set
// after it. The value is the correctly rounded double of the text, as
// strtod gives it: most stored numbers ("%f" of a float) have few digits,
// and ExactDecimal converts them; the others go to strtod.
bool ParseDecimal(const char* p, double* v, const char** end) {
  const char* s = SkipSpace(p);
  const char* q = s;
  bool negative = *q == '-';
  if (*q == '+' || *q == '-') ++q;
  {
    // What "%f" writes: at most 19 digits in all (a uint64_t holds them
    // whatever they are), one point, no exponent. The value is the integer
    // of all digits over a power of ten.
    const char* d = q;
    uint64_t m = 0;
    d = TakeDigits(d, &m);
    ptrdiff_t count = d - q, fraction = 0;
    if (*d == '.') {
      const char* f = d + 1;
      d = f;
      if (m == 0)
        while (*d == '0') ++d;  // zeros ("0.000000") add nothing to the integer
      d = TakeDigits(d, &m);
      fraction = d - f;
      count += fraction;
    }
    if (count == 0) return false;
    if (count <= kMaxDigits && *d != 'e' && *d != 'E' && ExactDecimal(m, -static_cast<int>(fraction), negative, v)) {
      *end = d;
      return true;
    }
  }
  return ParseLong(s, v, end);
}

}  // namespace

int ParseInt(const char* t) {
  const char* q = SkipSpace(t);
  bool negative = *q == '-';
  if (*q == '+' || *q == '-') ++q;
  // Up to 18 digits after the leading zeros are taken exactly; more only
  // saturate.
  while (*q == '0') ++q;
  uint64_t m = 0;
  const char* e = TakeDigits(q, &m);
  long long v = e - q <= 18 ? static_cast<long long>(m) : 2147483648LL;
  if (negative) v = -v;
  if (v > 2147483647LL) v = 2147483647LL;
  if (v < -2147483648LL) v = -2147483648LL;
  return static_cast<int>(v);
}

int ParseInt(const std::string& t) { return ParseInt(t.c_str()); }

float ParseFloat(const char* t) {
  double v;
  const char* end;
  return ParseDecimal(t, &v, &end) ? static_cast<float>(v) : 0.0f;
}

float ParseFloat(const std::string& t) { return ParseFloat(t.c_str()); }

int GetInt(MQXmlElement e, const char* name, int fallback) {
  const char* t = XmlAttrHostText(e, name);
  return t != nullptr ? ParseInt(t) : fallback;
}

float GetFloat(MQXmlElement e, const char* name, float fallback) {
  const char* t = XmlAttrHostText(e, name);
  return t != nullptr ? ParseFloat(t) : fallback;
}

bool GetBool(MQXmlElement e, const char* name, bool fallback) { return (GetInt(e, name, fallback ? 1 : 0) & 1) != 0; }

int Numbers(const char* t, double* out, int n) {
  const char* p = t;
  int k = 0;
  while (k < n) {
    const char* end;
    if (!ParseDecimal(p, &out[k], &end)) break;
    ++k;
    p = end;
  }
  return k;
}

int Numbers(const std::string& t, double* out, int n) { return Numbers(t.c_str(), out, n); }

namespace {

bool GetFloats(MQXmlElement e, const char* name, float* out, int n) {
  const char* t = XmlAttrHostText(e, name);
  double v[4];
  if (t == nullptr || Numbers(t, v, n) < n) return false;
  for (int i = 0; i < n; ++i) out[i] = static_cast<float>(v[i]);
  return true;
}

}  // namespace

VEC3 GetVec3(MQXmlElement e, const char* name, const VEC3& fallback) {
  float f[3];
  return GetFloats(e, name, f, 3) ? VEC3(f[0], f[1], f[2]) : fallback;
}

namespace {

int ClampByte(long v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v); }

}  // namespace

bool GetColour(const char* t, int channels, RGBA8* out) {
  long v[4] = {0, 0, 0, 255};
  double d[4];
  if (Numbers(t, d, channels) < channels) return false;
  for (int i = 0; i < channels; ++i) v[i] = d[i] < -1.0e9 ? -1000000000L : d[i] > 1.0e9 ? 1000000000L : static_cast<long>(d[i]);
  *out = RGBA8(ClampByte(v[0]), ClampByte(v[1]), ClampByte(v[2]), ClampByte(v[3]));
  return true;
}

bool GetColour(const std::string& t, int channels, RGBA8* out) { return GetColour(t.c_str(), channels, out); }

// Values of keys.

std::string ValueText(const DL_VALUE& v) {
  switch (v.tag) {
    case VALUE_FLOAT: return FloatText(v.AsFloat());
    case VALUE_INT:
    case VALUE_STEP: return Format("%d", v.AsInt());
    case VALUE_VEC2: return FloatsText({v.AsVec2().x, v.AsVec2().y});
    case VALUE_VEC3: return FloatsText({v.AsVec3().x, v.AsVec3().y, v.AsVec3().z});
    case VALUE_VEC4: return FloatsText({v.AsVec4().x, v.AsVec4().y, v.AsVec4().z, v.AsVec4().w});
    case VALUE_QUAT: return FloatsText({v.AsQuat().x, v.AsQuat().y, v.AsQuat().z, v.AsQuat().w});
    case VALUE_RGBA8: {
      RGBA8 c = v.AsColor();
      return Format("%d %d %d %d", c.r, c.g, c.b, c.a);
    }
    default: return std::string();
  }
}

DL_VALUE ParseValue(int type, bool present, const char* t) {
  double n[4];
  switch (type) {
    case VALUE_FLOAT: return DL_VALUE::Float(present ? ParseFloat(t) : 0.0f);
    case VALUE_INT: return DL_VALUE::Int(present ? ParseInt(t) : 0);
    case VALUE_STEP: return DL_VALUE::Step(present ? ParseInt(t) : 0);
    case VALUE_VEC2:
      return present && Numbers(t, n, 2) == 2 ? DL_VALUE::Vec2(VEC2(float(n[0]), float(n[1]))) : DL_VALUE::Vec2(VEC2());
    case VALUE_VEC3:
      return present && Numbers(t, n, 3) == 3 ? DL_VALUE::Vec3(VEC3(float(n[0]), float(n[1]), float(n[2])))
                                              : DL_VALUE::Vec3(VEC3());
    case VALUE_VEC4:
      return present && Numbers(t, n, 4) == 4
                 ? DL_VALUE::Vec4(VEC4(float(n[0]), float(n[1]), float(n[2]), float(n[3])))
                 : DL_VALUE::Vec4(VEC4());
    case VALUE_QUAT:
      return present && Numbers(t, n, 4) == 4
                 ? DL_VALUE::Quat(QUAT(float(n[0]), float(n[1]), float(n[2]), float(n[3])))
                 : DL_VALUE::Quat(QUAT::Identity());
    case VALUE_RGBA8: {
      RGBA8 c(0, 0, 0, 255);
      if (present) GetColour(t, 4, &c);
      return DL_VALUE::Color(c);
    }
    default: return DL_VALUE();
  }
}

DL_VALUE ParseValue(int type, bool present, const std::string& t) { return ParseValue(type, present, t.c_str()); }
