// A glTF asset (gltf_asset.h) as the bytes of its files: the JSON document
// and its binary buffer, packed into one .glb or kept apart for .gltf.
#pragma once

#include <string>

#include "export/gltf_asset.h"

// The JSON text and the buffer's bytes. bin_uri: the buffer's file name as
// the JSON names it (UTF-8, escaped here), or null for a .glb, whose buffer
// has no name. False when a number is not finite or the buffer would pass
// what a glTF file can hold.
bool FormatGltf(const GLTF_ASSET& asset, const char* bin_uri, std::string* json, std::string* bin);

// UTF-8 text as a JSON string, quoted and escaped.
std::string JsonString(const std::string& text);

// One binary glTF file of the JSON text and the buffer.
bool PackGlb(const std::string& json, const std::string& bin, std::string* glb);
