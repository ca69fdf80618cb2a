// The scenario language's commands: one table, one function per command.
// The README lists them; a new command is a function and a table entry.
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>
#include <psapi.h>

#include <deque>
#include <set>
#include <sstream>

#include "refhost/win/host_app.h"
#include "refhost/win/scenario.h"
#include "refhost/win/ui_driver.h"

namespace {

// ---- helpers

std::string Arg(const STEP& s, size_t i) { return i < s.args.size() ? Unquote(s.args[i]) : std::string(); }

bool HasWord(const STEP& s, size_t from, const char* word) {
  for (size_t i = from; i < s.args.size(); ++i)
    if (s.args[i] == word) return true;
  return false;
}

bool Int(STEP& s, size_t i, long* v) {
  if (ParseInt(Arg(s, i), v)) return true;
  s.error = "\"" + Arg(s, i) + "\" is not a number";
  return false;
}

bool Float(STEP& s, size_t i, float* v) {
  if (ParseFloat(Arg(s, i), v)) return true;
  s.error = "\"" + Arg(s, i) + "\" is not a number";
  return false;
}

bool OnOff(STEP& s, size_t i, bool* on) {
  std::string w = Arg(s, i);
  if (w == "on" || w == "1") *on = true;
  else if (w == "off" || w == "0") *on = false;
  else {
    s.error = "expected on or off, not \"" + w + "\"";
    return false;
  }
  return true;
}

// The window of a target word; NULL with the reason in the step.
HWND Window(STEP& s, const std::string& word, SCN_TARGET* t) {
  if (!ParseTarget(word, t, &s.error)) return nullptr;
  return FindTarget(*t, &s.error);
}

// A document object by name (as the host shows it) or by #index.
RH_OBJECT* Object(STEP& s, const std::string& word, int* index) {
  RH_DOCUMENT* doc = RefHost().document;
  long i = -1;
  if (word.size() > 1 && word[0] == '#' && ParseInt(word.substr(1), &i)) {
    if (i >= 0 && i < static_cast<long>(doc->objects.size())) {
      if (index != nullptr) *index = static_cast<int>(i);
      return doc->objects[static_cast<size_t>(i)];
    }
  } else {
    std::string name = Utf8ToAnsiText(word);
    for (size_t k = 0; k < doc->objects.size(); ++k)
      if (doc->objects[k]->name == name) {
        if (index != nullptr) *index = static_cast<int>(k);
        return doc->objects[k];
      }
  }
  s.error = "the document has no object " + word;
  return nullptr;
}

int MaterialIndex(STEP& s, const std::string& word) {
  RH_DOCUMENT* doc = RefHost().document;
  long i = -1;
  if (word.size() > 1 && word[0] == '#' && ParseInt(word.substr(1), &i)) {
    if (i >= 0 && i < static_cast<long>(doc->materials.size())) return static_cast<int>(i);
  } else {
    std::string name = Utf8ToAnsiText(word);
    for (size_t k = 0; k < doc->materials.size(); ++k)
      if (doc->materials[k]->name == name) return static_cast<int>(k);
  }
  s.error = "the document has no material " + word;
  return -1;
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

bool Point(STEP& s, const std::string& word, SCN_TARGET* t, HWND* hwnd, POINT* p) {
  *hwnd = Window(s, word, t);
  return *hwnd != nullptr && TargetPoint(*t, *hwnd, p, &s.error);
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

std::string Dump(STEP& s, bool* ok) {
  std::string text;
  *ok = PluginDump(&text, &s.error);
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

// The lines of a dump whose first word is one of the sections.
std::vector<std::string> Sections(const std::string& dump, const std::set<std::string>& sections) {
  std::vector<std::string> kept;
  for (const std::string& l : Lines(dump))
    if (sections.count(l.substr(0, l.find(' '))) != 0) kept.push_back(l);
  return kept;
}

std::string Head(const std::string& text, int lines) {
  std::vector<std::string> all = Lines(text);
  std::string out;
  for (int i = 0; i < static_cast<int>(all.size()) && i < lines; ++i) out += "\n    | " + all[static_cast<size_t>(i)];
  if (static_cast<int>(all.size()) > lines) out += "\n    | ...";
  return out;
}

bool ReadBytes(const std::string& path, std::string* text) {
  FILE* f = fopen(Utf8ToAnsiText(path).c_str(), "rb");
  if (f == nullptr) return false;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text->append(buffer, n);
  fclose(f);
  return true;
}

bool HostBusy() {
  SCN_TARGET t;
  std::string unused;
  t.kind = SCN_TARGET::DIALOG;
  if (FindTarget(t, &unused) != nullptr) return true;
  t.kind = SCN_TARGET::MENU;
  return FindTarget(t, &unused) != nullptr;
}

// ---- documents and the host

STEP_RESULT Open(STEP& s) {
  std::string error;
  if (!OpenDocument(ResolvePath(Arg(s, 0), false), &error)) return Fail(s, "cannot open " + Arg(s, 0) + ": " + error);
  return STEP_DONE;
}

// The host's File > Open, as its menu sends it: the file dialog stays open
// for the next steps (choose-file), then the chosen document opens.
STEP_RESULT OpenDialog(STEP&) {
  PostMessageA(App().main, WM_COMMAND, MAKEWPARAM(HOST_COMMAND_OPEN, 0), 0);
  return STEP_DONE;
}

STEP_RESULT Save(STEP& s) {
  std::string error;
  if (!SaveDocument(ResolvePath(Arg(s, 0), true), &error)) return Fail(s, error);
  return STEP_DONE;
}

STEP_RESULT New(STEP&) {
  NewDocument();
  return STEP_DONE;
}

STEP_RESULT Close(STEP&) {
  CloseDocument();
  return STEP_DONE;
}

STEP_RESULT Undo(STEP& s) { return HostUndo() ? STEP_DONE : Fail(s, "the host has nothing to undo"); }
STEP_RESULT Redo(STEP& s) { return HostRedo() ? STEP_DONE : Fail(s, "the host has nothing to redo"); }

STEP_RESULT ActivateStep(STEP& s) {
  bool on;
  if (!OnOff(s, 0, &on)) return STEP_FAIL;
  int v = on ? 1 : 0;
  SendEvent(100, &v);
  Redraw();
  return STEP_DONE;
}

STEP_RESULT Minimize(STEP& s) {
  bool on;
  if (!OnOff(s, 0, &on)) return STEP_FAIL;
  // The system hides and shows the windows the main window owns; the host
  // tells the plug-in from its WM_SIZE.
  ShowWindow(App().main, on ? SW_MINIMIZE : SW_RESTORE);
  return STEP_DONE;
}

STEP_RESULT Start(STEP& s) {
  if (App().running) return Fail(s, "the host is running already");
  std::string error;
  if (!StartHost(&error)) return Fail(s, error);
  return STEP_DONE;
}

STEP_RESULT Quit(STEP& s) {
  // The plug-in's code may be on the stack under a modal loop: the library
  // cannot go then.
  if (HostBusy()) return Fail(s, "a modal window or menu is open: the host cannot quit now");
  EndHost();
  return STEP_DONE;
}

STEP_RESULT Restart(STEP& s) {
  if (Quit(s) != STEP_DONE) return STEP_FAIL;
  return Start(s);
}

// generate KIND PATH [ARGS]: a document too large to keep, written by
// scenario_documents.exe beside refhost.exe (see tests/scenarios).
STEP_RESULT Generate(STEP& s) {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string tool = exe;
  tool = tool.substr(0, tool.find_last_of('\\') + 1) + "scenario_documents.exe";
  std::string command = "\"" + tool + "\" " + Arg(s, 0) + " \"" + ResolvePath(Arg(s, 1), true) + "\"";
  // Further inputs named by $SCRIPT/ or $OUT/ (a capture's sources).
  for (size_t i = 2; i < s.args.size(); ++i) {
    std::string a = Arg(s, i);
    command += a.compare(0, 1, "$") == 0 ? " \"" + ResolvePath(a, false) + "\"" : " " + a;
  }
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
    return Fail(s, "cannot run " + tool);
  DWORD waited = WaitForSingleObject(pi.hProcess, static_cast<DWORD>(Run().timeout_ms));
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  if (waited != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  if (waited != WAIT_OBJECT_0) return Fail(s, "the document took too long to write");
  return code == 0 ? STEP_DONE : Fail(s, "scenario_documents failed with status " + std::to_string(code));
}

// memory [below MB]: the host process's memory now, printed: its private
// bytes and working set with their peaks, and the address space it holds;
// with below, a failure when the peak private bytes or the address space
// pass MB megabytes.
STEP_RESULT Memory(STEP& s) {
  typedef BOOL(WINAPI * GET_INFO)(HANDLE, PROCESS_MEMORY_COUNTERS*, DWORD);
  GET_INFO get = reinterpret_cast<GET_INFO>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "K32GetProcessMemoryInfo")));
  PROCESS_MEMORY_COUNTERS_EX c = {};
  c.cb = sizeof c;
  MEMORYSTATUSEX m = {};
  m.dwLength = sizeof m;
  if (get == nullptr || !get(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&c), sizeof c) ||
      !GlobalMemoryStatusEx(&m))
    return Fail(s, "the process's memory cannot be read");
  const double mb = 1024.0 * 1024.0;
  double space = static_cast<double>(m.ullTotalVirtual - m.ullAvailVirtual) / mb;
  Say("memory: private %.0f MB (peak %.0f MB), working set %.0f MB (peak %.0f MB), address space %.0f of %.0f MB",
      c.PrivateUsage / mb, c.PeakPagefileUsage / mb, c.WorkingSetSize / mb, c.PeakWorkingSetSize / mb, space,
      static_cast<double>(m.ullTotalVirtual) / mb);
  if (s.args.empty()) return STEP_DONE;
  long limit;
  if (Arg(s, 0) != "below" || !Int(s, 1, &limit)) return Fail(s, "usage: memory [below MB]");
  if (c.PeakPagefileUsage / mb >= limit || space >= limit)
    return Fail(s, "the process took more than " + std::to_string(limit) + " MB");
  return STEP_DONE;
}

STEP_RESULT UndoLevels(STEP& s) {
  long n;
  if (!Int(s, 0, &n) || n < 1) return Fail(s, "the undo levels are a number above 0");
  App().history.levels = static_cast<int>(n);
  return STEP_DONE;
}

const struct {
  const char* name;
  int code;
} kEvents[] = {{"initialize", 1},      {"shutdown", 2},        {"activate", 100},      {"is_active", 101},
               {"minimize", 102},      {"user_message", 103},  {"draw", 110},          {"left_down", 120},
               {"left_drag", 121},     {"left_up", 122},       {"middle_down", 123},   {"middle_drag", 124},
               {"middle_up", 125},     {"right_down", 126},    {"right_drag", 127},    {"right_up", 128},
               {"hover", 129},         {"wheel", 130},         {"key_down", 140},      {"key_up", 141},
               {"new_document", 200},  {"end_document", 201},  {"save_document", 202}, {"undo", 210},
               {"redo", 211},          {"undo_updated", 212},  {"object_list", 220},   {"object_modified", 221},
               {"notify222", 222},     {"notify230", 230},     {"notify231", 231},     {"scene_changed", 240}};

// event CODE|NAME [VALUE | key=value ...]: the event exactly as given.
// A single number is the int the option points at (events 100 and 102);
// key=value pairs make the key/value list: a number (an int the value
// points at), scene, xml_elem, null, or "text".
STEP_RESULT Event(STEP& s) {
  long code = -1;
  std::string name = Arg(s, 0);
  for (const auto& e : kEvents)
    if (name == e.name) code = e.code;
  if (code < 0 && !ParseInt(name, &code)) return Fail(s, "unknown event " + name);
  RH_DOCUMENT* doc = RefHost().document;
  std::deque<int> ints;
  std::deque<std::string> texts;
  std::vector<KEYVALUE> list;
  void* option = nullptr;
  if (s.args.size() == 2 && s.args[1].find('=') == std::string::npos) {
    long v;
    if (!Int(s, 1, &v)) return STEP_FAIL;
    ints.push_back(static_cast<int>(v));
    option = &ints.back();
  } else if (s.args.size() > 1) {
    texts.push_back("");  // keys live in texts too
    for (size_t i = 1; i < s.args.size(); ++i) {
      std::string pair = s.args[i];
      size_t eq = pair.find('=');
      if (eq == std::string::npos) return Fail(s, "expected key=value, not " + pair);
      texts.push_back(pair.substr(0, eq));
      const char* key = texts.back().c_str();
      std::string value = pair.substr(eq + 1);
      long v;
      void* p;
      if (value == "scene") p = &doc->scene;
      else if (value == "xml_elem") p = &doc->plugin_data;
      else if (value == "null") p = nullptr;
      else if (!value.empty() && value[0] == '"') {
        texts.push_back(Utf8ToAnsiText(Unquote(value)));
        p = &texts.back()[0];
      } else if (ParseInt(value, &v)) {
        ints.push_back(static_cast<int>(v));
        p = &ints.back();
      } else {
        return Fail(s, "bad value in " + pair);
      }
      list.push_back(KEYVALUE{key, p});
    }
    list.push_back(KEYVALUE{nullptr, nullptr});
    option = list.data();
  }
  int result = SendEvent(static_cast<int>(code), option);
  Say("event %ld: %d", code, result);
  return STEP_DONE;
}

// ---- host-side edits

STEP_RESULT AddObject(STEP& s) {
  RefHost().document->AddObject(Utf8ToAnsiText(Arg(s, 0)).c_str());
  HostEdited(true);
  return STEP_DONE;
}

STEP_RESULT AddVertex(STEP& s) {
  RH_OBJECT* o = Object(s, Arg(s, 0), nullptr);
  float x, y, z;
  if (o == nullptr || !Float(s, 1, &x) || !Float(s, 2, &y) || !Float(s, 3, &z)) return STEP_FAIL;
  o->AddVertex(MQPoint{x, y, z});
  HostEdited(false);
  return STEP_DONE;
}

STEP_RESULT AddFace(STEP& s) {
  RH_OBJECT* o = Object(s, Arg(s, 0), nullptr);
  if (o == nullptr) return STEP_FAIL;
  std::vector<int> points;
  for (size_t i = 1; i < s.args.size(); ++i) {
    long p;
    if (!Int(s, i, &p)) return STEP_FAIL;
    points.push_back(static_cast<int>(p));
  }
  if (o->AddFace(points) < 0) return Fail(s, "not a face of that object");
  HostEdited(false);
  return STEP_DONE;
}

STEP_RESULT MoveVertex(STEP& s) {
  RH_OBJECT* o = Object(s, Arg(s, 0), nullptr);
  long i;
  float x, y, z;
  if (o == nullptr || !Int(s, 1, &i) || !Float(s, 2, &x) || !Float(s, 3, &y) || !Float(s, 4, &z)) return STEP_FAIL;
  if (i < 0 || i >= static_cast<long>(o->vertices.size())) return Fail(s, "no such vertex");
  o->vertices[static_cast<size_t>(i)].pos = MQPoint{x, y, z};
  HostEdited(false);
  return STEP_DONE;
}

// As the host's scale tool does: the vertices FIRST to LAST scaled by K about
// their centre, one edit.
STEP_RESULT ScaleVertices(STEP& s) {
  RH_OBJECT* o = Object(s, Arg(s, 0), nullptr);
  long first, last;
  float k;
  if (o == nullptr || !Int(s, 1, &first) || !Int(s, 2, &last) || !Float(s, 3, &k)) return STEP_FAIL;
  if (first < 0 || last < first || last >= static_cast<long>(o->vertices.size())) return Fail(s, "no such vertices");
  double c[3] = {0, 0, 0};
  for (long i = first; i <= last; ++i) {
    const MQPoint& p = o->vertices[static_cast<size_t>(i)].pos;
    c[0] += p.x, c[1] += p.y, c[2] += p.z;
  }
  for (double& v : c) v /= static_cast<double>(last - first + 1);
  for (long i = first; i <= last; ++i) {
    MQPoint& p = o->vertices[static_cast<size_t>(i)].pos;
    p = MQPoint{static_cast<float>(c[0] + (p.x - c[0]) * k), static_cast<float>(c[1] + (p.y - c[1]) * k),
                static_cast<float>(c[2] + (p.z - c[2]) * k)};
  }
  HostEdited(false);
  return STEP_DONE;
}

STEP_RESULT DeleteObject(STEP& s) {
  int index = -1;
  if (Object(s, Arg(s, 0), &index) == nullptr) return STEP_FAIL;
  BuryObject(index);
  HostEdited(true);
  return STEP_DONE;
}

// Choosing the current object or material is a selection, not an edit: no
// undo state; the host announces it with event 222.
STEP_RESULT CurrentObject(STEP& s) {
  int index = -1;
  if (Object(s, Arg(s, 0), &index) == nullptr) return STEP_FAIL;
  RefHost().document->current_object = index;
  SendEvent(222, nullptr);
  Redraw();
  return STEP_DONE;
}

STEP_RESULT AddMaterial(STEP& s) {
  RefHost().document->AddMaterial(Utf8ToAnsiText(Arg(s, 0)).c_str());
  HostEdited(true);
  return STEP_DONE;
}

STEP_RESULT CurrentMaterial(STEP& s) {
  int index = MaterialIndex(s, Arg(s, 0));
  if (index < 0) return STEP_FAIL;
  RefHost().document->current_material = index;
  SendEvent(222, nullptr);
  Redraw();
  return STEP_DONE;
}

// ---- input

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

// Windows paint into surfaces that the system copies to the screen a
// little later: a picture is taken from the screen only once the window was
// repainted and the message loop had time to run.
bool Painted(STEP& s, HWND w) {
  if (s.attempt == 0) {
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Run().sleep_until = GetTickCount() + 150;
    return false;
  }
  return static_cast<LONG>(GetTickCount() - static_cast<DWORD>(Run().sleep_until)) >= 0;
}

STEP_RESULT Screenshot(STEP& s) {
  HWND w = nullptr;
  if (s.args.size() > 1) {
    SCN_TARGET t;
    w = Window(s, s.args[1], &t);
    if (w == nullptr) return STEP_RETRY;
  }
  if (!Painted(s, w)) return STEP_RETRY;
  std::string path = OutFolder() + Arg(s, 0) + ".png";
  if (!SaveScreen(w, path, &s.error)) return STEP_FAIL;
  Say("screenshot: %s", path.c_str());
  return STEP_DONE;
}

STEP_RESULT SleepStep(STEP& s) {
  long ms;
  if (!Int(s, 0, &ms)) return STEP_FAIL;
  if (s.attempt == 0) Run().sleep_until = GetTickCount() + static_cast<DWORD>(ms);
  return static_cast<LONG>(GetTickCount() - static_cast<DWORD>(Run().sleep_until)) >= 0 ? STEP_DONE : STEP_RETRY;
}

STEP_RESULT Wait(STEP& s) {
  SCN_TARGET t;
  HWND w = Window(s, s.args[0], &t);
  if (w == nullptr) return STEP_RETRY;
  if (!IsWindowVisible(w)) {
    s.error = "the window is not visible";
    return STEP_RETRY;
  }
  return STEP_DONE;
}

STEP_RESULT WaitGone(STEP& s) {
  SCN_TARGET t;
  if (!ParseTarget(s.args[0], &t, &s.error)) return STEP_FAIL;
  std::string unused;
  HWND w = FindTarget(t, &unused);
  if (w != nullptr && IsWindowVisible(w)) {
    s.error = "the window is still there";
    return STEP_RETRY;
  }
  return STEP_DONE;
}

STEP_RESULT Timeout(STEP& s) {
  float seconds;
  if (!Float(s, 0, &seconds) || seconds <= 0) return Fail(s, "the limit is a number of seconds");
  Run().timeout_ms = static_cast<int>(seconds * 1000);
  return STEP_DONE;
}

STEP_RESULT Echo(STEP& s) {
  Say("%s", JoinUnquoted(s.args, 0).c_str());
  return STEP_DONE;
}

STEP_RESULT Print(STEP& s) {
  std::string what = Arg(s, 0);
  if (what == "plugin") {
    bool ok;
    std::string d = Dump(s, &ok);
    if (!ok) return STEP_FAIL;
    Say("%s", d.c_str());
  } else if (what == "host") {
    RH_DOCUMENT* doc = RefHost().document;
    Say("host: state %d, %d objects, %d materials, %d drawing objects, current object %d", RefHost().undo_state,
        static_cast<int>(doc->objects.size()), static_cast<int>(doc->materials.size()),
        static_cast<int>(doc->draw_objects.size()), doc->current_object);
    for (const RH_OBJECT* o : doc->objects)
      Say("  object \"%s\" identity %d visible %u vertices %d faces %d", AnsiToUtf8Text(o->name).c_str(), o->identity,
          o->visible, static_cast<int>(o->vertices.size()), static_cast<int>(o->faces.size()));
  } else {
    return Fail(s, "print plugin or print host");
  }
  return STEP_DONE;
}

STEP_RESULT DumpStep(STEP& s) {
  bool ok;
  std::string d = Dump(s, &ok);
  if (!ok) return STEP_FAIL;
  Run().dumps[Arg(s, 0)] = d;
  return STEP_DONE;
}

STEP_RESULT Mark(STEP&) {
  Run().mark_requests = RefHost().requests.size();
  Run().mark_events = App().event_codes.size();
  return STEP_DONE;
}

// registry set NAME dword|qword|sz|binary VALUE... | delete NAME | clear
STEP_RESULT Registry(STEP& s) {
  std::string what = Arg(s, 0);
  if (what == "clear") {
    DeleteSettingsKey();
    return STEP_DONE;
  }
  if (what == "delete" && s.args.size() == 2) {
    RegistryDelete(Arg(s, 1));
    return STEP_DONE;
  }
  if (what != "set" || s.args.size() < 4) return Fail(s, "registry set NAME TYPE VALUE, registry delete NAME or registry clear");
  std::string type = Arg(s, 2);
  std::vector<BYTE> bytes;
  DWORD t;
  if (type == "dword" || type == "qword") {
    long v;
    if (!Int(s, 3, &v)) return STEP_FAIL;
    long long q = v;
    bytes.assign(reinterpret_cast<BYTE*>(&q), reinterpret_cast<BYTE*>(&q) + (type == "dword" ? 4 : 8));
    t = type == "dword" ? REG_DWORD : REG_QWORD;
  } else if (type == "sz") {
    std::string text = Utf8ToAnsiText(JoinUnquoted(s.args, 3));
    bytes.assign(text.begin(), text.end());
    bytes.push_back(0);
    t = REG_SZ;
  } else if (type == "binary") {
    for (size_t i = 3; i < s.args.size(); ++i) {
      long b;
      if (!ParseInt("0x" + Arg(s, i), &b) || b < 0 || b > 255) return Fail(s, "binary values are hex bytes");
      bytes.push_back(static_cast<BYTE>(b));
    }
    t = REG_BINARY;
  } else {
    return Fail(s, "registry types: dword, qword, sz, binary");
  }
  return RegistrySet(Arg(s, 1), t, bytes, &s.error) ? STEP_DONE : STEP_FAIL;
}

// ---- expectations

typedef STEP_RESULT (*CHECK_FN)(STEP& s);

STEP_RESULT Expected(STEP& s, bool ok, const std::string& why) { return ok ? STEP_DONE : Fail(s, why); }

STEP_RESULT ExpectPlugin(STEP& s, bool present) {
  bool ok;
  std::string d = Dump(s, &ok);
  if (!ok) return STEP_FAIL;
  std::string text = JoinUnquoted(s.args, 1);
  bool found = false;
  for (const std::string& l : Lines(d)) found = found || l.find(text) != std::string::npos;
  if (found == present) return STEP_DONE;
  return Fail(s, std::string(present ? "no line of the plug-in's state has" : "a line of the plug-in's state has") +
                     " \"" + text + "\":" + Head(d, 60));
}

STEP_RESULT ExpectPluginHas(STEP& s) { return ExpectPlugin(s, true); }
STEP_RESULT ExpectPluginLacks(STEP& s) { return ExpectPlugin(s, false); }

// Two lines alike: word by word, numbers within the tolerance, the words
// of the named fields left out (FIELD, or SECTION.FIELD for the lines of one
// section only).
bool Alike(const std::string& a, const std::string& b, float tolerance, const std::set<std::string>& excepted) {
  if (tolerance == 0 && excepted.empty()) return a == b;
  std::string section = a.substr(0, a.find(' '));
  std::set<std::string> except;
  for (const std::string& e : excepted) {
    size_t dot = e.find('.');
    if (dot == std::string::npos) except.insert(e);
    else if (e.compare(0, dot, section) == 0) except.insert(e.substr(dot + 1));
  }
  auto words = [&except](const std::string& line) {
    std::vector<std::string> out;
    std::string w;
    for (size_t i = 0; i <= line.size(); ++i) {
      char c = i < line.size() ? line[i] : ' ';
      if (c == ' ' || c == '(' || c == ')') {
        if (!w.empty()) out.push_back(w);
        w.clear();
      } else {
        w += c;
      }
    }
    std::vector<std::string> kept;
    bool skipping = false;
    for (const std::string& x : out) {
      size_t eq = x.find('=');
      if (eq != std::string::npos) skipping = except.count(x.substr(0, eq)) != 0;
      if (!skipping) kept.push_back(x);
    }
    return kept;
  };
  std::vector<std::string> wa = words(a), wb = words(b);
  if (wa.size() != wb.size()) return false;
  for (size_t i = 0; i < wa.size(); ++i) {
    size_t ea = wa[i].find('='), eb = wb[i].find('=');
    std::string x = ea == std::string::npos ? wa[i] : wa[i].substr(ea + 1);
    std::string y = eb == std::string::npos ? wb[i] : wb[i].substr(eb + 1);
    bool same_field = wa[i].substr(0, ea == std::string::npos ? 0 : ea) == wb[i].substr(0, eb == std::string::npos ? 0 : eb);
    float fx, fy;
    // Flags and identifiers in hexadecimal are words, not quantities.
    bool numbers = same_field && x.compare(0, 2, "0x") != 0 && ParseFloat(x, &fx) && ParseFloat(y, &fy);
    if (numbers ? fabsf(fx - fy) > tolerance : wa[i] != wb[i]) return false;
  }
  return true;
}

// expect same-as NAME [SECTION...] [within TOLERANCE] [except FIELD...]
STEP_RESULT ExpectSame(STEP& s, bool same) {
  auto it = Run().dumps.find(Arg(s, 1));
  if (it == Run().dumps.end()) return Fail(s, "no dump named " + Arg(s, 1));
  bool ok;
  std::string d = Dump(s, &ok);
  if (!ok) return STEP_FAIL;
  std::set<std::string> sections, except;
  float tolerance = 0;
  for (size_t i = 2; i < s.args.size(); ++i) {
    if (Arg(s, i) == "within") {
      if (!Float(s, ++i, &tolerance)) return STEP_FAIL;
    } else if (Arg(s, i) == "except") {
      while (++i < s.args.size()) except.insert(Arg(s, i));
    } else {
      sections.insert(Arg(s, i));
    }
  }
  if (sections.empty()) sections = {"current", "bone", "motion", "key", "object", "morph", "morph-key", "group", "weight"};
  std::vector<std::string> a = Sections(it->second, sections), b = Sections(d, sections);
  bool equal = a.size() == b.size();
  for (size_t i = 0; equal && i < a.size(); ++i) equal = Alike(a[i], b[i], tolerance, except);
  if (equal == same) return STEP_DONE;
  if (!same) return Fail(s, "the plug-in's state is still that of " + Arg(s, 1));
  size_t i = 0;
  while (i < a.size() && i < b.size() && Alike(a[i], b[i], tolerance, except)) ++i;
  return Fail(s, "the plug-in's state differs from " + Arg(s, 1) + " at line " + std::to_string(i + 1) +
                     ":\n    was: " + (i < a.size() ? a[i] : "(nothing)") + "\n    now: " + (i < b.size() ? b[i] : "(nothing)"));
}

STEP_RESULT ExpectSameAs(STEP& s) { return ExpectSame(s, true); }
STEP_RESULT ExpectDiffers(STEP& s) { return ExpectSame(s, false); }

STEP_RESULT ExpectNumber(STEP& s, long actual, const char* what) {
  long v;
  if (!Int(s, 1, &v)) return STEP_FAIL;
  return Expected(s, v == actual, std::string(what) + " is " + std::to_string(actual) + ", not " + std::to_string(v));
}

STEP_RESULT ExpectResult(STEP& s) { return ExpectNumber(s, App().last_result, "the last event's answer"); }
STEP_RESULT ExpectHostState(STEP& s) { return ExpectNumber(s, RefHost().undo_state, "the host's undo state"); }
// expect host-states 0,1,2: the states the host's history keeps.
STEP_RESULT ExpectHostStates(STEP& s) {
  std::string kept;
  for (int n : App().history.Numbers()) kept += (kept.empty() ? "" : ",") + std::to_string(n);
  return Expected(s, kept == Arg(s, 1), "the host keeps the states " + kept);
}

STEP_RESULT ExpectSaveUid(STEP& s) { return ExpectNumber(s, App().last_save_uid, "save_uid of the last save"); }
STEP_RESULT ExpectObjects(STEP& s) {
  return ExpectNumber(s, static_cast<long>(RefHost().document->objects.size()), "the number of document objects");
}

long Lasting(const std::vector<RH_OBJECT*>& list) {
  long n = 0;
  for (const RH_OBJECT* o : list) n += o->instant ? 0 : 1;
  return n;
}

long Lasting(const std::vector<RH_MATERIAL*>& list) {
  long n = 0;
  for (const RH_MATERIAL* m : list) n += m->instant ? 0 : 1;
  return n;
}

STEP_RESULT ExpectDrawObjects(STEP& s) {
  return ExpectNumber(s, Lasting(RefHost().document->draw_objects), "the number of lasting drawing objects");
}

STEP_RESULT ExpectDrawMaterials(STEP& s) {
  return ExpectNumber(s, Lasting(RefHost().document->draw_materials), "the number of lasting drawing materials");
}

// expect requests CODE N [key=value ...]: requests since the mark, only
// those whose integer keys have the values given (instant=0).
STEP_RESULT ExpectRequests(STEP& s) {
  long code, n;
  if (!Int(s, 1, &code) || !Int(s, 2, &n)) return STEP_FAIL;
  std::vector<std::pair<std::string, long>> filters;
  for (size_t i = 3; i < s.args.size(); ++i) {
    std::string f = Arg(s, i);
    size_t eq = f.find('=');
    long v;
    if (eq == std::string::npos || !ParseInt(f.substr(eq + 1), &v)) return Fail(s, "expected key=number, not " + f);
    filters.emplace_back(f.substr(0, eq), v);
  }
  const std::vector<RH_REQUEST>& all = RefHost().requests;
  long count = 0;
  for (size_t i = Run().mark_requests; i < all.size(); ++i) {
    if (all[i].code != code) continue;
    bool match = true;
    for (const auto& f : filters) {
      const RH_REQUEST_KEY* k = all[i].Find(f.first.c_str());
      match = match && k != nullptr && k->has_int && k->int_value == f.second;
    }
    count += match ? 1 : 0;
  }
  return Expected(s, count == n, "request " + Arg(s, 1) + " came " + std::to_string(count) + " time(s) since the mark");
}

STEP_RESULT ExpectEvents(STEP& s) {
  long code, n;
  if (!Int(s, 1, &code) || !Int(s, 2, &n)) return STEP_FAIL;
  const std::vector<int>& all = App().event_codes;
  long count = 0;
  for (size_t i = Run().mark_events; i < all.size(); ++i) count += all[i] == code ? 1 : 0;
  return Expected(s, count == n, "event " + Arg(s, 1) + " was sent " + std::to_string(count) + " time(s) since the mark");
}

STEP_RESULT ExpectObject(STEP& s) {
  RH_OBJECT* o = Object(s, Arg(s, 1), nullptr);
  if (o == nullptr) return STEP_FAIL;
  std::string state = Arg(s, 2);
  if (state != "visible" && state != "hidden") return Fail(s, "expect object NAME visible|hidden");
  bool visible = o->visible != 0;
  return Expected(s, visible == (state == "visible"),
                  "the object " + Arg(s, 1) + " is " + (visible ? "visible" : "hidden") + " (" + std::to_string(o->visible) + ")");
}

STEP_RESULT ExpectVertex(STEP& s) {
  RH_OBJECT* o = Object(s, Arg(s, 1), nullptr);
  long i;
  float x, y, z;
  if (o == nullptr || !Int(s, 2, &i) || !Float(s, 3, &x) || !Float(s, 4, &y) || !Float(s, 5, &z)) return STEP_FAIL;
  if (i < 0 || i >= static_cast<long>(o->vertices.size())) return Fail(s, "no such vertex");
  MQPoint p = o->vertices[static_cast<size_t>(i)].pos;
  bool ok = fabsf(p.x - x) < 1e-4f && fabsf(p.y - y) < 1e-4f && fabsf(p.z - z) < 1e-4f;
  char text[128];
  snprintf(text, sizeof text, "the vertex is at %g %g %g", p.x, p.y, p.z);
  return Expected(s, ok, text);
}

STEP_RESULT ExpectFile(STEP& s) {
  std::string text;
  std::string path = ResolvePath(Arg(s, 1), true);
  if (!ReadBytes(path, &text)) return Fail(s, "cannot read " + path);
  std::string how = Arg(s, 2), wanted = JoinUnquoted(s.args, 3);
  if (how != "contains" && how != "lacks") return Fail(s, "expect file PATH contains|lacks TEXT");
  bool found = text.find(wanted) != std::string::npos;
  return Expected(s, found == (how == "contains"), path + (found ? " has " : " lacks ") + "\"" + wanted + "\"");
}

STEP_RESULT ExpectVisible(STEP& s) {
  SCN_TARGET t;
  HWND w = Window(s, s.args[1], &t);
  if (w == nullptr) return STEP_FAIL;
  return Expected(s, IsWindowVisible(w) != FALSE, "the window is hidden");
}

STEP_RESULT ExpectHidden(STEP& s) {
  SCN_TARGET t;
  if (!ParseTarget(s.args[1], &t, &s.error)) return STEP_FAIL;
  std::string unused;
  HWND w = FindTarget(t, &unused);
  return Expected(s, w == nullptr || !IsWindowVisible(w), "the window is visible");
}

STEP_RESULT ExpectAbsent(STEP& s) {
  SCN_TARGET t;
  if (!ParseTarget(s.args[1], &t, &s.error)) return STEP_FAIL;
  std::string unused;
  HWND w = FindTarget(t, &unused);
  return Expected(s, w == nullptr, "the window exists" + std::string(w != nullptr && IsWindowVisible(w) ? " and is visible" : ""));
}

STEP_RESULT ExpectText(STEP& s, bool exact) {
  SCN_TARGET t;
  HWND w = Window(s, s.args[1], &t);
  if (w == nullptr) return STEP_FAIL;
  std::string text = WindowText(w), wanted = JoinUnquoted(s.args, 2);
  bool ok = exact ? text == wanted : text.find(wanted) != std::string::npos;
  return Expected(s, ok, "the window's text is \"" + text + "\"");
}

STEP_RESULT ExpectTextIs(STEP& s) { return ExpectText(s, true); }
STEP_RESULT ExpectTextHas(STEP& s) { return ExpectText(s, false); }

STEP_RESULT ExpectFlag(STEP& s, bool actual, const char* what) {
  bool wanted;
  if (!OnOff(s, 2, &wanted)) return STEP_FAIL;
  return Expected(s, actual == wanted, std::string("the control is ") + (actual ? "" : "not ") + what);
}

STEP_RESULT ExpectChecked(STEP& s) {
  SCN_TARGET t;
  HWND w = Window(s, s.args[1], &t);
  if (w == nullptr) return STEP_FAIL;
  return ExpectFlag(s, SendMessageA(w, BM_GETCHECK, 0, 0) == BST_CHECKED, "checked");
}

STEP_RESULT ExpectEnabled(STEP& s) {
  SCN_TARGET t;
  HWND w = Window(s, s.args[1], &t);
  if (w == nullptr) return STEP_FAIL;
  return ExpectFlag(s, IsWindowEnabled(w) != FALSE, "enabled");
}

STEP_RESULT ExpectFocus(STEP& s) {
  SCN_TARGET t;
  HWND w = Window(s, s.args[1], &t);
  if (w == nullptr) return STEP_FAIL;
  HWND focus = GetFocus();
  return Expected(s, focus != nullptr && IsWithin(focus, w),
                  "the focus is in \"" + (focus != nullptr ? WindowText(GetAncestor(focus, GA_ROOT)) : std::string("nothing")) + "\"");
}

STEP_RESULT ExpectPixel(STEP& s) {
  SCN_TARGET t;
  HWND w;
  POINT p;
  if (!Point(s, s.args[1], &t, &w, &p)) return STEP_FAIL;
  std::string colour = Arg(s, 2);
  long wanted, tolerance = 0;
  if (colour.size() != 7 || colour[0] != '#' || !ParseInt("0x" + colour.substr(1), &wanted))
    return Fail(s, "colours are #RRGGBB");
  if (s.args.size() > 3 && !Int(s, 3, &tolerance)) return STEP_FAIL;
  if (!Painted(s, w)) return STEP_RETRY;
  unsigned rgb;
  if (!ScreenPixel(p, &rgb)) return Fail(s, "cannot read the screen");
  bool ok = true;
  for (int shift = 0; shift <= 16; shift += 8) {
    long a = static_cast<long>((rgb >> shift) & 0xFF), b = (wanted >> shift) & 0xFF;
    ok = ok && labs(a - b) <= tolerance;
  }
  char text[64];
  snprintf(text, sizeof text, "the pixel is #%06X", rgb);
  return Expected(s, ok, text);
}

STEP_RESULT ExpectPosition(STEP& s) {
  SCN_TARGET t;
  HWND w = Window(s, s.args[1], &t);
  long x, y;
  if (w == nullptr || !Int(s, 2, &x) || !Int(s, 3, &y)) return STEP_FAIL;
  RECT r;
  GetWindowRect(w, &r);
  return Expected(s, r.left == x && r.top == y,
                  "the window is at " + std::to_string(r.left) + "," + std::to_string(r.top));
}

// expect registry NAME dword N | sz TEXT | absent | type T
STEP_RESULT ExpectRegistry(STEP& s) {
  DWORD type = 0;
  std::vector<BYTE> bytes;
  bool present = RegistryGet(Arg(s, 1), &type, &bytes);
  std::string how = Arg(s, 2);
  if (how == "absent") return Expected(s, !present, Arg(s, 1) + " is present");
  if (!present) return Fail(s, Arg(s, 1) + " is absent");
  if (how == "type") {
    long t;
    if (!Int(s, 3, &t)) return STEP_FAIL;
    return Expected(s, static_cast<long>(type) == t, Arg(s, 1) + " has type " + std::to_string(type));
  }
  if (how == "dword") {
    long v;
    if (!Int(s, 3, &v)) return STEP_FAIL;
    if (type != REG_DWORD || bytes.size() != 4) return Fail(s, Arg(s, 1) + " is not a DWORD");
    int32_t actual;
    memcpy(&actual, bytes.data(), 4);
    return Expected(s, actual == v, Arg(s, 1) + " is " + std::to_string(actual));
  }
  if (how == "sz") {
    if (type != REG_SZ) return Fail(s, Arg(s, 1) + " is not a string");
    std::string text(bytes.begin(), bytes.end());
    text = text.substr(0, text.find('\0'));
    return Expected(s, AnsiToUtf8Text(text) == JoinUnquoted(s.args, 3), Arg(s, 1) + " is \"" + AnsiToUtf8Text(text) + "\"");
  }
  return Fail(s, "expect registry NAME dword N | sz TEXT | absent | type T");
}

// expect menu-item ID enabled|disabled|checked|unchecked|text TEXT
STEP_RESULT ExpectMenuItem(STEP& s) {
  long id;
  if (!Int(s, 1, &id)) return STEP_FAIL;
  HMENU menu = OpenMenu(nullptr);
  if (menu == nullptr) return Fail(s, "no menu is open");
  int pos = MenuItemPosition(menu, static_cast<int>(id));
  if (pos < 0) return Fail(s, "the open menu has no item " + Arg(s, 1));
  UINT state = GetMenuState(menu, static_cast<UINT>(pos), MF_BYPOSITION);
  std::string how = Arg(s, 2);
  bool greyed = (state & (MF_GRAYED | MF_DISABLED)) != 0, checked = (state & MF_CHECKED) != 0;
  if (how == "enabled") return Expected(s, !greyed, "the item is greyed");
  if (how == "disabled") return Expected(s, greyed, "the item is enabled");
  if (how == "checked") return Expected(s, checked, "the item is not checked");
  if (how == "unchecked") return Expected(s, !checked, "the item is checked");
  if (how == "text") {
    wchar_t text[256] = L"";
    GetMenuStringW(menu, static_cast<UINT>(pos), text, 256, MF_BYPOSITION);
    std::string actual = WideToUtf8(text);
    return Expected(s, actual == JoinUnquoted(s.args, 3), "the item says \"" + actual + "\"");
  }
  return Fail(s, "expect menu-item ID enabled|disabled|checked|unchecked|text TEXT");
}

const struct {
  const char* name;
  int min_args;  // after the check's name
  CHECK_FN run;
} kChecks[] = {
    {"plugin", 1, ExpectPluginHas},         {"no-plugin", 1, ExpectPluginLacks},
    {"same-as", 1, ExpectSameAs},           {"differs-from", 1, ExpectDiffers},
    {"result", 1, ExpectResult},            {"host-state", 1, ExpectHostState},
    {"host-states", 1, ExpectHostStates},
    {"save-uid", 1, ExpectSaveUid},         {"objects", 1, ExpectObjects},
    {"object", 2, ExpectObject},            {"vertex", 5, ExpectVertex},
    {"draw-objects", 1, ExpectDrawObjects}, {"draw-materials", 1, ExpectDrawMaterials},
    {"requests", 2, ExpectRequests},        {"events", 2, ExpectEvents},
    {"file", 3, ExpectFile},                {"visible", 1, ExpectVisible},
    {"hidden", 1, ExpectHidden},            {"absent", 1, ExpectAbsent},
    {"text", 1, ExpectTextIs},              {"text-contains", 2, ExpectTextHas},
    {"checked", 2, ExpectChecked},          {"enabled", 2, ExpectEnabled},
    {"focus", 1, ExpectFocus},              {"pixel", 2, ExpectPixel},
    {"position", 3, ExpectPosition},        {"registry", 2, ExpectRegistry},
    {"menu-item", 2, ExpectMenuItem},       {"drawn", 2, ExpectDrawn},
};

STEP_RESULT Expect(STEP& s) {
  std::string name = Arg(s, 0);
  for (const auto& c : kChecks) {
    if (name != c.name) continue;
    if (static_cast<int>(s.args.size()) - 1 < c.min_args) return Fail(s, "too few words for expect " + name);
    return c.run(s);
  }
  return Fail(s, "unknown expectation " + name);
}

const SCN_COMMAND kCommands[] = {
    // Documents and the host.
    {"open", 1, 1, Open, "open PATH"},
    {"open-dialog", 0, 0, OpenDialog, "open-dialog"},
    {"save", 1, 1, Save, "save PATH"},
    {"new", 0, 0, New, "new"},
    {"close", 0, 0, Close, "close"},
    {"undo", 0, 0, Undo, "undo"},
    {"redo", 0, 0, Redo, "redo"},
    {"activate", 1, 1, ActivateStep, "activate on|off"},
    {"minimize", 1, 1, Minimize, "minimize on|off"},
    {"start", 0, 0, Start, "start"},
    {"quit", 0, 0, Quit, "quit"},
    {"restart", 0, 0, Restart, "restart"},
    {"generate", 2, -1, Generate, "generate KIND PATH [ARGS]"},
    {"undo-levels", 1, 1, UndoLevels, "undo-levels N"},
    {"memory", 0, 2, Memory, "memory [below MB]"},
    {"event", 1, -1, Event, "event CODE|NAME [VALUE | key=value ...]"},
    // Host-side edits.
    {"add-object", 1, 1, AddObject, "add-object NAME"},
    {"add-vertex", 4, 4, AddVertex, "add-vertex OBJECT X Y Z"},
    {"add-face", 4, -1, AddFace, "add-face OBJECT I J K ..."},
    {"move-vertex", 5, 5, MoveVertex, "move-vertex OBJECT INDEX X Y Z"},
    {"scale-vertices", 4, 4, ScaleVertices, "scale-vertices OBJECT FIRST LAST K"},
    {"delete-object", 1, 1, DeleteObject, "delete-object OBJECT"},
    {"current-object", 1, 1, CurrentObject, "current-object OBJECT"},
    {"add-material", 1, 1, AddMaterial, "add-material NAME"},
    {"current-material", 1, 1, CurrentMaterial, "current-material MATERIAL"},
    // Input.
    {"hold", 1, 1, Hold, "hold shift|ctrl|alt"},
    {"release", 1, 1, Release, "release shift|ctrl|alt"},
    {"key", 1, 1, Key, "key [ctrl+][shift+][alt+]NAME"},
    {"type", 1, 2, Type, "type [TARGET] TEXT"},
    {"settext", 2, 2, SetText, "settext TARGET TEXT"},
    {"click", 1, 6, ClickStep, "click TARGET [right|middle] [double] [shift] [ctrl] [alt]"},
    {"press", 1, 2, Press, "press TARGET [right|middle]"},
    {"move", 1, 1, MoveTo, "move TARGET"},
    {"release-button", 1, 2, ReleaseButton, "release-button TARGET [right|middle]"},
    {"drag", 3, 7, Drag, "drag TARGET to POINT [right|middle] [shift] [ctrl] [alt]"},
    {"focus", 1, 1, Focus, "focus TARGET"},
    {"command", 2, 2, Command, "command TARGET ID"},
    {"choose-menu", 1, 1, ChooseMenu, "choose-menu ID"},
    {"answer", 1, 1, Answer, "answer ok|cancel|yes|no|ID"},
    {"choose-file", 1, 1, ChooseFile, "choose-file PATH"},
    // The host's views.
    {"views", 1, 1, Views, "views 1|4"},
    {"render", 1, 1, RenderSwitch, "render on|off"},
    {"camera", 1, 8, Camera, "camera frame | orbit YAW PITCH | look EX EY EZ TX TY TZ [FOV]"},
    {"render-views", 1, 1, RenderViews, "render-views NAME"},
    {"gif-frame", 0, 1, GifFrame, "gif-frame [DELAY]"},
    {"gif-save", 1, 1, GifSave, "gif-save NAME"},
    // Pictures, waiting and bookkeeping.
    {"screenshot", 1, 2, Screenshot, "screenshot NAME [TARGET]"},
    {"sleep", 1, 1, SleepStep, "sleep MILLISECONDS"},
    {"wait", 1, 1, Wait, "wait TARGET"},
    {"wait-gone", 1, 1, WaitGone, "wait-gone TARGET"},
    {"timeout", 1, 1, Timeout, "timeout SECONDS"},
    {"echo", 0, -1, Echo, "echo TEXT"},
    {"print", 1, 1, Print, "print plugin|host"},
    {"dump", 1, 1, DumpStep, "dump NAME"},
    {"mark", 0, 0, Mark, "mark"},
    {"stage", 1, -1, Stage, "stage NAME"},
    {"report", 1, -1, Report, "report PATH [TITLE]"},
    {"registry", 1, -1, Registry, "registry set NAME TYPE VALUE | registry delete NAME | registry clear"},
    {"expect", 2, -1, Expect, "expect WHAT ..."},
};

}  // namespace

const SCN_COMMAND* FindCommand(const std::string& name) {
  for (const SCN_COMMAND& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}
