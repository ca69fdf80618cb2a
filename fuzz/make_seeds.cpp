// Writes the fuzzers' seed inputs: real data of each format, made by the
// plug-in's own writers from a small model, into <dir>/<target>/.
#include <stdio.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "fuzz/session_actions.h"
#include "fuzz_support.h"
#include "mesh/morph.h"
#include "mesh/mtl.h"
#include "mesh/objweit.h"
#include "model/clipboard.h"
#include "persist/document_schema.h"
#include "persist/model_snapshot.h"
#include "refhost/scenario_script.h"
#include "refhost/xml_file.h"

namespace {

void Save(const std::string& dir, const char* name, const std::vector<uint8_t>& bytes) {
  mkdir(dir.c_str(), 0755);
  FILE* f = fopen((dir + "/" + name).c_str(), "wb");
  if (f == nullptr) return;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// ---- the session fuzzer's seeds: the scenarios' steps as its actions

uint8_t CoordByte(float v) { return static_cast<uint8_t>(std::max(0.0f, std::min(255.0f, v * 32 + 128))); }

uint8_t Small(const std::string& word) {
  long v = 0;
  ParseInt(word, &v);
  return static_cast<uint8_t>(v);
}

// The rig's objects and bones by name, as the scenarios name them.
uint8_t ObjectByte(const std::string& word) {
  if (word == "body") return 0;
  if (word == "prop") return 1;
  if (!word.empty() && word[0] == '#') return Small(word.substr(1));
  return 2;
}

uint8_t BoneByte(const std::string& name) {
  static const char* const kBones[] = {"root", "spine", "head"};
  for (uint8_t i = 0; i < 3; ++i)
    if (name == kBones[i]) return i;
  return static_cast<uint8_t>(name.size());
}

// A point of the view: a world point as the default camera shows it, a
// bone's point, view pixels.
bool PutPoint(std::vector<uint8_t>* out, const std::string& word) {
  SCN_TARGET t;
  std::string error;
  if (!ParseTarget(word.find('@') == std::string::npos ? "view@" + word : word, &t, &error)) return false;
  if (t.kind != SCN_TARGET::VIEW) return false;
  float x = 320, y = 240;
  if (t.point == SCN_TARGET::BONE) {
    uint8_t part = t.x < 0.25f ? 0 : t.x > 0.75f ? 1 : 3;
    out->insert(out->end(), {POINT_BONE | (3 << 2) | (3 << 5), BoneByte(t.bone), part});
    return true;
  }
  if (t.point == SCN_TARGET::WORLD) {
    RH_SCENE scene;
    float world[3] = {t.x, t.y, t.z}, screen[3];
    if (scene.WorldToScreen(world, screen)) x = screen[0], y = screen[1];
  } else if (t.point == SCN_TARGET::CLIENT) {
    x = t.x, y = t.y;
  }
  uint8_t a = static_cast<uint8_t>(std::max(0.0f, std::min(255.0f, x / 2.5f)));
  uint8_t b = static_cast<uint8_t>(std::max(0.0f, std::min(255.0f, y / 1.875f)));
  out->insert(out->end(), {POINT_VIEW | (3 << 2) | (3 << 5), a, b});
  return true;
}

bool Has(const std::vector<std::string>& words, const char* word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

int CommandIndex(long id) {
  for (int i = 0; i < kSessionCommandCount; ++i)
    if (kSessionCommands[i] == id) return i;
  return -1;
}

int ModeOfButton(long id) {
  static const long kButtons[] = {1047, 1002, 1003, 1005, 1011, 1006};
  for (int m = 0; m < 6; ++m)
    if (kButtons[m] == id) return m;
  return -1;
}

// One step of a scenario as the session fuzzer's actions; steps it has no
// action for (windows, expectations, screenshots) are left out.
void EncodeStep(const std::vector<std::string>& w, std::vector<uint8_t>* out) {
  const std::string& c = w[0];
  size_t n = w.size();
  auto arg = [&](size_t i) { return i < n ? Unquote(w[i]) : std::string(); };
  auto coord = [&](size_t i) {
    float v = 0;
    ParseFloat(arg(i), &v);
    return CoordByte(v);
  };
  if (c == "open") PutAction(out, ACT_OPEN, {0});
  else if (c == "new") PutAction(out, ACT_NEW, {0});
  else if (c == "close") PutAction(out, ACT_CLOSE, {});
  else if (c == "save") PutAction(out, ACT_SAVE, {0});
  else if (c == "undo") PutAction(out, ACT_UNDO, {});
  else if (c == "redo") PutAction(out, ACT_REDO, {});
  else if (c == "activate") PutAction(out, ACT_ACTIVATE, {static_cast<uint8_t>(arg(1) == "on")});
  else if (c == "minimize") PutAction(out, ACT_MINIMIZE, {static_cast<uint8_t>(arg(1) == "on")});
  else if (c == "add-object") PutAction(out, ACT_ADD_OBJECT, {0, 100, 100, 160, 100, 160, 160});
  else if (c == "add-vertex") PutAction(out, ACT_ADD_VERTEX, {ObjectByte(arg(1)), coord(2), coord(3), coord(4)});
  else if (c == "add-face") PutAction(out, ACT_ADD_FACE, {ObjectByte(arg(1)), Small(arg(2)), Small(arg(3)), Small(arg(4))});
  else if (c == "move-vertex")
    PutAction(out, ACT_MOVE_VERTEX, {ObjectByte(arg(1)), Small(arg(2)), coord(3), coord(4), coord(5), 0});
  else if (c == "scale-vertices") {
    float k = 1;
    ParseFloat(arg(4), &k);
    PutAction(out, ACT_SCALE_VERTICES, {ObjectByte(arg(1)), Small(arg(2)), Small(arg(3)), static_cast<uint8_t>(k * 4)});
  } else if (c == "delete-object") PutAction(out, ACT_DELETE_OBJECT, {ObjectByte(arg(1))});
  else if (c == "add-material") PutAction(out, ACT_ADD_MATERIAL, {});
  else if (c == "current-object") PutAction(out, ACT_CURRENT_OBJECT, {ObjectByte(arg(1))});
  else if (c == "event") {
    static const struct {
      const char* name;
      uint8_t notify;
    } kNotify[] = {{"object_list", 0}, {"220", 0}, {"object_modified", 1}, {"221", 1}, {"222", 2},
                   {"notify230", 3},   {"230", 3}, {"231", 4},             {"scene_changed", 5}, {"240", 5}};
    for (const auto& e : kNotify)
      if (arg(1) == e.name) PutAction(out, ACT_NOTIFY, {e.notify});
    if (arg(1) == "draw" || arg(1) == "110") PutAction(out, ACT_DRAW, {});
  } else if (c == "key") {
    std::string key = arg(1);
    uint8_t mods = 0;
    for (;;) {
      if (key.compare(0, 5, "ctrl+") == 0) mods |= 1, key = key.substr(5);
      else if (key.compare(0, 6, "shift+") == 0) mods |= 2, key = key.substr(6);
      else if (key.compare(0, 4, "alt+") == 0) key = key.substr(4);
      else break;
    }
    int code = key == "delete" ? 0x2E : key == "enter" ? 0x0D : key == "escape" ? 0x1B
             : key.size() == 1 ? toupper(static_cast<unsigned char>(key[0])) : -1;
    for (int i = 0; i < kSessionKeyCount; ++i)
      if (kSessionKeys[i] == code) PutAction(out, ACT_KEY, {static_cast<uint8_t>(i), mods});
  } else if ((c == "click" || c == "drag") && n >= 2 && w[1].compare(0, 5, "view@") == 0) {
    uint8_t flags = (Has(w, "right") ? 1 : 0) | (Has(w, "ctrl") ? 2 : 0) | (Has(w, "shift") ? 4 : 0);
    out->insert(out->end(), {ACT_GESTURE, flags});
    PutPoint(out, w[1]);
    if (c == "drag" && n >= 4) {
      out->push_back(1);
      PutPoint(out, w[3]);
    } else {
      out->push_back(0);
    }
    out->insert(out->end(), {DISTURB_NONE, 0});
  } else if ((c == "press" || c == "move" || c == "release-button") && n >= 2 && w[1].compare(0, 5, "view@") == 0) {
    bool right = Has(w, "right");
    uint8_t code = (right ? 6 : 0) + (c == "press" ? 0 : c == "move" ? 1 : 2);
    uint8_t held = c == "release-button" ? 0 : right ? 2 : 1;
    out->insert(out->end(), {ACT_MOUSE, code, held});
    PutPoint(out, w[1]);
  } else if ((c == "command" && n >= 3) || (c == "choose-menu" && n >= 2)) {
    long id = 0;
    ParseInt(arg(c == "command" ? 2 : 1), &id);
    int index = CommandIndex(id), mode = ModeOfButton(id);
    if (index >= 0) PutAction(out, ACT_COMMAND, {static_cast<uint8_t>(index), 3});
    if (mode >= 0) PutAction(out, ACT_MODE, {static_cast<uint8_t>(mode | 8)});
  } else if (c == "click" && n >= 2) {
    // A command panel's mode button, by id.
    size_t slash = w[1].rfind('/');
    long id = 0;
    if (slash != std::string::npos && ParseInt(w[1].substr(slash + 1), &id) && ModeOfButton(id) >= 0)
      PutAction(out, ACT_MODE, {static_cast<uint8_t>(ModeOfButton(id) | 8)});
  }
}

void WriteScenarioSeeds(const std::string& scenarios, const std::string& dir) {
  static const char* const kScenarios[] = {"document_lifecycle", "exchange",  "freeze_and_modal", "host_undo",
                                           "motion",             "panels",    "rigging",          "tools",
                                           "views",              "weights_and_morphs"};
  for (const char* name : kScenarios) {
    std::ifstream file(scenarios + "/" + name + ".scn", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    SCN_SCRIPT script;
    std::string error;
    if (!ParseScript(text.str(), &script, &error)) continue;
    std::vector<uint8_t> bytes = {0};  // the first byte: the host's undo levels
    for (const SCN_LINE& line : script.lines) EncodeStep(line.words, &bytes);
    Save(dir, name, bytes);
  }
  // Sessions that once went wrong, so that every run starts from them.
  auto command = [](int id) { return static_cast<uint8_t>(CommandIndex(id)); };
  struct STORY {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<STORY> stories(8);
  // Off while the host deletes an object, then on: a panel read the deleted
  // object's name.
  stories[0].name = "deleted_while_off";
  PutAction(&stories[0].bytes, ACT_ACTIVATE, {1});
  PutAction(&stories[0].bytes, ACT_ACTIVATE, {0});
  PutAction(&stories[0].bytes, ACT_DELETE_OBJECT, {1});
  PutAction(&stories[0].bytes, ACT_ACTIVATE, {1});
  // An object added while on, a repeated "on", then off: objects left hidden.
  stories[1].name = "added_while_on";
  PutAction(&stories[1].bytes, ACT_ACTIVATE, {1});
  PutAction(&stories[1].bytes, ACT_ADD_OBJECT, {0, 100, 100, 160, 100, 160, 160});
  PutAction(&stories[1].bytes, ACT_ACTIVATE, {1});
  PutAction(&stories[1].bytes, ACT_ACTIVATE, {0});
  // A host edit by event 221 alone, then a freeze: the edit was lost, and
  // the host's state held a stale snapshot.
  stories[2].name = "edit_then_freeze";
  PutAction(&stories[2].bytes, ACT_ACTIVATE, {1});
  PutAction(&stories[2].bytes, ACT_MODE, {4});
  PutAction(&stories[2].bytes, ACT_MOVE_VERTEX, {1, 0, 172, 76, 128, 0});
  PutAction(&stories[2].bytes, ACT_UNDO_REDO, {});
  PutAction(&stories[2].bytes, ACT_COMMAND, {command(40028), 2});
  // A move drag ended by a mode key: no undo step.
  stories[3].name = "mode_during_drag";
  PutAction(&stories[3].bytes, ACT_ACTIVATE, {1});
  PutAction(&stories[3].bytes, ACT_MODE, {2});
  PutAction(&stories[3].bytes, ACT_GESTURE, {0, POINT_BONE | (3 << 2) | (3 << 5), 1, 3, 2, POINT_VIEW, 150, 120, POINT_VIEW, 170, 120,
                                             DISTURB_MODE_KEY | (1 << 4), 0});
  // The current weight group cleared again after the deformation had
  // normalised the lists: a step for nothing.
  stories[4].name = "clear_group_again";
  PutAction(&stories[4].bytes, ACT_ACTIVATE, {1});
  for (int i = 0; i < 3; ++i) PutAction(&stories[4].bytes, ACT_COMMAND, {command(40045), 0});
  // The first and the third with the host telling the plug-in by event 220
  // or 221 alone, no undo state after it: nothing took the host's objects
  // over before the panels and the freeze read them.
  stories[5].name = "deleted_while_off_unrecorded";
  PutAction(&stories[5].bytes, ACT_ACTIVATE, {1});
  PutAction(&stories[5].bytes, ACT_ACTIVATE, {0});
  PutAction(&stories[5].bytes, ACT_DELETE_OBJECT, {0x81});
  PutAction(&stories[5].bytes, ACT_ACTIVATE, {1});
  stories[6].name = "edit_unrecorded_then_freeze";
  PutAction(&stories[6].bytes, ACT_ACTIVATE, {1});
  PutAction(&stories[6].bytes, ACT_MODE, {4});
  PutAction(&stories[6].bytes, ACT_MOVE_VERTEX, {1, 0, 172, 76, 128, 2});
  PutAction(&stories[6].bytes, ACT_COMMAND, {command(40028), 2});
  // Automatic weights again in the motion mode, after the pose update that
  // takes a host edit over had normalised the lists they share between two
  // bones: a step for nothing.
  stories[7].name = "auto_weights_again";
  PutAction(&stories[7].bytes, ACT_ACTIVATE, {1});
  PutAction(&stories[7].bytes, ACT_MODE, {4});
  PutAction(&stories[7].bytes, ACT_COMMAND, {command(40042), 0});
  PutAction(&stories[7].bytes, ACT_ADD_OBJECT, {0, 100, 100, 160, 100, 160, 160});
  PutAction(&stories[7].bytes, ACT_COMMAND, {command(40042), 0});
  for (STORY& story : stories) {
    story.bytes.insert(story.bytes.begin(), 3);  // the host's undo levels
    Save(dir, story.name, story.bytes);
  }
  // As the fuzzer found it: in the motion tool, a drag that ends on the
  // pixel where an earlier drag left the bone keys the same bits again, a
  // step for nothing.
  Save(dir, "posing_drag_back",
       {0x00, 0x12, 0x01, 0x1c, 0xdb, 0xae, 0x19, 0x00, 0x19, 0x6c, 0xae, 0x80, 0x00, 0x00, 0x00, 0x19, 0xfe, 0xff,
        0xff, 0xdb, 0x00, 0x00, 0x00, 0x19, 0x00, 0x19, 0x6c, 0xae, 0x80, 0x00, 0x00, 0x00, 0x19, 0xfe, 0xff, 0xff});
  // As the fuzzer found it: while off, a pen command records a step, the
  // host deletes an object without a state of its own, undoes and redoes
  // (giving the object back as a new one), and the plug-in is switched on.
  Save(dir, "undo_after_deletion_while_off", {0x01, 0x16, 0x24, 0x28, 0x01, 0x89, 0x89, 0x12, 0xd5});
  // As the fuzzer found it: a press of the move tool delivered alone, then
  // another document, then a click of the weight pen, whose dab must record
  // its step.
  Save(dir, "pen_after_open_mid_drag", {0x03, 0x12, 0xff, 0x15, 0x9e, 0xff, 0x96, 0x37, 0x00, 0x6c, 0xae, 0x00, 0x0f, 0x00, 0x15, 0x09, 0x19, 0x00, 0x02});
  // As the fuzzer found it: all keys copied, then a posing drag during
  // which Ctrl+V pastes them back over what it posed. Two steps, each its
  // own edit, and nothing changed in the end.
  Save(dir, "paste_during_posing_drag",
       {0x8c, 0x73, 0x00, 0x73, 0x73, 0x73, 0x00, 0x12, 0x53, 0x53, 0x76, 0x76, 0x8a, 0x8d,
        0x76, 0x53, 0x76, 0x76, 0x76, 0x76, 0x76, 0x76, 0x76, 0x76, 0x76, 0x76, 0x76, 0x76});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string root = argv[1];
  mkdir(root.c_str(), 0755);
  FUZZ_WORLD world;
  DL_MODEL* m = world.Fresh();
  DL_BONE* a = m->first_bone;
  DL_BONE* b = a->first_child;
  a->SetFlag(BONE_SELECTED, true);
  b->SetFlag(BONE_SELECTED, true);
  b->tracks.current->rot.SetKey(3, DL_VALUE::Quat(QUAT(0, 0, 1, 0)));
  a->tracks.current->trs.SetKey(5, DL_VALUE::Vec3(VEC3(1, 2, 3)));
  DL_OBJ* o = m->objects[0];
  o->SetVertexWeightForBone(1, a, 0.5f);
  o->SetVertexWeightForBone(1, b, 0.5f);
  o->tracks.current->visibility.SetKey(2, DL_VALUE::Step(0));
  // Something of every kind the document stores: a morph target moving a
  // vertex, keyed; a palette slot; a locked group; material keys; bone
  // flags and a mirror pair; the motion's bone.
  DL_MORPH* t = o->NewMorph();
  o->SetTargetPosition(t->index, 2, VEC3(0.5f, 1.25f, -0.1f));
  o->SetBasePosition(3, VEC3(2, 0.5f, 0));
  t->tracks.current->weight.SetKey(4, DL_VALUE::Float(0.75f));
  o->palette[1].CopyExactly(o->vertices[1]->weights);
  o->weight_groups[0]->flags &= ~OBJWEIT_EDITABLE;
  DL_MTLTRACK* mt = m->materials[0]->tracks.current;
  mt->alpha.SetKey(1, DL_VALUE::Float(0.5f));
  mt->colour.SetKey(6, DL_VALUE::Color(RGBA8(10, 20, 30, 40)));
  a->SetFlag(BONE_LOCK_PIVOT | BONE_SCL_ENABLED, true);
  b->SetFlag(BONE_EXPANDED | BONE_EDIT_ALLOWED, false);
  a->mirror.Set(b);
  b->mirror.Set(a);
  m->current_motion->bone.Set(b);
  m->current_motion->key_table.SelectAll();

  std::vector<uint8_t> bytes;
  WriteBoneClipboard(m, &bytes);
  Save(root + "/clipboard_bone", "two_bones", bytes);
  WriteKeyClipboard(m, &bytes);
  Save(root + "/clipboard_key", "keys", bytes);
  DL_STREAM s;
  s.CreateMemory(4096);
  WriteModel(s, m);
  Save(root + "/snapshot", "model", std::vector<uint8_t>(s.Data(), s.Data() + s.DataLength()));
  RH_XML_ELEMENT saved("Plugin");
  SAVE_DOC_PARAM param = {&saved, 0};
  WriteDocument(m, &param);
  std::string xml = WriteXml(saved);
  Save(root + "/document", "model.xml", std::vector<uint8_t>(xml.begin(), xml.end()));

  // BVH: a small capture of our own in the usual form, and a few variants.
  const std::string bvh =
      "HIERARCHY\nROOT hip\n{\n\tOFFSET 0 90 0\n"
      "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
      "\tJOINT leg\n\t{\n\t\tOFFSET 1.5e-01 -10 0\n\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
      "\t\tEnd Site\n\t\t{\n\t\t\tOFFSET 0 -8 0\n\t\t}\n\t}\n"
      "\tJOINT arm{\n\t\tOFFSET 0 12 0\n\t\tCHANNELS 3 Xrotation Yrotation Zrotation\n\t}\n}\n"
      "MOTION\nFrames: 3\nFrame Time: 0.0333333\n"
      "0 0 0 0 0 0 10 20 30 1 2 3\n1 2 3 4 5 6 7 8 9 -1 -2 -3\n0.5 0.5 0.5 90 0 0 0 90 0 0 0 90\n";
  Save(root + "/bvh", "capture.bvh", std::vector<uint8_t>(bvh.begin(), bvh.end()));
  const std::string still = "hierarchy\nROOT a{\nEnd Site\n{\nOFFSET 0 0 1\n}\n}\nMOTION\nFrames: 0\nFrame Time: 1\n";
  Save(root + "/bvh", "still.bvh", std::vector<uint8_t>(still.begin(), still.end()));
  // Joints named as the fuzz model's bones "a" and "b", one in another case,
  // for the motion import.
  const std::string onto_rig =
      "HIERARCHY\nROOT a\n{\n\tOFFSET 0 1 0\n\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
      "\tJOINT B\n\t{\n\t\tOFFSET 0 2 0\n\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n\t}\n"
      "\tJOINT c\n\t{\n\t\tOFFSET 1 0 0\n\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n\t}\n}\n"
      "MOTION\nFrames: 2\nFrame Time: 0.04\n1 2 3 10 20 30 40 50 60 0 0 0\n0 0 0 0 0 0 0 0 90 0 90 0\n";
  Save(root + "/bvh", "onto_rig.bvh", std::vector<uint8_t>(onto_rig.begin(), onto_rig.end()));
  // The same upright, with a leg named in the shared captures' scheme: the
  // fuzz target's rig lies along x and names its leg in Mixamo's.
  const std::string other_scheme =
      "HIERARCHY\nROOT a\n{\n\tOFFSET 0 1 0\n\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
      "\tJOINT b\n\t{\n\t\tOFFSET 0 2 0\n\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n\t}\n"
      "\tJOINT UpperLeg_L\n\t{\n\t\tOFFSET 1 0 0\n\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n\t}\n}\n"
      "MOTION\nFrames: 2\nFrame Time: 0.04\n1 2 3 10 20 30 40 50 60 0 0 0\n4 5 6 0 0 0 0 0 90 0 90 0\n";
  Save(root + "/bvh", "other_scheme.bvh", std::vector<uint8_t>(other_scheme.begin(), other_scheme.end()));
  const std::string cut = bvh.substr(0, bvh.size() - 20);
  Save(root + "/bvh", "cut.bvh", std::vector<uint8_t>(cut.begin(), cut.end()));

  // Inputs that once went wrong, kept so that every run starts from them.
  // A stored bone counter at the top of the int range, with two bones
  // that need identifiers: the counter overflowed.
  const std::string counter =
      "<Plugin><model ver=\"10000\" make_bone_id=\"2147483647\"><bone name=\"a\"/><bone name=\"b\"/>"
      "</model></Plugin>";
  Save(root + "/document", "counter_at_the_top.xml", std::vector<uint8_t>(counter.begin(), counter.end()));
  // Key data with a chunk that claims nearly 4 GB: with a 32-bit size_t its
  // end wrapped to an earlier position and the paste never returned.
  DL_STREAM wrap;
  wrap.CreateMemory(64);
  wrap.WriteFloat(0);
  wrap.WriteFloat(0);
  wrap.WriteUInt(4098);
  wrap.WriteUInt(8);
  wrap.WriteUInt(4098);
  wrap.WriteUInt(0xFFFFFFF8u);
  Save(root + "/clipboard_key", "chunk_end_wraps", std::vector<uint8_t>(wrap.Data(), wrap.Data() + wrap.DataLength()));
  // Values within double's range but beyond float's, with and without an
  // exponent.
  const std::string huge = "HIERARCHY\nROOT a\n{\nOFFSET 1e300 0 0\nCHANNELS 1 Xrotation\n}\n"
                           "MOTION\nFrames: 1\nFrame Time: 1\n1" + std::string(40, '0') + "\n";
  Save(root + "/bvh", "beyond_float.bvh", std::vector<uint8_t>(huge.begin(), huge.end()));
  // A weight entry whose group the object lacks.
  o->vertices[2]->weights.entries.push_back({0.5f, nullptr});
  s.Rewind();
  WriteModel(s, m);
  Save(root + "/snapshot", "entry_without_group", std::vector<uint8_t>(s.Data(), s.Data() + s.DataLength()));

  WriteScenarioSeeds(argc >= 3 ? argv[2] : RIGVANE_SOURCE_DIR "/tests/scenarios", root + "/session");
  return 0;
}
