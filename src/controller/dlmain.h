// The controller: the plug-in's single object. It owns the panels, the
// settings, the command mode and, while a document is open, the model of
// that document, and follows the host's documents, activation and undo.
#pragma once

#include <stdint.h>

#include <functional>
#include <utility>
#include <vector>

#include "controller/panels.h"
#include "controller/tools.h"
#include "export/gltf_export.h"
#include "host/plugin_classes.h"
#include "math/vector.h"
#include "model/undo_buffer.h"
#include "ui/uwinpos.h"

struct DL_MODEL;

enum : uint32_t {
  PLUGIN_PRODUCT = 0x0A695FD7,
  PLUGIN_ID = 0x82FE07AC,
};

// The alignment dialog's settings, kept between runs; the reference bone
// by identifier, since the bone may be gone by the next run.
struct ALIGN_PARAM {
  int axis = 0;
  VEC3 value;
  bool use_reference = false;
  int32_t reference_id = 0;
  bool exclude_pivot = false;
  bool exclude_target = false;
  bool exclude_roll = false;
};

enum MODE { MODE_MAKE = 0, MODE_SELECT = 1, MODE_MOVE = 2, MODE_WEIGHT = 3, MODE_MOTION = 4, MODE_MORPH = 5, MODE_COUNT };

class DLMAIN : public MQCommandPlugin {
 public:
  DLMAIN();
  ~DLMAIN() override;

  // Host events.
  void GetPlugInID(uint32_t* product, uint32_t* id) override;
  const char* GetPlugInName() override;
  const char* EnumString() override;
  BOOL Initialize() override;
  void Shutdown() override;
  BOOL SetActive(MQDocument doc, BOOL on) override;
  BOOL IsActive(MQDocument doc) override;
  void OnHostMinimize(MQDocument doc, BOOL minimised) override;
  void OnNewDocument(MQDocument doc, const char* filename, NEW_DOC_PARAM* param) override;
  void OnEndDocument(MQDocument doc) override;
  void OnSaveDocument(MQDocument doc, const char* filename, SAVE_DOC_PARAM* param) override;
  BOOL OnUndo(MQDocument doc, int state) override;
  BOOL OnRedo(MQDocument doc, int state) override;
  void OnUpdateUndo(MQDocument doc, int state, int size) override;
  void OnObjectModified(MQDocument doc) override;
  void OnUpdateObjectList(MQDocument doc) override;
  void OnNotify230(MQDocument doc) override;
  void OnSceneChanged(MQDocument doc, MQScene scene) override;
  bool RunCallback(MQDocument doc, void* option) override;
  // The tools in the views (tools.cpp).
  void OnDrawView(MQDocument doc, MQScene scene, int width, int height) override;
  BOOL OnLeftDown(MQDocument doc, MQScene scene, MOUSE_STATE* state) override;
  BOOL OnLeftDrag(MQDocument doc, MQScene scene, MOUSE_STATE* state) override;
  BOOL OnLeftUp(MQDocument doc, MQScene scene, MOUSE_STATE* state) override;
  BOOL OnRightDown(MQDocument doc, MQScene scene, MOUSE_STATE* state) override;
  BOOL OnRightDrag(MQDocument doc, MQScene scene, MOUSE_STATE* state) override;
  BOOL OnRightUp(MQDocument doc, MQScene scene, MOUSE_STATE* state) override;
  BOOL OnMouseHover(MQDocument doc, MQScene scene, MOUSE_STATE* state) override;
  BOOL OnKeyPress(MQDocument doc, MQScene scene, int key, MOUSE_STATE* state) override;

  // Services for the panels and tools.
  void RequestRedraw();
  void RefreshPanels();
  void RedrawAndRefresh();
  void RequestUndoStep();
  // The records take over what the host reported changed (objects added,
  // deleted, edited), with the pose where the display shows it; false when
  // nothing was pending.
  bool SyncObjects();
  // SyncObjects, and the pose where the display shows it in any case.
  void SyncModel();
  void SetMode(int m);
  void ShowPanelSet(bool on);
  void StopPlayback();
  // The display switch "選択面": only the selected faces are shown, or all;
  // the display copies are rebuilt while active.
  void ToggleSelectedFaces();
  bool Freeze(void* owner);
  void ToggleEnabled(void* owner);
  // Refreshes one panel when the current panel set shows it.
  void RefreshPanel(int panel);
  // The bones' selection changed outside the tools (keys, menus): the
  // selection frame and its manipulator follow it.
  void SelectionChanged();
  // Shows the debug panel exactly when the plug-in is enabled and the
  // setting asks for it.
  void ApplyDebugSetting();

  // The commands of the menus (commands.cpp): the operation of the id, then
  // its refresh and undo rules when it changed something. False for an id
  // that is not a menu command here.
  bool RunCommand(int id);
  // The bone list row's menu: re-parent the selected bones at that bone.
  bool RunRowCommand(int id, int32_t bone_id);
  void OpenHelp();
  void ToggleUndeformedObjects();
  void RunAlignment(void* owner);
  void RunMaterialOptions(void* owner);
  void RunObjectOptions(void* owner, int32_t object_uid);
  void RunMotionBoneProperties(void* owner);
  // The same dialog on the keys at one frame (a key frame of the timeline).
  void RunMotionBonePropertiesAt(void* owner, float frame);
  // The dialog's "リセット": the current bone's track takes the identity
  // pose at the frame the dialog shows; one undo step.
  void ResetMotionBone(float frame);
  // One tick of the timeline's playback timer on the current motion: the
  // next frame and the pose there. False when the motion does not play (or
  // no longer does after this tick): the timer then stops.
  bool AdvancePlayback();
  void RunOptionDialog(void* owner);
  void RunVersionDialog();
  bool LoadBvh(void* owner);
  // The weight panel's buttons: a new group for the current object, the
  // current group deleted; each one undo step. False when nothing changed.
  bool NewWeightGroup();
  bool DeleteWeightGroup();
  // After an edit of weights or weight groups: the weight colours
  // recomputed and shown, the views and panels refreshed, one undo step.
  void WeightsEdited();
  // After a change of what the weight colours show: recomputed, shown and
  // redrawn, no undo step.
  void RecolourWeights();
  // An object's shown or editable flag inverted (the object list's boxes);
  // the display copy follows at once. False without that object.
  bool ToggleObjectFlag(int32_t object_uid, uint32_t flag);

  // Runs document work directly inside a host event, or through the host's
  // callback when a panel's message handler runs outside any.
  bool DocumentWork(const std::function<void()>& work);

  // Settings in the registry (settings.cpp).
  void LoadSettings();
  void SaveSettings();

  // The bracket around every panel message: it counts only while a model
  // exists and the controller is initialised, and whether it counts is
  // decided when it opens.
  bool OpenPanelBracket();
  void ClosePanelBracket();

  DL_PANELS* panels = nullptr;
  UWINPOS placements[PLACEMENT_COUNT];
  BOOL panel_visible[PANEL_SET_COUNT] = {};
  void* instance = nullptr;
  MQDocument document = nullptr;
  DL_MODEL* model = nullptr;
  char help_path[1024] = "";
  // The open document's file as the host named it (empty for a new one):
  // the exports start from its name.
  char document_path[1024] = "";
  float gltf_scale = GLTF_DEFAULT_SCALE;  // metres per unit, registry "gltf_scale"
  BOOL enabled = TRUE;
  BOOL enabled_next = TRUE;
  BOOL initialized = FALSE;
  BOOL active = FALSE;
  BOOL save_settings = FALSE;
  BOOL objects_dirty = FALSE;
  BOOL show_debug = FALSE;
  BOOL sub_initialized = FALSE;
  BOOL panels_created = FALSE;
  int mode = MODE_SELECT;
  int panel_depth = 0;
  MQWindow main_window = nullptr;
  DL_UNDOBUFF undo;
  // The history's limit in bytes ("undo_limit").
  uint32_t undo_limit = UNDO_DEFAULT_LIMIT;
  // The host's objects as they are now, numbered: a new number whenever the
  // host says they changed, the number of the state an undo returns to.
  uint32_t host_version = 0;
  uint32_t host_versions_made = 0;
  // Bumped whenever the model's records are replaced (another document,
  // undo, redo, freeze): whoever held a record looks it up again by
  // identifier.
  uint32_t model_generation = 0;
  // What the undeformed-object switch hid, by identity, with the
  // visibility each had; kept apart from what activation remembers.
  std::vector<std::pair<int32_t, uint32_t>> hidden_by_switch;
  // The current bone changed since the make tool last drew.
  BOOL bone_changed = FALSE;
  ALIGN_PARAM align;
  TOOL_STATE tools;
  // Chosen in the tool option panels.
  int make_kind = 0;    // 0 child, 1 sibling
  int manip_kind = 0;   // 0 translate, 1 rotate, 2 scale
  int select_kind = 0;  // 0 click, 1 range; read by nothing else

 private:
  void InitializeSub();
  void PointModelAt(MQDocument doc);
  void SwitchDeformationDisplay(bool on);
  void ApplyModeToModel();
  void RecordsReplaced();
  // The tools' state that belongs to a document: the make tool's chain, the
  // selection frame, a band, a drag.
  void ForgetDocumentTools();
  // Activation and the undeformed-object switch both hide host objects;
  // each keeps the visibility an object really has (commands.cpp).
  void KeepSwitchedVisibility(bool activating);
  // Every object the undeformed-object switch hid shows again what it had
  // (while active, the object's remembered visibility gets it).
  void ShowSwitchedObjects();
  BOOL RestoreState(int state, bool redo);
  uint32_t NewHostVersion() { return ++host_versions_made != 0 ? host_versions_made : ++host_versions_made; }
  // Tools (tools.cpp).
  bool ToolPrologue(MQDocument doc, const MOUSE_STATE* state);
  void RecomputeFrame();
  void StartDrag(const VIEW& view);
  // The move tool's drag left every bone where it was when it began.
  bool BonesWhereTheDragBegan() const;
  bool KeysWhereTheDragBegan() const;
  bool DragStillValid() const;
  void EndDrag();
  // Ends whatever gesture is under way (a drag, a stroke, a band): what it
  // changed is one undo step.
  void EndGesture();
  void MakeClick(const VIEW& view);
  void SelectPress(const VIEW& view, bool ctrl);
  void PosePress(const VIEW& view);
  void MoveByDrag(const VIEW& view);
  void PoseDrag(const VIEW& view, bool keep_descendants);
  void PenStroke(MQScene scene);
  BOOL BoneKey(int key, bool ctrl, bool shift);
  BOOL MotionKey(int key, bool ctrl);
};
