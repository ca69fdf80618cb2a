// The scenario commands for documents and the host: open, save, close,
// undo and redo, switching the plug-in on, starting and ending the host,
// events as given, and edits made on the host's side.
#include <deque>

#include "refhost/win/host_app.h"
#include "refhost/win/scenario.h"
#include "refhost/win/scenario_steps.h"
#include "refhost/win/ui_driver.h"

namespace {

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

bool HostBusy() {
  SCN_TARGET t;
  std::string unused;
  t.kind = SCN_TARGET::DIALOG;
  if (FindTarget(t, &unused) != nullptr) return true;
  t.kind = SCN_TARGET::MENU;
  return FindTarget(t, &unused) != nullptr;
}

}  // namespace

STEP_RESULT Open(STEP& s) {
  std::string error;
  if (!OpenDocument(ResolvePath(Arg(s, 0), false), &error)) return Fail(s, "cannot open " + Arg(s, 0) + ": " + error);
  return STEP_DONE;
}

// The host's current folder, as if it had been started there: where a
// relative name the plug-in opens is looked for.
STEP_RESULT ChangeFolder(STEP& s) {
  std::string folder = ResolvePath(Arg(s, 0), false);
  if (!SetCurrentDirectoryA(Utf8ToAnsiText(folder).c_str())) return Fail(s, "no folder " + folder);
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

STEP_RESULT UndoLevels(STEP& s) {
  long n;
  if (!Int(s, 0, &n) || n < 1) return Fail(s, "the undo levels are a number above 0");
  App().session.history.levels = static_cast<int>(n);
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

STEP_RESULT DeleteObjectStep(STEP& s) {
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
