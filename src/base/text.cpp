/*
 * Helpers for text in a double-byte code page, where IsLeadByte decides when a byte and the next
 * form one character: cutting at a character boundary, bounded copying, file stems, joining paths,
 * and picking the lowest free number for names with a numeric suffix.
 */
#include "base/text.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

size_t CharBoundary(const char* text, size_t length) {
  size_t end = 0;
  while (end < length) {
    size_t width = IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
    // A character that would cross length is left out: for "a" followed by a two-byte character,
    // length 2 gives 1 and length 3 gives 3.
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
  // memmove, so dst and src may overlap.
  memmove(dst, src, n);
  dst[n] = '\0';
}

std::string FileStem(const char* path) {
  size_t start = 0, dot = std::string::npos, i = 0;
  for (; path[i] != '\0'; ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    // A trail byte is skipped so it is never taken for a separator or a dot; a lead byte just
    // before the terminator is read as a single byte.
    if (IsLeadByte(c) && path[i + 1] != '\0') {
      ++i;
    } else if (c == '\\' || c == '/' || c == ':') {
      start = i + 1;
      dot = std::string::npos;
    } else if (c == '.') {
      dot = i;
    }
  }
  // A dot at the start of the name is kept: "C:\dir\model.pmx" gives "model", while "dir\.x" gives
  // ".x".
  size_t end = dot != std::string::npos && dot > start ? dot : i;
  return std::string(path + start, end - start);
}

int JoinPath(char* output, size_t size, const char* folder, const char* name) {
  if (output != nullptr && size > 0) output[0] = '\0';
  if (output == nullptr || name == nullptr) return 0;
  if (folder == nullptr) folder = "";
  // A name that starts with a backslash or holds a colon is used as it is, without the folder.
  bool absolute = name[0] == '\\';
  for (size_t i = 0; name[i] != '\0' && !absolute; i += IsLeadByte(static_cast<unsigned char>(name[i])) ? 2 : 1) {
    if (name[i] == ':') absolute = true;
    if (IsLeadByte(static_cast<unsigned char>(name[i])) && name[i + 1] == '\0') break;
  }
  size_t folder_length = folder[0] == '\0' || absolute ? 0 : strlen(folder);
  bool separator = false;
  if (folder_length > 0) {
    // The folder's last character, found from its start.
    size_t last = 0;
    for (size_t i = 0; i < folder_length; i += IsLeadByte(static_cast<unsigned char>(folder[i])) ? 2 : 1) last = i;
    // A backslash is added unless the folder's last character is a single-byte backslash.
    separator = last + 1 != folder_length || folder[last] != '\\';
  }
  size_t name_length = strlen(name);
  // Compared with what remains, so no sum can wrap.
  size_t room = size;
  if (folder_length >= room) return 0;
  room -= folder_length;
  if (separator && 1 >= room) return 0;
  if (separator) --room;
  // The terminator needs a byte too: size 8 with folder "C:\a" and name "b.x" leaves room 3, which
  // fails.
  if (name_length >= room) return 0;
  memcpy(output, folder, folder_length);
  size_t at = folder_length;
  if (separator) output[at++] = '\\';
  memcpy(output + at, name, name_length + 1);
  return 1;
}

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

long FirstFreeNumber(std::vector<long> used) {
  std::sort(used.begin(), used.end());
  long n = 1;
  for (long u : used) {
    // Finds the first gap in the sorted numbers: {1, 2, 4} gives 3, {2, 3} gives 1, duplicates are
    // passed over, and an empty list gives 1.
    if (u == n) ++n;
    else if (u > n) break;
  }
  return n;
}
