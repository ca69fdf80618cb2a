/*
 * Implements the weight list's edits, queries, normalising and colour. Edits that change the
 * entries or the normalised flag clear that flag, mark the list for the undo history, and advance
 * a counter shared by all lists. Derived forms such as the skinning cache compare their stored
 * copy of that counter against the current value. Set, Fill, Clear and Normalize report whether
 * anything changed, so that callers can skip redrawing and undo work.
 */
#include "mesh/weitlist.h"

#include <string.h>

#include "math/rgba8.h"
#include "mesh/objweit.h"

namespace {
// Only ever incremented; a holder that stored an earlier value sees that some list has changed
// since.
uint32_t g_weight_generation = 1;

bool Paintable(const DL_OBJWEIT* g) {
  // Only groups that are both shown and editable accept Set, so Fill with any other group leaves
  // the list empty.
  return g != nullptr && (g->flags & OBJWEIT_SHOW) != 0 && (g->flags & OBJWEIT_EDITABLE) != 0;
}

float Magnitude(float w) { return w < 0 ? -w : w; }
}  // namespace

uint32_t WeightGeneration() { return g_weight_generation; }
void WeightsChanged() { ++g_weight_generation; }

void DL_WEITLIST::Changed() {
  flags &= ~WEITLIST_NORMALIZED;
  undo_dirty = true;
  WeightsChanged();
}

bool DL_WEITLIST::Set(DL_OBJWEIT* group, float w) {
  if (!Paintable(group)) return false;
  bool was_normalized = IsNormalized();
  // The magnitude is tested, so -0.0001 also counts as no weight.
  if (BelowWeightEpsilon(Magnitude(w))) {
    // Only a removal changes the list; a list without the group keeps its
    // weights and with them its normalised flag.
    size_t n = entries.size();
    Remove(group);
    return entries.size() != n;
  }
  for (DL_VWEIT& e : entries) {
    if (e.group == group) {
      // The same bits again change nothing, not even the flag.
      if (memcmp(&e.per, &w, sizeof w) == 0 && !was_normalized) return false;
      e.per = w;
      Changed();
      return true;
    }
  }
  // New entries are appended, so entry order is the order in which groups were first set.
  entries.push_back({w, group});
  Changed();
  return true;
}

void DL_WEITLIST::Remove(const DL_OBJWEIT* group) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].group == group) {
      entries.erase(entries.begin() + static_cast<long>(i));
      Changed();
      return;
    }
  }
}

void DL_WEITLIST::SetByIndex(int i, float w) {
  if (i < 0 || i >= Count()) return;
  // A weight below the epsilon erases entry i instead of storing it.
  if (BelowWeightEpsilon(Magnitude(w))) entries.erase(entries.begin() + i);
  else entries[i].per = w;
  Changed();
}

void DL_WEITLIST::RemoveByIndex(int i) {
  if (i < 0 || i >= Count()) return;
  entries.erase(entries.begin() + i);
  Changed();
}

float DL_WEITLIST::Get(const DL_OBJWEIT* group) const {
  for (const DL_VWEIT& e : entries)
    if (e.group == group) return e.per;
  // A group the list does not hold reads as 0.
  return 0;
}

float DL_WEITLIST::GetByIndex(int i) const { return i >= 0 && i < Count() ? entries[i].per : 0.0f; }

bool DL_WEITLIST::Clear() {
  // Set flags alone count as something to clear, so a normalised empty list still reports a
  // change.
  bool any = !entries.empty() || flags != 0;
  // An empty list keeps the colour its owner gave it.
  if (!any) return false;
  entries.clear();
  flags = 0;
  colour = 0;
  if (any) undo_dirty = true;
  WeightsChanged();
  return true;
}

bool DL_WEITLIST::Fill(DL_OBJWEIT* group) {
  const float one = 1.0f;
  // Filled means exactly one entry, that group, the bits of 1.0 and no flags. For a group that
  // cannot be painted, filled means empty with no flags.
  bool filled = Paintable(group) ? entries.size() == 1 && entries[0].group == group &&
                                       memcmp(&entries[0].per, &one, sizeof one) == 0 && flags == 0
                                 : entries.empty() && flags == 0;
  if (filled) return false;
  Clear();
  // Set ignores a group that cannot be painted, so the list then stays empty.
  Set(group, one);
  return true;
}

bool DL_WEITLIST::Normalize(bool announce) {
  if (entries.empty()) return false;
  bool changed = !IsNormalized();
  // A single entry is set to exactly 1 rather than being divided by its own weight.
  if (entries.size() == 1) {
    changed = changed || entries[0].per != 1.0f;
    entries[0].per = 1.0f;
  } else {
    float s = 0;
    for (const DL_VWEIT& e : entries) s += e.per;
    // A sum below the epsilon or a NaN sum (s != s) leaves the list and its flag untouched.
    // Weights 0.0001 and 0.00005 sum to 0.00015, which is refused.
    if (BelowWeightEpsilon(s) || s != s) return false;
    float k = 1.0f / s;
    for (DL_VWEIT& e : entries) {
      // Each weight is multiplied by the reciprocal, so the new sum need not be exactly 1. A
      // change is detected by comparing bits.
      float w = e.per * k;
      changed = changed || memcmp(&w, &e.per, sizeof w) != 0;
      e.per = w;
    }
  }
  flags |= WEITLIST_NORMALIZED;
  if (changed) undo_dirty = true;
  // Without announce, the list is still marked for undo, but the generation does not advance.
  if (announce && changed) WeightsChanged();
  return changed;
}

void DL_WEITLIST::CopyFrom(const DL_WEITLIST& other) {
  if (&other == this) return;
  // Each positive entry of a paintable group then goes through Set, so a group listed twice keeps
  // its last weight.
  Clear();
  for (const DL_VWEIT& e : other.entries)
    if (e.per > 0 && Paintable(e.group)) Set(e.group, e.per);
  UpdateColour();
}

void DL_WEITLIST::CopyExactly(const DL_WEITLIST& other) {
  if (&other == this) return;
  // The normalised flag and any duplicate entries are copied unchanged.
  flags = other.flags;
  colour = other.colour;
  entries = other.entries;
  undo_dirty = true;
  WeightsChanged();
}

void DL_WEITLIST::UpdateColour() {
  // c = c + col * per for each visible entry (RGBA8's clamped sum of
  // truncated products), channel by channel; alpha is not kept.
  int r = 0, g = 0, b = 0;
  // Only groups marked to show add colour. Two such groups with red 200 at weights 0.5 and 0.75
  // give 100 + 150 = 250.
  for (const DL_VWEIT& e : entries) {
    if (e.group == nullptr || (e.group->flags & OBJWEIT_SHOW) == 0) continue;
    const RGBA8& col = e.group->col;
    r = RGBA8::ClampSum(r + RGBA8::ClampTrunc(col.r * e.per));
    g = RGBA8::ClampSum(g + RGBA8::ClampTrunc(col.g * e.per));
    b = RGBA8::ClampSum(b + RGBA8::ClampTrunc(col.b * e.per));
  }
  // Red sits in the low byte, and alpha is always opaque.
  colour = 0xFF000000u | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(r);
}

void DL_WEITLIST::Forget(const DL_OBJWEIT* group) {
  bool any = false;
  // The walk goes backwards so that an erase does not skip the next entry. It removes every entry
  // of the group, whereas Remove stops at the first.
  for (size_t i = entries.size(); i-- > 0;) {
    if (entries[i].group == group) {
      entries.erase(entries.begin() + static_cast<long>(i));
      any = true;
    }
  }
  if (any) Changed();
}
