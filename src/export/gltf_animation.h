// Where a motion's channels are sampled for a glTF animation, so that a
// glTF reader interpolating the samples (LINEAR, or STEP) meets the
// plug-in's own evaluation: the motion's start and end, every key between
// them, and where the plug-in does not interpolate linearly, what makes the
// difference: the instant before a key where a value is held up to that
// key, and every whole frame where the value follows no line (an integer
// truncated, or a stepped output fed by a line).
#pragma once

#include <vector>

struct DL_CHANNEL;

struct SAMPLE {
  float frame;
  // The instant just before frame: its value is the one held up to it, its
  // time the float just below frame's.
  bool before;
};

// The frame the sample's value is evaluated at.
float ValueFrame(const SAMPLE& s);

// Whole frames sampled in one export at most, over all its channels: so
// many that only a motion of hours needs more (it is then sampled at its
// keys alone), and few enough to stay within a 32-bit process's memory.
const long GLTF_WHOLE_FRAME_BUDGET = 1L << 20;

// The samples of one channel over start .. end (just start when end is not
// after it), ascending. stepped: the output holds each sample's value up to
// the next (glTF's STEP). Whole frames come out of *budget.
void ChannelSamples(const DL_CHANNEL& c, float start, float end, bool stepped, std::vector<SAMPLE>* out,
                    long* budget);

// Samples of several channels as one ascending list without repeats.
void MergeSamples(std::vector<SAMPLE>* samples);

// Every whole frame strictly between a and b, at most `budget` of them in
// all (the budget shrinks by what was added).
void AddWholeFrames(float a, float b, std::vector<SAMPLE>* out, long* budget);

// Seconds into the animation, (frame - start) / rate, one per sample.
// Samples whose time would not come after the one before are dropped from
// both lists (a key less than a float's step after another), keeping the
// later value at a shared time.
void SampleTimes(std::vector<SAMPLE>* samples, float start, float rate, std::vector<float>* times);
