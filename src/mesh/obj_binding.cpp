// Binding one object to its host object: the vertex table by unique ID,
// the display copy, and what is written to it.
#include <limits.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <unordered_map>

#include "base/log.h"
#include "host/host_table.h"
#include "host/plugin_classes.h"
#include "math/geometry.h"
#include "mesh/morph.h"
#include "mesh/obj.h"
#include "mesh/objvert.h"
#include "model/model.h"

MQObject DL_OBJ::FindSource(int32_t* index) const {
  MQDocument doc = owner != nullptr ? owner->document : nullptr;
  if (doc != nullptr) {
    int n = MQDoc_GetObjectCount(doc);
    for (int i = 0; i < n; ++i) {
      MQObject o = MQDoc_GetObject(doc, i);
      if (o != nullptr && MQObj_GetIntValue(o, 260) == object_uid) {
        if (index != nullptr) *index = i;
        return o;
      }
    }
  }
  if (index != nullptr) *index = -1;
  return nullptr;
}

void DL_OBJ::RebuildVertexTable() {
  if (source == nullptr) return;
  int n_new = MQObj_GetVertexCount(source);
  if (n_new < 0) n_new = 0;
  std::vector<int32_t> new_uid(static_cast<size_t>(n_new));
  std::vector<int> new_match(static_cast<size_t>(n_new), -1);
  for (int j = 0; j < n_new; ++j) new_uid[j] = static_cast<int32_t>(MQObj_GetVertexUniqueID(source, j));
  std::vector<DL_OBJVERT*> old;
  old.swap(vertices);
  // Each host vertex takes the first old record with its ID; the others go.
  // Mostly nothing changed: the records stand in the host's order and the
  // IDs ascend (so each is there once), and each record keeps its place
  // without a search; a fresh table has nothing to match.
  bool same = old.size() == new_uid.size();
  for (size_t j = 0; same && j < old.size(); ++j)
    same = old[j]->vertex_uid == new_uid[j] &&
           (j == 0 || static_cast<uint32_t>(new_uid[j - 1]) < static_cast<uint32_t>(new_uid[j]));
  if (same) {
    for (int j = 0; j < n_new; ++j) new_match[j] = j;
  } else if (!old.empty()) {
    std::unordered_map<uint32_t, int> new_index;  // the first vertex with each ID
    new_index.reserve(static_cast<size_t>(n_new));
    for (int j = 0; j < n_new; ++j) new_index.emplace(static_cast<uint32_t>(new_uid[j]), j);
    for (size_t i = 0; i < old.size(); ++i) {
      auto it = new_index.find(static_cast<uint32_t>(old[i]->vertex_uid));
      if (it != new_index.end() && new_match[it->second] < 0) new_match[it->second] = static_cast<int>(i);
    }
    std::vector<bool> kept(old.size(), false);
    for (int j = 0; j < n_new; ++j)
      if (new_match[j] >= 0) kept[new_match[j]] = true;
    for (size_t i = 0; i < old.size(); ++i)
      if (!kept[i]) delete old[i];
  }

  // Whether anything picking depends on changed: the records, their rest
  // positions, their corners.
  bool changed = !same;
  bool shapes_changed = !same;  // the base or target shapes, or where they stand
  size_t targets = morphs.size();
  int current = current_morph != nullptr ? current_morph->index : -1;
  vertices.resize(static_cast<size_t>(n_new));
  std::vector<VEC3> host(static_cast<size_t>(n_new));
  for (int j = 0; j < n_new; ++j) {
    MQPoint p = {0, 0, 0};
    MQObj_GetVertex(source, j, &p);
    host[j] = VEC3(p.x, p.y, p.z);
  }
  // The shapes (and the blend's) follow their records; a vertex new to the
  // plug-in starts at its host position in the base shape and in every
  // target, and so does one whose shape held no position for it.
  auto follow = [&](std::vector<VEC3>* shape) {
    if (same && shape->size() == host.size()) return;
    std::vector<VEC3> moved(host.size());
    for (size_t j = 0; j < host.size(); ++j) {
      int m = new_match[j];
      moved[j] = m >= 0 && static_cast<size_t>(m) < shape->size() ? (*shape)[static_cast<size_t>(m)] : host[j];
    }
    shape->swap(moved);
  };
  bool filled = false;  // a kept record's shape was filled in: its undo copy changes
  for (DL_MORPH* t : morphs) {
    filled = filled || t->shape.size() != old.size();
    follow(&t->shape);
  }
  filled = filled || base_shape.size() != old.size();
  follow(&base_shape);
  shapes_changed = shapes_changed || filled;
  if (targets > 0) follow(&pose.shape);
  else pose.shape = std::vector<VEC3>();
  // The pose starts where the host has each vertex.
  pose.posed.resize(static_cast<size_t>(n_new));
  std::vector<VEC3>& edited = current >= 0 && current < static_cast<int>(targets) ? morphs[current]->shape : base_shape;
  for (int j = 0; j < n_new; ++j) {
    const VEC3& pos = host[j];
    DL_OBJVERT* v;
    if (new_match[j] >= 0) {
      v = old[new_match[j]];
      // A record that changes its place changes what the undo history
      // holds at both places.
      if (!same || filled) v->undo_dirty = true;
    } else {
      v = new DL_OBJVERT();
      v->vertex_uid = new_uid[j];
      shapes_changed = true;
    }
    if (new_match[j] < 0 || memcmp(&v->host_pos, &pos, sizeof pos) != 0) changed = true;
    v->host_pos = pose.posed[j] = pos;
    if (memcmp(&edited[j], &pos, sizeof pos) != 0) {
      edited[j] = pos;
      v->undo_dirty = true;
      shapes_changed = true;
    }
    vertices[j] = v;
  }

  // The corners are rebuilt from the faces as they are now: counted first,
  // laid out per vertex in face order, and each list is replaced only when
  // it differs.
  int faces = MQObj_GetFaceCount(source);
  if (faces < 0) faces = 0;
  std::vector<int> face_start(static_cast<size_t>(faces) + 1, 0);  // where each face's points begin
  std::vector<int> points;  // every face's points, one face after another
  std::vector<int> first(static_cast<size_t>(n_new) + 1, 0);  // where each vertex's corners begin
  for (int f = 0; f < faces; ++f) {
    int count = MQObj_GetFacePointCount(source, f);
    if (count < 0 || count > INT_MAX - face_start[f]) count = 0;  // no point list of that length fits
    face_start[f + 1] = face_start[f] + count;
    if (count == 0) continue;
    points.resize(static_cast<size_t>(face_start[f + 1]), -1);
    MQObj_GetFacePointArray(source, f, points.data() + face_start[f]);
    for (int c = face_start[f]; c < face_start[f + 1]; ++c)
      if (points[c] >= 0 && points[c] < n_new) ++first[points[c] + 1];
  }
  for (int j = 0; j < n_new; ++j) first[j + 1] += first[j];
  std::vector<FACE_CORNER> all(static_cast<size_t>(first[n_new]));
  std::vector<int> fill(first.begin(), first.end() - 1);
  for (int f = 0; f < faces; ++f)
    for (int c = face_start[f]; c < face_start[f + 1]; ++c) {
      int p = points[c];
      if (p >= 0 && p < n_new) all[fill[p]++] = {f, c - face_start[f]};
    }
  bool same_start = corner_start.size() == first.size();
  for (size_t j = 0; same_start && j < first.size(); ++j) same_start = corner_start[j] == static_cast<uint32_t>(first[j]);
  if (!same_start || all != corners) {
    corners.swap(all);
    corner_start.assign(first.begin(), first.end());
    changed = true;
  }
  if (changed) ++mesh_generation;
  if (shapes_changed) ShapesChanged();
  WeightsChanged();
}

void DL_OBJ::DeleteDisplay() {
  if (display != nullptr && owner != nullptr && owner->plugin != nullptr)
    owner->plugin->DeleteDrawObject(owner->document, display);
  display = nullptr;
  face_map.clear();
  face_facing.clear();
  ++mesh_generation;
}

void DL_OBJ::CreateDisplay() {
  if (owner == nullptr || owner->document == nullptr) return;
  DeleteDisplay();
  MQDocument doc = owner->document;
  if (owner->plugin != nullptr)
    display = owner->plugin->CreateDrawObject(doc, owner->display_mode & 7, FALSE);
  if (display == nullptr) {
    DLLog("err1");
    return;
  }
  if (source == nullptr) {
    DLLog("err2");
    return;
  }
  char name[1024];
  GetName(name);
  ++mesh_generation;
  MQObj_SetName(display, name);
  display_visibility = static_cast<int32_t>(MQObj_GetVisible(display));
  MQObj_SetVisible(display, HasFlag(OBJ_SHOWN) ? static_cast<uint32_t>(display_visibility) : 0);
  MQObj_SetPatchType(display, MQObj_GetPatchType(source));
  MQObj_SetPatchSegment(display, MQObj_GetPatchSegment(source));
  MQObj_SetShading(display, MQObj_GetShading(source));
  MQObj_SetSmoothAngle(display, MQObj_GetSmoothAngle(source));
  MQObj_SetMirrorType(display, MQObj_GetMirrorType(source));
  MQObj_SetMirrorAxis(display, MQObj_GetMirrorAxis(source));
  MQObj_SetMirrorDistance(display, MQObj_GetMirrorDistance(source));
  MQObj_SetLatheType(display, MQObj_GetLatheType(source));
  MQObj_SetLatheAxis(display, MQObj_GetLatheAxis(source));
  MQObj_SetLatheSegment(display, MQObj_GetLatheSegment(source));

  // The vertices go where they show, when the records follow the source.
  int n = MQObj_GetVertexCount(source);
  bool bound = n == VertexCount();
  for (int i = 0; i < n; ++i) {
    MQPoint p = {0, 0, 0};
    if (bound) {
      VEC3 q = DisplayPosition(i);
      p = MQPoint{q.x, q.y, q.z};
    } else {
      MQObj_GetVertex(source, i, &p);
    }
    MQObj_AddVertex(display, &p);
  }
  int faces = MQObj_GetFaceCount(source);
  face_map.assign(static_cast<size_t>(faces > 0 ? faces : 0), -1);
  bool selected_only = owner->HasFlag(MODEL_COMMAND_SET) && owner->HasFlag(MODEL_SELECTED_FACES);
  int source_at = MQDoc_GetObjectIndex(doc, source);
  std::vector<int> points;
  std::vector<MQCoordinate> uv;
  for (int f = 0; f < faces; ++f) {
    if (selected_only && !MQDoc_IsSelectFace(doc, source_at, f)) continue;
    int count = MQObj_GetFacePointCount(source, f);
    if (count <= 0) continue;
    points.assign(static_cast<size_t>(count), 0);
    MQObj_GetFacePointArray(source, f, points.data());
    int copy = MQObj_AddFace(display, count, points.data());
    face_map[f] = copy;
    if (copy < 0) continue;
    uv.assign(static_cast<size_t>(count), MQCoordinate{0, 0});
    MQObj_GetFaceCoordinateArray(source, f, uv.data());
    MQObj_SetFaceCoordinateArray(display, copy, uv.data());
    // The source's look too, while its face is at hand (the weight mode
    // paints over it: WriteFaceColours).
    MQObj_SetFaceMaterial(display, copy, MQObj_GetFaceMaterial(source, f));
    for (int j = 0; j < count; ++j) MQObj_SetFaceVertexColor(display, copy, j, MQObj_GetFaceVertexColor(source, f, j));
  }
}

VEC3 DL_OBJ::DisplayPosition(int j) const {
  bool posed = owner != nullptr && owner->HasFlag(MODEL_MOTION);
  return posed ? PosedPosition(j) : EditedShape(j);
}

void DL_OBJ::WritePositions() {
  if (display == nullptr || MQObj_GetVertexCount(display) != VertexCount()) return;
  for (int j = 0; j < VertexCount(); ++j) {
    VEC3 p = DisplayPosition(j);
    MQPoint q = {p.x, p.y, p.z};
    MQObj_SetVertex(display, j, &q);
  }
}

void DL_OBJ::WriteFaceColours() {
  if (display == nullptr || source == nullptr) return;
  int mapped = static_cast<int>(face_map.size());
  if (ShowsWeightColours()) {
    for (int j = 0; j < VertexCount(); ++j)
      for (const FACE_CORNER& fc : Corners(j))
        if (fc.first >= 0 && fc.first < mapped && face_map[fc.first] >= 0)
          MQObj_SetFaceVertexColor(display, face_map[fc.first], fc.second, vertices[j]->weights.colour);
    for (int f = 0; f < mapped; ++f)
      if (face_map[f] >= 0) MQObj_SetFaceMaterial(display, face_map[f], owner->vcol_material_index);
    return;
  }
  for (int f = 0; f < mapped; ++f) {
    if (face_map[f] < 0) continue;
    MQObj_SetFaceMaterial(display, face_map[f], MQObj_GetFaceMaterial(source, f));
    int count = MQObj_GetFacePointCount(display, face_map[f]);
    for (int j = 0; j < count; ++j)
      MQObj_SetFaceVertexColor(display, face_map[f], j, MQObj_GetFaceVertexColor(source, f, j));
  }
}

bool DL_OBJ::ShowsWeightColours() const {
  return display != nullptr && source != nullptr && owner != nullptr && owner->HasFlag(MODEL_WEIGHT) &&
         HasFlag(OBJ_USE_WEIGHT);
}

void DL_OBJ::WriteVertexColour(int vertex) {
  if (!ShowsWeightColours() || vertex < 0 || vertex >= VertexCount()) return;
  int mapped = static_cast<int>(face_map.size());
  const DL_OBJVERT* v = vertices[vertex];
  for (const FACE_CORNER& fc : Corners(vertex))
    if (fc.first >= 0 && fc.first < mapped && face_map[fc.first] >= 0)
      MQObj_SetFaceVertexColor(display, face_map[fc.first], fc.second, v->weights.colour);
}

void DL_OBJ::SetShown(bool on) {
  SetFlag(OBJ_SHOWN, on);
  if (source != nullptr && display != nullptr)
    MQObj_SetVisible(display, on ? static_cast<uint32_t>(display_visibility) : 0);
}

void DL_OBJ::GetName(char (&buffer)[1024]) const {
  buffer[0] = '\0';
  if (source != nullptr) MQObj_GetName(source, buffer, sizeof buffer);
  buffer[sizeof buffer - 1] = '\0';
}

namespace {

// A face's byte of face_facing (UpdateScreen), from the screen positions.
uint8_t FaceFacing(const DL_OBJ* o, int f, bool facing, std::vector<int>* points) {
  if (o->face_map[f] < 0) return 0;
  if (!facing) return 3;
  int count = MQObj_GetFacePointCount(o->source, f);
  if (count <= 2) return 0;
  points->assign(static_cast<size_t>(count), 0);
  MQObj_GetFacePointArray(o->source, f, points->data());
  for (int p : *points)
    if (p < 0 || p >= o->VertexCount()) return 0;
  // Only "does any triangle of the fan face the view" is ever read.
  const std::vector<VEC3>& screen = o->screen_cache.screen;
  if (screen.size() != o->vertices.size()) return 0;
  const VEC3& p0 = screen[(*points)[0]];
  for (int k = 0; k + 2 < count; ++k) {
    const VEC3& a = screen[(*points)[k + 1]];
    const VEC3& b = screen[(*points)[k + 2]];
    if (TriangleArea2(p0.x, p0.y, a.x, a.y, b.x, b.y) > 0) return 1;
  }
  return 0;
}

// A point the view cannot show is put where no pick reaches it.
VEC3 Project(MQScene scene, const VEC3& p, float (&values)[6]) {
  values[0] = p.x, values[1] = p.y, values[2] = p.z, values[3] = values[4] = values[5] = 0;
  if (scene == nullptr || !MQScene_FloatValue(scene, 768, values)) values[3] = values[4] = -1.0e30f;
  return VEC3(values[3], values[4], values[5]);
}

}  // namespace

void DL_OBJ::UpdateScreen(MQScene scene, bool facing) {
  if (owner == nullptr || source == nullptr || display == nullptr) return;
  float values[6];
  screen_cache.screen.resize(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) screen_cache.screen[i] = Project(scene, vertices[i]->host_pos, values);
  int faces = static_cast<int>(face_map.size());
  face_facing.assign(static_cast<size_t>(faces), 0);
  std::vector<int> points;
  for (int f = 0; f < faces; ++f) face_facing[f] = FaceFacing(this, f, facing, &points);
  screen_cache.mesh = 0;  // positions of a view the cache does not know
}

bool DL_OBJ::PickInView(MQScene scene, bool facing, float x, float y, float radius_sq, PICK_LIST* list) {
  if (owner == nullptr || source == nullptr || display == nullptr) {
    UpdateScreen(scene, facing);
    return PickVertices(x, y, radius_sq, list);
  }
  // The projection is the view's: its matrices, and where it puts a few
  // vertices (which also tells a change of the view's size).
  SCREEN_CACHE& c = screen_cache;
  float view[16], proj[16], values[6];
  MQScene_GetViewMatrix(scene, view);
  MQScene_GetProjMatrix(scene, proj);
  bool holds = c.mesh == mesh_generation && c.scene == scene && c.screen.size() == vertices.size() &&
               memcmp(c.view, view, sizeof view) == 0 && memcmp(c.proj, proj, sizeof proj) == 0;
  for (size_t i = 0; holds && i < c.probes.size(); ++i) {
    Project(scene, vertices[c.probes[i]]->host_pos, values);
    holds = memcmp(&c.probe_values[3 * i], values + 3, 3 * sizeof(float)) == 0;
  }
  if (!holds) {
    c.mesh = mesh_generation;
    c.scene = scene;
    memcpy(c.view, view, sizeof view);
    memcpy(c.proj, proj, sizeof proj);
    c.screen.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) c.screen[i] = Project(scene, vertices[i]->host_pos, values);
    // Probes: a spread of vertices, and those farthest from the screen's
    // corner, whose positions scale with the view's width and height.
    c.probes.clear();
    size_t step = vertices.size() / 16 + 1;
    for (size_t i = 0; i < vertices.size(); i += step) c.probes.push_back(static_cast<int>(i));
    int far_x = -1, far_y = -1;
    for (size_t i = 0; i < c.screen.size(); ++i) {
      if (c.screen[i].x == -1.0e30f) continue;
      if (far_x < 0 || fabsf(c.screen[i].x) > fabsf(c.screen[far_x].x)) far_x = static_cast<int>(i);
      if (far_y < 0 || fabsf(c.screen[i].y) > fabsf(c.screen[far_y].y)) far_y = static_cast<int>(i);
    }
    if (far_x >= 0) c.probes.push_back(far_x);
    if (far_y >= 0) c.probes.push_back(far_y);
    c.probe_values.resize(3 * c.probes.size());
    for (size_t i = 0; i < c.probes.size(); ++i) {
      const VEC3& s = c.screen[c.probes[i]];
      c.probe_values[3 * i] = s.x, c.probe_values[3 * i + 1] = s.y, c.probe_values[3 * i + 2] = s.z;
    }
  }
  // PickVertices over the kept positions, with each face's facing found as
  // UpdateScreen finds it.
  if (!HasFlag(OBJ_SHOWN) || !HasFlag(OBJ_EDITABLE)) return false;
  int faces = static_cast<int>(face_map.size());
  std::vector<int> points;
  bool any = false;
  for (int i = 0; i < VertexCount(); ++i) {
    const VEC3& s = c.screen[i];
    float dx = s.x - x, dy = s.y - y;
    float d2 = dx * dx + dy * dy;
    if (!(d2 < radius_sq)) continue;
    bool facing_any = false;
    for (const FACE_CORNER& fc : Corners(i))
      if (fc.first >= 0 && fc.first < faces && FaceFacing(this, fc.first, facing, &points) != 0) {
        facing_any = true;
        break;
      }
    if (!facing_any) continue;
    list->Add({this, i, s, d2});
    any = true;
  }
  return any;
}

bool DL_OBJ::PickVertices(float x, float y, float radius_sq, PICK_LIST* list) {
  if (!HasFlag(OBJ_SHOWN) || !HasFlag(OBJ_EDITABLE) || display == nullptr) return false;
  int faces = static_cast<int>(face_facing.size());
  const std::vector<VEC3>& screen = screen_cache.screen;
  if (screen.size() != vertices.size()) return false;  // not projected since the table changed
  bool any = false;
  for (int i = 0; i < VertexCount(); ++i) {
    float dx = screen[i].x - x, dy = screen[i].y - y;
    float d2 = dx * dx + dy * dy;
    if (!(d2 < radius_sq)) continue;
    bool facing = false;
    for (const FACE_CORNER& fc : Corners(i))
      if (fc.first >= 0 && fc.first < faces && face_facing[fc.first] != 0) facing = true;
    if (!facing) continue;
    list->Add({this, i, screen[i], d2});
    any = true;
  }
  return any;
}
