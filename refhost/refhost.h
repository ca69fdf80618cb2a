// The reference host: our stand-in for the host modeller. It implements
// every host function under its own name (RH_ plus the host's name), so
// that native test binaries can hold it beside the plug-in's function table;
// refhost.exe exports the same functions under the host's names.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/host_functions.h"
#include "refhost/corner_list.h"
#include "refhost/render.h"
#include "refhost/xml_store.h"

extern "C" {
#define RH_DECLARE(ret, name, params, args) ret MQAPI RH_##name params;
MQ_HOST_FUNCTIONS(RH_DECLARE)
#undef RH_DECLARE
}

struct RH_VERTEX {
  MQPoint pos;
  uint32_t uid;
};

struct RH_FACE {
  RH_CORNER_LIST<int> points;
  int material = -1;
  RH_CORNER_LIST<MQCoordinate> uv;    // one per point
  RH_CORNER_LIST<uint32_t> colours;   // one per point, packed 0xAABBGGRR
  uint32_t uid = 0;
};

// A host object: vertices with unique identifiers that survive reordering,
// additions and deletions, faces of any size, and display settings.
struct RH_OBJECT {
  std::string name;
  // Set when the object left the document (deleted, or dropped by an undo)
  // while the host still keeps its memory: any later use by the plug-in is
  // reported as a fault instead of reading freed memory.
  bool dead = false;
  int32_t identity = 0;  // the value 260, unique in its document
  uint32_t visible = 0xFFFFFFFFu;
  std::vector<RH_VERTEX> vertices;
  std::vector<RH_FACE> faces;
  uint32_t next_vertex_uid = 1;
  uint32_t next_face_uid = 1;
  uint32_t patch_type = 0;
  int patch_segment = 1;
  int shading = 1;
  float smooth_angle = 59.5f;
  uint32_t mirror_type = 0;
  uint32_t mirror_axis = 1;
  float mirror_distance = 0;
  uint32_t lathe_type = 0;
  uint32_t lathe_axis = 0;
  int lathe_segment = 12;
  // Drawing objects (requests 200 and 210).
  bool draw_object = false;
  bool instant = false;        // discarded after the drawing pass
  int visibility = 0;          // drawing flags: 1 vertices, 2 edges, 4 faces
  int display_colour_on = 0;   // value 513
  float display_colour[3] = {1, 1, 1};

  int AddVertex(const MQPoint& p);
  // Removes the vertex and every face that uses it.
  bool DeleteVertex(int index);
  // New vertex i is old vertex order[i]; faces follow their vertices.
  bool ReorderVertices(const std::vector<int>& order);
  // Returns the new face's index, or -1 for a point that is not a vertex
  // or for fewer than three points (one, for a drawing object: its faces
  // of one and two points are points and lines).
  int AddFace(const std::vector<int>& points, int material = -1);
  int AddFace(const int* points, int count, int material = -1);
  bool DeleteFace(int index);
  int IndexOfVertexUid(uint32_t uid) const;
  // Unique ID -> index, rebuilt whenever an answer no longer holds.
  mutable std::unordered_map<uint32_t, int> uid_index;
  int IndexOfFaceUid(uint32_t uid) const;
};

struct RH_MATERIAL {
  std::string name;
  bool dead = false;  // as RH_OBJECT::dead
  int32_t identity = 0;  // the value 259
  MQColor colour = {1, 1, 1};
  float alpha = 1, diffuse = 0.8f, ambient = 0.6f, emission = 0, specular = 0, power = 5;
  int value_258 = 0;
  std::string texture, alpha_map, bump_map;
  bool draw_material = false;
  bool instant = false;
};

// A view: a camera (view matrix) and a projection onto a width x height
// pixel screen, perspective or orthographic. Screen x grows to the right,
// y downwards; the depth is 0 at the near plane and 1 at the far plane.
struct RH_SCENE {
  int width = 640;
  int height = 480;
  float view[16];  // row-major, row vectors: camera = world * view
  float proj[16];  // clip = camera * proj
  // What the matrices were made from, so that the camera can be turned
  // and framed.
  MQPoint eye;
  MQPoint target;
  float fov_y = 45;          // degrees, perspective
  float ortho_height = 0;    // world units seen from top to bottom; 0: perspective
  float near_z = 0.1f;
  float far_z = 1000;

  RH_SCENE();
  // A perspective camera at eye looking at target, y up, with the vertical
  // field of view.
  void LookAt(const MQPoint& eye, const MQPoint& target, float fov_y_degrees, float near_z, float far_z);
  // An orthographic camera at eye looking at target, y up (z up when
  // looking straight down or up), showing `height` world units from top to
  // bottom.
  void Ortho(const MQPoint& eye, const MQPoint& target, float height, float near_z, float far_z);
  // Turns the eye about the target: yaw about the world's y axis, then
  // pitch towards it, in degrees (the pitch stays within +-89).
  void Orbit(float yaw_degrees, float pitch_degrees);
  // Keeps the direction of view and brings the box [lo, hi] into the middle
  // of the view, filling about 80% of its height.
  void Frame(const MQPoint& lo, const MQPoint& hi);
  bool WorldToScreen(const float world[3], float screen[3]) const;
  bool ScreenToWorld(const float screen[3], float world[3]) const;
};

struct RH_DOCUMENT {
  bool dead = false;  // closed, kept only so that a late use is reported
  std::vector<RH_OBJECT*> objects;
  std::vector<RH_MATERIAL*> materials;
  std::vector<RH_OBJECT*> draw_objects;
  std::vector<RH_MATERIAL*> draw_materials;
  int current_object = -1;
  int current_material = -1;
  int32_t next_object_identity = 1;
  int32_t next_material_identity = 1;
  // Selections as (object index, vertex or face index).
  std::vector<std::pair<int, int>> selected_vertices;
  std::vector<std::pair<int, int>> selected_faces;
  RH_SCENE scene;  // the first view, perspective
  // Further views (front, side and top, orthographic), used once a host
  // shows several views: every redraw then draws each in turn.
  std::vector<std::unique_ptr<RH_SCENE>> more_views;
  RH_XML_ELEMENT plugin_data{"Plugin"};  // the element plug-ins store their data in
  ~RH_DOCUMENT();

  // Host-side edits, as the user makes them in the host.
  RH_OBJECT* AddObject(const char* name);
  bool DeleteObject(int index);
  // The object or material leaves the document (selections, face materials
  // and the current index follow) without being freed; NULL for a bad index.
  RH_OBJECT* TakeObject(int index);
  RH_MATERIAL* AddMaterial(const char* name);
  bool DeleteMaterial(int index);
  RH_MATERIAL* TakeMaterial(int index);
  // The document and everything in it are gone for the host.
  void MarkDead();
  bool MoveMaterial(int from, int to);
  bool IsDrawObject(const RH_OBJECT* o) const;
  bool IsDrawMaterial(const RH_MATERIAL* m) const;
  int ViewCount() const { return 1 + static_cast<int>(more_views.size()); }
  RH_SCENE* View(int index);
  // Four views as a modeller shows them: the perspective view, then front
  // (looking along -z), side (along -x) and top (down -y), orthographic,
  // each framing [lo, hi]. One view again with show_four false.
  void SetFourViews(bool show_four, const MQPoint& lo, const MQPoint& hi);
  // The bounds of what is shown: visible objects and drawing objects.
  bool ShownBounds(MQPoint* lo, MQPoint* hi) const;
};

// One key of a recorded request: its name, the value pointer as passed and
// what it pointed at when the request arrived: the integer, for the keys the
// host reads as integers; the handle, for "result".
struct RH_REQUEST_KEY {
  std::string key;
  void* value;
  bool has_int;
  int int_value;
  void* result_before;
};

struct RH_REQUEST {
  int code;
  uint32_t product;
  uint32_t id;
  int32_t index;
  std::vector<RH_REQUEST_KEY> keys;

  const RH_REQUEST_KEY* Find(const char* key) const;
};

// The view switches that GetViewOptions answers.
struct RH_VIEW_OPTIONS {
  int show_vertex = 1;
  int show_line = 1;
  int show_face = 1;
  int front_only = 0;
  int show_bkimg = 0;
};

typedef int(MQAPI* RH_PLUGIN_EVENT)(MQDocument doc, int code, void* option);

class RH_HISTORY;

struct REFHOST {
  RH_DOCUMENT* document = nullptr;
  MQWindow main_window = nullptr;
  RH_VIEW_OPTIONS view_options;
  std::vector<RH_REQUEST> requests;
  int station_callbacks = 0;
  RH_PLUGIN_EVENT plugin_event = nullptr;  // the plug-in's MQOnEvent
  int undo_state = 0;
  int draw_passes = 0;
  bool drawing = false;
  // Each view rendered at every drawing pass (off unless asked for: most
  // tests need no pictures), one image per view of the latest pass.
  bool render_views = false;
  RH_RENDER_STYLE render_style;
  std::vector<RH_IMAGE> images;
  // Copies of the instant drawing objects of the latest pass, per view, for
  // checks of what the plug-in drew after the host has discarded them.
  bool keep_pass = false;
  std::vector<std::vector<RH_OBJECT>> last_pass;
  // Called after every drawing pass, so that the host's windows show it.
  void (*after_draw)() = nullptr;
  // The host's undo history; without one, undo states are only counted.
  RH_HISTORY* history = nullptr;
  // How deeply the host is inside an event it sent or a callback it runs.
  // With check_context set, document work requested at depth 0 (outside
  // any event or callback) is a fault, as it would be in the host.
  int context_depth = 0;
  bool check_context = false;
  // What the plug-in did that the host does not allow; the scenario runner
  // fails on the first.
  std::vector<std::string> faults;
};

// The host's state: one current document.
REFHOST& RefHost();
// Discards the document and the recorded requests and opens a new document.
void RefHostReset();
// Records a fault of the plug-in (see REFHOST::faults).
void RefHostFault(const std::string& text);

// Draws every view: event 110 for each, then (when asked) the view is
// rendered and its instant drawing objects kept, and the instant drawing
// objects and materials are discarded before the next view is drawn.
void RefHostDrawViews();
// Records an undo step: a new undo state, announced with event 212.
void RefHostRecordUndo();
// The document events, as the host sends them: a document opened (200,
// with its plug-in element) and saved (202, into a fresh element that then
// becomes the document's). Returns what the plug-in answered; *save_uid
// tells whether the plug-in asked for unique identifiers to be kept.
int RefHostNewDocumentEvent();
int RefHostSaveDocumentEvent(const char* filename, int* save_uid);

// Maps a host function name to the reference host's implementation; NULL
// for names the host does not have. A name listed in `missing` (for tests of
// incomplete hosts) is reported absent.
void* RefHostLookup(void* missing, const char* name);
