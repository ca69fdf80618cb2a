// The whole document as glTF 2.0, for game engines and the web: every bound
// object as a mesh, the bones as one skin, every motion as an animation,
// morph targets with their weight tracks and object visibility tracks.
#pragma once

#include <vector>

#include "export/gltf_asset.h"

struct DL_MODEL;
struct DL_MOT;
struct DL_OBJ;

// Host units to metres: the BVH import lays a capture in centimetres out at
// five units a centimetre, so 0.002 gives a captured person their own height.
const float GLTF_DEFAULT_SCALE = 0.002f;

// Whether a scale can be used: a positive finite number.
bool GltfScaleUsable(float scale);

struct GLTF_SUMMARY {
  int meshes = 0;
  int joints = 0;
  int animations = 0;
  int morph_targets = 0;
  int over_four = 0;  // vertices with more than four influences (the four strongest were kept)
  int skipped = 0;    // bound objects without a face to write
};

enum GLTF_RESULT {
  GLTF_WRITTEN,
  GLTF_EMPTY,       // neither a mesh nor a bone to write
  GLTF_BAD_SCALE,   // not a positive finite number
  GLTF_BAD_RATE,    // a motion whose rate is not a positive finite number (see bad_motion)
  GLTF_NOT_FINITE,  // a position, time or transform beyond float at this scale
  GLTF_TOO_LARGE,   // more than a glTF file or this process can hold
  GLTF_NOT_WRITTEN, // the file could not be written; what was there is kept
};

// The bound objects the export writes as meshes, in the model's order.
std::vector<const DL_OBJ*> ExportedObjects(const DL_MODEL* model);

// The model as a glTF asset at the given scale. The model is only read.
GLTF_RESULT BuildGltfAsset(const DL_MODEL* model, float scale, GLTF_ASSET* asset, GLTF_SUMMARY* summary,
                           const DL_MOT** bad_motion);

// Writes the model to path: a .gltf path (any case) gets JSON text with its
// buffer beside it as a .bin of the same stem, any other a binary .glb.
// Files are written under temporary names and put in place only when all
// were written, so that a failed export leaves the old files as they were.
GLTF_RESULT ExportGltf(const DL_MODEL* model, const char* path, float scale, GLTF_SUMMARY* summary,
                       const DL_MOT** bad_motion);
