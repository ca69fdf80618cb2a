// The model's snapshots kept under the host's undo state numbers, each
// stored as the chunks that it does not share with the state before it
// (see undo_buffer.cpp).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "base/stream.h"
#include "persist/snapshot_pieces.h"

struct DL_MODEL;
struct DL_CHANNEL;
struct DL_OBJ;

// Bytes that states share, counted once however many hold them.
struct UNDO_CHUNK {
  uint32_t refs;
  uint32_t hash;
  size_t size;
  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(this + 1); }
};

// One piece of a snapshot (SNAPSHOT_PIECES) as a list of chunks: a glue
// piece has one, a channel one for its head and one per 64-frame window of
// keys, a vertex run one per 16 vertices.
struct UNDO_NODE {
  uint32_t refs;
  PIECE_KIND kind;
  size_t counted;  // the bytes the node itself adds to the history
  std::vector<UNDO_CHUNK*> chunks;
};

struct DL_UNDOSTATE {
  int32_t number;
  uint32_t host_version;  // the model's host_version when recorded
  std::vector<UNDO_NODE*> pieces;
  // The snapshot's length: its chunks' bytes however shared.
  uint64_t SnapshotSize() const;
  // The snapshot as one block, as WriteModel wrote the model.
  std::vector<uint8_t> SnapshotBytes() const;
};

// The history's limit unless the settings give another: a fraction of
// what a 32-bit host can address, which its own history shares.
const uint32_t UNDO_DEFAULT_LIMIT = 256u << 20;

struct DL_UNDOBUFF {
  std::vector<DL_UNDOSTATE*> states;  // oldest first
  // What the history holds in memory: every chunk once, the lists, the
  // states. 64 bits: no sum of 32-bit sizes passes it.
  uint64_t total_size = 0;
  // What the last record added to it (new chunks, lists and the state;
  // not what it released).
  uint64_t last_step_size = 0;
  // Past this many bytes the oldest states are released.
  uint64_t limit = UNDO_DEFAULT_LIMIT;

  DL_UNDOBUFF() = default;
  DL_UNDOBUFF(const DL_UNDOBUFF&) = delete;
  DL_UNDOBUFF& operator=(const DL_UNDOBUFF&) = delete;
  ~DL_UNDOBUFF() { Clear(); }

  void Clear();
  // Stores the model under state n after pruning with (n, keep), then
  // releases the oldest states while the history is over its limit. A
  // snapshot that could not be written is not stored; returns whether one
  // was. Takes the model's records of change (their undo_dirty flags).
  bool Record(int32_t n, int32_t keep, DL_MODEL* model);
  DL_UNDOSTATE* Find(int32_t n) const;
  // Restores the snapshot of state n; without one (never recorded, pruned
  // or released) the model keeps its data and is only synchronised with
  // the document. Returns whether a snapshot was restored.
  bool RestoreUndo(int32_t n, DL_MODEL* model) { return Restore(n, model); }
  bool RestoreRedo(int32_t n, DL_MODEL* model) { return Restore(n, model); }

 private:
  // What the model's records were when last recorded or restored, piece by
  // piece: a record unchanged since is that node again.
  struct TAKEN {
    PIECE_KIND kind;
    const void* record;
    int32_t first;
    UNDO_NODE* node;  // one reference held
  };

  bool Restore(int32_t n, DL_MODEL* model);
  bool RestoreInPlace(const DL_UNDOSTATE* state, DL_MODEL* model);
  // A channel whose keys are now's read to be wanted's, window by window
  // where their chunks differ; false when that does not add up.
  bool ReadWindowsInPlace(DL_CHANNEL* c, const UNDO_NODE* now, const UNDO_NODE* wanted);
  void RestoreWhole(const DL_UNDOSTATE* state, DL_MODEL* model);
  void Prune(int32_t n, int32_t keep);
  void ReleaseOverLimit();
  void Drop(DL_UNDOSTATE* s);
  // The pieces of the model now (glue into scratch_).
  bool Survey(const DL_MODEL* model);
  // What was taken of piece i of the survey, or none.
  const TAKEN* Taken(size_t i);
  void ForgetTaken();

  UNDO_NODE* GlueNode(size_t i, const TAKEN* taken);
  UNDO_NODE* ChannelNode(DL_CHANNEL* c, const TAKEN* taken, bool trusted);
  UNDO_NODE* VertexNode(DL_OBJ* o, int32_t first, int32_t count, const TAKEN* taken, bool trusted);

  // Chunks and nodes with their share of total_size.
  UNDO_CHUNK* NewChunk(const uint8_t* bytes, size_t size, uint32_t hash);
  // The chunk of base near position i with these bytes, kept once more, or
  // a new one; none when memory ran out.
  UNDO_CHUNK* ChunkFor(const uint8_t* bytes, size_t size, const UNDO_NODE* base, size_t i);
  UNDO_NODE* NewNode(PIECE_KIND kind);
  void Seal(UNDO_NODE* node);
  void Release(UNDO_CHUNK* c);
  void Release(UNDO_NODE* node);

  std::vector<TAKEN> taken_;
  std::vector<size_t> taken_index_;  // taken_ sorted by key, built when a search needs it
  SNAPSHOT_PIECES pieces_;
  DL_STREAM scratch_;  // the survey's glue
  DL_STREAM unit_;     // one chunk's bytes
  std::vector<int32_t> released_;  // state numbers the limit released, most recent last
};
