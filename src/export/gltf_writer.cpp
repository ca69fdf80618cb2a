/*
 * Serialises a GLTF_ASSET into glTF 2.0 JSON text and one binary buffer, and packs the two into a
 * .glb. FormatGltf drives the work: it turns nodes, meshes, materials, animations and the skin
 * into JSON fragments while a single WRITER collects the buffer, its views and its accessors. The
 * indices written into the fragments are therefore positions in WRITER's lists. WRITER's ok flag
 * records any non-finite float or over-long buffer along the way, and FormatGltf checks it once at
 * the end, leaving its outputs untouched on failure. PackGlb only frames JSON and a buffer that
 * are already formatted.
 */
#include "export/gltf_writer.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace {

// What a glTF buffer (and a .glb, whose length is a 32-bit field) can hold,
// with room for the JSON; within what a 32-bit process can allocate anyway.
const uint64_t kMaxBuffer = 0x7FFF0000u;

// glTF component types and buffer view targets; TARGET_NONE means the view is written without a
// target field.
enum : int {
  COMPONENT_UBYTE = 5121,
  COMPONENT_USHORT = 5123,
  COMPONENT_UINT = 5125,
  COMPONENT_FLOAT = 5126,
  TARGET_VERTICES = 34962,
  TARGET_INDICES = 34963,
  TARGET_NONE = 0,
};

// A float as the shortest text that reads back as the same float.
std::string Number(float v) {
  char b[32];
  // Tries 6, 7, 8 and then 9 significant digits; 9 always reads back exactly for a finite float.
  // For example, 0.1f prints as "0.1" at 6 digits and reads back equal.
  for (int digits = 6; digits <= 9; ++digits) {
    snprintf(b, sizeof b, "%.*g", digits, static_cast<double>(v));
    if (strtof(b, nullptr) == v) break;
  }
  return b;
}

std::string Numbers(const float* v, size_t n) {
  std::string out = "[";
  // A comma goes before every item but the first.
  for (size_t i = 0; i < n; ++i) out += (i ? "," : "") + Number(v[i]);
  return out + "]";
}

std::string Ints(const std::vector<int>& v) {
  std::string out = "[";
  for (size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + std::to_string(v[i]);
  return out + "]";
}

std::string Join(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
  return out + "]";
}

// Percent-encoding of a file name for a URI: only unreserved characters
// stay as they are.
std::string UriEscaped(const char* name) {
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p) {
    unsigned char c = *p;
    // For example, a space becomes %20, and each byte of a multi-byte UTF-8 name is escaped on its
    // own.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char b[4];
      snprintf(b, sizeof b, "%%%02X", c);
      out += b;
    }
  }
  return out;
}

class WRITER {
 public:
  // Starts true and is only ever set false; FormatGltf discards everything once it is false.
  bool ok = true;
  std::string bin;
  std::vector<std::string> views;
  std::vector<std::string> accessors;

  // Bytes as a new buffer view, 4-aligned; its index.
  int View(const void* bytes, size_t size, int target) {
    while (bin.size() % 4 != 0) bin += '\0';
    // On overflow nothing is appended and 0 is returned; ok is now false, so the whole result is
    // dropped later.
    if (static_cast<uint64_t>(bin.size()) + size > kMaxBuffer) {
      ok = false;
      return 0;
    }
    std::string v = "{\"buffer\":0,\"byteOffset\":" + std::to_string(bin.size()) +
                    ",\"byteLength\":" + std::to_string(size);
    if (target != TARGET_NONE) v += ",\"target\":" + std::to_string(target);
    views.push_back(v + "}");
    bin.append(static_cast<const char*>(bytes), size);
    return static_cast<int>(views.size()) - 1;
  }

  // Floats with `width` components per element; bounds when asked for.
  int Floats(const float* v, size_t count, int width, int target, bool bounds) {
    // Every component is checked, not only the ones that feed the bounds.
    for (size_t i = 0; i < count * width; ++i) ok = ok && isfinite(v[i]);
    int view = View(v, count * width * sizeof(float), target);
    std::string a = "{\"bufferView\":" + std::to_string(view) + ",\"componentType\":5126,\"count\":" +
                    std::to_string(count) + ",\"type\":" + JsonString(Type(width));
    // Bounds are requested for positions, morph targets and animation times.
    if (bounds && count > 0) {
      std::vector<float> lo(v, v + width), hi(v, v + width);
      for (size_t i = 1; i < count; ++i)
        for (int c = 0; c < width; ++c) {
          lo[c] = std::min(lo[c], v[i * width + c]);
          hi[c] = std::max(hi[c], v[i * width + c]);
        }
      a += ",\"min\":" + Numbers(lo.data(), width) + ",\"max\":" + Numbers(hi.data(), width);
    }
    accessors.push_back(a + "}");
    return static_cast<int>(accessors.size()) - 1;
  }

  // Unsigned integers stored with the given component type.
  int Unsigned(const std::vector<uint32_t>& v, int component, int width, int target) {
    std::vector<uint8_t> bytes;
    // The byte width follows the component type, and memcpy keeps only the low bytes, so each
    // value has to fit: joint indices must be below 256 for UBYTE.
    size_t size = component == COMPONENT_UBYTE ? 1 : component == COMPONENT_USHORT ? 2 : 4;
    bytes.resize(v.size() * size);
    for (size_t i = 0; i < v.size(); ++i) {
      uint32_t x = v[i];
      memcpy(&bytes[i * size], &x, size);  // little-endian machines only
    }
    int view = View(bytes.data(), bytes.size(), target);
    // The count is in elements: four joint indices per vertex make one VEC4 each.
    accessors.push_back("{\"bufferView\":" + std::to_string(view) + ",\"componentType\":" +
                        std::to_string(component) + ",\"count\":" + std::to_string(v.size() / width) +
                        ",\"type\":" + JsonString(Type(width)) + "}");
    return static_cast<int>(accessors.size()) - 1;
  }

 private:
  // Any width other than 1 to 4 is taken as a 16-float matrix, as used for the inverse bind
  // matrices.
  static const char* Type(int width) {
    switch (width) {
      case 1: return "SCALAR";
      case 2: return "VEC2";
      case 3: return "VEC3";
      case 4: return "VEC4";
      default: return "MAT4";
    }
  }
};

// Reads the VEC3s as a flat run of floats starting at the first x; null for an empty list.
const float* Flat(const std::vector<VEC3>& v) { return v.empty() ? nullptr : &v[0].x; }

std::string NodeJson(const GLTF_ASSET& asset, size_t index) {
  const GLTF_NODE& n = asset.nodes[index];
  std::string j = "{\"name\":" + JsonString(n.name);
  std::vector<int> children;
  // Children are found by scanning every node's parent field, so those fields alone define the
  // hierarchy.
  for (size_t c = 0; c < asset.nodes.size(); ++c)
    if (asset.nodes[c].parent == static_cast<int>(index)) children.push_back(static_cast<int>(c));
  if (!children.empty()) j += ",\"children\":" + Ints(children);
  // Default parts are left out, since glTF's defaults are zero translation, the identity rotation
  // and unit scale.
  if (n.translation != VEC3(0, 0, 0)) j += ",\"translation\":" + Numbers(&n.translation.x, 3);
  if (n.rotation != QUAT()) j += ",\"rotation\":" + Numbers(&n.rotation.x, 4);
  if (n.scale != VEC3(1, 1, 1)) j += ",\"scale\":" + Numbers(&n.scale.x, 3);
  if (n.mesh >= 0) j += ",\"mesh\":" + std::to_string(n.mesh);
  if (n.skinned) j += ",\"skin\":0";
  // Starts visible; the visibility tracks change this value through animation pointers.
  if (n.visibility) j += ",\"extensions\":{\"KHR_node_visibility\":{\"visible\":true}}";
  return j + "}";
}

std::string MeshJson(const GLTF_MESH& m, WRITER* w, size_t joint_count) {
  size_t n = m.positions.size();
  std::string attributes = "\"POSITION\":" + std::to_string(w->Floats(Flat(m.positions), n, 3, TARGET_VERTICES, true));
  attributes += ",\"NORMAL\":" + std::to_string(w->Floats(Flat(m.normals), n, 3, TARGET_VERTICES, false));
  if (!m.uvs.empty())
    attributes += ",\"TEXCOORD_0\":" + std::to_string(w->Floats(&m.uvs[0].x, n, 2, TARGET_VERTICES, false));
  if (!m.joints.empty()) {
    std::vector<uint32_t> joints(m.joints.begin(), m.joints.end());
    // One byte per joint index while there are at most 256 joints (indices 0 to 255).
    int component = joint_count <= 256 ? COMPONENT_UBYTE : COMPONENT_USHORT;
    attributes += ",\"JOINTS_0\":" + std::to_string(w->Unsigned(joints, component, 4, TARGET_VERTICES));
    attributes += ",\"WEIGHTS_0\":" + std::to_string(w->Floats(m.weights.data(), n, 4, TARGET_VERTICES, false));
  }
  // glTF has no 32-bit integer attributes: floats hold every index exactly
  // up to 2^24, more vertices than one object can have in the host.
  std::vector<float> host(m.host_vertex.begin(), m.host_vertex.end());
  // A custom attribute; glTF requires such names to begin with an underscore.
  attributes += ",\"_VERTEX\":" + std::to_string(w->Floats(host.data(), n, 1, TARGET_VERTICES, false));
  std::vector<std::string> targets;
  for (const std::vector<VEC3>& t : m.targets)
    targets.push_back("{\"POSITION\":" + std::to_string(w->Floats(Flat(t), n, 3, TARGET_VERTICES, true)) + "}");
  // 65535 is the restart index of 16-bit strips: a list keeps clear of it.
  int index_type = n < 65535 ? COMPONENT_USHORT : COMPONENT_UINT;
  std::vector<std::string> primitives;
  for (const GLTF_PRIMITIVE& p : m.primitives) {
    // Every primitive shares the same attribute and target accessors; only its indices and
    // material differ.
    std::string j = "{\"attributes\":{" + attributes + "},\"indices\":" +
                    std::to_string(w->Unsigned(p.indices, index_type, 1, TARGET_INDICES)) +
                    ",\"material\":" + std::to_string(p.material);
    if (!targets.empty()) j += ",\"targets\":" + Join(targets);
    primitives.push_back(j + "}");
  }
  std::string j = "{\"name\":" + JsonString(m.name) + ",\"primitives\":" + Join(primitives);
  if (!m.targets.empty()) {
    // All default weights are 0, so the base shape shows until a track moves it; the target names
    // go in extras.
    std::vector<float> zeros(m.targets.size(), 0.0f);
    std::vector<std::string> names;
    for (const std::string& name : m.target_names) names.push_back(JsonString(name));
    j += ",\"weights\":" + Numbers(zeros.data(), zeros.size()) + ",\"extras\":{\"targetNames\":" + Join(names) + "}";
  }
  return j + "}";
}

std::string MaterialJson(const GLTF_MATERIAL& m) {
  std::string j = "{\"name\":" + JsonString(m.name) + ",\"pbrMetallicRoughness\":{\"baseColorFactor\":" +
                  Numbers(m.colour, 4) + ",\"metallicFactor\":0,\"roughnessFactor\":1}";
  // Alpha below 1 switches to BLEND; otherwise the glTF default, OPAQUE, applies.
  if (m.colour[3] < 1) j += ",\"alphaMode\":\"BLEND\"";
  return j + "}";
}

const char* PathName(GLTF_PATH p) {
  switch (p) {
    case PATH_TRANSLATION: return "translation";
    case PATH_ROTATION: return "rotation";
    case PATH_SCALE: return "scale";
    case PATH_WEIGHTS: return "weights";
    // Visibility channels never use this name; they build their own pointer target below.
    default: return "pointer";
  }
}

std::string AnimationJson(const GLTF_ANIMATION& a, WRITER* w) {
  std::vector<std::string> channels, samplers;
  for (const GLTF_CHANNEL& c : a.channels) {
    const GLTF_SAMPLER& s = c.sampler;
    // The key times, with bounds, go in one scalar accessor per channel.
    int input = w->Floats(s.times.data(), s.times.size(), 1, TARGET_NONE, true);
    int output;
    if (c.path == PATH_VISIBLE) {
      std::vector<uint32_t> shown;
      // Stored as 0 or 1 bytes; any nonzero value means shown.
      for (float v : s.values) shown.push_back(v != 0 ? 1 : 0);
      output = w->Unsigned(shown, COMPONENT_UBYTE, 1, TARGET_NONE);
    } else {
      // Rotations take 4 floats per key, translation and scale 3, and weights 1 per target per
      // key, so the element count is the value count divided by the width.
      int width = c.path == PATH_ROTATION ? 4 : c.path == PATH_WEIGHTS ? 1 : 3;
      output = w->Floats(s.values.data(), s.values.size() / width, width, TARGET_NONE, false);
    }
    samplers.push_back("{\"input\":" + std::to_string(input) + ",\"output\":" + std::to_string(output) +
                       ",\"interpolation\":" + (s.step ? "\"STEP\"" : "\"LINEAR\"") + "}");
    std::string target;
    if (c.path == PATH_VISIBLE) {
      target = "{\"path\":\"pointer\",\"extensions\":{\"KHR_animation_pointer\":{\"pointer\":\"/nodes/" +
               std::to_string(c.node) + "/extensions/KHR_node_visibility/visible\"}}}";
    } else {
      target = "{\"node\":" + std::to_string(c.node) + ",\"path\":\"" + PathName(c.path) + "\"}";
    }
    // Channels and samplers pair one to one, so the sampler index is the one just added.
    channels.push_back("{\"sampler\":" + std::to_string(samplers.size() - 1) + ",\"target\":" + target + "}");
  }
  // The motion's rate, frame range and loop flag have no glTF field and are kept in extras.
  return "{\"name\":" + JsonString(a.name) + ",\"channels\":" + Join(channels) + ",\"samplers\":" + Join(samplers) +
         ",\"extras\":{\"rate\":" + Number(a.rate) + ",\"start_frame\":" + Number(a.start_frame) +
         ",\"end_frame\":" + Number(a.end_frame) + ",\"loop\":" + (a.loop ? "true" : "false") + "}}";
}

}  // namespace

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char b[8];
      snprintf(b, sizeof b, "\\u%04x", c);
      out += b;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

bool FormatGltf(const GLTF_ASSET& asset, const char* bin_uri, std::string* json, std::string* bin) {
  WRITER w;
  bool visibility = false;
  std::vector<std::string> nodes, meshes, materials, animations;
  std::vector<int> roots;
  for (size_t i = 0; i < asset.nodes.size(); ++i) {
    nodes.push_back(NodeJson(asset, i));
    if (asset.nodes[i].parent < 0) roots.push_back(static_cast<int>(i));
    visibility = visibility || asset.nodes[i].visibility;
    const GLTF_NODE& n = asset.nodes[i];
    // Node transforms are checked here because NodeJson prints them without a check.
    for (float v : {n.translation.x, n.translation.y, n.translation.z, n.rotation.x, n.rotation.y, n.rotation.z,
                    n.rotation.w, n.scale.x, n.scale.y, n.scale.z})
      w.ok = w.ok && isfinite(v);
  }
  // The skin's joint count is passed so that JOINTS_0 uses a component type wide enough for every
  // joint index.
  for (const GLTF_MESH& m : asset.meshes) meshes.push_back(MeshJson(m, &w, asset.skin.joints.size()));
  for (const GLTF_MATERIAL& m : asset.materials) materials.push_back(MaterialJson(m));
  for (const GLTF_ANIMATION& a : asset.animations) animations.push_back(AnimationJson(a, &w));

  std::string j = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"Rigvane\"}";
  // Both extensions are declared whenever any node has visibility, because its tracks reach it
  // through animation pointers.
  if (visibility) j += ",\"extensionsUsed\":[\"KHR_node_visibility\",\"KHR_animation_pointer\"]";
  // The scene lists only the root nodes; the rest are reached as children.
  j += ",\"scene\":0,\"scenes\":[{\"nodes\":" + Ints(roots) + "}]";
  if (!nodes.empty()) j += ",\"nodes\":" + Join(nodes);
  if (!meshes.empty()) j += ",\"meshes\":" + Join(meshes);
  if (!materials.empty()) j += ",\"materials\":" + Join(materials);
  if (asset.has_skin) {
    const GLTF_SKIN& s = asset.skin;
    // One MAT4 per joint. The accessor is created after the meshes and animations, so its index
    // follows theirs; the first joint serves as the skeleton root.
    int binds = w.Floats(s.inverse_binds.data(), s.joints.size(), 16, TARGET_NONE, false);
    j += ",\"skins\":[{\"inverseBindMatrices\":" + std::to_string(binds) +
         ",\"skeleton\":" + std::to_string(s.joints[0]) + ",\"joints\":" + Ints(s.joints) + "}]";
  }
  if (!animations.empty()) j += ",\"animations\":" + Join(animations);
  if (!w.accessors.empty()) j += ",\"accessors\":" + Join(w.accessors);
  if (!w.views.empty()) j += ",\"bufferViews\":" + Join(w.views);
  while (w.bin.size() % 4 != 0) w.bin += '\0';
  if (!w.bin.empty()) {
    j += ",\"buffers\":[{\"byteLength\":" + std::to_string(w.bin.size());
    // With no URI the buffer is the .glb's BIN chunk.
    if (bin_uri != nullptr) j += ",\"uri\":" + JsonString(UriEscaped(bin_uri));
    j += "}]";
  }
  j += "}";
  // Checked only after everything has been built, so a failure anywhere leaves json and bin as the
  // caller passed them.
  if (!w.ok) return false;
  *json = std::move(j);
  *bin = std::move(w.bin);
  return true;
}

bool PackGlb(const std::string& json, const std::string& bin, std::string* glb) {
  // Rounded up to a multiple of 4: 13 becomes 16.
  size_t json_padded = (json.size() + 3) / 4 * 4;
  size_t bin_padded = (bin.size() + 3) / 4 * 4;
  // A 12-byte header, an 8-byte JSON chunk header and the JSON, plus a BIN chunk only when there
  // is a buffer. For example, 100 bytes of JSON and no buffer make 120 bytes.
  uint64_t total = 12 + 8 + static_cast<uint64_t>(json_padded) + (bin.empty() ? 0 : 8 + static_cast<uint64_t>(bin_padded));
  // Bounded by the 32-bit length field and by what a string in this process can reserve.
  if (total > 0xFFFFFFF0u || total > static_cast<uint64_t>(SIZE_MAX / 2)) return false;
  // Writes little-endian whatever the machine's byte order.
  auto word = [glb](uint32_t v) {
    char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                 static_cast<char>(v >> 24)};
    glb->append(b, 4);
  };
  glb->clear();
  glb->reserve(static_cast<size_t>(total));
  word(0x46546C67u);  // "glTF"
  word(2);
  word(static_cast<uint32_t>(total));
  word(static_cast<uint32_t>(json_padded));
  word(0x4E4F534Au);  // "JSON"
  glb->append(json);
  // The JSON chunk is padded with spaces and the BIN chunk with zeros, so both chunks stay
  // 4-aligned.
  glb->append(json_padded - json.size(), ' ');
  if (!bin.empty()) {
    word(static_cast<uint32_t>(bin_padded));
    word(0x004E4942u);  // "BIN"
    glb->append(bin);
    glb->append(bin_padded - bin.size(), '\0');
  }
  return true;
}
