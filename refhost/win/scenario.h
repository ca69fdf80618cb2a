// The scenario runner's steps: one command per line of a script, looked up
// in one table (scenario_commands.cpp) so that new commands are one entry
// and one function each.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "refhost/scenario_script.h"

enum STEP_RESULT {
  STEP_DONE,   // go on with the next line
  STEP_RETRY,  // not yet (a window to wait for): the same line again at the next idle tick
  STEP_FAIL,   // the run ends; STEP::error says why
};

struct STEP {
  const SCN_LINE* line = nullptr;
  std::vector<std::string> args;  // the words after the command, quotes kept
  std::string error;
  int attempt = 0;  // 0 at the first try
};

typedef STEP_RESULT (*STEP_FN)(STEP& step);

struct SCN_COMMAND {
  const char* name;
  int min_args;
  int max_args;  // -1: any number
  STEP_FN run;
  const char* usage;
};

// The command of a name, or none.
const SCN_COMMAND* FindCommand(const std::string& name);

// What the runner keeps between steps.
struct RUN_STATE {
  int timeout_ms = 10000;                        // each step's limit
  std::map<std::string, std::string> dumps;      // the plug-in's state by name (dump)
  size_t mark_requests = 0;                      // requests before the mark (mark)
  size_t mark_events = 0;                        // events before the mark
  unsigned long sleep_until = 0;                 // tick count that ends a sleep
  int phase = 0;                                 // how far a step of several ticks got
};

RUN_STATE& Run();

// Helpers for the commands.
STEP_RESULT Fail(STEP& step, const std::string& why);
std::string JoinUnquoted(const std::vector<std::string>& words, size_t from);

// scenario_views.cpp: the host's views.
STEP_RESULT Views(STEP& step);
STEP_RESULT RenderSwitch(STEP& step);
STEP_RESULT RenderStyle(STEP& step);
STEP_RESULT Camera(STEP& step);
STEP_RESULT RenderViews(STEP& step);
STEP_RESULT GifFrame(STEP& step);
STEP_RESULT GifSave(STEP& step);
STEP_RESULT ExpectDrawn(STEP& step);

// scenario_report.cpp: a session's stages and what the plug-in held.
STEP_RESULT Stage(STEP& step);
STEP_RESULT Report(STEP& step);
STEP_RESULT ReportLines(STEP& step);
