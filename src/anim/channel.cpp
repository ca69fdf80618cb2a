/*
 * Keeps one channel's keys in frame order and owns them. SetKey and StoreKey add or replace keys,
 * Resort and Sort restore the order after frames move, and the removal methods delete keys. Every
 * change reports the frames it touched through KeysChangedAt, or calls ChangedWhole when frames
 * cannot describe it. New keys reach the channel's key table, when it has one, through
 * DL_KEY::SetFrame, and deleted keys leave it through their own destructor.
 */
#include "anim/channel.h"

#include <algorithm>

#include "anim/evaluate.h"
#include "anim/frame.h"
#include "anim/keytable.h"

// The channel leaves the table's list first; each key's destructor then still detaches that key
// from its key frame entry.
DL_CHANNEL::~DL_CHANNEL() {
  if (key_table != nullptr) key_table->UnregisterChannel(this);
  for (DL_KEY* k : keys) delete k;
}

int DL_CHANNEL::FindKey(float f) const {
  // Keys ascend by frame, so their integer frames do too: the first key on
  // f's integer frame is where a search by integer frame lands.
  float n = FrameNumber(f);
  auto it = std::lower_bound(keys.begin(), keys.end(), n,
                             [](const DL_KEY* k, float v) { return FrameNumber(k->frame) < v; });
  if (it == keys.end() || FrameNumber((*it)->frame) != n) return -1;
  return static_cast<int>(it - keys.begin());
}

int DL_CHANNEL::InsertionIndex(float f) const {
  int n = KeyCount();
  if (n == 0) return 0;
  // A frame before the first key gives 0 and one past the last gives n; otherwise bisection moves
  // lo up over keys at or below f. Example: frames 0, 10 and 20 with f = 15 end with lo 1 and hi
  // 2, so the index is 2.
  if (keys[0]->frame > f) return 0;
  if (f > keys[n - 1]->frame) return n;
  int lo = 0, hi = n - 1;
  while (hi - lo > 1) {
    int mid = (lo + hi) / 2;
    if (f >= keys[mid]->frame) lo = mid;
    else hi = mid;
  }
  return hi;
}

void DL_CHANNEL::InsertAt(int index, DL_KEY* key) { keys.insert(keys.begin() + index, key); }

void DL_CHANNEL::KeysChangedAt(float f) {
  // The first change after UndoTaken starts the range at f and later ones widen it; once
  // undo_whole is set, the range is left alone.
  if (!undo_dirty) {
    undo_dirty = true;
    undo_from = undo_to = f;
  } else if (!undo_whole) {
    undo_from = f < undo_from ? f : undo_from;
    undo_to = f > undo_to ? f : undo_to;
  }
}

bool DL_CHANNEL::SetKey(float f, const DL_VALUE& value) {
  if (!IsFiniteFrame(f)) return false;
  // Keys arriving in order (readers, recording) go straight to the end.
  if (!keys.empty() && f > keys.back()->frame && !SameFrame(f, keys.back()->frame)) {
    DL_KEY* key = new DL_KEY();
    keys.push_back(key);
    key->frame = f;  // a new key comes from nowhere
    key->channel = this;
    // channel is set first so that SetFrame reports to this channel and to its key table, which
    // places the key in a key frame entry.
    key->SetFrame(f);
    key->value = value;
    return true;
  }
  int i = FindKey(f);
  if (i >= 0) {
    keys[i]->value = value;
    // The range marks the existing key's frame, which stays even when f differs from it; the
    // result is false because no key was made.
    KeysChangedAt(keys[i]->frame);
    return false;
  }
  DL_KEY* key = new DL_KEY();
  InsertAt(InsertionIndex(f), key);
  key->frame = f;
  key->channel = this;
  key->SetFrame(f);
  key->value = value;
  return true;
}

bool DL_CHANNEL::StoreKey(float f, const DL_VALUE& value) {
  if (!IsFiniteFrame(f)) return false;
  int i = FindKey(f);
  // An unchanged value reports no change and leaves the undo range untouched; every other case
  // calls SetKey and returns true.
  if (i >= 0 && keys[i]->value == value) return false;
  SetKey(f, value);
  return true;
}

void DL_CHANNEL::Resort(DL_KEY* key) {
  // Whoever changed its frame marked where it was; this is where it is.
  KeysChangedAt(key->frame);
  int n = KeyCount();
  if (n <= 1) return;
  auto it = std::find(keys.begin(), keys.end(), key);
  if (it == keys.end()) return;
  int i = static_cast<int>(it - keys.begin());
  // Only a key that has passed a neighbour moves; InsertionIndex needs the remaining keys to be
  // ascending once this one is erased.
  bool out_of_order = (i > 0 && keys[i - 1]->frame > key->frame) || (i < n - 1 && keys[i + 1]->frame < key->frame);
  if (!out_of_order) return;
  keys.erase(it);
  InsertAt(InsertionIndex(key->frame), key);
}

void DL_CHANNEL::Sort() {
  auto by_frame = [](const DL_KEY* a, const DL_KEY* b) { return a->frame < b->frame; };
  if (std::is_sorted(keys.begin(), keys.end(), by_frame)) return;  // the exchange sort would swap nothing
  std::vector<DL_KEY*> sorted(keys);
  std::sort(sorted.begin(), sorted.end(), by_frame);
  bool ties = std::adjacent_find(sorted.begin(), sorted.end(), [](const DL_KEY* a, const DL_KEY* b) {
                return a->frame == b->frame;
              }) != sorted.end();
  ChangedWhole();
  // With distinct frames only one ascending order exists, so std::sort gives exactly what the
  // exchange sort below would give.
  if (!ties) {
    keys.swap(sorted);
    return;
  }
  // Equal frames out of order: only the exchange sort itself says how they end.
  size_t n = keys.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (keys[i]->frame > keys[j]->frame) std::swap(keys[i], keys[j]);
}

void DL_CHANNEL::RemoveDuplicateFrames() {
  std::vector<DL_KEY*> kept;
  kept.reserve(keys.size());
  std::vector<DL_KEY*> doomed;
  for (DL_KEY* k : keys) {
    // Duplicates are found only between neighbours, so the keys of one integer frame must be
    // adjacent, as ascending order makes them.
    if (!kept.empty() && SameFrame(kept.back()->frame, k->frame)) doomed.push_back(k);
    else kept.push_back(k);
  }
  keys.swap(kept);
  for (DL_KEY* k : doomed) {
    KeysChangedAt(k->frame);
    delete k;
  }
  Sort();
}

bool DL_CHANNEL::DeleteSelectedKeys() {
  std::vector<DL_KEY*> kept;
  kept.reserve(keys.size());
  bool any = false;
  for (DL_KEY* k : keys) {
    if (k->IsSelected()) {
      KeysChangedAt(k->frame);
      delete k;
      any = true;
    } else {
      kept.push_back(k);
    }
  }
  keys.swap(kept);
  Sort();
  return any;
}

void DL_CHANNEL::RemoveAllKeys() {
  std::vector<DL_KEY*> doomed;
  doomed.swap(keys);
  if (!doomed.empty()) ChangedWhole();
  // Last first: a key frame entry left empty goes from the end of its
  // table's list, where removing it moves nothing.
  for (size_t i = doomed.size(); i-- > 0;) delete doomed[i];
}

void DL_CHANNEL::RemoveKeysIn(float from, float to) {
  auto below = [](const DL_KEY* k, float f) { return k->frame < f; };
  // The two lower bounds select the keys with from <= frame < to; because keys ascend, the first
  // and last doomed frames bound the undo range.
  auto lo = std::lower_bound(keys.begin(), keys.end(), from, below);
  auto hi = std::lower_bound(lo, keys.end(), to, below);
  if (lo == hi) return;
  std::vector<DL_KEY*> doomed(lo, hi);
  keys.erase(lo, hi);
  KeysChangedAt(doomed.front()->frame);
  KeysChangedAt(doomed.back()->frame);
  for (size_t i = doomed.size(); i-- > 0;) delete doomed[i];
}

int DL_CHANNEL::SelectedKeyCount() const {
  int n = 0;
  for (const DL_KEY* k : keys) n += k->IsSelected() ? 1 : 0;
  return n;
}

void DL_CHANNEL::ClearSelection() {
  for (DL_KEY* k : keys) k->SetSelected(false);
}

DL_VALUE DL_CHANNEL::Evaluate(float f) const { return EvaluateChannel(*this, f); }
