// Linear blend skinning: every vertex's edited shape moved by its weighted
// bones, each matrix applied separately and the results blended.
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "mesh/morph.h"
#include "mesh/obj.h"
#include "mesh/objvert.h"
#include "mesh/objweit.h"
#include "model/bone.h"

bool DL_OBJ::EditsTarget() const { return HasFlag(OBJ_MORPH_EDIT) && !morphs.empty(); }

VEC3 DL_OBJ::EditedShape(int j) const {
  if (EditsTarget()) return TargetPosition(current_morph != nullptr ? current_morph->index : -1, j);
  return !morphs.empty() && pose.shape.size() == vertices.size() ? pose.shape[static_cast<size_t>(j)] : BasePosition(j);
}

const VEC3* DL_OBJ::BlendedShape() {
  size_t n = vertices.size();
  if (morphs.empty()) {
    if (base_shape.size() != n) {  // not made by any reader: the host positions
      base_shape.resize(n);
      for (size_t j = 0; j < n; ++j) base_shape[j] = vertices[j]->host_pos;
    }
    return base_shape.data();
  }
  if (pose.shape.size() != n) BlendMorphs();
  return pose.shape.data();
}

VEC3 DL_OBJ::PosedPosition(int j) const {
  return pose.posed.size() == vertices.size() ? pose.posed[static_cast<size_t>(j)] : EditedShape(j);
}

namespace {

const MAT44* BoneMatrix(const DL_OBJWEIT* g) {
  const DL_BONE* b = g != nullptr ? g->bone.Get() : nullptr;
  return b != nullptr ? &b->matrix : nullptr;
}

// The plain per-entry formula; the fast path must give the same bits.
VEC3 SkinVertex(DL_OBJVERT* v, const VEC3& p) {
  DL_WEITLIST& w = v->weights;
  if (w.entries.empty()) return p;
  if (w.entries.size() == 1) {
    const MAT44* m = BoneMatrix(w.entries[0].group);
    return m != nullptr ? m->Transform(p) : p;
  }
  if (!w.IsNormalized()) w.Normalize(false);
  VEC3 sum(0, 0, 0);
  for (const DL_VWEIT& e : w.entries) {
    const MAT44* m = BoneMatrix(e.group);
    sum += (m != nullptr ? m->Transform(p) : p) * e.per;
  }
  return sum;
}

}  // namespace

void DL_OBJ::DeformReference() {
  size_t n = vertices.size();
  if (!EditsTarget()) BlendedShape();
  pose.posed.resize(n);
  const DL_BONE* b = obj_bone.Get();
  for (size_t j = 0; j < n; ++j) {
    VEC3 p = EditedShape(static_cast<int>(j));
    if (!HasFlag(OBJ_USE_WEIGHT)) pose.posed[j] = b != nullptr ? b->matrix.Transform(p) : p;
    else pose.posed[j] = SkinVertex(vertices[j], p);
  }
}

namespace {

// The matrices sit 64 bytes apart; an entry keeps its matrix's offset in
// steps of 8 bytes, which an address takes as one scaled index.
const size_t kMatrixSteps = sizeof(SKIN_MATRIX) / 8;
const size_t kMaxBones = SKIN_UNPOSED / kMatrixSteps;

// The cache's bone matrices, found by address while entries are added.
struct BONE_INDEX {
  SKIN_CACHE* cache;
  std::unordered_map<const MAT44*, uint16_t> at;

  explicit BONE_INDEX(SKIN_CACHE* c) : cache(c) {
    for (size_t i = 0; i < c->bones.size(); ++i) at.emplace(c->bones[i], static_cast<uint16_t>(i * kMatrixSteps));
  }
  // The entry's bone for a matrix, added to the list when new; false when
  // no entry can reach another one.
  bool Find(const MAT44* m, uint16_t* index) {
    if (m == nullptr) {
      *index = SKIN_UNPOSED;
      return true;
    }
    auto it = at.find(m);
    if (it != at.end()) {
      *index = it->second;
      return true;
    }
    if (cache->bones.size() >= kMaxBones) return false;
    *index = static_cast<uint16_t>(cache->bones.size() * kMatrixSteps);
    cache->bones.push_back(m);
    at.emplace(m, *index);
    return true;
  }
};

// One vertex's share of the cache: its kind, and its entries appended.
// Normalises a list that needs it, as deforming would. False when the
// entries need more bones than an index holds, or are more than its kind
// counts.
bool Flatten(DL_WEITLIST& w, BONE_INDEX* bones, uint8_t* kind) {
  SKIN_CACHE* cache = bones->cache;
  uint16_t index;
  if (w.entries.size() == 1) {
    const MAT44* m = BoneMatrix(w.entries[0].group);
    *kind = m == nullptr ? SKIN_STATIC : SKIN_ONE;
    if (m == nullptr) return true;
    if (!bones->Find(m, &index)) return false;
    cache->bone.push_back(index);
    cache->weight.push_back(1.0f);
    return true;
  }
  *kind = SKIN_STATIC;
  if (w.entries.empty()) return true;
  if (w.entries.size() > static_cast<size_t>(kSkinMaxBlendEntries)) return false;
  if (!w.IsNormalized()) w.Normalize(false);
  bool all_posed = true;
  for (const DL_VWEIT& e : w.entries) {
    if (!bones->Find(BoneMatrix(e.group), &index)) return false;
    all_posed = all_posed && index != SKIN_UNPOSED;
    cache->bone.push_back(index);
    cache->weight.push_back(e.per);
  }
  *kind = all_posed && w.entries.size() == 4 ? static_cast<uint8_t>(SKIN_FOUR)
                                              : static_cast<uint8_t>(SKIN_BLEND | w.entries.size() << 2);
  return true;
}

// The weights flattened, in entry order.
void BuildSkinCache(std::vector<DL_OBJVERT*>& vertices, SKIN_CACHE* cache) {
  size_t n = vertices.size();
  cache->kind.assign(n, SKIN_STATIC);
  cache->bone.clear();
  cache->weight.clear();
  cache->bones.clear();
  size_t total = 0;
  for (const DL_OBJVERT* v : vertices) total += v->weights.entries.size();
  cache->bone.reserve(total);
  cache->weight.reserve(total);
  cache->usable = true;
  BONE_INDEX bones(cache);
  for (size_t i = 0; i < n && cache->usable; ++i) cache->usable = Flatten(vertices[i]->weights, &bones, &cache->kind[i]);
  cache->matrices.resize(cache->bones.size() + 1);  // see AlignedMatrices
  cache->generation = WeightGeneration();
}

// Where the copies start: the first 16-byte boundary in the cache's room
// for them. The 32-bit runtime's allocator gives 8-byte alignment whatever
// the type asks for, so the room holds one matrix more than the bones.
SKIN_MATRIX* AlignedMatrices(SKIN_CACHE* cache) {
  uintptr_t at = reinterpret_cast<uintptr_t>(cache->matrices.data());
  return reinterpret_cast<SKIN_MATRIX*>((at + 15) & ~static_cast<uintptr_t>(15));
}

inline const SKIN_MATRIX& Matrix(const SKIN_MATRIX* matrices, uint16_t bone) {
  return *reinterpret_cast<const SKIN_MATRIX*>(reinterpret_cast<const char*>(matrices) + size_t{bone} * 8);
}

#if defined(__SSE2__)
// p . M with the four columns in one register: every lane does exactly the
// scalar operations in the scalar order, so the bits are the same.
inline __m128 TransformLanes(const SKIN_MATRIX& m, __m128 x, __m128 y, __m128 z) {
  __m128 r = _mm_add_ps(_mm_mul_ps(x, _mm_load_ps(m.m[0])), _mm_mul_ps(y, _mm_load_ps(m.m[1])));
  r = _mm_add_ps(r, _mm_mul_ps(z, _mm_load_ps(m.m[2])));
  return _mm_add_ps(r, _mm_load_ps(m.m[3]));
}

inline void Store(__m128 v, VEC3* out) {
  _mm_storel_pi(reinterpret_cast<__m64*>(&out->x), v);
  _mm_store_ss(&out->z, _mm_movehl_ps(v, v));
}

// The sum starts at zero, as the per-entry formula's does.
inline void BlendFour(const SKIN_MATRIX* matrices, const uint16_t* bone, const float* weight, const VEC3& p, VEC3* out) {
  __m128 x = _mm_set1_ps(p.x), y = _mm_set1_ps(p.y), z = _mm_set1_ps(p.z);
  __m128 sum = _mm_setzero_ps();
  sum = _mm_add_ps(sum, _mm_mul_ps(TransformLanes(Matrix(matrices, bone[0]), x, y, z), _mm_set1_ps(weight[0])));
  sum = _mm_add_ps(sum, _mm_mul_ps(TransformLanes(Matrix(matrices, bone[1]), x, y, z), _mm_set1_ps(weight[1])));
  sum = _mm_add_ps(sum, _mm_mul_ps(TransformLanes(Matrix(matrices, bone[2]), x, y, z), _mm_set1_ps(weight[2])));
  sum = _mm_add_ps(sum, _mm_mul_ps(TransformLanes(Matrix(matrices, bone[3]), x, y, z), _mm_set1_ps(weight[3])));
  Store(sum, out);
}

void Blend(const SKIN_MATRIX* matrices, const uint16_t* bone, const uint16_t* end, const float* weight, const VEC3& p,
           VEC3* out) {
  __m128 x = _mm_set1_ps(p.x), y = _mm_set1_ps(p.y), z = _mm_set1_ps(p.z);
  __m128 unposed = _mm_setr_ps(p.x, p.y, p.z, 0);
  __m128 sum = _mm_setzero_ps();
  for (; bone != end; ++bone, ++weight) {
    __m128 t = *bone != SKIN_UNPOSED ? TransformLanes(Matrix(matrices, *bone), x, y, z) : unposed;
    sum = _mm_add_ps(sum, _mm_mul_ps(t, _mm_set1_ps(*weight)));
  }
  Store(sum, out);
}

inline void TransformOne(const SKIN_MATRIX& m, const VEC3& p, VEC3* out) {
  Store(TransformLanes(m, _mm_set1_ps(p.x), _mm_set1_ps(p.y), _mm_set1_ps(p.z)), out);
}
#else
// MAT44::Transform's formula on the copy.
inline VEC3 Apply(const SKIN_MATRIX& a, const VEC3& p) {
  return VEC3(p.x * a.m[0][0] + p.y * a.m[1][0] + p.z * a.m[2][0] + a.m[3][0],
              p.x * a.m[0][1] + p.y * a.m[1][1] + p.z * a.m[2][1] + a.m[3][1],
              p.x * a.m[0][2] + p.y * a.m[1][2] + p.z * a.m[2][2] + a.m[3][2]);
}

void Blend(const SKIN_MATRIX* matrices, const uint16_t* bone, const uint16_t* end, const float* weight, const VEC3& p,
           VEC3* out) {
  VEC3 sum(0, 0, 0);
  for (; bone != end; ++bone, ++weight) sum += (*bone != SKIN_UNPOSED ? Apply(Matrix(matrices, *bone), p) : p) * *weight;
  *out = sum;
}

inline void BlendFour(const SKIN_MATRIX* matrices, const uint16_t* bone, const float* weight, const VEC3& p, VEC3* out) {
  Blend(matrices, bone, bone + 4, weight, p, out);
}

inline void TransformOne(const SKIN_MATRIX& m, const VEC3& p, VEC3* out) { *out = Apply(m, p); }
#endif

}  // namespace

void DL_OBJ::SkinCacheFollows(uint32_t before, const std::vector<std::pair<int, int>>& changed) {
  if (skin.generation != before || !skin.usable || skin.kind.size() != vertices.size()) return;
  // The changed lists flattened into `flat`, which holds the bone list
  // meanwhile (a new bone joins it). Whatever fails leaves the cache behind
  // the weights: it is built again when next needed.
  SKIN_CACHE flat;
  flat.bones.swap(skin.bones);
  BONE_INDEX bones(&flat);
  // Where each vertex's entries start, counted once.
  std::vector<uint32_t> start(vertices.size() + 1, 0);
  for (size_t i = 0; i < vertices.size(); ++i) start[i + 1] = start[i] + SkinEntries(skin.kind[i]);
  bool follows = true;
  for (size_t r = 0; follows && r < changed.size(); ++r)
    for (int i = changed[r].first; follows && i < changed[r].second; ++i) {
      if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
        follows = false;
        break;
      }
      flat.bone.clear();
      flat.weight.clear();
      uint8_t kind;
      uint32_t at = start[static_cast<size_t>(i)];
      // Another number of entries moves every later vertex's.
      follows = Flatten(vertices[static_cast<size_t>(i)]->weights, &bones, &kind) &&
                flat.bone.size() == start[static_cast<size_t>(i) + 1] - at;
      if (!follows) break;
      skin.kind[static_cast<size_t>(i)] = kind;
      std::copy(flat.bone.begin(), flat.bone.end(), skin.bone.begin() + at);
      std::copy(flat.weight.begin(), flat.weight.end(), skin.weight.begin() + at);
    }
  skin.bones.swap(flat.bones);
  skin.matrices.resize(skin.bones.size() + 1);  // see AlignedMatrices
  if (follows) skin.generation = WeightGeneration();
}

void DL_OBJ::Deform() {
  size_t n = vertices.size();
  if (HasFlag(OBJ_USE_WEIGHT) && (skin.generation != WeightGeneration() || skin.kind.size() != n))
    BuildSkinCache(vertices, &skin);
  if (!HasFlag(OBJ_USE_WEIGHT) || !skin.usable) {
    DeformReference();
    return;
  }
  // The edited shape as one array: the blend's (the base without targets),
  // or the edited target's.
  const VEC3* in = EditsTarget() ? nullptr : BlendedShape();
  if (EditsTarget()) {
    pose.edit.resize(n);
    for (size_t j = 0; j < n; ++j) pose.edit[j] = EditedShape(static_cast<int>(j));
    in = pose.edit.data();
  } else {
    pose.edit = std::vector<VEC3>();
  }
  // The bones' matrices copied once, next to each other.
  SKIN_MATRIX* copies = AlignedMatrices(&skin);
  for (size_t k = 0; k < skin.bones.size(); ++k) memcpy(copies[k].m, skin.bones[k]->m, sizeof copies[k].m);
  pose.posed.resize(n);
  VEC3* out = pose.posed.data();
  const SKIN_MATRIX* matrices = copies;
  const uint16_t* bone = skin.bone.data();
  const float* weight = skin.weight.data();
  const uint8_t* kind = skin.kind.data();
  size_t s = 0;  // where vertex i's entries start
  for (size_t i = 0; i < n; ++i) {
    if (kind[i] == SKIN_FOUR) {
      BlendFour(matrices, bone + s, weight + s, in[i], out + i);
      s += 4;
    } else if (kind[i] == SKIN_ONE) {
      TransformOne(Matrix(matrices, bone[s]), in[i], out + i);
      s += 1;
    } else if (kind[i] == SKIN_STATIC) {
      out[i] = in[i];
    } else {
      size_t end = s + SkinEntries(kind[i]);
      Blend(matrices, bone + s, bone + end, weight + s, in[i], out + i);
      s = end;
    }
  }
}
