/*
 * Keeps whole-document snapshots for the host's undo. Capture copies every object and material by
 * value, together with the identity counters. Record trims the redo branch and the oldest states,
 * then appends a snapshot. Undo and Redo move the cursor and pass the chosen snapshot to Restore,
 * which rebuilds the document's lists through Rebuild so that records keep their handles by
 * identity. Reset must run first, or Record runs it on an empty history.
 */
#include "refhost/host_undo.h"

#include <algorithm>

namespace {

RH_HOST_STATE Capture(const RH_DOCUMENT& doc, int number) {
  RH_HOST_STATE s;
  s.number = number;
  for (const RH_OBJECT* o : doc.objects) s.objects.push_back(*o);
  for (const RH_MATERIAL* m : doc.materials) s.materials.push_back(*m);
  s.next_object_identity = doc.next_object_identity;
  s.next_material_identity = doc.next_material_identity;
  return s;
}

// The records of `saved` in their order. A record whose identity the live
// list still has keeps its handle (the host's objects keep their handles
// across undo); the others are new. Live records left over are dead.
template <typename T>
std::vector<T*> Rebuild(const std::vector<T>& saved, const std::vector<T*>& live, std::vector<T*>* dead) {
  std::vector<T*> result;
  // used stops two saved records with one identity from both claiming the same live record; the
  // second of them gets a new copy.
  std::vector<bool> used(live.size(), false);
  for (const T& s : saved) {
    T* kept = nullptr;
    for (size_t i = 0; i < live.size() && kept == nullptr; ++i)
      if (!used[i] && live[i]->identity == s.identity) {
        used[i] = true;
        kept = live[i];
      }
    // Assigning over the live record keeps the address the plug-in holds as a handle and gives it
    // the saved contents. For live identities [3, 5] and saved [5, 7], the result is the old
    // record 5 overwritten plus a new 7, and 3 is marked dead.
    if (kept != nullptr) *kept = s;
    else kept = new T(s);
    result.push_back(kept);
  }
  for (size_t i = 0; i < live.size(); ++i)
    if (!used[i]) {
      live[i]->dead = true;
      dead->push_back(live[i]);
    }
  return result;
}

}  // namespace

void RH_HISTORY::Reset(const RH_DOCUMENT& doc) {
  states_.clear();
  states_.push_back(Capture(doc, 0));
  current_ = 0;
}

int RH_HISTORY::Record(const RH_DOCUMENT& doc) {
  if (states_.empty()) Reset(doc);
  // Numbers run on from the current state, not the newest. At state 5, after undoing from 7, the
  // next record is 6, and the old 6 and 7 are erased first.
  int number = states_[current_].number + 1;
  states_.erase(states_.begin() + static_cast<long>(current_) + 1, states_.end());
  states_.push_back(Capture(doc, number));
  current_ = states_.size() - 1;
  // Keeps the current state plus `levels` before it, with a levels below 1 counted as 1. With
  // levels 2 and four states, keep is 3, one state is dropped and current_ goes from 3 to 2.
  size_t keep = static_cast<size_t>(std::max(levels, 1)) + 1;
  if (states_.size() > keep) {
    size_t drop = states_.size() - keep;
    states_.erase(states_.begin(), states_.begin() + static_cast<long>(drop));
    current_ -= drop;
  }
  return number;
}

void RH_HISTORY::Restore(const RH_HOST_STATE& state, RH_DOCUMENT* doc, std::vector<RH_OBJECT*>* dead_objects,
                         std::vector<RH_MATERIAL*>* dead_materials) const {
  doc->objects = Rebuild(state.objects, doc->objects, dead_objects);
  doc->materials = Rebuild(state.materials, doc->materials, dead_materials);
  doc->next_object_identity = state.next_object_identity;
  doc->next_material_identity = state.next_material_identity;
  // Selections name objects by index, which the restored list may not have.
  doc->selected_vertices.clear();
  doc->selected_faces.clear();
  int objects = static_cast<int>(doc->objects.size()), materials = static_cast<int>(doc->materials.size());
  // An out-of-range current index falls back to the first item, or to -1 when the list is empty.
  // With three objects, a current_object of 5 becomes 0.
  if (doc->current_object >= objects || (doc->current_object < 0 && objects > 0))
    doc->current_object = objects > 0 ? 0 : -1;
  if (doc->current_material >= materials || (doc->current_material < 0 && materials > 0))
    doc->current_material = materials > 0 ? 0 : -1;
}

int RH_HISTORY::Undo(RH_DOCUMENT* doc, std::vector<RH_OBJECT*>* dead_objects,
                     std::vector<RH_MATERIAL*>* dead_materials) {
  if (!CanUndo()) return -1;
  // current_ moves before Restore, so the restored state is the one now current and its number is
  // the one returned.
  --current_;
  Restore(states_[current_], doc, dead_objects, dead_materials);
  return states_[current_].number;
}

int RH_HISTORY::Redo(RH_DOCUMENT* doc, std::vector<RH_OBJECT*>* dead_objects,
                     std::vector<RH_MATERIAL*>* dead_materials) {
  if (!CanRedo()) return -1;
  ++current_;
  Restore(states_[current_], doc, dead_objects, dead_materials);
  return states_[current_].number;
}

std::vector<int> RH_HISTORY::Numbers() const {
  std::vector<int> numbers;
  for (const RH_HOST_STATE& s : states_) numbers.push_back(s.number);
  return numbers;
}
