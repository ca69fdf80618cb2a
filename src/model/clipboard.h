// Bones with their tracks, and selected keys, as the bytes of the
// clipboard's private formats that documents and running instances of the
// plug-in exchange. Moving them through the system clipboard is the
// controller's part.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

struct DL_MODEL;
struct DL_BONE;

// The bytes of each format, as other instances read them.
bool WriteBoneClipboard(const DL_MODEL* model, std::vector<uint8_t>* bytes);
bool WriteKeyClipboard(const DL_MODEL* model, std::vector<uint8_t>* bytes);
// Reads the bytes into the model; bytes that do not parse change nothing.
bool ReadBoneClipboard(DL_MODEL* model, const uint8_t* bytes, size_t size, DL_BONE* parent, bool mirror);
bool ReadKeyClipboard(DL_MODEL* model, const uint8_t* bytes, size_t size, float frame);
