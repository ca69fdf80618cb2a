/*
 * Turns frames into whole numbers and pixel offsets, clamping NaN and huge values to fixed ints,
 * and derives the ruler's ticks and the scroll bar's page and range from them.
 */
#include "panels/timeline_geometry.h"

#include <math.h>

namespace {

// Far beyond any strip or motion a person scrolls through, yet far from
// where int arithmetic overflows.
const float kFrameLimit = 1.0e9f;
const float kPixelLimit = 1.0e6f;

}  // namespace

int WholeFrame(float frame) {
  // NaN fails both comparisons, and only NaN differs from itself, so it gives 0; minus infinity
  // gives -1e9, and 3.7 gives 3.
  if (!(frame > -kFrameLimit)) return frame != frame ? 0 : static_cast<int>(-kFrameLimit);
  if (!(frame < kFrameLimit)) return static_cast<int>(kFrameLimit);
  return static_cast<int>(frame);
}

int TRACK_SCALE::XOf(float f) const {
  float x = (f - view_start) * zoom;
  // Example: view_start 10, zoom 4, f 12.5 gives x = 10; NaN gives -1, which Shows rejects.
  if (!(x > -kPixelLimit)) return x != x ? -1 : static_cast<int>(-kPixelLimit);
  if (!(x < kPixelLimit)) return static_cast<int>(kPixelLimit);
  return static_cast<int>(x);
}

std::vector<RULER_TICK> RulerTicks(const TRACK_SCALE& scale) {
  std::vector<RULER_TICK> ticks;
  if (!(scale.zoom > 0) || scale.usable < 0) return ticks;
  // Example: FrameAt(0) = 23.2 gives ceil(2.32) = 3, so the first tick is frame 30.
  int first = WholeFrame(ceilf(scale.FrameAt(0) / 10.0f)) * 10;
  float last = scale.FrameAt(scale.usable);
  // The kFrameLimit bound keeps t += 10 from overflowing.
  for (int t = first; static_cast<float>(t) < last && t < static_cast<int>(kFrameLimit); t += 10) {
    int x = scale.XOf(static_cast<float>(t));
    if (!scale.Shows(x)) continue;
    RULER_TICK tick;
    tick.frame = t;
    tick.mark = x + 1;
    tick.half = t % 100 == 0 ? 9 : t % 50 == 0 ? 6 : 4;
    tick.label = t % 50 == 0;
    ticks.push_back(tick);
  }
  return ticks;
}

TRACK_SCROLL TrackScroll(float end_frame, int usable, float zoom) {
  int end = WholeFrame(end_frame);
  if (end < 0) end = 0;
  // Example: usable 398 at zoom 4 is 99.5 frames, so 99; with end 60 the page is 60, equal to the
  // maximum, so Limit is 0.
  int visible = zoom > 0 && usable > 0 ? WholeFrame(static_cast<float>(usable) / zoom) : 0;
  TRACK_SCROLL s;
  s.page = visible < end ? visible : end;
  s.maximum = end;
  return s;
}
