// Renders every dialog template of a plug-in file as a user would see it,
// and writes one screenshot per template:
//
//   template_shots.exe PLUGIN.dll OUTPUT_FOLDER
//
// writes OUTPUT_FOLDER/<id>.bmp for every dialog resource and finally
// OUTPUT_FOLDER/result.txt ("ok <count>" or "failed <count>"). The plug-in
// file is only read for its resources, never run. Child templates (list rows,
// the timeline's command strip) are shown inside a plain popup window so
// that they appear on their own. Meant to run inside a Wine virtual desktop,
// where Wine draws frames and captions.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

BOOL CALLBACK CollectId(HMODULE, LPCSTR, LPSTR name, LONG_PTR out) {
  if (IS_INTRESOURCE(name)) reinterpret_cast<std::vector<int>*>(out)->push_back(static_cast<int>(reinterpret_cast<ULONG_PTR>(name)));
  return TRUE;
}

DWORD TemplateStyle(HMODULE module, int id) {
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5));  // RT_DIALOG
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const BYTE* p = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  if (!p || SizeofResource(module, found) < 16) return 0;
  DWORD value;
  bool extended = p[0] == 1 && p[1] == 0 && p[2] == 0xFF && p[3] == 0xFF;
  memcpy(&value, p + (extended ? 12 : 0), sizeof value);
  return value;
}

// Lets the windows paint: everything queued is dispatched for a while.
void Pump(int milliseconds) {
  DWORD end = GetTickCount() + milliseconds;
  do {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(10);
  } while (static_cast<LONG>(GetTickCount() - end) < 0);
}

// Copies the window's outer rectangle from the screen into a 24-bit BMP.
bool Capture(HWND window, const std::string& path) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  GdiFlush();
  Pump(100);
  RECT r;
  GetWindowRect(window, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  SelectObject(memory, old);

  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = w;
  info.biHeight = h;  // bottom-up, as a BMP file stores it
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  int stride = (w * 3 + 3) & ~3;
  std::vector<BYTE> pixels(static_cast<size_t>(stride) * h);
  int lines = GetDIBits(memory, bitmap, 0, h, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (lines != h) return false;

  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  FILE* out = fopen(path.c_str(), "wb");
  if (!out) return false;
  bool ok = fwrite(&file, sizeof file, 1, out) == 1 && fwrite(&info, sizeof info, 1, out) == 1 &&
            fwrite(pixels.data(), 1, pixels.size(), out) == pixels.size();
  return fclose(out) == 0 && ok;
}

const char kHostClass[] = "RigvaneTemplateHost";
const int kMargin = 8;

// One template: created with a dialog procedure that does nothing, shown at
// a fixed place, captured, destroyed.
bool Render(HMODULE module, int id, const std::string& folder) {
  bool child = (TemplateStyle(module, id) & WS_CHILD) != 0;
  HWND host = nullptr;
  if (child) {
    char title[64];
    snprintf(title, sizeof title, "%d (child)", id);
    host = CreateWindowExA(0, kHostClass, title, WS_POPUP | WS_CAPTION, 24, 24, 200, 100, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
    if (!host) return false;
  }
  HWND dialog = CreateDialogParamA(module, MAKEINTRESOURCEA(id), host, PlainDialogProc, 0);
  if (!dialog) {
    if (host) DestroyWindow(host);
    return false;
  }
  HWND shown = dialog;
  if (child) {
    RECT r;
    GetWindowRect(dialog, &r);
    RECT outer = {0, 0, r.right - r.left + 2 * kMargin, r.bottom - r.top + 2 * kMargin};
    AdjustWindowRectEx(&outer, WS_POPUP | WS_CAPTION, FALSE, 0);
    SetWindowPos(host, HWND_TOP, 24, 24, outer.right - outer.left, outer.bottom - outer.top, SWP_SHOWWINDOW);
    SetWindowPos(dialog, nullptr, kMargin, kMargin, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    shown = host;
  } else {
    SetWindowPos(dialog, HWND_TOP, 24, 24, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  }
  Pump(300);
  bool ok = Capture(shown, folder + "/" + std::to_string(id) + ".bmp");
  RECT r;
  GetWindowRect(shown, &r);
  printf("template %d: %ld x %ld pixels%s\n", id, r.right - r.left, r.bottom - r.top, ok ? "" : ", NOT captured");
  DestroyWindow(shown);
  Pump(50);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: template_shots PLUGIN.dll OUTPUT_FOLDER\n");
    return 2;
  }
  std::string folder = argv[2];
  WNDCLASSA host_class = {};
  host_class.lpfnWndProc = DefWindowProcA;
  host_class.hInstance = GetModuleHandleA(nullptr);
  host_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  host_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  host_class.lpszClassName = kHostClass;
  RegisterClassA(&host_class);

  int count = 0, failed = 0;
  HMODULE module = LoadLibraryExA(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) {
    fprintf(stderr, "cannot load %s as a data file\n", argv[1]);
    failed = 1;
  } else {
    std::vector<int> ids;
    EnumResourceNamesA(module, MAKEINTRESOURCEA(5), CollectId, reinterpret_cast<LONG_PTR>(&ids));  // RT_DIALOG
    std::sort(ids.begin(), ids.end());
    for (int id : ids) {
      ++count;
      if (!Render(module, id, folder)) {
        fprintf(stderr, "template %d could not be rendered\n", id);
        ++failed;
      }
    }
    if (count == 0) failed = 1;
  }
  FILE* result = fopen((folder + "/result.txt").c_str(), "w");
  if (result) {
    fprintf(result, failed ? "failed %d\n" : "ok %d\n", failed ? failed : count);
    fclose(result);
  }
  fflush(stdout);
  return failed ? 1 : 0;
}
