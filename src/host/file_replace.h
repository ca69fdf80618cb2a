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
