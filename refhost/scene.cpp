// The reference host's views: a camera and a perspective or orthographic
// projection, and the world-to-screen mapping and its inverse that agree
// with them.
#include <math.h>
#include <string.h>

#include <algorithm>

#include "refhost/refhost.h"

namespace {

// Matrices hold doubles as [row][column]. Points are row vectors multiplied on the left, so Load
// puts m[12..14], the translation, in row 3.
typedef double M4[4][4];

void Load(M4 out, const float m[16]) {
  for (int i = 0; i < 16; ++i) out[i / 4][i % 4] = m[i];
}

// out must differ from a and b, since each out[i][j] is stored while that row of a and that column
// of b are still being read.
void Multiply(const M4 a, const M4 b, M4 out) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a[i][k] * b[k][j];
      out[i][j] = s;
    }
}

// Gauss-Jordan inverse with partial pivoting; false when singular.
bool Invert(const M4 in, M4 out) {
  // Columns 4 to 7 start as the identity; the row operations that turn the left half into the
  // identity leave the inverse there.
  double a[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 8; ++j) a[i][j] = j < 4 ? in[i][j] : (j - 4 == i ? 1 : 0);
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (fabs(a[r][c]) > fabs(a[pivot][c])) pivot = r;
    // Rows are swapped so that the pivot has the column's largest magnitude, and only a pivot
    // under 1e-300 counts as singular.
    if (fabs(a[pivot][c]) < 1e-300) return false;
    for (int j = 0; j < 8; ++j) {
      double t = a[c][j];
      a[c][j] = a[pivot][j];
      a[pivot][j] = t;
    }
    double k = a[c][c];
    for (int j = 0; j < 8; ++j) a[c][j] /= k;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      double f = a[r][c];
      for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
    }
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out[i][j] = a[i][j + 4];
  return true;
}

}  // namespace

RH_SCENE::RH_SCENE() { LookAt(MQPoint{0, 0, 10}, MQPoint{0, 0, 0}, 45.0f, 0.1f, 1000.0f); }

namespace {

// The view matrix of a camera at eye looking at target: x right, y up, the
// camera looking down its -z; y up in the world unless the view is
// straight down or up, where z turns up instead.
void CameraMatrix(const MQPoint& eye, const MQPoint& target, float view[16]) {
  double f[3] = {target.x - eye.x, target.y - eye.y, target.z - eye.z};
  double fl = sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  // When the eye is on the target, the camera looks down world -z.
  if (fl == 0) f[2] = -1, fl = 1;
  for (double& v : f) v /= fl;
  double up[3] = {0, 1, 0};
  if (fabs(f[1]) > 0.999) up[1] = 0, up[2] = -1;
  // Right is forward cross up, and up is right cross forward: forward (0,0,-1) gives right (1,0,0)
  // and up (0,1,0).
  double r[3] = {f[1] * up[2] - f[2] * up[1], f[2] * up[0] - f[0] * up[2], f[0] * up[1] - f[1] * up[0]};
  double rl = sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
  for (double& v : r) v /= rl;
  double u[3] = {r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2], r[0] * f[1] - r[1] * f[0]};
  double e[3] = {eye.x, eye.y, eye.z};
  double b[3] = {-f[0], -f[1], -f[2]};
  // Row vectors: the columns of the rotation are the camera axes.
  for (int i = 0; i < 3; ++i) {
    view[i * 4 + 0] = static_cast<float>(r[i]);
    view[i * 4 + 1] = static_cast<float>(u[i]);
    view[i * 4 + 2] = static_cast<float>(b[i]);
    view[i * 4 + 3] = 0;
  }
  // The translation is minus each axis dotted with the eye, so the default eye (0,0,10) puts the
  // origin at camera z -10.
  view[12] = static_cast<float>(-(r[0] * e[0] + r[1] * e[1] + r[2] * e[2]));
  view[13] = static_cast<float>(-(u[0] * e[0] + u[1] * e[1] + u[2] * e[2]));
  view[14] = static_cast<float>(-(b[0] * e[0] + b[1] * e[1] + b[2] * e[2]));
  view[15] = 1;
}

}  // namespace

void RH_SCENE::LookAt(const MQPoint& from, const MQPoint& to, float fov_y_degrees, float near_plane, float far_plane) {
  eye = from, target = to, fov_y = fov_y_degrees, ortho_height = 0, near_z = near_plane, far_z = far_plane;
  CameraMatrix(eye, target, view);
  // t is the cotangent of half the field, about 2.414 for 45 degrees; x is divided by the aspect
  // so that pixels stay square.
  double t = 1.0 / tan(fov_y_degrees * 3.14159265358979 / 360.0);
  double aspect = static_cast<double>(width) / height;
  memset(proj, 0, sizeof proj);
  proj[0] = static_cast<float>(t / aspect);
  proj[5] = static_cast<float>(t);
  // With -1 in proj[11], clip w is the distance in front of the camera; camera z -near maps to
  // depth -1 and -far to +1.
  proj[10] = static_cast<float>((far_z + near_z) / (near_z - far_z));
  proj[11] = -1;
  proj[14] = static_cast<float>(2.0 * far_z * near_z / (near_z - far_z));
}

void RH_SCENE::Ortho(const MQPoint& from, const MQPoint& to, float height_seen, float near_plane, float far_plane) {
  // A non-positive height becomes 1, so ortho_height above 0 means orthographic and 0, as LookAt
  // sets it, means perspective.
  eye = from, target = to, ortho_height = height_seen > 0 ? height_seen : 1, near_z = near_plane, far_z = far_plane;
  CameraMatrix(eye, target, view);
  double aspect = static_cast<double>(width) / height;
  memset(proj, 0, sizeof proj);
  proj[5] = static_cast<float>(2.0 / ortho_height);
  proj[0] = static_cast<float>(2.0 / (ortho_height * aspect));
  proj[10] = static_cast<float>(-2.0 / (far_z - near_z));
  proj[14] = static_cast<float>(-(far_z + near_z) / (far_z - near_z));
  proj[15] = 1;
}

void RH_SCENE::Orbit(float yaw_degrees, float pitch_degrees) {
  const double k = 3.14159265358979 / 180;
  double d[3] = {eye.x - target.x, eye.y - target.y, eye.z - target.z};
  double r = sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (r == 0) return;
  // Yaw runs from +z toward +x and pitch up from the horizontal; the ±89 degree clamp keeps
  // cos(pitch) positive, so the eye never crosses over the pole.
  double yaw = atan2(d[0], d[2]) + yaw_degrees * k;
  double pitch = asin(d[1] / r) + pitch_degrees * k;
  pitch = std::max(-89 * k, std::min(89 * k, pitch));
  MQPoint e{static_cast<float>(target.x + r * cos(pitch) * sin(yaw)), static_cast<float>(target.y + r * sin(pitch)),
            static_cast<float>(target.z + r * cos(pitch) * cos(yaw))};
  // Only the eye moves; the projection kind, the field or height and the clip planes stay as they
  // were.
  if (ortho_height > 0) Ortho(e, target, ortho_height, near_z, far_z);
  else LookAt(e, target, fov_y, near_z, far_z);
}

void RH_SCENE::Frame(const MQPoint& lo, const MQPoint& hi) {
  double size[3] = {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
  double radius = 0.5 * sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]);
  // Only lo equal to hi gives radius 0, which is taken as 1; lo (0,0,0) and hi (2,2,2) give about
  // 1.732.
  if (radius <= 0) radius = 1;
  MQPoint c{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
  double d[3] = {eye.x - target.x, eye.y - target.y, eye.z - target.z};
  double dl = sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // The view direction is kept, and an eye on its target looks from +z.
  if (dl == 0) d[2] = 1, dl = 1;
  // Perspective: the sphere around the box fills 80% of the height.
  double distance = ortho_height > 0 ? radius * 4 : radius / 0.8 / tan(fov_y * 3.14159265358979 / 360.0);
  // Example: radius 1.732 at 45 degrees gives distance 1.732 / 0.8 / 0.4142 ≈ 5.23. An
  // orthographic camera sits 4 radii away and sees 2.5 radii of height.
  MQPoint e{static_cast<float>(c.x + d[0] / dl * distance), static_cast<float>(c.y + d[1] / dl * distance),
            static_cast<float>(c.z + d[2] / dl * distance)};
  // The far plane reaches past the box; the near plane stays in front of it.
  float near_plane = static_cast<float>(std::max(distance - radius * 2, distance / 1000));
  // Example: near is max(5.23 - 3.46, 0.005) ≈ 1.77 and far ≈ 8.69. The distance / 1000 floor
  // keeps near positive when a wide field puts the eye within 2 radii.
  float far_plane = static_cast<float>(distance + radius * 2);
  if (ortho_height > 0) Ortho(e, c, static_cast<float>(radius * 2 / 0.8), near_plane, far_plane);
  else LookAt(e, c, fov_y, near_plane, far_plane);
}

bool RH_SCENE::WorldToScreen(const float world[3], float screen[3]) const {
  M4 v, p, vp;
  Load(v, view);
  Load(p, proj);
  // Points are row vectors, so the view comes first: v times p.
  Multiply(v, p, vp);
  double in[4] = {world[0], world[1], world[2], 1};
  double c[4] = {0, 0, 0, 0};
  for (int j = 0; j < 4; ++j)
    for (int k = 0; k < 4; ++k) c[j] += in[k] * vp[k][j];
  if (c[3] <= 0) return false;  // behind the camera
  // NDC (0,0) lands at (width/2, height/2); y is flipped so that row 0 is the top, and depth -1..1
  // becomes 0..1.
  screen[0] = static_cast<float>((c[0] / c[3] + 1) * 0.5 * width);
  screen[1] = static_cast<float>((1 - c[1] / c[3]) * 0.5 * height);
  screen[2] = static_cast<float>((c[2] / c[3] + 1) * 0.5);
  return true;
}

bool RH_SCENE::ScreenToWorld(const float screen[3], float world[3]) const {
  M4 v, p, vp, inv;
  Load(v, view);
  Load(p, proj);
  Multiply(v, p, vp);
  if (!Invert(vp, inv)) return false;
  // The screen mapping reversed: screen z 0 is the near plane and 1 is the far plane.
  double ndc[4] = {screen[0] / (0.5 * width) - 1, 1 - screen[1] / (0.5 * height), screen[2] * 2 - 1, 1};
  double w[4] = {0, 0, 0, 0};
  for (int j = 0; j < 4; ++j)
    for (int k = 0; k < 4; ++k) w[j] += ndc[k] * inv[k][j];
  // Dividing by w undoes the perspective division; a w of 0 has no finite point.
  if (w[3] == 0) return false;
  for (int i = 0; i < 3; ++i) world[i] = static_cast<float>(w[i] / w[3]);
  return true;
}
