#include "controller/dlmain.h"

#include "anim/motion.h"
#include "base/log.h"
#include "base/text.h"
#include "controller/clipboard_commands.h"
#include "host/host_event_depth.h"
#include "host/host_table.h"
#include "host/plugin_entry.h"
#include "mesh/obj.h"
#include "model/model.h"
#include "persist/document_schema.h"
#include "ui/clipboard.h"

namespace {

DLMAIN* g_plugin = nullptr;

struct MODE_INFO {
  int display_mode;   // the model's display mode
  int panels[4];      // shown besides the command panel; -1 ends
};

const MODE_INFO kModes[MODE_COUNT] = {
    {4, {PANEL_BONELIST, PANEL_OBJLIST, PANEL_MAKE, -1}},                 // MODE_MAKE
    {4, {PANEL_BONELIST, PANEL_OBJLIST, PANEL_SELECT, -1}},               // MODE_SELECT
    {4, {PANEL_BONELIST, PANEL_OBJLIST, PANEL_MOVE, -1}},                 // MODE_MOVE
    {6, {PANEL_OBJLIST, PANEL_OBJWEIT, PANEL_WEITPEN, -1}},               // MODE_WEIGHT
    {4, {PANEL_BONELIST, PANEL_OBJLIST, PANEL_TRACK, PANEL_MOTLIST}},     // MODE_MOTION
    {7, {PANEL_OBJLIST, PANEL_OBJMORPH, -1, -1}},                         // MODE_MORPH
};

// The order in which the panel set is shown and hidden.
const int kShowOrder[PANEL_SET_COUNT] = {PANEL_COMMAND, PANEL_TRACK,   PANEL_BONELIST, PANEL_OBJLIST,
                                         PANEL_MOTLIST, PANEL_OBJWEIT, PANEL_OBJMORPH, PANEL_WEITPEN,
                                         PANEL_SELECT,  PANEL_MOVE,    PANEL_MAKE};
// The order in which visible panels refresh (the command panel first).
const int kRefreshOrder[] = {PANEL_OBJMORPH, PANEL_OBJWEIT, PANEL_BONELIST, PANEL_OBJLIST,
                             PANEL_TRACK,    PANEL_MOTLIST, PANEL_WEITPEN};

void RunWork(MQDocument, void* user_data) { (*static_cast<const std::function<void()>*>(user_data))(); }

}  // namespace

MQBasePlugin* GetPluginClass() {
  if (g_plugin == nullptr) g_plugin = new DLMAIN();
  return g_plugin;
}

void DestroyPluginClass() {
  delete g_plugin;
  g_plugin = nullptr;
}

DLMAIN::DLMAIN() {
  // These placements always carry the panel's size, whether or not the
  // settings could be read.
  for (int p = 0; p < PLACEMENT_COUNT; ++p)
    if (PlacementKeepsSize(p)) placements[p].with_size = 1;
  panels = PanelsNew(this);
}

DLMAIN::~DLMAIN() {
  // Runs at library unload: only memory and windows that still exist go.
  // The host objects were dealt with at shutdown, and the host may be gone:
  // the model forgets it before its records go.
  if (model != nullptr) {
    model->plugin = nullptr;
    model->document = nullptr;
  }
  delete model;
  model = nullptr;
  PanelsDelete(panels);
  panels = nullptr;
}

void DLMAIN::GetPlugInID(uint32_t* product, uint32_t* id) {
  if (product != nullptr) *product = PLUGIN_PRODUCT;
  if (id != nullptr) *id = PLUGIN_ID;
}

const char* DLMAIN::GetPlugInName() { return "ボーンプラグイン Copyright (C) Rigvane developers"; }

const char* DLMAIN::EnumString() { return "Rigvane"; }

// ---- lifecycle

BOOL DLMAIN::Initialize() {
  if (initialized) return TRUE;
  instance = GetModuleInstance();
  // A host that could not be bound is never called.
  main_window = MQ_GetWindowHandle != nullptr ? MQ_GetWindowHandle() : nullptr;
  LoadSettings();
  enabled_next = enabled;
  if (!PanelExists(panels, PANEL_COMMAND)) PanelsCreateCommand(panels);
  if (enabled) InitializeSub();
  save_settings = TRUE;
  initialized = TRUE;
  return TRUE;
}

void DLMAIN::InitializeSub() {
  if (sub_initialized) return;
  ClipboardFormats();
  PanelsCreateOthers(panels);
  DLLog("DLMAIN::InitializeSub ***");
  sub_initialized = TRUE;
  panels_created = TRUE;
  ApplyDebugSetting();
}

void DLMAIN::Shutdown() {
  if (!initialized) return;
  // The host is still there: playback stops, panels hide, and the display
  // is switched off now rather than at library unload: the display copies
  // and the material go and every object shows what it had. The model stays
  // until the library unloads, since a host may still save the document
  // after this event.
  StopPlayback();
  for (int p : kShowOrder) PanelShow(panels, p, false);
  PanelShow(panels, PANEL_DEBUG, false);
  if (model != nullptr && enabled) {
    bool was_active = active != FALSE;
    active = FALSE;
    if (was_active) SwitchDeformationDisplay(false);
    ShowSwitchedObjects();
  }
  if (save_settings) SaveSettings();
  ClipboardShutdown();
  initialized = FALSE;
}

// ---- activation

BOOL DLMAIN::IsActive(MQDocument) { return active; }

void DLMAIN::PointModelAt(MQDocument doc) {
  document = doc;
  if (model != nullptr) model->document = doc;
}

BOOL DLMAIN::SetActive(MQDocument doc, BOOL on) {
  bool was = active != FALSE;
  active = on ? TRUE : FALSE;
  StopPlayback();
  PointModelAt(doc);
  // A gesture under way ends with the switch, as with a mode change.
  if (!active) EndGesture();
  // The display is switched before the panels show: switching on takes
  // over what the host changed meanwhile (objects deleted, added or
  // reordered while the plug-in was off), and a panel shown refreshes from
  // the records at once. A repeated switch changes nothing but takes over
  // what is pending.
  if (enabled)
    DocumentWork([this, was] {
      if (was != (active != FALSE)) SwitchDeformationDisplay(active != FALSE);
      else if (active) SyncModel();
    });
  ShowPanelSet(active != FALSE);
  RequestRedraw();
  // Records shown while inactive may be stale.
  if (active) RefreshPanels();
  return on;
}

void DLMAIN::SwitchDeformationDisplay(bool on) {
  if (model != nullptr) model->document = document;
  bool from_descendants = false;
  void* host_panel = FindHostObjectPanel(main_window, &from_descendants);
  if (on) {
    // Taken over while the model still counts as off: the display is built
    // below, once, over every object.
    SyncModel();
    if (model != nullptr) {
      model->SetFlag(MODEL_ACTIVE, true);
      model->SwitchDisplay(true);
      KeepSwitchedVisibility(true);
      model->SelectCurrentObject();
    }
    if (host_panel != nullptr) {
      ShowHostWindow(host_panel, false);
      if (from_descendants) PanelsTakeHostPanelPlace(panels, host_panel);
    }
    return;
  }
  if (model != nullptr) {
    model->SetFlag(MODEL_ACTIVE, false);
    model->SwitchDisplay(false);
    KeepSwitchedVisibility(false);
  }
  if (host_panel != nullptr) ShowHostWindow(host_panel, true);
}

void DLMAIN::OnHostMinimize(MQDocument doc, BOOL minimised) {
  if (!enabled) return;
  if (show_debug) PanelShow(panels, PANEL_DEBUG, !minimised);
  if (!active) return;
  PointModelAt(doc);
  // The panels shown again read the host's objects through the records.
  if (!minimised) SyncObjects();
  ShowPanelSet(!minimised);
  if (!minimised) RefreshPanels();
}

// ---- documents

void DLMAIN::OnNewDocument(MQDocument doc, const char* filename, NEW_DOC_PARAM* param) {
  if (!enabled) return;
  StopPlayback();
  DLLog("OnNewDocument");
  document = doc;
  CopyText(document_path, sizeof document_path, filename);
  bone_changed = TRUE;
  if (model != nullptr) {
    // A host that opens without closing first: the old data goes.
    PanelsDropRecords(panels);
    delete model;
  }
  model = new DL_MODEL();
  ++model_generation;
  hidden_by_switch.clear();
  model->document = doc;
  model->plugin = this;
  ApplyModeToModel();
  if (!ShiftKeyHeld()) {
    if (param != nullptr && param->xml_elem != nullptr) ReadDocument(model, param->xml_elem);
  } else {
    DLLog("Rigvane情報をロードしません");
  }
  if (!model->motions.empty()) model->MakeCurrentMotion(model->motions[0]);
  else model->NewNamedMotion();
  // What was read refers to bones and objects by identifier: finishing the
  // load resolves them and binds the objects. The display is built below,
  // once, so the model learns that it is active only then.
  model->FinishLoading();
  model->SetFlag(MODEL_ACTIVE, active != FALSE);
  objects_dirty = FALSE;
  host_version = NewHostVersion();
  model->host_version = host_version;
  SyncModel();
  for (DL_OBJ* o : model->objects)
    if (o->source != nullptr) o->saved_source_visibility = static_cast<int32_t>(MQObj_GetVisible(o->source));
  if (active) {
    model->SwitchDisplay(true);
    model->SelectCurrentObject();
  }
  model->current_bone = nullptr;
  bone_changed = TRUE;
  ForgetDocumentTools();
  undo.Clear();
  undo.Record(0, 1, model);
  RedrawAndRefresh();
}

void DLMAIN::OnEndDocument(MQDocument doc) {
  DLLog("OnEndDocument");
  StopPlayback();
  document = doc;
  if (model != nullptr) {
    model->document = doc;
    PanelsDropRecords(panels);
    delete model;
    model = nullptr;
    ++model_generation;
  }
  hidden_by_switch.clear();
  undo.Clear();
  ForgetDocumentTools();
  PanelsEmptyLists(panels);
  RedrawAndRefresh();
  // Nothing may reach the ended document any more: commands that arrive
  // before the next one find none.
  document = nullptr;
}

void DLMAIN::OnSaveDocument(MQDocument doc, const char* filename, SAVE_DOC_PARAM* param) {
  if (!enabled) return;
  DLLog("OnSaveDocument");
  // Saved under another name: that is the document's name from now on.
  if (filename != nullptr && filename[0] != '\0') CopyText(document_path, sizeof document_path, filename);
  if (model == nullptr) return;
  PointModelAt(doc);
  StopPlayback();
  if (active) {
    for (DL_OBJ* o : model->objects)
      if (o->source != nullptr) MQObj_SetVisible(o->source, static_cast<uint32_t>(o->saved_source_visibility));
  }
  if (ShiftKeyHeld()) {
    DLLog("セーブしません");
    return;
  }
  if (param != nullptr) WriteDocument(model, param);
}

void DLMAIN::OnObjectModified(MQDocument doc) {
  if (!enabled) return;
  objects_dirty = TRUE;
  host_version = NewHostVersion();
  if (active && model != nullptr) {
    DLLog("OnObjectModified");
    document = doc;
  }
}

void DLMAIN::OnUpdateObjectList(MQDocument doc) {
  if (!enabled) return;
  objects_dirty = TRUE;
  host_version = NewHostVersion();
  if (!active || model == nullptr) return;
  DLLog("OnUpdateObjectList");
  PointModelAt(doc);
  SyncModel();
  RefreshPanels();
}

void DLMAIN::OnNotify230(MQDocument doc) {
  if (!enabled || !active || model == nullptr) return;
  PointModelAt(doc);
  SyncModel();
}

void DLMAIN::OnSceneChanged(MQDocument doc, MQScene) {
  if (!enabled || !active || model == nullptr) return;
  PointModelAt(doc);
}

bool DLMAIN::RunCallback(MQDocument doc, void* option) {
  CALLBACK_REC* rec = static_cast<CALLBACK_REC*>(option);
  if (rec == nullptr || rec->proc == nullptr) return false;
  if (doc != nullptr) PointModelAt(doc);
  rec->proc(doc, rec->user_data);
  return true;
}

// ---- services

bool DLMAIN::DocumentWork(const std::function<void()>& work) {
  if (panel_depth <= 0 || HostEventDepth() > 0) {
    work();
    return true;
  }
  return RunInHost(RunWork, const_cast<std::function<void()>*>(&work)) != FALSE;
}

void DLMAIN::RequestRedraw() {
  if (model == nullptr) return;
  DocumentWork([this] { RedrawViews(); });
}

void DLMAIN::RequestUndoStep() {
  DocumentWork([this] { RecordUndo(); });
}

void DLMAIN::RefreshPanels() {
  if (!active) return;
  PanelShow(panels, PANEL_COMMAND, true);
  PanelRefresh(panels, PANEL_COMMAND);
  for (int p : kRefreshOrder)
    if (panel_visible[p]) PanelRefresh(panels, p);
}

void DLMAIN::RefreshPanel(int panel) {
  if (panel >= 0 && panel < PANEL_SET_COUNT && panel_visible[panel]) PanelRefresh(panels, panel);
}

void DLMAIN::RedrawAndRefresh() {
  RequestRedraw();
  RefreshPanels();
}

bool DLMAIN::SyncObjects() {
  if (model == nullptr || !objects_dirty) return false;
  bool removed = model->Synchronize();
  objects_dirty = FALSE;
  model->host_version = host_version;
  // The rebuilt records show the pose where the display shows it.
  bool posed = mode == MODE_MOTION || mode == MODE_MORPH;
  if (posed) model->FullPoseUpdate();
  // While on, every object shows through a copy of what it is now: objects
  // the host added get theirs, copies of changed meshes are made again.
  if (model->IsActive())
    DocumentWork([this] {
      if (model != nullptr) model->UpdateDisplays();
    });
  // Rows that showed a removed object, or its targets or groups, must not
  // be drawn or clicked again; the panels show what is left.
  if (removed) {
    RecordsReplaced();
    RefreshPanels();
  }
  return true;
}

void DLMAIN::SyncModel() {
  if (model == nullptr) return;
  if (!SyncObjects() && (mode == MODE_MOTION || mode == MODE_MORPH)) model->FullPoseUpdate();
}

void DLMAIN::ApplyModeToModel() {
  if (model == nullptr) return;
  tools.pick_pending = false;
  model->SetFlag(MODEL_WEIGHT | MODEL_COMMAND_SET | MODEL_MOTION, false);
  if (mode == MODE_WEIGHT) model->SetFlag(MODEL_WEIGHT, true);
  if (mode == MODE_MOTION) model->SetFlag(MODEL_MOTION, true);
  model->SetFlag(MODEL_COMMAND_SET, true);
  model->SetDisplayMode(kModes[mode].display_mode);
}

void DLMAIN::SetMode(int m) {
  if (m < 0 || m >= MODE_COUNT) return;
  int old = mode;
  // A gesture of the old tool ends with its tool: an edit it made is its
  // one undo step, a band is gone.
  if (m != old) EndGesture();
  // The panels the mode shows read the host's objects through the records.
  SyncObjects();
  mode = m;
  // The display copies may be rebuilt, recoloured or moved: document work,
  // through the host's callback when a mode button asks for it.
  if (model != nullptr)
    DocumentWork([this, m, old] {
      if (model == nullptr) return;
      bool weight = model->HasFlag(MODEL_WEIGHT), motion = model->HasFlag(MODEL_MOTION);
      if (m != old) ApplyModeToModel();
      if (weight != model->HasFlag(MODEL_WEIGHT) && model->IsActive()) model->WriteAllFaceColours();
      if (motion != model->HasFlag(MODEL_MOTION) && model->IsActive()) {
        model->DeformAll();
        model->WriteAllPositions();
      }
    });
  ShowPanelSet(active != FALSE);
  RequestRedraw();
  RefreshPanels();
}

void DLMAIN::ShowPanelSet(bool on) {
  for (BOOL& v : panel_visible) v = FALSE;
  if (on) {
    panel_visible[PANEL_COMMAND] = TRUE;
    if (enabled)
      for (int p : kModes[mode].panels)
        if (p >= 0) panel_visible[p] = TRUE;
  }
  for (int p : kShowOrder) PanelShow(panels, p, panel_visible[p] != FALSE);
}

void DLMAIN::ToggleSelectedFaces() {
  if (model == nullptr) return;
  model->SetFlag(MODEL_SELECTED_FACES, !model->HasFlag(MODEL_SELECTED_FACES));
  if (model->IsActive())
    DocumentWork([this] {
      if (model != nullptr) model->CreateAllDisplays();
    });
}

void DLMAIN::StopPlayback() { PanelsStopPlayback(panels); }

void DLMAIN::ApplyDebugSetting() { PanelShow(panels, PANEL_DEBUG, enabled && show_debug); }

void DLMAIN::RecordsReplaced() {
  ++model_generation;
  PanelsDropRecords(panels);
  // The selection frame and the band were about the old records.
  tools.band.active = false;
  SelectionChanged();
}

void DLMAIN::ForgetDocumentTools() {
  tools.pick.changed = false;
  tools.dragging = false;
  // What a drag began with belongs to the old records, and would make the
  // next drag of another tool judge its edit by them.
  tools.drag_start.clear();
  tools.drag_keys.clear();
  tools.pick_pending = false;
  tools.band.active = false;
  tools.click_count = 0;
  tools.frame = SELECTION_FRAME();
}

bool DLMAIN::Freeze(void* owner) {
  if (model == nullptr || !model->HasFlag(MODEL_MOTION)) return false;
  uint32_t generation = model_generation;
  if (!ConfirmOkCancel(owner,
                       "フリーズするとRigvaneの全てのデータが消えますが実行しますか?\n"
                       "※セーブする時、元データに上書きしないよう注意してください!!\n",
                       "Freeze"))
    return false;
  // The question ran a message loop: a host event meanwhile may have closed
  // the document or replaced the data (undo, redo), and the answer was
  // about data that is gone.
  if (model == nullptr || model_generation != generation) return false;
  bool frozen = false;
  DocumentWork([this, &frozen] {
    if (document == nullptr || model == nullptr) return;
    model->document = document;
    // The posed shape is written over the host's objects: from records that
    // hold what the host has now, not what it had at the last event 230.
    SyncModel();
    frozen = model->Freeze();
  });
  if (!frozen) return false;
  // The host's objects took the pose: another version of them, which the
  // records were just synchronised with.
  host_version = NewHostVersion();
  model->host_version = host_version;
  model->SetFlag(MODEL_HIDE_SOURCE, !hidden_by_switch.empty());
  RecordsReplaced();
  RedrawAndRefresh();
  RequestUndoStep();
  return true;
}

void DLMAIN::ToggleEnabled(void* owner) {
  bool ok = enabled_next
                ? ConfirmOkCancel(owner,
                                  "Rigvaneを無効にしますか?\nRigvaneの無効はホストが再立ち上げ後に反映されます。\n"
                                  "Rigvaneで編集したデータを無効にした状態で保存しないようにしてください!!\n",
                                  "Rigvaneの無効")
                : ConfirmOkCancel(owner, "Rigvaneを有効にしますか?\nRigvaneの有効はホストが再立ち上げ後に反映されます。\n",
                                  "Rigvaneの有効");
  if (ok) enabled_next = enabled_next ? FALSE : TRUE;
}

// ---- undo

void DLMAIN::OnUpdateUndo(MQDocument doc, int state, int size) {
  if (!enabled) return;
  DLLog("OnUpdateUndo(%d)******************************", state);
  if (model == nullptr) return;
  StopPlayback();
  PointModelAt(doc);
  // The host's edit (event 221 alone, as hosts send it) is in the state:
  // so is it in the snapshot, or undoing back here would give other records.
  SyncObjects();
  undo.Record(state, size, model);
}

BOOL DLMAIN::RestoreState(int state, bool redo) {
  StopPlayback();
  // The host changed its objects after the records last followed them (as
  // it may while the plug-in is off): the records' host objects may be gone,
  // so the restore takes over the host's objects as they are.
  if (objects_dirty) model->host_version = 0;
  bool restored = redo ? undo.RestoreRedo(state, model) : undo.RestoreUndo(state, model);
  if (!restored) {
    DLLog(redo ? "リドゥ失敗!!(%d)" : "アンドゥ失敗!!(%d)", state);
    // The model followed the host's objects as they are, whatever state
    // they are in.
    model->host_version = NewHostVersion();
  }
  // The host's objects are the state's now, and the records follow them.
  host_version = model->host_version;
  objects_dirty = FALSE;
  // What the undeformed-object switch hid is host state, which no snapshot
  // holds: the flag follows it.
  model->SetFlag(MODEL_HIDE_SOURCE, !hidden_by_switch.empty());
  // The host's undo gives its objects the visibility of the state it
  // returns to, which may have been recorded while the plug-in was off:
  // while it is on, a bound object stays hidden behind its display copy, and
  // the visibility the host gave it is what switching off restores.
  if (active && model->IsActive())
    for (DL_OBJ* o : model->objects) {
      if (o->source == nullptr) continue;
      uint32_t shown = MQObj_GetVisible(o->source);
      if (shown == 0) continue;
      o->saved_source_visibility = static_cast<int32_t>(shown);
      MQObj_SetVisible(o->source, 0);
    }
  RecordsReplaced();
  // A restore ends with the pose at the restored frame.
  if (!restored) model->FullPoseUpdate();
  RedrawAndRefresh();
  return FALSE;
}

BOOL DLMAIN::OnUndo(MQDocument doc, int state) {
  if (!enabled) return FALSE;
  DLLog("DLMAIN::OnUndo(%d):(%d)", state, state);
  if (model == nullptr) return FALSE;
  PointModelAt(doc);
  return RestoreState(state, false);
}

BOOL DLMAIN::OnRedo(MQDocument doc, int state) {
  if (!enabled) return FALSE;
  DLLog("DLMAIN::OnRedo(%d):(%d)", state, state);
  if (model == nullptr) return FALSE;
  PointModelAt(doc);
  return RestoreState(state, true);
}

// ---- the panel bracket

bool DLMAIN::OpenPanelBracket() {
  if (model == nullptr || !initialized) return false;
  ++panel_depth;
  return true;
}

void DLMAIN::ClosePanelBracket() { --panel_depth; }
