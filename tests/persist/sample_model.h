// A model with something of everything a snapshot must carry, bound to
// the reference host's document.
#pragma once

#include "../mesh/mesh_fixture.h"

// Build leaves a model with two motions, three bones under two roots, and one object. The object
// has weights, a palette entry, a morph and a visibility key, and the material has an alpha key.
// The snapshot and motion tests read these exact values back.
class SampleModelFixture : public MeshFixture {
 protected:
  void Build() {
    host = AddGrid("g", 2);
    doc()->AddMaterial("m");
    DL_MOT* a = model->NewNamedMotion();
    DL_MOT* b = model->NewNamedMotion();
    b->SetRate(120);
    b->SetEndFrame(480);
    b->SetCurrentFrame(7.5f);
    model->Synchronize();
    DL_BONE* root = AddBone(nullptr, VEC3(0, 0, 0), VEC3(0, 1, 0));
    root->SetName("腰");
    DL_BONE* arm = AddBone(root, VEC3(0, 1, 0), VEC3(1, 1, 0));
    arm->SetName("bone2");
    DL_BONE* other = AddBone(nullptr, VEC3(2, 0, 0), VEC3(2, 1, 0));
    other->SetName("bone3");
    arm->mirror.Set(other);
    b->bone.Set(arm);
    arm->tracks.Find(b)->rot.SetKey(3, DL_VALUE::Quat(QUAT::FromAxisAngle(VEC3(0, 0, 1), 0.5f)));
    root->tracks.Find(a)->trs.SetKey(1, DL_VALUE::Vec3(VEC3(1, 2, 3)));
    DL_OBJ* obj = model->objects[0];
    obj->SetObjBone(other);
    obj->SetVertexWeightForBone(0, root, 0.25f);
    obj->SetVertexWeightForBone(0, arm, 0.75f);
    // This relies on the weight calls above having given the object at least one weight group.
    obj->palette[2].Set(obj->weight_groups[0], 0.5f);
    obj->next_weit_col = 5;
    DL_MORPH* t = obj->NewMorph();
    obj->SetTargetPosition(t->index, 1, VEC3(9, 9, 9));
    obj->current_morph = nullptr;  // host positions go to the base shape
    obj->tracks.Find(b)->visibility.SetKey(2, DL_VALUE::Step(0));
    model->materials[0]->tracks.Find(a)->alpha.SetKey(4, DL_VALUE::Float(0.5f));
    model->current_bone = arm;
    model->MakeCurrentMotion(b);
    model->FinishLoading();  // settled, as after any edit
  }
  // The grid object from AddGrid. Snapshot tests compare a restored object's source with it.
  RH_OBJECT* host = nullptr;
};
