#include "persist/document_schema.h"

#include <gtest/gtest.h>

#include "../mesh/mesh_fixture.h"
#include "../model/tree_check.h"
#include "refhost/xml_file.h"

namespace {

class DocumentWriterTest : public MeshFixture {
 protected:
  // Saves the model, then reads the saved element into a fresh model.
  DL_MODEL* SaveAndReload() {
    RH_XML_ELEMENT saved("Plugin");
    SAVE_DOC_PARAM param = {&saved, FALSE};
    EXPECT_TRUE(WriteDocument(model, &param));
    EXPECT_TRUE(param.save_uid);
    // Through our file format and back, as a document on disk would be.
    std::string text = WriteXml(saved);
    RH_XML_ELEMENT parsed;
    std::string error;
    EXPECT_TRUE(ParseXml(text, &parsed, &error)) << error;
    doc()->plugin_data = parsed;
    DL_MODEL* loaded = new DL_MODEL();
    loaded->document = doc();
    loaded->plugin = &plugin;
    ReadDocument(loaded, &doc()->plugin_data);
    loaded->FinishLoading();
    return loaded;
  }
};

TEST_F(DocumentWriterTest, SavingAndReloadingRestoresWhatTheDocumentStores) {
  AddGrid("g", 2);
  DL_MOT* mot = model->NewNamedMotion();
  mot->SetRate(24);
  mot->SetEndFrame(50);
  mot->SetLoop(false);
  model->Synchronize();
  DL_BONE* root = AddBone(nullptr, VEC3(0, 0, 0), VEC3(0, 1, 0));
  root->SetName("腰");
  root->SetFlag(BONE_IK_PIVOT | BONE_CONNECT, true);
  root->SetFlag(BONE_EXPANDED | BONE_EDIT_ALLOWED, false);
  root->attach_range[1] = 0.5f;
  DL_BONE* arm = AddBone(root, VEC3(0, 1, 0), VEC3(1, 1, 0));
  arm->SetName("腕①");
  DL_BONE* last = AddBone(nullptr, VEC3(3, 0, 0), VEC3(3, 1, 0));
  last->SetName("last");
  arm->mirror.Set(last);
  DL_OBJ* obj = model->objects[0];
  obj->SetObjBone(last);
  obj->SetVertexWeightForBone(0, root, 0.25f);
  obj->SetVertexWeightForBone(0, arm, 0.75f);
  obj->SetVertexWeightForBone(3, arm, 1.0f);
  arm->tracks.current->rot.SetKey(5, DL_VALUE::Quat(QUAT::FromAxisAngle(VEC3(0, 0, 1), 0.5f)));
  root->tracks.current->trs.SetKey(6, DL_VALUE::Vec3(VEC3(1, 2, 3)));  // kept now: translation keys
  root->tracks.current->scl.SetKey(7, DL_VALUE::Vec3(VEC3(2, 2, 2)));
  model->next_bone_id = 9;

  DL_MODEL* loaded = SaveAndReload();
  EXPECT_TRUE(TreeIsConsistent(*loaded));
  EXPECT_EQ(TreeShape(*loaded), TreeShape(*model));  // names byte for byte, and the tree order
  EXPECT_EQ(loaded->next_bone_id, 9);
  DL_BONE* r2 = loaded->FindBoneById(root->id);
  DL_BONE* a2 = loaded->FindBoneById(arm->id);
  ASSERT_NE(r2, nullptr);
  ASSERT_NE(a2, nullptr);
  EXPECT_TRUE(r2->HasFlag(BONE_IK_PIVOT));
  EXPECT_TRUE(r2->HasFlag(BONE_CONNECT));
  EXPECT_TRUE(r2->HasFlag(BONE_EXPANDED));      // back to its default
  EXPECT_TRUE(r2->HasFlag(BONE_EDIT_ALLOWED));  // back to its default
  EXPECT_EQ(r2->attach_range[1], 0.5f);
  EXPECT_EQ(a2->mirror.Get(), nullptr);  // not stored
  EXPECT_EQ(a2->pivot, arm->pivot);
  ASSERT_EQ(loaded->motions.size(), 1u);
  DL_MOT* m2 = loaded->motions[0];
  EXPECT_STREQ(m2->name, "mot1");
  EXPECT_EQ(m2->rate, 24.0f);
  EXPECT_FALSE(m2->Loops());
  DL_MOTBONE* t = a2->tracks.Find(m2);
  ASSERT_EQ(t->rot.KeyCount(), 1);
  EXPECT_NEAR(t->rot.keys[0]->value.AsQuat().z, QUAT::FromAxisAngle(VEC3(0, 0, 1), 0.5f).z, 1e-6f);
  EXPECT_EQ(r2->tracks.Find(m2)->trs.keys[0]->value.AsVec3(), VEC3(1, 2, 3));
  EXPECT_EQ(r2->tracks.Find(m2)->scl.keys[0]->frame, 7.0f);
  ASSERT_EQ(loaded->objects.size(), 1u);
  DL_OBJ* o2 = loaded->objects[0];
  EXPECT_EQ(o2->obj_bone.Get(), loaded->FindBoneById(last->id));
  EXPECT_FLOAT_EQ(o2->GetVertexWeightForBone(0, a2), 0.75f);
  EXPECT_FLOAT_EQ(o2->GetVertexWeightForBone(3, a2), 1.0f);
  EXPECT_EQ(o2->current_weight_group, o2->weight_groups[0]);
  delete loaded;
}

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
  a->SetRoll(VEC3(5, 2, 3));
  a->SetFlag(BONE_SHOW, false);
  a->SetFlag(BONE_CONNECT | BONE_IK_PIVOT | BONE_IK_TARGET, true);
  a->attach_range[0] = 0.1f;
  a->attach_range[1] = 0.6f;
  DL_BONE* b = AddBone(a, VEC3(1, 2, 7), VEC3(1, 4, 7));
  DL_BONE* c = AddBone(a, VEC3(1, 2, 7), VEC3(3, 2, 7));  // b's younger sibling
  a->tracks.current->rot.SetKey(5, DL_VALUE::Quat(QUAT(0, 0, 1, 0)));
  a->tracks.current->rot.flags &= ~CHANNEL_USE;
  DL_OBJ* obj = model->objects[0];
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
  EXPECT_EQ(m2->id, next_motion_id);  // the next identifier came back before the motion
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
