// The undo history. Every host undo state has a snapshot of the whole model
// (WriteModel's bytes), but a state stores only what changed since the one
// before:
//
// - A snapshot is a list of pieces (SNAPSHOT_PIECES): runs of fields, and
//   units that follow from one record (a channel; a run of 1,024 vertex
//   records). Each piece is a node of chunks: a channel's head and its keys
//   by 64-frame windows, a vertex run by 16 records, fields whole. Chunks
//   and nodes are counted references, shared by every state whose bytes
//   there are equal; total_size counts each once.
// - Recording writes the fields (small) and compares them with the previous
//   state's. A unit is written again only where its record says it changed
//   (undo_dirty, set by every edit of what it stores; a channel also says
//   within which frames), and what is written is compared with the previous
//   chunks, so only chunks whose bytes differ are new: a one-key edit adds a
//   window of keys, a pen dab a few vertex chunks, a host edit the fields.
// - Restoring compares the state's pieces with the model's own. When only
//   motion headers, bone fields, the current bone, channels and vertex
//   chunks differ, those are read into the records in place (a channel
//   window by window), and the load is finished without synchronising with
//   the host unless the host's objects are another version than the records
//   were made from (DL_MODEL::host_version). Anything else (other counts,
//   another tree, other object fields) is read whole, as a document is.
// - Past the limit in bytes the oldest states are released, with a log
//   line; an undo to one is logged and changes nothing.
// How a vertex record keeps its fields matters only to VertexChanged and to
// the records' writers and readers (persist).
#include "model/undo_buffer.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "anim/channel.h"
#include "anim/motion.h"
#include "base/log.h"
#include "mesh/obj.h"
#include "mesh/objvert.h"
#include "mesh/weitlist.h"
#include "model/bone.h"
#include "model/model.h"
#include "persist/bone_records.h"
#include "persist/mesh_records.h"
#include "persist/model_snapshot.h"
#include "persist/track_records.h"

namespace {

const int32_t kVerticesPerChunk = 16;
const size_t kKeysPerChunk = 256;      // at most, when keys crowd a window
const float kFramesPerWindow = 64.0f;
// What the allocator adds to every block it hands out, roughly.
const size_t kBlockOverhead = 2 * sizeof(void*);

uint32_t HashBytes(const uint8_t* p, size_t n) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(n);
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    memcpy(&w, p + i, 8);
    h = (h ^ w) * 0x100000001B3ull;
    h ^= h >> 29;
  }
  for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
  return static_cast<uint32_t>(h ^ (h >> 32));
}

bool SameBytes(const UNDO_CHUNK* c, const uint8_t* bytes, size_t size, uint32_t hash) {
  return c->size == size && c->hash == hash && memcmp(c->Bytes(), bytes, size) == 0;
}

// The node's bytes as one block (a channel's record, for reading).
void Join(const UNDO_NODE* node, std::vector<uint8_t>* out) {
  out->clear();
  for (const UNDO_CHUNK* c : node->chunks) out->insert(out->end(), c->Bytes(), c->Bytes() + c->size);
}

bool GlueEquals(const UNDO_NODE* node, const uint8_t* bytes, size_t size) {
  return node->chunks.size() == 1 && node->chunks[0]->size == size && memcmp(node->chunks[0]->Bytes(), bytes, size) == 0;
}

bool SameWindow(float a, float b) { return floorf(a / kFramesPerWindow) == floorf(b / kFramesPerWindow); }

// The window of frames a chunk of keys is in, from its first key.
bool WindowOf(const UNDO_CHUNK* c, float* window) {
  if (c->size == 0 || c->size % KEY_BYTES != 0) return false;
  float frame;
  memcpy(&frame, c->Bytes() + 4, sizeof frame);  // after the flags word; streams keep the native order
  *window = floorf(frame / kFramesPerWindow);
  return true;
}

bool VertexChanged(const DL_OBJVERT* v) { return v->undo_dirty || v->weights.undo_dirty; }

// A record's place among the pieces, for finding what was taken of it.
struct PIECE_KEY {
  PIECE_KIND kind;
  const void* record;
  int32_t first;
  bool operator<(const PIECE_KEY& k) const {
    if (kind != k.kind) return kind < k.kind;
    if (record != k.record) return record < k.record;
    return first < k.first;
  }
  bool operator==(const PIECE_KEY& k) const { return kind == k.kind && record == k.record && first == k.first; }
};

// What a bone keeps only while it is posed: a fresh bone's values, as a
// whole read gives them.
void ResetPose(DL_BONE* b) {
  b->pose_rot = QUAT();
  b->pose_trs = VEC3();
  b->pose_scl = VEC3(1, 1, 1);
  b->matrix = MAT44();
  b->posed_target = VEC3();
  b->posed_roll = VEC3();
  b->remembered_target = VEC3();
}

}  // namespace

uint64_t DL_UNDOSTATE::SnapshotSize() const {
  uint64_t n = 0;
  for (const UNDO_NODE* p : pieces)
    for (const UNDO_CHUNK* c : p->chunks) n += c->size;
  return n;
}

std::vector<uint8_t> DL_UNDOSTATE::SnapshotBytes() const {
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(SnapshotSize()));
  for (const UNDO_NODE* p : pieces)
    for (const UNDO_CHUNK* c : p->chunks) out.insert(out.end(), c->Bytes(), c->Bytes() + c->size);
  return out;
}

// ---- chunks and nodes

UNDO_CHUNK* DL_UNDOBUFF::NewChunk(const uint8_t* bytes, size_t size, uint32_t hash) {
  if (size > SIZE_MAX - sizeof(UNDO_CHUNK)) return nullptr;
  UNDO_CHUNK* c = static_cast<UNDO_CHUNK*>(malloc(sizeof(UNDO_CHUNK) + size));
  if (c == nullptr) return nullptr;
  c->refs = 1;
  c->hash = hash;
  c->size = size;
  memcpy(c + 1, bytes, size);
  total_size += sizeof(UNDO_CHUNK) + size + kBlockOverhead;
  last_step_size += sizeof(UNDO_CHUNK) + size + kBlockOverhead;
  return c;
}

UNDO_CHUNK* DL_UNDOBUFF::ChunkFor(const uint8_t* bytes, size_t size, const UNDO_NODE* base, size_t i) {
  uint32_t hash = HashBytes(bytes, size);
  if (base != nullptr) {
    const std::vector<UNDO_CHUNK*>& old = base->chunks;
    // Where it was, next to it (a window or run appeared or went before
    // it), then anywhere.
    for (size_t at : {i, i - 1, i + 1})
      if (at < old.size() && SameBytes(old[at], bytes, size, hash)) {
        ++old[at]->refs;
        return old[at];
      }
    for (UNDO_CHUNK* c : old)
      if (SameBytes(c, bytes, size, hash)) {
        ++c->refs;
        return c;
      }
  }
  return NewChunk(bytes, size, hash);
}

UNDO_NODE* DL_UNDOBUFF::NewNode(PIECE_KIND kind) {
  UNDO_NODE* n = new UNDO_NODE();
  n->refs = 1;
  n->kind = kind;
  n->counted = 0;
  return n;
}

void DL_UNDOBUFF::Seal(UNDO_NODE* node) {
  node->chunks.shrink_to_fit();
  node->counted = sizeof(UNDO_NODE) + node->chunks.capacity() * sizeof(UNDO_CHUNK*) + 2 * kBlockOverhead;
  total_size += node->counted;
  last_step_size += node->counted;
}

void DL_UNDOBUFF::Release(UNDO_CHUNK* c) {
  if (--c->refs != 0) return;
  total_size -= sizeof(UNDO_CHUNK) + c->size + kBlockOverhead;
  free(c);
}

void DL_UNDOBUFF::Release(UNDO_NODE* node) {
  if (--node->refs != 0) return;
  for (UNDO_CHUNK* c : node->chunks) Release(c);
  total_size -= node->counted;
  delete node;
}

// ---- states

void DL_UNDOBUFF::Drop(DL_UNDOSTATE* s) {
  for (UNDO_NODE* p : s->pieces) Release(p);
  total_size -= sizeof(DL_UNDOSTATE) + s->pieces.capacity() * sizeof(UNDO_NODE*) + 2 * kBlockOverhead;
  delete s;
}

void DL_UNDOBUFF::ForgetTaken() {
  for (TAKEN& t : taken_) Release(t.node);
  taken_.clear();
  taken_index_.clear();
}

void DL_UNDOBUFF::Clear() {
  for (DL_UNDOSTATE* s : states) Drop(s);
  states.clear();
  ForgetTaken();
  released_.clear();
  last_step_size = 0;
}

void DL_UNDOBUFF::Prune(int32_t n, int32_t keep) {
  std::vector<DL_UNDOSTATE*> kept;
  for (DL_UNDOSTATE* s : states) {
    // The redo branch a new state replaces goes whatever the keep count;
    // with more than one kept state, so do states older than that many.
    bool replaced = s->number >= n;
    bool too_old = keep > 1 && static_cast<int64_t>(s->number) < static_cast<int64_t>(n) - keep;
    if (replaced || too_old) Drop(s);
    else kept.push_back(s);
  }
  states.swap(kept);
}

void DL_UNDOBUFF::ReleaseOverLimit() {
  // The newest state stays whatever it costs: without it nothing is left
  // to undo to.
  while (total_size > limit && states.size() > 1) {
    DL_UNDOSTATE* s = states.front();
    states.erase(states.begin());
    uint64_t before = total_size;
    int32_t number = s->number;
    Drop(s);
    DLLog("アンドゥ履歴が上限(%luKB)を超えたので状態%dを解放しました(%luKB)", static_cast<unsigned long>(limit >> 10),
          number, static_cast<unsigned long>((before - total_size) >> 10));
    released_.push_back(number);
  }
  // Only the most recent numbers are worth a word.
  if (released_.size() > 4096) released_.erase(released_.begin(), released_.end() - 2048);
}

DL_UNDOSTATE* DL_UNDOBUFF::Find(int32_t n) const {
  for (DL_UNDOSTATE* s : states)
    if (s->number == n) return s;
  DLLog("GetUndoBuffOneFromState=NULL");
  return nullptr;
}

// ---- recording

bool DL_UNDOBUFF::Survey(const DL_MODEL* model) {
  if (scratch_.Data() == nullptr) scratch_.CreateMemory(65536);
  scratch_.Rewind();
  pieces_.Clear();
  return WriteModelPieces(scratch_, model, &pieces_);
}

const DL_UNDOBUFF::TAKEN* DL_UNDOBUFF::Taken(size_t i) {
  const SNAPSHOT_PIECE& p = pieces_.list[i];
  PIECE_KEY key = {p.kind, p.record, p.first};
  auto key_of = [this](size_t t) { return PIECE_KEY{taken_[t].kind, taken_[t].record, taken_[t].first}; };
  // The same place first: mostly the model's pieces are what they were.
  if (i < taken_.size() && key_of(i) == key) return &taken_[i];
  // Fields have no record: only their place says which they were.
  if (p.kind == PIECE_FIELDS) return nullptr;
  if (taken_index_.size() != taken_.size()) {
    taken_index_.resize(taken_.size());
    for (size_t t = 0; t < taken_.size(); ++t) taken_index_[t] = t;
    std::sort(taken_index_.begin(), taken_index_.end(), [&](size_t a, size_t b) { return key_of(a) < key_of(b); });
  }
  auto it = std::lower_bound(taken_index_.begin(), taken_index_.end(), key,
                             [&](size_t t, const PIECE_KEY& k) { return key_of(t) < k; });
  return it != taken_index_.end() && key_of(*it) == key ? &taken_[*it] : nullptr;
}

UNDO_NODE* DL_UNDOBUFF::GlueNode(size_t i, const TAKEN* taken) {
  const SNAPSHOT_PIECE& p = pieces_.list[i];
  const uint8_t* bytes = scratch_.Data() + p.begin;
  size_t size = p.end - p.begin;
  if (taken != nullptr && GlueEquals(taken->node, bytes, size)) {
    ++taken->node->refs;
    return taken->node;
  }
  UNDO_NODE* node = NewNode(p.kind);
  UNDO_CHUNK* c = NewChunk(bytes, size, HashBytes(bytes, size));
  if (c == nullptr) {
    Release(node);
    return nullptr;
  }
  node->chunks.push_back(c);
  Seal(node);
  return node;
}

UNDO_NODE* DL_UNDOBUFF::ChannelNode(DL_CHANNEL* c, const TAKEN* taken, bool trusted) {
  const UNDO_NODE* base = taken != nullptr ? taken->node : nullptr;
  if (trusted && base != nullptr && !c->undo_dirty) {
    ++taken->node->refs;
    return taken->node;
  }
  // Where only keys within some frames changed, the old chunks of the other
  // windows stand (when they say which window each holds).
  std::vector<float> old_windows;
  bool some = trusted && base != nullptr && !c->undo_whole && !base->chunks.empty();
  for (size_t k = 1; some && k < base->chunks.size(); ++k) {
    old_windows.push_back(0);
    some = WindowOf(base->chunks[k], &old_windows.back());
  }
  float first_window = some ? floorf(c->undo_from / kFramesPerWindow) : 0;
  float last_window = some ? floorf(c->undo_to / kFramesPerWindow) : 0;
  UNDO_NODE* node = NewNode(PIECE_CHANNEL);
  if (unit_.Data() == nullptr) unit_.CreateMemory(65536);
  unit_.Rewind();
  bool ok = WriteChannelHead(unit_, *c);
  UNDO_CHUNK* head = ok ? ChunkFor(unit_.Data(), unit_.DataLength(), base, 0) : nullptr;
  ok = head != nullptr;
  if (ok) node->chunks.push_back(head);
  auto keep_old = [&](bool before) {
    for (size_t k = 0; k < old_windows.size(); ++k)
      if (before ? old_windows[k] < first_window : old_windows[k] > last_window) {
        ++base->chunks[k + 1]->refs;
        node->chunks.push_back(base->chunks[k + 1]);
      }
  };
  size_t i = 0, n = c->keys.size();
  if (some) {
    auto at = [c](float f) {
      return static_cast<size_t>(std::lower_bound(c->keys.begin(), c->keys.end(), f,
                                                  [](const DL_KEY* k, float v) { return k->frame < v; }) -
                                 c->keys.begin());
    };
    if (ok) keep_old(true);
    i = at(first_window * kFramesPerWindow);
    n = at((last_window + 1) * kFramesPerWindow);
  }
  // The keys by windows of frames: a key set, removed or moved changes its
  // window's chunk and no other.
  while (ok && i < n) {
    size_t j = i + 1;
    while (j < n && j - i < kKeysPerChunk && SameWindow(c->keys[i]->frame, c->keys[j]->frame)) ++j;
    unit_.Rewind();
    UNDO_CHUNK* window = WriteSnapshotKeys(unit_, *c, i, j - i)
                             ? ChunkFor(unit_.Data(), unit_.DataLength(), base, node->chunks.size())
                             : nullptr;
    ok = window != nullptr;
    if (ok) node->chunks.push_back(window);
    i = j;
  }
  if (ok && some) keep_old(false);
  if (!ok) {
    Release(node);
    return nullptr;
  }
  c->UndoTaken();
  if (base != nullptr && base->chunks == node->chunks) {
    // Written again and found the same.
    Release(node);
    ++taken->node->refs;
    return taken->node;
  }
  Seal(node);
  return node;
}

UNDO_NODE* DL_UNDOBUFF::VertexNode(DL_OBJ* o, int32_t first, int32_t count, const TAKEN* taken, bool trusted) {
  const UNDO_NODE* base = taken != nullptr ? taken->node : nullptr;
  size_t chunks = static_cast<size_t>((count + kVerticesPerChunk - 1) / kVerticesPerChunk);
  // Unchanged records keep their chunks; only a run whose records all stand
  // where they stood can say so.
  bool same_run = trusted && base != nullptr && base->chunks.size() == chunks;
  UNDO_NODE* node = NewNode(PIECE_VERTICES);
  node->chunks.reserve(chunks);
  std::unique_ptr<GROUP_POSITIONS> groups;
  bool changed = false;
  for (size_t k = 0; k < chunks; ++k) {
    int32_t lo = first + static_cast<int32_t>(k) * kVerticesPerChunk;
    int32_t hi = std::min(lo + kVerticesPerChunk, first + count);
    bool dirty = !same_run;
    for (int32_t j = lo; j < hi && !dirty; ++j) dirty = VertexChanged(o->vertices[static_cast<size_t>(j)]);
    if (!dirty) {
      ++base->chunks[k]->refs;
      node->chunks.push_back(base->chunks[k]);
      continue;
    }
    if (groups == nullptr) groups.reset(new GROUP_POSITIONS(o));
    if (unit_.Data() == nullptr) unit_.CreateMemory(65536);
    unit_.Rewind();
    UNDO_CHUNK* c = WriteVertices(unit_, o, *groups, lo, hi - lo) ? ChunkFor(unit_.Data(), unit_.DataLength(), base, k)
                                                                  : nullptr;
    if (c == nullptr) {
      Release(node);
      return nullptr;
    }
    node->chunks.push_back(c);
    changed = changed || base == nullptr || k >= base->chunks.size() || c != base->chunks[k];
    for (int32_t j = lo; j < hi; ++j) {
      DL_OBJVERT* v = o->vertices[static_cast<size_t>(j)];
      v->undo_dirty = false;
      v->weights.undo_dirty = false;
    }
  }
  if (!changed && base != nullptr && base->chunks.size() == chunks) {
    // Written again and found the same: the run's node is the old one.
    Release(node);
    ++taken->node->refs;
    return taken->node;
  }
  Seal(node);
  return node;
}

bool DL_UNDOBUFF::Record(int32_t n, int32_t keep, DL_MODEL* model) {
  if (n > 0) Prune(n, keep);
  last_step_size = 0;
  if (!Survey(model)) return false;
  // The records' marks of change are this history's only when it was the
  // last to take them.
  bool trusted = model->undo_owner == this;
  DL_UNDOSTATE* state = new DL_UNDOSTATE();
  state->number = n;
  state->host_version = model->host_version;
  state->pieces.reserve(pieces_.list.size());
  std::vector<TAKEN> taken;
  taken.reserve(pieces_.list.size());
  bool ok = true;
  for (size_t i = 0; ok && i < pieces_.list.size(); ++i) {
    const SNAPSHOT_PIECE& p = pieces_.list[i];
    const TAKEN* was = Taken(i);
    UNDO_NODE* node;
    switch (p.kind) {
      case PIECE_CHANNEL:
        node = ChannelNode(const_cast<DL_CHANNEL*>(static_cast<const DL_CHANNEL*>(p.record)), was, trusted);
        break;
      case PIECE_VERTICES:
        node = VertexNode(const_cast<DL_OBJ*>(static_cast<const DL_OBJ*>(p.record)), p.first, p.count, was, trusted);
        break;
      default: node = GlueNode(i, was); break;
    }
    ok = node != nullptr;
    if (!ok) break;
    state->pieces.push_back(node);
    ++node->refs;
    taken.push_back(TAKEN{p.kind, p.record, p.first, node});
  }
  ForgetTaken();
  taken_.swap(taken);
  size_t listed = sizeof(DL_UNDOSTATE) + state->pieces.capacity() * sizeof(UNDO_NODE*) + 2 * kBlockOverhead;
  total_size += listed;
  last_step_size += listed;
  if (!ok) {
    // Out of memory: nothing is stored, and the marks of the records not
    // reached are not to be trusted against what was.
    Drop(state);
    ForgetTaken();
    model->undo_owner = nullptr;
    last_step_size = 0;
    DLLog("アンドゥ状態%dを保存できませんでした", n);
    return false;
  }
  model->undo_owner = this;
  states.push_back(state);
  released_.erase(std::remove(released_.begin(), released_.end(), n), released_.end());
#ifdef RIGVANE_CHECK_UNDO
  // What was shared must be what the records would write now.
  DL_STREAM whole;
  whole.CreateMemory(65536);
  WriteModel(whole, model);
  if (state->SnapshotBytes() != std::vector<uint8_t>(whole.Data(), whole.Data() + whole.DataLength())) {
    fprintf(stderr, "undo: state %d differs from the model it was taken from\n", n);
    abort();
  }
#endif
  ReleaseOverLimit();
  return true;
}

// ---- restoring

bool DL_UNDOBUFF::Restore(int32_t n, DL_MODEL* model) {
  DL_UNDOSTATE* state = Find(n);
  if (state == nullptr) {
    if (std::find(released_.begin(), released_.end(), n) != released_.end())
      DLLog("アンドゥ履歴の上限で解放した状態です(%d): そのままにします", n);
    // Clearing here would make the next step snapshot an empty model: keep
    // the data, and follow the host's objects as a restore would.
    model->Synchronize();
    return false;
  }
  if (model->undo_owner != this || !RestoreInPlace(state, model)) RestoreWhole(state, model);
  model->host_version = state->host_version;
  return true;
}

void DL_UNDOBUFF::RestoreWhole(const DL_UNDOSTATE* state, DL_MODEL* model) {
  std::vector<uint8_t> bytes = state->SnapshotBytes();
  DL_STREAM s;
  s.OpenView(bytes.data(), bytes.size());
  ReadModel(s, model);
  model->FinishLoading();
  // Every record is new (marked changed): what was taken before is only
  // worth comparing with.
  model->undo_owner = this;
  ForgetTaken();
  if (!Survey(model)) return;
  for (size_t i = 0; i < pieces_.list.size() && i < state->pieces.size(); ++i) {
    const SNAPSHOT_PIECE& p = pieces_.list[i];
    UNDO_NODE* node = state->pieces[i];
    if (node->kind != p.kind) break;
    ++node->refs;
    taken_.push_back(TAKEN{p.kind, p.record, p.first, node});
  }
}


bool DL_UNDOBUFF::ReadWindowsInPlace(DL_CHANNEL* c, const UNDO_NODE* now, const UNDO_NODE* wanted) {
  if (now->chunks.empty() || wanted->chunks.empty()) return false;
  uint32_t flags;
  DL_VALUE fallback;
  int32_t count;
  DL_STREAM s;
  s.OpenView(wanted->chunks[0]->Bytes(), wanted->chunks[0]->size);
  if (!ReadChannelHead(s, &flags, &fallback, &count) || !s.AtEnd()) return false;
  // The windows whose chunks are not in both: their keys go, the wanted
  // ones come. The others are the same keys in both.
  std::vector<const UNDO_CHUNK*> a(now->chunks.begin() + 1, now->chunks.end());
  std::vector<const UNDO_CHUNK*> b(wanted->chunks.begin() + 1, wanted->chunks.end());
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  std::vector<const UNDO_CHUNK*> differ;
  std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(differ));
  std::vector<float> windows;
  for (const UNDO_CHUNK* k : differ) {
    float w;
    if (!WindowOf(k, &w)) return false;
    windows.push_back(w);
  }
  std::sort(windows.begin(), windows.end());
  windows.erase(std::unique(windows.begin(), windows.end()), windows.end());
  for (float w : windows) c->RemoveKeysIn(w * kFramesPerWindow, (w + 1) * kFramesPerWindow);
  for (size_t k = 1; k < wanted->chunks.size(); ++k) {
    const UNDO_CHUNK* chunk = wanted->chunks[k];
    float w;
    if (!WindowOf(chunk, &w)) return false;
    if (!std::binary_search(windows.begin(), windows.end(), w)) continue;
    s.OpenView(chunk->Bytes(), chunk->size);
    if (!ReadSnapshotKeys(s, c, chunk->size / KEY_BYTES)) return false;
  }
  c->flags = flags;
  c->default_value = fallback;
  c->ChangedWhole();
  // Whatever did not add up is read whole by the caller.
  if (c->KeyCount() != count) return false;
  // Where the windows read write back as wanted, the channel is the wanted
  // node again, and the next step or undo need not write or read it whole.
  auto at = [c](float f) {
    return static_cast<size_t>(std::lower_bound(c->keys.begin(), c->keys.end(), f,
                                                [](const DL_KEY* k, float v) { return k->frame < v; }) -
                               c->keys.begin());
  };
  std::vector<uint8_t> wanted_keys;
  for (float w : windows) {
    wanted_keys.clear();
    for (size_t k = 1; k < wanted->chunks.size(); ++k) {
      const UNDO_CHUNK* chunk = wanted->chunks[k];
      float kw;
      if (WindowOf(chunk, &kw) && kw == w) wanted_keys.insert(wanted_keys.end(), chunk->Bytes(), chunk->Bytes() + chunk->size);
    }
    size_t lo = at(w * kFramesPerWindow), hi = at((w + 1) * kFramesPerWindow);
    if (unit_.Data() == nullptr) unit_.CreateMemory(65536);
    unit_.Rewind();
    if (!WriteSnapshotKeys(unit_, *c, lo, hi - lo) || unit_.DataLength() != wanted_keys.size() ||
        (!wanted_keys.empty() && memcmp(unit_.Data(), wanted_keys.data(), wanted_keys.size()) != 0))
      return true;
  }
  unit_.Rewind();
  const UNDO_CHUNK* head = wanted->chunks[0];
  if (WriteChannelHead(unit_, *c) && unit_.DataLength() == head->size &&
      memcmp(unit_.Data(), head->Bytes(), head->size) == 0)
    c->UndoTaken();
  return true;
}

bool DL_UNDOBUFF::RestoreInPlace(const DL_UNDOSTATE* state, DL_MODEL* model) {
  if (!Survey(model) || pieces_.list.size() != state->pieces.size()) return false;
  size_t count = pieces_.list.size();
  // What differs, before anything is read: the fields that must be the
  // same are, and every piece is of its kind.
  std::vector<uint8_t> differs(count, 0);
  for (size_t i = 0; i < count; ++i) {
    const SNAPSHOT_PIECE& p = pieces_.list[i];
    const UNDO_NODE* node = state->pieces[i];
    if (node->kind != p.kind) return false;
    if (p.kind == PIECE_CHANNEL) continue;
    if (p.kind == PIECE_VERTICES) {
      if (node->chunks.size() != static_cast<size_t>((p.count + kVerticesPerChunk - 1) / kVerticesPerChunk)) return false;
      continue;
    }
    if (node->chunks.size() != 1) return false;
    differs[i] = GlueEquals(node, scratch_.Data() + p.begin, p.end - p.begin) ? 0 : 1;
    if (differs[i] && p.kind == PIECE_FIELDS) return false;
  }
  bool host_same = model->host_version != 0 && model->host_version == state->host_version;
  uint32_t weights_before = WeightGeneration();
  bool bones_read = false, ids_changed = false, motions_read = false;
  const DL_BONE* before = nullptr;
  std::vector<uint8_t> bytes;
  struct READ {
    DL_OBJ* object;
    int32_t first, end;
  };
  std::vector<READ> vertices_read;
  for (size_t i = 0; i < count; ++i) {
    const SNAPSHOT_PIECE& p = pieces_.list[i];
    const UNDO_NODE* node = state->pieces[i];
    const TAKEN* was = Taken(i);
    bool ok = true;
    DL_STREAM s;
    switch (p.kind) {
      case PIECE_FIELDS: break;
      case PIECE_MOTIONS:
        if (!differs[i]) break;
        s.OpenView(node->chunks[0]->Bytes(), node->chunks[0]->size);
        ok = ReadMotionsPieceInPlace(s, model) && s.AtEnd();
        motions_read = true;
        break;
      case PIECE_BONE: {
        DL_BONE* b = const_cast<DL_BONE*>(static_cast<const DL_BONE*>(p.record));
        if (differs[i]) {
          int32_t id = b->id;
          s.OpenView(node->chunks[0]->Bytes(), node->chunks[0]->size);
          ok = ReadBonePieceInPlace(s, model, b, before) && s.AtEnd();
          bones_read = true;
          ids_changed = ids_changed || b->id != id;
        }
        before = b;
        break;
      }
      case PIECE_CURRENT_BONE:
        if (!differs[i]) break;
        s.OpenView(node->chunks[0]->Bytes(), node->chunks[0]->size);
        ok = ReadCurrentBonePieceInPlace(s, model, before) && s.AtEnd();
        break;
      case PIECE_CHANNEL: {
        DL_CHANNEL* c = const_cast<DL_CHANNEL*>(static_cast<const DL_CHANNEL*>(p.record));
        bool clean = was != nullptr && !c->undo_dirty;
        if (clean && was->node == node) break;
        if (clean && ReadWindowsInPlace(c, was->node, node)) break;
        Join(node, &bytes);
        s.OpenView(bytes.data(), bytes.size());
        ok = ReadChannelInPlace(s, c) && s.AtEnd();
        if (ok) {
          // Read back exactly, it is the state's node again.
          if (unit_.Data() == nullptr) unit_.CreateMemory(65536);
          unit_.Rewind();
          if (WriteChannelHead(unit_, *c) && WriteSnapshotKeys(unit_, *c, 0, c->keys.size()) &&
              unit_.DataLength() == bytes.size() && memcmp(unit_.Data(), bytes.data(), bytes.size()) == 0)
            c->UndoTaken();
        }
        break;
      }
      case PIECE_VERTICES: {
        DL_OBJ* o = const_cast<DL_OBJ*>(static_cast<const DL_OBJ*>(p.record));
        for (size_t k = 0; ok && k < node->chunks.size(); ++k) {
          int32_t lo = p.first + static_cast<int32_t>(k) * kVerticesPerChunk;
          int32_t hi = std::min(lo + kVerticesPerChunk, p.first + p.count);
          bool same = was != nullptr && k < was->node->chunks.size() && was->node->chunks[k] == node->chunks[k];
          for (int32_t j = lo; j < hi && same; ++j) same = !VertexChanged(o->vertices[static_cast<size_t>(j)]);
          if (same) continue;
          s.OpenView(node->chunks[k]->Bytes(), node->chunks[k]->size);
          ok = ReadVerticesInPlace(s, o, lo, hi - lo) && s.AtEnd();
          vertices_read.push_back(READ{o, lo, hi});
        }
        break;
      }
    }
    // A piece that does not fit: the caller reads the whole snapshot, which
    // replaces whatever was read in place.
    if (!ok) return false;
  }

  // Finishing the load, for what was read.
  // A reference holds a record, and the records read above took the
  // bones of the state's tree in its order: where an identifier changed,
  // every reference is looked up again by the identifier it means
  // (refinding an object's tells the skinning that the weights changed).
  if (bones_read)
    for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) b->mirror.Refind(model);
  if (ids_changed)
    for (DL_OBJ* o : model->objects) o->RefindBoneReferences(model);
  if (ids_changed || motions_read)
    for (DL_MOT* m : model->motions) m->bone.Refind(model);
  for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) ResetPose(b);
  if (!host_same) {
    // The host's objects may not be what the records were made from.
    model->Synchronize();
    if (model->IsActive()) model->CreateAllDisplays();
  } else {
    // What a synchronisation would have recoloured: the weights read.
    for (const READ& r : vertices_read)
      for (int32_t j = r.first; j < r.end; ++j) {
        r.object->vertices[static_cast<size_t>(j)]->weights.UpdateColour();
        r.object->WriteVertexColour(j);
      }
    // The skinning caches take the weights read rather than be built anew.
    if (!ids_changed)
      for (DL_OBJ* o : model->objects) {
        std::vector<std::pair<int, int>> changed;
        for (const READ& r : vertices_read)
          if (r.object == o) changed.push_back({r.first, r.end});
        o->SkinCacheFollows(weights_before, changed);
      }
  }
  model->SelectCurrentObject();
  model->FullPoseUpdate();

  // The records read are marked changed; the others are the state's.
  ForgetTaken();
  for (size_t i = 0; i < count; ++i) {
    const SNAPSHOT_PIECE& p = pieces_.list[i];
    UNDO_NODE* node = state->pieces[i];
    ++node->refs;
    taken_.push_back(TAKEN{p.kind, p.record, p.first, node});
  }
#ifdef RIGVANE_CHECK_UNDO
  if (host_same) {
    DL_STREAM whole;
    whole.CreateMemory(65536);
    WriteModel(whole, model);
    if (state->SnapshotBytes() != std::vector<uint8_t>(whole.Data(), whole.Data() + whole.DataLength())) {
      fprintf(stderr, "undo: state %d restored in place differs from its snapshot\n", state->number);
      abort();
    }
  }
#endif
  return true;
}
