// Text in the system's ANSI code page (932): double-byte characters are a
// lead byte followed by a second byte that may look like anything.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

inline bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The length of the longest prefix of text[0..length) that ends on a
// character boundary, walking from the start.
size_t CharBoundary(const char* text, size_t length);

// Copies src into dst[size], cut at a character boundary so that the
// terminator fits. A NULL src gives an empty text.
void CopyText(char* dst, size_t size, const char* src);

// A path's file name without its folder and its extension, walking by
// characters (a second byte is never taken for a separator or a dot).
std::string FileStem(const char* path);

// output := name when folder is empty or name is absolute (a leading "\"
// or a drive's ":"), otherwise folder, "\" unless the folder's last
// character is one, and name. The folder is walked from its start, so the
// second byte of a double-byte character (which may be 0x5C) is never taken
// for a separator. 1 on success; 0, with output empty, for no name or a
// result that does not fit.
int JoinPath(char* output, size_t size, const char* folder, const char* name);

// Whether name is exactly prefix followed by "%d" of some n >= 1; gives n.
bool NumberedName(const char* name, const char* prefix, long* n);
// The smallest n >= 1 that is not in used.
long FirstFreeNumber(std::vector<long> used);
