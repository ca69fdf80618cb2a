#include "ui/file_dialogs.h"

#include <commdlg.h>
#include <shlobj.h>
#include <string.h>

#include <vector>

#include "base/text.h"
#include "ui/modal.h"
#include "ui/path.h"

namespace {

OPENFILENAMEA FileDialogRecord(HWND owner, char* name, size_t size, const char* title, const char* filter,
                               int filter_index) {
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter;
  ofn.nFilterIndex = static_cast<DWORD>(filter_index);
  ofn.lpstrFile = name;
  ofn.nMaxFile = static_cast<DWORD>(size);
  ofn.lpstrTitle = title;
  ofn.lpstrInitialDir = "";
  return ofn;
}

}  // namespace

bool OpenFileDialog(HWND owner, char* path, size_t size, const char* title, const char* filter, int filter_index,
                    const char* const* extensions, int extension_count) {
  if (path == nullptr || size == 0) return false;
  std::vector<char> name(size > MAX_PATH ? size : MAX_PATH, '\0');
  CopyText(name.data(), name.size(), path);
  OPENFILENAMEA ofn = FileDialogRecord(owner, name.data(), name.size(), title, filter, filter_index);
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_SHOWHELP | OFN_NOCHANGEDIR;
  BOOL chosen;
  {
    MODAL_SCOPE scope(owner);
    chosen = GetOpenFileNameA(&ofn);
  }
  if (!chosen) return false;
  int entry = static_cast<int>(ofn.nFilterIndex) - 1;
  if (entry < 0) entry = 0;
  if (extensions != nullptr && entry < extension_count && extensions[entry] != nullptr &&
      strcmp(extensions[entry], "*") != 0 && !HasExtension(name.data()))
    return ReplaceExtension(path, size, name.data(), extensions[entry]) == 0;
  if (strlen(name.data()) + 1 > size) return false;
  CopyText(path, size, name.data());
  return true;
}

bool SaveFileDialog(HWND owner, char* path, size_t size, const char* title, const char* filter, int filter_index,
                    const char* default_extension) {
  if (path == nullptr || size == 0) return false;
  std::vector<char> name(size > MAX_PATH ? size : MAX_PATH, '\0');
  CopyText(name.data(), name.size(), path);
  OPENFILENAMEA ofn = FileDialogRecord(owner, name.data(), name.size(), title, filter, filter_index);
  ofn.lpstrDefExt = default_extension;
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  BOOL chosen;
  {
    MODAL_SCOPE scope(owner);
    chosen = GetSaveFileNameA(&ofn);
  }
  if (!chosen || strlen(name.data()) + 1 > size) return false;
  CopyText(path, size, name.data());
  return true;
}

namespace {

int CALLBACK BrowseCallback(HWND hwnd, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED) SendMessageA(hwnd, BFFM_SETSELECTIONA, TRUE, data);
  return 0;
}

}  // namespace

bool BrowseFolder(HWND owner, char* path, size_t size, const char* title) {
  if (path == nullptr || size == 0) return false;
  BROWSEINFOA bi = {};
  bi.hwndOwner = owner;
  bi.lpszTitle = title;
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  bi.lpfn = BrowseCallback;
  bi.lParam = reinterpret_cast<LPARAM>(path);
  LPITEMIDLIST chosen;
  {
    MODAL_SCOPE scope(owner);
    chosen = SHBrowseForFolderA(&bi);
  }
  if (chosen == nullptr) return false;
  char folder[MAX_PATH] = "";
  bool ok = SHGetPathFromIDListA(chosen, folder) && strlen(folder) + 1 <= size;
  CoTaskMemFree(chosen);
  if (ok) CopyText(path, size, folder);
  return ok;
}
