// Copy, cut and paste of bones and keys through the system clipboard, under
// the plug-in's private formats (the bytes are the model's, model/clipboard.h).
#pragma once

#include <stdint.h>

struct DL_MODEL;

struct CLIPBOARD_FORMATS {
  uint32_t bone = 0;       // "CF_UPL_BONE"
  uint32_t morphvert = 0;  // "CF_UPL_MORPHVERT", registered only
  uint32_t key = 0;        // "CF_UPL_KEY"
};

// Registered once, in this order.
const CLIPBOARD_FORMATS& ClipboardFormats();

// Bone copy, cut and paste do nothing while the motion command is active;
// paste goes under the current bone.
bool CopyBones(DL_MODEL* model);
bool CutBones(DL_MODEL* model);
bool PasteBones(DL_MODEL* model, bool mirror);
bool CopyKeys(DL_MODEL* model);
// Key cut and paste pose the bones again when they changed keys.
bool CutKeys(DL_MODEL* model);
// Keys land shifted so that the earliest copied one is at frame.
bool PasteKeys(DL_MODEL* model, float frame);
