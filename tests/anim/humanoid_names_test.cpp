#include "anim/humanoid_names.h"

#include <gtest/gtest.h>

namespace {

struct CASE {
  const char* name;
  HUMANOID_JOINT joint;
  HUMANOID_SIDE side;
};

// The same joints in the schemes the table covers: the shared captures',
// Character Creator's, Mixamo's, the CMU skeleton's (its ASF names and the
// names of its common BVH conversion), and the usual spellings of a side.
const CASE kCases[] = {
    {"joint_Root", HJ_ROOT, SIDE_NONE},
    {"CC_Base_BoneRoot", HJ_ROOT, SIDE_NONE},
    {"Hips", HJ_HIPS, SIDE_NONE},
    {"CC_Base_Hip", HJ_HIPS, SIDE_NONE},
    {"mixamorig:Hips", HJ_HIPS, SIDE_NONE},
    {"hip", HJ_HIPS, SIDE_NONE},
    {"CC_Base_Pelvis", HJ_PELVIS, SIDE_NONE},
    {"Spine", HJ_SPINE, SIDE_NONE},
    {"CC_Base_Waist", HJ_SPINE, SIDE_NONE},
    {"lowerback", HJ_SPINE, SIDE_NONE},
    {"Chest", HJ_CHEST, SIDE_NONE},
    {"mixamorig:Spine1", HJ_CHEST, SIDE_NONE},
    {"CC_Base_Spine01", HJ_CHEST, SIDE_NONE},
    {"upperback", HJ_CHEST, SIDE_NONE},
    {"mixamorig:Spine2", HJ_UPPER_CHEST, SIDE_NONE},
    {"CC_Base_Spine02", HJ_UPPER_CHEST, SIDE_NONE},
    {"thorax", HJ_UPPER_CHEST, SIDE_NONE},
    {"Neck", HJ_NECK, SIDE_NONE},
    {"CC_Base_NeckTwist01", HJ_NECK, SIDE_NONE},
    {"lowerneck", HJ_NECK, SIDE_NONE},
    {"upperneck", HJ_UPPER_NECK, SIDE_NONE},
    {"Neck1", HJ_UPPER_NECK, SIDE_NONE},
    {"HEAD", HJ_HEAD, SIDE_NONE},
    {"Shoulder_L", HJ_SHOULDER, SIDE_LEFT},
    {"CC_Base_R_Clavicle", HJ_SHOULDER, SIDE_RIGHT},
    {"mixamorig:LeftShoulder", HJ_SHOULDER, SIDE_LEFT},
    {"rclavicle", HJ_SHOULDER, SIDE_RIGHT},
    {"UpperArm_R", HJ_UPPER_ARM, SIDE_RIGHT},
    {"CC_Base_L_Upperarm", HJ_UPPER_ARM, SIDE_LEFT},
    {"mixamorig:RightArm", HJ_UPPER_ARM, SIDE_RIGHT},
    {"lhumerus", HJ_UPPER_ARM, SIDE_LEFT},
    {"LowerArm_L", HJ_LOWER_ARM, SIDE_LEFT},
    {"CC_Base_L_Forearm", HJ_LOWER_ARM, SIDE_LEFT},
    {"mixamorig:LeftForeArm", HJ_LOWER_ARM, SIDE_LEFT},
    {"rradius", HJ_LOWER_ARM, SIDE_RIGHT},
    {"Hand_R", HJ_HAND, SIDE_RIGHT},
    {"CC_Base_R_Hand", HJ_HAND, SIDE_RIGHT},
    {"lwrist", HJ_HAND, SIDE_LEFT},
    {"UpperLeg_L", HJ_UPPER_LEG, SIDE_LEFT},
    {"CC_Base_L_Thigh", HJ_UPPER_LEG, SIDE_LEFT},
    {"mixamorig:LeftUpLeg", HJ_UPPER_LEG, SIDE_LEFT},
    {"lfemur", HJ_UPPER_LEG, SIDE_LEFT},
    {"thigh.R", HJ_UPPER_LEG, SIDE_RIGHT},
    {"Bip01 R Thigh", HJ_UPPER_LEG, SIDE_RIGHT},
    {"LowerLeg_R", HJ_LOWER_LEG, SIDE_RIGHT},
    {"CC_Base_R_Calf", HJ_LOWER_LEG, SIDE_RIGHT},
    {"mixamorig:RightLeg", HJ_LOWER_LEG, SIDE_RIGHT},
    {"rtibia", HJ_LOWER_LEG, SIDE_RIGHT},
    {"Foot_L", HJ_FOOT, SIDE_LEFT},
    {"lfoot", HJ_FOOT, SIDE_LEFT},
    {"CC_Base_L_ToeBase", HJ_TOES, SIDE_LEFT},
    {"mixamorig:RightToeBase", HJ_TOES, SIDE_RIGHT},
    {"Toes_R", HJ_TOES, SIDE_RIGHT},
    {"ltoes", HJ_TOES, SIDE_LEFT},
    {"LHipJoint", HJ_HIP_JOINT, SIDE_LEFT},
    // The rest of the names the help lists, and the CMU skeleton's common
    // BVH conversion ("LowerBack", "LHipJoint", "LeftFingerBase").
    {"Root", HJ_ROOT, SIDE_NONE},
    {"Pelvis", HJ_PELVIS, SIDE_NONE},
    {"UpperChest", HJ_UPPER_CHEST, SIDE_NONE},
    {"CC_Base_NeckTwist02", HJ_UPPER_NECK, SIDE_NONE},
    {"LowerBack", HJ_SPINE, SIDE_NONE},
    {"lclavicle", HJ_SHOULDER, SIDE_LEFT},
    {"lradius", HJ_LOWER_ARM, SIDE_LEFT},
    {"rhand", HJ_HAND, SIDE_RIGHT},
    {"lhipjoint", HJ_HIP_JOINT, SIDE_LEFT},
    {"ltibia", HJ_LOWER_LEG, SIDE_LEFT},
    {"rfoot", HJ_FOOT, SIDE_RIGHT},
    {"LeftThigh", HJ_UPPER_LEG, SIDE_LEFT},
    {"Shin_L", HJ_LOWER_LEG, SIDE_LEFT},
    {"CALF.r", HJ_LOWER_LEG, SIDE_RIGHT},
    {"Clavicle-R", HJ_SHOULDER, SIDE_RIGHT},
    {"ForeArm_R", HJ_LOWER_ARM, SIDE_RIGHT},
    {"UpLeg_L", HJ_UPPER_LEG, SIDE_LEFT},
    // Any case, the scheme's prefix included.
    {"MIXAMORIG:LEFTUPLEG", HJ_UPPER_LEG, SIDE_LEFT},
    {"cc_base_r_thigh", HJ_UPPER_LEG, SIDE_RIGHT},
    {"upperarm_r", HJ_UPPER_ARM, SIDE_RIGHT},
    // Names of no joint of the table.
    {"LeftFingerBase", HJ_NONE, SIDE_NONE},
    {"mixamorig:LeftHandIndex1", HJ_NONE, SIDE_NONE},
    {"mixamorig:HeadTop_End", HJ_NONE, SIDE_NONE},
    {"CC_Base_L_UpperarmTwist01", HJ_NONE, SIDE_NONE},
    {"lthumb", HJ_NONE, SIDE_NONE},
    {"Left", HJ_NONE, SIDE_NONE},
    {"bone1", HJ_NONE, SIDE_NONE},
    {"", HJ_NONE, SIDE_NONE},
    {"\x8D\x98", HJ_NONE, SIDE_NONE},  // 腰 in code page 932
};

TEST(HumanoidNames, EverySchemeNamesItsJointsAndSides) {
  for (const CASE& c : kCases) {
    HUMANOID_NAME h = HumanoidName(c.name);
    EXPECT_EQ(h.joint, c.joint) << c.name;
    EXPECT_EQ(h.side, c.side) << c.name;
  }
}

TEST(HumanoidNames, ASideIsReadOffNamesOutsideTheTable) {
  EXPECT_EQ(NameSide("mixamorig:LeftHandIndex1"), SIDE_LEFT);
  EXPECT_EQ(NameSide("finger.R"), SIDE_RIGHT);
  EXPECT_EQ(NameSide("R_ear"), SIDE_RIGHT);
  EXPECT_EQ(NameSide("lfemur"), SIDE_LEFT);
  // A leading l or r without a separator is a side only before a word of
  // the table.
  EXPECT_EQ(NameSide("lowerback"), SIDE_NONE);
  EXPECT_EQ(NameSide("ribs"), SIDE_NONE);
  EXPECT_EQ(NameSide("Neck"), SIDE_NONE);
}

}  // namespace
