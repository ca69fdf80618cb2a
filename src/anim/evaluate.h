// How a channel yields a value at a frame.
#pragma once

#include "anim/channel.h"

struct SEGMENT {
  int b;    // the earlier key
  int d;    // the later key; equal to b when no blend is needed
  float t;  // blend factor from b to d
};

// The keys to blend at f; the channel has at least one key.
SEGMENT FindSegment(const DL_CHANNEL& channel, float f);

// p and q blended at t by their tag; differing tags give p.
DL_VALUE Interpolate(const DL_VALUE& p, const DL_VALUE& q, float t);

DL_VALUE EvaluateChannel(const DL_CHANNEL& channel, float f);
// The same value, for a walk over ascending frames: *cursor (0 at the
// start) keeps where the last search ended, so that each search starts
// there instead of from the whole list.
DL_VALUE EvaluateChannelForward(const DL_CHANNEL& channel, float f, int* cursor);
