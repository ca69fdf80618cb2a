// The plug-in's record of one host object: its vertex records, morph
// targets, weight groups, weight palette, visibility tracks and the display
// copy that shows it while the plug-in is active.
#pragma once

#include <stdint.h>

#include <utility>
#include <vector>

#include "anim/mesh_tracks.h"
#include "anim/track_list.h"
#include "host/host_types.h"
#include "math/mat44.h"
#include "math/rgba8.h"
#include "mesh/boneref.h"
#include "mesh/weitlist.h"

struct DL_MODEL;
struct DL_MORPH;
struct DL_OBJWEIT;
struct DL_OBJVERT;
struct DL_BONE;

enum : uint32_t {
  OBJ_SHOWN = 0x4,
  OBJ_VISIBLE_IN_POSE = 0x8,
  OBJ_MORPH_EDIT = 0x10,
  OBJ_EDITABLE = 0x40,
  OBJ_WEIGHTS_NOT_STORED = 0x400,
  OBJ_USE_WEIGHT = 0x1000,
  OBJ_INITIAL_FLAGS = 0x1054,
};

// One picked vertex.
struct PICK {
  DL_OBJ* object;
  int vertex;
  VEC3 screen;
  float distance_sq;
};

struct PICK_LIST {
  std::vector<PICK> picks;
  int nearest = -1;  // index into picks
  void Add(const PICK& p);
};

// The weights flattened for skinning: rebuilt whenever any weight, group or
// bone link changed (see WeightGeneration). Each entry is a small index into
// the bone matrices the object's weights use, which the pose update copies
// once into `matrices`, and a weight. More bones than an index reaches
// (thousands) are skinned by the reference loop.
enum : uint16_t { SKIN_UNPOSED = 0xFFFF };  // the entry holds its share at the unposed shape

// A vertex's byte in the cache: its kind in the low two bits, its number
// of entries above them, so that the loop finds each vertex's entries by
// counting.
enum SKIN_KIND : uint8_t {
  SKIN_STATIC = 0,           // no entry: the edited shape as it is
  SKIN_ONE = 1 << 2 | 1,     // one entry with a bone: moved fully whatever its weight
  SKIN_FOUR = 4 << 2 | 2,    // four entries, each with a bone
  SKIN_BLEND = 3,            // any other list: SKIN_BLEND | entries << 2
};
const int kSkinMaxBlendEntries = 0xFF >> 2;  // a longer list is skinned by the reference loop
inline uint32_t SkinEntries(uint8_t kind) { return kind >> 2u; }

// The corners of one vertex: (source face, corner) pairs.
typedef std::pair<int32_t, int32_t> FACE_CORNER;
struct CORNER_SPAN {
  const FACE_CORNER* first;
  const FACE_CORNER* last;
  const FACE_CORNER* begin() const { return first; }
  const FACE_CORNER* end() const { return last; }
  size_t size() const { return static_cast<size_t>(last - first); }
  bool empty() const { return first == last; }
};

// What the weight group property dialog sets on a group.
struct GROUP_PROPERTIES {
  bool shown;
  RGBA8 colour;
  bool automatic;
  DL_BONE* bone;  // none: the group holds its vertices at the unposed shape
};

// A bone matrix copied for one update, aligned for whole-row loads.
struct alignas(16) SKIN_MATRIX {
  float m[4][4];
};

struct SKIN_CACHE {
  uint32_t generation = 0;
  bool usable = false;               // false: more bones than an index holds (or entries than a kind
                                     // counts); the reference loop skins
  std::vector<uint8_t> kind;         // per vertex, with its number of entries (SKIN_KIND)
  std::vector<uint16_t> bone;        // per entry: its matrix in matrices (see skinning.cpp), or SKIN_UNPOSED
  std::vector<float> weight;         // per entry
  std::vector<const MAT44*> bones;   // the distinct bone matrices the entries use
  std::vector<SKIN_MATRIX> matrices;  // their copies for one update
};

// One morph target where it differs from the base shape: runs of
// consecutive vertices it moves, ascending, and their positions in it one
// run after another.
struct MORPH_MOVES {
  std::vector<uint32_t> run_first;
  std::vector<uint32_t> run_count;
  std::vector<VEC3> pos;
};

// What the pose update reads and writes, one position per vertex in the
// vertex table's order.
struct POSE_ARRAYS {
  // The targets packed where they move a vertex: built again when the
  // object's shape generation moved on.
  uint32_t morph_generation = 0;
  bool morph_usable = false;          // false: a shape does not hold one position per vertex
  std::vector<MORPH_MOVES> targets;   // per target
  std::vector<VEC3> shape;  // the morph blend of the base and target shapes (none without targets)
  std::vector<VEC3> edit;   // the edited target (or base) while morph targets are edited
  std::vector<VEC3> posed;  // where the pose puts each vertex
};

// The vertices' screen positions as picking last projected them, and what
// they were projected for when the weight pen did: kept while the view and
// the records stay as they were, so that a stroke projects the mesh once.
struct SCREEN_CACHE {
  uint32_t mesh = 0;  // the object's mesh generation then; 0: the view is not known
  MQScene scene = nullptr;
  float view[16];
  float proj[16];
  std::vector<int> probes;  // vertices projected again to check the view
  std::vector<float> probe_values;
  std::vector<VEC3> screen;  // per vertex: its rest position on the screen
};

struct DL_OBJ {
  DL_MODEL* owner = nullptr;
  int32_t object_uid = 0;  // the host object's identity value (260)
  MQObject source = nullptr;
  MQObject display = nullptr;
  uint32_t flags = OBJ_INITIAL_FLAGS;
  std::vector<DL_OBJVERT*> vertices;         // owned; entry i belongs to host vertex i
  std::vector<VEC3> base_shape;              // per vertex: its position in the morph base shape
  std::vector<DL_MORPH*> morphs;             // owned
  std::vector<DL_OBJWEIT*> weight_groups;    // owned
  std::vector<int32_t> face_map;             // source face -> display face, or -1
  std::vector<uint8_t> face_facing;          // per source face: non-zero when it faces the view
  std::vector<FACE_CORNER> corners;          // every vertex's corners, vertex by vertex, each in face order
  std::vector<uint32_t> corner_start;        // per vertex + 1: where its corners begin
  DL_OBJWEIT* current_weight_group = nullptr;
  DL_MORPH* current_morph = nullptr;
  float base_weight = 1.0f;
  TRACK_LIST<DL_OBJTRACK> tracks;  // one per motion
  int32_t palette_slot = 0;
  int32_t palette_entry = 0;
  DL_WEITLIST palette[8];
  int32_t next_weit_id = 1;
  int32_t next_weit_col = 0;
  int32_t saved_source_visibility = 0;
  int32_t display_visibility = -1;
  DL_BONEREF obj_bone;
  int32_t source_index = -1;  // index of the source in the document at the last lookup
  SKIN_CACHE skin;
  POSE_ARRAYS pose;
  // Bumped whenever the vertex records, their rest positions, the corners or
  // the display copy's faces may have changed.
  uint32_t mesh_generation = 1;
  // Bumped (ShapesChanged) by every change of the records' base or target
  // positions, or of where the records stand.
  uint32_t shape_generation = 1;
  SCREEN_CACHE screen_cache;
  // Set by the document reader when it has just built the vertex table and
  // the weight colours from the host object, with its vertex IDs strictly
  // ascending (a rebuild then finds each record in its place): the
  // synchronisation that finishes the load need not build them again.
  bool built_by_reader = false;

  explicit DL_OBJ(DL_MODEL* model) : owner(model) {}
  DL_OBJ(const DL_OBJ&) = delete;
  DL_OBJ& operator=(const DL_OBJ&) = delete;
  // Deletes the display copy too.
  ~DL_OBJ();

  bool HasFlag(uint32_t f) const { return (flags & f) != 0; }
  void SetFlag(uint32_t f, bool on) { flags = on ? (flags | f) : (flags & ~f); }
  int VertexCount() const { return static_cast<int>(vertices.size()); }
  // Vertex j's corners (none before the table was built from the host).
  CORNER_SPAN Corners(int j) const {
    if (static_cast<size_t>(j) + 1 >= corner_start.size()) return {nullptr, nullptr};
    const FACE_CORNER* c = corners.data();
    return {c + corner_start[static_cast<size_t>(j)], c + corner_start[static_cast<size_t>(j) + 1]};
  }

  // Tracks, in step with the model's motions.
  void AddTracks(DL_MOT* m);
  void RemoveTracks(const DL_MOT* m);
  void BindTracks(const DL_MOT* current);
  // Forgets every reference to b (the object's bone, its groups' bones).
  void ClearBoneReferences(const DL_BONE* b);
  void ResolveBoneReferences(const DL_MODEL* model);
  // The same for references already resolved: see DL_BONEREF::Refind.
  void RefindBoneReferences(const DL_MODEL* model);
  void SetObjBone(DL_BONE* b);

  // Binding (obj_binding.cpp).
  // Finds the source by identity in the document; null and -1 when gone.
  MQObject FindSource(int32_t* index) const;
  void RebuildVertexTable();
  void CreateDisplay();
  void DeleteDisplay();
  void WritePositions();
  // Where vertex j shows in the display copy: posed in the motion mode, its
  // edited shape otherwise.
  VEC3 DisplayPosition(int j) const;
  void WriteFaceColours();
  // Whether the display copy shows weight colours.
  bool ShowsWeightColours() const;
  // The display copy's corners of one vertex in its weight colour.
  void WriteVertexColour(int vertex);
  void SetShown(bool on);
  void GetName(char (&buffer)[1024]) const;
  void UpdateScreen(MQScene scene, bool facing);
  bool PickVertices(float x, float y, float radius_sq, PICK_LIST* list);
  // UpdateScreen then PickVertices, as the weight pen does them on every dab,
  // with the same picks: the positions are projected again only when the
  // view or the records changed, and facing is found only for the faces of
  // the vertices within reach.
  bool PickInView(MQScene scene, bool facing, float x, float y, float radius_sq, PICK_LIST* list);

  // Weights (obj_weights.cpp).
  DL_OBJWEIT* NewGroup();
  DL_OBJWEIT* GroupForBone(DL_BONE* bone);
  void DeleteGroup(DL_OBJWEIT* g);
  DL_OBJWEIT* FindGroupById(int32_t id) const;
  DL_OBJWEIT* FindGroupByBone(const DL_BONE* bone) const;
  int IndexOfGroup(const DL_OBJWEIT* g) const;
  // Shown flag, colour, automatic flag and bone, in that order; true when
  // any of them changed.
  bool SetGroupProperties(DL_OBJWEIT* g, const GROUP_PROPERTIES& p);
  void SetVertexWeight(int vertex, DL_OBJWEIT* g, float w);
  // True when the vertex's list or the object's groups changed.
  bool SetVertexWeightForBone(int vertex, DL_BONE* bone, float w);
  float GetVertexWeight(int vertex, const DL_OBJWEIT* g) const;
  float GetVertexWeightForBone(int vertex, const DL_BONE* bone) const;
  // The weight commands; each returns whether a weight list changed.
  bool ClearAllWeights();
  bool ClearCurrentGroup();
  bool FillCurrentGroup();
  bool NormalizeAll();
  bool AutoWeights();
  void Recolour();
  int32_t NextGroupId();
  RGBA8 NextGroupColour();

  // Morph targets (morph.cpp).
  DL_MORPH* NewMorph();
  void DeleteMorph(DL_MORPH* t);
  DL_MORPH* DuplicateMorph();
  // Each reports whether it changed anything (a name, group, weight, key or
  // flag), so that an edit that changes nothing records no undo step.
  bool SetMorphProperties(DL_MORPH* t, const char* name, int32_t group);
  // blend: false when a full pose update follows, which blends from the
  // keys just set (a right-drag step need not blend twice).
  bool SetMorphWeight(DL_MORPH* t, float w, bool blend = true);
  DL_MORPH* FindMorphByName(const char* name) const;
  int IndexOfMorph(const DL_MORPH* t) const;
  bool SetMorphEdit(bool on);
  void ApplyGroupLimits();
  // Whoever changes a base or target position, or the vertex table, says
  // so: the pose update's packed copy of them is built again.
  void ShapesChanged() { ++shape_generation; }
  // Vertex j in the base shape, and in target k (the base where the target
  // holds no position for it). Each shape holds one position per vertex,
  // its own: a new base position leaves every target where it was.
  VEC3 BasePosition(int j) const;
  VEC3 TargetPosition(int k, int j) const;
  // Each marks the vertex for the undo history and says ShapesChanged.
  void SetBasePosition(int j, const VEC3& p);
  void SetTargetPosition(int k, int j, const VEC3& p);
  // The morph blend of every vertex into pose.shape: base * base weight +
  // target 0 * its weight + target 1 * its weight ..., in that order.
  // Without targets the blend is the base, and pose.shape is left empty.
  void BlendMorphs();
  // The same one vertex after another: the fast blend must give its bits.
  void BlendMorphsReference();
  // The edited shape when it is the blend (the base without targets),
  // blended first when that is due.
  const VEC3* BlendedShape();

  // Skinning (skinning.cpp).
  // Whether the edited shape is a target's (or the base) as the user edits
  // it; otherwise it is the morph blend, which is the base without targets.
  bool EditsTarget() const;
  // The shape vertex j has before the pose: the current target (or the
  // base) while targets are edited, the morph blend otherwise.
  VEC3 EditedShape(int j) const;
  // Where the last pose update put vertex j (its edited shape before any).
  VEC3 PosedPosition(int j) const;
  void Deform();
  // The weight lists of the vertices in the ranges [first, end) were read
  // in place, and nothing else the skinning cache holds changed since the
  // weight generation `before`: a cache current then takes their entries
  // (when each keeps its number of them) and is current again; otherwise it
  // is built again when next needed.
  void SkinCacheFollows(uint32_t before, const std::vector<std::pair<int, int>>& changed);
  void DeformReference();

  // The pose step for this object: visibility and morph weights from the
  // current tracks, then the morph blend.
  void EvaluateTracks();
};
