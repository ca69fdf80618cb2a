// refhost.exe as a host: its main window with a 3D view and an object
// panel, the plug-in it loads, its document with undo and redo, and the
// scenario runner that plays scripted user sessions against it. Windows
// only; the platform-neutral parts (document, undo history, script
// parsing) live in refhost/.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "refhost/refhost.h"
#include "refhost/session.h"

typedef int(MQAPI* RH_DUMP_FN)(char* buffer, int size);

struct HOST_APP {
  bool running = false;  // between StartHost and EndHost
  HWND main = nullptr;
  HWND view = nullptr;          // the 3D view: its mouse and keys become the plug-in's view events
  HWND object_panel = nullptr;  // the host's own object panel (class "TFormObjPanel")

  std::string plugin_path;
  HMODULE plugin = nullptr;
  RH_PLUGIN_EVENT on_event = nullptr;  // the plug-in's MQOnEvent
  RH_DUMP_FN dump = nullptr;           // only in the test build of the plug-in

  // Documents, undo history and what left the host but may still be named
  // by a confused plug-in.
  RH_SESSION session;
  std::string document_name;   // the file the document came from or went to

  // What the last events answered and cost.
  int last_result = 0;
  int last_save_uid = 0;
  double event_ms = 0;  // time spent inside the plug-in since the last reset
  struct EVENT_TIME {
    int code;
    double ms;      // wall clock
    double cpu_ms;  // the thread's processor time
  };
  std::vector<EVENT_TIME> event_times;  // each outermost event since then
  std::vector<int> event_codes;  // every event sent, in order

  // The files the plug-in asked the shell to open, in order (shell_requests.cpp).
  struct SHELL_OPEN {
    std::string verb, file;  // as the plug-in passed them (ANSI)
    std::string full_path;   // the file taken from the host's current folder
    bool found = false;      // it was there: the shell's answer was success
  };
  std::vector<SHELL_OPEN> shell_opens;
};

HOST_APP& App();

// ---- host_window.cpp
// The host main window's own commands (WM_COMMAND ids).
enum { HOST_COMMAND_OPEN = 0x7001 };
bool CreateHostWindows(std::string* error);
void DestroyHostWindows();
// The view's client area has the size of the document's scene.
void FitViewToScene();
// The button and modifier bits of "button_state" as the keyboard and mouse
// are now.
int ButtonState();

// ---- plugin_module.cpp
// Loads the plug-in as the host does: version check, MQInit with the host's
// own path, then the Initialize event.
bool LoadPlugin(const std::string& path, std::string* error);
// Shutdown, then the library is released (the plug-in object goes with it).
void UnloadPlugin(bool send_shutdown);
// Sends one host event to the plug-in, inside the host's event context.
int SendEvent(int code, void* option);
// The test build's text dump of the plug-in's state (UTF-8); empty with a
// reason when the plug-in has no dump.
bool PluginDump(std::string* text, std::string* error);

// ---- shell_requests.cpp
// Points the plug-in's import of ShellExecuteA at a recorder (shell_opens);
// false when the module imports no such function.
bool InterceptShellOpen(HMODULE module);

// ---- host_document.cpp: the host's side of documents and its edits
void NewDocument();
bool OpenDocument(const std::string& path, std::string* error);
bool SaveDocument(const std::string& path, std::string* error);
void CloseDocument();
// Undo and redo of the host; false when there is nothing to undo or redo.
bool HostUndo();
bool HostRedo();
// A host-side edit is done: the host tells the plug-in (220 when the object
// list changed, 221 otherwise), records an undo state and redraws.
void HostEdited(bool list_changed);
// Removes an object or material from the document without freeing it.
void BuryObject(int index);
void Redraw();

// ---- text
std::string AnsiToUtf8Text(const std::string& ansi);
std::string Utf8ToAnsiText(const std::string& utf8);
std::string WideToUtf8(const std::wstring& wide);
std::wstring Utf8ToWide(const std::string& utf8);

// ---- scenario_runner.cpp
// The host starts: its main window, the plug-in loaded (version check,
// MQInit, Initialize) and a new empty document.
bool StartHost(std::string* error);
// The host quits as it does when the user quits: the document closes, the
// plug-in shuts down, the main window goes (and the panels it owns with
// it), then the library is unloaded.
void EndHost();
struct RUNNER_ARGS {
  std::string script;
  std::string plugin;
  std::string out;
  bool keep_registry = false;
};
int RunScenario(const RUNNER_ARGS& args);
// Everything the run prints goes to standard output and to OUT/log.txt.
void Say(const char* format, ...);
// The folder of the script and the output folder, with a trailing '\'.
const std::string& ScriptFolder();
const std::string& OutFolder();
// A path of the script: $OUT/ and $SCRIPT/ expand; a relative path is taken
// from the script's folder (inputs) or the output folder (outputs).
std::string ResolvePath(const std::string& path, bool output);
