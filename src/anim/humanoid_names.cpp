/*
 * Maps a bone name to a joint and a side. The name is lower-cased (a name with non-ASCII bytes is
 * refused), cut after its last colon and stripped of scheme prefixes. It is then matched whole
 * against the word table, then after a spelled-out side is split off, and last with a single
 * leading l or r. Separators are dropped only at lookup, so they still mark sides during the
 * split. NameSide reuses the side split for names that match no joint.
 */
#include "anim/humanoid_names.h"

#include <string.h>

#include <string>

namespace {

struct WORD_ROLE {
  const char* word;  // lower case, separators removed
  HUMANOID_JOINT joint;
};

// Every scheme's word for a joint, after the scheme's prefix and the side.
const WORD_ROLE kWords[] = {
    {"root", HJ_ROOT},         {"boneroot", HJ_ROOT},      {"hips", HJ_HIPS},
    {"hip", HJ_HIPS},          {"pelvis", HJ_PELVIS},      {"spine", HJ_SPINE},
    {"waist", HJ_SPINE},       {"lowerback", HJ_SPINE},    {"abdomen", HJ_SPINE},
    {"chest", HJ_CHEST},       {"spine1", HJ_CHEST},       {"spine01", HJ_CHEST},
    {"upperback", HJ_CHEST},   {"upperchest", HJ_UPPER_CHEST}, {"spine2", HJ_UPPER_CHEST},
    {"spine02", HJ_UPPER_CHEST}, {"thorax", HJ_UPPER_CHEST}, {"neck", HJ_NECK},
    {"necktwist01", HJ_NECK},  {"lowerneck", HJ_NECK},     {"neck1", HJ_UPPER_NECK},
    {"necktwist02", HJ_UPPER_NECK}, {"upperneck", HJ_UPPER_NECK}, {"head", HJ_HEAD},
    {"hipjoint", HJ_HIP_JOINT}, {"shoulder", HJ_SHOULDER}, {"clavicle", HJ_SHOULDER},
    {"collar", HJ_SHOULDER},   {"upperarm", HJ_UPPER_ARM}, {"arm", HJ_UPPER_ARM},
    {"humerus", HJ_UPPER_ARM}, {"lowerarm", HJ_LOWER_ARM}, {"forearm", HJ_LOWER_ARM},
    {"radius", HJ_LOWER_ARM},  {"hand", HJ_HAND},          {"wrist", HJ_HAND},
    {"upperleg", HJ_UPPER_LEG}, {"upleg", HJ_UPPER_LEG},   {"thigh", HJ_UPPER_LEG},
    {"femur", HJ_UPPER_LEG},   {"lowerleg", HJ_LOWER_LEG}, {"leg", HJ_LOWER_LEG},
    {"calf", HJ_LOWER_LEG},    {"tibia", HJ_LOWER_LEG},    {"shin", HJ_LOWER_LEG},
    {"knee", HJ_LOWER_LEG},    {"foot", HJ_FOOT},          {"ankle", HJ_FOOT},
    {"toes", HJ_TOES},         {"toe", HJ_TOES},           {"toebase", HJ_TOES},
};

// Prefixes that name a scheme rather than a joint.
const char* const kPrefixes[] = {"cc_base_", "joint_", "bip01_", "bip01 ", "bip001_", "bip001 "};

bool Separator(char c) { return c == '_' || c == ' ' || c == '.' || c == '-'; }

bool StartsWith(const std::string& s, const char* p) { return s.compare(0, strlen(p), p) == 0; }
bool EndsWith(const std::string& s, const char* p) {
  size_t n = strlen(p);
  return s.size() >= n && s.compare(s.size() - n, n, p) == 0;
}

// Separators vanish before the comparison, so "upper_leg", "upper-leg" and "upperleg" all give
// HJ_UPPER_LEG; the first table word equal to the result wins.
HUMANOID_JOINT Lookup(const std::string& s) {
  std::string word;
  for (char c : s)
    if (!Separator(c)) word += c;
  for (const WORD_ROLE& w : kWords)
    if (word == w.word) return w.joint;
  return HJ_NONE;
}

// The name in lower case without its namespace ("mixamorig:") and scheme
// prefix; false for a name with bytes outside ASCII.
bool Plain(const char* name, std::string* out) {
  std::string s;
  for (const char* p = name; *p != '\0'; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 0x80) return false;
    s += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  // Only the text after the last colon is kept: "mixamorig:leftupleg" becomes "leftupleg".
  size_t colon = s.rfind(':');
  if (colon != std::string::npos) s.erase(0, colon + 1);
  // Prefixes are tried in list order, each on what the earlier ones left: "cc_base_l_thigh"
  // becomes "l_thigh".
  for (const char* p : kPrefixes)
    if (StartsWith(s, p)) s.erase(0, strlen(p));
  *out = s;
  return true;
}

// The side a name spells out, with what is left of it: "left"/"right" at
// either end, or "l"/"r" set off by a separator.
HUMANOID_SIDE SplitSide(const std::string& s, std::string* rest) {
  const struct {
    const char* text;
    HUMANOID_SIDE side;
  } words[] = {{"left", SIDE_LEFT}, {"right", SIDE_RIGHT}};
  for (const auto& w : words) {
    size_t n = strlen(w.text);
    // Requiring more than the side word keeps a bare "left" from splitting into an empty rest;
    // "left" is tried before "right", and the start before the end.
    if (s.size() > n && StartsWith(s, w.text)) return *rest = s.substr(n), w.side;
    if (s.size() > n && EndsWith(s, w.text)) return *rest = s.substr(0, s.size() - n), w.side;
  }
  // A single l or r counts only next to a separator. "l_thigh" gives left and "thigh";
  // "upperleg_l" gives left and "upperleg_", which Lookup still reads as upperleg; "leg" stays
  // whole.
  if (s.size() > 2) {
    HUMANOID_SIDE first = s[0] == 'l' ? SIDE_LEFT : s[0] == 'r' ? SIDE_RIGHT : SIDE_NONE;
    if (first != SIDE_NONE && Separator(s[1])) return *rest = s.substr(2), first;
    char z = s[s.size() - 1];
    HUMANOID_SIDE last = z == 'l' ? SIDE_LEFT : z == 'r' ? SIDE_RIGHT : SIDE_NONE;
    if (last != SIDE_NONE && Separator(s[s.size() - 2])) return *rest = s.substr(0, s.size() - 2), last;
  }
  return SIDE_NONE;
}

}  // namespace

HUMANOID_NAME HumanoidName(const char* name) {
  HUMANOID_NAME none = {HJ_NONE, SIDE_NONE};
  std::string s, rest;
  if (!Plain(name, &s)) return none;
  HUMANOID_JOINT whole = Lookup(s);
  // A whole-name match wins and carries no side, so a table word is never read as a side plus a
  // shorter word.
  if (whole != HJ_NONE) return {whole, SIDE_NONE};
  HUMANOID_SIDE side = SplitSide(s, &rest);
  if (side != SIDE_NONE) {
    HUMANOID_JOINT j = Lookup(rest);
    // A side followed by an unknown rest names nothing, and the bare-letter form below is not
    // tried.
    return j != HJ_NONE ? HUMANOID_NAME{j, side} : none;
  }
  // The CMU skeleton writes the side as a bare first letter: "lfemur".
  if (s.size() > 1 && (s[0] == 'l' || s[0] == 'r')) {
    // "rhumerus" gives HJ_UPPER_ARM on the right.
    HUMANOID_JOINT j = Lookup(s.substr(1));
    if (j != HJ_NONE) return {j, s[0] == 'l' ? SIDE_LEFT : SIDE_RIGHT};
  }
  return none;
}

HUMANOID_SIDE NameSide(const char* name) {
  HUMANOID_NAME h = HumanoidName(name);
  // A recognised joint gives its own side, which is SIDE_NONE for an unsided match; otherwise the
  // side split alone decides, so "lefthandindex1" gives left.
  if (h.joint != HJ_NONE) return h.side;
  std::string s, rest;
  return Plain(name, &s) ? SplitSide(s, &rest) : SIDE_NONE;
}
