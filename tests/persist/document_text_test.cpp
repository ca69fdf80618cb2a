/*
 * Checks the document text reader and writer against the C library. Numbers and ParseFloat must
 * read the decimal at the start of a text exactly as strtod reads it, whether the text comes from
 * a fixed table, random digits or "%f" output of random floats. Text with no number gives zero and
 * leaves the output array untouched. ParseInt must clamp to the int range, and FloatText must give
 * text that ParseFloat reads back to the identical float.
 */
#include "persist/document_text.h"

#include <gtest/gtest.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

// Compares doubles by their bit patterns, so 0 and -0 count as different, which an == comparison
// would not show.
uint64_t Bits(double v) {
  uint64_t b;
  memcpy(&b, &v, sizeof b);
  return b;
}

// What the stored numbers have always been read as: the C library's
// conversion of the decimal at the start of the text.
void ExpectSameAsStrtod(const std::string& text) {
  // The 12345 shows whether Numbers reported one number without writing it.
  double got[1] = {12345};
  int n = Numbers(text, got, 1);
  ASSERT_EQ(n, 1) << text;
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  double want = strtod(p, nullptr);
  EXPECT_EQ(Bits(got[0]), Bits(want)) << text;
  // The float path must equal the double result rounded to float, compared with memcmp so that a
  // negative zero is checked too.
  float f = ParseFloat(text);
  float wf = static_cast<float>(want);
  EXPECT_EQ(memcmp(&f, &wf, sizeof f), 0) << text;
}

// The 2^53 neighbours test round-half-to-even on the last bit, and 1e-400 and 1e400 test underflow
// and overflow. "4e", "5e+" and "6e-x" carry an incomplete exponent, which strtod leaves unread.
TEST(DocumentText, DecimalsReadAsTheCLibraryReadsThem) {
  // Exact and halfway cases at the edges of the short path and beyond it.
  const char* const table[] = {
      "0",         "-0",          "0.000000",   "-0.000000",  "1",          "1.5",        ".5",         "5.",
      "+2.25",     "0.1",         "0.2",        "0.3",        "123456.789012", "-98765.432101",
      "3.141593",  "1e22",        "1e23",       "9e22",       "1e-22",      "1e-23",      "4.9e-324",   "1e-400",
      "1e308",     "1.7976931348623157e308",   "1.8e308",    "1e400",      "2.2250738585072011e-308",
      "9007199254740992",         "9007199254740993",         "9007199254740994",         "9007199254740995",
      "18014398509481985",        "123456789012345678901234567890", "0.1000000000000000055511151231257827",
      "0.30000000000000004",      "1000000000000000019884624838656.000000", "340282346638528859811704183484516925440.000000",
      "16777217.000000",          "0.000000000000000000000000000000000000000000001", "1e-45", "7e-46", "1.401298e-45",
      "000000000000000000000000000123.5", "0.00000000000000000000000000000000000000000000000000000001e60",
      "12345678901234567890e-10", "1234567890123456789012e-30", "1E5",        "2e+3",       "3e-2",
      "  \t12.5",  "12.5abc",     "4e",         "5e+",        "6e-x",       "99999999999999999999999999999999e-32"};
  for (const char* t : table) ExpectSameAsStrtod(t);
}

TEST(DocumentText, RandomDecimalsReadAsTheCLibraryReadsThem) {
  // A linear congruential generator with a fixed seed, so every run builds the same texts; Next
  // keeps the top 24 bits of the state.
  uint32_t state = 99;
  auto next = [&state]() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (int i = 0; i < 100000; ++i) {
    std::string t;
    // About one text in four is negative, with 0 to 11 digits on each side of the point.
    if (next() % 4 == 0) t += '-';
    int whole = static_cast<int>(next() % 12), fraction = static_cast<int>(next() % 12);
    for (int k = 0; k < whole; ++k) t += static_cast<char>('0' + next() % 10);
    t += '.';
    for (int k = 0; k < fraction; ++k) t += static_cast<char>('0' + next() % 10);
    // A lone "." has no digit and reads as no number, so a 7 is added to keep one number in every
    // text.
    if (whole == 0 && fraction == 0) t += '7';
    // One text in five gets an exponent from -40 to 39.
    if (next() % 5 == 0) t += "e" + std::to_string(static_cast<int>(next() % 80) - 40);
    ExpectSameAsStrtod(t);
  }
}

TEST(DocumentText, FloatsWrittenByTheWriterReadBackAsTheSameFloats) {
  uint32_t state = 7;
  for (int i = 0; i < 100000; ++i) {
    state = state * 1664525u + 1013904223u;
    float f;
    uint32_t bits = state;
    memcpy(&f, &bits, sizeof f);
    // f == f is false only for NaN. Magnitudes above 1e12 are skipped.
    if (!(f == f) || f > 1e12f || f < -1e12f) continue;
    ExpectSameAsStrtod(Format("%f", f));
  }
}

TEST(DocumentText, TextWithoutANumber) {
  // None of these begins with a digit after an optional sign, so each must give no number.
  const char* const none[] = {"", " ", "-", "+", ".", "-.", "e5", "abc", "nan", "inf", "\xEF\xBC\x91"};
  for (const char* t : none) {
    double v[1] = {42};
    EXPECT_EQ(Numbers(t, v, 1), 0) << t;
    EXPECT_EQ(v[0], 42) << t;
    EXPECT_EQ(ParseFloat(t), 0.0f) << t;
  }
  // Hexadecimal and the other forms some C libraries take stop at the letter.
  EXPECT_EQ(ParseFloat("0x1p3"), 0.0f);
  EXPECT_EQ(ParseFloat("1x"), 1.0f);
  double v[4];
  // Numbers stops at the first word that is not a number, so the 4 after the x is never read and 3
  // is returned.
  EXPECT_EQ(Numbers("1 2\t3  x 4", v, 4), 3);
  EXPECT_EQ(v[2], 3.0);
}

// The minimum is written as -2147483647 - 1 because 2147483648 is not an int literal. "4.7" stops
// at the point, and values past either end clamp to that end.
TEST(DocumentText, IntegersSaturate) {
  struct CASE {
    const char* text;
    int value;
  } const table[] = {{"42", 42},  {"  -7", -7},  {"+3", 3},   {"12abc", 12},
                     {"4.7", 4},  {"", 0},       {"x", 0},    {"2147483647", 2147483647},
                     {"2147483648", 2147483647}, {"-2147483648", -2147483647 - 1},
                     {"-99999999999999999999", -2147483647 - 1},
                     {"000000000000000000000012", 12}, {"-0000000000000000000002147483648", -2147483647 - 1},
                     {"2147483646x", 2147483646}, {"-0", 0}, {"00", 0}};
  for (const CASE& c : table) EXPECT_EQ(ParseInt(c.text), c.value) << c.text;
}

// A float is written as "%f" writes it where that reads back as the same
// float, and with the fewest digits that do elsewhere: every finite float
// reads back bit for bit.
TEST(DocumentText, FloatsReadBackBitForBit) {
  // Under "%f", 0.70000005f would print as 0.700000 and 1.5e-7f as 0.000000, and neither reads
  // back as the same float, so those cases take the fewest digits that do.
  struct CASE {
    float value;
    const char* text;
  } const table[] = {{0.5f, "0.500000"},          {1.0f, "1.000000"},   {0.1f, "0.100000"},
                     {-0.0f, "-0.000000"},        {30000000.0f, "30000000.000000"},
                     {0.70000005f, "0.70000005"}, {1.5e-7f, "1.5e-07"}, {0.123456791f, "0.12345679"}};
  for (const CASE& c : table) EXPECT_EQ(FloatText(c.value), c.text) << c.text;
  uint32_t state = 7;
  for (int i = 0; i < 50000; ++i) {
    state = state * 1664525u + 1013904223u;
    float v;
    memcpy(&v, &state, sizeof v);
    // v - v is NaN for infinities and NaN, so only finite floats are tried.
    if (!(v - v == 0)) continue;  // not finite
    float back = ParseFloat(FloatText(v));
    ASSERT_EQ(memcmp(&back, &v, sizeof v), 0) << FloatText(v);
  }
}

}  // namespace
