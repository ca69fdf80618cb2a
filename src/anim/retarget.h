// A capture's motion keyed onto a rig whose rest pose and proportions are
// its own: every matched bone points, frame by frame, where its joint
// points in the capture's world, and the hips move as the capture's do,
// scaled to the rig's size.
#pragma once

#include "anim/bvh_import.h"

struct DL_MOT;
struct BVH_DOC;

struct RETARGET_RESULT {
  // The rig stands as the capture rests, bone for bone: the capture's
  // rotations were keyed as they are, as a fresh import keys them.
  bool same_rest = false;
  // The rig's hip height over the capture's (1 when either is unknown).
  float height_ratio = 1;
  // The bone that carries the capture's travel, or none.
  const DL_BONE* carrier = nullptr;
};

// Keys motion m of the rig from doc. pairs holds every joint of the
// document in preorder with the bone it was matched to (none when it was
// not); unmatched bones get no keys and keep their rest.
//
// When every matched bone hangs from the bone of its joint's parent and
// points where its joint points at rest, the joints' rotations are keyed as
// they are. Otherwise each matched bone's world rotation is the capture
// joint's world rotation carried over by a fixed rotation, then corrected
// each frame so that the bone points exactly where the joint points (at its
// nearest matched descendant; at a fork, the one whose name says no side).
// The fixed rotation turns the capture's rest onto the rig's: at a fork
// (the hips, the chest) it is found from the two rest poses, the twist
// about the aim from the other branches (the legs, the shoulders); along a
// chain, where a joint may be turned about its bone at rest by any amount,
// it is fixed at the first frame, where each bone only swings from its
// parent to point where its joint points. The twist thus follows the
// capture's own, without flips. The carrier (the bone of the topmost joint
// the capture moves by position) is placed where the capture's joint
// stands, scaled by the ratio of hip heights: vertically from the floor
// (y = 0), horizontally from where the rig stands at the first frame.
RETARGET_RESULT KeyRetargetedMotion(DL_MOT* m, const BVH_DOC& doc, const BVH_BONES& pairs, float scale);
