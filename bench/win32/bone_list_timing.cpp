// A timed run of the bone list on a 3,000-bone rig under Wine: refreshing
// the list after one bone changed, and scrolling it by a page, each with the
// painting it causes. Prints the median and the slowest of many runs.
//
//   bone_list_timing [runs]     (under Wine and a display, e.g. xvfb-run)
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "controller/dlmain.h"
#include "model/bone.h"
#include "model/model.h"
#include "panels/bone_list.h"
#include "resources/ids.h"
#include "tests/win32/panels/panel_fixture.h"
#include "ui/icon_holder.h"

namespace {

double Now() {
  static LARGE_INTEGER frequency = {};
  if (frequency.QuadPart == 0) QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Everything the change made the windows paint, painted now.
void PaintNow(HWND hwnd) {
  RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  GdiFlush();
}

struct RESULT {
  double fastest, median, slowest;
  double work_median;  // the change alone, before its painting
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

RESULT Time(int runs, const std::function<void(int)>& work, const std::function<void()>& paint) {
  std::vector<double> ms, work_ms;
  for (int i = 0; i < runs; ++i) {
    PumpMessages(0);
    double start = Now();
    work(i);
    double worked = Now();
    paint();
    ms.push_back(Now() - start);
    work_ms.push_back(worked - start);
  }
  return RESULT{*std::min_element(ms.begin(), ms.end()), Median(ms), *std::max_element(ms.begin(), ms.end()),
                Median(work_ms)};
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? atoi(argv[1]) : 200;
  if (runs < 1) runs = 1;
  PANEL_HOST h;
  UICON icons[4];
  const int ids[4] = {IDI_SHOWN, IDI_EDITABLE, IDI_TREE_OPEN, IDI_TREE_CLOSED};
  for (int i = 0; i < 4; ++i) icons[i].Load(TestModule(), ids[i]);
  DLP_BONELIST list;
  if (!list.Create(&h.controller(), TestModule(), h.host.main_window, icons)) {
    fprintf(stderr, "the bone list could not be created\n");
    return 1;
  }
  SetWindowPos(list.window, nullptr, 760, 80, 220, 600, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(list.window, SW_SHOW);

  h.AddDeepRig();
  list.Refresh();
  PumpMessages();
  printf("bones %d, listed %d, row windows %zu\n", h.model()->bone_count, list.ListedCount(), list.rows.size());

  // One bone in view changes (selected or not), then the list refreshes:
  // its row repaints.
  SendMessageA(list.window, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), reinterpret_cast<LPARAM>(list.vbar.window));
  PaintNow(list.window);
  int first = list.vbar.position / 20, in_view = list.vbar.page / 20;
  RESULT refresh = Time(
      runs,
      [&](int i) {
        DL_BONE* b = list.ListedBone(first + i % in_view);
        b->SetFlag(BONE_SELECTED, !b->HasFlag(BONE_SELECTED));
        list.Refresh();
      },
      [&] { PaintNow(list.window); });

  // A page down (back to the top at the end), as the scroll bar sends it.
  LPARAM bar = reinterpret_cast<LPARAM>(list.vbar.window);
  RESULT page = Time(
      runs,
      [&](int) {
        if (list.vbar.position + 2 * list.vbar.page >= list.vbar.maximum)
          SendMessageA(list.window, WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), bar);
        else
          SendMessageA(list.window, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), bar);
      },
      [&] { PaintNow(list.window); });

  // The machine may be busy with other work: the fastest run is what the
  // list itself costs, the median what a user meets on a busy machine.
  printf("refresh after one bone changed: fastest %.2f ms, median %.2f ms (%.2f ms before painting), slowest %.2f ms"
         " (%d runs)\n",
         refresh.fastest, refresh.median, refresh.work_median, refresh.slowest, runs);
  printf("scroll by a page: fastest %.2f ms, median %.2f ms (%.2f ms before painting), slowest %.2f ms (%d runs)\n",
         page.fastest, page.median, page.work_median, page.slowest, runs);
  printf("row windows after the runs %zu\n", list.rows.size());
  return 0;
}
