// Automatic weights: each vertex goes to its nearest bone, shared with the
// parent or first child near the bone's ends.
#include <string.h>

#include <vector>

#include "mesh/obj.h"
#include "mesh/objvert.h"
#include "model/bone.h"
#include "model/model.h"

namespace {

struct SEGMENT_DISTANCE {
  float t;         // position along the segment, unclamped
  float distance;  // to the nearest point of the segment
};

// A bone of no length (its pivot on its target) is a point: t = 0 and the
// distance to the pivot. The test on d . d also catches lengths whose square
// underflows.
SEGMENT_DISTANCE Measure(const VEC3& p, const DL_BONE* b) {
  VEC3 d = b->target - b->pivot;
  float dd = d.Dot(d);
  if (!(dd > 0)) return {0.0f, (p - b->pivot).Length()};
  float t = (p - b->pivot).Dot(d) / dd;
  float c = t < 0 ? 0 : t > 1 ? 1 : t;
  return {t, (b->pivot + d * c - p).Length()};
}

// The weight of the nearer of two bones; both exactly on: half each.
float Share(float mine, float other) {
  float sum = mine + other;
  if (!(sum > 0)) return 0.5f;
  return 1.0f - mine / sum;
}

// Whether the list, as deforming leaves it (several weights are normalised
// before use), is the one it was: then weighting it again changed nothing.
bool SettlesBack(const DL_WEITLIST& now, const std::vector<DL_VWEIT>& entries, uint32_t flags) {
  DL_WEITLIST settled;
  settled.entries = now.entries;
  settled.flags = now.flags;
  if (settled.entries.size() > 1 && !settled.IsNormalized()) settled.Normalize(false);
  if (settled.flags != flags || settled.entries.size() != entries.size()) return false;
  for (size_t k = 0; k < entries.size(); ++k)
    if (settled.entries[k].group != entries[k].group ||
        memcmp(&settled.entries[k].per, &entries[k].per, sizeof entries[k].per) != 0)
      return false;
  return true;
}

}  // namespace

bool DL_OBJ::AutoWeights() {
  if (owner == nullptr || owner->first_bone == nullptr) return false;
  // Weighting again what is weighted so already changes nothing: no step.
  // A list the skinning has normalised since gets the same weights again
  // and settles back to itself, so it is left as it was.
  size_t groups = weight_groups.size();
  bool changed = false;
  for (int i = 0; i < VertexCount(); ++i) {
    const VEC3& p = vertices[i]->host_pos;
    DL_WEITLIST& list = vertices[i]->weights;
    std::vector<DL_VWEIT> entries = list.entries;
    uint32_t flags = list.flags;
    bool set = false;
    DL_BONE* best = nullptr;
    SEGMENT_DISTANCE best_m = {0, 0};
    for (DL_BONE* b = owner->first_bone; b != nullptr; b = b->NextInPreorder()) {
      SEGMENT_DISTANCE m = Measure(p, b);
      if (best == nullptr || m.distance < best_m.distance) {
        best = b;
        best_m = m;
      }
    }
    float a0 = best->attach_range[0], a1 = best->attach_range[1];
    if (a0 > best_m.t && best->parent != nullptr) {
      float wb = Share(best_m.distance, Measure(p, best->parent).distance);
      set |= SetVertexWeightForBone(i, best, wb);
      set |= SetVertexWeightForBone(i, best->parent, 1.0f - wb);
    } else if (a1 >= best_m.t || best->first_child == nullptr) {
      set |= SetVertexWeightForBone(i, best, 1.0f);
    } else {
      float wb = Share(best_m.distance, Measure(p, best->first_child).distance);
      set |= SetVertexWeightForBone(i, best, wb);
      set |= SetVertexWeightForBone(i, best->first_child, 1.0f - wb);
    }
    if (set && SettlesBack(list, entries, flags)) {
      list.entries.swap(entries);
      list.flags = flags;
    } else {
      changed |= set;
    }
  }
  Recolour();
  return changed || weight_groups.size() != groups;
}
