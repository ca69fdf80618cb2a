// The host's main window: a 3D view whose mouse and keys become the
// plug-in's view events, and the host's own object panel beside it. The
// host knows nothing of the plug-in's windows: its message loop
// (scenario_runner.cpp) dispatches their messages without IsDialogMessage.
#include <windows.h>
#include <commdlg.h>
#include <windowsx.h>

#include <vector>

#include "refhost/win/host_app.h"

namespace {

const char* kMainClass = "RefHostMainWindow";
const char* kViewClass = "RefHostView";
const char* kObjectPanelClass = "TFormObjPanel";
const int kObjectPanelWidth = 160;

bool g_was_minimised = false;

// One view event: the scene, the position and wheel, and the buttons and
// modifiers, as the host's key/value list.
int ViewEvent(int code, int x, int y, int wheel, int buttons) {
  RH_DOCUMENT* doc = RefHost().document;
  KEYVALUE option[] = {{"scene", &doc->scene},        {"mouse_pos_x", &x}, {"mouse_pos_y", &y},
                       {"mouse_wheel", &wheel},       {"button_state", &buttons}, {nullptr, nullptr}};
  return SendEvent(code, option);
}

int KeyEvent(int code, int key) {
  RH_DOCUMENT* doc = RefHost().document;
  int buttons = ButtonState();
  KEYVALUE option[] = {{"scene", &doc->scene}, {"key", &key}, {"button_state", &buttons}, {nullptr, nullptr}};
  return SendEvent(code, option);
}

// Mouse messages carry their buttons and modifiers in wparam, with the
// same bits as "button_state".
int Buttons(WPARAM wparam) {
  return static_cast<int>(wparam & (MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL | MK_MBUTTON | MK_XBUTTON1));
}

// The view shows the latest rendering of the first view, or an empty grey
// area while there is none of its size.
void PaintView(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  const std::vector<RH_IMAGE>& images = RefHost().images;
  if (!images.empty() && images[0].width == r.right && images[0].height == r.bottom && r.right > 0) {
    const RH_IMAGE& im = images[0];
    // Device-independent rows are blue, green, red, four-byte aligned.
    int stride = (im.width * 3 + 3) & ~3;
    std::vector<uint8_t> bgr(static_cast<size_t>(stride) * im.height);
    for (int y = 0; y < im.height; ++y)
      for (int x = 0; x < im.width; ++x) {
        const uint8_t* p = &im.rgb[(static_cast<size_t>(y) * im.width + x) * 3];
        uint8_t* q = &bgr[static_cast<size_t>(y) * stride + x * 3];
        q[0] = p[2], q[1] = p[1], q[2] = p[0];
      }
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = im.width;
    info.bmiHeader.biHeight = -im.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, im.width, im.height, 0, 0, 0, im.height, bgr.data(), &info, DIB_RGB_COLORS);
  } else {
    HBRUSH brush = CreateSolidBrush(RGB(64, 64, 72));
    FillRect(dc, &ps.rcPaint, brush);
    DeleteObject(brush);
  }
  EndPaint(hwnd, &ps);
}

void ShowDrawingPass() {
  if (App().view != nullptr) InvalidateRect(App().view, nullptr, FALSE);
}

LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
      SetFocus(hwnd);
      SetCapture(hwnd);
      ViewEvent(message == WM_LBUTTONDOWN ? 120 : message == WM_MBUTTONDOWN ? 123 : 126, x, y, 0, Buttons(wparam));
      return 0;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP: {
      int code = message == WM_LBUTTONUP ? 122 : message == WM_MBUTTONUP ? 125 : 128;
      if ((wparam & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON)) == 0) ReleaseCapture();
      ViewEvent(code, x, y, 0, Buttons(wparam));
      return 0;
    }
    case WM_MOUSEMOVE: {
      int code = (wparam & MK_LBUTTON) ? 121 : (wparam & MK_MBUTTON) ? 124 : (wparam & MK_RBUTTON) ? 127 : 129;
      ViewEvent(code, x, y, 0, Buttons(wparam));
      return 0;
    }
    case WM_MOUSEWHEEL: {
      POINT p = {x, y};
      ScreenToClient(hwnd, &p);
      ViewEvent(130, p.x, p.y, GET_WHEEL_DELTA_WPARAM(wparam), Buttons(GET_KEYSTATE_WPARAM(wparam)));
      return 0;
    }
    case WM_KEYDOWN:
      KeyEvent(140, static_cast<int>(wparam));
      return 0;
    case WM_KEYUP:
      KeyEvent(141, static_cast<int>(wparam));
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS;
    case WM_PAINT:
      PaintView(hwnd);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

// The host's object panel: the document's objects, one line each, with
// whether each is shown.
LRESULT CALLBACK ObjectPanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_PAINT) return DefWindowProcA(hwnd, message, wparam, lparam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TextOutW(dc, 6, 4, L"Objects", 7);
  int y = 24;
  for (const RH_OBJECT* o : RefHost().document->objects) {
    std::wstring line = std::wstring(o->visible != 0 ? L"\u25CF " : L"\u25CB ") + Utf8ToWide(AnsiToUtf8Text(o->name));
    TextOutW(dc, 6, y, line.c_str(), static_cast<int>(line.size()));
    y += 16;
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
  return 0;
}

// The host's File > Open: its own file dialog, then the document.
void OpenThroughDialog(HWND owner) {
  char path[MAX_PATH] = "";
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = "Documents (*.xml)\0*.xml\0All files\0*.*\0";
  ofn.lpstrFile = path;
  ofn.nMaxFile = MAX_PATH;
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameA(&ofn)) return;
  std::string error;
  if (!OpenDocument(AnsiToUtf8Text(path), &error)) RefHostFault("the host could not open " + AnsiToUtf8Text(path) + ": " + error);
}

// Windows keeps every window a window owns above it. Wine's windows on the
// X server do not follow that for an owned window that lost its popup
// style (the object list taking the place of the host's object panel): the
// main window covers it each time it comes to the front. Once the front has
// changed, the host stacks its owned windows above itself again, in the
// order they have among themselves, moving each so that the X server sees
// the change.
const UINT kRaiseOwned = WM_APP + 1;
bool g_raise_posted = false;

void PostRaiseOwned(HWND main) {
  if (g_raise_posted) return;
  g_raise_posted = PostMessageA(main, kRaiseOwned, 0, 0) != FALSE;
}

void RaiseOwnedWindows(HWND main) {
  g_raise_posted = false;
  std::vector<HWND> owned;
  for (HWND w = GetTopWindow(nullptr); w != nullptr; w = GetWindow(w, GW_HWNDNEXT))
    if (w != main && GetWindow(w, GW_OWNER) == main && IsWindowVisible(w)) owned.push_back(w);
  const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
  for (size_t i = owned.size(); i-- > 0;) {
    SetWindowPos(owned[i], HWND_BOTTOM, 0, 0, 0, 0, flags);
    SetWindowPos(owned[i], HWND_TOP, 0, 0, 0, 0, flags);
  }
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ACTIVATE:
    case WM_ENABLE:
      PostRaiseOwned(hwnd);
      return DefWindowProcA(hwnd, message, wparam, lparam);
    case WM_WINDOWPOSCHANGED:
      if ((reinterpret_cast<const WINDOWPOS*>(lparam)->flags & SWP_NOZORDER) == 0) PostRaiseOwned(hwnd);
      return DefWindowProcA(hwnd, message, wparam, lparam);
    case kRaiseOwned:
      RaiseOwnedWindows(hwnd);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wparam) == HOST_COMMAND_OPEN) OpenThroughDialog(hwnd);
      return 0;
    case WM_SIZE:
      // The host tells the plug-in when it is minimised and restored.
      if (wparam == SIZE_MINIMIZED && !g_was_minimised) {
        g_was_minimised = true;
        int on = 1;
        SendEvent(102, &on);
      } else if (wparam != SIZE_MINIMIZED && g_was_minimised) {
        g_was_minimised = false;
        int off = 0;
        SendEvent(102, &off);
      }
      return 0;
    case WM_CLOSE:
      return 0;  // the scenario decides when the host ends
    case WM_SETFOCUS:
      if (App().view != nullptr) SetFocus(App().view);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

void Register(const char* name, WNDPROC proc, HCURSOR cursor) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = cursor;
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = name;
  RegisterClassA(&wc);
}

}  // namespace

int ButtonState() {
  int b = 0;
  if (GetKeyState(VK_LBUTTON) < 0) b |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) b |= MK_RBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) b |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) b |= MK_CONTROL;
  if (GetKeyState(VK_MBUTTON) < 0) b |= MK_MBUTTON;
  return b;
}

void FitViewToScene() {
  HOST_APP& app = App();
  if (app.main == nullptr) return;
  const RH_SCENE& scene = RefHost().document->scene;
  RECT r = {0, 0, scene.width + kObjectPanelWidth, scene.height};
  DWORD style = static_cast<DWORD>(GetWindowLongA(app.main, GWL_STYLE));
  AdjustWindowRect(&r, style, FALSE);
  SetWindowPos(app.main, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  MoveWindow(app.view, 0, 0, scene.width, scene.height, TRUE);
  MoveWindow(app.object_panel, scene.width, 0, kObjectPanelWidth, scene.height, TRUE);
}

bool CreateHostWindows(std::string* error) {
  HOST_APP& app = App();
  Register(kMainClass, MainProc, LoadCursor(nullptr, IDC_ARROW));
  Register(kViewClass, ViewProc, LoadCursor(nullptr, IDC_CROSS));
  Register(kObjectPanelClass, ObjectPanelProc, LoadCursor(nullptr, IDC_ARROW));
  HINSTANCE module = GetModuleHandleA(nullptr);
  app.main = CreateWindowExA(0, kMainClass, "Reference host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 800, 520,
                             nullptr, nullptr, module, nullptr);
  if (app.main == nullptr) {
    *error = "cannot create the host main window";
    return false;
  }
  app.view = CreateWindowExA(0, kViewClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 640, 480, app.main, nullptr, module, nullptr);
  app.object_panel = CreateWindowExA(0, kObjectPanelClass, "Objects", WS_CHILD | WS_VISIBLE, 640, 0, kObjectPanelWidth,
                                     480, app.main, nullptr, module, nullptr);
  RefHost().main_window = app.main;
  // The view shows what the plug-in draws: every pass is rendered.
  RefHost().render_views = true;
  RefHost().after_draw = ShowDrawingPass;
  FitViewToScene();
  ShowWindow(app.main, SW_SHOWNORMAL);
  UpdateWindow(app.main);
  SetForegroundWindow(app.main);
  SetFocus(app.view);
  g_was_minimised = false;
  return true;
}

void DestroyHostWindows() {
  HOST_APP& app = App();
  if (app.main != nullptr && IsWindow(app.main)) DestroyWindow(app.main);
  app.main = app.view = app.object_panel = nullptr;
  RefHost().main_window = nullptr;
  RefHost().after_draw = nullptr;
}
