// A key of the user's registry (HKEY_CURRENT_USER). Values of another type
// or size than asked for read as absent, so that the caller keeps its
// default. Elsewhere than on Windows the same contract holds over an
// in-memory registry that tests can fill with any value.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum {
  UREG_OK = 0,      // ERROR_SUCCESS
  UREG_ABSENT = 2,  // ERROR_FILE_NOT_FOUND: missing, or of the wrong type or size
};

struct UREG {
  void* key = nullptr;

  UREG() = default;
  UREG(const UREG&) = delete;
  UREG& operator=(const UREG&) = delete;
  ~UREG() { Close(); }

  // 1 when opened.
  int OpenRead(const char* sub_key);
  // Creates the key when needed; 1 when it could be opened for writing.
  int OpenWrite(const char* sub_key);
  void Close();
  // A 4-byte REG_DWORD; dest keeps its value otherwise.
  long GetInt(const char* name, int32_t* dest);
  // A REG_SZ that fits buffer[size] with its terminator; always terminated.
  // buffer keeps its text otherwise.
  long GetString(const char* name, char* buffer, size_t size);
  long SetInt(const char* name, int32_t value);
  long SetString(const char* name, const char* text);
};

// Test hooks: values of any type and size, as Windows numbers the types.
// On Windows they act on the real registry, and clearing removes the
// plug-in's settings key only (other tests may hold keys of their own).
enum { UREG_TYPE_SZ = 1, UREG_TYPE_BINARY = 3, UREG_TYPE_DWORD = 4, UREG_TYPE_QWORD = 11 };
void UregTestClear();
void UregTestSetRaw(const char* sub_key, const char* name, uint32_t type, const void* bytes, size_t size);
// Whether the value exists, with its type and bytes (valid until the next call).
bool UregTestGetRaw(const char* sub_key, const char* name, uint32_t* type, const uint8_t** bytes, size_t* size);
#ifndef _WIN32
// A key that cannot be opened for writing.
void UregTestRefuseWrite(const char* sub_key, bool refuse);
#endif
