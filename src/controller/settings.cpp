// The user's settings under one registry key: read once at start, written
// once at shutdown.
#include <stdio.h>
#include <stdlib.h>

#include "controller/dlmain.h"
#include "ui/ureg.h"

namespace {
const char* kSettingsKey = "Software\\Zenta\\MQRigvane";
}

void DLMAIN::LoadSettings() {
  UREG key;
  // Without the key, every setting keeps its default.
  if (!key.OpenRead(kSettingsKey)) return;
  int32_t v = 0;
  // Each value changes only when it is present and read without error.
  if (key.GetInt("enable_flg", &v) == UREG_OK) enabled = v != 0 ? TRUE : FALSE;
  if (key.GetInt("showdebug_flg", &v) == UREG_OK) show_debug = v != 0 ? TRUE : FALSE;
  key.GetString("help_path", help_path, sizeof help_path);
  // A number as text; anything else keeps the default.
  char scale[64] = "";
  if (key.GetString("gltf_scale", scale, sizeof scale) == UREG_OK) {
    char* end;
    float v = strtof(scale, &end);
    // strtof must consume the whole text, and GltfScaleUsable must accept the value. For example,
    // "0.01" is taken, but "1m" stops at 'm' and is ignored.
    if (end != scale && *end == '\0' && GltfScaleUsable(v)) gltf_scale = v;
  }
  for (int p = 0; p < PLACEMENT_COUNT; ++p) placements[p].Load(&key, PlacementName(p));
}

void DLMAIN::SaveSettings() {
  if (!save_settings) return;
  UREG key;
  if (!key.OpenWrite(kSettingsKey)) return;
  // The value written is enabled_next, not the current enabled.
  key.SetInt("enable_flg", enabled_next ? 1 : 0);
  key.SetInt("showdebug_flg", show_debug ? 1 : 0);
  key.SetString("help_path", help_path);
  char scale[64];
  // Nine significant digits, so the float reads back unchanged.
  snprintf(scale, sizeof scale, "%.9g", static_cast<double>(gltf_scale));
  key.SetString("gltf_scale", scale);
  for (int p = 0; p < PLACEMENT_COUNT; ++p) placements[p].Save(&key, PlacementName(p));
}
