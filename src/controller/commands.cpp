// The menu commands: one table of (id, operation, refresh and undo rule),
// and the commands that live in the controller itself.
#include <string.h>

#include <string>

#include "anim/bvh_bones.h"
#include "anim/bvh_export.h"
#include "anim/bvh_import.h"
#include "anim/bvh_writer.h"
#include "anim/key_commands.h"
#include "anim/motbone.h"
#include "anim/motion.h"
#include "anim/motion_import.h"
#include "base/log.h"
#include "base/text.h"
#include "base/umess.h"
#include "controller/clipboard_commands.h"
#include "controller/dlmain.h"
#include "export/gltf_export.h"
#include "host/host_table.h"
#include "mesh/obj.h"
#include "mesh/weight_paint.h"
#include "model/bone.h"
#include "model/bone_edit.h"
#include "model/model.h"

namespace {

// What follows an operation that changed something, in this order.
enum : unsigned {
  RULE_REDRAW = 1u << 0,   // RequestRedraw
  RULE_W = 1u << 1,        // weight colours pushed to the display copies, then RequestRedraw
  RULE_B = 1u << 2,        // the bone list refreshed, then RequestRedraw
  RULE_O = 1u << 3,        // the object list refreshed, then RequestRedraw
  RULE_R = 1u << 4,        // RedrawAndRefresh
  RULE_T = 1u << 5,        // the timeline refreshed
  RULE_U = 1u << 6,        // one undo step, last
  RULE_ALWAYS = 1u << 7,   // the rules run even when nothing changed
};

typedef bool (*OPERATION)(DLMAIN* c, DL_MODEL* m);

struct COMMAND {
  int id;
  OPERATION operation;
  unsigned rules;
};

float CurrentFrame(const DL_MODEL* m) { return m->current_motion != nullptr ? m->current_motion->current_frame : 0; }

bool BoneFlags(DL_MODEL* m, uint32_t flag, FLAG_CHANGE change) { return ChangeFlagOnAllBones(m, flag, change); }

// Object flags changed on all objects, reported as a change when any did.
template <typename F>
bool ObjectsChanged(DL_MODEL* m, F change) {
  std::vector<uint32_t> before;
  for (DL_OBJ* o : m->objects) before.push_back(o->flags);
  change();
  for (size_t i = 0; i < m->objects.size(); ++i)
    if (m->objects[i]->flags != before[i]) return true;
  return false;
}

// Showing and hiding display copies is host work: from a panel it runs
// through the host's callback.
bool ShownChanged(DLMAIN* c, FLAG_CHANGE change) {
  bool changed = false;
  c->DocumentWork([c, change, &changed] {
    DL_MODEL* m = c->model;
    if (m != nullptr) changed = ObjectsChanged(m, [m, change] { m->ChangeShownOnAllObjects(change); });
  });
  return changed;
}

bool DuplicateCurrentMorph(DL_MODEL* m) {
  return m->current_object != nullptr && m->current_object->DuplicateMorph() != nullptr;
}

bool DuplicateCurrentMotion(DL_MODEL* m) {
  return m->current_motion != nullptr && m->DuplicateMotion(m->current_motion) != nullptr;
}

bool AutoWeightsOfCurrent(DL_MODEL* m) { return m->current_object != nullptr && m->current_object->AutoWeights(); }

// The reader's and writer's lines end with the newline that the log adds.
void LogSink(void*, const char* text) {
  size_t n = strlen(text);
  if (n > 0 && text[n - 1] == '\n') --n;
  DLLog("%.*s", static_cast<int>(n), text);
}

UMESS Log() {
  UMESS sink;
  sink.Bind(nullptr, LogSink);
  return sink;
}

// A BVH file chosen in the modal file dialog. A host event meanwhile may
// close the document or replace the model's records: that counts as Cancel.
bool ChooseFile(DLMAIN* c, bool to_write, char (&path)[1024]) {
  uint32_t generation = c->model_generation;
  bool chosen = to_write ? ChooseSaveBvhFile(c->main_window, path, sizeof path)
                         : ChooseBvhFile(c->main_window, path, sizeof path);
  return chosen && c->model != nullptr && c->model_generation == generation;
}

// An export's text, written to the file the user names. The text is made
// before the dialog, so that a model that cannot be written is refused
// before a file is asked for. Exports change nothing in the model.
void SaveBvh(DLMAIN* c, const std::string& text) {
  char path[1024] = "";
  if (ChooseFile(c, true, path)) WriteBvhFile(path, text, Log());
}

bool ExportMotion(DLMAIN* c) {
  std::string text;
  if (FormatBvhMotion(c->model, c->model->current_motion, &text, Log())) SaveBvh(c, text);
  return false;
}

bool ExportBones(DLMAIN* c) {
  std::string text;
  if (FormatBvhBones(c->model, &text, Log())) SaveBvh(c, text);
  return false;
}

// The name the glTF save dialog starts with: the document's, with .glb.
void GltfStartName(const DLMAIN* c, char (&path)[1024]) {
  std::string stem = FileStem(c->document_path);
  std::string name = (stem.empty() ? std::string("untitled") : stem) + ".glb";
  size_t folder = 0;
  for (size_t i = 0; c->document_path[i] != '\0'; ++i) {
    unsigned char ch = static_cast<unsigned char>(c->document_path[i]);
    if (IsLeadByte(ch) && c->document_path[i + 1] != '\0') {
      ++i;
      continue;
    }
    if (ch == '\\' || ch == '/' || ch == ':') folder = i + 1;
  }
  std::string start = std::string(c->document_path, folder) + name;
  CopyText(path, sizeof path, start.size() < sizeof path ? start.c_str() : name.c_str());
}

void LogGltf(GLTF_RESULT r, const char* path, float scale, const GLTF_SUMMARY& s, const DL_MOT* bad) {
  switch (r) {
    case GLTF_WRITTEN:
      DLLog("%s を書き出しました(メッシュ%d, ジョイント%d, アニメーション%d, モーフターゲット%d, "
            "5つ以上のウェイトを持つ頂点%d, 面のないオブジェクト%d)",
            path, s.meshes, s.joints, s.animations, s.morph_targets, s.over_four, s.skipped);
      break;
    case GLTF_EMPTY: DLLog("書き出すメッシュもボーンもありません"); break;
    case GLTF_BAD_SCALE: DLLog("スケール(%g)では書き出せません", static_cast<double>(scale)); break;
    case GLTF_BAD_RATE:
      DLLog("モーション「%s」の再生レート(%f)では書き出せません", bad->name, static_cast<double>(bad->rate));
      break;
    case GLTF_NOT_FINITE:
      DLLog("スケール(%g)では値が大きすぎて書き出せません", static_cast<double>(scale));
      break;
    case GLTF_TOO_LARGE: DLLog("glTFファイルに入りきりません"); break;
    default: DLLog("%s に書き込めませんでした", path); break;
  }
}

// "glTF書き出し...": the save dialog with its scale, then the whole
// document written. A host event during the dialog that closes the
// document or replaces the model's records counts as Cancel.
bool ExportGltfCommand(DLMAIN* c) {
  if (c->model->first_bone == nullptr && ExportedObjects(c->model).empty()) {
    DLLog("書き出すメッシュもボーンもありません");
    return false;
  }
  char path[1024];
  GltfStartName(c, path);
  float scale = c->gltf_scale;
  uint32_t generation = c->model_generation;
  if (!ChooseSaveGltfFile(c->main_window, path, sizeof path, &scale)) return false;
  if (c->model == nullptr || c->model_generation != generation) return false;
  c->gltf_scale = scale;
  GLTF_SUMMARY summary;
  const DL_MOT* bad = nullptr;
  GLTF_RESULT r = ExportGltf(c->model, path, scale, &summary, &bad);
  LogGltf(r, path, scale, summary, bad);
  return false;
}

bool ImportMotion(DLMAIN* c) {
  char path[1024] = "";
  if (!ChooseFile(c, false, path) || !ImportMotionFile(c->model, path, Log())) return false;
  c->SyncModel();
  return true;
}

// New bones are refused while the motion command forbids editing bones;
// then no file is asked for.
bool ImportBones(DLMAIN* c) {
  char path[1024] = "";
  if (c->model->HasFlag(MODEL_MOTION) || !ChooseFile(c, false, path) || !ImportBvhBones(c->model, path, Log()))
    return false;
  c->SyncModel();
  return true;
}

const COMMAND kCommands[] = {
    // Keys of the current motion (menu 115).
    {40018, [](DLMAIN*, DL_MODEL* m) { return SelectAllKeys(m); }, RULE_T},
    {40019, [](DLMAIN*, DL_MODEL* m) { return DeselectAllKeys(m); }, RULE_T},
    {40051, [](DLMAIN*, DL_MODEL* m) { return InvertKeySelection(m); }, RULE_T},
    {40020, [](DLMAIN*, DL_MODEL* m) { return CreateKeys(m); }, RULE_T | RULE_U},
    {40021, [](DLMAIN*, DL_MODEL* m) { return DeleteSelectedKeys(m); }, RULE_R | RULE_U},
    {40022, [](DLMAIN*, DL_MODEL* m) { return CopyKeys(m); }, 0},
    {40023, [](DLMAIN*, DL_MODEL* m) { return PasteKeys(m, CurrentFrame(m)); }, RULE_R | RULE_U},
    {40036, [](DLMAIN*, DL_MODEL* m) { return CutKeys(m); }, RULE_R | RULE_U},
    // A pose update only: the views and the timeline follow a pose that
    // changed, and no key changes, so there is nothing to undo.
    {40012,
     [](DLMAIN* c, DL_MODEL* m) {
       if (m->current_motion == nullptr) return false;
       c->bone_changed = TRUE;
       return MotionReset(m);
     },
     RULE_REDRAW | RULE_T},
    // Bone editing (menu 116); refused by the model in the motion command.
    {40005, [](DLMAIN*, DL_MODEL* m) { return CopyBones(m); }, 0},
    {40025, [](DLMAIN*, DL_MODEL* m) { return CutBones(m); }, RULE_R | RULE_U},
    {40024, [](DLMAIN*, DL_MODEL* m) { return PasteBones(m, false); }, RULE_R | RULE_U},
    {40052, [](DLMAIN*, DL_MODEL* m) { return PasteBones(m, true); }, RULE_R | RULE_U},
    {40035, [](DLMAIN*, DL_MODEL* m) { return DeleteSelectedBones(m); }, RULE_R | RULE_U},
    {40006, [](DLMAIN*, DL_MODEL* m) { return DeleteAllBonesCommand(m); }, RULE_R | RULE_U},
    // The alignment runs its dialog and follows its own rule.
    {40026,
     [](DLMAIN* c, DL_MODEL*) {
       c->RunAlignment(c->main_window);
       return false;
     },
     0},
    // Bone selection (menu 117): refreshed in every case.
    {40009, [](DLMAIN*, DL_MODEL* m) { return SelectAllBones(m); }, RULE_R | RULE_ALWAYS},
    {40011, [](DLMAIN*, DL_MODEL* m) { return DeselectAllBones(m); }, RULE_R | RULE_ALWAYS},
    {40010, [](DLMAIN*, DL_MODEL* m) { return InvertBoneSelection(m); }, RULE_R | RULE_ALWAYS},
    {40033, [](DLMAIN*, DL_MODEL* m) { return SelectChildBones(m); }, RULE_R | RULE_ALWAYS},
    {40027,
     [](DLMAIN* c, DL_MODEL* m) {
       c->bone_changed = TRUE;
       return ResetCurrentBone(m);
     },
     RULE_R | RULE_ALWAYS},
    {40064, [](DLMAIN*, DL_MODEL* m) { return ClearIkStops(m); }, RULE_R | RULE_ALWAYS},
    // Bone display (menu 118).
    {40007, [](DLMAIN*, DL_MODEL* m) { return BoneFlags(m, BONE_EXPANDED, FLAG_SET); }, RULE_B},
    {40008, [](DLMAIN*, DL_MODEL* m) { return BoneFlags(m, BONE_EXPANDED, FLAG_CLEAR); }, RULE_B},
    {40031, [](DLMAIN*, DL_MODEL* m) { return BoneFlags(m, BONE_SHOW, FLAG_SET); }, RULE_B},
    {40032, [](DLMAIN*, DL_MODEL* m) { return BoneFlags(m, BONE_SHOW, FLAG_CLEAR); }, RULE_B},
    {40055, [](DLMAIN*, DL_MODEL* m) { return BoneFlags(m, BONE_SHOW, FLAG_TOGGLE); }, RULE_B},
    {40053, [](DLMAIN*, DL_MODEL* m) { return BoneFlags(m, BONE_EDIT_ALLOWED, FLAG_SET); }, RULE_B},
    {40054, [](DLMAIN*, DL_MODEL* m) { return BoneFlags(m, BONE_EDIT_ALLOWED, FLAG_CLEAR); }, RULE_B},
    {40056, [](DLMAIN*, DL_MODEL* m) { return BoneFlags(m, BONE_EDIT_ALLOWED, FLAG_TOGGLE); }, RULE_B},
    // Morphs, motions, weights.
    {40040, [](DLMAIN*, DL_MODEL* m) { return DuplicateCurrentMorph(m); }, RULE_R | RULE_U},
    {40003, [](DLMAIN*, DL_MODEL* m) { return DuplicateCurrentMotion(m); }, RULE_R | RULE_U},
    {40042, [](DLMAIN*, DL_MODEL* m) { return AutoWeightsOfCurrent(m); }, RULE_W | RULE_R | RULE_U},
    {40043, [](DLMAIN*, DL_MODEL* m) { return RunPenCommand(m, PEN_NORMALIZE); }, RULE_W | RULE_U},
    {40044, [](DLMAIN*, DL_MODEL* m) { return RunPenCommand(m, PEN_CLEAR_ALL); }, RULE_W | RULE_U},
    {40045, [](DLMAIN*, DL_MODEL* m) { return RunPenCommand(m, PEN_CLEAR_CURRENT); }, RULE_W | RULE_U},
    {40046, [](DLMAIN*, DL_MODEL* m) { return RunPenCommand(m, PEN_FILL); }, RULE_W | RULE_U},
    // Objects (menu 126).
    {40057, [](DLMAIN* c, DL_MODEL*) { return ShownChanged(c, FLAG_SET); }, RULE_O},
    {40058, [](DLMAIN* c, DL_MODEL*) { return ShownChanged(c, FLAG_CLEAR); }, RULE_O},
    {40059, [](DLMAIN* c, DL_MODEL*) { return ShownChanged(c, FLAG_TOGGLE); }, RULE_O},
    {40060, [](DLMAIN*, DL_MODEL* m) { return ObjectsChanged(m, [m] { m->ChangeEditableOnAllObjects(FLAG_SET); }); }, RULE_O},
    {40061, [](DLMAIN*, DL_MODEL* m) { return ObjectsChanged(m, [m] { m->ChangeEditableOnAllObjects(FLAG_CLEAR); }); }, RULE_O},
    {40062, [](DLMAIN*, DL_MODEL* m) { return ObjectsChanged(m, [m] { m->ChangeEditableOnAllObjects(FLAG_TOGGLE); }); }, RULE_O},
    {40063, [](DLMAIN*, DL_MODEL* m) { return ClearAllObjectsWeights(m); }, RULE_W | RULE_U},
    // BVH files: bones (menu 119), motions (menu 122).
    {40037, [](DLMAIN* c, DL_MODEL*) { return ImportBones(c); }, RULE_R | RULE_U},
    {40038, [](DLMAIN* c, DL_MODEL*) { return ExportBones(c); }, 0},
    {40039, [](DLMAIN* c, DL_MODEL*) { return ImportMotion(c); }, RULE_R | RULE_U},
    {40041, [](DLMAIN* c, DL_MODEL*) { return ExportMotion(c); }, 0},
    {40070, [](DLMAIN* c, DL_MODEL*) { return ExportGltfCommand(c); }, 0},
};

const COMMAND* FindCommand(int id) {
  for (const COMMAND& c : kCommands)
    if (c.id == id) return &c;
  return nullptr;
}

void RunRules(DLMAIN* c, unsigned rules) {
  if (rules & RULE_REDRAW) c->RequestRedraw();
  if (rules & RULE_W) {
    // The weight operations leave their objects' colours computed.
    if (c->model != nullptr && c->model->IsActive()) c->model->WriteAllFaceColours();
    c->RequestRedraw();
  }
  if (rules & RULE_B) {
    c->RefreshPanel(PANEL_BONELIST);
    c->RequestRedraw();
  }
  if (rules & RULE_O) {
    c->RefreshPanel(PANEL_OBJLIST);
    c->RequestRedraw();
  }
  if (rules & RULE_R) c->RedrawAndRefresh();
  if (rules & RULE_T) c->RefreshPanel(PANEL_TRACK);
  if (rules & RULE_U) c->RequestUndoStep();
}

}  // namespace

bool DLMAIN::RunCommand(int id) {
  const COMMAND* command = FindCommand(id);
  if (command == nullptr) return false;
  if (model == nullptr) return true;
  bool changed = command->operation(this, model);
  if (changed || (command->rules & RULE_ALWAYS)) RunRules(this, command->rules);
  return true;
}

bool DLMAIN::RunRowCommand(int id, int32_t bone_id) {
  static const struct {
    int id;
    REPARENT_MODE mode;
  } kRow[] = {{40066, REPARENT_CHILDREN_KEEP_LEVELS},
              {40067, REPARENT_SIBLINGS_KEEP_LEVELS},
              {40068, REPARENT_CHILDREN},
              {40069, REPARENT_SIBLINGS}};
  for (const auto& r : kRow) {
    if (r.id != id) continue;
    DL_BONE* item = model != nullptr ? model->FindBoneById(bone_id) : nullptr;
    if (item == nullptr || item->HasFlag(BONE_SELECTED)) return true;
    if (!ReparentSelected(model, item, r.mode)) return true;
    RedrawAndRefresh();
    RequestUndoStep();
    return true;
  }
  return false;
}

bool DLMAIN::NewWeightGroup() {
  DL_OBJ* o = model != nullptr ? model->current_object : nullptr;
  if (o == nullptr) return false;
  o->NewGroup();
  WeightsEdited();
  return true;
}

bool DLMAIN::DeleteWeightGroup() {
  DL_OBJ* o = model != nullptr ? model->current_object : nullptr;
  if (o == nullptr || o->current_weight_group == nullptr) return false;
  o->DeleteGroup(o->current_weight_group);
  WeightsEdited();
  return true;
}

namespace {

// Group flags and weights set by a panel directly: the colours follow.
void RecolourObjects(DL_MODEL* m) {
  if (m == nullptr) return;
  for (DL_OBJ* o : m->objects) o->Recolour();
}

}  // namespace

void DLMAIN::WeightsEdited() {
  RecolourObjects(model);
  RunRules(this, RULE_W | RULE_R | RULE_U);
}

void DLMAIN::RecolourWeights() {
  RecolourObjects(model);
  RunRules(this, RULE_W);
}

bool DLMAIN::ToggleObjectFlag(int32_t object_uid, uint32_t flag) {
  DL_OBJ* o = model != nullptr ? model->FindObjectByUid(object_uid) : nullptr;
  if (o == nullptr) return false;
  if (flag == OBJ_SHOWN) {
    DocumentWork([this, object_uid] {
      DL_OBJ* r = model != nullptr ? model->FindObjectByUid(object_uid) : nullptr;
      if (r != nullptr) r->SetShown(!r->HasFlag(OBJ_SHOWN));
    });
  } else {
    o->SetFlag(flag, !o->HasFlag(flag));
  }
  return true;
}

void DLMAIN::OpenHelp() {
  char name[1024] = "help\\index.html";
  if (help_path[0] != '\0') {
    // A name too long for the buffer comes back empty.
    JoinPath(name, sizeof name, help_path, "index.html");
    DLLog("filename(%s)", name);
  }
  if (name[0] == '\0' || !OpenWithShell(name)) DLLog("ヘルプがみつかりません");
}

namespace {

int32_t HostObjectUid(MQObject o) { return MQObj_GetIntValue(o, 260); }

DL_OBJ* RecordOf(DL_MODEL* model, MQObject o) {
  if (model == nullptr) return nullptr;
  for (DL_OBJ* r : model->objects)
    if (r->source == o) return r;
  return nullptr;
}

}  // namespace

void DLMAIN::ToggleUndeformedObjects() {
  if (model == nullptr) return;
  DocumentWork([this] {
    if (model == nullptr || document == nullptr) return;
    if (model->HasFlag(MODEL_HIDE_SOURCE)) {
      ShowSwitchedObjects();
      return;
    }
    int n = MQDoc_GetObjectCount(document);
    for (int i = 0; i < n; ++i) {
      MQObject o = MQDoc_GetObject(document, i);
      if (o == nullptr) continue;
      int32_t uid = HostObjectUid(o);
      DL_OBJ* r = RecordOf(model, o);
      bool held_by_display = active && r != nullptr;
      bool known = false;
      for (const auto& e : hidden_by_switch) known = known || e.first == uid;
      // What the object really shows: activation keeps that for the
      // objects it hid itself.
      if (!known)
        hidden_by_switch.emplace_back(uid, held_by_display ? static_cast<uint32_t>(r->saved_source_visibility)
                                                           : MQObj_GetVisible(o));
      MQObj_SetVisible(o, 0);
    }
    model->SetFlag(MODEL_HIDE_SOURCE, true);
  });
  RequestRedraw();
  DocumentWork([] { MQ_RefreshView(nullptr); });
}

void DLMAIN::ShowSwitchedObjects() {
  if (model == nullptr) return;
  if (document != nullptr && !hidden_by_switch.empty()) {
    int n = MQDoc_GetObjectCount(document);
    for (int i = 0; i < n; ++i) {
      MQObject o = MQDoc_GetObject(document, i);
      if (o == nullptr) continue;
      int32_t uid = HostObjectUid(o);
      DL_OBJ* r = RecordOf(model, o);
      for (const auto& e : hidden_by_switch) {
        if (e.first != uid) continue;
        if (active && r != nullptr) r->saved_source_visibility = static_cast<int32_t>(e.second);
        else MQObj_SetVisible(o, e.second);
      }
    }
  }
  hidden_by_switch.clear();
  model->SetFlag(MODEL_HIDE_SOURCE, false);
}

void DLMAIN::KeepSwitchedVisibility(bool activating) {
  if (model == nullptr || hidden_by_switch.empty()) return;
  for (auto& e : hidden_by_switch) {
    DL_OBJ* r = model->FindObjectByUid(e.first);
    if (r == nullptr || r->source == nullptr) continue;
    // Activation just took the switch's hidden state for the object's own:
    // the switch knows better. Deactivation just showed the object: the
    // switch still hides it.
    if (activating) {
      r->saved_source_visibility = static_cast<int32_t>(e.second);
    } else {
      e.second = static_cast<uint32_t>(r->saved_source_visibility);
      MQObj_SetVisible(r->source, 0);
    }
  }
}

void DLMAIN::RunAlignment(void* owner) {
  if (model == nullptr) return;
  VEC3 centre;
  if (!SelectionCenter(model, &centre)) return;
  // The dialog opens on the selection's centre; the other settings carry
  // over from the last alignment.
  align.value = centre;
  float c[3] = {centre.x, centre.y, centre.z};
  uint32_t generation = model_generation;
  if (PanelsRunDialog(panels, DIALOG_ALIGN, owner, 0, c) != 1) return;
  if (model == nullptr || generation != model_generation) return;
  ALIGN_SETTINGS s;
  s.axis = align.axis;
  s.value = align.value;
  s.use_reference = align.use_reference;
  s.reference = model->FindBoneById(align.reference_id);
  s.exclude_pivot = align.exclude_pivot;
  s.exclude_target = align.exclude_target;
  s.exclude_roll = align.exclude_roll;
  // With the switch on and no bone chosen, the world axes are used.
  if (!AlignSelected(model, s)) return;
  RequestRedraw();
  RequestUndoStep();
}

void DLMAIN::RunMaterialOptions(void* owner) {
  if (document == nullptr || MQDoc_GetCurrentMaterialIndex(document) < 0) return;
  PanelsRunDialog(panels, DIALOG_MTLOPTION, owner, 0, nullptr);
}

void DLMAIN::RunObjectOptions(void* owner, int32_t object_uid) {
  DL_OBJ* o = model != nullptr ? model->FindObjectByUid(object_uid) : nullptr;
  if (o == nullptr) return;
  uint32_t use_weight = o->flags & OBJ_USE_WEIGHT;
  int32_t bone = o->obj_bone.bone_id;
  uint32_t generation = model_generation;
  if (PanelsRunDialog(panels, DIALOG_OBJOPTION, owner, object_uid, nullptr) != 1) return;
  // The dialog looked the object up again itself; so does the controller.
  // Records replaced meanwhile (a host undo) were compared with nothing.
  if (model == nullptr || model_generation != generation) return;
  o = model->FindObjectByUid(object_uid);
  if (o == nullptr || ((o->flags & OBJ_USE_WEIGHT) == use_weight && o->obj_bone.bone_id == bone)) return;
  // The object moves by its weights or by its bone from now on.
  o->Deform();
  o->Recolour();
  if (model->IsActive()) model->WriteAllFaceColours();
  RedrawAndRefresh();
  RequestUndoStep();
}

void DLMAIN::RunMotionBoneProperties(void* owner) {
  if (model == nullptr || model->current_motion == nullptr) return;
  RunMotionBonePropertiesAt(owner, model->current_motion->current_frame);
}

void DLMAIN::RunMotionBonePropertiesAt(void* owner, float frame) {
  if (model == nullptr || model->current_bone == nullptr || model->current_motion == nullptr) return;
  if (model->current_bone->tracks.current == nullptr) return;
  PanelsRunDialog(panels, DIALOG_MOTBONEPROP, owner, model->current_bone->id, &frame);
}

void DLMAIN::ResetMotionBone(float frame) {
  if (model == nullptr || model->current_bone == nullptr || model->current_motion == nullptr) return;
  DL_MOTBONE* t = model->current_bone->tracks.current;
  if (t == nullptr) return;
  bone_changed = TRUE;
  bool changed = t->ResetAt(frame);
  model->FullPoseUpdate();
  RequestRedraw();
  if (changed) RequestUndoStep();
}

bool DLMAIN::AdvancePlayback() {
  DL_MOT* m = model != nullptr ? model->current_motion : nullptr;
  if (m == nullptr || !m->IsPlaying()) return false;
  model->SetFlag(MODEL_POSE_UPDATED, true);
  m->PlayTick();
  model->FullPoseUpdate();
  return m->IsPlaying();
}

void DLMAIN::RunOptionDialog(void* owner) { PanelsRunDialog(panels, DIALOG_OPTION, owner, 0, nullptr); }

void DLMAIN::RunVersionDialog() { PanelsRunDialog(panels, DIALOG_VERSION, main_window, 0, nullptr); }

bool DLMAIN::LoadBvh(void* owner) {
  if (model == nullptr) return false;
  char path[1024] = "";
  // A host event during the dialog that closes the document or replaces
  // the model's records counts as Cancel, as for the other imports.
  uint32_t generation = model_generation;
  if (!ChooseBvhFile(owner != nullptr ? owner : main_window, path, sizeof path)) return false;
  if (model == nullptr || model_generation != generation) return false;
  // A refused file leaves the model as it was; the reader's lines go to the log.
  size_t motions = model->motions.size();
  if (!ImportBvhFile(model, path, Log())) return false;
  // The import's motion has no name of its own: named after the file, as a
  // motion imported onto existing bones is, it can be told apart in the list.
  if (model->motions.size() > motions) model->motions.back()->SetName(FileStem(path).c_str());
  SyncModel();
  // The new bones are listed as well as the new motion.
  RedrawAndRefresh();
  RequestUndoStep();
  return true;
}
