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
    loaded->controller = &plugin;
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

}  // namespace
