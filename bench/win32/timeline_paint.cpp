// A timed run of the timeline's painting under Wine: a motion keyed on every
// one of 2,000 frames in 44 channels, the strip repainted at the starting
// zoom and with the whole motion in view, and the panel refreshed as each
// playback tick refreshes it. Prints milliseconds per repaint.
//
//   wine build/win32/bin/timeline_paint.exe   (under Xvfb, from scripts/lib.sh's rv_wine_env)
#include <stdio.h>
#include <windows.h>

#include "anim/channel.h"
#include "anim/motbone.h"
#include "anim/motion.h"
#include "controller/dlmain.h"
#include "model/bone.h"
#include "model/model.h"
#include "panels/timeline.h"

namespace {

const int kFrames = 2000;
const int kChannels = 44;
const int kRuns = 300;

LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

double Now() {
  LARGE_INTEGER t, f;
  QueryPerformanceCounter(&t);
  QueryPerformanceFrequency(&f);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

template <typename F>
double MillisecondsPer(F f) {
  f();  // warm
  GdiFlush();
  double start = Now();
  for (int i = 0; i < kRuns; ++i) f();
  GdiFlush();
  return (Now() - start) / kRuns;
}

}  // namespace

int main() {
  HINSTANCE module = GetModuleHandleA(nullptr);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = MainProc;
  wc.hInstance = module;
  wc.lpszClassName = "RigvanePaintHost";
  RegisterClassA(&wc);
  HWND main_window = CreateWindowExA(0, wc.lpszClassName, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 500, 400,
                                     300, nullptr, nullptr, module, nullptr);

  DLMAIN controller;
  controller.main_window = main_window;
  DL_MODEL* model = new DL_MODEL();
  controller.model = model;
  for (int i = 0; i < 15; ++i) model->NewBoneAsLastChild(nullptr);
  DL_MOT* motion = model->NewNamedMotion();
  motion->SetEndFrame(kFrames);
  motion->SetCurrentFrame(40);
  int channels = 0;
  for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder())
    for (DL_CHANNEL* c : {&b->tracks.current->trs, &b->tracks.current->rot, &b->tracks.current->scl})
      if (channels++ < kChannels)
        for (int f = 0; f < kFrames; ++f) c->SetKey(static_cast<float>(f), c->default_value);
  for (int i = 0; i < kFrames; i += 3) motion->key_table.SelectEntry(motion->key_table.Entry(i), true);

  DLP_TRACK track;
  if (!track.Create(&controller, module, main_window)) {
    fprintf(stderr, "the timeline could not be created\n");
    return 1;
  }
  SetWindowPos(track.window, nullptr, 20, 20, 900, 80, SWP_NOZORDER);
  ShowWindow(track.window, SW_SHOWNOACTIVATE);
  Pump();
  RECT c;
  GetClientRect(track.draw.window, &c);

  printf("timeline repaint, %d frames keyed in %d channels (%d key frames), strip %ld x %ld pixels, %d runs each\n",
         kFrames, kChannels, motion->key_table.EntryCount(), c.right, c.bottom, kRuns);
  double at_start = MillisecondsPer([&] { track.draw.Redraw(); });
  printf("  zoom 4 (%d frames in view):      %.3f ms per repaint\n", static_cast<int>(c.right / 4), at_start);
  track.draw.SetZoom(1.0f);
  track.draw.UpdateScroll();
  double one = MillisecondsPer([&] { track.draw.Redraw(); });
  printf("  zoom 1 (a key frame per pixel):  %.3f ms per repaint\n", one);
  track.draw.SetZoom(0.125f);
  track.draw.UpdateScroll();
  double whole = MillisecondsPer([&] { track.draw.Redraw(); });
  printf("  zoom 0.125 (whole motion):       %.3f ms per repaint\n", whole);
  double refresh = MillisecondsPer([&] {
    motion->SetCurrentFrame(motion->current_frame + 1 < kFrames ? motion->current_frame + 1 : 0);
    track.Refresh();
  });
  printf("  panel refresh of a playback tick: %.3f ms\n", refresh);
  controller.model = nullptr;
  delete model;
  return 0;
}
