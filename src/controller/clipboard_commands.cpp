/*
 * Copies, cuts and pastes bones and keys through the system clipboard under private formats that
 * register on first use. The model's writers produce the bytes, the local Put and Get wrap the
 * clipboard calls, and the model's readers take the bytes back. Get hands the caller its own copy
 * and frees the clipboard's buffer.
 */
#include "controller/clipboard_commands.h"

#include <vector>

#include "anim/motion.h"
#include "base/log.h"
#include "model/bone_edit.h"
#include "model/clipboard.h"
#include "model/model.h"
#include "ui/clipboard.h"

namespace {

bool Put(uint32_t format, const std::vector<uint8_t>& bytes) {
  return ClipboardPut(nullptr, format, bytes.data(), bytes.size());
}

std::vector<uint8_t> Get(uint32_t format, bool* present) {
  size_t size = 0;
  uint8_t* data = ClipboardGet(nullptr, format, &size);
  *present = data != nullptr;
  std::vector<uint8_t> bytes(data, data + size);
  // The bytes were copied into the vector first, so the clipboard's buffer can go now.
  ClipboardFree(data);
  return bytes;
}

}  // namespace

const CLIPBOARD_FORMATS& ClipboardFormats() {
  static CLIPBOARD_FORMATS formats;
  // A bone format of zero means registration has not run yet, so later calls reuse the stored
  // formats.
  if (formats.bone == 0) {
    formats.bone = ClipboardRegisterFormat("CF_UPL_BONE");
    formats.morphvert = ClipboardRegisterFormat("CF_UPL_MORPHVERT");
    formats.key = ClipboardRegisterFormat("CF_UPL_KEY");
  }
  return formats;
}

// ---- bones ----

bool CopyBones(DL_MODEL* model) {
  if (model->HasFlag(MODEL_MOTION)) return false;
  std::vector<uint8_t> bytes;
  if (!WriteBoneClipboard(model, &bytes)) return false;
  DLLog("CopyBone");
  return Put(ClipboardFormats().bone, bytes);
}

bool CutBones(DL_MODEL* model) {
  // Bones are deleted only after the copy reached the clipboard, so a failed copy loses nothing.
  if (!CopyBones(model)) return false;
  return DeleteSelectedBones(model);
}

bool PasteBones(DL_MODEL* model, bool mirror) {
  if (model->HasFlag(MODEL_MOTION)) return false;
  bool present;
  std::vector<uint8_t> bytes = Get(ClipboardFormats().bone, &present);
  if (!present) return false;
  return ReadBoneClipboard(model, bytes.data(), bytes.size(), model->current_bone, mirror);
}

// ---- keys ----

bool CopyKeys(DL_MODEL* model) {
  std::vector<uint8_t> bytes;
  if (!WriteKeyClipboard(model, &bytes)) return false;
  return Put(ClipboardFormats().key, bytes);
}

// Keys changed: the pose follows them at once, as after deleting keys.
bool CutKeys(DL_MODEL* model) {
  // The short-circuit keeps the keys when the copy failed.
  if (!CopyKeys(model) || !model->current_motion->key_table.DeleteSelectedKeys()) return false;
  model->FullPoseUpdate();
  return true;
}

bool PasteKeys(DL_MODEL* model, float frame) {
  // Without a current motion there is no key table to paste into.
  if (model->current_motion == nullptr) return false;
  bool present;
  std::vector<uint8_t> bytes = Get(ClipboardFormats().key, &present);
  if (!present || !ReadKeyClipboard(model, bytes.data(), bytes.size(), frame)) return false;
  model->FullPoseUpdate();
  return true;
}
