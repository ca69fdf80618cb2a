/*
 * Writes an object's morph targets, weight groups, vertices, visibility channels and palette, and
 * a material's channels, into a DL_STREAM, and reads them back in the same fixed order. A weight
 * entry names its group by its position in the object's group list: GROUP_POSITIONS finds that
 * position when writing, and weight_groups maps it back when reading, so groups must be read
 * before vertices and palette. Each reader checks a stored count with CountFits before looping and
 * returns false at the first short read. Morphs, groups and vertices are pushed onto their object
 * before their fields are read, so a failed read leaves them attached.
 */
#include "persist/mesh_records.h"

#include <stdint.h>

#include <algorithm>

#include "anim/channel.h"
#include "anim/motion.h"
#include "base/log.h"
#include "mesh/morph.h"
#include "mesh/mtl.h"
#include "mesh/obj.h"
#include "mesh/objvert.h"
#include "mesh/objweit.h"
#include "model/bone.h"
#include "model/model.h"
#include "persist/record_packing.h"
#include "persist/snapshot_pieces.h"
#include "persist/track_records.h"

// Grows the table until it has at least twice as many slots as groups, so it is never more than
// half full. For example, five groups need ten slots, which gives sixteen unless bits already
// starts higher.
GROUP_POSITIONS::GROUP_POSITIONS(const DL_OBJ* o) {
  while ((size_t{1} << bits) < o->weight_groups.size() * 2) ++bits;  // never full: every search ends
  // Each slot pairs a group with its position in weight_groups; a null group marks an empty slot.
  slots.assign(size_t{1} << bits, {nullptr, -1});
  size_t mask = slots.size() - 1;
  for (size_t i = 0; i < o->weight_groups.size(); ++i) {
    const DL_OBJWEIT* g = o->weight_groups[i];
    if (g == nullptr) continue;
    size_t s = Slot(g);
    while (slots[s].first != nullptr && slots[s].first != g) s = (s + 1) & mask;
    if (slots[s].first == nullptr) slots[s] = {g, static_cast<int32_t>(i)};
  }
}

size_t GROUP_POSITIONS::Slot(const DL_OBJWEIT* g) const {
  // Records sit at regular strides: the high bits of a multiplicative hash
  // spread them where the low bits would not.
  uint32_t h = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g) >> 3) * 2654435769u;
  // Keeps the top bits of the product, giving a slot from 0 to 2^bits - 1.
  return static_cast<size_t>(h >> (32 - bits));
}

int32_t GROUP_POSITIONS::Find(const DL_OBJWEIT* g) const {
  // Probes from the hash slot until it finds the group or an empty slot. Because the table is at
  // most half full, every search ends.
  for (size_t s = Slot(g), mask = slots.size() - 1;; s = (s + 1) & mask) {
    if (slots[s].first == g) return slots[s].second;
    if (slots[s].first == nullptr) return -1;
  }
}

namespace {

// The fewest bytes of the records counted in an object.
const size_t kWeightEntryBytes = 8;  // group, weight
const size_t kMorphMinBytes = 13;    // empty name, group, no tracks, current track
const size_t kGroupBytes = 20;       // flags, identifier, auto type, colour, bone
// Each stored count is checked against these minimum sizes. For example, a vertex is at least 4
// (identifier) + 5 (weight list head without colour) + 16 (base position and target count) = 25
// bytes.
const size_t kVertexMinBytes = 25;   // identifier, an empty weight list, base, no targets

// A vertex's list leaves out its colour, which follows from the weights
// and the groups (a restore computes it); the palette's slots keep theirs.
bool WriteWeightList(DL_STREAM& s, const GROUP_POSITIONS& groups, const DL_WEITLIST& w, bool with_colour) {
  // The head is 5 bytes, or 9 with the colour, which matches the UNPACK size in ReadWeightList.
  PACK head(s);
  head.Byte(w.IsNormalized() ? 1 : 0);
  if (with_colour) head.UInt(w.colour);
  head.Int(w.Count());
  if (!head.WriteTo(s)) return false;
  for (const DL_VWEIT& e : w.entries) {
    PACK p(s);
    // An entry with no group, or with a group not in the table, is written as -1.
    p.Int(e.group != nullptr ? groups.Find(e.group) : -1);
    p.Float(e.per);
    if (!p.WriteTo(s)) return false;
  }
  return true;
}

bool ReadWeightList(DL_STREAM& s, const std::vector<DL_OBJWEIT*>& groups, DL_WEITLIST* w, bool with_colour) {
  UNPACK head(s, with_colour ? 9 : 5);
  if (!head.ok) return false;
  uint8_t normalized = head.Byte();
  // Without a stored colour, the list keeps the colour it already has.
  uint32_t colour = with_colour ? head.UInt() : w->colour;
  int32_t n = head.Int();
  // The size is checked before clearing, so a count that cannot fit leaves the existing entries
  // untouched.
  if (!CountFits(s, n, kWeightEntryBytes)) return false;
  w->entries.clear();
  w->entries.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    UNPACK p(s, kWeightEntryBytes);
    if (!p.ok) return false;
    int32_t at = p.Int();
    float per = p.Float();
    // A position of -1 gives a null group silently; any other out-of-range position also gives
    // null, but is logged.
    DL_OBJWEIT* g = at >= 0 && static_cast<size_t>(at) < groups.size() ? groups[static_cast<size_t>(at)] : nullptr;
    if (g == nullptr && at != -1) DLLog("objweit==NULL");
    w->entries.push_back({per, g});
  }
  // Only the lowest bit of the stored byte sets the normalised flag.
  w->flags = (normalized & 1) != 0 ? static_cast<uint8_t>(WEITLIST_NORMALIZED) : static_cast<uint8_t>(0);
  w->colour = colour;
  w->undo_dirty = true;
  WeightsChanged();
  return true;
}

template <typename LIST, typename T>
int32_t IndexIn(const LIST& list, const T* item) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == item) return static_cast<int32_t>(i);
  return -1;
}

// Writes the name, group, track count, one weight channel per track, and the position of the
// current track.
bool WriteMorph(DL_STREAM& s, const DL_MORPH* m, SNAPSHOT_PIECES* pieces) {
  if (!s.WriteText(m->name) || !s.WriteInt(m->group) || !s.WriteInt(static_cast<int32_t>(m->tracks.tracks.size())))
    return false;
  for (const DL_MORPHTRACK* t : m->tracks.tracks)
    if (!WriteSnapshotChannel(s, t->weight, pieces)) return false;
  return s.WriteInt(IndexIn(m->tracks.tracks, m->tracks.current));
}

bool ReadMorph(DL_STREAM& s, DL_MODEL* model, DL_OBJ* obj) {
  DL_MORPH* m = new DL_MORPH();
  m->owner = obj;
  m->index = static_cast<int32_t>(obj->morphs.size());
  obj->morphs.push_back(m);
  // Creates one track per existing motion before reading, so stored channels pair with tracks by
  // position. Stored channels beyond that are read with no destination.
  for (DL_MOT* mot : model->motions) m->tracks.Add(m, mot);
  int32_t n, current;
  if (!s.ReadText(m->name, sizeof m->name) || !s.ReadInt(&m->group) || !s.ReadInt(&n) ||
      !CountFits(s, n, CHANNEL_MIN_BYTES))
    return false;
  for (int32_t i = 0; i < n; ++i) {
    DL_MORPHTRACK* t = i < static_cast<int32_t>(m->tracks.tracks.size()) ? m->tracks.tracks[i] : nullptr;
    if (!ReadChannel(s, t != nullptr ? &t->weight : nullptr)) return false;
  }
  if (!s.ReadInt(&current)) return false;
  // A stored position outside the track list leaves no current track.
  m->tracks.current = current >= 0 && current < static_cast<int32_t>(m->tracks.tracks.size()) ? m->tracks.tracks[current]
                                                                                                : nullptr;
  return true;
}

bool WriteGroup(DL_STREAM& s, const DL_OBJWEIT* g) {
  const DL_BONE* b = g->bone.Get();
  // Writes the live bone's identifier when the reference resolves to a bone, otherwise the
  // identifier the reference still holds.
  return s.WriteUInt(g->flags) && s.WriteInt(g->id) && s.WriteInt(g->auto_type) && s.WriteColor(g->col) &&
         s.WriteInt(b != nullptr ? b->id : g->bone.bone_id);
}

bool ReadGroup(DL_STREAM& s, DL_OBJ* obj) {
  DL_OBJWEIT* g = new DL_OBJWEIT();
  g->owner = obj;
  obj->weight_groups.push_back(g);
  int32_t bone;
  if (!s.ReadUInt(&g->flags) || !s.ReadInt(&g->id) || !s.ReadInt(&g->auto_type) || !s.ReadColor(&g->col) ||
      !s.ReadInt(&bone))
    return false;
  // A stored 0 means no bone; any other value is kept as an identifier for the reference.
  if (bone != 0) g->bone.SetId(bone);
  return true;
}

bool WriteVertex(DL_STREAM& s, const GROUP_POSITIONS& groups, const DL_OBJ* o, int j) {
  // Where the vertex is in the host and where the pose puts it follow from
  // the host and the rest of the model (a restore computes them).
  const DL_OBJVERT* v = o->vertices[static_cast<size_t>(j)];
  // Writes the identifier, the weight list without colour, the base position, the target count and
  // one position per target.
  if (!s.WriteInt(v->vertex_uid) || !WriteWeightList(s, groups, v->weights, false)) return false;
  // The morph shapes: snapshots would lose every target without them.
  PACK base(s);
  base.Vec3(o->BasePosition(j));
  base.Int(static_cast<int32_t>(o->morphs.size()));
  if (!base.WriteTo(s)) return false;
  for (size_t k = 0; k < o->morphs.size(); ++k)
    if (!s.WriteVec3(o->TargetPosition(static_cast<int>(k), j))) return false;
  return true;
}

// Everything of vertex j's record after its identifier; its shapes hold a
// position for it.
bool ReadVertexFields(DL_STREAM& s, DL_OBJ* obj, int j) {
  DL_OBJVERT* v = obj->vertices[static_cast<size_t>(j)];
  if (!ReadWeightList(s, obj->weight_groups, &v->weights, false)) return false;
  // 16 bytes: a 12-byte base position and a 4-byte target count.
  UNPACK base(s, 16);
  if (!base.ok) return false;
  VEC3 base_pos = base.Vec3();
  int32_t targets = base.Int();
  // Each stored target position takes 12 bytes.
  if (!CountFits(s, targets, 12)) return false;
  obj->base_shape[static_cast<size_t>(j)] = base_pos;
  // One position per target, whatever was stored: the base where none
  // was, and none beyond the targets.
  for (int32_t k = 0; k < targets; ++k) {
    VEC3 p;
    if (!s.ReadVec3(&p)) return false;
    if (k < static_cast<int32_t>(obj->morphs.size())) obj->morphs[static_cast<size_t>(k)]->shape[static_cast<size_t>(j)] = p;
  }
  // Example: with 1 stored target and 3 morphs, morph 0 takes the stored position and morphs 1 and
  // 2 take the base. With 3 stored targets and 1 morph, two positions are read and dropped.
  for (size_t k = static_cast<size_t>(targets); k < obj->morphs.size(); ++k) obj->morphs[k]->shape[static_cast<size_t>(j)] = base_pos;
  v->undo_dirty = true;
  obj->ShapesChanged();
  return true;
}

bool ReadVertex(DL_STREAM& s, DL_OBJ* obj) {
  // The vertex list, base shape and every morph shape grow together before reading, so j indexes
  // all of them.
  DL_OBJVERT* v = new DL_OBJVERT();
  obj->vertices.push_back(v);
  obj->base_shape.emplace_back();
  for (DL_MORPH* m : obj->morphs) m->shape.emplace_back();
  int j = obj->VertexCount() - 1;
  if (!s.ReadInt(&v->vertex_uid) || !ReadVertexFields(s, obj, j)) return false;
  // Until the synchronisation that finishes the load puts it where the host has it.
  v->host_pos = obj->BasePosition(j);
  // pose.shape is kept only for objects with morphs.
  if (!obj->morphs.empty()) obj->pose.shape.push_back(v->host_pos);
  obj->pose.posed.push_back(v->host_pos);
  return true;
}

}  // namespace

// Field order must match ReadObject exactly.
bool WriteObject(DL_STREAM& s, const DL_OBJ* o, SNAPSHOT_PIECES* pieces) {
  if (!s.WriteInt(o->object_uid) || !s.WriteUInt(o->flags) || !s.WriteInt(o->saved_source_visibility) ||
      !s.WriteInt(static_cast<int32_t>(o->morphs.size())))
    return false;
  for (const DL_MORPH* m : o->morphs)
    if (!WriteMorph(s, m, pieces)) return false;
  if (!s.WriteInt(IndexIn(o->morphs, o->current_morph)) || !s.WriteInt(static_cast<int32_t>(o->weight_groups.size())))
    return false;
  for (const DL_OBJWEIT* g : o->weight_groups)
    if (!WriteGroup(s, g)) return false;
  if (!s.WriteInt(IndexIn(o->weight_groups, o->current_weight_group)) || !s.WriteInt(o->VertexCount())) return false;
  GROUP_POSITIONS groups(o);
  // Vertices go in runs of VERTEX_RUN. When pieces is given, each run is handed to it instead of
  // being written here.
  for (int32_t first = 0; first < o->VertexCount(); first += VERTEX_RUN) {
    int32_t count = o->VertexCount() - first < VERTEX_RUN ? o->VertexCount() - first : VERTEX_RUN;
    if (pieces != nullptr) pieces->Vertices(s, o, first, count);
    else if (!WriteVertices(s, o, groups, first, count)) return false;
  }
  if (!s.WriteInt(static_cast<int32_t>(o->tracks.tracks.size()))) return false;
  for (const DL_OBJTRACK* t : o->tracks.tracks)
    if (!WriteSnapshotChannel(s, t->visibility, pieces)) return false;
  // What an undo would otherwise lose: the object bone, the group
  // counters and the palette.
  const DL_BONE* ob = o->obj_bone.Get();
  // The object bone is written by the same rule as a group's bone.
  if (!s.WriteInt(ob != nullptr ? ob->id : o->obj_bone.bone_id) || !s.WriteInt(o->next_weit_id) ||
      !s.WriteInt(o->next_weit_col) || !s.WriteInt(o->palette_slot) || !s.WriteInt(o->palette_entry))
    return false;
  for (const DL_WEITLIST& w : o->palette)
    if (!WriteWeightList(s, groups, w, true)) return false;
  return true;
}

bool WriteVertices(DL_STREAM& s, const DL_OBJ* o, const GROUP_POSITIONS& groups, int32_t first, int32_t count) {
  // Stops at the vertex count even if the run would go past it.
  for (int32_t i = first; i < first + count && i < o->VertexCount(); ++i)
    if (!WriteVertex(s, groups, o, i)) return false;
  return true;
}

bool ReadVerticesInPlace(DL_STREAM& s, DL_OBJ* o, int32_t first, int32_t count) {
  // The range check is written as count > VertexCount - first so it cannot overflow. The shape
  // sizes must equal the vertex count for ReadVertexFields to index them.
  if (first < 0 || count < 0 || count > o->VertexCount() - first || o->base_shape.size() != o->vertices.size())
    return false;
  for (const DL_MORPH* m : o->morphs)
    if (m->shape.size() != o->vertices.size()) return false;
  for (int32_t i = first; i < first + count; ++i) {
    DL_OBJVERT* v = o->vertices[static_cast<size_t>(i)];
    int32_t uid;
    // The stored identifier must match the vertex already at that position, or the run is
    // rejected.
    if (!s.ReadInt(&uid) || uid != v->vertex_uid || !ReadVertexFields(s, o, i)) return false;
    // Keeps the pose shape in step with the base position just read.
    if (static_cast<size_t>(i) < o->pose.shape.size()) o->pose.shape[static_cast<size_t>(i)] = o->BasePosition(i);
  }
  return true;
}

bool ReadObject(DL_STREAM& s, DL_MODEL* model) {
  int32_t uid, vis, count, current;
  uint32_t flags;
  if (!s.ReadInt(&uid)) return false;
  // The object is created from its identifier before the rest of its record is read.
  DL_OBJ* o = model->NewObject(uid);
  if (!s.ReadUInt(&flags) || !s.ReadInt(&vis) || !s.ReadInt(&count) || !CountFits(s, count, kMorphMinBytes))
    return false;
  o->flags = flags;
  o->saved_source_visibility = vis;
  for (int32_t i = 0; i < count; ++i)
    if (!ReadMorph(s, model, o)) return false;
  if (!s.ReadInt(&current)) return false;
  // An out-of-range current position leaves no current morph.
  o->current_morph = current >= 0 && current < static_cast<int32_t>(o->morphs.size()) ? o->morphs[current] : nullptr;
  if (!s.ReadInt(&count) || !CountFits(s, count, kGroupBytes)) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!ReadGroup(s, o)) return false;
  if (!s.ReadInt(&current)) return false;
  o->current_weight_group =
      current >= 0 && current < static_cast<int32_t>(o->weight_groups.size()) ? o->weight_groups[current] : nullptr;
  if (!s.ReadInt(&count) || !CountFits(s, count, kVertexMinBytes)) return false;
  o->vertices.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    if (!ReadVertex(s, o)) return false;
  if (!s.ReadInt(&count) || !CountFits(s, count, CHANNEL_MIN_BYTES)) return false;
  for (int32_t i = 0; i < count; ++i) {
    DL_OBJTRACK* t = i < static_cast<int32_t>(o->tracks.tracks.size()) ? o->tracks.tracks[i] : nullptr;
    if (!ReadChannel(s, t != nullptr ? &t->visibility : nullptr)) return false;
  }
  int32_t bone;
  if (!s.ReadInt(&bone) || !s.ReadInt(&o->next_weit_id) || !s.ReadInt(&o->next_weit_col) ||
      !s.ReadInt(&o->palette_slot) || !s.ReadInt(&o->palette_entry))
    return false;
  if (bone != 0) o->obj_bone.SetId(bone);
  for (DL_WEITLIST& w : o->palette)
    if (!ReadWeightList(s, o->weight_groups, &w, true)) return false;
  return true;
}

bool WriteMaterial(DL_STREAM& s, const DL_MTL* t, SNAPSHOT_PIECES* pieces) {
  if (!s.WriteInt(t->material_id) || !s.WriteUInt(t->flags) || !s.WriteInt(static_cast<int32_t>(t->tracks.tracks.size())))
    return false;
  for (const DL_MTLTRACK* k : t->tracks.tracks)
    if (!WriteSnapshotChannel(s, k->alpha, pieces) || !WriteSnapshotChannel(s, k->colour, pieces)) return false;
  return true;
}

bool ReadMaterial(DL_STREAM& s, DL_MODEL* model) {
  int32_t id, n;
  if (!s.ReadInt(&id)) return false;
  DL_MTL* t = model->NewMaterial(id);
  // Each track holds two channels (alpha and colour), so each needs at least twice the channel
  // minimum.
  if (!s.ReadUInt(&t->flags) || !s.ReadInt(&n) || !CountFits(s, n, 2 * CHANNEL_MIN_BYTES)) return false;
  for (int32_t i = 0; i < n; ++i) {
    DL_MTLTRACK* k = i < static_cast<int32_t>(t->tracks.tracks.size()) ? t->tracks.tracks[i] : nullptr;
    if (!ReadChannel(s, k != nullptr ? &k->alpha : nullptr) || !ReadChannel(s, k != nullptr ? &k->colour : nullptr))
      return false;
  }
  return true;
}
