// The scenario language's commands: one table, one function per command.
// The README lists them; a new command is a function and a table entry. The
// functions live by what they do: scenario_documents.cpp (documents, host
// events and host-side edits), scenario_input.cpp (keys, mouse, menus and
// dialogs), scenario_run.cpp (waiting, pictures of windows, what a run
// prints and keeps, the registry), scenario_expect.cpp (expectations),
// scenario_views.cpp and scenario_report.cpp. This file holds the table and
// the words that every command reads.
#include "refhost/win/host_app.h"
#include "refhost/win/scenario.h"
#include "refhost/win/scenario_steps.h"
#include "refhost/win/ui_driver.h"

std::string Arg(const STEP& s, size_t i) { return i < s.args.size() ? Unquote(s.args[i]) : std::string(); }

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

bool Point(STEP& s, const std::string& word, SCN_TARGET* t, HWND* hwnd, POINT* p) {
  *hwnd = Window(s, word, t);
  return *hwnd != nullptr && TargetPoint(*t, *hwnd, p, &s.error);
}

std::string Dump(STEP& s, bool* ok) {
  std::string text;
  *ok = PluginDump(&text, &s.error);
  return text;
}

namespace {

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
    {"cd", 1, 1, ChangeFolder, "cd FOLDER"},
    {"event", 1, -1, Event, "event CODE|NAME [VALUE | key=value ...]"},
    // Host-side edits.
    {"add-object", 1, 1, AddObject, "add-object NAME"},
    {"add-vertex", 4, 4, AddVertex, "add-vertex OBJECT X Y Z"},
    {"add-face", 4, -1, AddFace, "add-face OBJECT I J K ..."},
    {"move-vertex", 5, 5, MoveVertex, "move-vertex OBJECT INDEX X Y Z"},
    {"scale-vertices", 4, 4, ScaleVertices, "scale-vertices OBJECT FIRST LAST K"},
    {"delete-object", 1, 1, DeleteObjectStep, "delete-object OBJECT"},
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
    {"render-style", 1, 2, RenderStyle, "render-style plain|shaded [SUPERSAMPLE]"},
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
    {"memory", 0, 2, Memory, "memory [below MB]"},
    {"dump", 1, 1, DumpStep, "dump NAME"},
    {"mark", 0, 0, Mark, "mark"},
    {"stage", 1, -1, Stage, "stage NAME"},
    {"report", 1, -1, Report, "report PATH [TITLE]"},
    {"report-lines", 2, -1, ReportLines, "report-lines TARGET TEXT"},
    {"registry", 1, -1, Registry, "registry set NAME TYPE VALUE | registry delete NAME | registry clear"},
    {"expect", 2, -1, Expect, "expect WHAT ..."},
};

}  // namespace

const SCN_COMMAND* FindCommand(const std::string& name) {
  for (const SCN_COMMAND& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}
