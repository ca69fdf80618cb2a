/*
 * Holds a process-wide list of the host main window and the registered floating panels, which
 * MODAL_SCOPE disables while a modal window runs. The constructor records each listed window's
 * enabled state, skipping the owner's root window, and then disables the ones that were enabled.
 * Release restores only the windows whose current state differs from the recorded one, in reverse
 * order. An inner scope records windows that are already disabled as disabled, so nested scopes
 * leave them that way.
 */
#include "ui/modal.h"

#include <algorithm>

namespace {

HWND g_main_window = nullptr;
std::vector<HWND> g_floating;

bool Listed(const std::vector<HWND>& list, HWND hwnd) { return std::find(list.begin(), list.end(), hwnd) != list.end(); }

}  // namespace

void SetModalMainWindow(HWND main_window) { g_main_window = main_window; }
HWND ModalMainWindow() { return g_main_window; }

void RegisterFloatingWindow(HWND hwnd) {
  // Registering the same window twice keeps a single entry.
  if (std::find(g_floating.begin(), g_floating.end(), hwnd) == g_floating.end()) g_floating.push_back(hwnd);
}

void UnregisterFloatingWindow(HWND hwnd) {
  g_floating.erase(std::remove(g_floating.begin(), g_floating.end(), hwnd), g_floating.end());
}

MODAL_SCOPE::MODAL_SCOPE(HWND owner) {
  HWND spared = owner != nullptr ? GetAncestor(owner, GA_ROOT) : nullptr;
  // A copy: disabling sends messages, and a handler might create a panel.
  std::vector<HWND> windows = g_floating;
  // The main window goes first unless it is also registered as a floating window, so it is never
  // recorded twice.
  if (g_main_window != nullptr && !Listed(windows, g_main_window)) windows.insert(windows.begin(), g_main_window);
  for (HWND hwnd : windows) {
    // The owner's root window is skipped because the system disables and enables it around the
    // modal window; destroyed handles are skipped too.
    if (hwnd == spared || !IsWindow(hwnd)) continue;
    states_.push_back(STATE{hwnd, IsWindowEnabled(hwnd) != FALSE});
  }
  for (const STATE& s : states_)
    if (s.enabled) EnableWindow(s.window, FALSE);
}

void MODAL_SCOPE::Release() {
  if (released_) return;
  released_ = true;
  // Windows are restored in the reverse of the order they were recorded, and only where their
  // state differs from the record.
  for (auto it = states_.rbegin(); it != states_.rend(); ++it)
    if (IsWindow(it->window) && (IsWindowEnabled(it->window) != FALSE) != it->enabled)
      EnableWindow(it->window, it->enabled ? TRUE : FALSE);
}

int ModalMessageBox(HWND owner, const char* text, const char* caption, UINT flags) {
  MODAL_SCOPE scope(owner);
  return MessageBoxA(owner, text, caption, flags);
}
