// Where frames stand in the timeline's strip: frames and x positions, the
// ruler's ticks and the scroll bar's range. Plain arithmetic, so that the
// drawing, the mouse and the tests agree on every pixel.
#pragma once

#include <vector>

// A frame as a whole number for display and scroll ranges: truncated toward
// zero, and held inside a range that int arithmetic on it cannot overflow.
int WholeFrame(float frame);

struct TRACK_SCALE {
  float view_start;  // frame at x = 0
  float zoom;        // pixels per frame
  int usable;        // the draw area's width - 2

  float FrameAt(int x) const { return x / zoom + view_start; }
  // x of frame f, truncated; far outside the strip it is held just outside.
  int XOf(float f) const;
  // Marks are drawn at x + 1, and only for 0 <= x <= usable.
  bool Shows(int x) const { return x >= 0 && x <= usable; }
};

struct RULER_TICK {
  int frame;
  int mark;     // x of the tick
  int half;     // the tick runs from 10 - half to 10 + half
  bool label;   // the frame number is written beside it
};

// Every tenth frame from the first at or after the frame at x = 0, up to but
// not including the frame at x = usable: long ticks at hundreds, medium ones
// and labels at fifties.
std::vector<RULER_TICK> RulerTicks(const TRACK_SCALE& scale);

// The scroll bar over a motion ending at end_frame: the page is what the
// strip shows, at most the motion's length; the range runs from 0 to the end
// frame, so that the last frame can be scrolled into view. A motion that fits
// has a page as long as the range: the bar cannot scroll.
struct TRACK_SCROLL {
  int page;
  int maximum;
  // The furthest view start.
  int Limit() const { return maximum - page > 0 ? maximum - page : 0; }
};
TRACK_SCROLL TrackScroll(float end_frame, int usable, float zoom);
