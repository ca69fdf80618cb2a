/*
 * Builds the piece list while a snapshot is written. Each Glue, Channel or Vertices call closes
 * the open glue piece at the stream's position and starts the next one, so the pieces follow each
 * other with no gaps.
 */
#include "persist/snapshot_pieces.h"

#include "anim/channel.h"
#include "persist/track_records.h"

void SNAPSHOT_PIECES::Clear() {
  list.clear();
  open_ = false;
}

void SNAPSHOT_PIECES::Close(size_t at) {
  if (!open_) return;
  open_ = false;
  SNAPSHOT_PIECE& p = list.back();
  p.end = at;
  // Empty fields say nothing; the other kinds stand for a record.
  if (p.begin == p.end && p.kind == PIECE_FIELDS) list.pop_back();
}

void SNAPSHOT_PIECES::Glue(const DL_STREAM& s, PIECE_KIND kind, const void* record) {
  size_t at = s.Tell();
  Close(at);
  // The new piece starts empty, with begin equal to end, and grows until the next call closes it.
  list.push_back(SNAPSHOT_PIECE{kind, record, at, at, 0, 0});
  open_ = true;
}

void SNAPSHOT_PIECES::Channel(const DL_STREAM& s, const DL_CHANNEL* c) {
  size_t at = s.Tell();
  Close(at);
  // A unit takes no bytes of the stream, so its begin and end stay equal.
  list.push_back(SNAPSHOT_PIECE{PIECE_CHANNEL, c, at, at, 0, 0});
  // A fresh glue piece opens straight away, so the fields that follow form a piece of their own.
  Glue(s, PIECE_FIELDS);
}

void SNAPSHOT_PIECES::Vertices(const DL_STREAM& s, const DL_OBJ* o, int32_t first, int32_t count) {
  size_t at = s.Tell();
  Close(at);
  list.push_back(SNAPSHOT_PIECE{PIECE_VERTICES, o, at, at, first, count});
  Glue(s, PIECE_FIELDS);
}

void SNAPSHOT_PIECES::Finish(const DL_STREAM& s) { Close(s.Tell()); }

bool WriteSnapshotChannel(DL_STREAM& s, const DL_CHANNEL& c, SNAPSHOT_PIECES* pieces) {
  if (pieces != nullptr) {
    // With pieces, the channel is only listed; nothing is written to the stream.
    pieces->Channel(s, &c);
    return true;
  }
  return WriteChannelHead(s, c) && WriteSnapshotKeys(s, c, 0, c.keys.size());
}
