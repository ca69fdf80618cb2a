/*
 * Builds the joint data for a glTF skin from the model's bones. RestJoints walks the bones in
 * preorder and gives each one a parent index and a rest frame. JointLocal and InverseBind derive
 * pose and bind transforms from that list, so both must be given the list RestJoints produced at
 * the same scale. The frames are worked out in double with a small private quaternion toolkit and
 * are converted to float only on output. StrongestInfluences stands apart from the frames: it
 * turns one vertex's weight list into glTF's four joint and weight slots.
 */
#include "export/gltf_skeleton.h"

#include <math.h>

#include <algorithm>

#include "anim/motbone.h"
#include "mesh/objweit.h"
#include "mesh/weitlist.h"
#include "model/bone.h"
#include "model/model.h"

namespace {

// Double-precision vector helpers; D widens a float VEC3.
struct DVEC3 {
  double x, y, z;
};

DVEC3 Sub(const DVEC3& a, const DVEC3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(const DVEC3& a, const DVEC3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
DVEC3 Cross(const DVEC3& a, const DVEC3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
DVEC3 Scaled(const DVEC3& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
DVEC3 D(const VEC3& v) { return {v.x, v.y, v.z}; }

// Hamilton product: the rotation b, then a.
DQUAT Mul(const DQUAT& a, const DQUAT& b) {
  DQUAT r;
  r.x = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
  r.y = a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z;
  r.z = a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x;
  r.w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
  return r;
}

// Equals the inverse only for a unit quaternion; the rotations passed here come from Normalised or
// are the default identity.
DQUAT Conjugate(const DQUAT& q) { return {-q.x, -q.y, -q.z, q.w}; }

DVEC3 Rotate(const DQUAT& q, const DVEC3& v) {
  // Rotates v as q v q*, treating v as a pure quaternion with w = 0.
  DQUAT p = Mul(Mul(q, DQUAT{v.x, v.y, v.z, 0}), Conjugate(q));
  return {p.x, p.y, p.z};
}

DQUAT Normalised(const DQUAT& q) {
  double n = sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // A zero or NaN quaternion falls back to DQUAT's default, the identity.
  if (!(n > 0)) return DQUAT();
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// The rotation whose matrix has the columns x, y, z (orthonormal).
DQUAT FromColumns(const DVEC3& x, const DVEC3& y, const DVEC3& z) {
  // The branch is chosen by the largest of the trace and the diagonal entries, so s never comes
  // near zero. For example, a half turn about Y has the diagonal (-1, 1, -1) and a trace of -1, so
  // it takes the third branch with s = 4 and gives q = (0, 1, 0, 0).
  double m00 = x.x, m10 = x.y, m20 = x.z, m01 = y.x, m11 = y.y, m21 = y.z, m02 = z.x, m12 = z.y, m22 = z.z;
  double trace = m00 + m11 + m22;
  DQUAT q;
  if (trace > 0) {
    double s = sqrt(trace + 1.0) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
  } else if (m00 > m11 && m00 > m22) {
    double s = sqrt(1.0 + m00 - m11 - m22) * 2;
    q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    double s = sqrt(1.0 + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    double s = sqrt(1.0 + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
  }
  return Normalised(q);
}

// Exact equality, so any difference at all counts as uneven.
bool Uniform(const VEC3& s) { return s.x == s.y && s.y == s.z; }

// Whether any motion scales the bone unevenly, by a key or by the
// channel's value without keys.
bool ScaledUnevenly(const DL_BONE* b) {
  for (const DL_MOTBONE* t : b->tracks.tracks) {
    // A channel with no keys is judged by its default value, which then holds for the whole
    // motion.
    if (t->scl.KeyCount() == 0 && !Uniform(t->scl.default_value.AsVec3())) return true;
    for (const DL_KEY* k : t->scl.keys)
      if (!Uniform(k->value.AsVec3())) return true;
  }
  return false;
}

// Y along the bone, Z towards the roll point; the identity when either
// cannot be told.
DQUAT RestRotation(const DL_BONE* b) {
  // Keeping the identity here is what keeps a non-uniform scale exact, as the header derives.
  if (ScaledUnevenly(b)) return DQUAT();
  DVEC3 axis = Sub(D(b->target), D(b->pivot));
  DVEC3 roll = Sub(D(b->roll), D(b->pivot));
  double length = sqrt(Dot(axis, axis));
  if (!(length > 0) || !isfinite(length)) return DQUAT();
  DVEC3 y = Scaled(axis, 1 / length);
  // The roll direction with its component along y removed, so z is perpendicular to the bone.
  DVEC3 z = Sub(roll, Scaled(y, Dot(roll, y)));
  double zl = sqrt(Dot(z, z));
  // A roll point on the axis (or too near it to give a direction).
  if (!(zl > 1e-6 * length) || !isfinite(zl)) return DQUAT();
  z = Scaled(z, 1 / zl);
  // X = Y x Z completes a right-handed frame: a bone along +Y whose roll point lies towards +Z
  // gives the identity.
  return FromColumns(Cross(y, z), y, z);
}

VEC3 F(const DVEC3& v) {
  return VEC3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

QUAT F(const DQUAT& q) {
  return QUAT(static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w));
}

}  // namespace

std::vector<JOINT_REST> RestJoints(const DL_MODEL* model, float scale) {
  std::vector<JOINT_REST> joints;
  std::unordered_map<const DL_BONE*, int> index;
  // Preorder reaches a parent before its children, so index already holds the parent's position
  // when a child looks it up.
  for (const DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) {
    JOINT_REST j;
    j.bone = b;
    j.parent = b->parent != nullptr ? index[b->parent] : -1;
    // The pivot is scaled in double so the origins carry no float rounding.
    j.origin[0] = static_cast<double>(b->pivot.x) * scale;
    j.origin[1] = static_cast<double>(b->pivot.y) * scale;
    j.origin[2] = static_cast<double>(b->pivot.z) * scale;
    j.rotation = RestRotation(b);
    index[b] = static_cast<int>(joints.size());
    joints.push_back(j);
  }
  return joints;
}

void JointLocal(const std::vector<JOINT_REST>& joints, int index, const QUAT& q, const VEC3& t, const VEC3& s,
                float scale, VEC3* translation, QUAT* rotation, VEC3* scale_out) {
  const JOINT_REST& j = joints[index];
  // A top-level joint is placed relative to an identity frame at the origin.
  DQUAT parent_rotation;
  DVEC3 parent_origin = {0, 0, 0};
  if (j.parent >= 0) {
    parent_rotation = joints[j.parent].rotation;
    parent_origin = {joints[j.parent].origin[0], joints[j.parent].origin[1], joints[j.parent].origin[2]};
  }
  // The pose translation is in host units, so it is scaled in the same way as the pivot before it
  // is added.
  DVEC3 moved = {j.origin[0] + static_cast<double>(t.x) * scale, j.origin[1] + static_cast<double>(t.y) * scale,
                 j.origin[2] + static_cast<double>(t.z) * scale};
  DQUAT inverse_parent = Conjugate(parent_rotation);
  *translation = F(Rotate(inverse_parent, Sub(moved, parent_origin)));
  DQUAT pose = Normalised(DQUAT{q.x, q.y, q.z, q.w});
  *rotation = F(Normalised(Mul(Mul(inverse_parent, pose), j.rotation)));
  *scale_out = s;
}

void InverseBind(const JOINT_REST& joint, float* matrix) {
  // (T(o) R)^-1 = R^T T(-o).
  DQUAT inverse = Conjugate(joint.rotation);
  // The columns of R^T are R^T applied to the basis vectors.
  DVEC3 columns[3] = {Rotate(inverse, {1, 0, 0}), Rotate(inverse, {0, 1, 0}), Rotate(inverse, {0, 0, 1})};
  // The translation column, -R^T o.
  DVEC3 moved = Rotate(inverse, {-joint.origin[0], -joint.origin[1], -joint.origin[2]});
  // Column-major layout: element (row r, column c) is at c*4 + r.
  for (int c = 0; c < 3; ++c) {
    matrix[c * 4 + 0] = static_cast<float>(columns[c].x);
    matrix[c * 4 + 1] = static_cast<float>(columns[c].y);
    matrix[c * 4 + 2] = static_cast<float>(columns[c].z);
    matrix[c * 4 + 3] = 0;
  }
  matrix[12] = static_cast<float>(moved.x);
  matrix[13] = static_cast<float>(moved.y);
  matrix[14] = static_cast<float>(moved.z);
  matrix[15] = 1;
}

int StrongestInfluences(const DL_WEITLIST& weights, const std::unordered_map<const DL_BONE*, int>& joint_of,
                        int still, uint16_t joints[4], float values[4]) {
  struct INFLUENCE {
    int joint;
    double weight;
  };
  // An entry whose group has no bone, or whose bone is not a joint, goes to `still`, which holds
  // the vertex in place.
  auto joint = [&](const DL_VWEIT& e) {
    const DL_BONE* b = e.group != nullptr ? e.group->bone.Get() : nullptr;
    auto found = b != nullptr ? joint_of.find(b) : joint_of.end();
    return found != joint_of.end() ? found->second : still;
  };
  std::vector<INFLUENCE> list;
  if (weights.entries.size() == 1) {
    // One entry moves the vertex wholly, whatever its weight.
    list.push_back({joint(weights.entries[0]), 1.0});
  } else if (!weights.entries.empty()) {
    for (const DL_VWEIT& e : weights.entries) {
      int j = joint(e);
      double w = e.per;
      // Entries for the same joint are merged into one influence.
      auto same = std::find_if(list.begin(), list.end(), [j](const INFLUENCE& i) { return i.joint == j; });
      if (same != list.end()) same->weight += w;
      else list.push_back({j, w});
    }
    // A joint pulled back by a negative weight cannot be a glTF
    // influence; neither can a share of nothing.
    list.erase(std::remove_if(list.begin(), list.end(), [](const INFLUENCE& i) { return !(i.weight > 0); }),
               list.end());
  }
  // Counted before the fallback to `still` and before the cut to four, so a vertex with no usable
  // influence reports 0 and a vertex with six reports 6.
  int count = static_cast<int>(list.size());
  if (list.empty()) list.push_back({still, 1.0});
  // stable_sort keeps the weight list's order among equal weights, so ties resolve the same way on
  // every export.
  std::stable_sort(list.begin(), list.end(), [](const INFLUENCE& a, const INFLUENCE& b) { return a.weight > b.weight; });
  if (list.size() > 4) list.resize(4);
  double total = 0;
  // Renormalised over the kept four. For example, 0.4, 0.3, 0.2, 0.05 and 0.05 keep the first four
  // with a total of 0.95, giving about 0.316, 0.211 and 0.053, and the strongest takes the rest,
  // about 0.421.
  for (const INFLUENCE& i : list) total += i.weight;
  for (int k = 0; k < 4; ++k) {
    // Unused slots keep joint 0 with weight 0, so they contribute nothing.
    joints[k] = 0;
    values[k] = 0;
  }
  // Renormalised so that the float sum is as near 1 as floats allow: the
  // strongest takes what the others leave.
  float rest = 1;
  for (size_t k = 1; k < list.size(); ++k) {
    joints[k] = static_cast<uint16_t>(list[k].joint);
    values[k] = static_cast<float>(list[k].weight / total);
    rest -= values[k];
  }
  joints[0] = static_cast<uint16_t>(list[0].joint);
  values[0] = rest;
  return count;
}
