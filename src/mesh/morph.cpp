// Morph targets: creation, deletion, weights, the group limit and the blend.
#include "mesh/morph.h"

#include <stdio.h>
#include <string.h>

#include <map>
#include <vector>

#include "anim/motion.h"
#include "base/text.h"
#include "mesh/obj.h"
#include "mesh/objvert.h"
#include "model/model.h"

DL_MORPH* DL_OBJ::NewMorph() {
  DL_MORPH* t = new DL_MORPH();
  t->owner = this;
  // Set before the push_back below, so it equals the target's position once appended;
  // SetMorphWeight relies on index matching that position.
  t->index = static_cast<int32_t>(morphs.size());
  // The new target starts as the shape being edited.
  t->shape.resize(vertices.size());
  for (size_t j = 0; j < vertices.size(); ++j) {
    t->shape[j] = EditedShape(static_cast<int>(j));
    // Every vertex is marked for the undo history, since the new shape holds a position for each
    // one.
    vertices[j]->undo_dirty = true;
  }
  // The target count changes, so the pose update's packed copy must be built again.
  ShapesChanged();
  std::vector<long> used;
  long n;
  for (const DL_MORPH* m : morphs)
    if (NumberedName(m->name, "target", &n)) used.push_back(n);
  // The name is "target" plus the number FirstFreeNumber picks from those already used by existing
  // names of the form target<n>.
  snprintf(t->name, sizeof t->name, "target%ld", FirstFreeNumber(used));
  morphs.push_back(t);
  // One track per existing motion, then bound to the current motion; without an owner there are no
  // tracks and it binds to none.
  if (owner != nullptr)
    for (DL_MOT* m : owner->motions) t->tracks.Add(t, m);
  t->tracks.Bind(owner != nullptr ? owner->current_motion : nullptr);
  current_morph = t;
  return t;
}

void DL_OBJ::DeleteMorph(DL_MORPH* t) {
  int i = IndexOfMorph(t);
  // A target not in this object's list changes nothing and is not deleted.
  if (i < 0) return;
  for (DL_OBJVERT* v : vertices) v->undo_dirty = true;
  ShapesChanged();
  morphs.erase(morphs.begin() + i);
  // Targets after the removed one move down, so their index is renumbered to match the list again.
  for (size_t k = static_cast<size_t>(i); k < morphs.size(); ++k) morphs[k]->index = static_cast<int32_t>(k);
  // The current target falls back to the first, or to none when the list is empty.
  if (current_morph == t) current_morph = morphs.empty() ? nullptr : morphs[0];
  delete t;
  // With the last target gone the base takes the whole weight, and BlendMorphs then empties
  // pose.shape, as the blend is the base.
  if (morphs.empty()) {
    base_weight = 1.0f;
    BlendMorphs();
  }
}

DL_MORPH* DL_OBJ::DuplicateMorph() {
  DL_MORPH* from = current_morph;
  if (!HasFlag(OBJ_EDITABLE) || from == nullptr) return nullptr;
  // NewMorph copies the edited shape, which is the current target's while targets are edited, and
  // makes the copy current; only the group is taken over, and the name is a new one.
  DL_MORPH* t = NewMorph();
  t->group = from->group;
  return t;
}

bool DL_OBJ::SetMorphProperties(DL_MORPH* t, const char* name, int32_t group) {
  if (IndexOfMorph(t) < 0) return false;
  char cut[sizeof t->name];
  // CopyText cuts the name to fit the field, and the comparison uses the cut text, so a name that
  // equals the current one once cut changes nothing.
  CopyText(cut, sizeof cut, name);
  if (strcmp(cut, t->name) == 0 && group == t->group) return false;
  memcpy(t->name, cut, sizeof cut);
  t->group = group;
  // A new group changes which weights the group limit sums, so the whole pose is updated.
  if (owner != nullptr) owner->FullPoseUpdate();
  return true;
}

bool DL_OBJ::SetMorphWeight(DL_MORPH* target, float w, bool blend) {
  if (IndexOfMorph(target) < 0) return false;
  size_t n = morphs.size();
  std::vector<float> old_w(n), new_w(n);
  std::vector<bool> keyed(n);
  // Old weights are kept for comparison, and a target counts as keyed when its current track holds
  // any weight key.
  for (size_t i = 0; i < n; ++i) {
    old_w[i] = new_w[i] = morphs[i]->weight;
    DL_MORPHTRACK* t = morphs[i]->tracks.current;
    keyed[i] = t != nullptr && t->weight.KeyCount() > 0;
  }
  // Negative and NaN weights become 0; those above 1 become 1.
  if (!(w >= 0)) w = 0;
  if (w > 1) w = 1;
  size_t me = static_cast<size_t>(target->index);
  new_w[me] = w;
  float s = 0;
  for (size_t i = 0; i < n; ++i)
    if (i != me && morphs[i]->group == target->group) s += new_w[i];
  // Only when the group would pass 1 are the group's other targets scaled, so that it sums to
  // exactly 1. Example: w = 0.6 with others 0.5 and 0.3 gives s = 0.8 and k = 0.5, so they become
  // 0.25 and 0.15. s is above 0 here, since w is at most 1.
  if (s + w > 1) {
    float k = (1 - w) / s;
    for (size_t i = 0; i < n; ++i)
      if (i != me && morphs[i]->group == target->group) new_w[i] *= k;
  }
  float sum = 0;
  bool changed = false;
  for (size_t i = 0; i < n; ++i) {
    DL_MORPH* m = morphs[i];
    // The target itself and unkeyed targets always take the new weight; a keyed one takes it only
    // when it moved by more than 0.001, so a small rescale leaves its keys alone.
    bool update = i == me || !keyed[i] || Abs(new_w[i] - old_w[i]) > 0.001f;
    if (update) {
      changed = changed || m->weight != new_w[i];
      m->weight = new_w[i];
      DL_MORPHTRACK* t = m->tracks.current;
      // With a track bound to a motion, the weight is keyed at that motion's current frame; a
      // missing or different key there counts as a change.
      if (t != nullptr && t->motion != nullptr) {
        DL_VALUE v = DL_VALUE::Float(new_w[i]);
        DL_KEY* old = t->weight.Key(t->weight.FindKey(t->motion->current_frame));
        changed = changed || old == nullptr || old->value != v;
        t->weight.SetKey(t->motion->current_frame, v);
      }
    }
    // Targets that were not updated add their old weight.
    sum += m->weight;
  }
  // The base takes what every target, in every group, leaves.
  base_weight = 1 - sum;
  if (blend) BlendMorphs();
  return changed;
}

DL_MORPH* DL_OBJ::FindMorphByName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (DL_MORPH* m : morphs)
    if (strcmp(m->name, name) == 0) return m;
  return nullptr;
}

int DL_OBJ::IndexOfMorph(const DL_MORPH* t) const {
  for (size_t i = 0; i < morphs.size(); ++i)
    if (morphs[i] == t) return static_cast<int>(i);
  return -1;
}

bool DL_OBJ::SetMorphEdit(bool on) {
  // If the flag is already so, nothing changes and no pose update runs.
  if (HasFlag(OBJ_MORPH_EDIT) == on) return false;
  SetFlag(OBJ_MORPH_EDIT, on);
  if (owner != nullptr) owner->FullPoseUpdate();
  return true;
}

void LimitGroupWeights(const int32_t* groups, float* weights, size_t n) {
  // Group numbers are whatever the user typed: sum them by number.
  std::map<int32_t, float> sums;
  // All sums are taken before any weight is scaled. Example: group 2 holding 0.8 and 0.7 sums to
  // 1.5, so they become about 0.533 and 0.467; a sum of exactly 1 is scaled by 1 and stays.
  // Negative groups are left out of every limit.
  for (size_t i = 0; i < n; ++i)
    if (groups[i] >= 0) sums[groups[i]] += weights[i];
  for (size_t i = 0; i < n; ++i) {
    if (groups[i] < 0) continue;
    float s = sums[groups[i]];
    if (s >= 1) weights[i] *= 1 / s;
  }
}

void DL_OBJ::ApplyGroupLimits() {
  std::vector<int32_t> groups(morphs.size());
  std::vector<float> weights(morphs.size());
  for (size_t i = 0; i < morphs.size(); ++i) {
    groups[i] = morphs[i]->group;
    weights[i] = morphs[i]->weight;
  }
  LimitGroupWeights(groups.data(), weights.data(), morphs.size());
  float total = 0;
  for (size_t i = 0; i < morphs.size(); ++i) {
    morphs[i]->weight = weights[i];
    total += weights[i];
  }
  // The base weight follows the limited weights.
  base_weight = 1 - total;
}

VEC3 DL_OBJ::BasePosition(int j) const {
  // A vertex beyond the base shape but still in the table falls back to its host position; one
  // outside the table gets a default VEC3.
  if (j < 0 || static_cast<size_t>(j) >= base_shape.size())
    return j >= 0 && j < VertexCount() ? vertices[static_cast<size_t>(j)]->host_pos : VEC3();
  return base_shape[static_cast<size_t>(j)];
}

VEC3 DL_OBJ::TargetPosition(int k, int j) const {
  // An unknown target reads the base, as does a vertex that the target's shape does not reach.
  if (k < 0 || k >= static_cast<int>(morphs.size())) return BasePosition(j);
  const std::vector<VEC3>& shape = morphs[static_cast<size_t>(k)]->shape;
  return j >= 0 && static_cast<size_t>(j) < shape.size() ? shape[static_cast<size_t>(j)] : BasePosition(j);
}

void DL_OBJ::SetBasePosition(int j, const VEC3& p) {
  // Out-of-range vertices are ignored without marking anything.
  if (j < 0 || j >= VertexCount() || static_cast<size_t>(j) >= base_shape.size()) return;
  base_shape[static_cast<size_t>(j)] = p;
  vertices[static_cast<size_t>(j)]->undo_dirty = true;
  ShapesChanged();
}

void DL_OBJ::SetTargetPosition(int k, int j, const VEC3& p) {
  if (k < 0 || k >= static_cast<int>(morphs.size()) || j < 0 || j >= VertexCount()) return;
  std::vector<VEC3>& shape = morphs[static_cast<size_t>(k)]->shape;
  if (static_cast<size_t>(j) >= shape.size()) return;
  shape[static_cast<size_t>(j)] = p;
  vertices[static_cast<size_t>(j)]->undo_dirty = true;
  ShapesChanged();
}

void DL_OBJ::BlendMorphsReference() {
  // The weights once, not once per vertex.
  std::vector<float> weights(morphs.size());
  for (size_t i = 0; i < morphs.size(); ++i) weights[i] = morphs[i]->weight;
  if (morphs.empty()) {  // the base is the blend
    // Left empty: without targets the blend is the base.
    pose.shape = std::vector<VEC3>();
    return;
  }
  pose.shape.resize(vertices.size());
  for (int j = 0; j < VertexCount(); ++j) {
    // The base comes first, then the targets in list order; BlendMorphs adds in this same order so
    // that its bits match.
    VEC3 p = BasePosition(j) * base_weight;
    for (size_t k = 0; k < weights.size(); ++k) p += TargetPosition(static_cast<int>(k), j) * weights[k];
    pose.shape[static_cast<size_t>(j)] = p;
  }
}

namespace {

// Each target packed where it is not the base (bit for bit). Unusable when
// a shape does not hold one position per vertex, which the reference loop
// blends as it is.
void PackShapes(const DL_OBJ& o, POSE_ARRAYS* pose) {
  size_t n = o.vertices.size(), targets = o.morphs.size();
  pose->targets.assign(targets, MORPH_MOVES());
  // The base must hold one position per vertex too, since unmoved vertices read it.
  pose->morph_usable = o.base_shape.size() == n;
  for (size_t k = 0; k < targets; ++k) {
    const std::vector<VEC3>& shape = o.morphs[k]->shape;
    if (shape.size() != n) pose->morph_usable = false;
    // Packing stops at the first unusable shape and leaves later targets empty; BlendMorphs then
    // uses the reference loop.
    if (!pose->morph_usable) return;
    MORPH_MOVES& t = pose->targets[k];
    for (size_t j = 0; j < n; ++j) {
      // Compared bit for bit, so a vertex left out reads base bits equal to the target's. Example:
      // moved vertices 4, 5, 6 and 9 give runs (4, 3) and (9, 1) with four positions.
      if (memcmp(&shape[j], &o.base_shape[j], sizeof(VEC3)) == 0) continue;
      uint32_t at = static_cast<uint32_t>(j);
      if (!t.run_first.empty() && t.run_first.back() + t.run_count.back() == at) {
        ++t.run_count.back();
      } else {
        t.run_first.push_back(at);
        t.run_count.push_back(1);
      }
      t.pos.push_back(shape[j]);
    }
  }
}

// out += in * w, coordinate by coordinate.
inline void AddScaled(VEC3* out, const VEC3* in, size_t count, float w) {
  // AddScaled walks the positions as one float array, which needs VEC3 to be exactly three floats.
  static_assert(sizeof(VEC3) == 3 * sizeof(float), "positions are packed coordinates");
  float* o = &out->x;
  const float* i = &in->x;
  for (size_t f = 0; f < 3 * count; ++f) o[f] += i[f] * w;
}

// Where a target's blend has got to: its run, how far into it, and where
// that run's positions start.
struct RUN_CURSOR {
  size_t run = 0;
  uint32_t into = 0;
  size_t pos = 0;
};

}  // namespace

void DL_OBJ::BlendMorphs() {
  size_t n = vertices.size(), targets = morphs.size();
  if (targets == 0) {  // the base is the blend: nothing packed, nothing written
    pose.shape = std::vector<VEC3>();
    pose.targets.clear();
    return;
  }
  // The targets are packed again when any shape changed since the last packing or the target count
  // differs.
  if (pose.morph_generation != shape_generation || pose.targets.size() != targets) {
    PackShapes(*this, &pose);
    pose.morph_generation = shape_generation;
  }
  if (!pose.morph_usable) {
    BlendMorphsReference();
    return;
  }
  std::vector<float> weights(targets);
  for (size_t k = 0; k < targets; ++k) weights[k] = morphs[k]->weight;
  pose.shape.resize(n);
  // A block of vertices at a time, small enough to stay in the nearest
  // cache: the block starts as base * base weight; then each target adds
  // its positions times its weight, the base's where it moves nothing.
  // Every coordinate sees the per-vertex formula's operations in its
  // order, so the bits are the same.
  const size_t kBlock = 512;
  // Cursors live across blocks, so each target's runs are walked once in all, and a run that
  // crosses a block edge resumes where it stopped.
  std::vector<RUN_CURSOR> cursors(targets);
  const VEC3* base = base_shape.data();
  VEC3* out = pose.shape.data();
  for (size_t first = 0; first < n; first += kBlock) {
    // The last block may be shorter than kBlock.
    size_t end = n - first < kBlock ? n : first + kBlock;
    const float* b = &base[first].x;
    float* o = &out[first].x;
    const float bw = base_weight;
    for (size_t f = 0; f < 3 * (end - first); ++f) o[f] = b[f] * bw;
    for (size_t k = 0; k < targets; ++k) {
      const MORPH_MOVES& t = pose.targets[k];
      RUN_CURSOR& c = cursors[k];
      const float w = weights[k];
      size_t j = first;
      while (j < end) {
        // With no run left in this block, the rest adds the base position times w, since the
        // target does not move it.
        if (c.run == t.run_first.size() || t.run_first[c.run] >= end) {
          AddScaled(out + j, base + j, end - j, w);
          break;
        }
        // into skips the part of the run added in an earlier block.
        size_t run_start = t.run_first[c.run] + c.into;
        if (run_start > j) {
          AddScaled(out + j, base + j, run_start - j, w);
          j = run_start;
        }
        size_t run_end = t.run_first[c.run] + t.run_count[c.run];
        // A run may end past the block; it stops at the block end, and into records how far it
        // got. Example: with kBlock 512, a run of 5 from 510 adds 510 and 511 here (into 2), then
        // 512 to 514 in the next block, and its 5 positions are passed.
        size_t stop = run_end < end ? run_end : end;
        AddScaled(out + j, t.pos.data() + c.pos + c.into, stop - j, w);
        c.into += static_cast<uint32_t>(stop - j);
        j = stop;
        if (stop == run_end) {
          c.pos += t.run_count[c.run];
          c.into = 0;
          ++c.run;
        }
      }
    }
  }
}
