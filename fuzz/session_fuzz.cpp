// The session fuzzer: the input is read as a sequence of host events and
// user actions (session_actions.h), played against the plug-in through the
// native reference host as the host and a user play them, and after every
// action the session's invariants are checked; a breach aborts:
//
// - the plug-in never used a host object, material or document after the
//   host removed it, nor did document work outside a host event or callback
//   (the reference host reports both);
// - a user action that changed the plug-in's data (its undo snapshot, with
//   what only shows normalised: see EditBytes) ended with exactly one host
//   undo step (none when it may only have taken over a host edit told by
//   event 220 or 221 alone), and one that changed nothing recorded none; a
//   host action recorded none of the plug-in's;
// - the snapshot recorded for a state is, byte for byte, what WriteModel
//   writes of the model right then (no chunk shared from an earlier state
//   is stale);
// - undo restores exactly the snapshot recorded for the state it returns
//   to, and undo then redo gives back the snapshot there was;
// - after the host's redraw: poses and skinned positions are finite, every
//   display copy has its source's vertex count and every object of the
//   document has a record with a display copy while the plug-in is on,
//   none is left while it is off; no object is left hidden once the plug-in
//   is off or the document was saved, unless it was hidden before;
// - every record a shown panel holds (bones, objects, motions, weight
//   groups, morph targets) is still the model's, unless the panels were
//   told to drop their records since.
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "anim/channel.h"
#include "anim/keytable.h"
#include "anim/motion.h"
#include "base/log.h"
#include "controller/dlmain.h"
#include "controller/drawing.h"
#include "controller/view.h"
#include "fuzz/session_actions.h"
#include "host/event_dispatch.h"
#include "host/host_event_depth.h"
#include "host/host_table.h"
#include "host/keyvalue.h"
#include "mesh/morph.h"
#include "mesh/obj.h"
#include "mesh/objvert.h"
#include "model/bone.h"
#include "model/model.h"
#include "persist/model_snapshot.h"
#include "refhost/session.h"
#include "refhost/xml_file.h"
#include "tests/controller/fake_panels.h"
#include "ui/clipboard.h"
#include "ui/ureg.h"

namespace {

DLMAIN* g_plugin = nullptr;
// The host's document holds an edit that no undo state of the host's has:
// an undo then a redo gives back the state as recorded, without it.
bool g_host_unrecorded = false;

__attribute__((noreturn, format(printf, 1, 2))) void Breach(const char* format, ...) {
  va_list args;
  va_start(args, format);
  fprintf(stderr, "session invariant broken: ");
  vfprintf(stderr, format, args);
  fprintf(stderr, "\n");
  va_end(args);
  abort();
}

// Where two snapshots part; with RIGVANE_SESSION_TRACE set, both are
// written to session_before.bin and session_after.bin to be compared.
std::string Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (getenv("RIGVANE_SESSION_TRACE") != nullptr) {
    if (FILE* f = fopen("session_before.bin", "wb")) fwrite(a.data(), 1, a.size(), f), fclose(f);
    if (FILE* f = fopen("session_after.bin", "wb")) fwrite(b.data(), 1, b.size(), f), fclose(f);
  }
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  char text[96];
  snprintf(text, sizeof text, "%zu and %zu bytes, alike up to byte %zu", a.size(), b.size(), at);
  return text;
}

// The snapshot just recorded for a state is the model's as WriteModel
// writes it now, byte for byte. The history shares the chunks of records
// whose marks of change say they are unchanged: an edit that forgot its
// mark leaves a stale chunk, which an undo back here would restore.
void CheckRecorded(int32_t state) {
  const DL_MODEL* m = g_plugin->model;
  const DL_UNDOSTATE* s = m != nullptr ? g_plugin->undo.Find(state) : nullptr;
  if (s == nullptr) return;
  DL_STREAM fresh;
  fresh.CreateMemory(65536);
  WriteModel(fresh, m);
  std::vector<uint8_t> now(fresh.Data(), fresh.Data() + fresh.DataLength()), recorded = s->SnapshotBytes();
  if (recorded != now)
    Breach("the snapshot recorded for state %d is not the model's (%s)", state, Difference(recorded, now).c_str());
}

int MQAPI Event(MQDocument doc, int code, void* option) {
  HOST_EVENT_SCOPE scope;
  ++RefHost().context_depth;
  int result = DispatchEvent(g_plugin, doc, code, option);
  --RefHost().context_depth;
  if (code == EV_UNDO_UPDATED) CheckRecorded(GetIntValue(static_cast<const KEYVALUE*>(option), "state", 0));
  if (code == EV_NEW_DOCUMENT) CheckRecorded(0);
  // The host recorded its document, or took a recorded one.
  if (code == EV_UNDO_UPDATED || code == EV_UNDO || code == EV_REDO || code == EV_NEW_DOCUMENT || code == EV_END_DOCUMENT)
    g_host_unrecorded = false;
  return result;
}

// A copy of a document as the host would load it from a file.
RH_DOCUMENT* CopyDocument(const RH_DOCUMENT& from) {
  RH_DOCUMENT* d = new RH_DOCUMENT();
  for (const RH_OBJECT* o : from.objects) d->objects.push_back(new RH_OBJECT(*o));
  for (const RH_MATERIAL* m : from.materials) d->materials.push_back(new RH_MATERIAL(*m));
  d->current_object = from.current_object;
  d->current_material = from.current_material;
  d->next_object_identity = from.next_object_identity;
  d->next_material_identity = from.next_material_identity;
  d->plugin_data = from.plugin_data;
  return d;
}

// The rigged document the scenarios open: three bones over a strip, a
// prop, two motions with keys.
const RH_DOCUMENT& Rig() {
  static RH_DOCUMENT* rig = [] {
    RH_DOCUMENT* d = new RH_DOCUMENT();
    std::string error;
    if (!LoadDocumentFile(d, RIGVANE_SOURCE_DIR "/tests/scenarios/documents/rig.xml", &error)) {
      fprintf(stderr, "session fuzzer: %s\n", error.c_str());
      abort();
    }
    return d;
  }();
  return *rig;
}

// The snapshot of the model with what only shows normalised: selections of
// bones and keys, the bones' show, edit and expansion flags and drag marks,
// the current bone, motion and frame, playback, the objects' shown and
// editable flags, whether they show in the pose, their posed positions and
// the normalising of their weight lists, and the host visibility they
// remember. Changing any of these is a change of display only and records
// no undo step; everything else in the snapshot is the user's work. (With
// `pose_normalises` false the weight lists stay as they are: see Step.)
std::vector<uint8_t> EditBytes(const uint8_t* bytes, size_t size, bool pose_normalises = true) {
  DL_MODEL scratch;
  DL_STREAM in;
  in.OpenView(bytes, size);
  if (!ReadModel(in, &scratch)) Breach("a snapshot of the plug-in does not read back");
  for (DL_BONE* b = scratch.first_bone; b != nullptr; b = b->NextInPreorder())
    b->flags &= ~(BONE_ANY_SELECTION | BONE_MARKS | BONE_SHOW | BONE_EDIT_ALLOWED | BONE_EXPANDED);
  scratch.current_bone = nullptr;
  scratch.current_motion = nullptr;
  for (DL_MOT* m : scratch.motions) {
    m->current_frame = 0;
    m->Stop();
    for (DL_CHANNEL* c = m->key_table.first_channel; c != nullptr; c = c->next) c->ClearSelection();
  }
  for (DL_OBJ* o : scratch.objects) {
    // Whether an object shows in the pose is the pose's, found again by
    // every evaluation.
    o->flags &= ~(OBJ_SHOWN | OBJ_EDITABLE | OBJ_VISIBLE_IN_POSE);
    o->saved_source_visibility = 0;
    // The normalising of a weight list is the pose's, like the bones'
    // matrices: the pose update does it to a list the first time it deforms
    // with it.
    if (pose_normalises)
      for (DL_OBJVERT* v : o->vertices)
        if (v->weights.Count() > 1 && !v->weights.IsNormalized()) v->weights.Normalize(false);
  }
  DL_STREAM out;
  out.CreateMemory(4096);
  WriteModel(out, &scratch);
  return std::vector<uint8_t>(out.Data(), out.Data() + out.DataLength());
}

std::vector<uint8_t> Snapshot(const DL_MODEL* model) {
  DL_STREAM s;
  s.CreateMemory(4096);
  WriteModel(s, model);
  return std::vector<uint8_t>(s.Data(), s.Data() + s.DataLength());
}

std::vector<uint8_t> EditBytes(const DL_MODEL* model, bool pose_normalises = true) {
  std::vector<uint8_t> bytes = Snapshot(model);
  return EditBytes(bytes.data(), bytes.size(), pose_normalises);
}

bool Finite(const VEC3& v) { return isfinite(v.x) && isfinite(v.y) && isfinite(v.z); }

// The records the panels show, as the real panels hold them between a
// refresh and the next drop of records. A hidden panel is refreshed when it
// is shown again, before it is drawn or clicked: only shown panels count.
struct SHOWN_ROWS {
  std::vector<const void*> rows[PANEL_SET_COUNT];

  void Clear() { *this = SHOWN_ROWS(); }
  // What the panel reads at a refresh, including the host's object names.
  void Refresh(int panel) {
    const DL_MODEL* m = g_plugin->model;
    if (m == nullptr || panel < 0 || panel >= PANEL_SET_COUNT) return;
    std::vector<const void*>& r = rows[panel];
    r.clear();
    char name[1024];
    switch (panel) {
      case PANEL_BONELIST:
        for (DL_BONE* b = m->first_bone; b != nullptr; b = b->NextInPreorder()) r.push_back(b);
        break;
      case PANEL_OBJLIST:
        r.assign(m->objects.begin(), m->objects.end());
        for (DL_OBJ* o : m->objects) o->GetName(name);
        break;
      case PANEL_MOTLIST: r.assign(m->motions.begin(), m->motions.end()); break;
      case PANEL_OBJWEIT:
        if (m->current_object != nullptr) {
          m->current_object->GetName(name);
          r.assign(m->current_object->weight_groups.begin(), m->current_object->weight_groups.end());
        }
        break;
      case PANEL_OBJMORPH:
        if (m->current_object != nullptr) r.assign(m->current_object->morphs.begin(), m->current_object->morphs.end());
        break;
      default: break;
    }
  }
  void Check() const {
    const DL_MODEL* m = g_plugin->model;
    std::unordered_set<const void*> live;
    if (m != nullptr) {
      for (DL_BONE* b = m->first_bone; b != nullptr; b = b->NextInPreorder()) live.insert(b);
      for (DL_OBJ* o : m->objects) {
        live.insert(o);
        for (DL_OBJWEIT* g : o->weight_groups) live.insert(g);
        for (DL_MORPH* t : o->morphs) live.insert(t);
      }
      for (DL_MOT* t : m->motions) live.insert(t);
    }
    for (int p = 0; p < PANEL_SET_COUNT; ++p) {
      if (!FakeUi().visible[p]) continue;
      for (const void* r : rows[p])
        if (live.count(r) == 0) Breach("a shown panel (%d) still holds a record the model no longer has", p);
    }
  }
};

SHOWN_ROWS g_rows;

class SESSION_PLAYER {
 public:
  SESSION_PLAYER(const uint8_t* data, size_t size) : begin_(data), p_(data), end_(data + size) {}

  void Play() {
    Begin();
    for (int n = 0; p_ < end_ && n < 400; ++n) {
      SESSION_ACTION a = static_cast<SESSION_ACTION>(Byte() % ACT_COUNT);
      Step(a);
    }
    Finish();
  }

 private:
  // ---- reading the input
  uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
  float Coord() { return (static_cast<int>(Byte()) - 128) / 32.0f; }

  // ---- the session
  void Begin() {
    BindHostFunctions(RefHostLookup, nullptr);
    RefHostReset();
    g_host_unrecorded = false;
    FakeUi().Reset();
    UregTestClear();
    // The clipboard outlives the plug-in, as the system's does: each session
    // starts with it empty, so an input plays alone as it did after others.
    ClipboardPut(nullptr, ClipboardRegisterFormat("session fuzzer: empty"), nullptr, 0);
    SetLogSink(nullptr, nullptr);
    g_rows.Clear();
    FakeUi().on_refresh = [](int panel) { g_rows.Refresh(panel); };
    FakeUi().on_show = [](int panel) { g_rows.Refresh(panel); };
    FakeUi().on_drop_records = [] { g_rows.Clear(); };
    FakeUi().on_empty_lists = [] { g_rows.Clear(); };
    // The dialogs answer as the session chose; a modal question may run a
    // host event while it is open.
    FakeUi().dialog = [this](int, void*, int32_t, const float*) { return dialog_answer_; };
    FakeUi().during_confirm = [this] {
      if (during_modal_) during_modal_();
    };
    g_plugin = new DLMAIN();
    RefHost().plugin_event = Event;
    RefHost().check_context = true;
    session_.history.levels = 1 + Byte() % 8;
    session_.Attach();
    Send(EV_INITIALIZE, nullptr);
    session_.OpenDocument(CopyDocument(Rig()), "rig.xml");
    NoteShown();
    saved_ = CopyDocument(Rig());
    CheckFaults("opening the rig");
  }

  void Finish() {
    session_.CloseDocument();
    Send(EV_SHUTDOWN, nullptr);
    CheckFaults("the end of the session");
    delete g_plugin;
    g_plugin = nullptr;
    FakeUi().Reset();
    delete saved_;
    saved_ = nullptr;
    session_.FreeDead();
    RefHost().history = nullptr;
    RefHostReset();
  }

  int Send(int code, void* option) { return Event(RefHost().document, code, option); }

  static void CheckFaults(const char* during) {
    const std::vector<std::string>& faults = RefHost().faults;
    if (!faults.empty()) Breach("%s: the host reports: %s", during, faults[0].c_str());
  }

  static int PluginSteps() {
    int n = 0;
    for (const RH_REQUEST& r : RefHost().requests) n += r.code == 301 ? 1 : 0;
    return n;
  }

  RH_DOCUMENT* Doc() { return RefHost().document; }
  RH_OBJECT* ObjectAt(uint8_t i) {
    std::vector<RH_OBJECT*>& list = Doc()->objects;
    return list.empty() ? nullptr : list[i % list.size()];
  }

  // Runs a panel's handler as the window toolkit runs it: inside the panel
  // bracket, outside any host event.
  template <typename F>
  void InPanel(F f) {
    bool counted = g_plugin->OpenPanelBracket();
    f();
    if (counted) g_plugin->ClosePanelBracket();
  }

  // A host edit told to the plug-in (220 when the object list changed,
  // else 221). Hosts record an undo state after it, but the plug-in may
  // hear of an edit by the event alone well before that (a host keeping no
  // history, an edit still under way): what reads host objects must take
  // the edit over first.
  void HostEdited(bool list_changed, bool recorded) {
    if (recorded) {
      session_.Edited(list_changed);
      return;
    }
    g_host_unrecorded = true;
    Send(list_changed ? EV_OBJECT_LIST : EV_OBJECT_MODIFIED, nullptr);
    RefHostDrawViews();
  }

  void NewDocument() {
    shown_before_on_.clear();
    session_.NewDocument();
  }

  // ---- points in the view
  MQScene Scene() { return &Doc()->scene; }

  void PointOf(uint8_t kind, uint8_t a, uint8_t b, int* x, int* y) {
    VIEW view(Scene());
    VEC3 world;
    bool have = false;
    DL_MODEL* m = g_plugin->model;
    switch (kind % 4) {
      case POINT_BONE:
        if (m != nullptr && m->bone_count > 0) {
          DL_BONE* bone = m->BoneAt(a % m->bone_count);
          if (bone != nullptr) {
            bool posed = (b & 4) != 0;
            VEC3 pivot = posed ? bone->PosedPivot() : bone->pivot, target = posed ? bone->PosedTarget() : bone->target;
            VEC3 roll = posed ? bone->PosedRoll() : bone->roll;
            const VEC3 parts[4] = {pivot, target, roll, (pivot + target) * 0.5f};
            world = parts[b % 4];
            have = true;
          }
        }
        break;
      case POINT_VERTEX:
        if (RH_OBJECT* o = ObjectAt(a)) {
          if (!o->vertices.empty()) {
            const MQPoint& q = o->vertices[b % o->vertices.size()].pos;
            world = VEC3(q.x, q.y, q.z);
            have = true;
          }
        }
        break;
      case POINT_HANDLE: {
        MAT44 frame = ManipulatorFrame(view, g_plugin->tools.frame.matrix);
        const VEC3 ends[4] = {VEC3(0, 0, 0), VEC3(50, 0, 0), VEC3(0, 50, 0), VEC3(0, 0, 50)};
        world = frame.Transform(ends[b % 4]);
        have = true;
        break;
      }
      default: break;
    }
    VEC3 s(a * 2.5f, b * 1.875f, 0);
    if (have && !(view.Project(world, &s) && Finite(s) && fabsf(s.x) < 1e6f && fabsf(s.y) < 1e6f))
      s = VEC3(a * 2.5f, b * 1.875f, 0);
    *x = static_cast<int>(s.x) + ((kind >> 2) & 7) - 3;
    *y = static_cast<int>(s.y) + ((kind >> 5) & 7) - 3;
  }

  void ReadPoint(int* x, int* y) {
    uint8_t kind = Byte(), a = Byte(), b = Byte();
    PointOf(kind, a, b, x, y);
  }

  int Mouse(int code, int x, int y, int buttons) {
    KEYVALUE option[] = {{"scene", Scene()},      {"mouse_pos_x", &x}, {"mouse_pos_y", &y},
                         {"button_state", &buttons}, {nullptr, nullptr}};
    int result = Send(code, option);
    if (trace_) fprintf(stderr, "  event %d at %d,%d buttons %d: %d step(s) so far\n", code, x, y, buttons, PluginSteps());
    return result;
  }

  int Key(int key, int buttons) {
    KEYVALUE option[] = {{"scene", Scene()}, {"key", &key}, {"button_state", &buttons}, {nullptr, nullptr}};
    int result = Send(EV_KEY_DOWN, option);
    if (trace_) fprintf(stderr, "  key 0x%02x buttons %d: %d step(s) so far\n", key, buttons, PluginSteps());
    return result;
  }

  void ModeByButton(int m) {
    InPanel([m] {
      g_plugin->SetMode(m);
      g_plugin->RequestRedraw();
    });
  }

  // ---- one action and its checks
  static bool IsUserAction(SESSION_ACTION a) { return a >= ACT_MODE; }

  void Step(SESSION_ACTION a) {
    // RIGVANE_SESSION_TRACE=1 prints the actions as they are played.
    const bool trace = trace_;
    if (trace) fprintf(stderr, "%s (input byte %d)\n", Name(a), static_cast<int>(p_ - begin_ - 1));
    RefHost().requests.clear();
    DL_MODEL* before_model = g_plugin->model;
    std::vector<uint8_t> before, before_raw;
    if (before_model != nullptr && IsUserAction(a)) {
      before_raw = Snapshot(before_model);
      before = EditBytes(before_raw.data(), before_raw.size());
    }
    // A host edit the plug-in has heard of but not yet taken over: the
    // action may take it over (the records follow the host's objects), a
    // change that is the host's, whose undo state the host records.
    const bool host_pending = g_plugin->objects_dirty != FALSE;
    Do(a);
    CheckFaults(Name(a));
    int steps = PluginSteps();
    // A press the host delivered alone (the "mouse" action) leaves a drag
    // under way, whose edit gets its step when the drag ends, in a later
    // action: the actions from the press to that end are judged as one.
    // One the host acted in meanwhile (its edits and undos are no user's)
    // is not judged at all.
    const bool drag_was_open = drag_open_;
    // A host action that ends such a drag (switching off) records its step.
    const bool drag_was_pending = drag_open_ || drag_unjudged_;
    // Steps the actions played while that drag was under way recorded for
    // edits of their own (a panel's button, say): the range's steps.
    int range_steps = 0, range_actions = 0;
    bool judge = true;
    const bool dragging = g_plugin->tools.dragging && g_plugin->model == before_model;
    if (a_replaced_model_ || g_plugin->model != before_model) {
      drag_open_ = drag_unjudged_ = false;
    } else if (!IsUserAction(a)) {
      if (drag_open_) drag_unjudged_ = true;
      drag_open_ = false;
    } else if (dragging) {
      if (!drag_open_ && !drag_unjudged_) {
        drag_before_ = before;
        drag_steps_ = steps;
        drag_actions_ = 0;
      } else if (drag_open_) {
        drag_steps_ += steps;
        ++drag_actions_;
      }
      drag_open_ = !drag_unjudged_;
      judge = false;
    } else if (drag_unjudged_) {
      drag_unjudged_ = false;
      judge = false;
    } else if (drag_open_) {
      drag_open_ = false;
      before = drag_before_;
      range_steps = drag_steps_;
      range_actions = drag_actions_;
    }
    if (!judge) {
      // Under way, or not the user's alone.
    } else if (!IsUserAction(a) || a_replaced_model_) {
      // The host's own actions (and a gesture that the host interrupted
      // with another document) record no step of the plug-in's.
      int ended = drag_was_pending && !g_plugin->tools.dragging ? 1 : 0;
      if (!IsUserAction(a) && steps > ended) Breach("%s: the plug-in recorded %d undo step(s)", Name(a), steps);
    } else if (g_plugin->model != before_model) {
      Breach("%s replaced the model", Name(a));
    } else if (before_model != nullptr) {
      std::vector<uint8_t> after = EditBytes(before_model);
      bool changed = after != before;
      // A key that edits during a gesture is an edit of its own, after the
      // gesture's: two steps at most then.
      int most = (a_edited_by_key_ ? 2 : 1) + (drag_was_open ? 1 : 0) + range_actions;
      int total = steps + range_steps;
      if (changed && (total < (host_pending ? 0 : 1) || total > most))
        Breach("%s changed the plug-in's data with %d undo steps (%s)", Name(a), total, Difference(before, after).c_str());
      // Normalising the lists that the pose has yet to normalise is the
      // user's edit when the user asks for it (the pen's normalise): the
      // weights change where the panels show them.
      // (Edits of actions within a drag may undo each other's, and so may a
      // drag's and the key's during it: a paste of keys copied before the
      // drag puts back what it posed.)
      if (!changed && total != 0 && range_actions == 0 && !a_edited_by_key_ &&
          EditBytes(before_model, false) == EditBytes(before_raw.data(), before_raw.size(), false))
        Breach("%s changed nothing but recorded %d undo step(s)", Name(a), total);
    }
    a_replaced_model_ = false;
    a_edited_by_key_ = false;
    if (trace)
      fprintf(stderr, "  host state %d, %d step(s) of the plug-in, %s, mode %d\n", RefHost().undo_state, steps,
              g_plugin->active ? "on" : "off", static_cast<int>(g_plugin->mode));
    // The host redraws after every action.
    RefHost().requests.clear();
    RefHostDrawViews();
    CheckFaults("the redraw");
    if (PluginSteps() != 0) Breach("after %s: a redraw recorded an undo step", Name(a));
    RefHost().requests.clear();
    CheckModel(Name(a));
    g_rows.Check();
  }

  static const char* Name(SESSION_ACTION a) {
    static const char* const kNames[ACT_COUNT] = {
        "add-object", "delete-object", "add-vertex", "add-face", "move-vertex", "scale-vertices",
        "delete-vertex", "add-material", "delete-material", "current-object", "notify", "undo", "redo",
        "undo-redo", "new", "open", "save", "close", "activate", "minimize", "draw", "mode", "command",
        "panel", "row-command", "gesture", "mouse", "hover", "key", "frame", "play"};
    return kNames[a];
  }

  void CheckModel(const char* after) {
    DL_MODEL* m = g_plugin->model;
    RH_DOCUMENT* doc = Doc();
    bool on = g_plugin->active && g_plugin->enabled && m != nullptr;
    if (!on) {
      for (const RH_OBJECT* o : doc->draw_objects)
        if (!o->instant) Breach("after %s: a display copy is left while the plug-in is off", after);
    }
    if (m == nullptr) return;
    for (DL_BONE* b = m->first_bone; b != nullptr; b = b->NextInPreorder())
      for (const auto& row : b->matrix.m)
        for (float v : row)
          if (!isfinite(v)) Breach("after %s: a bone's pose is not finite", after);
    for (DL_OBJ* o : m->objects) {
      for (int j = 0; j < o->VertexCount(); ++j)
        if (!Finite(o->PosedPosition(j))) Breach("after %s: a skinned position is not finite", after);
      if (!on || o->display == nullptr) continue;
      int copy = MQObj_GetVertexCount(o->display);
      int source = o->source != nullptr ? MQObj_GetVertexCount(o->source) : -1;
      if (copy != o->VertexCount() || copy != source)
        Breach("after %s: a display copy has %d vertices, its records %d, its source %d", after, copy,
               o->VertexCount(), source);
    }
    if (on && !g_plugin->objects_dirty) {
      for (const RH_OBJECT* o : doc->objects) {
        DL_OBJ* r = m->FindObjectByUid(o->identity);
        if (r == nullptr || r->display == nullptr)
          Breach("after %s: the object \"%s\" has no display copy while the plug-in is on", after, o->name.c_str());
      }
    }
  }

  // What the document's objects showed when the plug-in took them over.
  void NoteShown() {
    shown_before_on_.clear();
    for (const RH_OBJECT* o : Doc()->objects) shown_before_on_[o->identity] = o->visible;
  }

  // No object of the document is left hidden, unless it was hidden before
  // the plug-in took it over or the undeformed-object switch hides it. (A
  // host undo may give an object back as a state the plug-in had hidden it
  // in; the plug-in then shows it as it was before it hid it.)
  void CheckObjectsShown(const char* after) {
    for (const RH_OBJECT* o : Doc()->objects) {
      bool switched = false;
      for (const auto& e : g_plugin->hidden_by_switch) switched = switched || e.first == o->identity;
      if (switched || o->visible != 0) continue;
      auto it = shown_before_on_.find(o->identity);
      if (it == shown_before_on_.end() || it->second != 0)
        Breach("after %s: the object \"%s\" is left hidden", after, o->name.c_str());
    }
  }

  // Undo to the state the host names restores exactly what was recorded
  // for it.
  void CheckRestored(const char* what) {
    DL_MODEL* m = g_plugin->model;
    if (m == nullptr) return;
    const DL_UNDOSTATE* s = g_plugin->undo.Find(RefHost().undo_state);
    if (s == nullptr) return;
    std::vector<uint8_t> bytes = s->SnapshotBytes();
    std::vector<uint8_t> recorded = EditBytes(bytes.data(), bytes.size()), now = EditBytes(m);
    if (recorded != now)
      Breach("%s to state %d does not restore its snapshot (%s)", what, RefHost().undo_state,
             Difference(recorded, now).c_str());
  }

  void Do(SESSION_ACTION a) {
    switch (a) {
      case ACT_ADD_OBJECT: {
        uint8_t how = Byte();
        int n = 3 + how % 4;
        RH_OBJECT* o = Doc()->AddObject("added");
        for (int i = 0; i < n; ++i) {
          float x = Coord(), y = Coord();
          o->AddVertex(MQPoint{x, y, 0});
        }
        std::vector<int> face;
        for (int i = 0; i < n; ++i) face.push_back(i);
        o->AddFace(face);
        HostEdited(true, (how & 0x80) == 0);
        break;
      }
      case ACT_DELETE_OBJECT:
        if (!Doc()->objects.empty()) {
          uint8_t which = Byte();
          session_.BuryObject((which & 0x7F) % Doc()->objects.size());
          HostEdited(true, (which & 0x80) == 0);
        }
        break;
      case ACT_ADD_VERTEX: {
        RH_OBJECT* o = ObjectAt(Byte());
        float x = Coord(), y = Coord(), z = Coord();
        if (o == nullptr) break;
        o->AddVertex(MQPoint{x, y, z});
        session_.Edited(false);
        break;
      }
      case ACT_ADD_FACE: {
        RH_OBJECT* o = ObjectAt(Byte());
        int i = Byte(), j = Byte(), k = Byte();
        if (o == nullptr || o->vertices.size() < 3) break;
        int n = static_cast<int>(o->vertices.size());
        if (o->AddFace({i % n, j % n, k % n}) >= 0) session_.Edited(false);
        break;
      }
      case ACT_MOVE_VERTEX: {
        RH_OBJECT* o = ObjectAt(Byte());
        uint8_t i = Byte();
        float x = Coord(), y = Coord(), z = Coord();
        uint8_t how = Byte();
        bool notify = (how & 1) != 0;
        if (o == nullptr || o->vertices.empty()) break;
        o->vertices[i % o->vertices.size()].pos = MQPoint{x, y, z};
        HostEdited(false, (how & 2) == 0);
        if (notify) Send(EV_UPDATE_230, nullptr);
        break;
      }
      case ACT_SCALE_VERTICES: {
        RH_OBJECT* o = ObjectAt(Byte());
        uint8_t first = Byte(), last = Byte();
        float k = (Byte() % 16) / 4.0f;
        if (o == nullptr || o->vertices.empty()) break;
        size_t n = o->vertices.size(), f = first % n, l = std::max(f, static_cast<size_t>(last % n));
        for (size_t i = f; i <= l; ++i) {
          MQPoint& q = o->vertices[i].pos;
          q = MQPoint{q.x * k, q.y * k, q.z * k};
        }
        session_.Edited(false);
        break;
      }
      case ACT_DELETE_VERTEX: {
        RH_OBJECT* o = ObjectAt(Byte());
        uint8_t i = Byte();
        if (o == nullptr || o->vertices.empty()) break;
        o->DeleteVertex(i % o->vertices.size());
        session_.Edited(false);
        break;
      }
      case ACT_ADD_MATERIAL:
        Doc()->AddMaterial("added");
        session_.Edited(true);
        break;
      case ACT_DELETE_MATERIAL:
        if (!Doc()->materials.empty()) {
          session_.BuryMaterial(Byte() % Doc()->materials.size());
          session_.Edited(true);
        }
        break;
      case ACT_CURRENT_OBJECT:
        if (!Doc()->objects.empty()) {
          Doc()->current_object = Byte() % Doc()->objects.size();
          Send(EV_OBJECT_SELECTED, nullptr);
        }
        break;
      case ACT_NOTIFY: {
        static const int kCodes[] = {EV_OBJECT_LIST, EV_OBJECT_MODIFIED, EV_OBJECT_SELECTED,
                                     EV_UPDATE_230,  EV_UPDATE_231,      EV_SCENE_CHANGED};
        int code = kCodes[Byte() % 6];
        KEYVALUE option[] = {{"scene", Scene()}, {nullptr, nullptr}};
        Send(code, option);
        break;
      }
      case ACT_UNDO:
        if (session_.Undo()) CheckRestored("undo");
        break;
      case ACT_REDO:
        if (session_.Redo()) CheckRestored("redo");
        break;
      case ACT_UNDO_REDO: {
        DL_MODEL* m = g_plugin->model;
        std::vector<uint8_t> there;
        if (m != nullptr && !g_host_unrecorded) there = EditBytes(m);
        if (!session_.Undo()) break;
        CheckRestored("undo");
        session_.Redo();
        CheckRestored("redo");
        if (!there.empty() && g_plugin->model != nullptr && EditBytes(g_plugin->model) != there)
          Breach("undo then redo does not give back the plug-in's data (%s)",
                 Difference(there, EditBytes(g_plugin->model)).c_str());
        break;
      }
      case ACT_NEW:
        FakeUi().shift_held = (Byte() & 1) != 0;
        NewDocument();
        FakeUi().shift_held = false;
        break;
      case ACT_OPEN: {
        uint8_t how = Byte();
        FakeUi().shift_held = (how & 1) != 0;
        RH_DOCUMENT* doc = CopyDocument((how & 2) != 0 ? *saved_ : Rig());
        shown_before_on_.clear();
        for (const RH_OBJECT* o : doc->objects) shown_before_on_[o->identity] = o->visible;
        session_.OpenDocument(doc, "saved.xml");
        FakeUi().shift_held = false;
        break;
      }
      case ACT_SAVE: {
        FakeUi().shift_held = (Byte() & 1) != 0;
        session_.SaveDocument("saved.xml");
        FakeUi().shift_held = false;
        delete saved_;
        saved_ = CopyDocument(*Doc());
        if (g_plugin->active) CheckObjectsShown("a save while on");
        break;
      }
      case ACT_CLOSE: session_.CloseDocument(); break;
      case ACT_ACTIVATE: {
        int on = Byte() & 1;
        bool was = g_plugin->active != FALSE;
        if (on && !was) NoteShown();
        Send(EV_ACTIVATE, &on);
        if (!on && was) CheckObjectsShown("switching off");
        break;
      }
      case ACT_MINIMIZE: {
        int minimised = Byte() & 1;
        Send(EV_MINIMIZE, &minimised);
        break;
      }
      case ACT_DRAW: RefHostDrawViews(); break;
      case ACT_MODE: {
        uint8_t b = Byte();
        int m = b % 6;
        static const int kModeKeys[MODE_COUNT] = {'3', '1', '2', '5', '4', '6'};
        if (b & 8) ModeByButton(m);
        else Key(kModeKeys[m], 0);
        break;
      }
      case ACT_COMMAND: {
        int id = kSessionCommands[Byte() % kSessionCommandCount];
        uint8_t answer = Byte();
        dialog_answer_ = answer & 1;
        FakeUi().confirm = (answer & 2) != 0;
        if (trace_) fprintf(stderr, "  command %d, answer %d\n", id, answer & 3);
        InPanel([id] { RunPanelCommand(id); });
        FakeUi().confirm = true;
        dialog_answer_ = 0;
        break;
      }
      case ACT_PANEL: Panel(static_cast<PANEL_BUTTON>(Byte() % BUTTON_COUNT), Byte()); break;
      case ACT_ROW_COMMAND: {
        int id = 40066 + Byte() % 4;
        uint8_t bone = Byte();
        DL_MODEL* m = g_plugin->model;
        int32_t bone_id = 0;
        if (m != nullptr && m->bone_count > 0) {
          DL_BONE* b = m->BoneAt(bone % m->bone_count);
          if (b != nullptr) bone_id = b->id;
        }
        InPanel([id, bone_id] { g_plugin->RunRowCommand(id, bone_id); });
        break;
      }
      case ACT_GESTURE: Gesture(); break;
      case ACT_MOUSE: {
        int code = EV_LBUTTON_DOWN + Byte() % 11;
        int buttons = Byte() & 0x3F;
        int x, y;
        ReadPoint(&x, &y);
        Mouse(code, x, y, buttons);
        break;
      }
      case ACT_HOVER: {
        int x, y;
        ReadPoint(&x, &y);
        Mouse(EV_MOUSE_MOVE, x, y, 0);
        break;
      }
      case ACT_KEY: {
        int key = kSessionKeys[Byte() % kSessionKeyCount];
        uint8_t mods = Byte();
        Key(key, ((mods & 1) ? BUTTON_CTRL : 0) | ((mods & 2) ? BUTTON_SHIFT : 0));
        break;
      }
      case ACT_FRAME: {
        float frame = static_cast<float>(static_cast<int8_t>(Byte()));
        // The timeline's frame spinner.
        InPanel([frame] {
          DL_MODEL* m = g_plugin->model;
          if (m == nullptr || m->current_motion == nullptr) return;
          m->SetFlag(MODEL_POSE_UPDATED, true);
          m->current_motion->SetCurrentFrame(frame);
          m->FullPoseUpdate();
          g_plugin->RequestRedraw();
          g_plugin->RefreshPanel(PANEL_TRACK);
          g_plugin->RefreshPanel(PANEL_OBJWEIT);
        });
        break;
      }
      case ACT_PLAY: {
        int ticks = Byte() % 8;
        // The timeline's play button, then its timer.
        InPanel([] {
          DL_MODEL* m = g_plugin->model;
          if (m != nullptr && m->current_motion != nullptr) m->current_motion->Play();
        });
        for (int i = 0; i < ticks; ++i)
          InPanel([] {
            if (g_plugin->AdvancePlayback()) g_plugin->RequestRedraw();
          });
        g_plugin->StopPlayback();
        break;
      }
      default: break;
    }
  }

  // A menu command as its panel passes it on; the command panel's own ids
  // as the command panel runs them.
  static void RunPanelCommand(int id) {
    switch (id) {
      case 40016: g_plugin->OpenHelp(); return;
      case 40028: g_plugin->Freeze(nullptr); return;
      case 40030: g_plugin->RunMaterialOptions(nullptr); return;
      case 40034: g_plugin->RunVersionDialog(); return;
      case 40065: g_plugin->ToggleEnabled(nullptr); return;
      default: g_plugin->RunCommand(id); return;
    }
  }

  void Panel(PANEL_BUTTON button, uint8_t parameter) {
    DL_MODEL* m = g_plugin->model;
    switch (button) {
      case BUTTON_SHOW_BONES:
        InPanel([] {
          if (g_plugin->model == nullptr) return;
          g_plugin->model->SetFlag(MODEL_SHOW_BONES, !g_plugin->model->HasFlag(MODEL_SHOW_BONES));
          g_plugin->RequestRedraw();
        });
        break;
      case BUTTON_SHOW_UNDEFORMED:
        InPanel([] {
          g_plugin->ToggleUndeformedObjects();
          g_plugin->RequestRedraw();
        });
        break;
      case BUTTON_SELECTED_FACES:
        InPanel([] {
          g_plugin->ToggleSelectedFaces();
          g_plugin->RequestRedraw();
        });
        break;
      case BUTTON_NEW_GROUP: InPanel([] { g_plugin->NewWeightGroup(); }); break;
      case BUTTON_DELETE_GROUP: InPanel([] { g_plugin->DeleteWeightGroup(); }); break;
      case BUTTON_OBJECT_SHOWN:
      case BUTTON_OBJECT_EDITABLE: {
        if (m == nullptr || m->objects.empty()) break;
        int32_t uid = m->objects[parameter % m->objects.size()]->object_uid;
        uint32_t flag = button == BUTTON_OBJECT_SHOWN ? OBJ_SHOWN : OBJ_EDITABLE;
        InPanel([uid, flag] {
          if (g_plugin->ToggleObjectFlag(uid, flag)) {
            g_plugin->RefreshPanel(PANEL_OBJLIST);
            g_plugin->RequestRedraw();
          }
        });
        break;
      }
      case BUTTON_RESET_MOTION_BONE: InPanel([parameter] { g_plugin->ResetMotionBone(parameter % 40); }); break;
      case BUTTON_OBJECT_OPTIONS: {
        if (m == nullptr || m->objects.empty()) break;
        int32_t uid = m->objects[parameter % m->objects.size()]->object_uid;
        dialog_answer_ = parameter & 1;
        InPanel([uid] { g_plugin->RunObjectOptions(nullptr, uid); });
        dialog_answer_ = 0;
        break;
      }
      case BUTTON_ALIGN_OK:
        dialog_answer_ = 1;
        g_plugin->align.axis = parameter % 3;
        InPanel([] { g_plugin->RunAlignment(nullptr); });
        dialog_answer_ = 0;
        break;
      case BUTTON_FREEZE_DURING: {
        // A host event arrives while the question is open.
        during_modal_ = [this, parameter] {
          switch (parameter % 4) {
            case 0: a_replaced_model_ = session_.Undo(); break;
            case 1: a_replaced_model_ = session_.document_open; session_.CloseDocument(); break;
            case 2: a_replaced_model_ = true; NewDocument(); break;
            default: RefHostDrawViews(); break;
          }
        };
        InPanel([] { g_plugin->Freeze(nullptr); });
        during_modal_ = nullptr;
        break;
      }
      default: break;
    }
  }

  // A press, moves and a release of one button, perhaps disturbed before
  // the release.
  void Gesture() {
    uint8_t flags = Byte();
    bool right = (flags & 1) != 0;
    int mods = ((flags & 2) ? BUTTON_CTRL : 0) | ((flags & 4) ? BUTTON_SHIFT : 0);
    int button = right ? BUTTON_RIGHT : BUTTON_LEFT;
    int base = right ? EV_RBUTTON_DOWN : EV_LBUTTON_DOWN;
    int x, y;
    ReadPoint(&x, &y);
    int moves = Byte() % 5;
    std::vector<std::pair<int, int>> path;
    for (int i = 0; i < moves; ++i) {
      int mx, my;
      ReadPoint(&mx, &my);
      path.emplace_back(mx, my);
    }
    uint8_t disturbance = Byte(), parameter = Byte();
    int when = (disturbance >> 4) % (moves + 1);
    Mouse(base, x, y, button | mods);
    for (int i = 0; i <= moves; ++i) {
      if (i == when) Disturb(static_cast<GESTURE_DISTURBANCE>((disturbance & 15) % DISTURB_COUNT), parameter, right, x, y, button | mods);
      if (i == moves) break;
      x = path[i].first;
      y = path[i].second;
      Mouse(base + 1, x, y, button | mods);
    }
    Mouse(base + 2, x, y, mods);
  }

  void Disturb(GESTURE_DISTURBANCE d, uint8_t parameter, bool right, int x, int y, int held) {
    static const int kModeKeys[MODE_COUNT] = {'3', '1', '2', '5', '4', '6'};
    switch (d) {
      case DISTURB_MODE_KEY: Key(kModeKeys[parameter % 6], held); break;
      case DISTURB_MODE_BUTTON: ModeByButton(parameter % 6); break;
      case DISTURB_OTHER_BUTTON: {
        int other = right ? BUTTON_LEFT : BUTTON_RIGHT, base = right ? EV_LBUTTON_DOWN : EV_RBUTTON_DOWN;
        Mouse(base, x, y, held | other);
        Mouse(base + 2, x, y, held);
        break;
      }
      case DISTURB_UNDO: a_replaced_model_ = session_.Undo() || a_replaced_model_; break;
      case DISTURB_DRAW: RefHostDrawViews(); break;
      case DISTURB_KEY: {
        int steps = PluginSteps();
        Key(kSessionKeys[parameter % kSessionKeyCount], held & (BUTTON_CTRL | BUTTON_SHIFT));
        a_edited_by_key_ = PluginSteps() > steps;
        break;
      }
      case DISTURB_NEW:
        NewDocument();
        a_replaced_model_ = true;
        break;
      default: break;
    }
  }

  const bool trace_ = getenv("RIGVANE_SESSION_TRACE") != nullptr;
  const uint8_t* begin_;
  const uint8_t* p_;
  const uint8_t* end_;
  RH_SESSION session_;
  RH_DOCUMENT* saved_ = nullptr;
  int dialog_answer_ = 0;
  std::function<void()> during_modal_;
  std::unordered_map<int32_t, uint32_t> shown_before_on_;
  // A gesture or question during which the host replaced the model's
  // records: the plug-in's step, if any, belongs to nobody's accounting.
  bool a_replaced_model_ = false;
  // A key during a gesture recorded an undo step.
  bool a_edited_by_key_ = false;
  // A drag left under way by a press alone, and the data when it began.
  bool drag_open_ = false, drag_unjudged_ = false;
  std::vector<uint8_t> drag_before_;
  // The steps recorded since its press, and the actions played after it.
  int drag_steps_ = 0, drag_actions_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SESSION_PLAYER player(data, size);
  player.Play();
  return 0;
}
