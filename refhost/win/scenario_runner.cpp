// The scenario runner: plays a script against the plug-in inside the host.
// Steps run from a timer on the host's own thread and only when its message
// queue is idle, so that input injected by one step has been handled before
// the next looks at the result, and so that steps also run while a modal
// dialog, a message box or a menu runs its own message loop (those loops
// dispatch the timer too). Each step has a time limit; a watchdog thread
// ends a run that stops dispatching altogether.
#include <stdarg.h>
#include <stdio.h>

#include <atomic>
#include <string>

#include "refhost/scenario_script.h"
#include "refhost/win/host_app.h"
#include "refhost/win/scenario.h"
#include "refhost/win/ui_driver.h"

namespace {

const UINT kTickMs = 15;
// Input reaches the queue a little after SendInput returns: after a step
// that sent input, the next runs only once the queue stayed idle for a few
// ticks; after others, at the first idle tick.
const int kIdleTicksAfterInput = 3;

struct RUNNER {
  SCN_SCRIPT script;
  std::string script_folder;
  std::string out_folder;
  FILE* log = nullptr;
  size_t next = 0;            // the next line to start
  int retrying = -1;          // the line being retried, or -1
  int retry_attempt = 0;
  DWORD step_start = 0;       // when the current line was first tried
  int idle_ticks = 0;
  int idle_needed = 1;        // idle ticks before the next attempt
  bool finished = false;      // every line ran
  UINT_PTR timer = 0;
  // For the watchdog: the line under way and when it must be done.
  std::atomic<int> watched_line{-1};
  std::atomic<DWORD> deadline{0};
  std::atomic<bool> done{false};
};

RUNNER g_run;
RUN_STATE g_state;

std::string Folder(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".\\") : path.substr(0, slash + 1);
}

std::string LineText(int index) {
  if (index < 0 || index >= static_cast<int>(g_run.script.lines.size())) return "";
  const SCN_LINE& l = g_run.script.lines[static_cast<size_t>(index)];
  return l.file + ":" + std::to_string(l.number) + ": " + l.text;
}

void WriteResult(const std::string& text) {
  std::string path = g_run.out_folder + "result.txt";
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  fprintf(f, "%s\n", text.c_str());
  fclose(f);
}

[[noreturn]] void FailRun(int index, const std::string& why) {
  std::string where = index >= 0 ? LineText(index) : g_run.script.path;
  Say("FAIL %s\n  %s", where.c_str(), why.c_str());
  WriteResult("fail " + where + "\n" + why);
  if (g_run.log != nullptr) fclose(g_run.log);
  g_run.log = nullptr;
  fflush(stdout);
  // Nothing of the run is worth tearing down cleanly: the process ends here.
  ExitProcess(1);
}

DWORD WINAPI Watchdog(void*) {
  while (!g_run.done) {
    Sleep(250);
    DWORD deadline = g_run.deadline;
    if (deadline != 0 && static_cast<LONG>(GetTickCount() - deadline) > 0 && !g_run.done) {
      int line = g_run.watched_line;
      FailRun(line, line >= static_cast<int>(g_run.script.lines.size())
                        ? "the run could not end: a window still runs its own message loop"
                        : "the step did not return in time (the host stopped dispatching messages)");
    }
  }
  return 0;
}

void Watch(int line, int limit_ms) {
  g_run.watched_line = line;
  // A generous margin: a step that only waits fails through its own limit.
  g_run.deadline = GetTickCount() + static_cast<DWORD>(limit_ms) + 5000;
}

bool QueueIdle() { return HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_PAINT | QS_SENDMESSAGE)) == 0; }

void CheckFaults(int index) {
  std::vector<std::string>& faults = RefHost().faults;
  if (faults.empty()) return;
  std::string why = "the host saw a fault of the plug-in: " + faults[0];
  for (size_t i = 1; i < faults.size() && i < 5; ++i) why += "\n  and: " + faults[i];
  FailRun(index, why);
}

// Runs one attempt of a line; true when the line is finished.
bool Attempt(int index, int attempt) {
  const SCN_LINE& line = g_run.script.lines[static_cast<size_t>(index)];
  STEP step;
  step.line = &line;
  step.attempt = attempt;
  size_t first = 0;
  bool timed = line.words[0] == "timed";
  if (timed) first = 1;
  const SCN_COMMAND* command = FindCommand(line.words[first]);
  step.args.assign(line.words.begin() + static_cast<long>(first) + 1, line.words.end());
  HOST_APP& app = App();
  static const char* const kWithoutHost[] = {"start", "registry", "echo", "timeout", "sleep", "generate", "expect"};
  bool needs_host = true;
  for (const char* name : kWithoutHost) needs_host = needs_host && line.words[first] != name;
  if (needs_host && !app.running) FailRun(index, "the host is not running: \"start\" it first");
  app.event_ms = 0;
  app.event_times.clear();
  STEP_RESULT r = command->run(step);
  CheckFaults(index);
  g_run.idle_needed = TakeInputSent() ? kIdleTicksAfterInput : 1;
  if (r == STEP_FAIL) FailRun(index, step.error);
  if (r == STEP_RETRY) {
    if (static_cast<int>(GetTickCount() - g_run.step_start) > g_state.timeout_ms) {
      char limit[32];
      snprintf(limit, sizeof limit, "%.1f", g_state.timeout_ms / 1000.0);
      FailRun(index, std::string("gave up after ") + limit + " s: " +
                         (step.error.empty() ? std::string("still waiting") : step.error));
    }
    return false;
  }
  if (timed) {
    // Each event the host sent, with what the events it caused cost.
    std::string detail;
    for (const auto& e : app.event_times) {
      char part[96];
      snprintf(part, sizeof part, "%sevent %d: %.2f ms, cpu %.1f ms", detail.empty() ? "" : "; ", e.code, e.ms,
               e.cpu_ms);
      detail += part;
    }
    Say("time: %s: %.2f ms inside the plug-in (%s)", line.text.c_str() + 6, app.event_ms,
        detail.empty() ? "no event" : detail.c_str());
  }
  if (app.object_panel != nullptr) InvalidateRect(app.object_panel, nullptr, TRUE);
  return true;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (g_run.finished) return;
  if (!QueueIdle()) {
    g_run.idle_ticks = 0;
    return;
  }
  if (++g_run.idle_ticks < g_run.idle_needed) return;
  g_run.idle_ticks = 0;
  CheckFaults(static_cast<int>(g_run.next) - 1);
  if (g_run.retrying >= 0) {
    int index = g_run.retrying;
    g_run.retrying = -1;
    if (!Attempt(index, ++g_run.retry_attempt)) g_run.retrying = index;
    return;
  }
  if (g_run.next >= g_run.script.lines.size()) {
    g_run.finished = true;
    Watch(static_cast<int>(g_run.script.lines.size()), g_state.timeout_ms);
    return;
  }
  int index = static_cast<int>(g_run.next++);
  g_run.step_start = GetTickCount();
  g_run.retry_attempt = 0;
  Watch(index, g_state.timeout_ms);
  if (!Attempt(index, 0)) g_run.retrying = index;
}

// Checks every line before anything runs: a misspelt command fails at once
// rather than after a minute of steps.
bool CheckScript(std::string* error) {
  for (const SCN_LINE& line : g_run.script.lines) {
    size_t first = line.words[0] == "timed" ? 1 : 0;
    std::string where = line.file + ":" + std::to_string(line.number) + ": " + line.text + "\n  ";
    if (first >= line.words.size()) {
      *error = where + "\"timed\" needs a step";
      return false;
    }
    const SCN_COMMAND* c = FindCommand(line.words[first]);
    if (c == nullptr) {
      *error = where + "unknown command \"" + line.words[first] + "\"";
      return false;
    }
    int n = static_cast<int>(line.words.size() - first - 1);
    if (n < c->min_args || (c->max_args >= 0 && n > c->max_args)) {
      *error = where + "usage: " + c->usage;
      return false;
    }
  }
  return true;
}

bool ReadText(const std::string& path, std::string* text) {
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text->append(buffer, n);
  fclose(f);
  return true;
}

// A script with the scripts it includes ("include PATH", relative to the
// including script), each line knowing its file.
bool LoadScript(const std::string& path, int depth, SCN_SCRIPT* script, std::string* error) {
  std::string text;
  if (depth > 8) {
    *error = path + ": includes nest too deeply";
    return false;
  }
  if (!ReadText(path, &text)) {
    *error = "cannot read " + path;
    return false;
  }
  SCN_SCRIPT own;
  if (!ParseScript(text, &own, error)) {
    *error = path + ": " + *error;
    return false;
  }
  for (SCN_LINE& line : own.lines) {
    line.file = path;
    if (line.words[0] != "include") {
      script->lines.push_back(line);
      continue;
    }
    if (line.words.size() != 2) {
      *error = path + ":" + std::to_string(line.number) + ": usage: include PATH";
      return false;
    }
    std::string name = Unquote(line.words[1]);
    bool absolute = (name.size() > 1 && name[1] == ':') || (!name.empty() && (name[0] == '\\' || name[0] == '/'));
    if (!LoadScript(absolute ? name : Folder(path) + name, depth + 1, script, error)) return false;
  }
  return true;
}

}  // namespace

RUN_STATE& Run() { return g_state; }

HOST_APP& App() {
  static HOST_APP app;
  return app;
}

void Say(const char* format, ...) {
  char buffer[4096];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  printf("%s\n", buffer);
  fflush(stdout);
  if (g_run.log != nullptr) {
    fprintf(g_run.log, "%s\n", buffer);
    fflush(g_run.log);
  }
}

const std::string& ScriptFolder() { return g_run.script_folder; }
const std::string& OutFolder() { return g_run.out_folder; }

std::string ResolvePath(const std::string& path, bool output) {
  std::string full;
  if (path.compare(0, 5, "$OUT/") == 0 || path.compare(0, 5, "$OUT\\") == 0) full = g_run.out_folder + path.substr(5);
  else if (path.compare(0, 8, "$SCRIPT/") == 0 || path.compare(0, 8, "$SCRIPT\\") == 0)
    full = g_run.script_folder + path.substr(8);
  else if ((path.size() > 1 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/')))
    full = path;
  else
    full = (output ? g_run.out_folder : g_run.script_folder) + path;
  // The system's dialogs take only one kind of separator.
  for (char& c : full)
    if (c == '/') c = '\\';
  return full;
}

STEP_RESULT Fail(STEP& step, const std::string& why) {
  step.error = why;
  return STEP_FAIL;
}

std::string JoinUnquoted(const std::vector<std::string>& words, size_t from) {
  std::string s;
  for (size_t i = from; i < words.size(); ++i) {
    if (i > from) s += " ";
    s += Unquote(words[i]);
  }
  return s;
}

void EndHost() {
  CloseDocument();
  if (App().plugin != nullptr) SendEvent(2, nullptr);
  DestroyHostWindows();
  UnloadPlugin(false);
  App().running = false;
}

bool StartHost(std::string* error) {
  App().running = true;
  if (!CreateHostWindows(error)) return false;
  if (!LoadPlugin(App().plugin_path, error)) return false;
  NewDocument();
  return true;
}

int RunScenario(const RUNNER_ARGS& args) {
  g_run.script.path = args.script;
  g_run.script_folder = Folder(args.script);
  g_run.out_folder = args.out.empty() ? g_run.script_folder : args.out;
  for (std::string* folder : {&g_run.script_folder, &g_run.out_folder})
    for (char& c : *folder)
      if (c == '/') c = '\\';
  if (!g_run.out_folder.empty() && g_run.out_folder.back() != '\\') g_run.out_folder += '\\';
  CreateDirectoryA(g_run.out_folder.c_str(), nullptr);
  g_run.log = fopen((g_run.out_folder + "log.txt").c_str(), "wb");
  DeleteFileA((g_run.out_folder + "result.txt").c_str());

  std::string error;
  if (!LoadScript(args.script, 0, &g_run.script, &error)) FailRun(-1, error);
  if (!CheckScript(&error)) FailRun(-1, error);
  Say("scenario %s: %d steps", args.script.c_str(), static_cast<int>(g_run.script.lines.size()));

  // Each scenario starts from a clean settings key.
  if (!args.keep_registry) DeleteSettingsKey();
  App().session.send = SendEvent;
  App().session.redraw = Redraw;
  App().session.Attach();
  RefHost().check_context = true;
  App().plugin_path = args.plugin;
  CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);

  g_run.timer = SetTimer(nullptr, 0, kTickMs, Tick);
  MSG msg;
  // The host's message loop: it knows nothing of the plug-in's windows, so
  // their messages are dispatched without IsDialogMessage.
  while (!g_run.finished && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  KillTimer(nullptr, g_run.timer);
  int last = static_cast<int>(g_run.script.lines.size()) - 1;
  if (App().running) EndHost();
  CheckFaults(last);
  g_run.done = true;
  Say("ok: %d steps", static_cast<int>(g_run.script.lines.size()));
  WriteResult("ok");
  if (g_run.log != nullptr) fclose(g_run.log);
  g_run.log = nullptr;
  return 0;
}
