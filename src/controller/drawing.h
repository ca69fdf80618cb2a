// The overlay the plug-in draws into a host view: each primitive is a
// drawing object the host shows for one pass and then discards.
#pragma once

#include "controller/view.h"
#include "math/rgba8.h"

class DLMAIN;
struct DL_BONE;

struct BONE_STYLE {
  RGBA8 base = RGBA8(255, 255, 255, 255);
  RGBA8 selected = RGBA8(255, 255, 255, 255);
  RGBA8 current = RGBA8(255, 255, 255, 255);
  bool bone_selected = false;
  bool pivot_selected = false;
  bool target_selected = false;
  bool roll_selected = false;
  bool is_current = false;
  bool connected = true;  // the default style: the bone being made has no pivot cross
  bool ik_pivot = false;
  bool ik_target = false;
};

// The manipulator's size in its own frame.
const float MANIPULATOR_SIZE = 50.0f;

// The frame in which the manipulator is drawn and picked: at the selection
// frame's centre with its rotation, scaled so that it shows at the same size
// in every view (a quarter of the view's width).
MAT44 ManipulatorFrame(const VIEW& view, const MAT44& frame);

struct PAINTER {
  DLMAIN* controller;
  MQDocument document;
  const VIEW& view;

  void Point(const VEC3& p, const RGBA8& c) const;
  // An object of edges between consecutive entries of each polyline.
  MQObject LineObject(const RGBA8& c) const;
  void Polyline(MQObject line, const int* indices, int n) const;
  void BoneShape(const VEC3& p, const VEC3& t, const VEC3& r, const BONE_STYLE& s) const;
  void Bone(const DL_BONE* b, const RGBA8& colour, bool posed, bool is_current) const;
  void Cube(const MAT44& m, const VEC3& centre, float half, const RGBA8& c) const;
  void Cone(const MAT44& m, const VEC3& apex, const VEC3& base, float radius, const RGBA8& c) const;
  void Ring(const MAT44& m, const VEC3& centre, const VEC3& axis, float radius, const RGBA8& c) const;
  void Axes(const MAT44& m) const;
  void Manipulator(int kind, const MAT44& m) const;
  void PenCircle(float x, float y, float radius, const RGBA8& c) const;
  void RubberBand(float x0, float y0, float x1, float y1, const RGBA8& c) const;

 private:
  MQObject SolidObject(const RGBA8& c, int* material) const;
  int AddPoint(MQObject o, const VEC3& p) const;
  void ScreenLoop(const float* xy, int n, const RGBA8& c) const;
};
