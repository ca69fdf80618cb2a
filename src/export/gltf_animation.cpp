#include "export/gltf_animation.h"

#include <math.h>

#include <algorithm>

#include "anim/channel.h"
#include "anim/evaluate.h"

namespace {

enum SEGMENT_KIND { SEG_HELD, SEG_LINE, SEG_CURVE };

bool Linear(int32_t tag) {
  return tag == VALUE_FLOAT || tag == VALUE_VEC2 || tag == VALUE_VEC3 || tag == VALUE_VEC4 || tag == VALUE_QUAT;
}

// How the channel's value runs from frame a to frame b (no key between).
SEGMENT_KIND KindBetween(const DL_CHANNEL& c, float a, float b) {
  if (c.KeyCount() < 2) return SEG_HELD;
  SEGMENT s = FindSegment(c, a + (b - a) * 0.5f);
  if (s.b == s.d) return SEG_HELD;
  const DL_VALUE& p = c.keys[s.b]->value;
  const DL_VALUE& q = c.keys[s.d]->value;
  if (p.tag != q.tag || p.tag == VALUE_STEP || p.tag == VALUE_EMPTY) return SEG_HELD;
  return Linear(p.tag) ? SEG_LINE : SEG_CURVE;
}

}  // namespace

float ValueFrame(const SAMPLE& s) { return s.before ? nextafterf(s.frame, -INFINITY) : s.frame; }

void AddWholeFrames(float a, float b, std::vector<SAMPLE>* out, long* budget) {
  for (double f = floor(static_cast<double>(a)) + 1; f < b && *budget > 0; f += 1, --*budget)
    out->push_back({static_cast<float>(f), false});
}

void ChannelSamples(const DL_CHANNEL& c, float start, float end, bool stepped, std::vector<SAMPLE>* out,
                    long* budget) {
  std::vector<float> frames = {start};
  for (const DL_KEY* k : c.keys)
    if (k->frame > start && k->frame < end) frames.push_back(k->frame);
  if (end > start) frames.push_back(end);
  for (size_t i = 0; i < frames.size(); ++i) {
    if (i > 0) {
      float a = frames[i - 1], b = frames[i];
      SEGMENT_KIND kind = KindBetween(c, a, b);
      // A stepped output changes only where its input does: a line feeding
      // it is a curve to it.
      if (stepped && kind == SEG_LINE) kind = SEG_CURVE;
      if (kind == SEG_CURVE) {
        AddWholeFrames(a, b, out, budget);
      } else if (kind == SEG_HELD && !stepped) {
        SAMPLE held = {b, true};
        if (EvaluateChannel(c, ValueFrame(held)) != EvaluateChannel(c, b)) out->push_back(held);
      }
    }
    out->push_back({frames[i], false});
  }
}

void MergeSamples(std::vector<SAMPLE>* samples) {
  // The instant before a frame comes before the frame.
  auto less = [](const SAMPLE& x, const SAMPLE& y) {
    return x.frame < y.frame || (x.frame == y.frame && x.before && !y.before);
  };
  std::sort(samples->begin(), samples->end(), less);
  samples->erase(std::unique(samples->begin(), samples->end(),
                             [](const SAMPLE& x, const SAMPLE& y) { return x.frame == y.frame && x.before == y.before; }),
                 samples->end());
}

void SampleTimes(std::vector<SAMPLE>* samples, float start, float rate, std::vector<float>* times) {
  std::vector<SAMPLE> kept;
  times->clear();
  for (const SAMPLE& s : *samples) {
    float t = static_cast<float>((static_cast<double>(s.frame) - start) / rate);
    if (s.before) t = nextafterf(t, -INFINITY);
    // A held value with no room before its key is not needed; a key at
    // the time of the samples before it takes their place.
    if (s.before && !times->empty() && !(t > times->back())) continue;
    while (!times->empty() && !(t > times->back())) {
      times->pop_back();
      kept.pop_back();
    }
    times->push_back(t);
    kept.push_back(s);
  }
  *samples = kept;
}
