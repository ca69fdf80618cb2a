// The controller's panels and window-system services as a recorder with
// scripted answers, for native tests and benchmarks.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "controller/panels.h"

struct FAKE_UI {
  // Answers.
  bool shift_held = false;
  bool confirm = true;
  bool shell_succeeds = true;
  bool command_panel_fails = false;
  std::string bvh_path;       // empty: the file dialog is cancelled
  std::string save_bvh_path;  // the same for the dialog of a file to write
  std::string save_gltf_path; // the same for the glTF save dialog
  float gltf_scale = 0.002f;  // what the user leaves in its scale field
  // Runs while a file dialog is open (a host event meanwhile, say).
  std::function<void()> during_file_dialog;
  // Runs while a question is open, before it is answered.
  std::function<void()> during_confirm;
  void* host_panel = nullptr;
  bool host_panel_is_descendant = true;
  // Run after a refresh, a drop of records, an emptying or a stop of
  // playback was counted, so that window tests can hand them on to real
  // panels.
  std::function<void(int panel)> on_refresh;
  std::function<void()> on_drop_records;
  std::function<void()> on_empty_lists;
  std::function<void()> on_stop_playback;
  // Runs instead of a modal dialog; the answer is its end code.
  std::function<int(int dialog, void* owner, int32_t record_id, const float* values)> dialog;

  // What happened.
  bool exists[PANEL_SET_COUNT + 1] = {};
  bool visible[PANEL_SET_COUNT + 1] = {};
  int refreshes[PANEL_SET_COUNT + 1] = {};
  int drops = 0;
  int empties = 0;
  int stops = 0;
  int confirms = 0;
  std::string last_confirm_caption;
  std::vector<std::string> opened;
  int dialogs_run = 0;
  int file_dialogs = 0;
  std::string gltf_start_name;  // what the glTF save dialog showed
  float gltf_scale_shown = 0;
  int host_panel_shows = 0;
  int host_panel_hides = 0;
  int host_panel_takeovers = 0;

  void Reset() { *this = FAKE_UI(); }
};

FAKE_UI& FakeUi();
