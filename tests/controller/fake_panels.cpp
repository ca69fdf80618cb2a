/*
 * Stands in for the panel, dialog and shell layer in controller tests. Every call records counts
 * or arguments in one shared FAKE_UI, which lives for the whole process as a function-local
 * static, and returns what the test scripted there. Optional callbacks let a test run code in the
 * middle of a refresh, drop, empty, stop, confirm or file dialog. Show, visible and refresh ignore
 * panels whose slot in exists is not yet set.
 */
#include "tests/controller/fake_panels.h"

#include <string.h>

struct DL_PANELS {
  DLMAIN* controller;
};

FAKE_UI& FakeUi() {
  static FAKE_UI ui;
  return ui;
}

DL_PANELS* PanelsNew(DLMAIN* controller) { return new DL_PANELS{controller}; }
void PanelsDelete(DL_PANELS* panels) { delete panels; }

bool PanelsCreateCommand(DL_PANELS*) {
  if (FakeUi().command_panel_fails) return false;
  FakeUi().exists[PANEL_COMMAND] = true;
  return true;
}

void PanelsCreateOthers(DL_PANELS*) {
  // The bound is inclusive, matching the range 0..PANEL_SET_COUNT that PanelExists accepts.
  for (int p = 0; p <= PANEL_SET_COUNT; ++p) FakeUi().exists[p] = true;
}

bool PanelExists(const DL_PANELS*, int panel) { return panel >= 0 && panel <= PANEL_SET_COUNT && FakeUi().exists[panel]; }

void PanelShow(DL_PANELS*, int panel, bool show) {
  if (!PanelExists(nullptr, panel)) return;
  // Saving the old state means only a hidden-to-shown change counts as a refresh, and the slot at
  // PANEL_SET_COUNT never counts one.
  bool was = FakeUi().visible[panel];
  FakeUi().visible[panel] = show;
  // A panel shown refreshes itself.
  if (show && !was && panel < PANEL_SET_COUNT) ++FakeUi().refreshes[panel];
}

bool PanelVisible(const DL_PANELS*, int panel) { return PanelExists(nullptr, panel) && FakeUi().visible[panel]; }

void PanelRefresh(DL_PANELS*, int panel) {
  if (!PanelExists(nullptr, panel)) return;
  ++FakeUi().refreshes[panel];
  // The callback runs after counting, so it sees this refresh already included.
  if (FakeUi().on_refresh) FakeUi().on_refresh(panel);
}

void PanelsDropRecords(DL_PANELS*) {
  ++FakeUi().drops;
  if (FakeUi().on_drop_records) FakeUi().on_drop_records();
}

void PanelsEmptyLists(DL_PANELS*) {
  ++FakeUi().empties;
  if (FakeUi().on_empty_lists) FakeUi().on_empty_lists();
}
void PanelsStopPlayback(DL_PANELS*) {
  ++FakeUi().stops;
  if (FakeUi().on_stop_playback) FakeUi().on_stop_playback();
}
void* PanelWindow(const DL_PANELS*, int) { return nullptr; }

int PanelsRunDialog(DL_PANELS*, int dialog, void* owner, int32_t record_id, const float* values) {
  ++FakeUi().dialogs_run;
  // With no scripted dialog, every dialog returns 0.
  return FakeUi().dialog ? FakeUi().dialog(dialog, owner, record_id, values) : 0;
}

bool ShiftKeyHeld() { return FakeUi().shift_held; }

bool ConfirmOkCancel(void*, const char*, const char* caption) {
  ++FakeUi().confirms;
  FakeUi().last_confirm_caption = caption;
  if (FakeUi().during_confirm) FakeUi().during_confirm();
  return FakeUi().confirm;
}

bool OpenWithShell(const char* path) {
  FakeUi().opened.push_back(path);
  return FakeUi().shell_succeeds;
}

void* FindHostObjectPanel(void*, bool* is_descendant) {
  *is_descendant = FakeUi().host_panel_is_descendant;
  return FakeUi().host_panel;
}

void ShowHostWindow(void*, bool show) { ++(show ? FakeUi().host_panel_shows : FakeUi().host_panel_hides); }

void PanelsTakeHostPanelPlace(DL_PANELS*, void*) { ++FakeUi().host_panel_takeovers; }

namespace {

bool ChooseScripted(const std::string& answer, char* path, size_t size) {
  ++FakeUi().file_dialogs;
  if (FakeUi().during_file_dialog) FakeUi().during_file_dialog();
  // The counter and callback run even on failure; an empty answer, or one whose terminator does
  // not fit (for example "a.bvh" needs size 6), fails.
  if (answer.empty() || answer.size() + 1 > size) return false;
  memcpy(path, answer.c_str(), answer.size() + 1);
  return true;
}

}  // namespace

bool ChooseBvhFile(void*, char* path, size_t size) { return ChooseScripted(FakeUi().bvh_path, path, size); }

bool ChooseSaveBvhFile(void*, char* path, size_t size) { return ChooseScripted(FakeUi().save_bvh_path, path, size); }

bool ChooseSaveGltfFile(void*, char* path, size_t size, float* scale) {
  // The incoming name and scale are recorded before path is overwritten, and scale changes only
  // when the scripted choice succeeds.
  FakeUi().gltf_start_name = path;
  FakeUi().gltf_scale_shown = *scale;
  if (!ChooseScripted(FakeUi().save_gltf_path, path, size)) return false;
  *scale = FakeUi().gltf_scale;
  return true;
}
