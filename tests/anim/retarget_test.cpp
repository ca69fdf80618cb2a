// Each shared capture put onto a rig of other names that stands in a T-pose
// (examples/tpose_mixamo.bvh), measured by arithmetic of this test's own:
// the capture posed by the independent reader of bvh_reference.h, the rig
// posed from its keys in double precision with column vectors. Neither uses
// the plug-in's pose evaluation.
#include "anim/retarget.h"

#include <gtest/gtest.h>
#include <ctype.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "anim/bvh_import.h"
#include "anim/evaluate.h"
#include "anim/motion_import.h"
#include "bvh_reference.h"
#include "bvh_samples.h"

namespace {

typedef std::array<double, 3> D3;

D3 Sub(const D3& a, const D3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double Dot(const D3& a, const D3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Degrees(const D3& a, const D3& b) {
  double c = Dot(a, b) / sqrt(Dot(a, a) * Dot(b, b));
  return acos(fmax(-1.0, fmin(1.0, c))) * 180 / 3.14159265358979323846;
}
// The angle of the rotation a * transpose(b), in degrees.
double TurnBetween(const REF_ORIENT& a, const REF_ORIENT& b) {
  double trace = 0;
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) trace += a[i * 3 + k] * b[i * 3 + k];
  return acos(fmax(-1.0, fmin(1.0, (trace - 1) / 2))) * 180 / 3.14159265358979323846;
}

// The rig at a frame of its current motion, from the keys at that frame:
// each bone turns about its pivot by its rotation key, moves by its
// translation key, and then follows its parent.
struct RIG_POSE {
  std::vector<D3> pivot;
  std::vector<REF_ORIENT> orient;
};

RIG_POSE PoseFromKeys(const DL_MODEL& m, float frame) {
  std::vector<const DL_BONE*> bones;
  for (const DL_BONE* b = m.first_bone; b != nullptr; b = b->NextInPreorder()) bones.push_back(b);
  RIG_POSE pose;
  std::vector<D3> offset(bones.size());  // c of x -> R x + c
  pose.pivot.resize(bones.size());
  pose.orient.resize(bones.size());
  // The keys ascend by frame.
  auto key = [frame](const DL_CHANNEL& c) -> const DL_KEY* {
    auto at = std::lower_bound(c.keys.begin(), c.keys.end(), frame,
                               [](const DL_KEY* k, float f) { return k->frame < f; });
    return at != c.keys.end() && (*at)->frame == frame ? *at : nullptr;
  };
  for (size_t i = 0; i < bones.size(); ++i) {
    const DL_BONE* b = bones[i];
    const DL_MOTBONE* t = b->tracks.current;
    double x = 0, y = 0, z = 0, w = 1;
    if (const DL_KEY* k = key(t->rot)) {
      QUAT q = k->value.AsQuat();
      double n = sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
      x = q.x / n, y = q.y / n, z = q.z / n, w = q.w / n;
    }
    double local[9] = {1 - 2 * (y * y + z * z), 2 * (x * y - w * z),     2 * (x * z + w * y),
                       2 * (x * y + w * z),     1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
                       2 * (x * z - w * y),     2 * (y * z + w * x),     1 - 2 * (x * x + y * y)};
    D3 move = {0, 0, 0};
    if (const DL_KEY* k = key(t->trs)) move = {k->value.AsVec3().x, k->value.AsVec3().y, k->value.AsVec3().z};
    D3 p = {b->pivot.x, b->pivot.y, b->pivot.z};
    REF_ORIENT parent = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    D3 parent_offset = {0, 0, 0};
    int up = -1;
    for (size_t k = 0; k < i; ++k)
      if (bones[k] == b->parent) up = static_cast<int>(k);
    if (up >= 0) parent = pose.orient[up], parent_offset = offset[up];
    auto apply = [&parent](const D3& v) {
      return D3{parent[0] * v[0] + parent[1] * v[1] + parent[2] * v[2],
                parent[3] * v[0] + parent[4] * v[1] + parent[5] * v[2],
                parent[6] * v[0] + parent[7] * v[1] + parent[8] * v[2]};
    };
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        pose.orient[i][r * 3 + c] =
            parent[r * 3] * local[c] + parent[r * 3 + 1] * local[3 + c] + parent[r * 3 + 2] * local[6 + c];
    D3 turned = {local[0] * p[0] + local[1] * p[1] + local[2] * p[2], local[3] * p[0] + local[4] * p[1] + local[5] * p[2],
                 local[6] * p[0] + local[7] * p[1] + local[8] * p[2]};
    D3 c = apply({p[0] + move[0] - turned[0], p[1] + move[1] - turned[1], p[2] + move[2] - turned[2]});
    offset[i] = {c[0] + parent_offset[0], c[1] + parent_offset[1], c[2] + parent_offset[2]};
    D3 at = apply({p[0] + move[0], p[1] + move[1], p[2] + move[2]});
    pose.pivot[i] = {at[0] + parent_offset[0], at[1] + parent_offset[1], at[2] + parent_offset[2]};
  }
  return pose;
}

int BoneIndex(const DL_MODEL& m, const std::string& name) {
  int i = 0;
  for (const DL_BONE* b = m.first_bone; b != nullptr; b = b->NextInPreorder(), ++i)
    if (name == b->name) return i;
  return -1;
}

int JointIndex(const REF_BVH& ref, const std::string& name) {
  for (size_t i = 0; i < ref.joints.size(); ++i)
    if (ref.joints[i].name == name) return static_cast<int>(i);
  return -1;
}

void Collect(void* user, const char* text) { *static_cast<std::string*>(user) += text; }

// The shared captures: a kick, a walk and a long dance, all on one skeleton
// that rests with its bones along their own x axes.
class Retarget : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    std::string dir = CaptureDir();
    if (dir.empty()) GTEST_SKIP() << "../shared/data is not here";
    capture_ = dir + GetParam();
    ASSERT_TRUE(ReadReference(capture_, &ref_));
    ASSERT_TRUE(ImportBvhFile(&rig_, (std::string(RIGVANE_SOURCE_DIR) + "/examples/tpose_mixamo.bvh").c_str(), UMESS()));
    UMESS sink;
    sink.Bind(&log_, Collect);
    ASSERT_TRUE(ImportMotionFile(&rig_, capture_.c_str(), sink));
  }

  std::string capture_;
  REF_BVH ref_;
  DL_MODEL rig_;
  std::string log_;
};

// Rig bones and the capture's joints they must be matched to.
const std::map<std::string, std::string> kMatches = {
    {"mixamorig:Hips", "Hips"},
    {"mixamorig:Spine", "Spine"},
    {"mixamorig:Spine1", "Chest"},
    {"mixamorig:Neck", "Neck"},
    {"mixamorig:Head", "Head"},
    {"mixamorig:LeftShoulder", "Shoulder_L"},
    {"mixamorig:LeftArm", "UpperArm_L"},
    {"mixamorig:LeftForeArm", "LowerArm_L"},
    {"mixamorig:LeftHand", "Hand_L"},
    {"mixamorig:RightShoulder", "Shoulder_R"},
    {"mixamorig:RightArm", "UpperArm_R"},
    {"mixamorig:RightForeArm", "LowerArm_R"},
    {"mixamorig:RightHand", "Hand_R"},
    {"mixamorig:LeftUpLeg", "UpperLeg_L"},
    {"mixamorig:LeftLeg", "LowerLeg_L"},
    {"mixamorig:LeftFoot", "Foot_L"},
    {"mixamorig:LeftToeBase", "Toes_L"},
    {"mixamorig:RightUpLeg", "UpperLeg_R"},
    {"mixamorig:RightLeg", "LowerLeg_R"},
    {"mixamorig:RightFoot", "Foot_R"},
    {"mixamorig:RightToeBase", "Toes_R"},
};

// Each matched joint and its nearest matched descendant (at a fork, the
// one whose name says no side).
const std::pair<const char*, const char*> kSegments[] = {
    {"mixamorig:Hips", "mixamorig:Spine"},
    {"mixamorig:Spine", "mixamorig:Spine1"},
    {"mixamorig:Spine1", "mixamorig:Neck"},
    {"mixamorig:Neck", "mixamorig:Head"},
    {"mixamorig:LeftShoulder", "mixamorig:LeftArm"},
    {"mixamorig:LeftArm", "mixamorig:LeftForeArm"},
    {"mixamorig:LeftForeArm", "mixamorig:LeftHand"},
    {"mixamorig:RightShoulder", "mixamorig:RightArm"},
    {"mixamorig:RightArm", "mixamorig:RightForeArm"},
    {"mixamorig:RightForeArm", "mixamorig:RightHand"},
    {"mixamorig:LeftUpLeg", "mixamorig:LeftLeg"},
    {"mixamorig:LeftLeg", "mixamorig:LeftFoot"},
    {"mixamorig:LeftFoot", "mixamorig:LeftToeBase"},
    {"mixamorig:RightUpLeg", "mixamorig:RightLeg"},
    {"mixamorig:RightLeg", "mixamorig:RightFoot"},
    {"mixamorig:RightFoot", "mixamorig:RightToeBase"},
};

TEST_P(Retarget, NamesOfTheOtherSchemeMatchAndTheLogSaysHow) {
  for (const auto& m : kMatches)
    EXPECT_NE(log_.find("ジョイント「" + m.second + "」→ボーン「" + m.first + "」\n"), std::string::npos) << m.first;
  EXPECT_NE(log_.find("ジョイント「joint_Root」に対応するボーンがありません"), std::string::npos);
  EXPECT_NE(log_.find("ボーン「mixamorig:Spine2」に対応するジョイントがありません"), std::string::npos);
  EXPECT_NE(log_.find("ジョイント22個のうち21個をボーンに対応付けました"), std::string::npos);
  EXPECT_NE(log_.find("休止姿勢が違うため"), std::string::npos) << log_;
  // Unmatched bones keep their rest: no keys.
  for (const char* name : {"mixamorig:Spine2", "mixamorig:HeadTop_End"}) {
    const DL_BONE* b = rig_.FindBoneByName(name);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->tracks.current->rot.KeyCount(), 0) << name;
    EXPECT_EQ(b->tracks.current->trs.KeyCount(), 0) << name;
  }
}

TEST_P(Retarget, EveryBonePointsWhereItsJointPointsAtEveryFrame) {
  ASSERT_EQ(ref_.frames.size(), static_cast<size_t>(ref_.declared_frames));
  ASSERT_GT(ref_.frames.size(), 100u);
  double worst = 0;
  std::string where;
  for (size_t f = 0; f < ref_.frames.size(); ++f) {
    std::vector<REF_POINT> cap = ReferencePose(ref_, f, 5);
    RIG_POSE rig = PoseFromKeys(rig_, static_cast<float>(f));
    for (const auto& seg : kSegments) {
      int j = BoneIndex(rig_, seg.first), c = BoneIndex(rig_, seg.second);
      int cj = JointIndex(ref_, kMatches.at(seg.first)), cc = JointIndex(ref_, kMatches.at(seg.second));
      ASSERT_TRUE(j >= 0 && c >= 0 && cj >= 0 && cc >= 0) << seg.first;
      double angle = Degrees(Sub(rig.pivot[c], rig.pivot[j]), Sub(cap[cc], cap[cj]));
      if (angle > worst) worst = angle, where = std::string(seg.first) + " at frame " + std::to_string(f);
    }
  }
  EXPECT_LT(worst, 2.0) << where;
}

TEST_P(Retarget, EachBoneTurnsFromFrameToFrameAsItsJointTurns) {
  // The same turn between frames means the twist about the bone follows the
  // capture's, and never flips.
  std::vector<REF_ORIENT> cap_before, cap_now;
  ReferencePose(ref_, 0, 5, nullptr, &cap_before);
  RIG_POSE rig_before = PoseFromKeys(rig_, 0);
  double worst = 0;
  std::string where;
  for (size_t f = 1; f < ref_.frames.size(); ++f) {
    ReferencePose(ref_, f, 5, nullptr, &cap_now);
    RIG_POSE rig_now = PoseFromKeys(rig_, static_cast<float>(f));
    for (const auto& m : kMatches) {
      int b = BoneIndex(rig_, m.first), j = JointIndex(ref_, m.second);
      double d = fabs(TurnBetween(rig_now.orient[b], rig_before.orient[b]) - TurnBetween(cap_now[j], cap_before[j]));
      if (d > worst) worst = d, where = m.first + " at frame " + std::to_string(f);
    }
    cap_before = cap_now;
    rig_before = rig_now;
  }
  EXPECT_LT(worst, 1.0) << where;
}

// The capture as the format means its position channels, where a value
// replaces its component of the offset (the reference reader adds it, as
// the plug-in's own import does).
REF_BVH Replacing(REF_BVH ref) {
  for (std::vector<double>& frame : ref.frames) {
    size_t at = 0;
    for (const REF_JOINT& j : ref.joints)
      for (const std::string& ch : j.channels) {
        if (ch[1] == 'p') frame[at] -= j.offset[ch[0] - 'X'];
        ++at;
      }
  }
  return ref;
}

TEST_P(Retarget, TheHipsTravelAsTheCapturesScaledToTheRig) {
  REF_BVH replacing = Replacing(ref_);
  int hips = BoneIndex(rig_, "mixamorig:Hips"), joint = JointIndex(ref_, "Hips");
  std::vector<REF_POINT> start = ReferencePose(replacing, 0, 5);
  RIG_POSE first = PoseFromKeys(rig_, 0);
  // The rig's hips stand at a fixed ratio of the capture's height over the
  // floor: its hip height over the capture's, which is near 1 here.
  double ratio = first.pivot[hips][1] / start[joint][1];
  EXPECT_GT(ratio, 0.95);
  EXPECT_LT(ratio, 1.15);
  for (size_t f = 0; f < ref_.frames.size(); f += 7) {
    RIG_POSE rig = PoseFromKeys(rig_, static_cast<float>(f));
    std::vector<REF_POINT> cap = ReferencePose(replacing, f, 5);
    EXPECT_NEAR(rig.pivot[hips][1], ratio * cap[joint][1], 0.05) << f;
    // Across the floor from where the rig stands at the first frame.
    EXPECT_NEAR(rig.pivot[hips][0], ratio * (cap[joint][0] - start[joint][0]), 0.05) << f;
    EXPECT_NEAR(rig.pivot[hips][2], ratio * (cap[joint][2] - start[joint][2]), 0.05) << f;
  }
  // So the feet stay on the floor: wherever the capture's lower foot is
  // down (within two centimetres of the lowest it gets), the rig's lower
  // foot is as high as the capture's, scaled, within three centimetres
  // (the rig's legs are not the capture's; with both feet off the floor,
  // in a jump or on tiptoe, the difference of the legs may show more).
  std::vector<double> mine(ref_.frames.size(), 1e30), theirs(ref_.frames.size(), 1e30);
  double lowest = 1e30;
  for (size_t f = 0; f < ref_.frames.size(); ++f) {
    RIG_POSE rig = PoseFromKeys(rig_, static_cast<float>(f));
    std::vector<REF_POINT> cap = ReferencePose(replacing, f, 5);
    for (const char* side : {"Left", "Right"}) {
      mine[f] = fmin(mine[f], rig.pivot[BoneIndex(rig_, std::string("mixamorig:") + side + "Foot")][1]);
      theirs[f] = fmin(theirs[f], ratio * cap[JointIndex(ref_, side[0] == 'L' ? "Foot_L" : "Foot_R")][1]);
    }
    lowest = fmin(lowest, theirs[f]);
  }
  double worst = 0;
  size_t down = 0;
  std::string where;
  for (size_t f = 0; f < ref_.frames.size(); ++f) {
    if (theirs[f] > lowest + 5 * 2.0) continue;
    ++down;
    if (fabs(mine[f] - theirs[f]) > worst) worst = fabs(mine[f] - theirs[f]), where = "frame " + std::to_string(f);
  }
  EXPECT_GT(down, ref_.frames.size() / 2);
  EXPECT_LT(worst, 5 * 3.0) << where;
}

INSTANTIATE_TEST_SUITE_P(SharedCaptures, Retarget,
                         ::testing::Values("dataset-1_kick_normal_001.bvh", "dataset-2_walk_active_005.bvh",
                                           "dataset-1_dance-short_normal_001.bvh"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // "dataset-1_kick_normal_001.bvh" -> "kick"
                           std::string name;
                           for (const char* p = strchr(info.param, '_') + 1; *p != '_'; ++p)
                             if (isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

// The kick renamed into Character Creator's scheme, onto the kick's own
// skeleton: every joint finds its bone by the table, the rest poses agree,
// and the keys are the fresh import's, bit for bit.
TEST(RetargetSameRest, ACaptureInAnotherSchemeOnItsOwnSkeletonKeysAsAFreshImport) {
  std::string dir = CaptureDir();
  if (dir.empty()) GTEST_SKIP() << "../shared/data is not here";
  std::string path = dir + "dataset-1_kick_normal_001.bvh";
  DL_MODEL rig;
  ASSERT_TRUE(ImportBvhFile(&rig, path.c_str(), UMESS()));
  const std::pair<const char*, const char*> renames[] = {
      {"joint_Root", "CC_Base_BoneRoot"}, {"Hips", "CC_Base_Hip"},        {"Spine", "CC_Base_Waist"},
      {"Chest", "CC_Base_Spine01"},       {"Neck", "CC_Base_NeckTwist01"}, {"Head", "CC_Base_Head"},
      {"Shoulder_L", "CC_Base_L_Clavicle"}, {"UpperArm_L", "CC_Base_L_Upperarm"},
      {"LowerArm_L", "CC_Base_L_Forearm"}, {"Hand_L", "CC_Base_L_Hand"},  {"UpperLeg_L", "CC_Base_L_Thigh"},
      {"LowerLeg_L", "CC_Base_L_Calf"},   {"Foot_L", "CC_Base_L_Foot"},   {"Toes_L", "CC_Base_L_ToeBase"},
      {"Shoulder_R", "CC_Base_R_Clavicle"}, {"UpperArm_R", "CC_Base_R_Upperarm"},
      {"LowerArm_R", "CC_Base_R_Forearm"}, {"Hand_R", "CC_Base_R_Hand"},  {"UpperLeg_R", "CC_Base_R_Thigh"},
      {"LowerLeg_R", "CC_Base_R_Calf"},   {"Foot_R", "CC_Base_R_Foot"},   {"Toes_R", "CC_Base_R_ToeBase"},
  };
  std::string text = FileText(path);
  for (const auto& r : renames) {
    for (const char* word : {"ROOT ", "JOINT "}) {
      std::string from = std::string(word) + r.first + "\n", to = std::string(word) + r.second + "\n";
      size_t at = text.find(from);
      if (at != std::string::npos) text.replace(at, from.size(), to);
    }
  }
  ASSERT_EQ(text.find("_L\n"), std::string::npos);
  BVH_READ read;
  ReadBvhText(text, &read);
  ASSERT_TRUE(read.ok);
  std::string log;
  UMESS sink;
  sink.Bind(&log, Collect);
  DL_MOT* m = ApplyBvhMotion(&rig, read.doc, BVH_SCALE, "cc", sink);
  ASSERT_NE(m, nullptr);
  EXPECT_NE(log.find("ジョイント22個のうち22個をボーンに対応付けました"), std::string::npos) << log;
  EXPECT_EQ(log.find("休止姿勢が違うため"), std::string::npos) << log;
  DL_MOT* fresh = rig.motions[0];
  for (const DL_BONE* b = rig.first_bone; b != nullptr; b = b->NextInPreorder()) {
    const DL_MOTBONE *mine = b->tracks.Find(m), *theirs = b->tracks.Find(fresh);
    ASSERT_EQ(mine->rot.KeyCount(), theirs->rot.KeyCount()) << b->name;
    for (int k = 0; k < mine->rot.KeyCount(); ++k)
      ASSERT_EQ(mine->rot.keys[k]->value, theirs->rot.keys[k]->value) << b->name << " key " << k;
  }
}

}  // namespace
