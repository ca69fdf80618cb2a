// The plug-in's requests to the shell to open a file (its help page):
// recorded instead of opened, so that a scenario sees what the plug-in
// asked for and no browser starts on the test machine. The plug-in's own
// import of ShellExecuteA is pointed at the recorder, which answers as the
// shell does: success when the file is there, "file not found" otherwise.
#include <string.h>

#include "refhost/win/host_app.h"

namespace {

HINSTANCE WINAPI RecordShellExecute(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT) {
  HOST_APP::SHELL_OPEN r;
  r.verb = verb != nullptr ? verb : "";
  r.file = file != nullptr ? file : "";
  // A relative name is taken from the host's current folder, as the shell
  // takes it.
  char full[4096];
  DWORD n = GetFullPathNameA(r.file.c_str(), sizeof full, full, nullptr);
  r.full_path = n > 0 && n < sizeof full ? std::string(full) : r.file;
  r.found = !r.file.empty() && GetFileAttributesA(r.full_path.c_str()) != INVALID_FILE_ATTRIBUTES;
  App().shell_opens.push_back(r);
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(r.found ? 33 : SE_ERR_FNF));
}

}  // namespace

bool InterceptShellOpen(HMODULE module) {
  BYTE* base = reinterpret_cast<BYTE*>(module);
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return false;
  bool hooked = false;
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name != 0; ++d) {
    if (_stricmp(reinterpret_cast<const char*>(base + d->Name), "shell32.dll") != 0) continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + (d->OriginalFirstThunk != 0 ? d->OriginalFirstThunk : d->FirstThunk));
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* by_name = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (strcmp(reinterpret_cast<const char*>(by_name->Name), "ShellExecuteA") != 0) continue;
      DWORD old;
      if (!VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old)) continue;
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(&RecordShellExecute);
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
      hooked = true;
    }
  }
  return hooked;
}
