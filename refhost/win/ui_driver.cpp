/*
 * Drives the host's windows from outside, the way a user would. It finds the calling thread's
 * windows by role, caption, modal state or open menu, turns a scenario target into a screen point,
 * and sends mouse and keyboard input through SendInput. Every non-empty send sets a flag that
 * TakeInputSent reads and clears, so the runner knows to wait for several idle ticks. The file
 * also saves screen areas as PNG, reads single pixels, reaches the handle of an open popup menu,
 * and edits a fixed settings key under HKEY_CURRENT_USER. Window searches use EnumThreadWindows on
 * the current thread, so they see only windows of the thread that calls them.
 */
#include "refhost/win/ui_driver.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "refhost/png.h"
#include "refhost/win/host_app.h"

namespace {

// Callback for EnumThreadWindows: it appends every window it is given and returns TRUE so the
// enumeration runs to the end.
BOOL CALLBACK Collect(HWND hwnd, LPARAM p) {
  reinterpret_cast<std::vector<HWND>*>(p)->push_back(hwnd);
  return TRUE;
}

// The thread's top-level windows, topmost first.
std::vector<HWND> ThreadWindows() {
  std::vector<HWND> list;
  EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(&list));
  return list;
}

std::string ClassOf(HWND hwnd) {
  // The buffer starts empty, so a failed GetClassNameA yields "" rather than garbage.
  char name[128] = "";
  GetClassNameA(hwnd, name, sizeof name);
  return name;
}

// Owned by the host main window, directly or through other owned windows.
bool OwnedByMain(HWND hwnd) {
  HWND main = App().main;
  // This follows the owner chain, not the parent chain. A window with no owner, including the main
  // window itself, gives false.
  for (HWND o = GetWindow(hwnd, GW_OWNER); o != nullptr; o = GetWindow(o, GW_OWNER))
    if (o == main) return true;
  return false;
}

HWND FindByCaption(const std::string& caption) {
  HWND hidden = nullptr;
  // A visible match wins at once. Otherwise the first hidden match in enumeration order is kept,
  // and nullptr means no owned window has exactly that caption.
  for (HWND w : ThreadWindows()) {
    if (!OwnedByMain(w) || WindowText(w) != caption) continue;
    if (IsWindowVisible(w)) return w;
    if (hidden == nullptr) hidden = w;
  }
  return hidden;
}

// A modal dialog or message box: a dialog window that is enabled while the
// window that owns it is disabled (the modal loop disabled it).
HWND FindModal() {
  for (HWND w : ThreadWindows()) {
    // "#32770" is the system class of dialog boxes and message boxes. A modeless dialog fails the
    // disabled-owner test below.
    if (ClassOf(w) != "#32770" || !IsWindowVisible(w) || !IsWindowEnabled(w) || !OwnedByMain(w)) continue;
    HWND owner = GetWindow(w, GW_OWNER);
    if (owner != nullptr && !IsWindowEnabled(owner)) return w;
  }
  return nullptr;
}

HWND FindMenuWindow() {
  // "#32768" is the system class of popup menu windows.
  for (HWND w : ThreadWindows())
    if (ClassOf(w) == "#32768" && IsWindowVisible(w)) return w;
  // Menus may belong to the system rather than the thread.
  HWND w = FindWindowA("#32768", nullptr);
  return w != nullptr && IsWindowVisible(w) ? w : nullptr;
}

// A control by id, or the nth descendant of a class ("Edit" is the first,
// "Edit#3" the third, in the order the system lists them).
struct CHILD_SEARCH {
  // When id is 0 or more, the control id alone decides and class_name is ignored. skip counts the
  // matches to pass over before one is taken.
  long id;
  std::string class_name;
  HWND found;
  int skip = 0;
};

BOOL CALLBACK FindChild(HWND hwnd, LPARAM p) {
  CHILD_SEARCH* s = reinterpret_cast<CHILD_SEARCH*>(p);
  bool match = s->id >= 0 ? GetDlgCtrlID(hwnd) == s->id : _stricmp(ClassOf(hwnd).c_str(), s->class_name.c_str()) == 0;
  // The post-decrement means skip 2 passes over two matches and takes the third. Returning FALSE
  // stops the enumeration at the first match that is taken.
  if (!match || s->skip-- > 0) return TRUE;
  s->found = hwnd;
  return FALSE;
}

INPUT MouseInput(DWORD flags) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  return in;
}

INPUT MoveInput(POINT p) {
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT in = MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE);
  // Rounded up: the system maps back by truncating.
  in.mi.dx = (p.x * 65536 + w - 1) / w;
  in.mi.dy = (p.y * 65536 + h - 1) / h;
  return in;
}

DWORD ButtonFlag(MOUSE_BUTTON b, bool down) {
  switch (b) {
    case BUTTON_R: return down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
    case BUTTON_M: return down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP;
    // Any other value, left included, maps to the left button.
    default: return down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  }
}

INPUT KeyInput(WORD vk, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

// Set by Send and cleared only by TakeInputSent.
bool g_input_sent = false;

void Send(std::vector<INPUT>& in) {
  // An empty batch sends nothing and leaves the flag as it was.
  if (in.empty()) return;
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
  g_input_sent = true;
}

}  // namespace

bool TakeInputSent() {
  // Reading clears the flag, so each step reports only the input it sent itself. The runner uses
  // this to choose how many idle ticks to wait.
  bool sent = g_input_sent;
  g_input_sent = false;
  return sent;
}

std::string WindowText(HWND hwnd) {
  int n = GetWindowTextLengthW(hwnd);
  // One extra character for the terminator. The text is then trimmed to what was actually copied,
  // which gives an empty result on failure.
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(hwnd, &text[0], n + 1);
  text.resize(static_cast<size_t>(n > 0 ? n : 0));
  return WideToUtf8(text);
}

bool IsWithin(HWND window, HWND outer) {
  // The window counts as within itself. GetParent also returns the owner of a popup window, so
  // owned popups count as within their owner.
  for (HWND w = window; w != nullptr; w = GetParent(w))
    if (w == outer) return true;
  return false;
}

HWND FindTarget(const SCN_TARGET& t, std::string* error) {
  HOST_APP& app = App();
  HWND w = nullptr;
  switch (t.kind) {
    case SCN_TARGET::MAIN: w = app.main; break;
    case SCN_TARGET::VIEW: w = app.view; break;
    case SCN_TARGET::OBJPANEL: w = app.object_panel; break;
    case SCN_TARGET::SCREEN: w = GetDesktopWindow(); break;
    case SCN_TARGET::DIALOG: w = FindModal(); break;
    case SCN_TARGET::MENU: w = FindMenuWindow(); break;
    case SCN_TARGET::CAPTION: w = FindByCaption(t.caption); break;
  }
  if (w == nullptr || !IsWindow(w)) {
    *error = t.kind == SCN_TARGET::CAPTION  ? "no window \"" + t.caption + "\" owned by the host main window"
             : t.kind == SCN_TARGET::DIALOG ? std::string("no modal dialog or message box is open")
             : t.kind == SCN_TARGET::MENU   ? std::string("no menu is open")
                                            : std::string("the host has no such window");
    return nullptr;
  }
  // Without a control, the top-level window found above is the result.
  if (!t.has_control) return w;
  CHILD_SEARCH s = {t.control_id, t.control_class, nullptr};
  size_t hash = s.class_name.find('#');
  if (hash != std::string::npos) {
    // "Edit#3" becomes class "Edit" with skip 2. "Edit#0" or a suffix that is not a number clamps
    // to skip 0, which takes the first match.
    s.skip = std::max(0, atoi(s.class_name.c_str() + hash + 1) - 1);
    s.class_name.erase(hash);
  }
  // EnumChildWindows visits every descendant, not only direct children, so the count runs across
  // nested controls.
  EnumChildWindows(w, FindChild, reinterpret_cast<LPARAM>(&s));
  if (s.found == nullptr)
    *error = "no control " + (t.control_id >= 0 ? std::to_string(t.control_id) : t.control_class) + " in \"" +
             WindowText(w) + "\"";
  return s.found;
}

namespace {

// A bone's rest point from the plug-in's state: T along it from its pivot
// (0) to its target (1).
bool BonePoint(const std::string& name, float along, float world[3], std::string* error) {
  std::string text;
  if (!PluginDump(&text, error)) return false;
  // The name is converted to ANSI to match the dump's text. The spaces on both sides keep "arm"
  // from matching "arm2".
  std::string ansi = Utf8ToAnsiText(name), key = " name=" + ansi + " ";
  size_t at = 0;
  while ((at = text.find(key, at)) != std::string::npos) {
    size_t line = text.rfind('\n', at);
    line = line == std::string::npos ? 0 : line + 1;
    // A match on a line that does not start with "bone " (an object of the same name, say) is
    // skipped, and the search goes on after it.
    if (text.compare(line, 5, "bone ") == 0) break;
    at += key.size();
  }
  float p[3], q[3];
  const char* pivot = at != std::string::npos ? strstr(text.c_str() + at, "pivot=(") : nullptr;
  const char* target = pivot != nullptr ? strstr(pivot, "target=(") : nullptr;
  if (target == nullptr || sscanf(pivot, "pivot=(%f %f %f)", &p[0], &p[1], &p[2]) != 3 ||
      sscanf(target, "target=(%f %f %f)", &q[0], &q[1], &q[2]) != 3) {
    *error = "the plug-in has no bone " + name;
    return false;
  }
  // Linear interpolation: pivot (0,0,0), target (2,4,0) and along 0.5 give (1,2,0). Values outside
  // 0..1 extend past either end.
  for (int i = 0; i < 3; ++i) world[i] = p[i] + (q[i] - p[i]) * along;
  return true;
}

}  // namespace

bool TargetPoint(const SCN_TARGET& t, HWND window, POINT* screen, std::string* error) {
  // For BONE, t.x holds the fraction along the bone, and the world point comes from the plug-in's
  // dump. Both kinds are projected into the view's client area and then mapped to the screen.
  if (t.point == SCN_TARGET::WORLD || t.point == SCN_TARGET::BONE) {
    float world[3] = {t.x, t.y, t.z}, s[3];
    if (t.point == SCN_TARGET::BONE && !BonePoint(t.bone, t.x, world, error)) return false;
    if (!RefHost().document->scene.WorldToScreen(world, s)) {
      *error = "the world point is behind the camera";
      return false;
    }
    // Adding 0.5 before truncation rounds non-negative coordinates to the nearest pixel.
    POINT p = {static_cast<LONG>(s[0] + 0.5f), static_cast<LONG>(s[1] + 0.5f)};
    ClientToScreen(App().view, &p);
    *screen = p;
    return true;
  }
  if (t.point == SCN_TARGET::CLIENT) {
    POINT p = {static_cast<LONG>(t.x), static_cast<LONG>(t.y)};
    // Only a bare screen target takes its coordinates as screen coordinates already.
    if (t.kind != SCN_TARGET::SCREEN || t.has_control) ClientToScreen(window, &p);
    *screen = p;
    return true;
  }
  RECT r;
  GetWindowRect(window, &r);
  *screen = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  return true;
}

void MoveMouse(POINT screen) {
  std::vector<INPUT> in = {MoveInput(screen)};
  Send(in);
}

void Click(POINT screen, MOUSE_BUTTON button, bool twice) {
  // The move and the button events go in one batch, so nothing moves the cursor between them. Two
  // press/release pairs in that batch can be taken as a double click.
  std::vector<INPUT> in = {MoveInput(screen)};
  for (int i = 0; i < (twice ? 2 : 1); ++i) {
    in.push_back(MouseInput(ButtonFlag(button, true)));
    in.push_back(MouseInput(ButtonFlag(button, false)));
  }
  Send(in);
}

void PressButton(POINT screen, MOUSE_BUTTON button, bool down) {
  std::vector<INPUT> in = {MoveInput(screen), MouseInput(ButtonFlag(button, down))};
  Send(in);
}

void PressKey(WORD vk, bool ctrl, bool shift, bool alt) {
  std::vector<INPUT> in;
  // Modifiers go down in the order ctrl, shift, alt and come up in the reverse order, so the key
  // is seen with all of them held.
  if (ctrl) in.push_back(KeyInput(VK_CONTROL, false));
  if (shift) in.push_back(KeyInput(VK_SHIFT, false));
  if (alt) in.push_back(KeyInput(VK_MENU, false));
  in.push_back(KeyInput(vk, false));
  in.push_back(KeyInput(vk, true));
  if (alt) in.push_back(KeyInput(VK_MENU, true));
  if (shift) in.push_back(KeyInput(VK_SHIFT, true));
  if (ctrl) in.push_back(KeyInput(VK_CONTROL, true));
  Send(in);
}

void HoldKey(WORD vk, bool down) {
  // KeyInput takes "up", so down = true sends a key-down.
  std::vector<INPUT> in = {KeyInput(vk, !down)};
  Send(in);
}

void TypeAscii(const std::string& text) {
  std::vector<INPUT> in;
  for (char c : text)
    for (int up = 0; up < 2; ++up) {
      INPUT i = {};
      i.type = INPUT_KEYBOARD;
      // Each byte becomes one UTF-16 unit of the same value. Bytes of 128 and above come out as
      // U+0080..U+00FF and are not decoded as UTF-8.
      i.ki.wScan = static_cast<WORD>(static_cast<unsigned char>(c));
      i.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
      in.push_back(i);
    }
  Send(in);
}

WORD KeyCode(const std::string& name) {
  if (name.size() == 1) {
    char c = name[0];
    // Letter and digit virtual-key codes equal their uppercase ASCII codes, so "a" gives 'A'.
    if (c >= 'a' && c <= 'z') return static_cast<WORD>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<WORD>(c);
  }
  static const struct {
    const char* name;
    WORD vk;
  } kNames[] = {{"enter", VK_RETURN}, {"return", VK_RETURN}, {"tab", VK_TAB},     {"escape", VK_ESCAPE},
                {"esc", VK_ESCAPE},   {"delete", VK_DELETE}, {"del", VK_DELETE},  {"back", VK_BACK},
                {"backspace", VK_BACK}, {"space", VK_SPACE}, {"up", VK_UP},       {"down", VK_DOWN},
                {"left", VK_LEFT},    {"right", VK_RIGHT},   {"home", VK_HOME},   {"end", VK_END},
                {"pageup", VK_PRIOR}, {"pagedown", VK_NEXT}, {"shift", VK_SHIFT}, {"ctrl", VK_CONTROL},
                {"alt", VK_MENU},     {"insert", VK_INSERT}};
  for (const auto& k : kNames)
    if (_stricmp(k.name, name.c_str()) == 0) return k.vk;
  // "F5" gives VK_F1 + 4. "F13" and "Fx" fall through to the numeric form below.
  if ((name[0] == 'f' || name[0] == 'F') && name.size() <= 3) {
    int n = atoi(name.c_str() + 1);
    if (n >= 1 && n <= 12) return static_cast<WORD>(VK_F1 + n - 1);
  }
  long code;
  // A plain number from 1 to 255 is used as a virtual-key code as it stands. 0 means the name is
  // unknown.
  if (ParseInt(name, &code) && code > 0 && code < 256) return static_cast<WORD>(code);
  return 0;
}

bool SaveScreen(HWND hwnd, const std::string& path, std::string* error) {
  RECT r;
  // No window, or the desktop window, means the whole primary screen.
  if (hwnd == nullptr || hwnd == GetDesktopWindow()) {
    r = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  } else {
    // Draw areas paint through GetDC, which printing a window misses: the
    // pixels come from the screen (the caller lets everything paint first).
    GetWindowRect(hwnd, &r);
  }
  // Flushes this thread's batched GDI drawing so the copy sees it.
  GdiFlush();
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) {
    *error = "the window has no area";
    return false;
  }
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  SelectObject(memory, old);
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = w;
  info.biHeight = -h;  // top row first
  info.biPlanes = 1;
  info.biBitCount = 32;
  info.biCompression = BI_RGB;
  std::vector<BYTE> bgra(static_cast<size_t>(w) * h * 4);
  // GetDIBits returns the bitmap as 32-bit pixels in blue, green, red, padding order. Anything
  // other than h rows counts as a failure.
  int lines = GetDIBits(memory, bitmap, 0, h, bgra.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (lines != h) {
    *error = "cannot read the screen";
    return false;
  }
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) {
    rgb[i * 3] = bgra[i * 4 + 2];
    rgb[i * 3 + 1] = bgra[i * 4 + 1];
    rgb[i * 3 + 2] = bgra[i * 4];
  }
  // The PNG writer takes a narrow path, so the UTF-8 path is converted first.
  if (!WritePng(Utf8ToAnsiText(path).c_str(), rgb.data(), w, h)) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

bool ScreenPixel(POINT p, unsigned* rgb) {
  GdiFlush();
  HDC screen = GetDC(nullptr);
  COLORREF c = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
  if (c == CLR_INVALID) return false;
  *rgb = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  return true;
}

HMENU OpenMenu(HWND* menu_window) {
  HWND w = FindMenuWindow();
  if (menu_window != nullptr) *menu_window = w;
  if (w == nullptr) return nullptr;
  // MN_GETHMENU asks the popup menu window for its menu handle. With no menu open, both results
  // are null.
  return reinterpret_cast<HMENU>(SendMessageA(w, 0x01E1 /* MN_GETHMENU */, 0, 0));
}

int MenuItemPosition(HMENU menu, int command) {
  int n = GetMenuItemCount(menu);
  // GetMenuItemID gives -1 for an item that opens a submenu. A failed GetMenuItemCount returns -1,
  // so the loop does not run.
  for (int i = 0; i < n; ++i)
    if (static_cast<int>(GetMenuItemID(menu, i)) == command) return i;
  return -1;
}

const char* const kSettingsKey = "Software\\Zenta\\MQRigvane";

namespace {

bool DeleteTree(HKEY parent, const char* name) {
  HKEY key;
  // A key that is already missing counts as deleted.
  if (RegOpenKeyExA(parent, name, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return true;
  for (;;) {
    char child[256];
    DWORD size = sizeof child;
    // Index 0 is read every time because each deletion shifts the remaining subkeys down. The loop
    // stops when none are left or one cannot be deleted, and the final RegDeleteKeyA then fails
    // while children remain.
    if (RegEnumKeyExA(key, 0, child, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (!DeleteTree(key, child)) break;
  }
  RegCloseKey(key);
  return RegDeleteKeyA(parent, name) == ERROR_SUCCESS;
}

}  // namespace

bool DeleteSettingsKey() { return DeleteTree(HKEY_CURRENT_USER, kSettingsKey); }

bool RegistrySet(const std::string& name, DWORD type, const std::vector<BYTE>& bytes, std::string* error) {
  HKEY key;
  // Creates the key when it is missing, so a value can be set on a clean registry.
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    *error = "cannot create the settings key";
    return false;
  }
  LONG r = RegSetValueExA(key, name.c_str(), 0, type, bytes.empty() ? nullptr : bytes.data(), static_cast<DWORD>(bytes.size()));
  RegCloseKey(key);
  if (r != ERROR_SUCCESS) *error = "cannot set " + name;
  return r == ERROR_SUCCESS;
}

bool RegistryDelete(const std::string& name) {
  HKEY key;
  // Returns false when either the key or the value is missing.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
  LONG r = RegDeleteValueA(key, name.c_str());
  RegCloseKey(key);
  return r == ERROR_SUCCESS;
}

bool RegistryGet(const std::string& name, DWORD* type, std::vector<BYTE>* bytes) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD size = 0;
  // The first query only learns the size; the second reads into a buffer of that size. A value
  // with zero bytes is read with a null buffer.
  LONG r = RegQueryValueExA(key, name.c_str(), nullptr, type, nullptr, &size);
  if (r == ERROR_SUCCESS) {
    bytes->assign(size, 0);
    r = RegQueryValueExA(key, name.c_str(), nullptr, type, bytes->empty() ? nullptr : bytes->data(), &size);
    // The buffer is trimmed to the size actually returned by the second read.
    bytes->resize(size);
  }
  RegCloseKey(key);
  return r == ERROR_SUCCESS;
}
