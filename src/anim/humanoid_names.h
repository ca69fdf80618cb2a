// The joints of a humanoid skeleton as the common naming schemes call them,
// so that a capture and a rig named in different schemes can be matched:
// the shared captures' ("UpperLeg_L"), Character Creator's ("CC_Base_L_Thigh"),
// Mixamo's ("mixamorig:LeftUpLeg"), the CMU skeleton's ("lfemur") and the
// usual variants of each (any case; left and right written as "Left",
// "L_", "_L", ".L", "L " or a bare leading "l").
#pragma once

enum HUMANOID_JOINT {
  HJ_NONE,  // not a name of the table
  HJ_ROOT,  // a bone at the floor under the hips
  HJ_HIPS,
  HJ_PELVIS,  // under the hips, carrying the thighs
  HJ_SPINE,
  HJ_CHEST,
  HJ_UPPER_CHEST,
  HJ_NECK,
  HJ_UPPER_NECK,
  HJ_HEAD,
  HJ_HIP_JOINT,  // the CMU skeleton's short bone from the hips to a thigh
  HJ_SHOULDER,
  HJ_UPPER_ARM,
  HJ_LOWER_ARM,
  HJ_HAND,
  HJ_UPPER_LEG,
  HJ_LOWER_LEG,
  HJ_FOOT,
  HJ_TOES,
};

enum HUMANOID_SIDE { SIDE_NONE, SIDE_LEFT, SIDE_RIGHT };

struct HUMANOID_NAME {
  HUMANOID_JOINT joint;
  HUMANOID_SIDE side;
};

// What the name stands for; HJ_NONE for a name outside the table (and for
// any name with bytes outside ASCII).
HUMANOID_NAME HumanoidName(const char* name);
// Whether the name says left or right, whatever it names ("LeftHandIndex1").
HUMANOID_SIDE NameSide(const char* name);
