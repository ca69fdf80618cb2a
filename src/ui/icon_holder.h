// An icon handle; icons from the plug-in's resources are shared by the
// system and never destroyed.
#pragma once

#include <windows.h>

struct UICON {
  HICON icon = nullptr;
  int shared = 0;

  void Load(HINSTANCE instance, int icon_id) {
    Destroy();
    icon = LoadIconA(instance, MAKEINTRESOURCEA(icon_id));
    shared = 1;
  }
  void Destroy() {
    if (icon != nullptr && !shared) DestroyIcon(icon);
    icon = nullptr;
    shared = 0;
  }
};

// Icon i of a set, none without the set.
inline HICON IconOf(const UICON* icons, int i) { return icons != nullptr ? icons[i].icon : nullptr; }
