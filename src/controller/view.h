// A host view as the tools and the drawing see it: world points to view
// pixels and back (the host's mapping and its inverse), and the camera.
#pragma once

#include "host/host_types.h"
#include "math/mat44.h"

struct VIEW {
  MQScene scene = nullptr;
  MAT44 view;        // world to camera
  MAT44 projection;  // camera to clip

  explicit VIEW(MQScene s);
  // x, y in view pixels and the depth; false when the host cannot map it.
  bool Project(const VEC3& world, VEC3* screen) const;
  VEC3 Unproject(const VEC3& screen) const;
  // The world point under view pixel (x, y) on the plane through the world
  // origin parallel to the view.
  VEC3 PointUnder(float x, float y) const;
  VEC3 Eye() const { return view.Inverse().GetTranslation(); }
  // The view's right and up axes in world space: the first two columns of
  // the view matrix's rotation (row vectors).
  VEC3 RightAxis() const { return view.GetColumn(0).Normalized(); }
  VEC3 UpAxis() const { return view.GetColumn(1).Normalized(); }
  // World units per unit of clip-space x at p (the clip w over P00): the
  // scale that shows a length at p at a fixed size in perspective and
  // orthographic views alike.
  float ScaleAt(const VEC3& p) const;
  // World units per view pixel at p, measured through the host's mapping
  // (the length ScaleAt(p) along the right axis spans half the view).
  float PixelSizeAt(const VEC3& p) const;
};
