/*
 * Checks that a model saved by WriteDocument and opened by ReadDocument comes back unchanged. The
 * fixture saves into an XML element, passes it through WriteXml and ParseXml as a file would,
 * stores the result in the host document, and reads that into a new model. The first tests check
 * chosen fields, bones that share a name, and every stored field set away from its default.
 * MODEL_MAKER then builds random models from seeds. SettleSession resets what a save leaves out,
 * and the last test compares undo snapshot bytes before and after the round trip.
 */
#include "persist/document_schema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../mesh/mesh_fixture.h"
#include "../model/tree_check.h"
#include "base/text.h"
#include "persist/model_snapshot.h"
#include "refhost/xml_file.h"

namespace {

// The returned model shares the fixture's document and plugin, and the caller deletes it.
class DocumentWriterTest : public MeshFixture {
 protected:
  // Saves the model, then reads the saved element into a fresh model.
  DL_MODEL* SaveAndReload() {
    RH_XML_ELEMENT saved("Plugin");
    // The second field starts FALSE, and the writer must set it TRUE, as the next check requires.
    SAVE_DOC_PARAM param = {&saved, FALSE};
    EXPECT_TRUE(WriteDocument(model, &param));
    EXPECT_TRUE(param.save_uid);
    // Through our file format and back, as a document on disk would be.
    std::string text = WriteXml(saved);
    RH_XML_ELEMENT parsed;
    std::string error;
    EXPECT_TRUE(ParseXml(text, &parsed, &error)) << error;
    // The parsed element is stored where the host keeps plug-in data, and the reader takes it from
    // there.
    doc()->plugin_data = parsed;
    DL_MODEL* loaded = new DL_MODEL();
    loaded->document = doc();
    loaded->plugin = &plugin;
    ReadDocument(loaded, &doc()->plugin_data);
    // FinishLoading runs after ReadDocument, in the same order that opening a document uses in the
    // last test.
    loaded->FinishLoading();
    return loaded;
  }
};

TEST_F(DocumentWriterTest, SavingAndReloadingRestoresWhatTheDocumentStores) {
  // The grid gives the single object whose vertices 0 and 3 get weights below.
  AddGrid("g", 2);
  DL_MOT* mot = model->NewNamedMotion();
  mot->SetRate(24);
  mot->SetEndFrame(50);
  mot->SetLoop(false);
  model->Synchronize();
  DL_BONE* root = AddBone(nullptr, VEC3(0, 0, 0), VEC3(0, 1, 0));
  root->SetName("腰");
  root->SetFlag(BONE_IK_PIVOT | BONE_CONNECT, true);
  // Cleared flags must come back cleared, as well as set ones coming back set.
  root->SetFlag(BONE_EXPANDED | BONE_EDIT_ALLOWED, false);
  root->attach_range[1] = 0.5f;
  DL_BONE* arm = AddBone(root, VEC3(0, 1, 0), VEC3(1, 1, 0));
  // Multibyte names check that the stored text keeps every byte.
  arm->SetName("腕①");
  DL_BONE* last = AddBone(nullptr, VEC3(3, 0, 0), VEC3(3, 1, 0));
  last->SetName("last");
  // The mirror points to a bone that comes later in tree order, so the reader must resolve a
  // forward reference.
  arm->mirror.Set(last);
  DL_OBJ* obj = model->objects[0];
  obj->SetObjBone(last);
  // Vertex 0 is split 0.25 and 0.75 between two bones, and vertex 3 goes wholly to arm.
  obj->SetVertexWeightForBone(0, root, 0.25f);
  obj->SetVertexWeightForBone(0, arm, 0.75f);
  obj->SetVertexWeightForBone(3, arm, 1.0f);
  // One key in each of the three channels, at different frames 5, 6 and 7.
  arm->tracks.current->rot.SetKey(5, DL_VALUE::Quat(QUAT::FromAxisAngle(VEC3(0, 0, 1), 0.5f)));
  root->tracks.current->trs.SetKey(6, DL_VALUE::Vec3(VEC3(1, 2, 3)));  // kept now: translation keys
  root->tracks.current->scl.SetKey(7, DL_VALUE::Vec3(VEC3(2, 2, 2)));
  model->next_bone_id = 9;

  DL_MODEL* loaded = SaveAndReload();
  EXPECT_TRUE(TreeIsConsistent(*loaded));
  EXPECT_EQ(TreeShape(*loaded), TreeShape(*model));  // names byte for byte, and the tree order
  EXPECT_EQ(loaded->next_bone_id, 9);
  // Bones are matched by id, which survives the save.
  DL_BONE* r2 = loaded->FindBoneById(root->id);
  DL_BONE* a2 = loaded->FindBoneById(arm->id);
  ASSERT_NE(r2, nullptr);
  ASSERT_NE(a2, nullptr);
  EXPECT_TRUE(r2->HasFlag(BONE_IK_PIVOT));
  EXPECT_TRUE(r2->HasFlag(BONE_CONNECT));
  EXPECT_FALSE(r2->HasFlag(BONE_EXPANDED));  // every flag is kept
  EXPECT_FALSE(r2->HasFlag(BONE_EDIT_ALLOWED));
  EXPECT_EQ(r2->attach_range[1], 0.5f);
  EXPECT_EQ(a2->mirror.Get(), loaded->FindBoneById(last->id));
  EXPECT_EQ(a2->pivot, arm->pivot);
  ASSERT_EQ(loaded->motions.size(), 1u);
  DL_MOT* m2 = loaded->motions[0];
  EXPECT_STREQ(m2->name, "mot1");
  EXPECT_EQ(m2->rate, 24.0f);
  EXPECT_FALSE(m2->Loops());
  DL_MOTBONE* t = a2->tracks.Find(m2);
  ASSERT_EQ(t->rot.KeyCount(), 1);
  // Only the z part of the quaternion is compared, within 1e-6.
  EXPECT_NEAR(t->rot.keys[0]->value.AsQuat().z, QUAT::FromAxisAngle(VEC3(0, 0, 1), 0.5f).z, 1e-6f);
  EXPECT_EQ(r2->tracks.Find(m2)->trs.keys[0]->value.AsVec3(), VEC3(1, 2, 3));
  EXPECT_EQ(r2->tracks.Find(m2)->scl.keys[0]->frame, 7.0f);
  ASSERT_EQ(loaded->objects.size(), 1u);
  DL_OBJ* o2 = loaded->objects[0];
  EXPECT_EQ(o2->obj_bone.Get(), loaded->FindBoneById(last->id));
  EXPECT_FLOAT_EQ(o2->GetVertexWeightForBone(0, a2), 0.75f);
  EXPECT_FLOAT_EQ(o2->GetVertexWeightForBone(3, a2), 1.0f);
  // After loading, the current weight group is the object's first.
  EXPECT_EQ(o2->current_weight_group, o2->weight_groups[0]);
  delete loaded;
}

// Only b has a key, so tracks matched by name instead of by bone would land on the wrong bone.
// tracks[0] is the single motion's track.
TEST_F(DocumentWriterTest, RepeatedBoneNamesKeepTheirOwnTracks) {
  model->NewNamedMotion();
  DL_BONE* a = AddBone(nullptr, VEC3(), VEC3(0, 1, 0));
  DL_BONE* b = AddBone(nullptr, VEC3(), VEC3(0, 1, 0));
  a->SetName("hip");
  b->SetName("hip");
  b->tracks.current->rot.SetKey(3, DL_VALUE::Quat(QUAT(0, 1, 0, 0)));
  DL_MODEL* loaded = SaveAndReload();
  EXPECT_EQ(loaded->FindBoneById(a->id)->tracks.tracks[0]->rot.KeyCount(), 0);
  EXPECT_EQ(loaded->FindBoneById(b->id)->tracks.tracks[0]->rot.KeyCount(), 1);
  delete loaded;
}

// Every stored field with a value other than the one the reader takes when
// the field is missing and other than a new record's: a field that the
// writer leaves out or the reader passes over shows here.
TEST_F(DocumentWriterTest, EveryStoredFieldComesBackWithAValueOtherThanItsDefault) {
  AddGrid("g", 2);
  model->next_motion_id = 6;
  DL_MOT* mot = model->NewNamedMotion();
  mot->SetStartFrame(4);
  mot->SetEndFrame(40);
  mot->SetRate(12);
  mot->SetLoop(true);
  model->Synchronize();
  DL_BONE* a = AddBone(nullptr, VEC3(1, 2, 3), VEC3(1, 2, 7));
  // A roll point away from the default, so its value must be stored.
  a->SetRoll(VEC3(5, 2, 3));
  a->SetFlag(BONE_SHOW, false);
  a->SetFlag(BONE_CONNECT | BONE_IK_PIVOT | BONE_IK_TARGET, true);
  a->attach_range[0] = 0.1f;
  a->attach_range[1] = 0.6f;
  DL_BONE* b = AddBone(a, VEC3(1, 2, 7), VEC3(1, 4, 7));
  DL_BONE* c = AddBone(a, VEC3(1, 2, 7), VEC3(3, 2, 7));  // b's younger sibling
  a->tracks.current->rot.SetKey(5, DL_VALUE::Quat(QUAT(0, 0, 1, 0)));
  // The channel is switched off while it still holds a key.
  a->tracks.current->rot.flags &= ~CHANNEL_USE;
  DL_OBJ* obj = model->objects[0];
  // The two groups differ in show and auto flags, so each bit is checked in both states.
  DL_OBJWEIT* shown = obj->NewGroup();
  DL_OBJWEIT* plain = obj->NewGroup();
  obj->SetVertexWeight(1, shown, 0.25f);
  obj->SetVertexWeight(1, plain, 0.75f);
  shown->bone.Set(b);
  shown->col = RGBA8(10, 20, 30);
  shown->flags &= ~OBJWEIT_AUTO;
  shown->auto_type = 2;
  plain->flags &= ~OBJWEIT_SHOW;
  obj->SetFlag(OBJ_USE_WEIGHT, false);
  obj->SetObjBone(c);
  obj->next_weit_id = 7;
  obj->next_weit_col = 5;
  model->next_bone_id = 11;
  const int32_t next_motion_id = model->next_motion_id;  // 7

  DL_MODEL* loaded = SaveAndReload();
  EXPECT_EQ(loaded->next_bone_id, 11);
  DL_BONE* a2 = loaded->FindBoneById(a->id);
  ASSERT_NE(a2, nullptr);
  EXPECT_EQ(a2->pivot, a->pivot);
  EXPECT_EQ(a2->target, a->target);
  // Rolls are compared with a tolerance because reading puts the roll rule in place again.
  EXPECT_NEAR(a2->roll.x, a->roll.x, 1e-5f);  // the roll rule applied again on reading
  EXPECT_NEAR(a2->roll.y, a->roll.y, 1e-5f);
  EXPECT_NEAR(a2->roll.z, a->roll.z, 1e-5f);
  EXPECT_FALSE(a2->HasFlag(BONE_SHOW));
  EXPECT_TRUE(a2->HasFlag(BONE_CONNECT));
  EXPECT_TRUE(a2->HasFlag(BONE_IK_PIVOT));
  EXPECT_TRUE(a2->HasFlag(BONE_IK_TARGET));
  EXPECT_EQ(a2->attach_range[0], 0.1f);
  EXPECT_EQ(a2->attach_range[1], 0.6f);
  EXPECT_EQ(TreeShape(*loaded), TreeShape(*model));  // parents and elders

  ASSERT_EQ(loaded->motions.size(), 1u);
  DL_MOT* m2 = loaded->motions[0];
  EXPECT_EQ(m2->id, mot->id);  // kept, and the next identifier came back as it was
  EXPECT_EQ(loaded->next_motion_id, next_motion_id);
  EXPECT_EQ(m2->start_frame, 4.0f);
  EXPECT_EQ(m2->end_frame, 40.0f);
  EXPECT_EQ(m2->rate, 12.0f);
  EXPECT_TRUE(m2->Loops());
  const DL_CHANNEL& rot = a2->tracks.Find(m2)->rot;
  EXPECT_EQ(rot.flags & CHANNEL_USE, 0u);
  ASSERT_EQ(rot.KeyCount(), 1);
  EXPECT_EQ(rot.keys[0]->frame, 5.0f);
  EXPECT_EQ(rot.keys[0]->value, DL_VALUE::Quat(QUAT(0, 0, 1, 0)));

  ASSERT_EQ(loaded->objects.size(), 1u);
  DL_OBJ* o2 = loaded->objects[0];
  EXPECT_FALSE(o2->HasFlag(OBJ_USE_WEIGHT));
  EXPECT_EQ(o2->obj_bone.Get(), loaded->FindBoneById(c->id));
  EXPECT_EQ(o2->next_weit_id, 7);
  EXPECT_EQ(o2->next_weit_col, 5);
  ASSERT_EQ(o2->weight_groups.size(), 2u);
  const DL_OBJWEIT* s2 = o2->weight_groups[0];
  const DL_OBJWEIT* p2 = o2->weight_groups[1];
  EXPECT_EQ(s2->id, shown->id);
  EXPECT_EQ(p2->id, plain->id);
  EXPECT_EQ(s2->bone.Get(), loaded->FindBoneById(b->id));
  EXPECT_EQ(s2->col, RGBA8(10, 20, 30));
  EXPECT_EQ(s2->flags & (OBJWEIT_SHOW | OBJWEIT_AUTO), OBJWEIT_SHOW);
  EXPECT_EQ(s2->auto_type, 2);
  EXPECT_EQ(p2->flags & (OBJWEIT_SHOW | OBJWEIT_AUTO), OBJWEIT_AUTO);
  EXPECT_EQ(o2->GetVertexWeight(1, s2), 0.25f);
  EXPECT_EQ(o2->GetVertexWeight(1, p2), 0.75f);
  delete loaded;
}

}  // namespace

namespace {

// Random models of every kind of data a user makes, from a seed.
struct MODEL_MAKER {
  // State of the linear congruential generator; Next returns its top 24 bits, so Next() / 16777216
  // lies in [0, 1).
  uint32_t state;

  explicit MODEL_MAKER(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  // Below takes a remainder, so n must be positive. Callers pass container sizes only where the
  // container has at least one element.
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
  bool OneIn(int n) { return Below(n) == 0; }
  // Any float in the range, with all its bits, and now and then one that
  // "%f" cannot hold: tiny, negative zero, large.
  float Float(float lo, float hi) {
    switch (Below(24)) {
      // Case 0 gives small multiples of 1.5e-7, zero included, which "%f" prints as zeros, and
      // case 2 gives values of 3e7 and above. Cases 0 to 2 ignore lo and hi.
      case 0: return 1.5e-7f * static_cast<float>(Below(100) - 50);
      case 1: return -0.0f;
      case 2: return 3.0e7f + static_cast<float>(Next());
      default: return lo + (hi - lo) * (static_cast<float>(Next()) / 16777216.0f);
    }
  }
  VEC3 Point() { return VEC3(Float(-5, 5), Float(-5, 5), Float(-5, 5)); }
  // Bones keep to the room a model has: the roll rule, applied again on
  // opening, gives the same point within rounding only there.
  VEC3 BonePoint() {
    float c[3];
    // BonePoint uses only the plain range, never Float's odd values.
    for (float& x : c) x = -5 + 10 * (static_cast<float>(Next()) / 16777216.0f);
    return VEC3(c[0], c[1], c[2]);
  }
  std::string Name(const char* base) {
    // The names cover multibyte text, XML special characters and padding spaces. Case 1 gives a
    // run of 255 or 40 copies of one letter.
    static const char* const names[] = {"腰", "腕①", "a&b<c>\"d\"", "  spaced  ", "bone1", "target1", "x"};
    switch (Below(6)) {
      case 0: return names[Below(7)];
      case 1: return std::string(Below(2) == 0 ? 255 : 40, static_cast<char>('a' + Below(26)));
      default: return base + std::to_string(Below(8));
    }
  }
  QUAT Rotation() { return QUAT(Float(-1, 1), Float(-1, 1), Float(-1, 1), Float(-1, 1)).Normalized(); }
  // A value of the channel's own kind, now and then of another.
  DL_VALUE Value(int tag) {
    // In one case of twelve, the kind is drawn from 0 to 8, which may give another kind or an
    // empty value.
    if (OneIn(12)) tag = Below(9);
    switch (tag) {
      case VALUE_FLOAT: return DL_VALUE::Float(Float(0, 1));
      case VALUE_INT: return DL_VALUE::Int(static_cast<int32_t>(Next()) - 8000000);
      case VALUE_STEP: return DL_VALUE::Step(Below(2));
      case VALUE_VEC2: return DL_VALUE::Vec2(VEC2(Float(-9, 9), Float(-9, 9)));
      case VALUE_VEC3: return DL_VALUE::Vec3(Point());
      case VALUE_VEC4: return DL_VALUE::Vec4(VEC4(Float(-9, 9), Float(-9, 9), Float(-9, 9), Float(-9, 9)));
      case VALUE_QUAT: return DL_VALUE::Quat(Rotation());
      case VALUE_RGBA8: return DL_VALUE::Color(RGBA8(Below(256), Below(256), Below(256), Below(256)));
      default: return DL_VALUE();
    }
  }
  void Keys(DL_CHANNEL& c, int tag) {
    if (OneIn(6)) c.flags &= ~CHANNEL_USE;
    // Zero to three keys at random frames; two keys at the same frame may leave fewer.
    for (int n = Below(4); n > 0; --n) c.SetKey(Float(-20, 200), Value(tag));
    // The selection is drawn at random and later cleared by SettleSession.
    for (DL_KEY* k : c.keys) k->SetSelected(OneIn(3));
  }

  // The host document: objects of polygons with 3 to 12 points, materials.
  void Host(RH_DOCUMENT* doc) {
    for (int i = 1 + Below(3); i > 0; --i) doc->AddMaterial(Name("m").c_str());
    for (int i = 1 + Below(3); i > 0; --i) {
      RH_OBJECT* o = doc->AddObject(Name("o").c_str());
      // 6 to 25 points per object. Each face has 3 to 12 points, stepping by 7 modulo n from a
      // random start.
      int n = 6 + Below(20);
      for (int v = 0; v < n; ++v) {
        VEC3 p = Point();
        o->AddVertex(MQPoint{p.x, p.y, p.z});
      }
      for (int f = 1 + Below(6); f > 0; --f) {
        std::vector<int> points;
        for (int k = 3 + Below(10), start = Below(n); k > 0; --k) points.push_back((start + k * 7) % n);
        o->AddFace(points, Below(3) - 1);
      }
    }
  }

  void Bones(DL_MODEL* m) {
    std::vector<DL_BONE*> bones;
    for (int i = 1 + Below(8); i > 0; --i) {
      // The first bone is a root; each later bone is a root one time in four, otherwise the last
      // child of an earlier bone.
      DL_BONE* b = m->NewBoneAsLastChild(bones.empty() || OneIn(4) ? nullptr : bones[Below(bones.size())]);
      b->id = m->MakeBoneId();
      b->SetName(Name("bone").c_str());
      b->pivot = BonePoint();
      b->target = BonePoint();
      if (OneIn(2)) b->SetDefaultRoll();
      else b->SetRoll(BonePoint());
      b->attach_range[0] = Float(0, 1);
      b->attach_range[1] = Float(0, 1);
      // Every defined flag, the selection and the marks of a drag too.
      b->flags = Next() & 0x017DFFFFu;
      bones.push_back(b);
    }
    // Bones pair up as (0,1), (2,3) and so on. Half of the pairs get a mirror, and a quarter of
    // those point one way only.
    for (size_t i = 0; i + 1 < bones.size(); i += 2) {
      if (OneIn(2)) continue;
      bones[i]->mirror.Set(bones[i + 1]);
      if (!OneIn(4)) bones[i + 1]->mirror.Set(bones[i]);
    }
    for (DL_MOT* mot : m->motions) {
      if (OneIn(2)) mot->bone.Set(bones[Below(bones.size())]);
      for (DL_BONE* b : bones) {
        DL_MOTBONE* t = b->tracks.Find(mot);
        Keys(t->rot, VALUE_QUAT);
        Keys(t->trs, VALUE_VEC3);
        Keys(t->scl, VALUE_VEC3);
      }
    }
    // The next bone id moves 0 to 4 past the ids in use, so the counter is checked apart from the
    // bones.
    m->next_bone_id += Below(5);
    m->current_bone = bones[Below(bones.size())];
  }

  void Objects(DL_MODEL* m) {
    std::vector<DL_BONE*> bones;
    for (DL_BONE* b = m->first_bone; b != nullptr; b = b->NextInPreorder()) bones.push_back(b);
    // No bone one time in four; Bones has made at least one bone, so the vector is not empty.
    auto some_bone = [&]() { return OneIn(4) ? nullptr : bones[Below(bones.size())]; };
    for (DL_OBJ* o : m->objects) {
      o->SetFlag(OBJ_SHOWN, !OneIn(3));
      o->SetFlag(OBJ_EDITABLE, !OneIn(3));
      o->SetFlag(OBJ_MORPH_EDIT, OneIn(2));
      o->SetFlag(OBJ_USE_WEIGHT, !OneIn(3));
      o->SetObjBone(some_bone());
      for (int g = Below(5); g > 0; --g) {
        DL_OBJWEIT* w = o->NewGroup();
        w->bone.Set(some_bone());
        w->flags = (OneIn(4) ? 0u : OBJWEIT_SHOW) | (OneIn(2) ? OBJWEIT_AUTO : 0u) | (OneIn(4) ? 0u : OBJWEIT_EDITABLE);
        w->auto_type = Below(2);
        w->col = RGBA8(Below(256), Below(256), Below(256), 255);
      }
      o->next_weit_id += Below(3);
      o->current_weight_group = o->weight_groups.empty() ? nullptr : o->weight_groups[Below(o->weight_groups.size())];
      for (DL_OBJVERT* v : o->vertices) {
        for (DL_OBJWEIT* g : o->weight_groups)
          if (OneIn(2)) v->weights.entries.push_back({Float(0, 1), g});
        if (OneIn(2)) v->weights.Normalize();
      }
      for (int slot = 0; slot < 8; ++slot) {
        // Each of the 8 palette slots copies a random vertex's weights one time in three.
        if (!OneIn(3) || o->vertices.empty()) continue;
        o->palette[slot].CopyExactly(o->vertices[Below(o->vertices.size())]->weights);
        o->palette[slot].UpdateColour();
      }
      o->palette_slot = Below(8);
      o->palette_entry = Below(3);
      // Morph targets, each moving some vertices.
      for (int t = Below(4); t > 0; --t) {
        DL_MORPH* target = o->NewMorph();
        target->group = Below(3);
        if (OneIn(3)) CopyText(target->name, sizeof target->name, Name("target").c_str());
        for (int j = 0; j < o->VertexCount(); ++j)
          if (OneIn(3)) o->SetTargetPosition(target->index, j, Point());
      }
      for (int j = 0; j < o->VertexCount(); ++j)
        if (OneIn(4)) o->SetBasePosition(j, Point());
      o->current_morph = o->morphs.empty() || OneIn(3) ? nullptr : o->morphs[Below(o->morphs.size())];
      for (DL_MOT* mot : m->motions) {
        Keys(o->tracks.Find(mot)->visibility, VALUE_STEP);
        for (DL_MORPH* t : o->morphs) Keys(t->tracks.Find(mot)->weight, VALUE_FLOAT);
      }
      o->saved_source_visibility = Below(2);
    }
    for (DL_MTL* t : m->materials)
      for (DL_MOT* mot : m->motions) {
        Keys(t->tracks.Find(mot)->alpha, VALUE_FLOAT);
        Keys(t->tracks.Find(mot)->colour, VALUE_RGBA8);
      }
  }

  void Build(DL_MODEL* m) {
    for (int i = 1 + Below(3); i > 0; --i) {
      DL_MOT* mot = m->NewNamedMotion();
      if (OneIn(3)) mot->SetName(Name("mot").c_str());
      mot->SetStartFrame(Float(-10, 10));
      mot->SetEndFrame(Float(10, 500));
      mot->SetRate(Float(1, 120));
      mot->SetLoop(OneIn(2));
      mot->SetCurrentFrame(Float(0, 50));
    }
    m->next_motion_id += Below(4);
    m->MakeCurrentMotion(m->motions[Below(m->motions.size())]);
    m->Synchronize();
    Bones(m);
    Objects(m);
    m->FinishLoading();  // settled, as after any edit: the host shape goes into the current target
  }
};

// What a save leaves out: the session (which motion, bone and weight group
// are current, the frames, the selection, the palette's place, the host's
// visibility saved when the plug-in was switched on) and what is worked out
// from the rest (the pose, the weight colours). Each model gets the same.
void SettleSession(DL_MODEL* m) {
  // The first motion is made current, as opening does in the test below, so both models agree.
  m->MakeCurrentMotion(m->motions[0]);
  for (DL_MOT* mot : m->motions) {
    mot->SetCurrentFrame(0);
    mot->key_table.DeselectAll();
  }
  m->current_bone = nullptr;
  for (DL_BONE* b = m->first_bone; b != nullptr; b = b->NextInPreorder())
    b->flags &= ~(BONE_ANY_SELECTION | BONE_MARKS);
  for (DL_OBJ* o : m->objects) {
    o->current_weight_group = o->weight_groups.empty() ? nullptr : o->weight_groups[0];
    o->palette_slot = o->palette_entry = 0;
    o->saved_source_visibility = 0;
  }
  // The pose and the weight colours are worked out again from the settled state, so derived bytes
  // match in both models.
  m->FullPoseUpdate();
  for (DL_OBJ* o : m->objects) {
    o->Recolour();
    for (DL_WEITLIST& p : o->palette) p.UpdateColour();
  }
}

std::vector<uint8_t> Snapshot(const DL_MODEL* m) {
  DL_STREAM s;
  // 65536 is the stream's starting size; the bytes written are copied out by DataLength.
  s.CreateMemory(65536);
  EXPECT_TRUE(WriteModel(s, m));
  return std::vector<uint8_t>(s.Data(), s.Data() + s.DataLength());
}

class DocumentRoundTripTest : public MeshFixture {};

// A save and an open give back the model an undo snapshot sees: the same
// snapshot bytes, but for the session and for the roll points, which the
// roll rule puts in place again on opening (within rounding).
TEST_F(DocumentRoundTripTest, SaveAndOpenGiveBackTheSameSnapshot) {
  // SCOPED_TRACE names the failing seed, and RefHostReset empties the host document before each
  // model.
  for (uint32_t seed = 0; seed < 300; ++seed) {
    SCOPED_TRACE(seed);
    RefHostReset();
    MODEL_MAKER maker(seed);
    maker.Host(doc());
    DL_MODEL made;
    made.document = doc();
    made.plugin = &plugin;
    maker.Build(&made);

    RH_XML_ELEMENT saved("Plugin");
    SAVE_DOC_PARAM param = {&saved, FALSE};
    ASSERT_TRUE(WriteDocument(&made, &param));
    RH_XML_ELEMENT parsed;
    std::string error;
    ASSERT_TRUE(ParseXml(WriteXml(saved), &parsed, &error)) << error;
    doc()->plugin_data = parsed;
    DL_MODEL opened;
    opened.document = doc();
    opened.plugin = &plugin;
    ReadDocument(&opened, &doc()->plugin_data);
    opened.MakeCurrentMotion(opened.motions[0]);  // as opening a document does
    opened.FinishLoading();
    EXPECT_EQ(opened.next_bone_id, made.next_bone_id);
    EXPECT_EQ(opened.next_motion_id, made.next_motion_id);

    ASSERT_EQ(opened.bone_count, made.bone_count);
    for (DL_BONE *a = made.first_bone, *b = opened.first_bone; a != nullptr;
         a = a->NextInPreorder(), b = b->NextInPreorder()) {
      // The tolerance grows with bone length. After the check, the made roll is copied over so the
      // byte comparison ignores the rounding.
      float scale = 1e-5f * (1 + (a->target - a->pivot).Length());
      ASSERT_LE((a->roll - b->roll).Length(), scale) << a->name;
      b->roll = a->roll;
    }
    SettleSession(&made);
    SettleSession(&opened);
    std::vector<uint8_t> before = Snapshot(&made), after = Snapshot(&opened);
    ASSERT_EQ(after.size(), before.size());
    // Finds the first differing byte, so a failure reports where the snapshots part.
    size_t first = 0;
    while (first < before.size() && before[first] == after[first]) ++first;
    ASSERT_EQ(first, before.size()) << "the snapshots differ from byte " << first;
  }
}

}  // namespace
