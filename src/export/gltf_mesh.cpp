/*
 * Turns one bound object's host faces into a glTF mesh in three passes. The first gathers the
 * usable faces, their corners and an area-weighted outward normal for each face. The second lists
 * the faces around each vertex, which the smoothing needs. The third walks the faces again, gives
 * each corner an output vertex found through a map keyed by the exact bits of host vertex, UV and
 * normal, and fans each polygon into reversed triangles grouped by material. Morph deltas come
 * last, one per output vertex through host_vertex, so they line up with positions.
 */
#include "export/gltf_mesh.h"

#include <math.h>
#include <string.h>

#include <unordered_map>

#include "base/codepage.h"
#include "host/host_table.h"
#include "mesh/morph.h"
#include "mesh/obj.h"
#include "mesh/objvert.h"

namespace {

// A usable host face; first and count locate its points in the one flat corner list that all faces
// share.
struct FACE {
  int material;
  int first;  // into the corner lists
  int count;
  VEC3 normal;  // unit, outward; zero for a face without area
};

struct CORNER {
  int vertex;
  VEC2 uv;
};

// A vertex of the mesh: its host vertex, UV and normal, compared as bits.
struct KEY {
  // An int32_t and five floats make 24 bytes with no padding, so memcmp and the hash's six-word
  // copy cover every field and nothing more.
  int32_t vertex;
  float u, v, nx, ny, nz;
  // Bitwise equality tells 0.0 from -0.0 and makes a NaN equal to itself, so the map always finds
  // a key it stored.
  bool operator==(const KEY& k) const { return memcmp(this, &k, sizeof k) == 0; }
};

struct KEY_HASH {
  // Mixes in the six 32-bit words one at a time, xor then multiply, then folds the high half into
  // the low half so a 32-bit size_t still depends on all 64 bits.
  size_t operator()(const KEY& k) const {
    uint32_t words[6];
    memcpy(words, &k, sizeof words);
    uint64_t h = 1469598103934665603ull;
    for (uint32_t w : words) h = (h ^ w) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 32));
  }
};

// The host's faces are clockwise seen from the front, so the outward
// normal is the fan's (p[k+2] - p[0]) x (p[k+1] - p[0]), summed (which
// weights the triangles by their area).
VEC3 OutwardNormal(const std::vector<CORNER>& corners, const FACE& f, const std::vector<VEC3>& positions) {
  // Fans from the first corner in the same way the triangles are emitted later: a quad p0..p3 adds
  // (p0,p1,p2) and (p0,p2,p3). The sums are kept in double so large scaled coordinates do not
  // swamp small cross products.
  const VEC3& p0 = positions[corners[f.first].vertex];
  double n[3] = {0, 0, 0};
  for (int k = 0; k + 2 < f.count; ++k) {
    VEC3 a = positions[corners[f.first + k + 2].vertex] - p0;
    VEC3 b = positions[corners[f.first + k + 1].vertex] - p0;
    n[0] += static_cast<double>(a.y) * b.z - static_cast<double>(a.z) * b.y;
    n[1] += static_cast<double>(a.z) * b.x - static_cast<double>(a.x) * b.z;
    n[2] += static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
  }
  double length = sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // A zero, NaN or infinite length gives the zero normal that FACE describes; such a normal adds
  // nothing to a smoothed sum.
  if (!(length > 0) || !isfinite(length)) return VEC3(0, 0, 0);
  return VEC3(static_cast<float>(n[0] / length), static_cast<float>(n[1] / length), static_cast<float>(n[2] / length));
}

}  // namespace

bool BuildObjectMesh(const DL_OBJ* o, float scale, int material_count, GLTF_MESH* out) {
  MQObject src = o->source;
  // Without a host object there are no faces to read.
  if (src == nullptr) return false;
  int vertex_count = o->VertexCount();
  // Clamped to what the host object holds, so an index that passes the check below is valid both
  // for base and for the host.
  if (MQObj_GetVertexCount(src) < vertex_count) vertex_count = MQObj_GetVertexCount(src);

  std::vector<VEC3> base(static_cast<size_t>(vertex_count));
  // Scaled once here, so face normals and output positions are in the same units as the morph
  // deltas, which are scaled separately.
  for (int j = 0; j < vertex_count; ++j) base[j] = o->BasePosition(j) * scale;

  // The usable faces: three or more points, each a vertex of the object.
  std::vector<FACE> faces;
  std::vector<CORNER> corners;
  std::vector<int> points;
  std::vector<MQCoordinate> uv;
  bool any_uv = false;
  int face_count = MQObj_GetFaceCount(src);
  for (int f = 0; f < face_count; ++f) {
    int n = MQObj_GetFacePointCount(src, f);
    // Points and lines cannot form a triangle.
    if (n < 3) continue;
    points.assign(static_cast<size_t>(n), 0);
    uv.assign(static_cast<size_t>(n), MQCoordinate{0, 0});
    MQObj_GetFacePointArray(src, f, points.data());
    MQObj_GetFaceCoordinateArray(src, f, uv.data());
    bool usable = true;
    // A face that touches any out-of-range vertex is dropped whole, which keeps every corner index
    // valid for base.
    for (int p : points) usable = usable && p >= 0 && p < vertex_count;
    if (!usable) continue;
    int material = MQObj_GetFaceMaterial(src, f);
    // An unknown material shares the no-material slot below.
    if (material < 0 || material >= material_count) material = -1;
    FACE face = {material, static_cast<int>(corners.size()), n, VEC3()};
    for (int k = 0; k < n; ++k) {
      corners.push_back({points[k], VEC2(uv[k].u, uv[k].v)});
      // UVs are written for the whole object once any corner has a nonzero one; an object whose
      // UVs are all (0,0) gets none.
      any_uv = any_uv || uv[k].u != 0 || uv[k].v != 0;
    }
    // The face's corners must be appended first, because OutwardNormal reads them from the corner
    // list.
    face.normal = OutwardNormal(corners, face, base);
    faces.push_back(face);
  }
  if (faces.empty()) return false;

  // The faces around each vertex, for the smoothing.
  std::vector<std::vector<int>> around(static_cast<size_t>(vertex_count));
  for (size_t f = 0; f < faces.size(); ++f)
    for (int k = 0; k < faces[f].count; ++k) {
      std::vector<int>& list = around[corners[faces[f].first + k].vertex];
      // Faces are visited in order, so a vertex that appears twice in one face finds that face at
      // the back of its list, and each face is listed only once per vertex.
      if (list.empty() || list.back() != static_cast<int>(f)) list.push_back(static_cast<int>(f));
    }
  bool smooth = MQObj_GetShading(src) != 0;
  // Neighbours are compared by the cosine of the smoothing angle: 60 degrees gives 0.5, so a
  // neighbour whose normal is more than 60 degrees away is left out.
  float limit = cosf(MQObj_GetSmoothAngle(src) * 3.14159265f / 180.0f);

  char name[1024] = "";
  MQObj_GetName(src, name, sizeof name);
  out->name = AnsiToUtf8(name);
  std::unordered_map<KEY, uint32_t, KEY_HASH> index;
  std::vector<int> material_primitive;  // host material + 1 -> primitive
  for (size_t f = 0; f < faces.size(); ++f) {
    const FACE& face = faces[f];
    uint32_t ids[64];
    std::vector<uint32_t> more;
    // Faces of up to 64 corners use the stack array; larger faces use a heap vector that lives for
    // this face only.
    uint32_t* id = face.count <= 64 ? ids : (more.resize(static_cast<size_t>(face.count)), more.data());
    for (int k = 0; k < face.count; ++k) {
      const CORNER& c = corners[face.first + k];
      VEC3 normal = face.normal;
      if (smooth) {
        double n[3] = {0, 0, 0};
        for (int g : around[c.vertex]) {
          const VEC3& other = faces[g].normal;
          // The face's own normal always counts; the other faces count only within the angle.
          if (g != static_cast<int>(f) && other.Dot(face.normal) < limit) continue;
          n[0] += other.x;
          n[1] += other.y;
          n[2] += other.z;
        }
        double length = sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // If the chosen normals cancel out, the face normal is kept.
        if (length > 1e-6)
          normal = VEC3(static_cast<float>(n[0] / length), static_cast<float>(n[1] / length),
                        static_cast<float>(n[2] / length));
      }
      // A face without area still needs a unit normal.
      if (normal == VEC3(0, 0, 0)) normal = VEC3(0, 1, 0);
      // UV is zeroed in the key when no UVs are written, so corners that differ only in an
      // unwritten UV still share one vertex.
      KEY key = {c.vertex, any_uv ? c.uv.x : 0, any_uv ? c.uv.y : 0, normal.x, normal.y, normal.z};
      auto found = index.find(key);
      if (found == index.end()) {
        uint32_t v = static_cast<uint32_t>(out->positions.size());
        found = index.emplace(key, v).first;
        out->positions.push_back(base[c.vertex]);
        out->normals.push_back(normal);
        if (any_uv) out->uvs.push_back(c.uv);
        // Records the source host vertex of each output vertex; the morph deltas below are looked
        // up through it.
        out->host_vertex.push_back(static_cast<uint32_t>(c.vertex));
      }
      id[k] = found->second;
    }
    // The slot is the material plus one, so material -1 takes slot 0.
    size_t slot = static_cast<size_t>(face.material + 1);
    if (material_primitive.size() <= slot) material_primitive.resize(slot + 1, -1);
    if (material_primitive[slot] < 0) {
      material_primitive[slot] = static_cast<int>(out->primitives.size());
      out->primitives.push_back(GLTF_PRIMITIVE());
      out->primitives.back().material = face.material;
    }
    std::vector<uint32_t>& indices = out->primitives[material_primitive[slot]].indices;
    // Emitting corners 0, k+2, k+1 reverses the host's clockwise order into glTF's
    // counter-clockwise front.
    for (int k = 0; k + 2 < face.count; ++k) {
      int a = corners[face.first].vertex, b = corners[face.first + k + 1].vertex,
          c = corners[face.first + k + 2].vertex;
      // A triangle on fewer than three vertices shows nothing.
      if (a == b || b == c || a == c) continue;
      indices.push_back(id[0]);
      indices.push_back(id[k + 2]);
      indices.push_back(id[k + 1]);
    }
  }
  // Primitives left without a triangle are dropped.
  for (size_t p = out->primitives.size(); p-- > 0;)
    if (out->primitives[p].indices.empty()) out->primitives.erase(out->primitives.begin() + static_cast<long>(p));
  if (out->primitives.empty()) return false;

  // One delta list per morph over the output vertices, so a host vertex that was split into
  // several output vertices gets the same delta in each of them.
  for (const DL_MORPH* t : o->morphs) {
    out->target_names.push_back(AnsiToUtf8(t->name));
    std::vector<VEC3> deltas(out->positions.size());
    for (size_t v = 0; v < deltas.size(); ++v) {
      int j = static_cast<int>(out->host_vertex[v]);
      deltas[v] = (o->TargetPosition(t->index, j) - o->BasePosition(j)) * scale;
    }
    out->targets.push_back(std::move(deltas));
  }
  return true;
}
