// Undo snapshot bytes: our own format, but a reader must never crash. The
// input is read three ways: as each piece an undo reads in place into the
// records it has; as a whole snapshot; and, when that gives a model, the
// history goes from the model it replaced to it and back, and every state
// it returns to is the one it recorded.
#include <stdlib.h>

#include <vector>

#include "anim/channel.h"
#include "anim/motbone.h"
#include "fuzz_support.h"
#include "model/undo_buffer.h"
#include "persist/bone_records.h"
#include "persist/mesh_records.h"
#include "persist/model_snapshot.h"
#include "persist/track_records.h"

namespace {

std::vector<uint8_t> Snapshot(const DL_MODEL* m) {
  DL_STREAM s;
  s.CreateMemory(4096);
  WriteModel(s, m);
  return std::vector<uint8_t>(s.Data(), s.Data() + s.DataLength());
}

void ReadPiecesInPlace(DL_MODEL* m, const uint8_t* data, size_t size) {
  DL_BONE* a = m->first_bone;
  DL_BONE* b = a->first_child;
  DL_STREAM s;
  s.OpenView(data, size);
  ReadMotionsPieceInPlace(s, m);
  s.OpenView(data, size);
  ReadBonePieceInPlace(s, m, b, a);
  s.OpenView(data, size);
  ReadCurrentBonePieceInPlace(s, m, b);
  s.OpenView(data, size);
  ReadChannelInPlace(s, &b->tracks.tracks[0]->rot);  // the motions piece may leave none current
  s.OpenView(data, size);
  ReadVerticesInPlace(s, m->objects[0], 1, 3);
  m->FinishLoading();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FUZZ_WORLD world;
  ReadPiecesInPlace(world.Fresh(), data, size);

  DL_MODEL* m = world.Fresh();
  m->FullPoseUpdate();  // settled, as every model is when its state is recorded
  DL_UNDOBUFF undo;
  undo.Record(1, 1, m);
  std::vector<uint8_t> first = Snapshot(m);
  DL_STREAM s;
  s.OpenView(data, size);
  bool read = ReadModel(s, m);
  m->FinishLoading();
  if (!read) return 0;
  undo.Record(2, 1, m);
  std::vector<uint8_t> second = Snapshot(m);
  if (!undo.RestoreUndo(1, m) || Snapshot(m) != first) abort();
  if (!undo.RestoreRedo(2, m) || Snapshot(m) != second) abort();
  return 0;
}
