/*
 * Maps between world points and view pixels through the host scene, and keeps the scene's view and
 * projection matrices as they were when the VIEW was made. A VIEW made without a scene keeps
 * default matrices and reports every mapping as failed.
 */
#include "controller/view.h"

#include "host/host_table.h"
#include "math/mathfn.h"

VIEW::VIEW(MQScene s) : scene(s) {
  if (scene == nullptr) return;
  MQScene_GetViewMatrix(scene, &view.m[0][0]);
  MQScene_GetProjMatrix(scene, &projection.m[0][0]);
}

bool VIEW::Project(const VEC3& world, VEC3* screen) const {
  float v[6] = {world.x, world.y, world.z, 0, 0, 0};
  // The point goes in v[0..2] and the host writes its result into v[3..5]; on failure *screen is
  // left as it was.
  if (scene == nullptr || !MQScene_FloatValue(scene, 768, v)) return false;
  *screen = VEC3(v[3], v[4], v[5]);
  return true;
}

VEC3 VIEW::Unproject(const VEC3& screen) const {
  float v[6] = {screen.x, screen.y, screen.z, 0, 0, 0};
  // On failure the world origin comes back, which cannot be told apart from a real answer of the
  // origin.
  if (scene == nullptr || !MQScene_FloatValue(scene, 769, v)) return VEC3();
  return VEC3(v[3], v[4], v[5]);
}

VEC3 VIEW::PointUnder(float x, float y) const {
  VEC3 origin;
  // Only the depth of the origin's projection is used, so the unprojected point lies on the
  // view-parallel plane through the origin.
  if (!Project(VEC3(), &origin)) origin = VEC3();
  return Unproject(VEC3(x, y, origin.z));
}

float VIEW::ScaleAt(const VEC3& p) const {
  VEC3 c = view.Transform(p);
  const float (&m)[4][4] = projection.m;
  // The clip w of the camera-space point, with points taken as row vectors (column 3 of the
  // projection).
  float w = c.x * m[0][3] + c.y * m[1][3] + c.z * m[2][3] + m[3][3];
  float p00 = m[0][0];
  // A zero P00, or a point on or behind the camera (w not positive, or NaN), falls back to 1.
  if (p00 == 0 || !(w > 0)) return 1.0f;
  return w / p00;
}

float VIEW::PixelSizeAt(const VEC3& p) const {
  float k = ScaleAt(p);
  VEC3 a, b;
  if (Project(p, &a) && Project(p + RightAxis() * k, &b)) {
    // For example, with k = 2 and the two projections 100 pixels apart, this returns 0.02 world
    // units per pixel; the upper bound rejects an infinite distance.
    float pixels = Abs(b.x - a.x);
    if (pixels > 0 && pixels < 3.4e38f) return k / pixels;
  }
  // A view the host cannot map: as if it were 640 pixels wide.
  return k / 320.0f;
}
