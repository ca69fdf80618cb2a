#include "ui/modal.h"

#include <algorithm>

namespace {

HWND g_main_window = nullptr;
std::vector<HWND> g_floating;

void DisableIfEnabled(HWND hwnd, HWND spared, std::vector<HWND>* disabled) {
  if (hwnd == nullptr || hwnd == spared || !IsWindow(hwnd) || !IsWindowEnabled(hwnd)) return;
  EnableWindow(hwnd, FALSE);
  disabled->push_back(hwnd);
}

}  // namespace

void SetModalMainWindow(HWND main_window) { g_main_window = main_window; }
HWND ModalMainWindow() { return g_main_window; }

void RegisterFloatingWindow(HWND hwnd) {
  if (std::find(g_floating.begin(), g_floating.end(), hwnd) == g_floating.end()) g_floating.push_back(hwnd);
}

void UnregisterFloatingWindow(HWND hwnd) {
  g_floating.erase(std::remove(g_floating.begin(), g_floating.end(), hwnd), g_floating.end());
}

MODAL_SCOPE::MODAL_SCOPE(HWND owner) {
  HWND spared = owner != nullptr ? GetAncestor(owner, GA_ROOT) : nullptr;
  DisableIfEnabled(g_main_window, spared, &disabled_);
  // A copy: disabling sends messages, and a handler might create a panel.
  std::vector<HWND> floating = g_floating;
  for (HWND hwnd : floating) DisableIfEnabled(hwnd, spared, &disabled_);
}

void MODAL_SCOPE::Release() {
  for (auto it = disabled_.rbegin(); it != disabled_.rend(); ++it)
    if (IsWindow(*it)) EnableWindow(*it, TRUE);
  disabled_.clear();
}

int ModalMessageBox(HWND owner, const char* text, const char* caption, UINT flags) {
  MODAL_SCOPE scope(owner);
  return MessageBoxA(owner, text, caption, flags);
}
