/*
 * Wraps one registry key under the current user behind a UREG handle, with two builds of the same
 * methods: on Windows they call the registry API, and elsewhere they act on process-wide maps of
 * key paths to named raw values. OpenRead and OpenWrite each close any key already held before
 * opening, values are then read or written by name, and Close or the destructor ends it. The test
 * hooks reach the same store directly by key path, and the in-memory setters write through them.
 */
#include "ui/ureg.h"

#include <string.h>

#ifdef _WIN32
#include <windows.h>

// Opens with query access only; a key that does not exist fails rather than being created, and the
// handle is left closed.
int UREG::OpenRead(const char* sub_key) {
  Close();
  if (sub_key == nullptr) return 0;
  HKEY k = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, sub_key, 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return 0;
  key = k;
  return 1;
}

// RegCreateKeyExA opens an existing key or creates it with any missing parents, so opening for
// writing succeeds on a fresh profile.
int UREG::OpenWrite(const char* sub_key) {
  Close();
  if (sub_key == nullptr) return 0;
  HKEY k = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, sub_key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &k,
                      nullptr) != ERROR_SUCCESS)
    return 0;
  key = k;
  return 1;
}

void UREG::Close() {
  // Clearing key afterwards makes a second Close, such as the destructor's, do nothing.
  if (key != nullptr) RegCloseKey(static_cast<HKEY>(key));
  key = nullptr;
}

long UREG::GetInt(const char* name, int32_t* dest) {
  if (key == nullptr) return ERROR_INVALID_HANDLE;
  // size starts at four bytes, so a larger value makes the query fail with ERROR_MORE_DATA instead
  // of overrunning value.
  DWORD type = 0, size = sizeof(DWORD);
  DWORD value = 0;
  LONG status = RegQueryValueExA(static_cast<HKEY>(key), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  // A larger value, another type or a shorter value reads as absent with dest untouched; a missing
  // value already yields ERROR_FILE_NOT_FOUND, the same number as UREG_ABSENT.
  if (status == ERROR_MORE_DATA || (status == ERROR_SUCCESS && (type != REG_DWORD || size != sizeof(DWORD))))
    return UREG_ABSENT;
  if (status != ERROR_SUCCESS) return status;
  *dest = static_cast<int32_t>(value);
  return UREG_OK;
}

long UREG::GetString(const char* name, char* buffer, size_t size) {
  if (key == nullptr) return ERROR_INVALID_HANDLE;
  if (buffer == nullptr || size == 0) return UREG_ABSENT;
  DWORD type = 0, n = 0;
  // This first query passes no buffer and learns only the type and the byte count n, which
  // includes any stored terminator.
  LONG status = RegQueryValueExA(static_cast<HKEY>(key), name, nullptr, &type, nullptr, &n);
  if (status != ERROR_SUCCESS) return status;
  // n counts bytes, so a value longer than buffer is refused even if its text would stop earlier
  // at an embedded terminator.
  if (type != REG_SZ || n > size) return UREG_ABSENT;
  // A stored string need not carry its terminator: read into a copy one
  // byte longer and terminate it there.
  char* copy = new char[n + 1];
  DWORD got = n;
  // got caps the read at n, so a value that grew since the first query fails here instead of
  // overrunning copy.
  status = RegQueryValueExA(static_cast<HKEY>(key), name, nullptr, &type, reinterpret_cast<BYTE*>(copy), &got);
  if (status == ERROR_SUCCESS && type == REG_SZ && got <= n) {
    copy[got] = '\0';
    // strlen stops at the first terminator: bytes "ab\0cd" give length 2, and "abc" stored without
    // one becomes "abc\0" with length 3, which needs size of at least 4.
    size_t length = strlen(copy);
    if (length < size) memcpy(buffer, copy, length + 1);
    else status = UREG_ABSENT;
  } else if (status == ERROR_SUCCESS) {
    // The value changed type between the queries; it reads as absent and buffer keeps its text.
    status = UREG_ABSENT;
  }
  delete[] copy;
  return status;
}

long UREG::SetInt(const char* name, int32_t value) {
  if (key == nullptr) return ERROR_INVALID_HANDLE;
  // The bits are kept as they are: -1 is stored as 0xFFFFFFFF and GetInt casts it back to -1.
  DWORD v = static_cast<DWORD>(value);
  return RegSetValueExA(static_cast<HKEY>(key), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
}

long UREG::SetString(const char* name, const char* text) {
  if (key == nullptr) return ERROR_INVALID_HANDLE;
  // A null text stores an empty string, still one terminator byte long.
  if (text == nullptr) text = "";
  return RegSetValueExA(static_cast<HKEY>(key), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                        static_cast<DWORD>(strlen(text) + 1));
}

#include <vector>

// Removes one fixed settings key with every subkey and value under it; other keys under the
// current user stay.
void UregTestClear() { RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Zenta\\MQRigvane"); }

void UregTestSetRaw(const char* sub_key, const char* name, uint32_t type, const void* bytes, size_t size) {
  HKEY k = nullptr;
  // Type and bytes go in exactly as given, so a test can store values that GetInt and GetString
  // reject.
  if (RegCreateKeyExA(HKEY_CURRENT_USER, sub_key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExA(k, name, 0, type, static_cast<const BYTE*>(bytes), static_cast<DWORD>(size));
  RegCloseKey(k);
}

bool UregTestGetRaw(const char* sub_key, const char* name, uint32_t* type, const uint8_t** bytes, size_t* size) {
  // The returned bytes live in this static vector, so each call overwrites what the previous one
  // returned.
  static std::vector<uint8_t> value;
  HKEY k = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, sub_key, 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return false;
  DWORD t = 0, n = 0;
  bool ok = RegQueryValueExA(k, name, nullptr, &t, nullptr, &n) == ERROR_SUCCESS;
  // One zero byte past n keeps string data terminated even when it was stored without a
  // terminator; size still reports n.
  value.assign(n + 1, 0);
  ok = ok && RegQueryValueExA(k, name, nullptr, &t, value.data(), &n) == ERROR_SUCCESS;
  RegCloseKey(k);
  if (!ok) return false;
  *type = t;
  *bytes = value.data();
  *size = n;
  return true;
}

#else  // the in-memory registry

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct RAW_VALUE {
  uint32_t type;
  std::vector<uint8_t> bytes;
};

// path repeats the map key so that a UREG holding only this pointer can write back through
// UregTestSetRaw.
struct MEMORY_KEY {
  std::string path;
  std::map<std::string, RAW_VALUE> values;
};

// Map nodes keep their address as other keys are added, so a UREG may point into this store;
// UregTestClear frees them.
std::map<std::string, MEMORY_KEY>& Keys() {
  static std::map<std::string, MEMORY_KEY> keys;
  return keys;
}

std::set<std::string>& Refused() {
  static std::set<std::string> refused;
  return refused;
}

MEMORY_KEY* Key(void* key) { return static_cast<MEMORY_KEY*>(key); }

const long kInvalidHandle = 6;

}  // namespace

void UregTestClear() {
  Keys().clear();
  Refused().clear();
}

void UregTestSetRaw(const char* sub_key, const char* name, uint32_t type, const void* bytes, size_t size) {
  // operator[] creates the key for a new path, and the assignment replaces any earlier value of
  // that name whatever its type.
  MEMORY_KEY& k = Keys()[sub_key];
  k.path = sub_key;
  const uint8_t* b = static_cast<const uint8_t*>(bytes);
  k.values[name] = RAW_VALUE{type, std::vector<uint8_t>(b, b + size)};
}

bool UregTestGetRaw(const char* sub_key, const char* name, uint32_t* type, const uint8_t** bytes, size_t* size) {
  auto k = Keys().find(sub_key);
  if (k == Keys().end()) return false;
  // The bytes returned point into the stored vector and stay valid until that value is set again
  // or the store is cleared.
  auto v = k->second.values.find(name);
  if (v == k->second.values.end()) return false;
  *type = v->second.type;
  *bytes = v->second.bytes.data();
  *size = v->second.bytes.size();
  return true;
}

void UregTestRefuseWrite(const char* sub_key, bool refuse) {
  // A refused key that already exists can still be opened for reading.
  if (refuse) Refused().insert(sub_key);
  else Refused().erase(sub_key);
}

int UREG::OpenRead(const char* sub_key) {
  Close();
  if (sub_key == nullptr) return 0;
  // Unlike OpenWrite, a missing key is not created here.
  auto k = Keys().find(sub_key);
  if (k == Keys().end()) return 0;
  key = &k->second;
  return 1;
}

int UREG::OpenWrite(const char* sub_key) {
  Close();
  if (sub_key == nullptr || Refused().count(sub_key) != 0) return 0;
  MEMORY_KEY& k = Keys()[sub_key];
  k.path = sub_key;
  key = &k;
  return 1;
}

void UREG::Close() { key = nullptr; }

long UREG::GetInt(const char* name, int32_t* dest) {
  if (key == nullptr) return kInvalidHandle;
  auto v = Key(key)->values.find(name);
  if (v == Key(key)->values.end()) return UREG_ABSENT;
  // Exactly four bytes of DWORD type are accepted, as in the Windows build; a QWORD reads as
  // absent.
  if (v->second.type != UREG_TYPE_DWORD || v->second.bytes.size() != 4) return UREG_ABSENT;
  memcpy(dest, v->second.bytes.data(), 4);
  return UREG_OK;
}

long UREG::GetString(const char* name, char* buffer, size_t size) {
  if (key == nullptr) return kInvalidHandle;
  if (buffer == nullptr || size == 0) return UREG_ABSENT;
  auto v = Key(key)->values.find(name);
  if (v == Key(key)->values.end()) return UREG_ABSENT;
  const std::vector<uint8_t>& b = v->second.bytes;
  if (v->second.type != UREG_TYPE_SZ || b.size() > size) return UREG_ABSENT;
  std::string text(b.begin(), b.end());
  text = text.c_str();  // up to the first terminator, or all of it
  // Example: "abcd" stored without terminator and size 4 passes the byte check but leaves no room
  // for a terminator, so it reads as absent.
  if (text.size() >= size) return UREG_ABSENT;
  memcpy(buffer, text.c_str(), text.size() + 1);
  return UREG_OK;
}

long UREG::SetInt(const char* name, int32_t value) {
  if (key == nullptr) return kInvalidHandle;
  UregTestSetRaw(Key(key)->path.c_str(), name, UREG_TYPE_DWORD, &value, 4);
  return UREG_OK;
}

long UREG::SetString(const char* name, const char* text) {
  if (key == nullptr) return kInvalidHandle;
  if (text == nullptr) text = "";
  // The terminator is stored too, so the byte count is strlen plus one, as in the Windows build.
  UregTestSetRaw(Key(key)->path.c_str(), name, UREG_TYPE_SZ, text, strlen(text) + 1);
  return UREG_OK;
}

#endif
