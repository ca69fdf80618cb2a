// The registry as Wine's real registry holds it, malformed values included.
#include <gtest/gtest.h>
#include <windows.h>

#include "ui/ureg.h"
#include "ui/uwinpos.h"

namespace {

// Deleted and recreated by each fixture, so every test starts from a key with no values.
const char* kKey = "Software\\Zenta\\MQRigvaneRegTest";

// Holds a raw handle that writes values of any type and size directly, which UREG alone would not
// store, so that malformed values can be set up.
struct KEY_FIXTURE {
  HKEY raw = nullptr;
  KEY_FIXTURE() {
    RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
    RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &raw, nullptr);
  }
  ~KEY_FIXTURE() {
    RegCloseKey(raw);
    RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
  }
  void Put(const char* name, DWORD type, const void* bytes, DWORD size) {
    RegSetValueExA(raw, name, 0, type, static_cast<const BYTE*>(bytes), size);
  }
};

// GetInt accepts only a four-byte REG_DWORD. A QWORD, two- or four-byte binary, a string or a
// missing name reports UREG_ABSENT and leaves the output at -9. GetString accepts REG_SZ only,
// leaving the buffer as it was otherwise.
TEST(Registry, ValuesOfTheWrongTypeOrSizeReadAsAbsent) {
  KEY_FIXTURE k;
  DWORD one = 1;
  unsigned long long eight = 5;
  short two = 3;
  k.Put("dword", REG_DWORD, &one, 4);
  k.Put("qword", REG_QWORD, &eight, 8);
  k.Put("short", REG_BINARY, &two, 2);
  k.Put("binary4", REG_BINARY, &one, 4);
  k.Put("text", REG_SZ, "abc", 4);
  k.Put("unterminated", REG_SZ, "abcdef", 6);
  k.Put("expand", REG_EXPAND_SZ, "x", 2);

  UREG key;
  ASSERT_EQ(key.OpenRead(kKey), 1);
  struct INT_CASE {
    const char* name;
    long status;
    int32_t value;
  } ints[] = {{"dword", UREG_OK, 1}, {"qword", UREG_ABSENT, -9}, {"short", UREG_ABSENT, -9},
              {"binary4", UREG_ABSENT, -9}, {"text", UREG_ABSENT, -9}, {"missing", UREG_ABSENT, -9}};
  for (const INT_CASE& c : ints) {
    int32_t v = -9;
    EXPECT_EQ(key.GetInt(c.name, &v), c.status) << c.name;
    EXPECT_EQ(v, c.value) << c.name;
  }
  char buffer[8];
  strcpy(buffer, "keep");
  EXPECT_EQ(key.GetString("dword", buffer, sizeof buffer), UREG_ABSENT);
  EXPECT_STREQ(buffer, "keep");
  EXPECT_EQ(key.GetString("expand", buffer, sizeof buffer), UREG_ABSENT);
  EXPECT_EQ(key.GetString("text", buffer, sizeof buffer), UREG_OK);
  EXPECT_STREQ(buffer, "abc");
  // Stored without its terminator: read and terminated.
  EXPECT_EQ(key.GetString("unterminated", buffer, sizeof buffer), UREG_OK);
  EXPECT_STREQ(buffer, "abcdef");
  // Six bytes plus the added terminator need 7, which fits in 8 but not in 4, so the small buffer
  // keeps "kp".
  char small[4];
  strcpy(small, "kp");
  EXPECT_EQ(key.GetString("unterminated", small, sizeof small), UREG_ABSENT);
  EXPECT_STREQ(small, "kp");
}

// The flag alone sets stored to 1. x is a two-byte binary value and reads as absent, so it stays
// 0. Width stays 0 even though 300 is stored, because the size is taken only as a pair.
TEST(Registry, AMalformedPlacementKeepsItsDefaults) {
  KEY_FIXTURE k;
  short two = 7;
  DWORD flag = 1, w = 300;
  k.Put("track_winpos_x", REG_BINARY, &two, 2);
  k.Put("track_winpos_flg", REG_DWORD, &flag, 4);
  k.Put("track_winpos_w", REG_DWORD, &w, 4);  // height missing: size unknown
  UREG key;
  ASSERT_EQ(key.OpenRead(kKey), 1);
  UWINPOS rec;
  rec.with_size = 1;
  rec.Load(&key, "track");
  EXPECT_EQ(rec.stored, 1);
  EXPECT_EQ(rec.x, 0);
  EXPECT_EQ(rec.width, 0);
  EXPECT_EQ(rec.height, 0);
}

// OpenWrite with null and OpenRead on a missing key return 0. Creating a child below a volatile
// key fails, and OpenWrite reports 0 for it. The test key then opens for writing with 1, and 42
// written with SetInt reads back.
TEST(Registry, OpeningForWritingReportsTheRealResult) {
  UREG key;
  EXPECT_EQ(key.OpenWrite(nullptr), 0);
  EXPECT_EQ(key.OpenRead("Software\\Zenta\\NoSuchKeyAtAll"), 0);
  // A non-volatile key cannot be created below a volatile one.
  const char* parent = "Software\\Zenta\\MQRigvaneVolatile";
  // Leftovers from an earlier run are cleared; the child must be deleted before its parent.
  RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(parent) + "\\child").c_str());
  RegDeleteKeyA(HKEY_CURRENT_USER, parent);
  HKEY v = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, parent, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &v,
                            nullptr),
            ERROR_SUCCESS);
  RegCloseKey(v);
  EXPECT_EQ(key.OpenWrite((std::string(parent) + "\\child").c_str()), 0);
  RegDeleteKeyA(HKEY_CURRENT_USER, parent);
  EXPECT_EQ(key.OpenWrite(kKey), 1);
  EXPECT_EQ(key.SetInt("n", 42), UREG_OK);
  int32_t n = 0;
  EXPECT_EQ(key.GetInt("n", &n), UREG_OK);
  EXPECT_EQ(n, 42);
  key.Close();
  RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
}

}  // namespace
