// Writing a whole file so that a failure leaves nothing half-written: the
// bytes go to a new file beside the target, which then takes the target's
// place in one step.
#pragma once

#include <stddef.h>

// False, with the target as it was and no file left behind, when the
// target is a folder or marked read-only, when the file beside it cannot
// be made or written completely (a full disk), or when it cannot take the
// target's place.
bool WriteFileReplacing(const char* path, const void* bytes, size_t size);

struct FILE_BYTES {
  const char* path;
  const void* bytes;
  size_t size;
};

// Several files as one: each is written completely beside its target
// first, and only when all were written do they take their targets'
// places, in order. False, with every target as it was, when any could not
// be written; a rename that fails once the first took place (which a full
// disk cannot cause) leaves the ones before it in place.
bool WriteFilesReplacing(const FILE_BYTES* files, int count);
