/*
 * Runs the open, save and folder dialogs over a caller's fixed-size path buffer. Open and save
 * copy that buffer into a working name of at least MAX_PATH bytes and fill an OPENFILENAMEA
 * through FileDialogRecord. They then run the dialog inside a MODAL_SCOPE and copy the name back
 * only after a size check. Open may add the chosen filter's extension through ReplaceExtension.
 * Save with a NUMBER_FIELD attaches a child template and NumberFieldHook, which keeps the dialog
 * open until the number is valid.
 */
#include "ui/file_dialogs.h"

#include <commdlg.h>
#include <shlobj.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "base/text.h"
#include "ui/modal.h"
#include "ui/path.h"

namespace {

// Fills the fields that open and save share; each caller sets Flags, and save adds its own
// extension and hook fields.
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
  // The dialog always gets room for a full path, even when the caller's buffer is smaller: with
  // size 100 the working name is MAX_PATH (260) bytes, and the result is checked against size
  // before it is copied back.
  std::vector<char> name(size > MAX_PATH ? size : MAX_PATH, '\0');
  CopyText(name.data(), name.size(), path);
  OPENFILENAMEA ofn = FileDialogRecord(owner, name.data(), name.size(), title, filter, filter_index);
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_SHOWHELP | OFN_NOCHANGEDIR;
  BOOL chosen;
  {
    // The scope sits in its own block, so the panels and main window are enabled again as soon as
    // the dialog returns, before the result is handled.
    MODAL_SCOPE scope(owner);
    chosen = GetOpenFileNameA(&ofn);
  }
  if (!chosen) return false;
  // The dialog reports the chosen filter counting from 1, so filter 1 selects extensions[0]; a 0
  // is clamped to the first entry as well.
  int entry = static_cast<int>(ofn.nFilterIndex) - 1;
  if (entry < 0) entry = 0;
  // ReplaceExtension writes straight into path and returns 0 only when the result fits; otherwise
  // it empties path and the open fails. For example, "C:\motion\walk" with "bvh" becomes
  // "C:\motion\walk.bvh".
  if (extensions != nullptr && entry < extension_count && extensions[entry] != nullptr &&
      strcmp(extensions[entry], "*") != 0 && !HasExtension(name.data()))
    return ReplaceExtension(path, size, name.data(), extensions[entry]) == 0;
  // The +1 is the terminator: a 99-character name needs size 100.
  if (strlen(name.data()) + 1 > size) return false;
  CopyText(path, size, name.data());
  return true;
}

namespace {

// The hook of a save dialog with a number field: the field shows the
// number when the dialog opens and must hold one when the user chooses OK.
UINT_PTR CALLBACK NumberFieldHook(HWND dialog, UINT message, WPARAM, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    // At WM_INITDIALOG, lparam is the OPENFILENAMEA, whose lCustData carries the field. It is
    // stored in the dialog's user data because later messages do not carry it.
    NUMBER_FIELD* field = reinterpret_cast<NUMBER_FIELD*>(reinterpret_cast<OPENFILENAMEA*>(lparam)->lCustData);
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(field));
    char text[32];
    snprintf(text, sizeof text, "%g", static_cast<double>(field->value));
    SetDlgItemTextA(dialog, field->edit_id, text);
    return TRUE;
  }
  // Only the OK notification (CDN_FILEOK) is checked; every other message returns 0 for the
  // dialog's default handling.
  if (message != WM_NOTIFY || reinterpret_cast<NMHDR*>(lparam)->code != CDN_FILEOK) return 0;
  NUMBER_FIELD* field = reinterpret_cast<NUMBER_FIELD*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  char text[64] = "";
  GetDlgItemTextA(dialog, field->edit_id, text, sizeof text);
  char* end;
  float v = strtof(text, &end);
  while (*end == ' ') ++end;
  // The entry is accepted only if something was parsed, nothing but spaces follows it, and the
  // value is positive and at most 3.4e38. "2.5 " passes, but "2.5x", "0" and an empty field fail.
  if (end != text && *end == '\0' && v > 0 && v <= 3.4e38f) {
    field->value = v;
    return 0;
  }
  // Not a number the export can use: the dialog stays, at the field.
  MessageBeep(MB_ICONWARNING);
  HWND edit = GetDlgItem(dialog, field->edit_id);
  SetFocus(edit);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  // For an Explorer-style hook, a nonzero DWLP_MSGRESULT together with returning 1 rejects the OK,
  // so the dialog stays open.
  SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
  return 1;
}

}  // namespace

bool SaveFileDialog(HWND owner, char* path, size_t size, const char* title, const char* filter, int filter_index,
                    const char* default_extension, NUMBER_FIELD* field) {
  if (path == nullptr || size == 0) return false;
  std::vector<char> name(size > MAX_PATH ? size : MAX_PATH, '\0');
  CopyText(name.data(), name.size(), path);
  OPENFILENAMEA ofn = FileDialogRecord(owner, name.data(), name.size(), title, filter, filter_index);
  ofn.lpstrDefExt = default_extension;
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (field != nullptr) {
    // The child template and the hook need the Explorer style. The template is loaded from
    // field->module by its resource id.
    ofn.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
    ofn.hInstance = field->module;
    ofn.lpTemplateName = MAKEINTRESOURCEA(field->template_id);
    ofn.lpfnHook = NumberFieldHook;
    ofn.lCustData = reinterpret_cast<LPARAM>(field);
  }
  BOOL chosen;
  {
    MODAL_SCOPE scope(owner);
    chosen = GetSaveFileNameA(&ofn);
  }
  // As with open, the name is written back only on success and only if it fits with its
  // terminator.
  if (!chosen || strlen(name.data()) + 1 > size) return false;
  CopyText(path, size, name.data());
  return true;
}

namespace {

int CALLBACK BrowseCallback(HWND hwnd, UINT message, LPARAM, LPARAM data) {
  // The caller's path arrives as data, and wparam TRUE tells the browser it is a path string
  // rather than an item list; this makes the dialog open at that folder.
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
  // SHGetPathFromIDListA fails for items outside the file system. Even a valid folder is refused
  // when it plus its terminator exceeds size.
  bool ok = SHGetPathFromIDListA(chosen, folder) && strlen(folder) + 1 <= size;
  // The item list is freed on every path after the dialog returns, whether or not the folder was
  // usable.
  CoTaskMemFree(chosen);
  if (ok) CopyText(path, size, folder);
  return ok;
}
