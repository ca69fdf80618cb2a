// The morph panel's refresh for an object with 150 morph targets, timed
// under Wine on real windows: the first show (which makes the rows in
// sight), then repeated refreshes (a weight changed between them), with the
// list at its top and scrolled to its end, and single wheel notches.
// Prints the figures.
#include <stdio.h>

#include <algorithm>
#include <vector>

#include "mesh/morph.h"
#include "mesh/obj.h"
#include "model/model.h"
#include "panels/morph_panel.h"
#include "tests/win32/panels/document_host.h"

namespace {

double Now() {
  LARGE_INTEGER f, t;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

void Report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  size_t n = ms.size();
  printf("%-44s median %6.2f ms  90%% %6.2f ms  max %6.2f ms  (%d runs)\n", what, ms[n / 2], ms[n * 9 / 10],
         ms[n - 1], static_cast<int>(n));
}

// Refreshes, then lets every window paint what the refresh left to paint.
void Measure(DLP_OBJMORPH* panel, DL_OBJ* o, const char* what) {
  std::vector<double> refresh, painted;
  for (int i = 0; i < 60; ++i) {
    o->SetMorphWeight(o->morphs[static_cast<size_t>(i % 150)], (i % 10) / 10.0f);
    double t0 = Now();
    panel->Refresh();
    double t1 = Now();
    RedrawWindow(panel->window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
    double t2 = Now();
    refresh.push_back(t1 - t0);
    painted.push_back(t2 - t0);
    PumpMessages(0);
  }
  char label[128];
  snprintf(label, sizeof label, "refresh, %s", what);
  Report(label, refresh);
  snprintf(label, sizeof label, "refresh and paint, %s", what);
  Report(label, painted);
}

}  // namespace

int main() {
  DOCUMENT_HOST doc;
  DOCUMENT_HOST::AddStrip("face", 40);
  doc.OpenAndActivate(MODE_MORPH);
  DL_OBJ* o = doc.MakeCurrent(0);
  for (int i = 0; i < 150; ++i) {
    DL_MORPH* t = o->NewMorph();
    t->group = i % 8;
  }
  o->SetMorphEdit(false);
  o->current_morph = o->morphs[0];

  DLP_OBJMORPH panel;
  if (!panel.Create(&doc.controller, TestModule(), doc.host.main_window)) {
    printf("the morph panel could not be created\n");
    return 1;
  }
  SetWindowPos(panel.window, nullptr, 760, 100, 200, 320, SWP_NOZORDER | SWP_NOACTIVATE);
  double t0 = Now();
  ShowWindow(panel.window, SW_SHOWNOACTIVATE);  // the first refresh makes the 151 rows
  double t1 = Now();
  PumpMessages();
  printf("morph panel, 150 targets: 151 entries, %d rows made for the first sight\n",
         static_cast<int>(panel.rows.size()));
  printf("%-44s %6.2f ms\n", "first show (rows made)", t1 - t0);
  Measure(&panel, o, "list at the top");
  // To the end of the list, as the wheel takes it there.
  for (int i = 0; i < 200; ++i) SendMessageA(panel.window, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  PumpMessages();
  Measure(&panel, o, "list at the end");
  std::vector<double> scroll;
  for (int i = 0; i < 60; ++i) {
    double s0 = Now();
    SendMessageA(panel.window, WM_MOUSEWHEEL, MAKEWPARAM(0, (i & 1) ? -WHEEL_DELTA : WHEEL_DELTA), 0);
    RedrawWindow(panel.window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    scroll.push_back(Now() - s0);
  }
  Report("one wheel notch, painted", scroll);
  return 0;
}
