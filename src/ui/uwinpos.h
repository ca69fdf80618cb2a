// Where a floating panel stands, relative to the host main window, and
// whether it keeps its size; stored in the registry under the panel's
// placement name.
#pragma once

#include <stdint.h>

struct UREG;

enum PLACEMENT {
  PLACE_DEBUG,
  PLACE_COMMAND,
  PLACE_TRACK,
  PLACE_OBJLIST,
  PLACE_BONELIST,
  PLACE_BONEPROP,
  PLACE_OBJPROP,
  PLACE_OBJMORPH,
  PLACE_OBJWEITPROP,
  PLACE_MORPHONEPROP,
  PLACE_MTLPROP,
  PLACE_MOTBONEPROP,
  PLACE_MOTPROP,
  PLACE_MOTLIST,
  PLACE_ALIGN,
  PLACE_SELECT,
  PLACE_MOVE,
  PLACE_MAKE,
  PLACE_OPTION,
  PLACE_WEITPEN,
  PLACEMENT_COUNT
};

// The name a placement is stored under ("debug", "command", ...).
const char* PlacementName(int placement);
// Whether the placement keeps the panel's size as well.
bool PlacementKeepsSize(int placement);

struct PLACE_RECT {
  int32_t left, top, right, bottom;
};

// The rectangle that holds every rectangle given (the virtual screen of
// several monitors).
PLACE_RECT UnionOfRects(const PLACE_RECT* rects, int count);

struct UWINPOS {
  int32_t stored = 0;
  int32_t with_size = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 256;   // 0 when unknown: the panel's current size is kept
  int32_t height = 256;

  void Init() { *this = UWINPOS(); }
  void RecordRects(const PLACE_RECT& reference, const PLACE_RECT& window);
  // Where a panel now at window goes: the recorded offset from the reference,
  // with the recorded size when the record keeps one, pulled inside the
  // desktop. False when nothing is recorded.
  bool RestoreRect(const PLACE_RECT& reference, const PLACE_RECT& window, const PLACE_RECT& desktop,
                   PLACE_RECT* out) const;
  void Load(UREG* key, const char* name);
  void Save(UREG* key, const char* name) const;

  // The same with real windows (the reference is the host main window).
  void Record(void* reference_window, void* window);
  void Restore(void* reference_window, void* window) const;
  void Place(void* reference_window, void* window);
};

#ifdef _WIN32
// Tests stand in for the monitors of the desktop; none restores the system's.
typedef int (*MONITOR_SOURCE)(PLACE_RECT* out, int max);
void SetMonitorSource(MONITOR_SOURCE source);
#endif
