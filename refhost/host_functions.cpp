// The reference host's implementations of the host functions. Those the
// plug-in relies on behave as the host does; the rest are harmless.
#include <string.h>

#include <algorithm>
#include <string>
#include <utility>

#include "refhost/refhost.h"

namespace {

// Handles the host no longer has are kept in memory by the scenario
// runner; using one is the plug-in's fault, reported rather than read. The
// reports are kept out of line: the checks run on every call, by the
// hundred thousand when a document opens.
__attribute__((noinline, cold)) void DeadDocument() { RefHostFault("the plug-in used a document that was closed"); }

// Builds the whole message only when a dead record is found, keeping string work off the normal
// path.
__attribute__((noinline, cold)) void DeadRecord(const char* what, const std::string& name) {
  RefHostFault("the plug-in used the " + std::string(what) + " \"" + name + "\" after the host removed it");
}

// Every document handle passes through here, so any use of a closed document is reported. A null
// handle is returned unchanged and checked by the caller.
RH_DOCUMENT* Doc(MQDocument doc) {
  RH_DOCUMENT* d = static_cast<RH_DOCUMENT*>(doc);
  if (d != nullptr && d->dead) DeadDocument();
  return d;
}

// Faults only on an object marked dead. Unknown pointers are cast without any check.
RH_OBJECT* Obj(MQObject obj) {
  RH_OBJECT* o = static_cast<RH_OBJECT*>(obj);
  if (o != nullptr && o->dead) DeadRecord("object", o->name);
  return o;
}

// The same check as Obj, for material handles.
RH_MATERIAL* Mat(MQMaterial mat) {
  RH_MATERIAL* m = static_cast<RH_MATERIAL*>(mat);
  if (m != nullptr && m->dead) DeadRecord("material", m->name);
  return m;
}

// Changing the document outside any event or callback of the host.
void CheckContext(const char* what) {
  // Runs only when check_context is on. Depth is raised by StationCallback around its proc, so
  // edits made inside a callback pass.
  REFHOST& host = RefHost();
  if (host.check_context && host.context_depth <= 0)
    RefHostFault(std::string(what) + " outside any host event or callback");
}

// Checks membership only in the host's current document, not in any document the handle might
// name.
bool IsDocumentObject(const RH_OBJECT* o) {
  const std::vector<RH_OBJECT*>& list = RefHost().document->objects;
  return std::find(list.begin(), list.end(), o) != list.end();
}

// Truncates to fit and always terminates. For example, size 4 and the name "cube" give "cub". A
// null buffer or a size of 0 or less writes nothing.
void CopyName(const std::string& name, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return;
  size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
  memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
}

// Used when the handle is null, so the caller still receives an empty string.
void ClearText(char* buffer, int size) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
}

// Keys that the host reads as integers.
bool IsIntKey(const char* key) {
  // Only these keys have their int value copied into the request log. Any other key's value is
  // logged as a bare pointer.
  static const char* const kIntKeys[] = {"visibility", "instant",    "index",     "show_vertex",
                                         "show_line",  "show_face",  "front_only", "show_bkimg"};
  for (const char* k : kIntKeys)
    if (strcmp(k, key) == 0) return true;
  return false;
}

// Scans until a null key. A null list or an absent key gives nullptr, and the first match wins
// when a key repeats.
void* Value(KEYVALUE* list, const char* key) {
  for (KEYVALUE* p = list; p != nullptr && p->key != nullptr; ++p)
    if (strcmp(p->key, key) == 0) return p->value;
  return nullptr;
}

// Setting a key the caller did not supply is silently skipped.
void SetInt(KEYVALUE* list, const char* key, int value) {
  int* p = static_cast<int*>(Value(list, key));
  if (p != nullptr) *p = value;
}

// Writes the handle into the void* slot the caller provided under key.
void SetHandle(KEYVALUE* list, const char* key, void* handle) {
  void** p = static_cast<void**>(Value(list, key));
  if (p != nullptr) *p = handle;
}

// An absent key reads as 0, so a missing "instant" or "visibility" means off.
int GetInt(KEYVALUE* list, const char* key) {
  int* p = static_cast<int*>(Value(list, key));
  return p != nullptr ? *p : 0;
}

// Uses the "document" key when given, otherwise the host's current document. A dead document still
// faults first in Doc.
RH_DOCUMENT* RequestDocument(KEYVALUE* list) {
  RH_DOCUMENT* doc = Doc(Value(list, "document"));
  return doc != nullptr ? doc : RefHost().document;
}

// Deletes only what the list holds; a pointer not found in the list is neither erased nor freed.
template <typename T>
void EraseAndDelete(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return;
  list.erase(it);
  delete item;
}

}  // namespace

// Created on first call and cached, so every later call returns the same value.
MQWindow MQAPI RH_MQ_GetWindowHandle(void) {
  REFHOST& host = RefHost();
  // Native runs have no window system: a fixed non-NULL handle stands in.
  if (host.main_window == nullptr) host.main_window = reinterpret_cast<MQWindow>(static_cast<intptr_t>(0x10010));
  return host.main_window;
}

// The new record belongs to the caller until AddObject puts it in a document.
MQObject MQAPI RH_MQ_CreateObject(void) { return new RH_OBJECT(); }
MQMaterial MQAPI RH_MQ_CreateMaterial(void) { return new RH_MATERIAL(); }
// The dialog, axis, image and path functions report failure or do nothing.
BOOL MQAPI RH_MQ_ShowFileDialog(const char*, void*) { return FALSE; }
void MQAPI RH_MQ_ImportAxis(void*, MQPoint*, int) {}
void MQAPI RH_MQ_ExportAxis(void*, MQPoint*, int) {}
BOOL MQAPI RH_MQ_LoadImage(const char*, void**, void**, uint32_t) { return FALSE; }

BOOL MQAPI RH_MQ_GetSystemPath(char* buffer, int) {
  if (buffer != nullptr) buffer[0] = '\0';
  return FALSE;
}

// Redraws the views at once, through the same path as request 401.
void MQAPI RH_MQ_RefreshView(void*) { RefHostDrawViews(); }

// Counts every call, even one with a null proc. Raising context_depth around proc is what lets it
// edit the document without tripping CheckContext.
BOOL MQAPI RH_MQ_StationCallback(MQStationCallbackProc proc, void* option) {
  REFHOST& host = RefHost();
  ++host.station_callbacks;
  if (proc == nullptr) return FALSE;
  ++host.context_depth;
  BOOL result = proc(host.document, option);
  --host.context_depth;
  return result;
}

// Every non-null message is logged before it is acted on, including unknown codes, so the log
// shows what the plug-in asked for. A null info is neither logged nor run.
BOOL MQAPI RH_MQ_SendMessage(int code, SEND_MSG_INFO* info) {
  if (info == nullptr) return FALSE;
  REFHOST& host = RefHost();
  RH_REQUEST request;
  request.code = code;
  request.product = info->product;
  request.id = info->id;
  request.index = info->index;
  for (KEYVALUE* p = info->option; p != nullptr && p->key != nullptr; ++p) {
    bool has_int = IsIntKey(p->key) && p->value != nullptr;
    // Records the pointer already stored in the "result" slot, so the log can tell whether the
    // host later wrote a new handle there.
    void* result_before = strcmp(p->key, "result") == 0 && p->value != nullptr ? *static_cast<void**>(p->value) : nullptr;
    request.keys.push_back({p->key, p->value, has_int, has_int ? *static_cast<int*>(p->value) : 0, result_before});
  }
  host.requests.push_back(request);
  // Code 410 is exempt; every other code must arrive inside a host event or callback.
  if (code != 410) CheckContext(("request " + std::to_string(code)).c_str());

  KEYVALUE* list = info->option;
  switch (code) {
    // The new drawing object lives in the document's draw_objects, not its objects, and is handed
    // back through "result".
    case 200: {
      RH_DOCUMENT* doc = RequestDocument(list);
      RH_OBJECT* obj = new RH_OBJECT();
      obj->draw_object = true;
      obj->visibility = GetInt(list, "visibility");
      obj->instant = GetInt(list, "instant") != 0;
      doc->draw_objects.push_back(obj);
      SetHandle(list, "result", obj);
      return TRUE;
    }
    case 201: {
      RH_DOCUMENT* doc = RequestDocument(list);
      RH_MATERIAL* mat = new RH_MATERIAL();
      mat->draw_material = true;
      mat->instant = GetInt(list, "instant") != 0;
      // Drawing materials are numbered after the document's own.
      SetInt(list, "index", static_cast<int>(doc->materials.size() + doc->draw_materials.size()));
      doc->draw_materials.push_back(mat);
      SetHandle(list, "result", mat);
      return TRUE;
    }
    case 210:
      // Removes and frees the named drawing object. A handle not in the list is left alone.
      EraseAndDelete(RequestDocument(list)->draw_objects, Obj(Value(list, "object")));
      return TRUE;
    case 211:
      EraseAndDelete(RequestDocument(list)->draw_materials, Mat(Value(list, "material")));
      return TRUE;
    // Takes an undo snapshot through the host's undo recorder.
    case 301:
      RefHostRecordUndo();
      return TRUE;
    case 401:
      RefHostDrawViews();
      return TRUE;
    // Fills only the keys the caller supplied, from the host's current view options.
    case 410: {
      const RH_VIEW_OPTIONS& v = host.view_options;
      SetInt(list, "show_vertex", v.show_vertex);
      SetInt(list, "show_line", v.show_line);
      SetInt(list, "show_face", v.show_face);
      SetInt(list, "front_only", v.front_only);
      SetInt(list, "show_bkimg", v.show_bkimg);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

namespace {

// These index checks also reject a null container, so callers need no separate null test.
bool ValidObjectIndex(RH_DOCUMENT* d, int i) { return d != nullptr && i >= 0 && i < static_cast<int>(d->objects.size()); }
bool ValidVertex(RH_OBJECT* o, int i) { return o != nullptr && i >= 0 && i < static_cast<int>(o->vertices.size()); }
bool ValidFace(RH_OBJECT* o, int i) { return o != nullptr && i >= 0 && i < static_cast<int>(o->faces.size()); }

bool Has(const std::vector<std::pair<int, int>>& list, int a, int b) {
  return std::find(list.begin(), list.end(), std::make_pair(a, b)) != list.end();
}

// No duplicates: returns FALSE when the pair is already listed and TRUE when it is added.
BOOL AddPair(std::vector<std::pair<int, int>>& list, int a, int b) {
  if (Has(list, a, b)) return FALSE;
  list.push_back(std::make_pair(a, b));
  return TRUE;
}

// Returns FALSE when the pair is not listed.
BOOL RemovePair(std::vector<std::pair<int, int>>& list, int a, int b) {
  auto it = std::find(list.begin(), list.end(), std::make_pair(a, b));
  if (it == list.end()) return FALSE;
  list.erase(it);
  return TRUE;
}

// Indices 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix.
void Identity(float* m) {
  for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

}  // namespace

// A null document counts as empty rather than faulting.
int MQAPI RH_MQDoc_GetObjectCount(MQDocument doc) {
  return doc != nullptr ? static_cast<int>(Doc(doc)->objects.size()) : 0;
}

// Out-of-range indices and a null document both give nullptr.
MQObject MQAPI RH_MQDoc_GetObject(MQDocument doc, int index) {
  return ValidObjectIndex(Doc(doc), index) ? Doc(doc)->objects[index] : nullptr;
}

int MQAPI RH_MQDoc_GetCurrentObjectIndex(MQDocument doc) { return doc != nullptr ? Doc(doc)->current_object : -1; }

void MQAPI RH_MQDoc_SetCurrentObjectIndex(MQDocument doc, int index) {
  if (ValidObjectIndex(Doc(doc), index)) Doc(doc)->current_object = index;
}

// Refuses null handles and an object the document already holds. The identity comes from the
// document's counter, so it is never reused within that document. The first object added becomes
// current.
int MQAPI RH_MQDoc_AddObject(MQDocument doc, MQObject obj) {
  if (doc == nullptr || obj == nullptr) return -1;
  RH_DOCUMENT* d = Doc(doc);
  RH_OBJECT* o = Obj(obj);
  if (std::find(d->objects.begin(), d->objects.end(), o) != d->objects.end()) return -1;
  o->identity = d->next_object_identity++;
  d->objects.push_back(o);
  if (d->current_object < 0) d->current_object = 0;
  return static_cast<int>(d->objects.size()) - 1;
}

// Index checks and freeing are left to RH_DOCUMENT::DeleteObject.
void MQAPI RH_MQDoc_DeleteObject(MQDocument doc, int index) {
  if (doc != nullptr) Doc(doc)->DeleteObject(index);
}

int MQAPI RH_MQDoc_GetObjectIndex(MQDocument doc, MQObject obj) {
  if (doc == nullptr) return -1;
  auto& list = Doc(doc)->objects;
  auto it = std::find(list.begin(), list.end(), Obj(obj));
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

int MQAPI RH_MQDoc_GetMaterialCount(MQDocument doc) {
  return doc != nullptr ? static_cast<int>(Doc(doc)->materials.size()) : 0;
}

MQMaterial MQAPI RH_MQDoc_GetMaterial(MQDocument doc, int index) {
  if (doc == nullptr || index < 0 || index >= static_cast<int>(Doc(doc)->materials.size())) return nullptr;
  return Doc(doc)->materials[index];
}

int MQAPI RH_MQDoc_GetCurrentMaterialIndex(MQDocument doc) { return doc != nullptr ? Doc(doc)->current_material : -1; }

void MQAPI RH_MQDoc_SetCurrentMaterialIndex(MQDocument doc, int index) {
  if (doc != nullptr && index >= 0 && index < static_cast<int>(Doc(doc)->materials.size()))
    Doc(doc)->current_material = index;
}

// Adds without checking for duplicates. Identities come from a separate material counter, and the
// first material becomes current.
int MQAPI RH_MQDoc_AddMaterial(MQDocument doc, MQMaterial mat) {
  if (doc == nullptr || mat == nullptr) return -1;
  RH_DOCUMENT* d = Doc(doc);
  Mat(mat)->identity = d->next_material_identity++;
  d->materials.push_back(Mat(mat));
  if (d->current_material < 0) d->current_material = 0;
  return static_cast<int>(d->materials.size()) - 1;
}

void MQAPI RH_MQDoc_DeleteMaterial(MQDocument doc, int index) {
  if (doc != nullptr) Doc(doc)->DeleteMaterial(index);
}

void MQAPI RH_MQDoc_Compact(MQDocument) {}

// The flags argument is ignored: vertex and face selections are both cleared.
void MQAPI RH_MQDoc_ClearSelect(MQDocument doc, uint32_t) {
  if (doc == nullptr) return;
  Doc(doc)->selected_vertices.clear();
  Doc(doc)->selected_faces.clear();
}

// Adding checks the object and vertex indices against the document, but removing and testing only
// look for the pair.
BOOL MQAPI RH_MQDoc_AddSelectVertex(MQDocument doc, int obj, int vert) {
  if (!ValidObjectIndex(Doc(doc), obj) || !ValidVertex(Doc(doc)->objects[obj], vert)) return FALSE;
  return AddPair(Doc(doc)->selected_vertices, obj, vert);
}

BOOL MQAPI RH_MQDoc_DeleteSelectVertex(MQDocument doc, int obj, int vert) {
  return doc != nullptr ? RemovePair(Doc(doc)->selected_vertices, obj, vert) : FALSE;
}

BOOL MQAPI RH_MQDoc_IsSelectVertex(MQDocument doc, int obj, int vert) {
  return doc != nullptr && Has(Doc(doc)->selected_vertices, obj, vert);
}

// Line selection is not kept: every call reports FALSE.
BOOL MQAPI RH_MQDoc_AddSelectLine(MQDocument, int, int, int) { return FALSE; }
BOOL MQAPI RH_MQDoc_DeleteSelectLine(MQDocument, int, int, int) { return FALSE; }
BOOL MQAPI RH_MQDoc_IsSelectLine(MQDocument, int, int, int) { return FALSE; }

BOOL MQAPI RH_MQDoc_AddSelectFace(MQDocument doc, int obj, int face) {
  if (!ValidObjectIndex(Doc(doc), obj) || !ValidFace(Doc(doc)->objects[obj], face)) return FALSE;
  return AddPair(Doc(doc)->selected_faces, obj, face);
}

BOOL MQAPI RH_MQDoc_DeleteSelectFace(MQDocument doc, int obj, int face) {
  return doc != nullptr ? RemovePair(Doc(doc)->selected_faces, obj, face) : FALSE;
}

BOOL MQAPI RH_MQDoc_IsSelectFace(MQDocument doc, int obj, int face) {
  return doc != nullptr && Has(Doc(doc)->selected_faces, obj, face);
}

// UV selection is not kept either.
BOOL MQAPI RH_MQDoc_AddSelectUVVertex(MQDocument, int, int, int) { return FALSE; }
BOOL MQAPI RH_MQDoc_DeleteSelectUVVertex(MQDocument, int, int, int) { return FALSE; }
BOOL MQAPI RH_MQDoc_IsSelectUVVertex(MQDocument, int, int, int) { return FALSE; }

BOOL MQAPI RH_MQDoc_FindMappingFile(MQDocument, char* out_path, const char*, uint32_t) {
  if (out_path != nullptr) out_path[0] = '\0';
  return FALSE;
}

// The lookup of the view by index is left to RH_DOCUMENT::View.
MQScene MQAPI RH_MQDoc_GetScene(MQDocument doc, int index) {
  return doc != nullptr ? Doc(doc)->View(index) : nullptr;
}

// Objects form no hierarchy here, so every object has no parent and no children, and its global
// matrices are the identity.
MQObject MQAPI RH_MQDoc_GetParentObject(MQDocument, MQObject) { return nullptr; }
int MQAPI RH_MQDoc_GetChildObjectCount(MQDocument, MQObject) { return 0; }
MQObject MQAPI RH_MQDoc_GetChildObject(MQDocument, MQObject, int) { return nullptr; }

void MQAPI RH_MQDoc_GetGlobalMatrix(MQDocument, MQObject, float* matrix) {
  if (matrix != nullptr) Identity(matrix);
}

void MQAPI RH_MQDoc_GetGlobalInverseMatrix(MQDocument, MQObject, float* matrix) {
  if (matrix != nullptr) Identity(matrix);
}

// The third handle is ignored, so the object is appended as with AddObject.
int MQAPI RH_MQDoc_InsertObject(MQDocument doc, MQObject obj, MQObject) { return RH_MQDoc_AddObject(doc, obj); }

// Keeps proj[5] and rescales proj[0] to the aspect ratio. For example, proj[5] = 2 at 600 x 300
// gives 2 * 300 / 600 = 1. Sizes that are zero or negative leave the scene unchanged.
void MQAPI RH_MQScene_InitSize(MQScene scene, int width, int height) {
  if (scene == nullptr || width <= 0 || height <= 0) return;
  RH_SCENE* s = static_cast<RH_SCENE*>(scene);
  s->proj[0] = s->proj[5] * static_cast<float>(height) / static_cast<float>(width);
  s->width = width;
  s->height = height;
}

void MQAPI RH_MQScene_GetProjMatrix(MQScene scene, float* matrix) {
  if (scene != nullptr && matrix != nullptr) memcpy(matrix, static_cast<RH_SCENE*>(scene)->proj, 16 * sizeof(float));
}

void MQAPI RH_MQScene_GetViewMatrix(MQScene scene, float* matrix) {
  if (scene != nullptr && matrix != nullptr) memcpy(matrix, static_cast<RH_SCENE*>(scene)->view, 16 * sizeof(float));
}

// values is in and out: the first three floats are the input point and the result goes to
// values[3] onward.
BOOL MQAPI RH_MQScene_FloatValue(MQScene scene, int code, float* values) {
  if (scene == nullptr || values == nullptr) return FALSE;
  RH_SCENE* s = static_cast<RH_SCENE*>(scene);
  if (code == 768) return s->WorldToScreen(values, values + 3) ? TRUE : FALSE;
  if (code == 769) return s->ScreenToWorld(values, values + 3) ? TRUE : FALSE;
  return FALSE;
}

BOOL MQAPI RH_MQScene_GetVisibleFace(MQScene, MQObject, BOOL*) { return FALSE; }

// Objects held by the document or its drawing lists are not freed here, so the document keeps
// owning them.
void MQAPI RH_MQObj_Delete(MQObject obj) {
  // Objects in a document belong to it; only free-standing ones go here.
  RH_DOCUMENT* d = RefHost().document;
  if (obj == nullptr || std::find(d->objects.begin(), d->objects.end(), Obj(obj)) != d->objects.end() ||
      d->IsDrawObject(Obj(obj)))
    return;
  delete Obj(obj);
}

// Copies the whole record, including its name and identity; the copy is not in any document.
MQObject MQAPI RH_MQObj_Clone(MQObject obj) { return obj != nullptr ? new RH_OBJECT(*Obj(obj)) : nullptr; }
void MQAPI RH_MQObj_Merge(MQObject, MQObject) {}
void MQAPI RH_MQObj_Freeze(MQObject, uint32_t) {}

void MQAPI RH_MQObj_GetName(MQObject obj, char* buffer, int size) {
  if (obj == nullptr) return ClearText(buffer, size);
  CopyName(Obj(obj)->name, buffer, size);
}

int MQAPI RH_MQObj_GetVertexCount(MQObject obj) { return obj != nullptr ? static_cast<int>(Obj(obj)->vertices.size()) : 0; }

void MQAPI RH_MQObj_GetVertex(MQObject obj, int index, MQPoint* point) {
  if (point != nullptr && ValidVertex(Obj(obj), index)) *point = Obj(obj)->vertices[index].pos;
}

// Only edits to objects in the current document are checked against the host context.
void MQAPI RH_MQObj_SetVertex(MQObject obj, int index, MQPoint* point) {
  if (obj != nullptr && IsDocumentObject(Obj(obj))) CheckContext("a vertex of a document object moved");
  if (point != nullptr && ValidVertex(Obj(obj), index)) Obj(obj)->vertices[index].pos = *point;
}

// points must hold as many entries as GetVertexCount reports.
void MQAPI RH_MQObj_GetVertexArray(MQObject obj, MQPoint* points) {
  if (obj == nullptr || points == nullptr) return;
  for (size_t i = 0; i < Obj(obj)->vertices.size(); ++i) points[i] = Obj(obj)->vertices[i].pos;
}

int MQAPI RH_MQObj_GetFaceCount(MQObject obj) { return obj != nullptr ? static_cast<int>(Obj(obj)->faces.size()) : 0; }

int MQAPI RH_MQObj_GetFacePointCount(MQObject obj, int face) {
  return ValidFace(Obj(obj), face) ? static_cast<int>(Obj(obj)->faces[face].points.size()) : 0;
}

// points must hold GetFacePointCount entries, and uv in the next function must hold one per
// corner.
void MQAPI RH_MQObj_GetFacePointArray(MQObject obj, int face, int* points) {
  if (points == nullptr || !ValidFace(Obj(obj), face)) return;
  const RH_FACE& f = Obj(obj)->faces[face];
  std::copy(f.points.begin(), f.points.end(), points);
}

void MQAPI RH_MQObj_GetFaceCoordinateArray(MQObject obj, int face, MQCoordinate* uv) {
  if (uv == nullptr || !ValidFace(Obj(obj), face)) return;
  const RH_FACE& f = Obj(obj)->faces[face];
  std::copy(f.uv.begin(), f.uv.end(), uv);
}

int MQAPI RH_MQObj_GetFaceMaterial(MQObject obj, int face) {
  return ValidFace(Obj(obj), face) ? Obj(obj)->faces[face].material : -1;
}

uint32_t MQAPI RH_MQObj_GetFaceUniqueID(MQObject obj, int face) {
  return ValidFace(Obj(obj), face) ? Obj(obj)->faces[face].uid : 0;
}

int MQAPI RH_MQObj_GetFaceIndexFromUniqueID(MQObject obj, uint32_t unique_id) {
  return obj != nullptr ? Obj(obj)->IndexOfFaceUid(unique_id) : -1;
}

void MQAPI RH_MQObj_SetName(MQObject obj, const char* name) {
  if (obj != nullptr) Obj(obj)->name = name != nullptr ? name : "";
}

int MQAPI RH_MQObj_AddVertex(MQObject obj, MQPoint* point) {
  if (obj == nullptr || point == nullptr) return -1;
  return Obj(obj)->AddVertex(*point);
}

BOOL MQAPI RH_MQObj_DeleteVertex(MQObject obj, int index, BOOL) {
  return obj != nullptr && Obj(obj)->DeleteVertex(index) ? TRUE : FALSE;
}

// Counts corners, not faces, so a vertex used twice in one face counts 2.
int MQAPI RH_MQObj_GetVertexRefCount(MQObject obj, int index) {
  if (!ValidVertex(Obj(obj), index)) return 0;
  int n = 0;
  for (const RH_FACE& f : Obj(obj)->faces)
    for (int p : f.points) n += p == index ? 1 : 0;
  return n;
}

uint32_t MQAPI RH_MQObj_GetVertexUniqueID(MQObject obj, int index) {
  return ValidVertex(Obj(obj), index) ? Obj(obj)->vertices[index].uid : 0;
}

int MQAPI RH_MQObj_GetVertexIndexFromUniqueID(MQObject obj, uint32_t unique_id) {
  return obj != nullptr ? Obj(obj)->IndexOfVertexUid(unique_id) : -1;
}

float MQAPI RH_MQObj_GetVertexWeight(MQObject, int) { return 0.0f; }
void MQAPI RH_MQObj_SetVertexWeight(MQObject, int, float) {}
void MQAPI RH_MQObj_CopyVertexAttribute(MQObject, int, MQObject, int) {}

// The vertex checks and the new index are left to RH_OBJECT::AddFace.
int MQAPI RH_MQObj_AddFace(MQObject obj, int count, int* points) {
  if (obj == nullptr || points == nullptr || count < 0) return -1;
  return Obj(obj)->AddFace(points, count);
}

BOOL MQAPI RH_MQObj_DeleteFace(MQObject obj, int index, BOOL) {
  return obj != nullptr && Obj(obj)->DeleteFace(index) ? TRUE : FALSE;
}

// Points, UVs and colours are reversed together, so each corner keeps its own UV and colour.
BOOL MQAPI RH_MQObj_InvertFace(MQObject obj, int index) {
  if (!ValidFace(Obj(obj), index)) return FALSE;
  RH_FACE& f = Obj(obj)->faces[index];
  std::reverse(f.points.begin(), f.points.end());
  std::reverse(f.uv.begin(), f.uv.end());
  std::reverse(f.colours.begin(), f.colours.end());
  return TRUE;
}

void MQAPI RH_MQObj_SetFaceMaterial(MQObject obj, int face, int material) {
  if (ValidFace(Obj(obj), face)) Obj(obj)->faces[face].material = material;
}

void MQAPI RH_MQObj_SetFaceCoordinateArray(MQObject obj, int face, MQCoordinate* uv) {
  if (uv == nullptr || !ValidFace(Obj(obj), face)) return;
  RH_FACE& f = Obj(obj)->faces[face];
  // Reads exactly one UV per corner of the face from the caller's array.
  std::copy(uv, uv + f.uv.size(), f.uv.begin());
}

uint32_t MQAPI RH_MQObj_GetFaceVertexColor(MQObject obj, int face, int corner) {
  if (!ValidFace(Obj(obj), face)) return 0;
  const RH_FACE& f = Obj(obj)->faces[face];
  // A corner outside the face reads as 0.
  return corner >= 0 && corner < static_cast<int>(f.colours.size()) ? f.colours[corner] : 0;
}

void MQAPI RH_MQObj_SetFaceVertexColor(MQObject obj, int face, int corner, uint32_t color) {
  if (!ValidFace(Obj(obj), face)) return;
  RH_FACE& f = Obj(obj)->faces[face];
  if (corner >= 0 && corner < static_cast<int>(f.colours.size())) f.colours[corner] = color;
}

void MQAPI RH_MQObj_OptimizeVertex(MQObject, float, BOOL*) {}
void MQAPI RH_MQObj_Compact(MQObject) {}
uint32_t MQAPI RH_MQObj_GetVisible(MQObject obj) { return obj != nullptr ? Obj(obj)->visible : 0; }

// Only showing or hiding an object of the current document is checked against the host context.
void MQAPI RH_MQObj_SetVisible(MQObject obj, uint32_t visible) {
  if (obj == nullptr) return;
  if (IsDocumentObject(Obj(obj))) CheckContext("a document object shown or hidden");
  Obj(obj)->visible = visible;
}

// Each property gets a getter that returns the type's zero value for a null handle and a setter
// that ignores a null handle.
#define RH_OBJ_PROPERTY(Name, field, type)                                                  \
  type MQAPI RH_MQObj_Get##Name(MQObject obj) { return obj != nullptr ? Obj(obj)->field : type(); } \
  void MQAPI RH_MQObj_Set##Name(MQObject obj, type v) {                                     \
    if (obj != nullptr) Obj(obj)->field = v;                                                \
  }
RH_OBJ_PROPERTY(PatchType, patch_type, uint32_t)
RH_OBJ_PROPERTY(PatchSegment, patch_segment, int)
RH_OBJ_PROPERTY(Shading, shading, int)
RH_OBJ_PROPERTY(SmoothAngle, smooth_angle, float)
RH_OBJ_PROPERTY(MirrorType, mirror_type, uint32_t)
RH_OBJ_PROPERTY(MirrorAxis, mirror_axis, uint32_t)
RH_OBJ_PROPERTY(MirrorDistance, mirror_distance, float)
RH_OBJ_PROPERTY(LatheType, lathe_type, uint32_t)
RH_OBJ_PROPERTY(LatheAxis, lathe_axis, uint32_t)
RH_OBJ_PROPERTY(LatheSegment, lathe_segment, int)
#undef RH_OBJ_PROPERTY

int MQAPI RH_MQObj_GetIntValue(MQObject obj, int code) {
  // Only codes 260 and 513 are answered; every other code reads 0.
  if (obj == nullptr) return 0;
  if (code == 260) return Obj(obj)->identity;
  if (code == 513) return Obj(obj)->display_colour_on;
  return 0;
}

// Code 513 copies three floats in or out; other codes do nothing.
void MQAPI RH_MQObj_GetFloatArray(MQObject obj, int code, float* values) {
  if (obj != nullptr && values != nullptr && code == 513) memcpy(values, Obj(obj)->display_colour, 3 * sizeof(float));
}

void MQAPI RH_MQObj_SetIntValue(MQObject obj, int code, int value) {
  if (obj != nullptr && code == 513) Obj(obj)->display_colour_on = value;
}

void MQAPI RH_MQObj_SetFloatArray(MQObject obj, int code, const float* values) {
  if (obj != nullptr && values != nullptr && code == 513) memcpy(Obj(obj)->display_colour, values, 3 * sizeof(float));
}

// As for objects, materials held by the document or its drawing lists are not freed here.
void MQAPI RH_MQMat_Delete(MQMaterial mat) {
  RH_DOCUMENT* d = RefHost().document;
  if (mat == nullptr || std::find(d->materials.begin(), d->materials.end(), Mat(mat)) != d->materials.end() ||
      d->IsDrawMaterial(Mat(mat)))
    return;
  delete Mat(mat);
}

// Only codes 259 and 258 are answered; every other code reads 0.
int MQAPI RH_MQMat_GetIntValue(MQMaterial mat, int code) {
  if (mat == nullptr) return 0;
  if (code == 259) return Mat(mat)->identity;
  if (code == 258) return Mat(mat)->value_258;
  return 0;
}

void MQAPI RH_MQMat_GetFloatArray(MQMaterial, int, float*) {}

void MQAPI RH_MQMat_GetName(MQMaterial mat, char* buffer, int size) {
  if (mat == nullptr) return ClearText(buffer, size);
  CopyName(Mat(mat)->name, buffer, size);
}

void MQAPI RH_MQMat_GetColor(MQMaterial mat, MQColor* color) {
  if (mat != nullptr && color != nullptr) *color = Mat(mat)->colour;
}

#define RH_MAT_FLOAT(Name, field)                                                        \
  float MQAPI RH_MQMat_Get##Name(MQMaterial mat) { return mat != nullptr ? Mat(mat)->field : 0.0f; } \
  void MQAPI RH_MQMat_Set##Name(MQMaterial mat, float v) {                               \
    if (mat != nullptr) Mat(mat)->field = v;                                             \
  }
RH_MAT_FLOAT(Alpha, alpha)
RH_MAT_FLOAT(Diffuse, diffuse)
RH_MAT_FLOAT(Ambient, ambient)
RH_MAT_FLOAT(Emission, emission)
RH_MAT_FLOAT(Specular, specular)
RH_MAT_FLOAT(Power, power)
#undef RH_MAT_FLOAT

#define RH_MAT_TEXT(Name, field)                                                 \
  void MQAPI RH_MQMat_Get##Name(MQMaterial mat, char* buffer, int size) {         \
    if (mat == nullptr) return ClearText(buffer, size);                          \
    CopyName(Mat(mat)->field, buffer, size);                                     \
  }                                                                              \
  void MQAPI RH_MQMat_Set##Name(MQMaterial mat, const char* name) {               \
    if (mat != nullptr) Mat(mat)->field = name != nullptr ? name : "";           \
  }
RH_MAT_TEXT(TextureName, texture)
RH_MAT_TEXT(AlphaName, alpha_map)
RH_MAT_TEXT(BumpName, bump_map)
#undef RH_MAT_TEXT

void MQAPI RH_MQMat_SetIntValue(MQMaterial mat, int code, int value) {
  // Only code 258 is stored; every other code is ignored.
  if (mat != nullptr && code == 258) Mat(mat)->value_258 = value;
}

void MQAPI RH_MQMat_SetFloatArray(MQMaterial, int, const float*) {}

void MQAPI RH_MQMat_SetName(MQMaterial mat, const char* name) {
  if (mat != nullptr) Mat(mat)->name = name != nullptr ? name : "";
}

void MQAPI RH_MQMat_SetColor(MQMaterial mat, MQColor* color) {
  if (mat != nullptr && color != nullptr) Mat(mat)->colour = *color;
}

// Does nothing: values is left as the caller passed it.
void MQAPI RH_MQMatrix_FloatValue(float*, int, float*) {}
