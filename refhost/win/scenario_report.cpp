// The scenario language's record of a session for a person: named stages
// with how long each took, what the plug-in holds at the end of each
// (bones, motions, keys, objects, vertices, weights, morph targets, undo
// states), and lines a window showed during it (the plug-in's log).
#include <stdio.h>
#include <string.h>

#include <sstream>
#include <string>
#include <vector>

#include "refhost/win/host_app.h"
#include "refhost/win/scenario.h"
#include "refhost/win/ui_driver.h"

namespace {

struct STAGE {
  std::string name;
  DWORD started = 0;
  double seconds = 0;
  std::string summary;
  std::vector<std::string> lines;  // shown under it
};

std::vector<STAGE> g_stages;

// What the plug-in's state says, in one line.
std::string Summary() {
  std::string text, error;
  if (!PluginDump(&text, &error)) return "(" + error + ")";
  int bones = 0, motions = 0, keys = 0, morphs = 0, objects = 0, vertices = 0, groups = 0, weights = 0;
  std::string undo = "none";
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    auto starts = [&](const char* word) { return line.compare(0, strlen(word), word) == 0; };
    if (starts("bone ")) ++bones;
    else if (starts("motion ")) ++motions;
    else if (starts("key ")) {
      // A long channel's keys are one line that says how many.
      int n = 1;
      const char* k = strstr(line.c_str(), " keys=");
      if (k != nullptr && sscanf(k, " keys=%d", &n) != 1) n = 1;
      keys += n;
    }
    else if (starts("morph ")) ++morphs;
    else if (starts("weight ")) ++weights;
    else if (starts("undo states=")) undo = line.substr(12);
    else if (starts("object ")) {
      ++objects;
      int v = 0, g = 0;
      const char* p = strstr(line.c_str(), "vertices=");
      const char* q = strstr(line.c_str(), "groups=");
      if (p != nullptr && sscanf(p, "vertices=%d", &v) == 1) vertices += v;
      if (q != nullptr && sscanf(q, "groups=%d", &g) == 1) groups += g;
    }
  }
  // The undo states the plug-in keeps, as first..last with their count.
  int kept = undo == "none" ? 0 : 1;
  for (char c : undo) kept += c == ',' ? 1 : 0;
  std::string range = undo;
  size_t first = undo.find(','), last = undo.rfind(',');
  if (first != std::string::npos) range = undo.substr(0, first) + ".." + undo.substr(last + 1);
  char out[512];
  snprintf(out, sizeof out,
           "bones %d, motions %d, keys %d, objects %d, vertices %d, weight groups %d, weights %d, "
           "morph targets %d, undo states kept %d (%s), host state %d",
           bones, motions, keys, objects, vertices, groups, weights, morphs, kept, range.c_str(), RefHost().undo_state);
  return out;
}

void EndStage() {
  if (g_stages.empty() || g_stages.back().started == 0) return;
  STAGE& s = g_stages.back();
  s.seconds = (GetTickCount() - s.started) / 1000.0;
  s.started = 0;
  s.summary = Summary();
  Say("stage %s: %.1f s; %s", s.name.c_str(), s.seconds, s.summary.c_str());
}

}  // namespace

// stage NAME: the stage before ends (its time and the plug-in's state are
// kept) and a new one begins.
STEP_RESULT Stage(STEP& s) {
  EndStage();
  STAGE next;
  next.name = JoinUnquoted(s.args, 0);
  next.started = GetTickCount();
  if (next.started == 0) next.started = 1;
  g_stages.push_back(next);
  return STEP_DONE;
}

// report-lines TARGET TEXT: the lines of the window's text that hold TEXT
// go into the report under the stage under way (the plug-in's log panel:
// what an import matched, say).
STEP_RESULT ReportLines(STEP& s) {
  if (g_stages.empty()) return Fail(s, "report-lines needs a stage");
  SCN_TARGET t;
  if (!ParseTarget(s.args[0], &t, &s.error)) return STEP_FAIL;
  HWND w = FindTarget(t, &s.error);
  if (w == nullptr) return STEP_FAIL;
  std::string wanted = JoinUnquoted(s.args, 1);
  std::istringstream in(WindowText(w));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find(wanted) != std::string::npos) g_stages.back().lines.push_back(line);
  }
  return STEP_DONE;
}

// report PATH [TITLE]: the stage under way ends; every stage so far is
// written to PATH, one line each, with what the plug-in then held.
STEP_RESULT Report(STEP& s) {
  EndStage();
  std::string path = ResolvePath(Unquote(s.args[0]), true);
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) return Fail(s, "cannot write " + path);
  if (s.args.size() > 1) fprintf(f, "%s\n\n", JoinUnquoted(s.args, 1).c_str());
  double total = 0;
  for (const STAGE& st : g_stages) {
    fprintf(f, "%-44s %6.1f s  %s\n", st.name.c_str(), st.seconds, st.summary.c_str());
    for (const std::string& line : st.lines) fprintf(f, "    %s\n", line.c_str());
    total += st.seconds;
  }
  fprintf(f, "%-44s %6.1f s\n", "all stages", total);
  bool ok = fclose(f) == 0;
  if (!ok) return Fail(s, "cannot write " + path);
  Say("report: %s", path.c_str());
  return STEP_DONE;
}
