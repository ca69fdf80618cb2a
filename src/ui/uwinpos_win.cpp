/*
 * Applies UWINPOS records to real windows. Outer window rectangles in screen coordinates are fed
 * to RecordRects and RestoreRect. The desktop bound is the union of all monitors, taken from a
 * test source when one is set.
 */
#include <windows.h>

#include <vector>

#include "ui/uwinpos.h"

namespace {

MONITOR_SOURCE g_monitor_source = nullptr;

BOOL CALLBACK CollectMonitor(HMONITOR, HDC, LPRECT r, LPARAM data) {
  reinterpret_cast<std::vector<PLACE_RECT>*>(data)->push_back(PLACE_RECT{r->left, r->top, r->right, r->bottom});
  return TRUE;
}

// The virtual screen: every monitor, not only the primary one.
PLACE_RECT DesktopRect() {
  std::vector<PLACE_RECT> monitors;
  if (g_monitor_source != nullptr) {
    monitors.resize(16);
    // A test source fills at most 16 rectangles and returns how many it wrote.
    monitors.resize(static_cast<size_t>(g_monitor_source(monitors.data(), 16)));
  } else {
    EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
  }
  // With no monitors, the desktop window's rectangle stands in.
  if (monitors.empty()) {
    RECT d;
    GetWindowRect(GetDesktopWindow(), &d);
    return PLACE_RECT{d.left, d.top, d.right, d.bottom};
  }
  return UnionOfRects(monitors.data(), static_cast<int>(monitors.size()));
}

bool OuterRect(void* window, PLACE_RECT* out) {
  RECT r;
  if (window == nullptr || !GetWindowRect(static_cast<HWND>(window), &r)) return false;
  *out = PLACE_RECT{r.left, r.top, r.right, r.bottom};
  return true;
}

}  // namespace

void SetMonitorSource(MONITOR_SOURCE source) { g_monitor_source = source; }

void UWINPOS::Record(void* reference_window, void* window) {
  PLACE_RECT ref, win;
  if (!OuterRect(reference_window, &ref) || !OuterRect(window, &win)) return;
  RecordRects(ref, win);
}

void UWINPOS::Restore(void* reference_window, void* window) const {
  PLACE_RECT ref, win, to;
  if (!OuterRect(reference_window, &ref) || !OuterRect(window, &win)) return;
  if (!RestoreRect(ref, win, DesktopRect(), &to)) return;
  MoveWindow(static_cast<HWND>(window), to.left, to.top, to.right - to.left, to.bottom - to.top, TRUE);
}

void UWINPOS::Place(void* reference_window, void* window) {
  // For a record never stored, the panel stays where it stands and that position is recorded.
  if (stored != 0) Restore(reference_window, window);
  else Record(reference_window, window);
}
