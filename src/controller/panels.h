// What the controller asks of its panels and of the window system. In the
// plug-in these are the floating windows and Windows services of
// src/panels and src/ui; native tests stand in a recorder with scripted
// answers. Nothing here holds model records: panels look records up in
// the controller's model whenever they need them.
#pragma once

#include <stddef.h>
#include <stdint.h>

class DLMAIN;
struct DL_PANELS;

// The panels of the panel sets, in the order of the controller's
// panel_visible entries.
enum PANEL {
  PANEL_COMMAND,
  PANEL_TRACK,
  PANEL_BONELIST,
  PANEL_OBJLIST,
  PANEL_MOTLIST,
  PANEL_OBJWEIT,
  PANEL_SELECT,
  PANEL_MOVE,
  PANEL_MAKE,
  PANEL_OBJMORPH,
  PANEL_WEITPEN,
  PANEL_SET_COUNT,
  PANEL_DEBUG = PANEL_SET_COUNT,  // not part of any set
};

// The modal dialogs the controller's commands run.
enum DIALOG {
  DIALOG_OPTION,
  DIALOG_VERSION,
  DIALOG_ALIGN,
  DIALOG_OBJOPTION,
  DIALOG_MTLOPTION,
  DIALOG_MOTBONEPROP,
};

// The panel objects (no windows yet) and their end.
DL_PANELS* PanelsNew(DLMAIN* controller);
void PanelsDelete(DL_PANELS* panels);
// Windows, owned by the host main window: the command panel alone, then
// the icons and every other panel (debug panel first). False when the
// command panel could not be created.
bool PanelsCreateCommand(DL_PANELS* panels);
void PanelsCreateOthers(DL_PANELS* panels);
bool PanelExists(const DL_PANELS* panels, int panel);
// Shows (without activating) or hides a panel; a panel shown refreshes.
void PanelShow(DL_PANELS* panels, int panel, bool show);
bool PanelVisible(const DL_PANELS* panels, int panel);
void PanelRefresh(DL_PANELS* panels, int panel);
// The model's records were replaced (undo, freeze, another document):
// every panel forgets the rows and items it held.
void PanelsDropRecords(DL_PANELS* panels);
// The document closed: the list panels are emptied.
void PanelsEmptyLists(DL_PANELS* panels);
void PanelsStopPlayback(DL_PANELS* panels);
// The window that owns the controller's questions (the command panel).
void* PanelWindow(const DL_PANELS* panels, int panel);
// Runs a modal dialog; the answer is the dialog's end code (0 when it
// could not run). record_id: the object (DIALOG_OBJOPTION) or bone
// (DIALOG_MOTBONEPROP) by identifier; values: the selection centre (x, y, z,
// DIALOG_ALIGN) or the frame (DIALOG_MOTBONEPROP).
int PanelsRunDialog(DL_PANELS* panels, int dialog, void* owner, int32_t record_id, const float* values);

// Window-system services.
bool ShiftKeyHeld();
// MB_OKCANCEL; true for OK.
bool ConfirmOkCancel(void* owner, const char* text, const char* caption);
// ShellExecute "open"; false when the system reports failure.
bool OpenWithShell(const char* path);
// The host's own object panel (class "TFormObjPanel"): a descendant of the
// main window within two levels, or a top-level window beside it.
void* FindHostObjectPanel(void* main_window, bool* is_descendant);
void ShowHostWindow(void* window, bool show);
// The BVH file dialogs: a file to read, and a file to write (asking before
// an existing one is replaced); false when cancelled.
bool ChooseBvhFile(void* owner, char* path, size_t size);
bool ChooseSaveBvhFile(void* owner, char* path, size_t size);
// The glTF save dialog: path[size] holds the name it starts with and
// receives the chosen one; *scale (metres per host unit) is shown below the
// dialog's own controls and receives what the user left there, a positive
// number. False when cancelled.
bool ChooseSaveGltfFile(void* owner, char* path, size_t size, float* scale);
// The object list takes the place of the host's object panel.
void PanelsTakeHostPanelPlace(DL_PANELS* panels, void* host_panel);
