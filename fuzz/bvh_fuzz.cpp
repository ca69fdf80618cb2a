// BVH files from anywhere: the reader, the import into a model that already
// has bones, and the motion import onto those bones (retargeted when they
// rest otherwise), where a file that
// gives no motion changes nothing; whatever motion and bones result are
// exported, and the reader accepts every export.
#include <stdlib.h>

#include <string>
#include <vector>

#include "anim/bvh_bones.h"
#include "anim/bvh_export.h"
#include "anim/bvh_import.h"
#include "anim/bvh_reader.h"
#include "anim/motion_import.h"
#include "fuzz_support.h"
#include "model/bone.h"
#include "persist/model_snapshot.h"

namespace {

std::vector<uint8_t> Snapshot(const DL_MODEL* m) {
  DL_STREAM s;
  s.CreateMemory(4096);
  WriteModel(s, m);
  return std::vector<uint8_t>(s.Data(), s.Data() + s.DataLength());
}

// What the writers make of the model reads back.
void ExportReadsBack(const DL_MODEL* m) {
  std::string text;
  if (FormatBvhMotion(m, m->current_motion, &text, UMESS())) {
    BVH_DOC doc;
    if (!ReadBvhBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "motion.bvh", &doc, UMESS())) abort();
  }
  if (FormatBvhBones(m, &text, UMESS())) {
    BVH_DOC doc;
    if (!ReadBvhBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "bones.bvh", &doc, UMESS())) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FUZZ_WORLD world;
  DL_MODEL* m = world.Fresh();
  // A rig lying along x, with a leg named in Mixamo's scheme, so that a
  // capture resting otherwise goes through the retargeting and the naming
  // table.
  DL_BONE* a = m->FindBoneByName("a");
  DL_BONE* b = m->FindBoneByName("b");
  a->pivot = VEC3(0, 0, 0), a->target = VEC3(10, 0, 0), a->SetDefaultRoll();
  b->pivot = VEC3(10, 0, 0), b->target = VEC3(20, 0, 0), b->SetDefaultRoll();
  DL_BONE* leg = m->NewBoneAsLastChild(a);
  leg->id = m->MakeBoneId();
  leg->SetName("mixamorig:LeftUpLeg");
  leg->pivot = VEC3(0, 0, 2), leg->target = VEC3(0, -10, 2), leg->SetDefaultRoll();
  std::vector<uint8_t> before = Snapshot(m);
  BVH_DOC doc;
  if (!ReadBvhBytes(data, size, "fuzz.bvh", &doc, UMESS())) {
    if (Snapshot(m) != before) abort();
    return 0;
  }
  if (ApplyBvhMotion(m, doc, BVH_SCALE, "fuzz", UMESS()) == nullptr) {
    if (Snapshot(m) != before) abort();
  } else {
    m->FullPoseUpdate();
    ExportReadsBack(m);
  }
  m = world.Fresh();
  ApplyBvh(m, doc, BVH_SCALE);
  m->FullPoseUpdate();
  ExportReadsBack(m);
  return 0;
}
