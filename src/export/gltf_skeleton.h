// The bones as glTF joints: each joint's rest frame (at the bone's pivot,
// its Y axis along the bone and its Z axis towards the roll point), the
// joint transforms that give a pose of the bones, and each vertex's
// strongest influences.
//
// The plug-in moves a point v of the rest pose by its bone's deformation
// matrix D = D(parent) * T(p) T(t) R(q) S(s) T(-p) (column vectors; p the
// pivot, (t, q, s) the pose). A joint with rest frame W = T(p) R0 and
// inverse bind matrix W^-1 deforms by world * W^-1, which equals D when
// its local transform is W(parent)^-1 T(p + t) R(q) S(s) R0, that is
// translation R0(parent)^T (p - p(parent) + t), rotation
// R0(parent)^T R(q) R0 and scale R0^T S(s) R0. The last is a scale along
// the joint's axes only when s is uniform or R0 is the identity: a bone
// whose scale keys are not uniform keeps the identity as its rest
// rotation, so that its scale stays exact.
#pragma once

#include <stdint.h>

#include <unordered_map>
#include <vector>

#include "math/quat.h"
#include "math/vector.h"

struct DL_BONE;
struct DL_MODEL;
struct DL_WEITLIST;

// Double precision for the frames: the joint chain is rebuilt by readers
// in float, so the transforms should carry no error of their own.
struct DQUAT {
  double x = 0, y = 0, z = 0, w = 1;
};

struct JOINT_REST {
  const DL_BONE* bone;
  int parent;        // index among the joints; -1 for a top-level bone
  double origin[3];  // the pivot, scaled
  DQUAT rotation;    // the rest frame's rotation
};

// The model's bones in preorder, with their rest frames at the given scale.
std::vector<JOINT_REST> RestJoints(const DL_MODEL* model, float scale);

// A joint's local transform (relative to its parent joint, or to the
// skeleton's root) for its bone's pose (rotation q, translation t, scale s).
void JointLocal(const std::vector<JOINT_REST>& joints, int index, const QUAT& q, const VEC3& t, const VEC3& s,
                float scale, VEC3* translation, QUAT* rotation, VEC3* scale_out);

// The joint's inverse bind matrix, 16 floats column-major.
void InverseBind(const JOINT_REST& joint, float* matrix);

// Up to four influences of a vertex deformed by its weight list, as the
// plug-in's skinning reads the list: no entry, or entries without a bone,
// hold the vertex where it is (joint `still`); one entry moves it wholly
// with its bone; several are normalised. Influences on the same joint are
// added; the four strongest are kept and renormalised. joint_of gives a
// bone's joint. Returns how many influences the vertex had before the
// four were chosen.
int StrongestInfluences(const DL_WEITLIST& weights, const std::unordered_map<const DL_BONE*, int>& joint_of,
                        int still, uint16_t joints[4], float values[4]);
