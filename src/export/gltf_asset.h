// A glTF 2.0 asset as plain records: what the export makes of the model
// (gltf_export.cpp) before the writer turns it into JSON and bytes
// (gltf_writer.cpp). Units and axes are glTF's: metres (after the export's
// scale), Y up, right-handed; rotations are unit quaternions (x, y, z, w)
// acting on column vectors, as glTF has them.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "math/quat.h"
#include "math/vector.h"

struct GLTF_NODE {
  std::string name;  // UTF-8
  int parent = -1;   // index among the nodes; -1 for a root of the scene
  VEC3 translation;
  QUAT rotation;
  VEC3 scale = VEC3(1, 1, 1);
  int mesh = -1;
  bool skinned = false;  // the mesh is deformed by the asset's skin
  // Hidden by a visibility track somewhere: the node carries the
  // KHR_node_visibility extension (visible at rest).
  bool visibility = false;
};

// The triangles of one material, as indices into the mesh's vertices,
// counter-clockwise seen from the front.
struct GLTF_PRIMITIVE {
  int material = -1;
  std::vector<uint32_t> indices;
};

struct GLTF_MESH {
  std::string name;  // the host object's name, UTF-8
  std::vector<VEC3> positions;
  std::vector<VEC3> normals;
  std::vector<VEC2> uvs;  // empty when the object has none
  // The skin's joints (indices into GLTF_SKIN::joints) and weights, four
  // per vertex; empty for a mesh that is not skinned.
  std::vector<uint16_t> joints;
  std::vector<float> weights;
  std::vector<uint32_t> host_vertex;  // "_VERTEX" (written as floats): the host vertex each vertex came from
  std::vector<GLTF_PRIMITIVE> primitives;
  std::vector<std::string> target_names;
  std::vector<std::vector<VEC3>> targets;  // position deltas, one list per target
};

struct GLTF_MATERIAL {
  std::string name;
  float colour[4];  // linear RGB and alpha
};

struct GLTF_SKIN {
  std::vector<int> joints;            // node indices; the first is the skeleton's root
  std::vector<float> inverse_binds;   // 16 per joint, column-major
};

enum GLTF_PATH { PATH_TRANSLATION, PATH_ROTATION, PATH_SCALE, PATH_WEIGHTS, PATH_VISIBLE };

struct GLTF_SAMPLER {
  std::vector<float> times;   // seconds, strictly ascending
  std::vector<float> values;  // components per time: 3, 4, targets, or 1 (0 or 1 for visibility)
  bool step = false;
};

struct GLTF_CHANNEL {
  int node;
  GLTF_PATH path;
  GLTF_SAMPLER sampler;
};

struct GLTF_ANIMATION {
  std::string name;
  float rate;
  float start_frame;
  float end_frame;
  bool loop;
  std::vector<GLTF_CHANNEL> channels;
};

struct GLTF_ASSET {
  std::vector<GLTF_NODE> nodes;
  std::vector<GLTF_MESH> meshes;
  std::vector<GLTF_MATERIAL> materials;
  bool has_skin = false;
  GLTF_SKIN skin;
  std::vector<GLTF_ANIMATION> animations;
};
