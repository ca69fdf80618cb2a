// The controller's lifecycle, documents, activation, modes, undo and
// settings, through host events.
#include <string.h>

#include <functional>

#include "anim/key_commands.h"
#include "anim/motbone.h"
#include "controller/clipboard_commands.h"
#include "mesh/objvert.h"
#include "persist/model_snapshot.h"
#include "tests/controller/controller_fixture.h"

DLMAIN* ControllerTest::target = nullptr;

namespace {

const char* kKey = "Software\\Zenta\\MQRigvane";

void PutInt(const char* name, int32_t v) { UregTestSetRaw(kKey, name, UREG_TYPE_DWORD, &v, 4); }

bool GetInt(const char* name, int32_t* v) {
  uint32_t type;
  const uint8_t* bytes;
  size_t size;
  if (!UregTestGetRaw(kKey, name, &type, &bytes, &size) || type != UREG_TYPE_DWORD || size != 4) return false;
  memcpy(v, bytes, 4);
  return true;
}

TEST_F(ControllerTest, StartsEnabledWithEveryPanelAndKeepsSettingsFromThen) {
  Start();
  EXPECT_TRUE(plugin->initialized);
  EXPECT_TRUE(plugin->enabled);
  EXPECT_TRUE(plugin->save_settings);
  EXPECT_TRUE(FakeUi().exists[PANEL_COMMAND]);
  EXPECT_TRUE(FakeUi().exists[PANEL_TRACK]);
  EXPECT_TRUE(Logged("DLMAIN::InitializeSub ***"));
  // A second Initialize does nothing.
  FakeUi().exists[PANEL_TRACK] = false;
  Start();
  EXPECT_FALSE(FakeUi().exists[PANEL_TRACK]);
  // First run: the key is written at shutdown with every value.
  Send(EV_SHUTDOWN);
  int32_t v = -1;
  EXPECT_TRUE(GetInt("enable_flg", &v));
  EXPECT_EQ(v, 1);
  EXPECT_TRUE(GetInt("showdebug_flg", &v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(GetInt("undo_limit", &v));
  EXPECT_EQ(static_cast<uint32_t>(v), UNDO_DEFAULT_LIMIT);
  EXPECT_TRUE(GetInt("motlist_winpos_w", &v));
  EXPECT_TRUE(GetInt("weitpen_winpos_flg", &v));
  EXPECT_FALSE(GetInt("weitpen_winpos_w", &v));
}

TEST_F(ControllerTest, DisabledOnlyTheCommandPanelAndNoModel) {
  PutInt("enable_flg", 0);
  Start();
  EXPECT_FALSE(plugin->enabled);
  EXPECT_TRUE(FakeUi().exists[PANEL_COMMAND]);
  EXPECT_FALSE(FakeUi().exists[PANEL_TRACK]);
  OpenDocument();
  EXPECT_EQ(plugin->model, nullptr);
  Activate(true);
  EXPECT_EQ(Send(EV_IS_ACTIVATED), TRUE);
  EXPECT_TRUE(FakeUi().visible[PANEL_COMMAND]);
  EXPECT_FALSE(FakeUi().visible[PANEL_BONELIST]);
  // Undo and redo answer FALSE and do nothing.
  Undo(0);
  // The switch changes only what is stored for the next start.
  FakeUi().confirm = true;
  plugin->ToggleEnabled(nullptr);
  EXPECT_EQ(FakeUi().last_confirm_caption, "Rigvaneの有効");
  EXPECT_FALSE(plugin->enabled);
  EXPECT_TRUE(plugin->enabled_next);
  Send(EV_SHUTDOWN);
  int32_t v = 0;
  ASSERT_TRUE(GetInt("enable_flg", &v));
  EXPECT_EQ(v, 1);
}

TEST_F(ControllerTest, SettingsReadBackAndMalformedValuesIgnored) {
  PutInt("showdebug_flg", 1);
  UregTestSetRaw(kKey, "help_path", UREG_TYPE_SZ, "C:\\ヘルプ", strlen("C:\\ヘルプ") + 1);
  PutInt("command_winpos_flg", 1);
  PutInt("command_winpos_x", -30);
  UregTestSetRaw(kKey, "command_winpos_y", UREG_TYPE_BINARY, "\x05", 1);  // malformed
  UregTestSetRaw(kKey, "enable_flg", UREG_TYPE_QWORD, "\0\0\0\0\0\0\0\0", 8);  // malformed: default 1
  PutInt("undo_limit", static_cast<int32_t>(3000u << 20));  // past the int range: a DWORD is 32 bits
  Start();
  EXPECT_EQ(plugin->undo.limit, 3000ull << 20);
  EXPECT_TRUE(plugin->enabled);
  EXPECT_TRUE(plugin->show_debug);
  EXPECT_TRUE(FakeUi().visible[PANEL_DEBUG]);
  EXPECT_STREQ(plugin->help_path, "C:\\ヘルプ");
  EXPECT_EQ(plugin->placements[PLACE_COMMAND].stored, 1);
  EXPECT_EQ(plugin->placements[PLACE_COMMAND].x, -30);
  EXPECT_EQ(plugin->placements[PLACE_COMMAND].y, 0);
  EXPECT_EQ(plugin->placements[PLACE_TRACK].with_size, 1);
  Send(EV_SHUTDOWN);
  uint32_t type;
  const uint8_t* bytes;
  size_t size;
  ASSERT_TRUE(UregTestGetRaw(kKey, "help_path", &type, &bytes, &size));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes)), "C:\\ヘルプ");
  int32_t limit = 0;
  ASSERT_TRUE(GetInt("undo_limit", &limit));
  EXPECT_EQ(static_cast<uint32_t>(limit), 3000u << 20);
}

TEST_F(ControllerTest, ADocumentComesBackWithItsDataAndShiftSkipsIt) {
  Start();
  AddStrip("body", 3);
  OpenDocument();
  ASSERT_NE(plugin->model, nullptr);
  ASSERT_EQ(plugin->model->motions.size(), 1u);  // the default motion
  EXPECT_EQ(plugin->model->current_motion, plugin->model->motions[0]);
  AddBone(nullptr, "腰", VEC3(0, 0, 0), VEC3(0, 1, 0));
  EXPECT_EQ(Save(), 1);
  Send(EV_END_DOCUMENT);
  EXPECT_EQ(plugin->model, nullptr);
  EXPECT_GE(FakeUi().empties, 1);

  OpenDocument();
  EXPECT_EQ(Bones(), "腰");
  ASSERT_EQ(plugin->model->objects.size(), 1u);
  EXPECT_EQ(plugin->model->current_bone, nullptr);
  EXPECT_NE(plugin->undo.Find(0), nullptr);

  // Shift at opening: nothing is read; Shift at saving: nothing written.
  Send(EV_END_DOCUMENT);
  FakeUi().shift_held = true;
  OpenDocument();
  EXPECT_EQ(Bones(), "");
  EXPECT_TRUE(Logged("Rigvane情報をロードしません"));
  RH_XML_ELEMENT before = RefHost().document->plugin_data;
  EXPECT_EQ(Save(), 0);
  EXPECT_TRUE(Logged("セーブしません"));
}

TEST_F(ControllerTest, ActivationHidesTheHostObjectsAndShowsCopies) {
  Start();
  RH_OBJECT* shown = AddStrip("a", 2);
  RH_OBJECT* hidden = AddStrip("b", 2);
  hidden->visible = 0;
  FakeUi().host_panel = reinterpret_cast<void*>(0x1234);
  OpenDocument();
  Activate(true);
  EXPECT_EQ(shown->visible, 0u);
  EXPECT_EQ(hidden->visible, 0u);
  EXPECT_EQ(RefHost().document->draw_objects.size(), 2u);  // one display copy each
  EXPECT_EQ(FakeUi().host_panel_hides, 1);
  EXPECT_EQ(FakeUi().host_panel_takeovers, 1);
  EXPECT_TRUE(FakeUi().visible[PANEL_SELECT]);  // the select mode's panels
  EXPECT_TRUE(FakeUi().visible[PANEL_BONELIST]);

  // Saving shows the objects in the saved document, and they stay shown.
  Save();
  EXPECT_EQ(shown->visible, 0xFFFFFFFFu);

  Activate(false);
  EXPECT_EQ(shown->visible, 0xFFFFFFFFu);
  EXPECT_EQ(hidden->visible, 0u);
  EXPECT_TRUE(RefHost().document->draw_objects.empty());
  EXPECT_EQ(FakeUi().host_panel_shows, 1);
  EXPECT_FALSE(FakeUi().visible[PANEL_COMMAND]);
}

// Shutdown switches the display off while the host is still there, and
// keeps the data: a host that saves after it still writes it. What is left
// for the library's unload only frees memory.
TEST_F(ControllerTest, ShutdownSwitchesTheDisplayOffAndASaveAfterItStillWritesTheData) {
  Start();
  RH_OBJECT* shown = AddStrip("a", 2);
  RH_OBJECT* hidden = AddStrip("b", 2);
  hidden->visible = 0;
  FakeUi().host_panel = reinterpret_cast<void*>(0x1234);
  OpenDocument();
  RH_OBJECT* unbound = AddStrip("new", 1);  // not taken over: only the switch hides it
  Activate(true);
  plugin->SetMode(MODE_WEIGHT);  // the vertex-colour material exists too
  AddBone(nullptr, "腰", VEC3(0, 0, 0), VEC3(0, 1, 0));
  plugin->ToggleUndeformedObjects();
  ASSERT_EQ(RefHost().document->draw_objects.size(), 2u);
  ASSERT_FALSE(RefHost().document->draw_materials.empty());
  ASSERT_EQ(unbound->visible, 0u);
  int stops = FakeUi().stops;

  Send(EV_SHUTDOWN);
  EXPECT_TRUE(RefHost().document->draw_objects.empty());
  EXPECT_TRUE(RefHost().document->draw_materials.empty());
  EXPECT_EQ(shown->visible, 0xFFFFFFFFu);
  EXPECT_EQ(hidden->visible, 0u);
  EXPECT_EQ(unbound->visible, 0xFFFFFFFFu);
  EXPECT_EQ(FakeUi().host_panel_shows, 1);
  EXPECT_GT(FakeUi().stops, stops);
  for (int p = 0; p <= PANEL_SET_COUNT; ++p) EXPECT_FALSE(FakeUi().visible[p]) << p;

  // The host saves after the event: the data is written.
  EXPECT_EQ(Save(), 1);
  EXPECT_EQ(shown->visible, 0xFFFFFFFFu);

  // The library unloads after the host main window destroyed the panels:
  // only memory goes, the host is asked nothing.
  for (bool& e : FakeUi().exists) e = false;
  size_t requests = RefHost().requests.size();
  delete plugin;
  plugin = nullptr;
  EXPECT_EQ(RefHost().requests.size(), requests);

  // The next start reads what was saved.
  plugin = new DLMAIN();
  target = plugin;
  Start();
  OpenDocument();
  EXPECT_EQ(Bones(), "腰");
}

// The undeformed-object switch, pressed in a panel outside any host event,
// asks the host to redraw inside the host's callback only.
TEST_F(ControllerTest, TheUndeformedObjectSwitchRedrawsInsideTheHostsCallback) {
  static int draws_outside = 0;
  struct WATCH {
    static int MQAPI Event(MQDocument doc, int code, void* option) {
      if (code == EV_DRAW && HostEventDepth() == 0) ++draws_outside;
      return ControllerTest::Event(doc, code, option);
    }
  };
  draws_outside = 0;
  Start();
  AddStrip("a", 2);
  OpenDocument();
  Activate(true);
  RefHost().plugin_event = WATCH::Event;
  int draws = RefHost().draw_passes;
  ASSERT_TRUE(plugin->OpenPanelBracket());
  plugin->ToggleUndeformedObjects();
  plugin->ToggleUndeformedObjects();
  plugin->ClosePanelBracket();
  EXPECT_GT(RefHost().draw_passes, draws);
  EXPECT_EQ(draws_outside, 0);
  RefHost().plugin_event = Event;
}

TEST_F(ControllerTest, ModesChooseTheirPanelsAndModelFlagsWithoutAnUndoStep) {
  struct CASE {
    int key;
    int mode;
    int panel;
    int display_mode;
    uint32_t flag;
  } cases[] = {
      {'1', MODE_SELECT, PANEL_SELECT, 4, 0},       {'2', MODE_MOVE, PANEL_MOVE, 4, 0},
      {'3', MODE_MAKE, PANEL_MAKE, 4, 0},           {'4', MODE_MOTION, PANEL_TRACK, 4, MODEL_MOTION},
      {'5', MODE_WEIGHT, PANEL_WEITPEN, 6, MODEL_WEIGHT}, {'6', MODE_MORPH, PANEL_OBJMORPH, 7, 0},
  };
  Start();
  AddStrip("a", 2);
  OpenDocument();
  Activate(true);
  int states = UndoStates();
  for (const CASE& c : cases) {
    KEYVALUE option[] = {{"key", const_cast<int*>(&c.key)}, {nullptr, nullptr}};
    EXPECT_EQ(Send(EV_KEY_DOWN, option), FALSE) << c.mode;  // the host sees the key too
    EXPECT_EQ(plugin->mode, c.mode);
    EXPECT_TRUE(FakeUi().visible[c.panel]) << c.mode;
    EXPECT_TRUE(FakeUi().visible[PANEL_OBJLIST]) << c.mode;
    EXPECT_EQ(plugin->model->display_mode, c.display_mode);
    EXPECT_EQ(plugin->model->HasFlag(MODEL_MOTION), c.flag == MODEL_MOTION);
    EXPECT_EQ(plugin->model->HasFlag(MODEL_WEIGHT), c.flag == MODEL_WEIGHT);
    EXPECT_TRUE(plugin->model->HasFlag(MODEL_COMMAND_SET));
    for (const CASE& other : cases)
      if (other.panel != c.panel && other.panel != PANEL_TRACK) {
        EXPECT_FALSE(FakeUi().visible[other.panel]) << c.mode;
      }
  }
  EXPECT_EQ(UndoStates(), states);
  // The same mode again leaves the flags but shows and refreshes again.
  plugin->model->SetFlag(MODEL_COMMAND_SET, false);
  int refreshes = FakeUi().refreshes[PANEL_OBJLIST];
  plugin->SetMode(MODE_MORPH);
  EXPECT_FALSE(plugin->model->HasFlag(MODEL_COMMAND_SET));
  EXPECT_GT(FakeUi().refreshes[PANEL_OBJLIST], refreshes);
}

TEST_F(ControllerTest, UndoAndRedoRestoreThePreviousData) {
  Start();
  AddStrip("a", 2);
  OpenDocument();
  Activate(true);
  DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 1, 0));
  AddBone(a, "b", VEC3(0, 1, 0), VEC3(0, 2, 0));
  plugin->model->current_bone = a;
  plugin->RequestUndoStep();  // state 1: a, b
  ASSERT_EQ(UndoStates(), 1);
  ASSERT_NE(plugin->undo.Find(1), nullptr);
  SelectAllBones(plugin->model);
  ASSERT_TRUE(plugin->RunCommand(40035));  // delete the selected bones: state 2
  EXPECT_EQ(Bones(), "");
  EXPECT_EQ(UndoStates(), 2);
  int drops = FakeUi().drops;
  Undo(1);
  EXPECT_EQ(Bones(), "a,b");
  ASSERT_NE(plugin->model->current_bone, nullptr);
  EXPECT_STREQ(plugin->model->current_bone->name, "a");
  EXPECT_GT(FakeUi().drops, drops);  // the panels dropped their records
  Redo(2);
  EXPECT_EQ(Bones(), "");
  Undo(0);  // the data read at opening
  EXPECT_EQ(Bones(), "");
  Undo(7);  // no snapshot: logged, data cleared
  EXPECT_TRUE(Logged("アンドゥ失敗!!(7)"));
}

// Whether the object's display copy shows every vertex in its weight colour.
bool DisplayShowsWeights(const DL_OBJ* o) {
  const RH_OBJECT* display = static_cast<const RH_OBJECT*>(o->display);
  if (display == nullptr) return false;
  for (int j = 0; j < o->VertexCount(); ++j)
    for (const FACE_CORNER& corner : o->Corners(j)) {
      int f = o->face_map[corner.first];
      if (f < 0) continue;
      if (display->faces[f].colours[corner.second] != o->vertices[j]->weights.colour) return false;
    }
  return true;
}

TEST_F(ControllerTest, EveryMenuCommandFollowsItsRule) {
  // Each case starts from two fresh bones (the first current, both
  // selected) keyed at frame 0 with the keys selected, the current frame at
  // 3, the keys or the bones on the clipboard and the object's flags as at
  // opening. The case's own preparation follows; then the command runs
  // once where it changes something and once where it changes nothing.
  enum NO_CHANGE {
    AGAIN,        // the same command once more
    NO_MOTION,    // no current motion
    NO_BONES,     // no bones
    NO_OBJECTS,   // a document without bound objects
    NO_OBJECT,    // no current object
    UNSELECTED,   // no bone selected and none current
    REFUSED,      // the motion command forbids it
    CANCELLED,    // its dialog is cancelled
  };
  struct CASE {
    int id;
    bool undo_step;  // one step when the operation changed something
    int panel;       // refreshed, or -1 when the case refreshes no panel
    NO_CHANGE quiet;
    std::function<void()> prepare;
    bool row;      // a row command, at the unselected bone c
    bool weights;  // the display copy shows the weight colours after it
  };
  Start();
  AddStrip("a", 2);
  OpenDocument();
  Activate(true);
  plugin->SetMode(MODE_MOTION);  // the timeline, bone list and object list are shown
  DL_MODEL* m = plugin->model;
  DL_OBJ* o = m->objects[0];
  const uint32_t object_flags = o->flags;
  DL_BONE* a = nullptr;
  DL_BONE* c = nullptr;
  // A pose that its keys do not give.
  auto stale_pose = [&] { a->pose_rot = QUAT::FromAxisAngle(VEC3(0, 0, 1), 0.5f); };
  // The weight command's display, which shows weight colours only after a
  // command pushes them: the display copy has the object's own until then.
  auto weight_view = [&] {
    o->Recolour();
    m->SetFlag(MODEL_WEIGHT, false);
    m->WriteAllFaceColours();
    m->SetFlag(MODEL_WEIGHT, true);
  };
  // One group's weights on every other vertex, and that display.
  auto weights = [&] {
    while (!o->weight_groups.empty()) o->DeleteGroup(o->weight_groups[0]);
    o->current_weight_group = o->NewGroup();
    for (int i = 0; i < o->VertexCount(); i += 2) o->SetVertexWeight(i, o->current_weight_group, 0.5f);
    weight_view();
    ASSERT_FALSE(DisplayShowsWeights(o));
  };
  auto morph = [&] { o->NewMorph(); };
  // An IK stop, kept with the document: clearing it is an edit.
  auto ik_stop = [&] { a->SetFlag(BONE_IK_PIVOT, true); };
  // The alignment dialog answers OK with every point on x = 3.
  auto align = [&] {
    FakeUi().dialog = [this](int, void*, int32_t, const float*) {
      plugin->align.axis = 0;
      plugin->align.value = VEC3(3, 0, 0);
      plugin->align.use_reference = false;
      return 1;
    };
  };
  const CASE cases[] = {
      {40018, false, PANEL_TRACK, NO_MOTION, nullptr, false, false},
      {40019, false, PANEL_TRACK, NO_MOTION, nullptr, false, false},
      {40051, false, PANEL_TRACK, NO_MOTION, nullptr, false, false},
      {40020, true, PANEL_TRACK, AGAIN, nullptr, false, false},
      {40020, true, PANEL_TRACK, NO_BONES, nullptr, false, false},
      {40021, true, PANEL_OBJLIST, AGAIN, nullptr, false, false},
      {40023, true, PANEL_OBJLIST, NO_MOTION, nullptr, false, false},
      // The same keys pasted again at the same frame change nothing.
      {40023, true, PANEL_OBJLIST, AGAIN, nullptr, false, false},
      {40036, true, PANEL_OBJLIST, AGAIN, nullptr, false, false},
      // A pose update: the views and the timeline follow, nothing to undo.
      {40012, false, PANEL_TRACK, AGAIN, stale_pose, false, false},
      {40022, false, -1, AGAIN, nullptr, false, false},
      {40005, false, -1, AGAIN, nullptr, false, false},
      {40025, true, PANEL_BONELIST, UNSELECTED, nullptr, false, false},
      {40024, true, PANEL_BONELIST, REFUSED, nullptr, false, false},
      {40052, true, PANEL_BONELIST, REFUSED, nullptr, false, false},
      // Deleting the current bone makes the next one current and selected:
      // a second delete deletes that one.
      {40035, true, PANEL_BONELIST, UNSELECTED, nullptr, false, false},
      {40006, true, PANEL_BONELIST, AGAIN, nullptr, false, false},
      {40026, true, -1, AGAIN, align, false, false},
      {40026, true, -1, CANCELLED, align, false, false},
      // The selection commands refresh in every case.
      {40009, false, PANEL_BONELIST, AGAIN, nullptr, false, false},
      {40011, false, PANEL_BONELIST, AGAIN, nullptr, false, false},
      {40010, false, PANEL_BONELIST, NO_BONES, nullptr, false, false},
      {40033, false, PANEL_BONELIST, AGAIN, nullptr, false, false},
      {40027, false, PANEL_BONELIST, AGAIN, nullptr, false, false},
      {40064, true, PANEL_BONELIST, AGAIN, ik_stop, false, false},
      {40007, false, -1, NO_BONES, nullptr, false, false},
      {40008, false, PANEL_BONELIST, AGAIN, nullptr, false, false},
      {40031, false, -1, NO_BONES, nullptr, false, false},
      {40032, false, PANEL_BONELIST, AGAIN, nullptr, false, false},
      {40055, false, PANEL_BONELIST, NO_BONES, nullptr, false, false},
      {40053, false, -1, NO_BONES, nullptr, false, false},
      {40054, false, PANEL_BONELIST, AGAIN, nullptr, false, false},
      {40056, false, PANEL_BONELIST, NO_BONES, nullptr, false, false},
      {40040, true, PANEL_OBJLIST, NO_OBJECT, morph, false, false},
      {40003, true, PANEL_OBJLIST, NO_MOTION, nullptr, false, false},
      {40042, true, PANEL_OBJLIST, NO_BONES, weight_view, false, true},
      {40043, true, -1, AGAIN, weights, false, true},
      {40044, true, -1, AGAIN, weights, false, true},
      {40045, true, -1, AGAIN, weights, false, true},
      {40046, true, -1, AGAIN, weights, false, true},
      {40057, false, -1, AGAIN, nullptr, false, false},
      {40058, false, PANEL_OBJLIST, AGAIN, nullptr, false, false},
      {40059, false, PANEL_OBJLIST, NO_OBJECTS, nullptr, false, false},
      {40060, false, -1, AGAIN, nullptr, false, false},
      {40061, false, PANEL_OBJLIST, AGAIN, nullptr, false, false},
      {40062, false, PANEL_OBJLIST, NO_OBJECTS, nullptr, false, false},
      {40063, true, -1, AGAIN, weights, false, true},
      {40037, false, -1, CANCELLED, nullptr, false, false},
      {40038, false, -1, CANCELLED, nullptr, false, false},
      {40039, false, -1, CANCELLED, nullptr, false, false},
      {40041, false, -1, CANCELLED, nullptr, false, false},
      // The bone list row's menu re-parents the selected bones at c.
      {40066, true, PANEL_BONELIST, AGAIN, nullptr, true, false},
      {40067, true, PANEL_BONELIST, AGAIN, nullptr, true, false},
      {40068, true, PANEL_BONELIST, AGAIN, nullptr, true, false},
      {40069, true, PANEL_BONELIST, AGAIN, nullptr, true, false},
  };
  int states = 0;
  int refreshes[PANEL_SET_COUNT + 1];
  auto mark = [&] {
    states = UndoStates();
    memcpy(refreshes, FakeUi().refreshes, sizeof refreshes);
  };
  auto run = [&](const CASE& k) {
    if (k.row) return plugin->RunRowCommand(k.id, c->id);
    return plugin->RunCommand(k.id);
  };
  for (const CASE& k : cases) {
    SCOPED_TRACE(k.id);
    m->SetFlag(MODEL_MOTION | MODEL_WEIGHT, false);  // bone edits are refused in the motion command
    m->MakeCurrentMotion(m->motions[0]);
    m->current_motion->SetCurrentFrame(0);
    m->DeleteAllBones();
    a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 1, 0));
    AddBone(a, "b", VEC3(0, 1, 0), VEC3(0, 2, 0));
    c = AddBone(nullptr, "c", VEC3(1, 0, 0), VEC3(1, 1, 0));
    m->current_bone = a;
    m->current_object = o;
    o->flags = object_flags;
    SelectAllBones(m);
    c->SetFlag(BONE_ANY_SELECTION, false);
    ASSERT_TRUE(CreateKeys(m));
    ASSERT_TRUE(SelectAllKeys(m));
    m->current_motion->SetCurrentFrame(3);
    m->FullPoseUpdate();
    FakeUi().dialog = nullptr;
    // One clipboard: bones for the bone pastes, keys otherwise.
    ASSERT_TRUE(k.id == 40024 || k.id == 40052 ? CopyBones(m) : CopyKeys(m));
    if (k.prepare) k.prepare();

    mark();
    ASSERT_TRUE(run(k));
    EXPECT_EQ(UndoStates() - states, k.undo_step ? 1 : 0);
    if (k.panel >= 0) {
      EXPECT_GT(FakeUi().refreshes[k.panel], refreshes[k.panel]);
    } else {
      for (int p = 0; p <= PANEL_SET_COUNT; ++p) EXPECT_EQ(FakeUi().refreshes[p], refreshes[p]) << p;
    }
    if (k.weights) {
      EXPECT_TRUE(DisplayShowsWeights(o));
    }

    // Now where it changes nothing: no undo step, and no refresh but the
    // one the selection commands always give.
    std::vector<DL_OBJ*> objects;
    switch (k.quiet) {
      case AGAIN: break;
      case NO_MOTION: m->MakeCurrentMotion(nullptr); break;
      case NO_BONES: m->DeleteAllBones(); break;
      case NO_OBJECTS: objects.swap(m->objects); break;
      case NO_OBJECT: m->current_object = nullptr; break;
      case UNSELECTED:
        m->current_bone = nullptr;
        DeselectAllBones(m);
        break;
      case REFUSED: m->SetFlag(MODEL_MOTION, true); break;
      case CANCELLED: FakeUi().dialog = nullptr; break;
    }
    bool refreshes_anyway =
        k.id == 40009 || k.id == 40010 || k.id == 40011 || k.id == 40033 || k.id == 40027 || k.id == 40064;
    mark();
    ASSERT_TRUE(run(k));
    EXPECT_EQ(UndoStates(), states) << "no change";
    if (refreshes_anyway) {
      EXPECT_GT(FakeUi().refreshes[k.panel], refreshes[k.panel]) << "no change";
    } else {
      for (int p = 0; p <= PANEL_SET_COUNT; ++p) EXPECT_EQ(FakeUi().refreshes[p], refreshes[p]) << "no change " << p;
    }
    if (k.quiet == NO_OBJECTS) objects.swap(m->objects);
  }
  EXPECT_FALSE(plugin->RunCommand(40016));  // not a menu command of the table
}

TEST_F(ControllerTest, RefusedAndEmptyCommandsRecordNothing) {
  Start();
  AddStrip("a", 2);
  OpenDocument();
  Activate(true);
  DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 1, 0));
  SelectAllBones(plugin->model);
  plugin->SetMode(MODE_MOTION);
  int states = UndoStates();
  for (int id : {40035, 40006, 40025, 40024, 40052})  // refused in the motion command
    plugin->RunCommand(id);
  EXPECT_EQ(Bones(), "a");
  DeselectAllKeys(plugin->model);
  // Key data without keys on the clipboard.
  ASSERT_TRUE(CopyKeys(plugin->model));
  // Nothing selected, nothing to paste, file dialogs cancelled, no weights
  // to clear, no IK stop to clear.
  for (int id : {40021, 40036, 40023, 40037, 40038, 40039, 40041, 40063, 40064})
    plugin->RunCommand(id);
  EXPECT_EQ(UndoStates(), states);
  // Re-parenting at a selected row bone does nothing.
  EXPECT_TRUE(plugin->RunRowCommand(40066, a->id));
  EXPECT_EQ(UndoStates(), states);
  // Automatic weights again over the weights they gave (found by the
  // session fuzzer).
  plugin->model->current_object = plugin->model->objects[0];
  plugin->RunCommand(40042);
  EXPECT_EQ(UndoStates(), states + 1);
  plugin->RunCommand(40042);
  EXPECT_EQ(UndoStates(), states + 1);
  // And again once deforming has normalised the lists that share a vertex
  // between two bones (the skinning normalises a list before it uses it).
  AddBone(a, "b", VEC3(0, 1, 0), VEC3(2, 1, 0));
  plugin->model->objects[0]->ClearAllWeights();
  plugin->RunCommand(40042);
  EXPECT_EQ(UndoStates(), states + 2);
  int shared = 0;
  for (const DL_OBJVERT* v : plugin->model->objects[0]->vertices) shared += v->weights.Count() > 1 ? 1 : 0;
  ASSERT_GT(shared, 0);
  plugin->model->FullPoseUpdate();
  plugin->RunCommand(40042);
  EXPECT_EQ(UndoStates(), states + 2);
}

TEST_F(ControllerTest, FreezeAsksOnlyInTheMotionCommand) {
  Start();
  RH_OBJECT* o = AddStrip("a", 2);
  OpenDocument();
  Activate(true);
  AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 1, 0));
  EXPECT_FALSE(plugin->Freeze(nullptr));
  EXPECT_EQ(FakeUi().confirms, 0);
  plugin->SetMode(MODE_MOTION);
  FakeUi().confirm = false;
  EXPECT_FALSE(plugin->Freeze(nullptr));
  EXPECT_EQ(Bones(), "a");
  FakeUi().confirm = true;
  int states = UndoStates();
  EXPECT_TRUE(plugin->Freeze(nullptr));
  EXPECT_EQ(Bones(), "");
  EXPECT_EQ(UndoStates(), states + 1);
  EXPECT_EQ(o->visible, 0u);  // still active
  Activate(false);
  EXPECT_EQ(o->visible, 0xFFFFFFFFu);
}

// The host moves a vertex of an unweighted object and reports it by event
// 221 alone, as hosts do (no 230, no undo state yet): freezing writes the
// pose over the host's objects from records that hold the host's edit.
TEST_F(ControllerTest, FreezeKeepsAHostEditHeardOfOnlyByEvent221) {
  Start();
  RH_OBJECT* o = AddStrip("a", 2);
  OpenDocument();
  Activate(true);
  plugin->SetMode(MODE_MOTION);
  AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 1, 0));
  o->vertices[0].pos = MQPoint{1.4f, -1.6f, 0};
  Send(EV_OBJECT_MODIFIED);
  ASSERT_TRUE(plugin->Freeze(nullptr));
  EXPECT_EQ(o->vertices[0].pos.x, 1.4f);
  EXPECT_EQ(o->vertices[0].pos.y, -1.6f);
  EXPECT_EQ(o->vertices[1].pos.y, 1.0f);
}

// The question runs a message loop: an undo or the end of the document
// meanwhile makes the answer refer to data that is gone, which freezes
// nothing.
TEST_F(ControllerTest, FreezeAnsweredAfterTheModelChangedFreezesNothing) {
  Start();
  AddStrip("a", 2);
  OpenDocument();
  Activate(true);
  plugin->SetMode(MODE_MOTION);
  AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 1, 0));
  plugin->RequestUndoStep();
  int states = UndoStates();
  FakeUi().during_confirm = [this, states] { Undo(states); };
  EXPECT_FALSE(plugin->Freeze(nullptr));
  EXPECT_EQ(Bones(), "a");
  EXPECT_EQ(UndoStates(), states);
  FakeUi().during_confirm = [this] { Send(EV_END_DOCUMENT); };
  EXPECT_FALSE(plugin->Freeze(nullptr));
  EXPECT_EQ(plugin->model, nullptr);
  EXPECT_EQ(UndoStates(), states);
}

// The host's undo restores its objects as they were, visibility included:
// a state recorded before activation shows them again. The plug-in, still
// active, hides them and gives that visibility back when switched off.
TEST_F(ControllerTest, HostUndoToAStateBeforeActivationKeepsBoundObjectsHidden) {
  Start();
  RH_OBJECT* o = AddStrip("a", 2);
  o->visible = 3;
  OpenDocument();
  Activate(true);
  EXPECT_EQ(o->visible, 0u);
  AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 1, 0));
  plugin->RequestUndoStep();
  int states = UndoStates();
  o->visible = 5;  // the host gives back its state 0
  Undo(0);
  EXPECT_EQ(Bones(), "");
  EXPECT_EQ(o->visible, 0u);
  Redo(states);  // the host's state after activation has the object hidden
  EXPECT_EQ(Bones(), "a");
  EXPECT_EQ(o->visible, 0u);
  o->visible = 5;
  Undo(0);
  Activate(false);
  EXPECT_EQ(o->visible, 5u);
}

// The host's undo to a state recorded while the plug-in was on gives the
// objects back hidden; switching the plug-in off then shows them as they
// were before it was switched on.
TEST_F(ControllerTest, SwitchingOffAfterAHostUndoShowsTheObjectsAgain) {
  Start();
  RH_OBJECT* o = AddStrip("a", 2);
  o->visible = 3;
  OpenDocument();
  Activate(true);
  AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 1, 0));
  plugin->RequestUndoStep();
  int states = UndoStates();
  AddBone(nullptr, "b", VEC3(1, 0, 0), VEC3(1, 1, 0));
  plugin->RequestUndoStep();
  ASSERT_EQ(o->visible, 0u);  // what the host's state holds
  Undo(states);
  EXPECT_EQ(Bones(), "a");
  EXPECT_EQ(o->visible, 0u);
  Activate(false);
  EXPECT_EQ(o->visible, 3u);
}

TEST_F(ControllerTest, TheUndeformedObjectSwitchRestoresWhatEachObjectHad) {
  Start();
  RH_OBJECT* a = AddStrip("a", 2);
  RH_OBJECT* b = AddStrip("b", 2);
  b->visible = 0;
  OpenDocument();
  RH_OBJECT* unbound = AddStrip("new", 1);  // not yet taken over
  plugin->ToggleUndeformedObjects();
  EXPECT_TRUE(plugin->model->HasFlag(MODEL_HIDE_SOURCE));
  EXPECT_EQ(a->visible, 0u);
  EXPECT_EQ(unbound->visible, 0u);
  plugin->ToggleUndeformedObjects();
  EXPECT_EQ(a->visible, 0xFFFFFFFFu);
  EXPECT_EQ(b->visible, 0u);
  EXPECT_EQ(unbound->visible, 0xFFFFFFFFu);

  // Pressed while active, and the plug-in switched off in between.
  Activate(true);
  plugin->ToggleUndeformedObjects();
  Activate(false);
  EXPECT_EQ(a->visible, 0u);  // the switch still hides it
  plugin->ToggleUndeformedObjects();
  EXPECT_EQ(a->visible, 0xFFFFFFFFu);
  EXPECT_EQ(b->visible, 0u);
  // Pressed twice while active; switching off shows what was there before.
  Activate(true);
  plugin->ToggleUndeformedObjects();
  plugin->ToggleUndeformedObjects();
  Activate(false);
  EXPECT_EQ(a->visible, 0xFFFFFFFFu);
  EXPECT_EQ(b->visible, 0u);
}

TEST_F(ControllerTest, HelpOpensTheIndexPageOfTheFolder) {
  struct CASE {
    const char* folder;
    const char* opened;
  } cases[] = {
      {"", "help\\index.html"},
      {"C:\\help", "C:\\help\\index.html"},
      {"C:\\help\\", "C:\\help\\index.html"},
      {"C:\\表", "C:\\表\\index.html"},  // its last byte is the code of "\"
  };
  Start();
  for (const CASE& c : cases) {
    FakeUi().opened.clear();
    strcpy(plugin->help_path, c.folder);
    plugin->OpenHelp();
    ASSERT_EQ(FakeUi().opened.size(), 1u) << c.folder;
    EXPECT_EQ(FakeUi().opened[0], c.opened);
  }
  // Too long to join: nothing opens, and the log says so.
  FakeUi().opened.clear();
  memset(plugin->help_path, 'x', 1020);
  plugin->help_path[1020] = '\0';
  plugin->OpenHelp();
  EXPECT_TRUE(FakeUi().opened.empty());
  EXPECT_TRUE(Logged("ヘルプがみつかりません"));
  FakeUi().shell_succeeds = false;
  plugin->help_path[0] = '\0';
  lines.clear();
  plugin->OpenHelp();
  EXPECT_TRUE(Logged("ヘルプがみつかりません"));
}

TEST_F(ControllerTest, PanelWorkOutsideHostEventsGoesThroughTheHostCallback) {
  Start();
  OpenDocument();
  // A panel's message handler, not inside any host event.
  ASSERT_TRUE(plugin->OpenPanelBracket());
  int callbacks = RefHost().station_callbacks;
  plugin->RequestRedraw();
  plugin->RequestUndoStep();
  EXPECT_EQ(RefHost().station_callbacks, callbacks + 2);
  // Inside a host event (here the undo answer) the host is called directly.
  EXPECT_NE(plugin->undo.Find(UndoStates()), nullptr);
  plugin->ClosePanelBracket();
  EXPECT_EQ(plugin->panel_depth, 0);
  plugin->RequestRedraw();
  EXPECT_EQ(RefHost().station_callbacks, callbacks + 2);
}

// A mode button that changes the display mode rebuilds the display copies:
// document work, which a panel's handler hands to the host's callback.
TEST_F(ControllerTest, ModeButtonsRebuildTheDisplayInsideTheHostCallback) {
  Start();
  AddStrip("a", 2);
  OpenDocument();
  Activate(true);
  RefHost().check_context = true;
  ASSERT_TRUE(plugin->OpenPanelBracket());
  int callbacks = RefHost().station_callbacks;
  size_t requests = RefHost().requests.size();
  plugin->SetMode(MODE_WEIGHT);
  plugin->SetMode(MODE_SELECT);
  plugin->ToggleSelectedFaces();
  plugin->ClosePanelBracket();
  EXPECT_EQ(plugin->model->display_mode, 4);
  EXPECT_TRUE(plugin->model->HasFlag(MODEL_SELECTED_FACES));
  EXPECT_GT(RefHost().requests.size(), requests);
  EXPECT_GT(RefHost().station_callbacks, callbacks);
  EXPECT_TRUE(RefHost().faults.empty()) << RefHost().faults[0];
}

TEST_F(ControllerTest, AHostEventDuringADialogLeavesNothingDangling) {
  Start();
  AddStrip("a", 2);
  OpenDocument();
  Activate(true);
  DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 1, 0));
  a->SetFlag(BONE_SELECTED | BONE_POINT_SELECTION, true);
  plugin->RequestUndoStep();
  int32_t uid = plugin->model->objects[0]->object_uid;

  // The document closes while the object options are open.
  FakeUi().dialog = [this](int, void*, int32_t, const float*) {
    Send(EV_END_DOCUMENT);
    return 1;
  };
  plugin->RunObjectOptions(nullptr, uid);
  EXPECT_EQ(plugin->model, nullptr);

  // An undo while the alignment dialog is open replaces every record.
  OpenDocument();
  a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 1, 0));
  a->SetFlag(BONE_SELECTED | BONE_POINT_SELECTION, true);
  plugin->RequestUndoStep();
  int states = UndoStates();
  FakeUi().dialog = [this, states](int, void*, int32_t, const float*) {
    Undo(states);
    return 1;
  };
  plugin->RunAlignment(nullptr);
  EXPECT_EQ(UndoStates(), states);  // the dialog's answer no longer applies
  EXPECT_EQ(Bones(), "a");
}

}  // namespace

namespace {

// A host edit reported by event 221 alone, as hosts report it, is in the
// snapshot the plug-in keeps for the host's next state: undoing and redoing
// to that state gives back exactly what was recorded (found by the session
// fuzzer: the snapshot held the vertex where it was before the edit).
TEST_F(ControllerTest, AHostEditIsInTheSnapshotOfItsUndoState) {
  Start();
  AddStrip("a", 2);
  OpenDocument();
  Activate(true);
  RefHost().document->objects[0]->vertices[0].pos = MQPoint{0.5f, -0.5f, 0};
  Send(EV_OBJECT_MODIFIED);
  RefHostRecordUndo();
  int state = UndoStates();
  const DL_UNDOSTATE* recorded = plugin->undo.Find(state);
  ASSERT_NE(recorded, nullptr);
  std::vector<uint8_t> bytes = recorded->SnapshotBytes();
  Undo(0);
  Redo(state);
  EXPECT_EQ(plugin->model->objects[0]->vertices[0]->host_pos, VEC3(0.5f, -0.5f, 0));
  DL_STREAM s;
  s.CreateMemory(4096);
  ASSERT_TRUE(WriteModel(s, plugin->model));
  EXPECT_TRUE(std::vector<uint8_t>(s.Data(), s.Data() + s.DataLength()) == bytes);
}

// Objects the host deleted and added while the plug-in was off, reported by
// event 220 alone (a host that keeps no undo state for it): switching on
// takes them over before a panel shows, since a panel shown refreshes at
// once and each row of the object list asks the host for its object's name.
TEST_F(ControllerTest, SwitchingOnTakesTheHostsObjectsOverBeforeThePanelsShow) {
  Start();
  AddStrip("a", 2);
  AddStrip("b", 2);
  OpenDocument();
  Activate(true);
  Activate(false);
  RH_OBJECT* gone = RefHost().document->TakeObject(1);
  gone->dead = true;
  AddStrip("c", 1);
  Send(EV_OBJECT_LIST);
  std::vector<std::string> names;
  FakeUi().on_show = [this, &names](int panel) {
    if (panel != PANEL_OBJLIST) return;
    names.clear();
    char name[1024];
    for (DL_OBJ* o : plugin->model->objects) {
      o->GetName(name);
      names.push_back(name);
    }
  };
  Activate(true);
  EXPECT_EQ(RefHost().faults, std::vector<std::string>());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "c"}));
  FakeUi().on_show = nullptr;
  delete gone;
}

// While off, the records are not taken over at once: an undo that comes
// before they are must not take them for the state's. Here the host deletes
// an object without an undo state, then its undo gives it back as a new
// object of the same identity.
TEST_F(ControllerTest, AnUndoWhileOffAfterAHostDeletionFollowsTheHostsObjects) {
  Start();
  AddStrip("a", 2);
  AddStrip("b", 2);
  OpenDocument();
  DL_BONE* a = AddBone(nullptr, "a", VEC3(0, 0, 0), VEC3(0, 1, 0));
  plugin->model->current_bone = a;
  plugin->model->current_object = plugin->model->objects[0];
  plugin->RunCommand(40042);  // automatic weights
  int before = UndoStates();
  // The current bone's weights cleared: a state that an undo restores in
  // place.
  plugin->RunCommand(40045);
  ASSERT_EQ(UndoStates(), before + 1);
  RH_OBJECT* gone = RefHost().document->TakeObject(1);
  gone->dead = true;
  Send(EV_OBJECT_LIST);
  RH_OBJECT* back = AddStrip("b", 2);
  back->identity = gone->identity;
  Undo(before);
  EXPECT_EQ(Bones(), "a");
  Activate(true);
  EXPECT_EQ(RefHost().faults, std::vector<std::string>());
  ASSERT_EQ(plugin->model->objects.size(), 2u);
  EXPECT_EQ(plugin->model->objects[1]->source, static_cast<MQObject>(back));
  delete gone;
}

TEST_F(ControllerTest, AnObjectGoneFromTheHostMakesThePanelsDropTheirRecords) {
  Start();
  AddStrip("a", 2);
  AddStrip("b", 2);
  OpenDocument();
  Activate(true);
  ASSERT_EQ(plugin->model->objects.size(), 2u);
  uint32_t generation = plugin->model_generation;
  int drops = FakeUi().drops;
  // An edit that keeps every object drops nothing.
  RefHost().document->objects[0]->AddVertex(MQPoint{9, 9, 9});
  Send(EV_OBJECT_MODIFIED);
  Send(EV_UPDATE_230);
  EXPECT_EQ(FakeUi().drops, drops);
  EXPECT_EQ(plugin->model_generation, generation);
  // Deleting an object destroys its record: whoever showed it forgets it,
  // whichever event brings the change.
  RefHost().document->DeleteObject(1);
  Send(EV_OBJECT_MODIFIED);
  Send(EV_UPDATE_230);
  EXPECT_EQ(plugin->model->objects.size(), 1u);
  EXPECT_GT(FakeUi().drops, drops);
  EXPECT_NE(plugin->model_generation, generation);
}

}  // namespace

namespace {

TEST_F(ControllerTest, ObjectOptionsRecordAStepOnlyForAChange) {
  Start();
  AddStrip("a", 1);
  OpenDocument();
  Activate(true);
  plugin->SetMode(MODE_MOTION);
  DL_BONE* b = AddBone(nullptr, "b", VEC3(0, 0, 0), VEC3(0, 1, 0));
  b->tracks.current->trs.SetKey(0, DL_VALUE::Vec3(VEC3(5, 0, 0)));
  plugin->model->FullPoseUpdate();
  DL_OBJ* o = plugin->model->objects[0];
  int32_t uid = o->object_uid;
  struct CASE {
    const char* what;
    int answer;                      // the dialog's end code
    std::function<void(DL_OBJ*)> edit;  // what the user changed
    bool step;
  } cases[] = {
      {"OK without a change", 1, [](DL_OBJ*) {}, false},
      {"Cancel", 0, [](DL_OBJ*) {}, false},
      {"OK with the bone", 1,
       [b](DL_OBJ* x) {
         x->SetFlag(OBJ_USE_WEIGHT, false);
         x->SetObjBone(b);
       },
       true},
  };
  for (const CASE& c : cases) {
    FakeUi().dialog = [&c, this, uid](int dialog, void*, int32_t record, const float*) {
      EXPECT_EQ(dialog, DIALOG_OBJOPTION);
      EXPECT_EQ(record, uid);
      c.edit(plugin->model->FindObjectByUid(uid));
      return c.answer;
    };
    int states = UndoStates();
    plugin->RunObjectOptions(nullptr, uid);
    EXPECT_EQ(UndoStates(), states + (c.step ? 1 : 0)) << c.what;
  }
  // The object follows its bone at once.
  VEC3 moved = b->matrix.Transform(o->EditedShape(0));
  EXPECT_EQ(o->PosedPosition(0), moved);
  EXPECT_NE(moved, o->EditedShape(0));

  // A host undo while the dialog is open: the records it would compare
  // with are gone, and no step follows the host's own undo.
  int states = UndoStates();
  FakeUi().dialog = [this, states](int, void*, int32_t, const float*) {
    Undo(states - 1);
    return 1;
  };
  plugin->RunObjectOptions(nullptr, uid);
  EXPECT_EQ(UndoStates(), states);
}

}  // namespace
