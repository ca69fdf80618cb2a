// One bound object's faces as a glTF mesh: its polygons fanned into
// triangles from their first point (as the views draw them), turned to
// glTF's counter-clockwise front, with a vertex per distinct (host vertex,
// UV, normal) of the corners.
#pragma once

#include "export/gltf_asset.h"

struct DL_OBJ;

// Fills positions (the morph base shape, scaled), normals (smoothed within
// the object's smoothing angle, as the host shades it), UVs when any corner
// has one that is not zero, the host vertex of each vertex, one primitive
// per host material index (material holds that index, -1 for none or an
// index the document does not have) and the morph targets' position
// deltas. False when the object has no source or no face of three or more
// points that it can use.
bool BuildObjectMesh(const DL_OBJ* o, float scale, int material_count, GLTF_MESH* out);
