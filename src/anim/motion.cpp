/*
 * Validates a motion's frame range, current frame and rate, dropping values that are not finite,
 * and moves the current frame by steps and playback ticks; helpers give the timer period for a
 * rate and a channel's value now.
 */
#include "anim/motion.h"

#include "anim/channel.h"
#include "anim/frame.h"
#include "base/text.h"
#include "model/model.h"

void DL_MOT::SetName(const char* text) { CopyText(name, sizeof name, text); }

void DL_MOT::SetStartFrame(float f) {
  if (IsFiniteFrame(f)) start_frame = f;
}

void DL_MOT::SetEndFrame(float f) {
  if (IsFiniteFrame(f)) end_frame = f;
}

void DL_MOT::SetCurrentFrame(float f) {
  if (IsFiniteFrame(f)) current_frame = f;
}

void DL_MOT::SetRate(float r) {
  if (isfinite(r)) rate = r;
}

void DL_MOT::Step(float d) {
  Stop();
  float f = current_frame + d;
  if (f < start_frame) f = start_frame;
  if (f > end_frame) f = end_frame;
  SetCurrentFrame(f);
}

void DL_MOT::PlayTick() {
  float f = current_frame + 1.0f;
  // Reaching end_frame ends a tick, so a looping 0..100 motion goes from 99 straight to 0 and
  // never shows 100.
  if (f >= end_frame) {
    if (Loops()) {
      f = start_frame;
    } else {
      f = end_frame;
      Stop();
    }
  }
  SetCurrentFrame(f);
}

void DL_MOT::Apply() {
  if (owner != nullptr) owner->FullPoseUpdate();
}

int PlaybackInterval(float rate) {
  if (!(rate > 0) || !isfinite(rate)) return 0;
  // A tiny rate gives a period beyond any timer's (or an infinite one).
  const float kLongest = 2147483520.0f;  // the largest float below 2^31
  // At 30 fps, 1000 / 30 = 33.3 truncates to 33 ms; at 200 fps the 5 ms is raised to 10.
  float ms = 1000.0f / rate;
  if (!(ms < kLongest)) ms = kLongest;
  int period = static_cast<int>(ms);
  return period < 10 ? 10 : period;
}

DL_VALUE ChannelValueNow(const DL_CHANNEL& channel, const DL_MOT* m) {
  if (m == nullptr) return channel.default_value;
  return channel.Evaluate(m->current_frame);
}
