// Decimals converted fast with the result of a correctly rounded conversion
// (strtod, std::from_chars). Readers of stored numbers and captures meet
// hundreds of thousands of short decimals such as "-12.345678".
#pragma once

#include <stdint.h>

// significand * 10^exponent as the correctly rounded double, when one
// operation gives it: the significand (at most 2^53) and the power of ten
// (at most 10^22) are then both exact doubles, and a single multiplication
// or division rounds correctly. False when the value needs more.
inline bool ExactDecimal(uint64_t significand, int exponent, bool negative, double* v) {
  static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (significand > 9007199254740992ull || exponent < -22 || exponent > 22) return false;
  double m = static_cast<double>(static_cast<int64_t>(significand));
  double r = exponent < 0 ? m / kPowers[-exponent] : m * kPowers[exponent];
  *v = negative ? -r : r;
  return true;
}
