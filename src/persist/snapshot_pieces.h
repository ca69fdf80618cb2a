// A snapshot as a list of pieces, for the undo history: runs of fields
// written into the stream ("glue"), and units whose bytes follow from one
// record alone and are written apart from the stream: a channel, or a run
// of an object's vertices. Concatenated in order, the pieces' bytes are
// exactly the snapshot WriteModel writes. The history keeps the units of
// records that did not change instead of writing them again, and an undo
// reads into the records only the pieces that differ.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "base/stream.h"

struct DL_CHANNEL;
struct DL_OBJ;

enum PIECE_KIND : uint8_t {
  PIECE_FIELDS,        // glue that an undo in place needs to be the same
  PIECE_MOTIONS,       // motion count, headers, current motion, bone count
  PIECE_BONE,          // the tree bytes of the bone before, the bone's fields and track count
  PIECE_CURRENT_BONE,  // the tree bytes of the last bone, the current bone's index
  PIECE_CHANNEL,       // a channel record
  PIECE_VERTICES,      // a run of an object's vertex records
};

// The most vertex records in one vertex piece.
const int32_t VERTEX_RUN = 1024;

struct SNAPSHOT_PIECE {
  PIECE_KIND kind;
  const void* record;    // the bone, channel or object; none for the others
  size_t begin, end;     // glue: its bytes in the stream
  int32_t first, count;  // vertices: the run
};

struct SNAPSHOT_PIECES {
  std::vector<SNAPSHOT_PIECE> list;

  void Clear();
  // A glue piece of the kind starts at the stream's position.
  void Glue(const DL_STREAM& s, PIECE_KIND kind, const void* record = nullptr);
  // A unit at the stream's position; the glue that follows is a piece of
  // its own.
  void Channel(const DL_STREAM& s, const DL_CHANNEL* c);
  void Vertices(const DL_STREAM& s, const DL_OBJ* o, int32_t first, int32_t count);
  // Ends the last glue piece at the stream's position.
  void Finish(const DL_STREAM& s);

 private:
  void Close(size_t at);
  bool open_ = false;  // the last piece is glue still growing
};

// A channel of a snapshot: written in line, or listed as a piece.
bool WriteSnapshotChannel(DL_STREAM& s, const DL_CHANNEL& c, SNAPSHOT_PIECES* pieces);
