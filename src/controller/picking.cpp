/*
 * Picks what lies under the mouse in a view. Begin resets the result and casts a unit ray from
 * near to far depth. PointTest ranks bone points by their squared screen distance, within 10
 * pixels. BodyTest and HandleTest intersect that ray with bone triangles or handle spheres and
 * pass the hit to TakeHit, which zeroes the best distance so no later point can win. Begin must
 * come first; part, bone, best_screen and best_world then hold the winner for the caller.
 */
#include "controller/picking.h"

#include "controller/drawing.h"
#include "math/geometry.h"
#include "math/mathfn.h"
#include "model/bone.h"

// A double pyramid: pivot and target as apexes, and a triangle around the neck 15% along the bone
// with corners w = 8% of its length from the axis. For example, pivot (0,0,0) and target (0,10,0)
// give w = 0.8 and a neck at (0,1.5,0). Without normalise_side, side's length is the sine of the
// angle between d and u, so the two lower corners draw in unless the roll is perpendicular.
void BoneShapePoints(const VEC3& p, const VEC3& t, const VEC3& r, VEC3 (&out)[5], bool normalise_side) {
  float length = (t - p).Length();
  VEC3 d = (t - p).Normalized(), u = (r - p).Normalized();
  VEC3 side = normalise_side ? d.Cross(u).Normalized() : d.Cross(u);
  float w = 0.08f * length;
  VEC3 neck = p + (t - p) * 0.15f;
  out[0] = p;
  out[1] = t;
  out[2] = neck + u * w;
  // The two corners at 120 degrees from u: cos 120 = -1/2 and sin 120 = √3/2, both scaled by w.
  out[3] = neck - side * (w * Sqrt(3.0f) / 2) - u * (w / 2);
  out[4] = neck + side * (w * Sqrt(3.0f) / 2) - u * (w / 2);
}

void VIEW_PICK::Begin(const VIEW& view, float x, float y) {
  changed = false;
  mouse = VEC3(x, y, 0);
  // Only points strictly nearer than 10 pixels can become the best.
  best_distance_sq = 100.0f;  // 10 pixels
  // Starts at the float maximum, so the first body hit is always nearer.
  best_screen = VEC3(0, 0, 3.4028235e38f);
  best_world = VEC3();
  part = PART_NONE;
  bone = nullptr;
  // The direction is normalised so that a ray parameter is a world distance, which HandleTest's
  // sphere formula needs.
  ray_origin = view.Unproject(VEC3(x, y, 0.001f));
  VEC3 far_point = view.Unproject(VEC3(x, y, 0.999f));
  ray_direction = (far_point - ray_origin).Normalized();
}

bool VIEW_PICK::PointTest(const VIEW& view, const VEC3& p, int part_code, DL_BONE* b) {
  VEC3 s;
  // A point that does not project is never a candidate.
  if (!view.Project(p, &s)) return false;
  float dx = s.x - mouse.x, dy = s.y - mouse.y;
  float d2 = dx * dx + dy * dy;
  // Earlier candidates win ties.
  if (!(best_distance_sq > d2)) return false;
  best_distance_sq = d2;
  best_screen = s;
  best_world = p;
  part = part_code;
  bone = b;
  return true;
}

bool VIEW_PICK::TakeHit(const VIEW& view, const VEC3& world, int part_code, DL_BONE* b) {
  VEC3 s;
  // Depth is compared with best_screen.z, which a winning point also sets, so a body must also lie
  // in front of that point.
  if (!view.Project(world, &s) || !(s.z < best_screen.z)) return false;
  best_distance_sq = 0;  // no point test can win after a body
  best_screen = s;
  best_world = world;
  part = part_code;
  bone = b;
  return true;
}

bool VIEW_PICK::BodyTest(const VIEW& view, DL_BONE* b, const MAT44& m, bool* best) {
  *best = false;
  VEC3 q[5];
  // The rest shape is built from pivot, target and roll, then carried by m: the identity for
  // editing, the bone's matrix when posed.
  BoneShapePoints(b->pivot, b->target, b->roll, q, false);
  for (VEC3& v : q) v = m.Transform(v);
  // Three faces from the pivot to the ring, and three from the target.
  const int triangles[6][3] = {{0, 2, 3}, {0, 3, 4}, {0, 4, 2}, {1, 3, 2}, {1, 4, 3}, {1, 2, 4}};
  bool hit = false;
  float nearest = 0;
  for (const auto& tr : triangles) {
    RAY_HIT h;
    if (!RayTriangle(ray_origin, ray_direction, q[tr[0]], q[tr[1]], q[tr[2]], &h)) continue;
    if (!hit || h.t < nearest) nearest = h.t;
    hit = true;
  }
  // Only the nearest face hit is offered. The return value says whether anything was hit, even
  // when TakeHit turned it down.
  if (hit) *best = TakeHit(view, ray_origin + ray_direction * nearest, PART_BODY, b);
  return hit;
}

bool VIEW_PICK::HandleTest(const VIEW& view, const MAT44& manipulator, int kind) {
  const float a = MANIPULATOR_SIZE;
  // The frame is scaled uniformly: its radius 5 in world units.
  float k = manipulator.GetColumn(0).Length();
  float radius = 5.0f * k;
  struct HANDLE {
    int code;
    VEC3 local;
  } handles[] = {
      {HANDLE_MOVE, VEC3()},          {HANDLE_MOVE + 1, VEC3(a, 0, 0)}, {HANDLE_MOVE + 2, VEC3(0, a, 0)},
      {HANDLE_MOVE + 3, VEC3(0, 0, a)}, {HANDLE_ROTATE, VEC3()},       {HANDLE_SCALE, VEC3()},
      {HANDLE_SCALE + 1, VEC3(a, 0, 0)}, {HANDLE_SCALE + 2, VEC3(0, a, 0)}, {HANDLE_SCALE + 3, VEC3(0, 0, a)},
  };
  // Only the handles the manipulator shows: a click where another kind has
  // one goes on to the bones.
  const int shown = kind == 1 ? HANDLE_ROTATE : kind == 2 ? HANDLE_SCALE : HANDLE_MOVE;
  for (const HANDLE& h : handles) {
    // Clearing the axis digit gives the kind, for example 4129 & ~0xF = 4128, scale.
    if ((h.code & ~0xF) != shown) continue;
    VEC3 c = manipulator.Transform(h.local);
    // |o + t d - c|^2 = r^2 with |d| = 1: t^2 + 2 b t + (|o - c|^2 - r^2) = 0.
    VEC3 oc = ray_origin - c;
    float b = oc.Dot(ray_direction);
    float disc = b * b - (oc.LengthSq() - radius * radius);
    if (disc < 0) continue;
    float t = -b - Sqrt(disc);
    // TakeHit's answer is ignored: the part, bone and distance are forced, so a handle beats any
    // depth. The centre handle comes first in the array and so wins where spheres overlap.
    TakeHit(view, ray_origin + ray_direction * t, h.code, nullptr);
    part = h.code;
    bone = nullptr;
    best_distance_sq = 0;
    return true;
  }
  return false;
}
