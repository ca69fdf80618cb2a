/*
 * Writes a model as one snapshot record and reads it back. The order is: motion headers with the
 * current motion's index, the bone count and tree, the current bone's index, the materials, then
 * the objects, with each list preceded by its count. WriteModelPieces can also mark piece
 * boundaries in a SNAPSHOT_PIECES while it writes, so the same bytes split into glue and units;
 * WriteModel is the same call with no pieces. ReadModel reads that order into a cleared model, and
 * the two in-place readers take back only the motions piece or the current bone's piece.
 */
#include "persist/model_snapshot.h"

#include "anim/motion.h"
#include "mesh/mtl.h"
#include "mesh/obj.h"
#include "model/bone.h"
#include "model/model.h"
#include "persist/bone_records.h"
#include "persist/mesh_records.h"
#include "persist/motion_records.h"
#include "persist/record_packing.h"
#include "persist/snapshot_pieces.h"

bool WriteModelPieces(DL_STREAM& s, const DL_MODEL* model, SNAPSHOT_PIECES* pieces) {
  // The motions piece runs from here through the bone count, which is the span
  // ReadMotionsPieceInPlace reads.
  if (pieces != nullptr) pieces->Glue(s, PIECE_MOTIONS);
  if (!s.WriteInt(static_cast<int32_t>(model->motions.size()))) return false;
  for (const DL_MOT* m : model->motions)
    if (!WriteMotionHeader(s, m)) return false;
  // The current motion is stored by its position in the list, not by identifier. On reading, any
  // position outside the list gives no current motion.
  if (!s.WriteInt(model->IndexOfMotion(model->current_motion)) || !s.WriteInt(model->bone_count)) return false;
  // The current bone's index closes the bones' last piece.
  if (model->bone_count != 0 && !WriteAllBones(s, model, pieces)) return false;
  // With no bones, WriteAllBones does not run, so the current bone's piece starts here with no
  // tree bytes before it. This matches ReadCurrentBonePieceInPlace with a null last bone.
  if (model->bone_count == 0 && pieces != nullptr) pieces->Glue(s, PIECE_CURRENT_BONE);
  // -1 stands for no current bone; BoneAt maps it back when read.
  if (!s.WriteInt(model->current_bone != nullptr ? model->IndexOfBone(model->current_bone) : -1)) return false;
  // From here until the first channel or vertex unit, the fields are plain glue.
  if (pieces != nullptr) pieces->Glue(s, PIECE_FIELDS);
  if (!s.WriteInt(static_cast<int32_t>(model->materials.size()))) return false;
  for (const DL_MTL* t : model->materials)
    if (!WriteMaterial(s, t, pieces)) return false;
  if (!s.WriteInt(static_cast<int32_t>(model->objects.size()))) return false;
  for (const DL_OBJ* o : model->objects)
    if (!WriteObject(s, o, pieces)) return false;
  // Closes the last glue piece at the end of the stream, so the pieces together cover every byte
  // written.
  if (pieces != nullptr) pieces->Finish(s);
  return true;
}

bool WriteModel(DL_STREAM& s, const DL_MODEL* model) { return WriteModelPieces(s, model, nullptr); }

bool ReadModel(DL_STREAM& s, DL_MODEL* model) {
  // The lists are rebuilt from empty. A false return leaves the model partly filled.
  model->Clear();
  int32_t count, index;
  // CountFits rejects a negative count, or one the remaining bytes cannot hold, before the loop
  // adds motions.
  if (!s.ReadInt(&count) || !CountFits(s, count, MOTION_HEADER_MIN_BYTES)) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!ReadMotionHeader(s, model->AddMotion(), true)) return false;
  if (!s.ReadInt(&index)) return false;
  // For example, -1, or 5 with three motions, gives no current motion.
  DL_MOT* current = index >= 0 && index < static_cast<int32_t>(model->motions.size()) ? model->motions[index] : nullptr;
  model->MakeCurrentMotion(current);
  if (!s.ReadInt(&count)) return false;
  // A bone count of zero means no tree bytes follow; otherwise ReadBones builds the tree under a
  // new root bone.
  if (count != 0) {
    BONE_READ how;
    how.snapshot = true;
    if (!ReadBones(s, model, model->NewBoneAsLastChild(nullptr), how)) return false;
  }
  if (!s.ReadInt(&index)) return false;
  model->current_bone = model->BoneAt(index);
  if (!s.ReadInt(&count) || !CountFits(s, count, MATERIAL_MIN_BYTES)) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!ReadMaterial(s, model)) return false;
  // Objects follow materials, as in the writer.
  if (!s.ReadInt(&count) || !CountFits(s, count, OBJECT_MIN_BYTES)) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!ReadObject(s, model)) return false;
  model->MakeCurrentMotion(current);
  return true;
}

bool ReadMotionsPieceInPlace(DL_STREAM& s, DL_MODEL* model) {
  int32_t count, index, bones;
  // The model must already have the same number of motions. The headers are read into the existing
  // motions in order, with their stored identifiers.
  if (!s.ReadInt(&count) || count != static_cast<int32_t>(model->motions.size())) return false;
  for (DL_MOT* m : model->motions)
    if (!ReadMotionHeader(s, m, true)) return false;
  // A different bone count means another tree, so the piece does not fit.
  if (!s.ReadInt(&index) || !s.ReadInt(&bones) || bones != model->bone_count) return false;
  DL_MOT* current = index >= 0 && index < count ? model->motions[static_cast<size_t>(index)] : nullptr;
  // MakeCurrentMotion is called only when the current motion actually changes.
  if (current != model->current_motion) model->MakeCurrentMotion(current);
  return true;
}

bool ReadCurrentBonePieceInPlace(DL_STREAM& s, DL_MODEL* model, const DL_BONE* last) {
  int32_t index;
  // When a last bone is given, the tree bytes must match it before the index is taken.
  if ((last != nullptr && !SameTreeBytes(s, last)) || !s.ReadInt(&index)) return false;
  model->current_bone = model->BoneAt(index);
  return true;
}
