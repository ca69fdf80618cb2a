// The window-system services the controller uses: key state, questions,
// the shell, the host's own object panel and the BVH and glTF file dialogs.
#include <windows.h>

#include <shellapi.h>
#include <string.h>

#include "controller/panels.h"
#include "host/plugin_entry.h"
#include "resources/ids.h"
#include "ui/file_dialogs.h"
#include "ui/modal.h"

// GetKeyState sets the high bit while the key is down, which makes the returned SHORT negative.
bool ShiftKeyHeld() { return GetKeyState(VK_SHIFT) < 0; }

bool ConfirmOkCancel(void* owner, const char* text, const char* caption) {
  return ModalMessageBox(static_cast<HWND>(owner), text, caption, MB_OKCANCEL) == IDOK;
}

bool OpenWithShell(const char* path) {
  HINSTANCE result = ShellExecuteA(nullptr, "open", path, nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecuteA reports success with a value greater than 32; smaller values are error codes.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

namespace {

const char* kHostPanelClass = "TFormObjPanel";

bool IsHostPanel(HWND w) {
  char name[64];
  return GetClassNameA(w, name, sizeof name) > 0 && strcmp(name, kHostPanelClass) == 0;
}

}  // namespace

// Searches the main window's children, then each child's children; only these two levels set
// is_descendant. After that it falls back to windows that share the main window's parent.
void* FindHostObjectPanel(void* main_window, bool* is_descendant) {
  *is_descendant = false;
  HWND main = static_cast<HWND>(main_window);
  if (main == nullptr || !IsWindow(main)) return nullptr;
  // Two levels below the main window.
  for (HWND c = GetWindow(main, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    if (IsHostPanel(c)) {
      *is_descendant = true;
      return c;
    }
    for (HWND g = GetWindow(c, GW_CHILD); g != nullptr; g = GetWindow(g, GW_HWNDNEXT))
      if (IsHostPanel(g)) {
        *is_descendant = true;
        return g;
      }
  }
  // Or beside it, among the windows that share its parent.
  return FindWindowExA(GetParent(main), nullptr, kHostPanelClass, nullptr);
}

void ShowHostWindow(void* window, bool show) {
  if (window != nullptr) ShowWindow(static_cast<HWND>(window), show ? SW_SHOWNORMAL : SW_HIDE);
}

bool ChooseBvhFile(void* owner, char* path, size_t size) {
  const char* extensions[] = {"bvh"};
  // The path is cleared so the dialog opens with no file name.
  if (size > 0) path[0] = '\0';
  // Filter index 1 selects extensions[0], so "bvh" is added to a chosen name that has none.
  return OpenFileDialog(static_cast<HWND>(owner), path, size, "BVH Load", "*.bvh\0*.bvh\0\0", 1, extensions, 1);
}

bool ChooseSaveBvhFile(void* owner, char* path, size_t size) {
  if (size > 0) path[0] = '\0';
  return SaveFileDialog(static_cast<HWND>(owner), path, size, "BVH Save", "*.bvh\0*.bvh\0\0", 1, "bvh");
}

bool ChooseSaveGltfFile(void* owner, char* path, size_t size, float* scale) {
  // The current scale is the number shown when the dialog opens. It is written back only when the
  // user confirms with a valid number.
  NUMBER_FIELD field = {static_cast<HINSTANCE>(GetModuleInstance()), IDD_GLTFSAVE, IDC_GLTFSAVE_SCALE, *scale};
  if (!SaveFileDialog(static_cast<HWND>(owner), path, size, "glTF Save", "*.glb\0*.glb\0*.gltf\0*.gltf\0\0", 1, "glb",
                      &field))
    return false;
  *scale = field.value;
  return true;
}
