// The memory of the records of the benchmark's object (50,176 vertices with
// four weights each on a 30-bone rig, after a pose update), printed for the
// build it runs in: core_tests gives the 32-bit product's figure.
#include <stdio.h>

#include "mesh/record_memory.h"
#include "mesh_fixture.h"

namespace {

class ObjectRecordMemory : public MeshFixture {};

TEST_F(ObjectRecordMemory, PrintsTheBenchmarkObjectsBytes) {
  const int side = 224, bone_count = 30;
  AddGrid("skin", side);
  model->Synchronize();
  DL_OBJ* obj = model->objects[0];
  std::vector<DL_BONE*> bones;
  for (int i = 0; i < bone_count; ++i)
    bones.push_back(AddBone(i % 6 == 0 ? nullptr : bones.back(), VEC3(0, i * 0.7f, 0), VEC3(0, (i + 1) * 0.7f, 0)));
  for (int i = 0; i < obj->VertexCount(); ++i)
    for (int k = 0; k < 4; ++k) obj->SetVertexWeightForBone(i, bones[(i + k * 7) % bone_count], 0.1f + 0.2f * k);
  model->SetFlag(MODEL_ACTIVE | MODEL_MOTION, true);
  model->FullPoseUpdate();
  size_t bytes = ObjectRecordBytes(obj);
  printf("records of the benchmark object (%u-bit build): %lu bytes, %.1f per vertex\n",
         static_cast<unsigned>(sizeof(void*) * 8), static_cast<unsigned long>(bytes),
         static_cast<double>(bytes) / obj->VertexCount());
  EXPECT_GT(bytes, static_cast<size_t>(obj->VertexCount()) * sizeof(VEC3));
}

}  // namespace
