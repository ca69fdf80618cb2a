// Paths in the ANSI code page: scanned character by character, so that the
// second byte of a double-byte character (which may be 0x5C, the code of
// "\") is never taken for a separator.
#pragma once

#include <stddef.h>

// output := path without its extension, then "." and the part of extension
// after its last "." (or all of it). 0 on success; 1, with output empty,
// when the result does not fit. output and path may be the same buffer.
int ReplaceExtension(char* output, size_t size, const char* path, const char* extension);
// Whether the path's file name has an extension.
bool HasExtension(const char* path);
// Joining a folder and a name is the core's JoinPath (base/text.h).
