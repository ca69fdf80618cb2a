// The reference host's documents: objects, materials and host-side edits.
#include <algorithm>

#include "refhost/refhost.h"

int RH_OBJECT::AddVertex(const MQPoint& p) {
  vertices.push_back({p, next_vertex_uid++});
  return static_cast<int>(vertices.size()) - 1;
}

// Faces that use the deleted vertex are dropped whole, and the rest have higher indices shifted
// down by one. Deleting vertex 2 turns face {1,3,4} into {1,2,3} and drops face {2,3,5}. uid_index
// is left stale; IndexOfVertexUid checks it before trusting it.
bool RH_OBJECT::DeleteVertex(int index) {
  if (index < 0 || index >= static_cast<int>(vertices.size())) return false;
  std::vector<RH_FACE> kept;
  for (RH_FACE& f : faces) {
    if (std::find(f.points.begin(), f.points.end(), index) != f.points.end()) continue;
    for (int& p : f.points)
      if (p > index) --p;
    kept.push_back(f);
  }
  faces.swap(kept);
  vertices.erase(vertices.begin() + index);
  return true;
}

bool RH_OBJECT::ReorderVertices(const std::vector<int>& order) {
  if (order.size() != vertices.size()) return false;
  // order[i] is the old index of the vertex that ends at position i, and new_index maps old to
  // new. For order {2,0,1}, new_index becomes {1,2,0}, so a face point 2 becomes 0.
  std::vector<int> new_index(vertices.size(), -1);
  std::vector<RH_VERTEX> moved;
  for (size_t i = 0; i < order.size(); ++i) {
    int o = order[i];
    // An out-of-range or repeated entry returns before vertices are swapped, so a rejected order
    // changes nothing. A full-length order without repeats sets every new_index entry, so no -1
    // reaches the faces.
    if (o < 0 || o >= static_cast<int>(vertices.size()) || new_index[o] >= 0) return false;
    new_index[o] = static_cast<int>(i);
    moved.push_back(vertices[o]);
  }
  vertices.swap(moved);
  for (RH_FACE& f : faces)
    for (int& p : f.points) p = new_index[p];
  return true;
}

int RH_OBJECT::AddFace(const std::vector<int>& points, int material) {
  return AddFace(points.data(), static_cast<int>(points.size()), material);
}

int RH_OBJECT::AddFace(const int* points, int count, int material) {
  // Drawing objects also take points and lines: faces of one and two points.
  if (count < (draw_object ? 1 : 3)) return -1;
  // Points are checked before emplace_back, so a rejected face leaves the list unchanged.
  for (int i = 0; i < count; ++i)
    if (points[i] < 0 || points[i] >= static_cast<int>(vertices.size())) return -1;
  faces.emplace_back();
  RH_FACE& f = faces.back();
  f.material = material;
  f.points.assign(points, points + count);
  // Each corner starts with a zero coordinate and colour 0xFFFFFFFF, one per point, so the three
  // lists stay the same length.
  f.uv.assign(static_cast<size_t>(count), MQCoordinate{0, 0});
  f.colours.assign(static_cast<size_t>(count), 0xFFFFFFFFu);
  f.uid = next_face_uid++;
  return static_cast<int>(faces.size()) - 1;
}

bool RH_OBJECT::DeleteFace(int index) {
  if (index < 0 || index >= static_cast<int>(faces.size())) return false;
  // Later faces move down one index but keep their uids.
  faces.erase(faces.begin() + index);
  return true;
}

int RH_OBJECT::IndexOfVertexUid(uint32_t uid) const {
  auto it = uid_index.find(uid);
  // The cached index is trusted only if it is in range and still holds this uid, since erasing or
  // reordering vertices moves them.
  if (it != uid_index.end() && it->second < static_cast<int>(vertices.size()) && vertices[it->second].uid == uid)
    return it->second;
  // Edited since: index afresh (the first vertex with each ID).
  uid_index.clear();
  // emplace keeps the first vertex for a repeated uid. A uid that is absent rebuilds the whole map
  // on every lookup and then yields -1.
  for (size_t i = 0; i < vertices.size(); ++i) uid_index.emplace(vertices[i].uid, static_cast<int>(i));
  it = uid_index.find(uid);
  return it != uid_index.end() ? it->second : -1;
}

int RH_OBJECT::IndexOfFaceUid(uint32_t uid) const {
  // A linear scan with no cache, so face lookups cost one pass over the faces.
  for (size_t i = 0; i < faces.size(); ++i)
    if (faces[i].uid == uid) return static_cast<int>(i);
  return -1;
}

RH_DOCUMENT::~RH_DOCUMENT() {
  // The document deletes every object and material in all four lists, so it owns them.
  for (RH_OBJECT* o : objects) delete o;
  for (RH_MATERIAL* m : materials) delete m;
  for (RH_OBJECT* o : draw_objects) delete o;
  for (RH_MATERIAL* m : draw_materials) delete m;
}

RH_OBJECT* RH_DOCUMENT::AddObject(const char* name) {
  RH_OBJECT* o = new RH_OBJECT();
  o->name = name != nullptr ? name : "";
  o->identity = next_object_identity++;
  objects.push_back(o);
  if (current_object < 0) current_object = 0;
  return o;
}

// The caller takes ownership of the returned object. Selection pairs on it are removed and those
// on later objects shift down one.
RH_OBJECT* RH_DOCUMENT::TakeObject(int index) {
  if (index < 0 || index >= static_cast<int>(objects.size())) return nullptr;
  RH_OBJECT* o = objects[index];
  objects.erase(objects.begin() + index);
  auto drop = [index](std::vector<std::pair<int, int>>& sel) {
    std::vector<std::pair<int, int>> kept;
    for (auto s : sel) {
      if (s.first == index) continue;
      if (s.first > index) --s.first;
      kept.push_back(s);
    }
    sel.swap(kept);
  };
  drop(selected_vertices);
  drop(selected_faces);
  // The current object stays the same object where it can.
  int n = static_cast<int>(objects.size());
  // With three objects and current 2, taking object 0 gives current 1, the same object. Taking
  // object 2 gives n=2, so current drops to 1. Taking the only object leaves current at -1.
  if (current_object > index || current_object >= n) --current_object;
  if (current_object < 0 && n > 0) current_object = 0;
  return o;
}

bool RH_DOCUMENT::DeleteObject(int index) {
  RH_OBJECT* o = TakeObject(index);
  // Deleting nullptr does nothing, so a bad index just returns false.
  delete o;
  return o != nullptr;
}

RH_MATERIAL* RH_DOCUMENT::AddMaterial(const char* name) {
  RH_MATERIAL* m = new RH_MATERIAL();
  m->name = name != nullptr ? name : "";
  m->identity = next_material_identity++;
  materials.push_back(m);
  if (current_material < 0) current_material = 0;
  return m;
}

RH_MATERIAL* RH_DOCUMENT::TakeMaterial(int index) {
  if (index < 0 || index >= static_cast<int>(materials.size())) return nullptr;
  RH_MATERIAL* m = materials[index];
  materials.erase(materials.begin() + index);
  for (RH_OBJECT* o : objects)
    for (RH_FACE& f : o->faces) {
      // Faces of the removed material become -1, meaning no material.
      if (f.material == index) f.material = -1;
      else if (f.material > index) --f.material;
    }
  // Clamps to the new last index, which is -1 once no materials are left.
  if (current_material >= static_cast<int>(materials.size())) current_material = static_cast<int>(materials.size()) - 1;
  return m;
}

bool RH_DOCUMENT::DeleteMaterial(int index) {
  RH_MATERIAL* m = TakeMaterial(index);
  delete m;
  return m != nullptr;
}

void RH_DOCUMENT::MarkDead() {
  dead = true;
  for (RH_OBJECT* o : objects) o->dead = true;
  for (RH_MATERIAL* m : materials) m->dead = true;
  for (RH_OBJECT* o : draw_objects) o->dead = true;
  for (RH_MATERIAL* m : draw_materials) m->dead = true;
}

bool RH_DOCUMENT::MoveMaterial(int from, int to) {
  int n = static_cast<int>(materials.size());
  if (from < 0 || from >= n || to < 0 || to >= n) return false;
  RH_MATERIAL* m = materials[from];
  materials.erase(materials.begin() + from);
  materials.insert(materials.begin() + to, m);
  // Faces keep their material, whatever its new index.
  for (RH_OBJECT* o : objects)
    for (RH_FACE& f : o->faces) {
      if (f.material < 0) continue;
      int i = f.material;
      // Moving from 1 to 3 turns material 1 into 3, 2 into 1 and 3 into 2. Indices outside 1..3
      // stay as they are.
      if (i == from) f.material = to;
      else if (from < to && i > from && i <= to) --f.material;
      else if (to < from && i >= to && i < from) ++f.material;
    }
  return true;
}

bool RH_DOCUMENT::IsDrawObject(const RH_OBJECT* o) const {
  return std::find(draw_objects.begin(), draw_objects.end(), o) != draw_objects.end();
}

bool RH_DOCUMENT::IsDrawMaterial(const RH_MATERIAL* m) const {
  return std::find(draw_materials.begin(), draw_materials.end(), m) != draw_materials.end();
}

RH_SCENE* RH_DOCUMENT::View(int index) {
  // Index 0 is the main scene, and 1 to more_views.size() are the extra views.
  if (index == 0) return &scene;
  if (index < 0 || index > static_cast<int>(more_views.size())) return nullptr;
  return more_views[index - 1].get();
}

void RH_DOCUMENT::SetFourViews(bool show_four, const MQPoint& lo, const MQPoint& hi) {
  more_views.clear();
  if (!show_four) return;
  // c is the centre of the box lo..hi.
  MQPoint c{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
  // Front, side and top: the eye far out along +z, +x and +y.
  const MQPoint eyes[3] = {{c.x, c.y, c.z + 1}, {c.x + 1, c.y, c.z}, {c.x, c.y + 1, c.z}};
  for (const MQPoint& e : eyes) {
    std::unique_ptr<RH_SCENE> v(new RH_SCENE());
    v->width = scene.width;
    v->height = scene.height;
    // Each view copies the main scene's size and clip planes, looks at c from one unit away, then
    // frames the box.
    v->Ortho(e, c, 1, scene.near_z, scene.far_z);
    v->Frame(lo, hi);
    more_views.push_back(std::move(v));
  }
}

bool RH_DOCUMENT::ShownBounds(MQPoint* lo, MQPoint* hi) const {
  bool any = false;
  auto take = [&](const RH_OBJECT* o) {
    for (const RH_VERTEX& v : o->vertices) {
      // The first vertex seeds both corners. When no vertex is found, lo and hi are left untouched
      // and false is returned.
      if (!any) *lo = *hi = v.pos;
      any = true;
      lo->x = std::min(lo->x, v.pos.x), lo->y = std::min(lo->y, v.pos.y), lo->z = std::min(lo->z, v.pos.z);
      hi->x = std::max(hi->x, v.pos.x), hi->y = std::max(hi->y, v.pos.y), hi->z = std::max(hi->z, v.pos.z);
    }
  };
  for (const RH_OBJECT* o : objects)
    if (o->visible != 0) take(o);
  for (const RH_OBJECT* o : draw_objects)
    if (!o->instant) take(o);
  return any;
}
