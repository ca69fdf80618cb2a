// The controller's panels: the objects live with the controller, their
// windows are owned by the host main window.
#include "controller/dlmain.h"
#include "controller/panels.h"
#include "panels/align_dialog.h"
#include "panels/bone_list.h"
#include "panels/command_panel.h"
#include "panels/debug_panel.h"
#include "panels/material_option_dialog.h"
#include "panels/morph_panel.h"
#include "panels/object_list.h"
#include "panels/object_option_dialog.h"
#include "panels/option_dialog.h"
#include "panels/tool_panels.h"
#include "panels/version_dialog.h"
#include "panels/weight_panel.h"
#include "panels/weight_pen.h"
#include "resources/ids.h"
#include "ui/icon_holder.h"
#include "ui/modal.h"

#include <memory>

// Every panel object is a member constructed along with the struct, the three tool panels through
// their factory functions. The icon array sits here so that the list panels, which are given a
// pointer to it in PanelsCreateOthers, see it for as long as the struct exists.
struct DL_PANELS {
  DLMAIN* controller;
  DLP_DEBUG debug;
  DLP_COMMAND command;
  DLP_BONELIST bone_list;
  DLP_OBJLIST objlist;
  DLP_OBJWEIT objweit;
  DLP_OBJMORPH morph;
  DLP_WEITPEN weitpen;
  std::unique_ptr<DLP_TOOL> select_tool{NewSelectPanel()};
  std::unique_ptr<DLP_TOOL> move_tool{NewMovePanel()};
  std::unique_ptr<DLP_TOOL> make_tool{NewMakePanel()};
  // The row icons: shown, editable, open and closed.
  UICON icons[4];
};

namespace {

// The controller keeps the module and main window as untyped handles; these two cast them back for
// the Win32 calls.
HINSTANCE Module(const DL_PANELS* p) { return static_cast<HINSTANCE>(p->controller->instance); }
HWND MainWindow(const DL_PANELS* p) { return static_cast<HWND>(p->controller->main_window); }

// The window of a panel, none while it does not exist.
HWND WindowOf(const DL_PANELS* p, int panel) {
  // A panel id that matches no branch leaves w null, so every caller treats an unknown id like a
  // panel without a window.
  HWND w = nullptr;
  if (panel == PANEL_COMMAND) w = p->command.window;
  else if (panel == PANEL_DEBUG) w = p->debug.window;
  else if (panel == PANEL_BONELIST) w = p->bone_list.window;
  else if (panel == PANEL_SELECT) w = p->select_tool->window;
  else if (panel == PANEL_MOVE) w = p->move_tool->window;
  else if (panel == PANEL_MAKE) w = p->make_tool->window;
  else if (panel == PANEL_OBJLIST) w = p->objlist.window;
  else if (panel == PANEL_OBJWEIT) w = p->objweit.window;
  else if (panel == PANEL_OBJMORPH) w = p->morph.window;
  else if (panel == PANEL_WEITPEN) w = p->weitpen.window;
  // A handle that no longer names a window, for example after the host destroyed it, counts as no
  // window.
  return w != nullptr && IsWindow(w) ? w : nullptr;
}

}  // namespace

// The members are default-constructed first; the controller pointer is set afterwards, before any
// Create call uses it.
DL_PANELS* PanelsNew(DLMAIN* controller) {
  DL_PANELS* p = new DL_PANELS();
  p->controller = controller;
  return p;
}

void PanelsDelete(DL_PANELS* panels) { delete panels; }

// The modal main window is set here, before any panel exists, so PanelsCreateCommand must run
// before PanelsCreateOthers or any dialog. The result is that of the command panel's Create.
bool PanelsCreateCommand(DL_PANELS* panels) {
  SetModalMainWindow(MainWindow(panels));
  return panels->command.Create(panels->controller, Module(panels), MainWindow(panels));
}

void PanelsCreateOthers(DL_PANELS* panels) {
  // The icons must be loaded before the list panels are created because Create receives the array;
  // the order of ids fixes the indexes: 0 shown, 1 editable, 2 open, 3 closed.
  const int icon_ids[4] = {IDI_SHOWN, IDI_EDITABLE, IDI_TREE_OPEN, IDI_TREE_CLOSED};
  for (int i = 0; i < 4; ++i) panels->icons[i].Load(Module(panels), icon_ids[i]);
  // The results of these Create calls are ignored; a panel that failed simply has no window, and
  // WindowOf reports it as missing.
  panels->debug.Create(panels->controller, Module(panels), MainWindow(panels));
  panels->bone_list.Create(panels->controller, Module(panels), MainWindow(panels), panels->icons);
  panels->objlist.Create(panels->controller, Module(panels), MainWindow(panels), panels->icons);
  panels->objweit.Create(panels->controller, Module(panels), MainWindow(panels), panels->icons);
  panels->morph.Create(panels->controller, Module(panels), MainWindow(panels));
  for (DLP_TOOL* tool : {panels->select_tool.get(), panels->move_tool.get(), panels->make_tool.get()})
    tool->Create(panels->controller, Module(panels), MainWindow(panels));
  panels->weitpen.Create(panels->controller, Module(panels), MainWindow(panels));
}

bool PanelExists(const DL_PANELS* panels, int panel) { return WindowOf(panels, panel) != nullptr; }

// Does nothing for a missing window or one already in the asked state; SW_SHOWNOACTIVATE shows the
// panel without taking focus from the host.
void PanelShow(DL_PANELS* panels, int panel, bool show) {
  HWND w = WindowOf(panels, panel);
  if (w == nullptr) return;
  if (show == (IsWindowVisible(w) != FALSE)) return;
  ShowWindow(w, show ? SW_SHOWNOACTIVATE : SW_HIDE);
}

bool PanelVisible(const DL_PANELS* panels, int panel) {
  HWND w = WindowOf(panels, panel);
  return w != nullptr && IsWindowVisible(w);
}

// Only the panels named here refresh; the debug and tool panels, or an unknown id, do nothing.
// After a refresh the object list and weight panel also re-enable their buttons for the new state.
void PanelRefresh(DL_PANELS* panels, int panel) {
  if (panel == PANEL_COMMAND) panels->command.Refresh();
  if (panel == PANEL_BONELIST) panels->bone_list.Refresh();
  if (panel == PANEL_OBJLIST) {
    panels->objlist.Refresh();
    panels->objlist.EnableButtons();
  }
  if (panel == PANEL_OBJWEIT) {
    panels->objweit.Refresh();
    panels->objweit.EnableButtons();
  }
  if (panel == PANEL_OBJMORPH) panels->morph.Refresh();
  if (panel == PANEL_WEITPEN) panels->weitpen.Refresh();
}

// Each list panel is told, so that none keeps a pointer into records the model has replaced.
void PanelsDropRecords(DL_PANELS* panels) {
  panels->bone_list.DropRecords();
  panels->objlist.DropRecords();
  panels->objweit.DropRecords();
  panels->morph.DropRecords();
  panels->weitpen.DropRecords();
}

void PanelsEmptyLists(DL_PANELS* panels) {
  panels->bone_list.EmptyList();
  panels->objlist.EmptyList();
  panels->objweit.EmptyList();
  panels->morph.EmptyList();
  panels->weitpen.EmptyList();
}

// Intentionally empty: no panel here stops anything.
void PanelsStopPlayback(DL_PANELS*) {}

void* PanelWindow(const DL_PANELS* panels, int panel) { return WindowOf(panels, panel); }

// A null owner falls back to the main window, while the version dialog is always owned by the main
// window. Each dialog object lives only while its modal Run does. record_id reaches only the
// object option dialog, and the float pointer is not read. Example: the option dialog always
// returns 0, the object option dialog returns 1 on OK, and an unknown dialog id returns 0.
int PanelsRunDialog(DL_PANELS* panels, int dialog, void* owner, int32_t record_id, const float*) {
  HWND owner_window = owner != nullptr ? static_cast<HWND>(owner) : MainWindow(panels);
  switch (dialog) {
    case DIALOG_OPTION: {
      DLP_OPTION option;
      return option.Run(panels->controller, Module(panels), owner_window);
    }
    case DIALOG_VERSION: {
      DLP_VERSION version;
      return version.Run(panels->controller, Module(panels), MainWindow(panels));
    }
    case DIALOG_OBJOPTION: {
      DLP_OBJOPTION object_option;
      return object_option.Run(panels->controller, Module(panels), owner_window, record_id);
    }
    case DIALOG_MTLOPTION: {
      DLP_MTLOPTION material_option;
      return material_option.Run(panels->controller, Module(panels), owner_window);
    }
    case DIALOG_ALIGN: {
      DLP_BONEALIGN align;
      return align.Run(panels->controller, Module(panels), owner_window);
    }
    default:
      return 0;
  }
}

void PanelsTakeHostPanelPlace(DL_PANELS* panels, void* host_panel) {
  // Every call passes true for found_among_descendants, whatever window the caller found.
  panels->objlist.TakeHostPanelPlace(static_cast<HWND>(host_panel), true);
}
