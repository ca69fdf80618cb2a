// The scenario commands for input as a user gives it: keys, text, clicks
// and drags, menus, message boxes and file dialogs.
#include <stdlib.h>

#include "refhost/win/host_app.h"
#include "refhost/win/scenario.h"
#include "refhost/win/scenario_steps.h"
#include "refhost/win/ui_driver.h"

namespace {

bool HasWord(const STEP& s, size_t from, const char* word) {
  for (size_t i = from; i < s.args.size(); ++i)
    if (s.args[i] == word) return true;
  return false;
}

MOUSE_BUTTON Button(const STEP& s, size_t from) {
  if (HasWord(s, from, "right")) return BUTTON_R;
  if (HasWord(s, from, "middle")) return BUTTON_M;
  return BUTTON_L;
}

void Modifiers(const STEP& s, size_t from, bool down) {
  // Released in the reverse order.
  const struct {
    const char* word;
    WORD vk;
  } kKeys[] = {{"ctrl", VK_CONTROL}, {"shift", VK_SHIFT}, {"alt", VK_MENU}};
  if (down) {
    for (const auto& k : kKeys)
      if (HasWord(s, from, k.word)) HoldKey(k.vk, true);
  } else {
    for (int i = 2; i >= 0; --i)
      if (HasWord(s, from, kKeys[i].word)) HoldKey(kKeys[i].vk, false);
  }
}

// The pointer is moved first, and the buttons are pressed at a later idle
// tick once the system has it there: a press sent with the move may reach
// the window the pointer was over before.
bool PointerAt(STEP& s, POINT p) {
  POINT now;
  if (GetCursorPos(&now) && labs(now.x - p.x) <= 1 && labs(now.y - p.y) <= 1) return true;
  MoveMouse(p);
  s.error = "the pointer does not get to " + std::to_string(p.x) + "," + std::to_string(p.y);
  return false;
}

POINT CentreOf(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Activate(HWND hwnd) {
  SetForegroundWindow(GetAncestor(hwnd, GA_ROOT));
  SetFocus(hwnd);
}

}  // namespace

STEP_RESULT Hold(STEP& s) {
  WORD vk = KeyCode(Arg(s, 0));
  if (vk == 0) return Fail(s, "unknown key " + Arg(s, 0));
  HoldKey(vk, true);
  return STEP_DONE;
}

STEP_RESULT Release(STEP& s) {
  WORD vk = KeyCode(Arg(s, 0));
  if (vk == 0) return Fail(s, "unknown key " + Arg(s, 0));
  HoldKey(vk, false);
  return STEP_DONE;
}

// key [ctrl+][shift+][alt+]NAME
STEP_RESULT Key(STEP& s) {
  std::string combo = Arg(s, 0);
  bool ctrl = false, shift = false, alt = false;
  for (;;) {
    size_t plus = combo.find('+');
    if (plus == std::string::npos || plus + 1 == combo.size()) break;
    std::string m = combo.substr(0, plus);
    if (m == "ctrl") ctrl = true;
    else if (m == "shift") shift = true;
    else if (m == "alt") alt = true;
    else return Fail(s, "unknown modifier " + m);
    combo = combo.substr(plus + 1);
  }
  WORD vk = KeyCode(combo);
  if (vk == 0) return Fail(s, "unknown key " + combo);
  PressKey(vk, ctrl, shift, alt);
  return STEP_DONE;
}

// type [TARGET] TEXT: ASCII text as keystrokes; with a target, that window
// gets the focus first. Japanese text cannot be typed into an ANSI edit
// under Wine: use settext.
STEP_RESULT Type(STEP& s) {
  std::string text = Arg(s, s.args.size() - 1);
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return Fail(s, "type takes ASCII text; use settext");
  if (s.args.size() == 2) {
    SCN_TARGET t;
    HWND w = Window(s, s.args[0], &t);
    if (w == nullptr) return STEP_RETRY;
    Activate(w);
  }
  TypeAscii(text);
  return STEP_DONE;
}

STEP_RESULT SetText(STEP& s) {
  SCN_TARGET t;
  HWND w = Window(s, s.args[0], &t);
  if (w == nullptr) return STEP_RETRY;
  SendMessageA(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Utf8ToAnsiText(Arg(s, 1)).c_str()));
  return STEP_DONE;
}

// click TARGET [right|middle] [double] [shift] [ctrl] [alt]
STEP_RESULT ClickStep(STEP& s) {
  SCN_TARGET t;
  HWND w;
  POINT p;
  if (!Point(s, s.args[0], &t, &w, &p)) return STEP_RETRY;
  if (!IsWindowVisible(w)) {
    s.error = "the window is not visible";
    return STEP_RETRY;
  }
  if (!PointerAt(s, p)) return STEP_RETRY;
  Modifiers(s, 1, true);
  Click(p, Button(s, 1), HasWord(s, 1, "double"));
  Modifiers(s, 1, false);
  return STEP_DONE;
}

STEP_RESULT Press(STEP& s) {
  SCN_TARGET t;
  HWND w;
  POINT p;
  if (!Point(s, s.args[0], &t, &w, &p)) return STEP_RETRY;
  if (!PointerAt(s, p)) return STEP_RETRY;
  PressButton(p, Button(s, 1), true);
  return STEP_DONE;
}

STEP_RESULT MoveTo(STEP& s) {
  SCN_TARGET t;
  HWND w;
  POINT p;
  if (!Point(s, s.args[0], &t, &w, &p)) return STEP_RETRY;
  MoveMouse(p);
  return STEP_DONE;
}

STEP_RESULT ReleaseButton(STEP& s) {
  SCN_TARGET t;
  HWND w;
  POINT p;
  if (!Point(s, s.args[0], &t, &w, &p)) return STEP_RETRY;
  if (!PointerAt(s, p)) return STEP_RETRY;
  PressButton(p, Button(s, 1), false);
  return STEP_DONE;
}

// drag TARGET@FROM to TO [right|middle] [shift] [ctrl] [alt]: TO is a
// point in the same window (x,y or world:x,y,z). As a hand does it: the
// button goes down, the pointer moves in steps, each at its own idle tick,
// and the button comes up where the pointer is.
STEP_RESULT Drag(STEP& s) {
  if (Arg(s, 1) != "to") return Fail(s, "usage: drag TARGET to POINT");
  SCN_TARGET t, to;
  HWND w;
  POINT a, b;
  if (!Point(s, s.args[0], &t, &w, &a)) return s.attempt == 0 ? STEP_RETRY : Fail(s, s.error);
  if (!ParseTarget("main@" + Arg(s, 2), &to, &s.error)) return STEP_FAIL;
  SCN_TARGET end = t;
  end.point = to.point;
  end.x = to.x, end.y = to.y, end.z = to.z;
  end.bone = to.bone;
  if (!TargetPoint(end, w, &b, &s.error)) return STEP_FAIL;
  MOUSE_BUTTON button = Button(s, 3);
  const int kSteps = 6;
  int& phase = Run().phase;
  if (s.attempt == 0) phase = 0;
  if (phase == 0) {
    if (!PointerAt(s, a)) return STEP_RETRY;
    Modifiers(s, 3, true);
    PressButton(a, button, true);
    phase = 1;
    return STEP_RETRY;
  }
  if (phase <= kSteps) {
    MoveMouse(POINT{a.x + (b.x - a.x) * phase / kSteps, a.y + (b.y - a.y) * phase / kSteps});
    ++phase;
    return STEP_RETRY;
  }
  if (!PointerAt(s, b)) return STEP_RETRY;
  PressButton(b, button, false);
  Modifiers(s, 3, false);
  return STEP_DONE;
}

STEP_RESULT Focus(STEP& s) {
  SCN_TARGET t;
  HWND w = Window(s, s.args[0], &t);
  if (w == nullptr) return STEP_RETRY;
  Activate(w);
  return STEP_DONE;
}

// command TARGET ID: WM_COMMAND as a menu posts it.
STEP_RESULT Command(STEP& s) {
  SCN_TARGET t;
  long id;
  if (!Int(s, 1, &id)) return STEP_FAIL;
  HWND w = Window(s, s.args[0], &t);
  if (w == nullptr) return STEP_RETRY;
  PostMessageA(w, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
  return STEP_DONE;
}

STEP_RESULT ChooseMenu(STEP& s) {
  long id;
  if (!Int(s, 0, &id)) return STEP_FAIL;
  HMENU menu = OpenMenu(nullptr);
  if (menu == nullptr) {
    s.error = "no menu is open";
    return STEP_RETRY;
  }
  int pos = MenuItemPosition(menu, static_cast<int>(id));
  if (pos < 0) return Fail(s, "the open menu has no item " + Arg(s, 0));
  if (GetMenuState(menu, static_cast<UINT>(pos), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED))
    return Fail(s, "the menu item " + Arg(s, 0) + " is greyed");
  RECT r;
  if (!GetMenuItemRect(nullptr, menu, static_cast<UINT>(pos), &r)) return Fail(s, "cannot find where the item is");
  POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  if (!PointerAt(s, p)) return STEP_RETRY;
  Click(p, BUTTON_L, false);
  return STEP_DONE;
}

// answer BUTTON: clicks a button of the message box or modal dialog on top.
STEP_RESULT Answer(STEP& s) {
  const struct {
    const char* name;
    int id;
  } kButtons[] = {{"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT}, {"retry", IDRETRY},
                  {"ignore", IDIGNORE}, {"yes", IDYES},       {"no", IDNO}};
  long id = -1;
  for (const auto& b : kButtons)
    if (Arg(s, 0) == b.name) id = b.id;
  if (id < 0 && !Int(s, 0, &id)) return STEP_FAIL;
  SCN_TARGET t;
  t.kind = SCN_TARGET::DIALOG;
  HWND dialog = FindTarget(t, &s.error);
  if (dialog == nullptr) return STEP_RETRY;
  HWND button = GetDlgItem(dialog, static_cast<int>(id));
  if (button == nullptr || !IsWindowVisible(button)) return Fail(s, "the dialog has no button " + Arg(s, 0));
  POINT p = CentreOf(button);
  if (!PointerAt(s, p)) return STEP_RETRY;
  Say("answer: \"%s\" %s", WindowText(dialog).c_str(), WindowText(button).c_str());
  Click(p, BUTTON_L, false);
  return STEP_DONE;
}

// choose-file PATH: the full path typed into the first edit of the file
// dialog on top, then Enter (the system's dialogs have their own ids).
STEP_RESULT ChooseFile(STEP& s) {
  SCN_TARGET t;
  std::string unused;
  if (!ParseTarget("dialog/Edit", &t, &unused)) return STEP_FAIL;
  HWND edit = FindTarget(t, &s.error);
  if (edit == nullptr) return STEP_RETRY;
  std::string path = ResolvePath(Arg(s, 0), false);
  Activate(edit);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  bool ascii = true;
  for (char c : path) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  // Typed as a user types it; text that cannot be typed into an ANSI edit
  // under Wine is set instead.
  if (ascii) TypeAscii(path);
  else SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Utf8ToAnsiText(path).c_str()));
  PressKey(VK_RETURN, false, false, false);
  return STEP_DONE;
}
