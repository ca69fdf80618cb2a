// Picking in a view: bone points by screen distance, bone bodies and the
// manipulator's handles by rays, nearer candidates winning.
#pragma once

#include "controller/view.h"

struct DL_BONE;

enum PICK_PART {
  PART_NONE = 0,
  PART_PIVOT = 1,
  PART_TARGET = 2,
  PART_ROLL = 3,
  PART_BODY = 4,
};

// Handle codes: translate 4096 (centre) to 4099, rotate 4112, scale 4128 to
// 4131; the last digit is the axis (0 free, 1 x, 2 y, 3 z).
enum { HANDLE_MOVE = 4096, HANDLE_ROTATE = 4112, HANDLE_SCALE = 4128 };

struct VIEW_PICK {
  bool changed = false;  // the drag under way changed the model
  VEC3 best_screen;      // x, y, depth
  VEC3 best_world;
  VEC3 mouse;            // x, y, 0
  float best_distance_sq = 100.0f;
  VEC3 ray_origin;
  VEC3 ray_direction;
  int part = PART_NONE;  // or a handle code
  DL_BONE* bone = nullptr;

  // A new pick at the mouse; earlier results are forgotten.
  void Begin(const VIEW& view, float x, float y);
  // Returns whether the point became the best.
  bool PointTest(const VIEW& view, const VEC3& p, int part_code, DL_BONE* b);
  // The bone's body under matrix m; returns whether it was hit at all, and
  // *best whether it became the best.
  bool BodyTest(const VIEW& view, DL_BONE* b, const MAT44& m, bool* best);
  // The handles of the manipulator of kind (0 translate, 1 rotate, 2 scale)
  // in its frame (see ManipulatorFrame); the first hit decides. Returns
  // whether one was hit.
  bool HandleTest(const VIEW& view, const MAT44& manipulator, int kind);
  bool Hit() const { return part != PART_NONE; }
  bool HitHandle() const { return part >= HANDLE_MOVE; }

 private:
  bool TakeHit(const VIEW& view, const VEC3& world, int part_code, DL_BONE* b);
};

// The five points and six triangles of a bone's shape (pivot, target and
// the ring around the neck), for the body test.
void BoneShapePoints(const VEC3& p, const VEC3& t, const VEC3& r, VEC3 (&out)[5], bool normalise_side);
