/*
 * Keeps a floating panel's position as an offset from a reference rectangle, and its size for
 * placements that keep one. It stores the record in, and reads it back from, registry values named
 * after the placement. RecordRects and RestoreRect work on plain rectangles, and RestoreRect keeps
 * its result inside the desktop rectangle it is given.
 */
#include "ui/uwinpos.h"

#include <stdio.h>

#include <algorithm>

#include "ui/ureg.h"

namespace {

struct PLACEMENT_INFO {
  const char* name;
  bool with_size;
};

// Indexed by the PLACEMENT enum, so entries must stay in its order; the flag is what
// PlacementKeepsSize reports.
const PLACEMENT_INFO kPlacements[PLACEMENT_COUNT] = {
    {"debug", true},       {"command", false},      {"track", true},        {"objlist", false},
    {"bonelist", true},    {"boneprop", false},     {"objprop", false},     {"objmorph", false},
    {"objweitprop", false}, {"morphoneprop", false}, {"mtlprop", false},     {"motboneprop", false},
    {"motprop", false},    {"motlist", true},       {"align", false},       {"select", false},
    {"move", false},       {"make", false},         {"option", false},      {"weitpen", false},
};

void ValueName(char (&out)[96], const char* name, const char* suffix) {
  // Example: "debug" with "x" gives "debug_winpos_x"; a longer result is cut to fit the 96 bytes.
  snprintf(out, sizeof out, "%s_winpos_%s", name, suffix);
}

}  // namespace

const char* PlacementName(int placement) {
  return placement >= 0 && placement < PLACEMENT_COUNT ? kPlacements[placement].name : "";
}

bool PlacementKeepsSize(int placement) {
  return placement >= 0 && placement < PLACEMENT_COUNT && kPlacements[placement].with_size;
}

PLACE_RECT UnionOfRects(const PLACE_RECT* rects, int count) {
  // No rectangles give an empty one at the origin.
  if (count <= 0) return PLACE_RECT{0, 0, 0, 0};
  PLACE_RECT u = rects[0];
  for (int i = 1; i < count; ++i) {
    u.left = std::min(u.left, rects[i].left);
    u.top = std::min(u.top, rects[i].top);
    u.right = std::max(u.right, rects[i].right);
    u.bottom = std::max(u.bottom, rects[i].bottom);
  }
  return u;
}

void UWINPOS::RecordRects(const PLACE_RECT& reference, const PLACE_RECT& window) {
  stored = 1;
  // Example: reference left 100 and window left 350 record x = 250.
  x = window.left - reference.left;
  y = window.top - reference.top;
  if (with_size) {
    width = window.right - window.left;
    height = window.bottom - window.top;
  }
}

bool UWINPOS::RestoreRect(const PLACE_RECT& reference, const PLACE_RECT& window, const PLACE_RECT& desktop,
                          PLACE_RECT* out) const {
  if (stored == 0) return false;
  // Offsets are added in 64 bits: a stored value may be anything.
  int64_t left = static_cast<int64_t>(reference.left) + x;
  int64_t top = static_cast<int64_t>(reference.top) + y;
  int64_t w = window.right - window.left;
  int64_t h = window.bottom - window.top;
  if (with_size && width > 0 && height > 0) {
    w = width;
    h = height;
  }
  // A stored size larger than the desktop shrinks to it, and the top-left
  // corner, with the caption, stays on the desktop: the panel can always be
  // moved again.
  w = std::min<int64_t>(w, std::max<int64_t>(int64_t{desktop.right} - desktop.left, 1));
  h = std::min<int64_t>(h, std::max<int64_t>(int64_t{desktop.bottom} - desktop.top, 1));
  // Example: desktop right 1920, reference left 100, x 1900 and width 300 put left at 2000, ending
  // at 2300, so left moves to 1620; a width of 5000 is first cut to 1920 and left becomes 0.
  if (left + w > desktop.right) left = desktop.right - w;
  if (top + h > desktop.bottom) top = desktop.bottom - h;
  left = std::max<int64_t>(left, desktop.left);
  top = std::max<int64_t>(top, desktop.top);
  out->left = static_cast<int32_t>(left);
  out->top = static_cast<int32_t>(top);
  out->right = static_cast<int32_t>(left + w);
  out->bottom = static_cast<int32_t>(top + h);
  return true;
}

void UWINPOS::Load(UREG* key, const char* name) {
  char value[96];
  int32_t v = 0;
  ValueName(value, name, "x");
  // A missing or non-DWORD value reads as 0.
  x = key->GetInt(value, &v) == UREG_OK ? v : 0;
  v = 0;
  ValueName(value, name, "y");
  y = key->GetInt(value, &v) == UREG_OK ? v : 0;
  v = 0;
  ValueName(value, name, "flg");
  // The record counts as stored only when the flag value exists and is non-zero.
  stored = key->GetInt(value, &v) == UREG_OK && v != 0 ? 1 : 0;
  if (!with_size) return;
  // A size that was never stored (or is not a size) is unknown: the panel
  // then keeps the size it has.
  int32_t w = 0, h = 0;
  ValueName(value, name, "w");
  bool has_w = key->GetInt(value, &w) == UREG_OK;
  ValueName(value, name, "h");
  bool has_h = key->GetInt(value, &h) == UREG_OK;
  bool known = has_w && has_h && w > 0 && h > 0;
  width = known ? w : 0;
  height = known ? h : 0;
}

void UWINPOS::Save(UREG* key, const char* name) const {
  char value[96];
  ValueName(value, name, "x");
  key->SetInt(value, x);
  ValueName(value, name, "y");
  key->SetInt(value, y);
  ValueName(value, name, "flg");
  key->SetInt(value, stored);
  if (!with_size) return;
  ValueName(value, name, "w");
  // A width or height of 0 is saved as it is, and Load reads it back as unknown.
  key->SetInt(value, width);
  ValueName(value, name, "h");
  key->SetInt(value, height);
}
