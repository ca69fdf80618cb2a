#include "anim/retarget.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "anim/bvh_reader.h"
#include "anim/humanoid_names.h"
#include "anim/motbone.h"
#include "anim/motion.h"
#include "model/bone.h"
#include "model/model.h"

namespace {

// Rotation matrices here are row-vector matrices without translation.
MAT44 Transposed(const MAT44& r) {
  MAT44 t;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t.m[i][j] = r.m[j][i];
  return t;
}

MAT44 RotationOf(const MAT44& m) {
  MAT44 r = m;
  r.SetTranslation(VEC3());
  return r;
}

// The rotation taking unit direction u to unit direction v; for opposite
// directions a half turn about an axis across them.
MAT44 Arc(const VEC3& u, const VEC3& v) {
  VEC3 axis = u.Cross(v);
  float s = axis.Length(), c = u.Dot(v);
  if (s < 1e-7f) {
    if (c > 0) return MAT44();
    VEC3 across = Abs(u.x) < 0.9f ? VEC3(1, 0, 0) : VEC3(0, 1, 0);
    return MAT44::AxisAngle(u.Cross(across), -1, 0);
  }
  return MAT44::AxisAngle(axis, c, s);
}

bool NearIdentity(const MAT44& r) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!(Abs(r.m[i][j] - (i == j ? 1.0f : 0.0f)) < 1e-4f)) return false;
  return true;
}

// A joint's pose in one frame as the BVH import reads its channels, but
// with each declared position component replacing the offset's, as the
// format means it.
MAT44 JointLocal(const BVH_NODE& n, const BVH_FRAME& f, float scale) {
  VEC3 t = n.offset * scale;
  MAT44 m = BvhFramePose(n, f, scale, &t);
  m.SetTranslation(t);
  return m;
}

// Whether some frame places the joint away from its offset: then the
// capture moves it by position, and no rotation of its parent aims at it.
bool MovedByPosition(const BVH_NODE& n, float tolerance) {
  for (const BVH_FRAME& f : n.frames)
    for (uint8_t c : n.channels) {
      if (c > BVH_ZPOS) continue;
      float offset = c == BVH_XPOS ? n.offset.x : c == BVH_YPOS ? n.offset.y : n.offset.z;
      if (!(Abs(f.v[c] - offset) <= tolerance)) return true;
    }
  return false;
}

struct SKELETONS {
  // The capture's joints in preorder.
  std::vector<const BVH_NODE*> nodes;
  std::vector<int> node_parent;
  std::vector<int> node_bone;  // the matched bone's index, or -1
  std::vector<VEC3> node_rest;  // scaled rest positions
  std::vector<bool> moved;
  // The rig's bones in preorder.
  std::vector<DL_BONE*> bones;
  std::vector<int> bone_parent;
  std::vector<int> bone_node;  // the matched joint's index, or -1
  std::vector<int> bone_depth;

  bool NodeBelow(int n, int top) const {
    for (int k = node_parent[n]; k >= 0; k = node_parent[k])
      if (k == top) return true;
    return false;
  }
  // Whether the capture moves a joint by position between top (excluded)
  // and n (included).
  bool MovedBetween(int n, int top) const {
    for (int k = n; k >= 0 && k != top; k = node_parent[k])
      if (moved[k]) return true;
    return false;
  }
};

// What a matched bone is turned by: its rest alignment (capture rest
// directions to the rig's) and the bone it aims at.
struct BONE_PLAN {
  MAT44 align;
  int aim = -1;       // bone index
  VEC3 aim_rest;      // unit direction to the aim bone's pivot, rig rest
  bool fork = false;  // other branches fixed the twist about the aim
};

void Gather(DL_MODEL* model, const BVH_BONES& pairs, float scale, SKELETONS* s) {
  std::unordered_map<const BVH_NODE*, int> node_index;
  std::unordered_map<const DL_BONE*, int> bone_index;
  for (DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) {
    bone_index[b] = static_cast<int>(s->bones.size());
    s->bones.push_back(b);
    int parent = b->parent != nullptr ? bone_index[b->parent] : -1;
    s->bone_parent.push_back(parent);
    s->bone_depth.push_back(parent >= 0 ? s->bone_depth[parent] + 1 : 0);
  }
  s->bone_node.assign(s->bones.size(), -1);
  float size = 0;
  for (const auto& pair : pairs) {
    const BVH_NODE* n = pair.first;
    int i = static_cast<int>(s->nodes.size());
    node_index[n] = i;
    s->nodes.push_back(n);
    int parent = n->parent != nullptr ? node_index[n->parent] : -1;
    s->node_parent.push_back(parent);
    s->node_rest.push_back(n->offset * scale + (parent >= 0 ? s->node_rest[parent] : VEC3()));
    size += n->offset.Length();
    int b = pair.second != nullptr ? bone_index[pair.second] : -1;
    s->node_bone.push_back(b);
    if (b >= 0) s->bone_node[b] = i;
  }
  for (const BVH_NODE* n : s->nodes) s->moved.push_back(MovedByPosition(*n, 1e-5f * size));
}

// The nearest matched ancestor of every bone (-1 at the top).
std::vector<int> MatchedAncestors(const SKELETONS& s) {
  std::vector<int> up(s.bones.size(), -1);
  for (size_t j = 0; j < s.bones.size(); ++j) {
    int p = s.bone_parent[j];
    if (p >= 0) up[j] = s.bone_node[p] >= 0 ? p : up[p];
  }
  return up;
}

std::vector<BONE_PLAN> Plan(const SKELETONS& s) {
  std::vector<int> up = MatchedAncestors(s);
  // The nearest matched descendants of each matched bone whose joints lie
  // below its joint and hang from it without travel of their own.
  std::vector<std::vector<int>> below(s.bones.size());
  for (size_t k = 0; k < s.bones.size(); ++k) {
    int j = up[k], node = s.bone_node[k];
    if (j < 0 || node < 0) continue;
    int top = s.bone_node[j];
    // A branch of no length in either skeleton says nothing about where
    // its joint points.
    bool length = s.bones[k]->pivot != s.bones[j]->pivot && s.node_rest[node] != s.node_rest[top];
    if (length && s.NodeBelow(node, top) && !s.MovedBetween(node, top)) below[j].push_back(static_cast<int>(k));
  }
  std::vector<BONE_PLAN> plan(s.bones.size());
  for (size_t j = 0; j < s.bones.size(); ++j) {
    int node = s.bone_node[j];
    if (node < 0) continue;
    BONE_PLAN& p = plan[j];
    MAT44 base = up[j] >= 0 ? plan[up[j]].align : MAT44();
    const std::vector<int>& kids = below[j];
    if (kids.empty()) {
      p.align = base;
      continue;
    }
    // The aim: at a fork, the branch whose name says no side (the spine
    // and not the legs, the neck and not the arms), else the nearest.
    auto rank = [&](int k) {
      return std::make_pair(NameSide(s.bones[k]->name) != SIDE_NONE ? 1 : 0, s.bone_depth[k]);
    };
    int aim = kids[0];
    for (int k : kids)
      if (rank(k) < rank(aim)) aim = k;
    const VEC3& pivot = s.bones[j]->pivot;
    const VEC3& rest = s.node_rest[node];
    p.aim = aim;
    p.aim_rest = (s.bones[aim]->pivot - pivot).Normalized();
    VEC3 from = base.Transform((s.node_rest[s.bone_node[aim]] - rest).Normalized());
    p.align = base * Arc(from, p.aim_rest);
    // The twist about the aim that best lays the other branches onto the
    // rig's.
    const VEC3& v = p.aim_rest;
    float sine = 0, cosine = 0;
    for (int k : kids) {
      if (k == aim) continue;
      VEC3 a = p.align.Transform((s.node_rest[s.bone_node[k]] - rest).Normalized());
      VEC3 b = (s.bones[k]->pivot - pivot).Normalized();
      a -= v * a.Dot(v);
      b -= v * b.Dot(v);
      sine += v.Dot(a.Cross(b));
      cosine += a.Dot(b);
    }
    p.fork = kids.size() > 1;
    if (Abs(sine) > 1e-7f) {
      float angle = Atan2(sine, cosine);
      p.align = p.align * MAT44::AxisAngle(v, Cos(angle), Sin(angle));
    }
  }
  return plan;
}

bool SameRest(const SKELETONS& s, const std::vector<BONE_PLAN>& plan) {
  for (size_t j = 0; j < s.bones.size(); ++j) {
    int node = s.bone_node[j];
    if (node < 0) continue;
    int parent = s.bone_parent[j];
    int parent_node = parent >= 0 ? s.bone_node[parent] : -1;
    if (parent_node != s.node_parent[node] || (parent >= 0 && parent_node < 0)) return false;
    if (!NearIdentity(plan[j].align)) return false;
  }
  return true;
}

// The height of the carrier above the lowest matched joint: in the rig at
// rest, and in the capture laid out along the rig's rest directions.
float HeightRatio(const SKELETONS& s, int carrier_node) {
  std::vector<VEC3> laid(s.nodes.size());
  float rig_low = 3.4e38f, cap_low = 3.4e38f;
  bool any = false;
  for (size_t i = 0; i < s.nodes.size(); ++i) {
    int b = s.node_bone[i];
    if (b < 0) continue;
    int a = s.node_parent[i];
    while (a >= 0 && s.node_bone[a] < 0) a = s.node_parent[a];
    if (a >= 0) {
      VEC3 d = (s.bones[b]->pivot - s.bones[s.node_bone[a]]->pivot).Normalized();
      laid[i] = laid[a] + d * s.node_rest[i].Distance(s.node_rest[a]);
    }
    rig_low = std::min(rig_low, s.bones[b]->pivot.y);
    cap_low = std::min(cap_low, laid[i].y);
    any = true;
  }
  if (!any || carrier_node < 0) return 1;
  float rig = s.bones[s.node_bone[carrier_node]]->pivot.y - rig_low;
  float cap = laid[carrier_node].y - cap_low;
  float ratio = rig / cap;
  return rig > 0 && cap > 0 && ratio < 3.4e38f ? ratio : 1;
}

}  // namespace

RETARGET_RESULT KeyRetargetedMotion(DL_MOT* m, const BVH_DOC& doc, const BVH_BONES& pairs, float scale) {
  RETARGET_RESULT result;
  SKELETONS s;
  Gather(m->owner, pairs, scale, &s);
  std::vector<BONE_PLAN> plan = Plan(s);
  if (SameRest(s, plan)) {
    // As the motion import always keyed a capture onto its own skeleton: a
    // joint's position channels place its bone relative to its parent as the
    // file's offset plus position would.
    result.same_rest = true;
    for (const auto& pair : pairs) {
      const BVH_NODE* n = pair.first;
      DL_BONE* b = pair.second;
      if (b == nullptr) continue;
      VEC3 rest = b->pivot - (b->parent != nullptr ? b->parent->pivot : VEC3());
      VEC3 shift = n->offset * scale - rest;
      KeyBvhFrames(b->tracks.Find(m), *n, scale, &shift);
    }
    return result;
  }

  // The topmost joint the capture moves by position carries its travel.
  int carrier_node = -1;
  for (size_t i = 0; i < s.nodes.size() && carrier_node < 0; ++i)
    if (s.moved[i]) carrier_node = static_cast<int>(i);
  int carrier = carrier_node >= 0 ? s.node_bone[carrier_node] : -1;
  if (carrier >= 0) result.carrier = s.bones[carrier];
  else carrier_node = -1;
  result.height_ratio = HeightRatio(s, carrier_node);

  // Frames in which every joint was read.
  size_t frames = doc.frame_count > 0 ? static_cast<size_t>(doc.frame_count) : 0;
  for (const BVH_NODE* n : s.nodes) frames = std::min(frames, n->frames.size());

  std::vector<MAT44> capture(s.nodes.size()), world(s.bones.size()), deform(s.bones.size());
  auto pose_capture = [&](size_t r) {
    for (size_t i = 0; i < s.nodes.size(); ++i) {
      int p = s.node_parent[i];
      MAT44 local = JointLocal(*s.nodes[i], s.nodes[i]->frames[r], scale);
      capture[i] = p >= 0 ? local * capture[p] : local;
    }
  };
  // A matched bone's world rotation: what carries the rig's rest onto the
  // capture's, then the capture joint's own, then the turn that makes it
  // point exactly where the joint points.
  std::vector<MAT44> carry(s.bones.size());
  auto aimed = [&](size_t j, const MAT44& w) {
    const BONE_PLAN& bp = plan[j];
    if (bp.aim < 0) return w;
    int node = s.bone_node[j];
    VEC3 now = w.Transform(bp.aim_rest).Normalized();
    VEC3 want = (capture[s.bone_node[bp.aim]].GetTranslation() - capture[node].GetTranslation()).Normalized();
    return w * Arc(now, want);
  };
  if (frames > 0) {
    // What carries the rest over is taken from the rest poses where a fork
    // fixes it. Along a chain the capture's joints may be turned about
    // their bones at rest by any amount (the shared captures' spine is a
    // quarter turn from their hips), which only the motion shows: there it
    // is fixed at the first frame, where each bone only swings from its
    // parent to point where its joint points.
    pose_capture(0);
    for (size_t j = 0; j < s.bones.size(); ++j) {
      int p = s.bone_parent[j], node = s.bone_node[j];
      MAT44 parent_world = p >= 0 ? world[p] : MAT44();
      if (node < 0) {
        world[j] = parent_world;
        continue;
      }
      bool top = true;
      for (int a = p; a >= 0 && top; a = s.bone_parent[a]) top = s.bone_node[a] < 0;
      MAT44 w = plan[j].fork || top ? Transposed(plan[j].align) * RotationOf(capture[node]) : parent_world;
      world[j] = aimed(j, w);
      carry[j] = world[j] * Transposed(RotationOf(capture[node]));
    }
  }

  std::vector<QUAT> last(s.bones.size());
  VEC3 start;
  for (size_t r = 0; r < frames; ++r) {
    pose_capture(r);
    if (r == 0 && carrier_node >= 0) start = capture[carrier_node].GetTranslation();
    float frame = static_cast<float>(r);
    for (size_t j = 0; j < s.bones.size(); ++j) {
      DL_BONE* b = s.bones[j];
      int p = s.bone_parent[j], node = s.bone_node[j];
      MAT44 parent_world = p >= 0 ? world[p] : MAT44();
      MAT44 parent_deform = p >= 0 ? deform[p] : MAT44();
      MAT44 local;
      DL_MOTBONE* track = b->tracks.Find(m);
      if (node >= 0) {
        MAT44 w = aimed(j, carry[j] * RotationOf(capture[node]));
        QUAT q = (w * Transposed(parent_world)).ToQuat().Normalized();
        if (r > 0 && q.Dot(last[j]) < 0) q = -q;
        last[j] = q;
        track->rot.SetKey(frame, DL_VALUE::Quat(q));
        // The children turn from the rotation as it is keyed.
        local = MAT44::FromQuat(q);
        world[j] = local * parent_world;
      } else {
        world[j] = parent_world;
      }
      if (static_cast<int>(j) == carrier) {
        VEC3 at = capture[carrier_node].GetTranslation();
        float k = result.height_ratio;
        VEC3 place(b->pivot.x + (at.x - start.x) * k, at.y * k, b->pivot.z + (at.z - start.z) * k);
        VEC3 t = parent_deform.Inverse().Transform(place) - b->pivot;
        track->trs.SetKey(frame, DL_VALUE::Vec3(t));
        local.SetTranslation(t);
      }
      deform[j] = MAT44::Translation(-b->pivot) * local * MAT44::Translation(b->pivot) * parent_deform;
    }
  }
  return result;
}
