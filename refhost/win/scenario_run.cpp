// The scenario commands for the run itself: waiting for windows and time,
// pictures of windows, what a run prints and keeps (echo, print, dump,
// mark, memory), and the plug-in's settings in the registry.
#include <windows.h>
#include <psapi.h>

#include "refhost/win/host_app.h"
#include "refhost/win/scenario.h"
#include "refhost/win/scenario_steps.h"
#include "refhost/win/ui_driver.h"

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
