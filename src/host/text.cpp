/*
 * Helps with the plug-in's multibyte ANSI text, where IsLeadByte marks the first byte of a
 * two-byte character. It cuts strings only at character boundaries, takes a path's stem, and finds
 * the lowest unused number among names made of a prefix and digits.
 */
#include "host/text.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

// Returns the largest end at or before length that splits no character: with a lead byte at index
// 3 and a length of 4, it returns 3.
size_t CharBoundary(const char* text, size_t length) {
  size_t end = 0;
  while (end < length) {
    size_t width = IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
    if (end + width > length) break;
    end += width;
  }
  return end;
}

void CopyText(char* dst, size_t size, const char* src) {
  if (size == 0) return;
  if (src == nullptr) {
    dst[0] = '\0';
    return;
  }
  size_t n = strlen(src);
  if (n > size - 1) n = CharBoundary(src, size - 1);
  memmove(dst, src, n);
  dst[n] = '\0';
}

std::string FileStem(const char* path) {
  size_t start = 0, dot = std::string::npos, i = 0;
  for (; path[i] != '\0'; ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (IsLeadByte(c) && path[i + 1] != '\0') {
      ++i;
    } else if (c == '\\' || c == '/' || c == ':') {
      start = i + 1;
      dot = std::string::npos;
    } else if (c == '.') {
      dot = i;
    }
  }
  size_t end = dot != std::string::npos && dot > start ? dot : i;
  return std::string(path + start, end - start);
}

// Takes the prefix followed by 1 to 10 digits with no leading zero: with prefix "x", "x12" gives
// 12 and "x012" is refused.
bool NumberedName(const char* name, const char* prefix, long* n) {
  size_t len = strlen(prefix);
  if (strncmp(name, prefix, len) != 0) return false;
  const char* digits = name + len;
  if (digits[0] < '1' || digits[0] > '9') return false;
  for (const char* p = digits; *p != '\0'; ++p)
    if (*p < '0' || *p > '9' || p - digits > 9) return false;
  *n = strtol(digits, nullptr, 10);
  return true;
}

// used is sorted, and duplicates are passed over: {1, 2, 2, 4} gives 3.
long FirstFreeNumber(std::vector<long> used) {
  std::sort(used.begin(), used.end());
  long n = 1;
  for (long u : used) {
    if (u == n) ++n;
    else if (u > n) break;
  }
  return n;
}
