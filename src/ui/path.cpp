/*
 * Finds a path's extension dot by stepping through it with CharNextA, and builds the path with a
 * replaced extension in a std::string. Building the result in a separate string first is what lets
 * output and path be the same buffer. Put copies the result only when it fits, and Fail empties
 * output when it does not.
 */
#include "ui/path.h"

#include <string.h>
#include <windows.h>

#include <string>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// Where the last "." of the file name starts, or null. A dot in a folder
// name is not an extension.
const char* ExtensionDot(const char* path) {
  const char* dot = nullptr;
  for (const char* p = path; *p != '\0'; p = CharNextA(p)) {
    // A separator clears any dot seen before it. "C:\a.b\file" has no extension, while "x.tar.gz"
    // yields the dot before "gz".
    if (IsSeparator(*p)) dot = nullptr;
    else if (*p == '.') dot = p;
  }
  return dot;
}

int Fail(char* output, size_t size, int code) {
  if (output != nullptr && size > 0) output[0] = '\0';
  return code;
}

bool Put(char* output, size_t size, const std::string& text) {
  // The string needs its length plus the terminator; output is left untouched when it does not
  // fit.
  if (output == nullptr || text.size() + 1 > size) return false;
  memcpy(output, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

bool HasExtension(const char* path) { return path != nullptr && ExtensionDot(path) != nullptr; }

int ReplaceExtension(char* output, size_t size, const char* path, const char* extension) {
  if (path == nullptr) path = "";
  if (extension == nullptr) extension = "";
  const char* dot = ExtensionDot(path);
  // The stem runs up to the extension dot, or covers the whole path when there is none.
  std::string result(path, dot != nullptr ? static_cast<size_t>(dot - path) : strlen(path));
  const char* ext = extension;
  // Only the part after the extension's last dot is kept: ".bvh" gives "bvh" and "a.b.c" gives
  // "c". So "walk.txt" with "bvh" becomes "walk.bvh".
  for (const char* p = extension; *p != '\0'; p = CharNextA(p))
    if (*p == '.') ext = p + 1;
  result += '.';
  result += ext;
  return Put(output, size, result) ? 0 : Fail(output, size, 1);
}
