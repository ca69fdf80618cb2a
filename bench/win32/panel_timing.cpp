// A timed run of the weight panel under Wine: an object with 200 weight
// groups, the panel shown in its real window, and the time a refresh takes
// (the rows set and placed), a refresh with the painting it causes, a new
// current group and a wheel notch, each painted.
// Prints the figures; run by hand:
//   xvfb-run -a -s "-screen 0 1280x1024x24" wine panel_timing.exe [groups]
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include <algorithm>
#include <vector>

#include "controller/dlmain.h"
#include "host/event_dispatch.h"
#include "host/host_event_depth.h"
#include "host/host_table.h"
#include "mesh/obj.h"
#include "model/model.h"
#include "panels/weight_panel.h"
#include "refhost/refhost.h"
#include "resources/ids.h"
#include "tests/controller/fake_panels.h"
#include "tests/win32/ui/ui_harness.h"
#include "ui/icon_holder.h"
#include "ui/ureg.h"

namespace {

DLMAIN* g_target = nullptr;

int MQAPI Event(MQDocument doc, int code, void* option) {
  HOST_EVENT_SCOPE scope;
  return DispatchEvent(g_target, doc, code, option);
}

double Now() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

struct FIGURES {
  double median, best, worst;
};

FIGURES Summary(std::vector<double> t) {
  std::sort(t.begin(), t.end());
  return FIGURES{t[t.size() / 2], t.front(), t.back()};
}

}  // namespace

int main(int argc, char** argv) {
  int groups = argc > 1 ? atoi(argv[1]) : 200;
  if (groups < 1) groups = 200;
  if (!BindHostFunctions(RefHostLookup, nullptr)) return 1;
  RefHostReset();
  UregTestClear();
  TEST_CONTROLLER host(60, 40);
  DLMAIN* plugin = &host.controller;
  g_target = plugin;
  RefHost().main_window = host.main_window;
  RefHost().plugin_event = Event;
  Event(RefHost().document, EV_INITIALIZE, nullptr);
  RH_OBJECT* o = RefHost().document->AddObject("body");
  for (int i = 0; i < 400; ++i) o->AddVertex(MQPoint{static_cast<float>(i), 0, 0});
  RefHostNewDocumentEvent();
  int on = 1;
  Event(RefHost().document, EV_ACTIVATE, &on);
  plugin->SetMode(MODE_WEIGHT);
  DL_OBJ* obj = plugin->model->objects[0];
  plugin->model->current_object = obj;
  for (int i = 0; i < groups; ++i) obj->NewGroup();

  UICON icons[2];
  icons[0].Load(GetModuleHandleA(nullptr), IDI_SHOWN);
  icons[1].Load(GetModuleHandleA(nullptr), IDI_EDITABLE);
  DLP_OBJWEIT panel;
  if (!panel.Create(plugin, GetModuleHandleA(nullptr), host.main_window, icons)) return 1;
  SetWindowPos(panel.window, nullptr, 700, 60, 0, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The first show places the panel; its rows are made by the refresh below.
  double t0 = Now();
  ShowWindow(panel.window, SW_SHOWNOACTIVATE);
  panel.Refresh();
  double first = Now() - t0;
  PumpMessages();

  std::vector<double> refresh, painted, select, scroll;
  for (int run = 0; run < 40; ++run) {
    double a = Now();
    panel.Refresh();
    refresh.push_back(Now() - a);
    PumpMessages(0);
    a = Now();
    panel.Refresh();
    panel.EnableButtons();
    RedrawWindow(panel.window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    painted.push_back(Now() - a);
    // Another current group, as a click on a row makes it.
    obj->current_weight_group = obj->weight_groups[static_cast<size_t>(run % 10)];
    a = Now();
    panel.Refresh();
    RedrawWindow(panel.window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    select.push_back(Now() - a);
    // A wheel notch: every row shows another group.
    a = Now();
    SendMessageA(panel.window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(run % 2 ? WHEEL_DELTA : -WHEEL_DELTA)), 0);
    RedrawWindow(panel.window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    scroll.push_back(Now() - a);
  }
  FIGURES r = Summary(refresh), p = Summary(painted), s = Summary(select), w = Summary(scroll);
  printf("weight panel, %d groups (%d rows made)\n", groups, static_cast<int>(panel.rows.size()));
  printf("  first show (rows created):        %8.2f ms\n", first);
  printf("  refresh:                          median %6.2f ms  best %6.2f  worst %6.2f\n", r.median, r.best, r.worst);
  printf("  refresh, buttons, painted:        median %6.2f ms  best %6.2f  worst %6.2f\n", p.median, p.best, p.worst);
  printf("  another current group, painted:  median %6.2f ms  best %6.2f  worst %6.2f\n", s.median, s.best, s.worst);
  printf("  a wheel notch, painted:           median %6.2f ms  best %6.2f  worst %6.2f\n", w.median, w.best, w.worst);
  DestroyWindow(panel.window);
  RefHost().plugin_event = nullptr;
  return 0;
}
