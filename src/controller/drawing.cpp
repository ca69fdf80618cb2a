/*
 * Draws the plug-in's overlays in the host's views by asking the controller for draw objects of
 * vertices, edges or faces, one object per coloured piece. Point, LineObject and SolidObject
 * create and colour those objects, and Polyline strings edges into a line object. BoneShape, Cube,
 * Cone and Ring build on these, and Manipulator combines axes, rings, cubes and cones in a frame
 * scaled to the view. ScreenLoop turns screen coordinates into points just in front of the view
 * for pen circles and rubber bands. When the controller returns no object, a method draws nothing
 * and returns.
 */
#include "controller/drawing.h"

#include <vector>

#include "controller/dlmain.h"
#include "controller/picking.h"
#include "host/host_table.h"
#include "math/mathfn.h"
#include "model/bone.h"
#include "model/model.h"

namespace {

// Degrees to radians (pi / 180), used by Cone and Ring to step round their circles.
const float kDegree = 0.017453292f;
const RGBA8 kWhite(255, 255, 255, 255);
const RGBA8 kMagenta(255, 0, 255, 255);
const RGBA8 kRed(255, 0, 0, 255);
const RGBA8 kGreen(0, 255, 0, 255);
const RGBA8 kBlue(0, 0, 255, 255);
const RGBA8 kYellow(255, 255, 0, 255);
const RGBA8 kGrey(128, 128, 128, 255);

// The 8-bit channels become 0–1 floats, e.g. 255 gives 1.0 and 128 about 0.502.
void SetObjectColour(MQObject o, const RGBA8& c) {
  float rgb[3] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f};
  MQObj_SetFloatArray(o, 513, rgb);
  MQObj_SetIntValue(o, 513, 1);
}

// Copies the indices into a vector to get a contiguous array; returns the host's face index, which
// callers use to set the face's material.
int AddFace(MQObject o, std::initializer_list<int> points) {
  std::vector<int> p(points);
  return MQObj_AddFace(o, static_cast<int>(p.size()), p.data());
}

}  // namespace

// k scales the frame uniformly by the view's scale at the frame's origin over 100, e.g. a ScaleAt
// of 250 gives k = 2.5.
MAT44 ManipulatorFrame(const VIEW& view, const MAT44& frame) {
  float k = view.ScaleAt(frame.GetTranslation()) / 100.0f;
  return MAT44::Scale(VEC3(k, k, k)) * frame;
}

// Returns the vertex's index within the object; edges and faces refer to it.
int PAINTER::AddPoint(MQObject o, const VEC3& p) const {
  MQPoint q = {p.x, p.y, p.z};
  return MQObj_AddVertex(o, &q);
}

// A point is a one-vertex face in its own vertex object, so each point carries its own colour.
void PAINTER::Point(const VEC3& p, const RGBA8& c) const {
  MQObject o = controller->CreateDrawObject(document, DRAW_VERTICES, TRUE);
  if (o == nullptr) return;
  SetObjectColour(o, c);
  int v = AddPoint(o, p);
  MQObj_AddFace(o, 1, &v);
}

MQObject PAINTER::LineObject(const RGBA8& c) const {
  MQObject o = controller->CreateDrawObject(document, DRAW_EDGES, TRUE);
  if (o != nullptr) SetObjectColour(o, c);
  return o;
}

// Joins consecutive indices with two-point faces, so n indices give n - 1 edges and fewer than 2
// give none; a closed loop repeats its first index at the end.
void PAINTER::Polyline(MQObject line, const int* indices, int n) const {
  for (int i = 0; i + 1 < n; ++i) {
    int edge[2] = {indices[i], indices[i + 1]};
    MQObj_AddFace(line, 2, edge);
  }
}

// The out-value is -1 before anything is created, so it is set even when no object is made.
MQObject PAINTER::SolidObject(const RGBA8& c, int* material) const {
  *material = -1;
  MQObject o = controller->CreateDrawObject(document, DRAW_FACES, TRUE);
  if (o == nullptr) return nullptr;
  MQMaterial m = controller->CreateDrawMaterial(document, TRUE, material);
  if (m != nullptr) {
    MQColor colour = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f};
    MQMat_SetColor(m, &colour);
    MQMat_SetEmission(m, 0.3f);
  }
  return o;
}

void PAINTER::BoneShape(const VEC3& p, const VEC3& t, const VEC3& r, const BONE_STYLE& s) const {
  // The bone's length sizes the pivot cross drawn for a bone that is not connected.
  float length = (t - p).Length();
  VEC3 q[5];  // pivot, target and the ring a, b, c around the neck
  BoneShapePoints(p, t, r, q, true);
  const VEC3 &a = q[2], &b = q[3], &c = q[4];

  // The current bone's colour wins over the selected colour, which wins over the base colour.
  const RGBA8& line = s.is_current ? s.current : s.bone_selected ? s.selected : s.base;
  const RGBA8& pivot_colour = s.pivot_selected ? s.selected : s.base;
  const RGBA8& target_colour = s.target_selected ? s.selected : s.base;
  const RGBA8& roll_colour = s.roll_selected ? s.selected : s.base;

  MQObject o = LineObject(line);
  if (o != nullptr) {
    int ip = AddPoint(o, p), it = AddPoint(o, t), ir = AddPoint(o, r);
    int ia = AddPoint(o, a), ib = AddPoint(o, b), ic = AddPoint(o, c);
    // The path p-a-t-b-p-c-t joins both the pivot and the target to each of the three ring points;
    // the ring closes a-b-c-a, and the roll is one edge from the pivot.
    const int pyramid[] = {ip, ia, it, ib, ip, ic, it};
    const int ring[] = {ia, ib, ic, ia};
    const int roll[] = {ip, ir};
    Polyline(o, pyramid, 7);
    Polyline(o, ring, 4);
    Polyline(o, roll, 2);
  }
  // A bone that is not connected gets a cross at its pivot with arms of a tenth of its length
  // along each axis, e.g. a length of 2 gives arms from -0.2 to +0.2, and a pivot point.
  if (!s.connected) {
    MQObject cross = LineObject(pivot_colour);
    if (cross != nullptr) {
      for (const VEC3& e : {VEC3(0.1f * length, 0, 0), VEC3(0, 0.1f * length, 0), VEC3(0, 0, 0.1f * length)}) {
        const int edge[] = {AddPoint(cross, p - e), AddPoint(cross, p + e)};
        Polyline(cross, edge, 2);
      }
    }
    Point(p, pivot_colour);
  }
  Point(t, target_colour);
  Point(r, roll_colour);
  // The IK markers are added as white points after the coloured ones.
  if (s.ik_pivot) Point(p, kWhite);
  if (s.ik_target) Point(t, kWhite);
}

void PAINTER::Bone(const DL_BONE* bone, const RGBA8& colour, bool posed, bool is_current) const {
  VEC3 p = bone->pivot, t = bone->target, r = bone->roll;
  BONE_STYLE s;
  // Only the posed display transforms the three points by the bone's matrix and shows the IK
  // flags.
  if (posed) {
    p = bone->matrix.Transform(p);
    t = bone->matrix.Transform(t);
    r = bone->matrix.Transform(r);
    s.ik_pivot = bone->HasFlag(BONE_IK_PIVOT);
    s.ik_target = bone->HasFlag(BONE_IK_TARGET);
  }
  // A bone without BONE_EDIT_ALLOWED is dimmed to 35% of its colour plus a dark grey.
  s.base = bone->HasFlag(BONE_EDIT_ALLOWED) ? colour : colour * 0.35f + RGBA8(32, 32, 32, 255);
  s.selected = kMagenta;
  s.current = kWhite;
  s.bone_selected = bone->HasFlag(BONE_SELECTED);
  s.pivot_selected = bone->HasFlag(BONE_SEL_PIVOT);
  s.target_selected = bone->HasFlag(BONE_SEL_TARGET);
  s.roll_selected = bone->HasFlag(BONE_SEL_ROLL);
  s.is_current = is_current;
  s.connected = bone->HasFlag(BONE_CONNECT);
  BoneShape(p, t, r, s);
}

void PAINTER::Cube(const MAT44& m, const VEC3& centre, float h, const RGBA8& c) const {
  int material;
  MQObject o = SolidObject(c, &material);
  if (o == nullptr) return;
  // h is half the edge; a corner's index is x + 2y + 4z with each bit set on the +h side, e.g.
  // index 6 is (-h, h, h).
  const float corner[8][3] = {{-h, -h, -h}, {h, -h, -h}, {-h, h, -h}, {h, h, -h},
                              {-h, -h, h},  {h, -h, h},  {-h, h, h},  {h, h, h}};
  for (const auto& k : corner) AddPoint(o, m.Transform(centre + VEC3(k[0], k[1], k[2])));
  const int faces[6][4] = {{6, 7, 5, 4}, {7, 3, 1, 5}, {3, 2, 0, 1}, {2, 6, 4, 0}, {2, 3, 7, 6}, {4, 5, 1, 0}};
  for (const auto& f : faces) {
    int face = AddFace(o, {f[0], f[1], f[2], f[3]});
    MQObj_SetFaceMaterial(o, face, material);
  }
}

void PAINTER::Cone(const MAT44& m, const VEC3& apex, const VEC3& base, float radius, const RGBA8& c) const {
  VEC3 a = m.Transform(apex), b = m.Transform(base);
  // d runs from the base to the apex after both go through m.
  VEC3 d = (a - b).Normalized();
  VEC3 aux(0, 1, 0);
  // When d lies mostly along y, the helper axis becomes z or x so that its cross product with d
  // does not vanish.
  if (Abs(d.y) > Abs(d.x) && Abs(d.y) > Abs(d.z)) aux = Abs(d.x) <= Abs(d.z) ? VEC3(0, 0, 1) : VEC3(1, 0, 0);
  VEC3 u = d.Cross(aux).Normalized();
  VEC3 v = u.Cross(d).Normalized();
  MAT44 local;
  local.m[0][0] = u.x, local.m[0][1] = u.y, local.m[0][2] = u.z;
  local.m[1][0] = v.x, local.m[1][1] = v.y, local.m[1][2] = v.z;
  local.m[2][0] = d.x, local.m[2][1] = d.y, local.m[2][2] = d.z;
  local.SetTranslation(base);
  MAT44 frame = local * m;
  int material;
  MQObject o = SolidObject(c, &material);
  if (o == nullptr) return;
  int rim[32];
  for (int i = 0; i < 32; ++i) {
    float theta = -static_cast<float>(i) * (360.0f / 32) * kDegree;
    rim[i] = AddPoint(o, frame.Transform(VEC3(radius * Sin(theta), radius * Cos(theta), 0)));
  }
  int top = AddPoint(o, a);
  // The base is a fan of 30 triangles from rim[0] over rim[1] to rim[31].
  for (int i = 1; i <= 30; ++i) MQObj_SetFaceMaterial(o, AddFace(o, {rim[i + 1], rim[i], rim[0]}), material);
  // The sides are 32 triangles to the apex; (i + 1) % 32 closes the last one onto rim[0].
  for (int i = 0; i < 32; ++i) MQObj_SetFaceMaterial(o, AddFace(o, {top, rim[i], rim[(i + 1) % 32]}), material);
}

void PAINTER::Ring(const MAT44& m, const VEC3& centre, const VEC3& axis, float radius, const RGBA8& c) const {
  MQObject o = LineObject(c);
  if (o == nullptr) return;
  // The circle is built in the XY plane and turned from +Z onto the axis, so it lies perpendicular
  // to the axis.
  MAT44 turn = MAT44::RotationBetween(VEC3(0, 0, 1), axis.Normalized());
  int points[33];
  for (int i = 0; i < 32; ++i) {
    float theta = static_cast<float>(i) * (360.0f / 32) * kDegree;
    VEC3 q = turn.Transform(VEC3(radius * Sin(theta), radius * Cos(theta), 0)) + centre;
    points[i] = AddPoint(o, m.Transform(q));
  }
  // Repeating the first index closes the ring: 33 indices give 32 edges.
  points[32] = points[0];
  Polyline(o, points, 33);
}

void PAINTER::Axes(const MAT44& m) const {
  MQObject o = LineObject(kGrey);
  if (o == nullptr) return;
  // Each grey line runs MANIPULATOR_SIZE along one of m's axes from its origin.
  const float a = MANIPULATOR_SIZE;
  int v[4] = {AddPoint(o, m.Transform(VEC3())), AddPoint(o, m.Transform(VEC3(a, 0, 0))),
              AddPoint(o, m.Transform(VEC3(0, a, 0))), AddPoint(o, m.Transform(VEC3(0, 0, a)))};
  for (int i = 1; i < 4; ++i) {
    const int edge[] = {v[0], v[i]};
    Polyline(o, edge, 2);
  }
}

void PAINTER::Manipulator(int kind, const MAT44& frame) const {
  const float a = MANIPULATOR_SIZE;
  MAT44 m = ManipulatorFrame(view, frame);
  Axes(m);
  const VEC3 axes[3] = {VEC3(1, 0, 0), VEC3(0, 1, 0), VEC3(0, 0, 1)};
  const RGBA8 colours[3] = {kRed, kGreen, kBlue};
  // Kind 1 shows rings of radius MANIPULATOR_SIZE about each axis around a small yellow cube; kind
  // 0 ends each axis in a cone from 0.9 to 1.1 of that size, and any other kind in a cube at 1.1.
  if (kind == 1) {
    for (int i = 0; i < 3; ++i) Ring(m, VEC3(), axes[i], a, colours[i]);
    Cube(m, VEC3(), 0.05f * a, kYellow);
    return;
  }
  Cube(m, VEC3(), 0.05f * a, kYellow);
  for (int i = 0; i < 3; ++i) {
    if (kind == 0) Cone(m, axes[i] * (1.1f * a), axes[i] * (0.9f * a), 0.05f * a, colours[i]);
    else Cube(m, axes[i] * (1.1f * a), 0.05f * a, colours[i]);
  }
}

void PAINTER::ScreenLoop(const float* xy, int n, const RGBA8& c) const {
  MQObject o = LineObject(c);
  if (o == nullptr) return;
  std::vector<int> points;
  // Each screen point is unprojected at a depth of 0.01, and the first index is repeated to close
  // the loop.
  for (int i = 0; i < n; ++i) points.push_back(AddPoint(o, view.Unproject(VEC3(xy[2 * i], xy[2 * i + 1], 0.01f))));
  points.push_back(points[0]);
  Polyline(o, points.data(), static_cast<int>(points.size()));
}

void PAINTER::PenCircle(float x, float y, float radius, const RGBA8& c) const {
  float xy[32];
  // Sixteen points around (x, y) stand in for a screen circle of the given radius.
  for (int i = 0; i < 16; ++i) {
    float phi = static_cast<float>(i) * (2 * 3.14159265f / 16);
    xy[2 * i] = x + radius * Cos(phi);
    xy[2 * i + 1] = y + radius * Sin(phi);
  }
  ScreenLoop(xy, 16, c);
}

void PAINTER::RubberBand(float x0, float y0, float x1, float y1, const RGBA8& c) const {
  // The corners go round the rectangle in order, so any two opposite corners make a closed band.
  const float xy[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
  ScreenLoop(xy, 4, c);
}
