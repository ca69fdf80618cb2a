// Loading the plug-in as the host does, and every event the host sends it.
#include <string.h>

#include "refhost/win/host_app.h"

namespace {

// The version handed to the plug-in's MQCheckVersion; if the plug-in answers 0, LoadPlugin fails
// before MQInit is ever called.
const DWORD kHostVersion = 0x4710;

typedef DWORD(MQAPI* CHECK_VERSION_FN)(DWORD);
typedef BOOL(MQAPI* INIT_FN)(const char*);

// Each of these names must resolve before any of the library's code runs, and LoadPlugin reports
// the first one missing. RigvaneTestDump is not listed, because it is looked up separately and may
// be absent.
const char* const kExports[] = {"MQCheckVersion", "MQInit",        "MQGetPlugInID", "MQGetPlugInName", "MQGetPlugInType",
                                "MQEnumString",   "MQOnEvent",     "MQEnumFileType", "MQEnumFileExt",  "MQImportFile",
                                "MQExportFile",   "MQCreate",      "MQModifySelect", "MQModifyObject"};

template <typename T>
T Export(HMODULE module, const char* name) {
  // A name the module lacks gives a null T. Callers therefore use this only for names checked
  // against kExports, or test the pointer before using it.
  return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The thread's processor time: on a loaded machine the wall clock says more
// about the other processes than about the plug-in.
double CpuNow() {
  FILETIME created, ended, kernel, user;
  // If the thread's times cannot be read, the reading is 0.
  if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user)) return 0;
  ULARGE_INTEGER k, u;
  k.LowPart = kernel.dwLowDateTime, k.HighPart = kernel.dwHighDateTime;
  u.LowPart = user.dwLowDateTime, u.HighPart = user.dwHighDateTime;
  // FILETIME counts 100-nanosecond units, so dividing by 10000 gives milliseconds: kernel plus
  // user time of 25,000,000 units reads as 2500 ms.
  return static_cast<double>(k.QuadPart + u.QuadPart) / 10000.0;
}

double Now() {
  // The frequency is queried once, on the first call, and kept; later calls only read the counter.
  static LARGE_INTEGER frequency = {};
  if (frequency.QuadPart == 0) QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  // Ticks times 1000 over ticks per second gives milliseconds from an arbitrary origin, so only
  // the difference of two readings means anything.
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Every event reaches the plug-in through here: inside it the plug-in may
// change the document.
int MQAPI HostEvent(MQDocument doc, int code, void* option) {
  HOST_APP& app = App();
  // Before MQOnEvent is bound, or after UnloadPlugin, every event answers 0 and nothing is
  // recorded.
  if (app.on_event == nullptr) return 0;
  REFHOST& host = RefHost();
  // An event the plug-in raises while handling another one re-enters here with a depth above 0.
  bool outermost = host.context_depth == 0;
  ++host.context_depth;
  // Nested events are recorded too, in the order they start, so counts taken from event_codes
  // include them.
  app.event_codes.push_back(code);
  double start = Now(), cpu_start = CpuNow();
  int result = app.on_event(doc, code, option);
  // The events it caused (draw events of a redraw it asked for) are part
  // of its cost.
  if (outermost) {
    // Only the outermost call is timed into the totals. For example, a 5 ms event containing a 2
    // ms nested draw adds 5 ms and one EVENT_TIME, not 7 ms and two entries.
    double ms = Now() - start;
    app.event_ms += ms;
    app.event_times.push_back(HOST_APP::EVENT_TIME{code, ms, CpuNow() - cpu_start});
  }
  // Restored only after timing, so the caller sees the depth it had before.
  --host.context_depth;
  return result;
}

}  // namespace

bool LoadPlugin(const std::string& path, std::string* error) {
  HOST_APP& app = App();
  // Recorded even if the load below fails.
  app.plugin_path = path;
  app.plugin = LoadLibraryA(path.c_str());
  if (app.plugin == nullptr) {
    *error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  // All exports are checked before any is called, so a partial plug-in never has MQCheckVersion or
  // MQInit run.
  for (const char* name : kExports)
    if (GetProcAddress(app.plugin, name) == nullptr) {
      *error = std::string("the plug-in lacks the export ") + name;
      return false;
    }
  // The help page it opens is recorded, not opened.
  InterceptShellOpen(app.plugin);
  auto check_version = Export<CHECK_VERSION_FN>(app.plugin, "MQCheckVersion");
  auto init = Export<INIT_FN>(app.plugin, "MQInit");
  // The version check must come before MQInit. MQInit receives the host executable's full path,
  // taken from GetModuleFileNameA with a null module.
  if (check_version(kHostVersion) == 0) {
    *error = "the plug-in refuses the host's version";
    return false;
  }
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  if (!init(exe)) {
    *error = "MQInit failed: not every host function was bound";
    return false;
  }
  // Bound only after MQInit succeeds, so HostEvent stays inert until then.
  app.on_event = Export<RH_PLUGIN_EVENT>(app.plugin, "MQOnEvent");
  // May be null; PluginDump reports that case instead of calling it.
  app.dump = Export<RH_DUMP_FN>(app.plugin, "RigvaneTestDump");
  // Events raised through RefHost().plugin_event go through HostEvent's depth, recording and
  // timing, just like those from SendEvent.
  RefHost().plugin_event = HostEvent;
  // Event 1 (named initialize in the scenario event table) is sent last, once everything is bound.
  SendEvent(1, nullptr);
  return true;
}

void UnloadPlugin(bool send_shutdown) {
  HOST_APP& app = App();
  // Nothing is loaded, so calling this twice is harmless.
  if (app.plugin == nullptr) return;
  // Event 2 (shutdown) is sent while the library is still mapped. Passing false frees it without
  // telling the plug-in.
  if (send_shutdown) SendEvent(2, nullptr);
  FreeLibrary(app.plugin);
  // Every pointer into the library is cleared once it is freed, so HostEvent and PluginDump fall
  // back to their null paths.
  app.plugin = nullptr;
  app.on_event = nullptr;
  app.dump = nullptr;
  RefHost().plugin_event = nullptr;
}

int SendEvent(int code, void* option) {
  // Nested events reach HostEvent directly through plugin_event, so only events sent here update
  // last_result, which "expect result" reads.
  int result = HostEvent(RefHost().document, code, option);
  App().last_result = result;
  return result;
}

bool PluginDump(std::string* text, std::string* error) {
  HOST_APP& app = App();
  if (app.dump == nullptr) {
    *error = "the plug-in has no state dump: run the scenario with RigvaneTest.dll";
    return false;
  }
  // The first try uses a 64 KiB buffer.
  std::string buffer(1 << 16, '\0');
  // The number of tries is bounded in case the dump grows between calls.
  for (int attempt = 0; attempt < 8; ++attempt) {
    int needed = app.dump(&buffer[0], static_cast<int>(buffer.size()));
    // The dump function returns the length it needs; a negative value means failure.
    if (needed < 0) {
      *error = "the plug-in's dump failed";
      return false;
    }
    // The text fits only if needed is strictly below the buffer size. For example, needed 70000
    // against 65536 reallocates to 70001; the next call returns 70000, which fits, and the buffer
    // is cut to 70000.
    if (static_cast<size_t>(needed) < buffer.size()) {
      buffer.resize(static_cast<size_t>(needed));
      *text = AnsiToUtf8Text(buffer);
      return true;
    }
    buffer.assign(static_cast<size_t>(needed) + 1, '\0');
  }
  *error = "the plug-in's dump keeps growing";
  return false;
}

std::string WideToUtf8(const std::wstring& wide) {
  // Empty input returns at once. Otherwise a sizing call with a null output gives n, and the
  // second call fills exactly n bytes, with no terminator counted because the length is explicit.
  if (wide.empty()) return std::string();
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &out[0], n, nullptr, nullptr);
  return out;
}

std::wstring Utf8ToWide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  // This uses the same two-pass sizing as WideToUtf8, in the other direction.
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0], n);
  return out;
}

std::string AnsiToUtf8Text(const std::string& ansi) {
  if (ansi.empty()) return std::string();
  // The ANSI code page converts only to and from UTF-16, so the text goes through a wide string on
  // its way to UTF-8.
  int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), &wide[0], n);
  return WideToUtf8(wide);
}

std::string Utf8ToAnsiText(const std::string& utf8) {
  // This is the reverse of AnsiToUtf8Text: UTF-8 is decoded to UTF-16 first, then encoded in the
  // ANSI code page with a sizing call and a filling call.
  std::wstring wide = Utf8ToWide(utf8);
  if (wide.empty()) return std::string();
  int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), &out[0], n, nullptr, nullptr);
  return out;
}
