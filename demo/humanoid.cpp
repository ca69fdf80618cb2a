#include "demo/humanoid.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

namespace {

// Sizes below are centimetres; the model's unit is a fifth of one, as the
// BVH import scales a capture in centimetres.
const float UNIT = 5.0f;
// The grid the skin is taken from: fine enough for a round body of some
// fifteen thousand points.
const float CELL = 1.1f;

struct JOINT_CM {
  const char* name;
  int parent;
  float x, y, z;
  bool has_end;
  float ex, ey, ez;
};

// A grown-up of 1.72 m in a T-pose, mirrored left (+x) to right.
const JOINT_CM kJoints[] = {
    {"CC_Base_Hip", -1, 0, 100, 0, false, 0, 0, 0},
    {"CC_Base_Waist", 0, 0, 107, 0, false, 0, 0, 0},
    {"CC_Base_Spine01", 1, 0, 119, 0, false, 0, 0, 0},
    {"CC_Base_Spine02", 2, 0, 131, 0, false, 0, 0, 0},
    {"CC_Base_NeckTwist01", 3, 0, 144, -0.5f, false, 0, 0, 0},
    {"CC_Base_Head", 4, 0, 153, 0, true, 0, 173, 0},
    {"CC_Base_L_Clavicle", 3, 2.5f, 144, -1, false, 0, 0, 0},
    {"CC_Base_L_Upperarm", 6, 18, 141, -0.5f, false, 0, 0, 0},
    {"CC_Base_L_Forearm", 7, 45, 140.5f, -0.5f, false, 0, 0, 0},
    {"CC_Base_L_Hand", 8, 70, 140.5f, -0.5f, true, 88, 140.5f, -0.5f},
    {"CC_Base_R_Clavicle", 3, -2.5f, 144, -1, false, 0, 0, 0},
    {"CC_Base_R_Upperarm", 10, -18, 141, -0.5f, false, 0, 0, 0},
    {"CC_Base_R_Forearm", 11, -45, 140.5f, -0.5f, false, 0, 0, 0},
    {"CC_Base_R_Hand", 12, -70, 140.5f, -0.5f, true, -88, 140.5f, -0.5f},
    {"CC_Base_Pelvis", 0, 0, 98, 0, false, 0, 0, 0},
    {"CC_Base_L_Thigh", 14, 9.5f, 91, 0, false, 0, 0, 0},
    {"CC_Base_L_Calf", 15, 10, 49, 0.5f, false, 0, 0, 0},
    {"CC_Base_L_Foot", 16, 10.5f, 8.5f, -1.5f, false, 0, 0, 0},
    {"CC_Base_L_ToeBase", 17, 10.5f, 2.5f, 11.5f, true, 10.5f, 2, 18.5f},
    {"CC_Base_R_Thigh", 14, -9.5f, 91, 0, false, 0, 0, 0},
    {"CC_Base_R_Calf", 19, -10, 49, 0.5f, false, 0, 0, 0},
    {"CC_Base_R_Foot", 20, -10.5f, 8.5f, -1.5f, false, 0, 0, 0},
    {"CC_Base_R_ToeBase", 21, -10.5f, 2.5f, 11.5f, true, -10.5f, 2, 18.5f},
};

// ---- the body as a signed distance field (negative inside, centimetres) ----

enum SHAPE { ELLIPSOID, CONE, HOLE };

// A rounded part: an ellipsoid (centre a, radii b), or a cone with round
// ends from a (radius r0) to b (radius r1); a HOLE is a ball carved out.
struct PART {
  SHAPE shape;
  VEC3 a, b;
  float r0, r1;
  int group;
  std::string owner;  // the bone the part moves with
  VEC3 lo, hi;        // bounds
};

// Parts of one group blend into one another by `blend` centimetres; each
// limb group blends into the torso (group 0) by its own `join`, and limbs
// meet each other without blending, so that the legs stay two legs.
struct GROUP {
  float blend;
  float join;
};
enum { TORSO, HEAD, ARM_L, ARM_R, LEG_L, LEG_R, GROUPS };
const GROUP kGroups[GROUPS] = {{8, 0}, {1.5f, 3}, {1.5f, 3}, {1.5f, 3}, {2, 4}, {2, 4}};

float SmoothMin(float a, float b, float k) {
  float h = std::max(k - fabsf(a - b), 0.0f) / k;
  return std::min(a, b) - h * h * k * 0.25f;
}

float EllipsoidDistance(const VEC3& p, const VEC3& c, const VEC3& r) {
  VEC3 q = p - c;
  VEC3 s(q.x / r.x, q.y / r.y, q.z / r.z), t(s.x / r.x, s.y / r.y, s.z / r.z);
  float k0 = s.Length(), k1 = t.Length();
  return k1 > 0 ? k0 * (k0 - 1) / k1 : -std::min({r.x, r.y, r.z});
}

// A cone with round ends (a sphere at each end, the cone tangent to both).
float RoundCone(const VEC3& p, const VEC3& a, const VEC3& b, float r1, float r2) {
  VEC3 ba = b - a;
  float l2 = ba.Dot(ba), rr = r1 - r2, a2 = l2 - rr * rr, il2 = 1.0f / l2;
  VEC3 pa = p - a;
  float y = pa.Dot(ba), z = y - l2;
  VEC3 w = pa * l2 - ba * y;
  float x2 = w.Dot(w), y2 = y * y * l2, z2 = z * z * l2;
  float k = (rr > 0 ? 1 : rr < 0 ? -1 : 0) * rr * rr * x2;
  if ((z > 0 ? 1 : z < 0 ? -1 : 0) * a2 * z2 > k) return sqrtf(x2 + z2) * il2 - r2;
  if ((y > 0 ? 1 : y < 0 ? -1 : 0) * a2 * y2 < k) return sqrtf(x2 + y2) * il2 - r1;
  return (sqrtf(x2 * a2 * il2) + y * rr) * il2 - r1;
}

class BODY {
 public:
  BODY() {
    // The torso: pelvis, buttocks, belly, ribs, chest, shoulders.
    Ellipsoid(TORSO, "CC_Base_Pelvis", VEC3(0, 95, -1), VEC3(16, 12, 11));
    for (float s : {1.0f, -1.0f}) Ellipsoid(TORSO, "CC_Base_Pelvis", VEC3(7 * s, 91, -5), VEC3(8, 9, 7));
    Ellipsoid(TORSO, "CC_Base_Waist", VEC3(0, 109, 0.5f), VEC3(13.5f, 12, 10));
    Ellipsoid(TORSO, "CC_Base_Spine01", VEC3(0, 124, 0.5f), VEC3(15.5f, 14, 10.5f));
    Ellipsoid(TORSO, "CC_Base_Spine02", VEC3(0, 135, -0.5f), VEC3(15.5f, 9, 9.5f));
    for (float s : {1.0f, -1.0f}) {
      Ellipsoid(TORSO, "CC_Base_Spine02", VEC3(7.5f * s, 131, 4.5f), VEC3(7.5f, 6, 4.5f));
      Cone(TORSO, s > 0 ? "CC_Base_L_Clavicle" : "CC_Base_R_Clavicle", VEC3(0, 144.5f, -1.5f), 6, VEC3(15 * s, 141, -1),
           5);
    }
    // The neck and the head, with a face.
    Cone(HEAD, "CC_Base_NeckTwist01", VEC3(0, 141, -1.5f), 6, VEC3(0, 156, -0.5f), 5.2f);
    Ellipsoid(HEAD, "CC_Base_Head", VEC3(0, 163, -0.5f), VEC3(8.3f, 10.5f, 9.8f));
    Ellipsoid(HEAD, "CC_Base_Head", VEC3(0, 157, 2.5f), VEC3(6.3f, 5.5f, 6.8f));
    Cone(HEAD, "CC_Base_Head", VEC3(0, 162.5f, 8.8f), 0.9f, VEC3(0, 160.3f, 10.1f), 1.3f);
    for (float s : {1.0f, -1.0f}) {
      Ellipsoid(HEAD, "CC_Base_Head", VEC3(8.3f * s, 161.5f, -0.5f), VEC3(1.4f, 3, 2.1f));
      Hole(HEAD, VEC3(3.3f * s, 164.5f, 8.9f), 1.6f);
    }
    // The arms, ending in mitten hands with a thumb, and the legs, standing
    // on flat soles; left (+x), then right.
    for (int side = 0; side < 2; ++side) {
      float s = side == 0 ? 1.0f : -1.0f;
      auto bone = [side](const char* part) { return std::string(side == 0 ? "CC_Base_L_" : "CC_Base_R_") + part; };
      int g = side == 0 ? ARM_L : ARM_R;
      Ellipsoid(g, bone("Upperarm"), VEC3(17.5f * s, 140, -0.5f), VEC3(7, 6.2f, 6.4f));
      Cone(g, bone("Upperarm"), VEC3(17 * s, 140.5f, -0.5f), 5.3f, VEC3(45 * s, 140.5f, -0.5f), 4);
      Ellipsoid(g, bone("Upperarm"), VEC3(31 * s, 141.2f, 0.4f), VEC3(9, 4.3f, 4.3f));
      Cone(g, bone("Forearm"), VEC3(45 * s, 140.5f, -0.6f), 4.1f, VEC3(69 * s, 140.5f, -0.5f), 2.8f);
      Ellipsoid(g, bone("Forearm"), VEC3(52 * s, 140.8f, -0.3f), VEC3(8, 4.3f, 4.4f));
      Ellipsoid(g, bone("Hand"), VEC3(76 * s, 140.3f, -0.4f), VEC3(6.5f, 2, 4.4f));
      Ellipsoid(g, bone("Hand"), VEC3(83.5f * s, 140, -0.4f), VEC3(5.2f, 1.6f, 4.1f));
      Cone(g, bone("Hand"), VEC3(72 * s, 139.6f, 3.2f), 1.4f, VEC3(77.5f * s, 139.2f, 7.3f), 1.1f);
      g = side == 0 ? LEG_L : LEG_R;
      Cone(g, bone("Thigh"), VEC3(9.5f * s, 90, 0), 8, VEC3(10 * s, 49, 0.3f), 5.3f);
      Ellipsoid(g, bone("Thigh"), VEC3(10 * s, 72, 2), VEC3(6.8f, 15, 6.3f));
      Ellipsoid(g, bone("Calf"), VEC3(10 * s, 49, 0.9f), VEC3(5.3f, 5.6f, 5.3f));
      Cone(g, bone("Calf"), VEC3(10 * s, 49, 0), 4.9f, VEC3(10.5f * s, 9, -1.5f), 3.1f);
      Ellipsoid(g, bone("Calf"), VEC3(10.2f * s, 35, -3), VEC3(5, 10, 4.8f));
      Ellipsoid(g, bone("Foot"), VEC3(10.5f * s, 8, -1.5f), VEC3(3.6f, 3.4f, 3.6f));
      Cone(g, bone("Foot"), VEC3(10.5f * s, 4, -4), 3.6f, VEC3(10.5f * s, 3.2f, 11.5f), 3.1f);
      Cone(g, bone("ToeBase"), VEC3(10.5f * s, 3, 11.5f), 3, VEC3(10.5f * s, 2.4f, 17.5f), 2.3f);
    }
  }

  // The field at p: the torso with each limb blended into it, the limbs
  // side by side; nothing below the floor.
  float Field(const VEC3& p) const {
    float g[GROUPS];
    for (float& v : g) v = 1e3f;
    float holes = 1e3f;
    for (const PART& part : parts_) {
      if (p.x < part.lo.x || p.y < part.lo.y || p.z < part.lo.z || p.x > part.hi.x || p.y > part.hi.y ||
          p.z > part.hi.z)
        continue;
      float d = Distance(part, p);
      if (part.shape == HOLE) holes = std::min(holes, d);
      else g[part.group] = SmoothMin(g[part.group], d, kGroups[part.group].blend);
    }
    float f = g[TORSO];
    if (g[TORSO] < 1e3f)
      for (int i = 1; i < GROUPS; ++i) f = std::min(f, SmoothMin(g[TORSO], g[i], kGroups[i].join));
    else
      for (int i = 1; i < GROUPS; ++i) f = std::min(f, g[i]);
    // The eyes' hollows, carved with soft edges.
    if (holes < 1e3f) f = -SmoothMin(-f, holes, 1.0f);
    return std::max(f, -p.y);
  }

  // The bone of the part nearest to p.
  const std::string& Owner(const VEC3& p) const {
    const std::string* best = &parts_[0].owner;
    float nearest = 1e30f;
    for (const PART& part : parts_) {
      if (part.shape == HOLE) continue;
      float d = fabsf(Distance(part, p));
      if (d < nearest) nearest = d, best = &part.owner;
    }
    return *best;
  }

 private:
  // Parts farther than this from a point are not measured: the field
  // there is outside every part by more than any blend.
  static constexpr float MARGIN = 8.0f;

  static float Distance(const PART& part, const VEC3& p) {
    switch (part.shape) {
      case ELLIPSOID: return EllipsoidDistance(p, part.a, part.b);
      case CONE: return RoundCone(p, part.a, part.b, part.r0, part.r1);
      default: return (p - part.a).Length() - part.r0;
    }
  }
  void Add(PART part, const VEC3& lo, const VEC3& hi) {
    VEC3 m(MARGIN, MARGIN, MARGIN);
    part.lo = lo - m;
    part.hi = hi + m;
    parts_.push_back(part);
  }
  void Ellipsoid(int group, const std::string& owner, const VEC3& c, const VEC3& r) {
    Add(PART{ELLIPSOID, c, r, 0, 0, group, owner, VEC3(), VEC3()}, c - r, c + r);
  }
  void Cone(int group, const std::string& owner, const VEC3& a, float r0, const VEC3& b, float r1) {
    float r = std::max(r0, r1);
    VEC3 lo(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::min(a.z, b.z) - r);
    VEC3 hi(std::max(a.x, b.x) + r, std::max(a.y, b.y) + r, std::max(a.z, b.z) + r);
    Add(PART{CONE, a, b, r0, r1, group, owner, VEC3(), VEC3()}, lo, hi);
  }
  void Hole(int group, const VEC3& c, float r) {
    VEC3 e(r, r, r);
    Add(PART{HOLE, c, VEC3(), r, 0, group, "", VEC3(), VEC3()}, c - e, c + e);
  }

  std::vector<PART> parts_;
};

// Moves p onto the surface along the field's slope (two Newton steps).
VEC3 OntoSurface(const BODY& body, VEC3 p) {
  const float e = 0.05f;
  for (int step = 0; step < 2; ++step) {
    float f = body.Field(p);
    VEC3 g((body.Field(p + VEC3(e, 0, 0)) - body.Field(p - VEC3(e, 0, 0))) / (2 * e),
           (body.Field(p + VEC3(0, e, 0)) - body.Field(p - VEC3(0, e, 0))) / (2 * e),
           (body.Field(p + VEC3(0, 0, e)) - body.Field(p - VEC3(0, 0, e))) / (2 * e));
    float g2 = g.Dot(g);
    if (g2 < 1e-6f) break;
    VEC3 move = g * (f / g2);
    // A step no longer than a cell keeps the point near its own cell.
    if (move.Length() > CELL) move = move * (CELL / move.Length());
    p -= move;
  }
  return p;
}

}  // namespace

std::vector<HUMANOID_JOINT_AT> HumanoidSkeleton() {
  std::vector<HUMANOID_JOINT_AT> out;
  for (const JOINT_CM& j : kJoints)
    out.push_back({j.name, j.parent, VEC3(j.x, j.y, j.z) * UNIT, j.has_end, VEC3(j.ex, j.ey, j.ez) * UNIT});
  return out;
}

std::string HumanoidSkeletonBvh(const char* leave_out) {
  const int n = static_cast<int>(sizeof kJoints / sizeof kJoints[0]);
  auto left_out = [&](int i) {
    for (; i >= 0; i = kJoints[i].parent)
      if (leave_out != nullptr && strcmp(kJoints[i].name, leave_out) == 0) return true;
    return false;
  };
  std::string text = "HIERARCHY\n";
  std::vector<int> open;  // the joints whose braces are open
  int channels = 0;
  char line[200];
  auto indent = [&]() { return std::string(2 * open.size(), ' '); };
  auto close_to = [&](int parent) {
    while (!open.empty() && open.back() != parent) {
      open.pop_back();
      text += indent() + "}\n";
    }
  };
  for (int i = 0; i < n; ++i) {
    const JOINT_CM& j = kJoints[i];
    if (left_out(i)) continue;
    close_to(j.parent);
    float px = 0, py = 0, pz = 0;
    if (j.parent >= 0) px = kJoints[j.parent].x, py = kJoints[j.parent].y, pz = kJoints[j.parent].z;
    text += indent() + (j.parent < 0 ? "ROOT " : "JOINT ") + j.name + "\n" + indent() + "{\n";
    snprintf(line, sizeof line, "  OFFSET %g %g %g\n", j.x - px, j.y - py, j.z - pz);
    text += indent() + line;
    text += indent() + (j.parent < 0 ? "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                                      : "  CHANNELS 3 Zrotation Xrotation Yrotation\n");
    channels += j.parent < 0 ? 6 : 3;
    // A chain ends at its end point, or where a joint left out began.
    bool end = j.has_end;
    float ex = j.ex, ey = j.ey, ez = j.ez;
    for (int k = i + 1; k < n; ++k)
      if (kJoints[k].parent == i && left_out(k) && strcmp(kJoints[k].name, leave_out) == 0)
        end = true, ex = kJoints[k].x, ey = kJoints[k].y, ez = kJoints[k].z;
    if (end) {
      snprintf(line, sizeof line, "    OFFSET %g %g %g\n", ex - j.x, ey - j.y, ez - j.z);
      text += indent() + "  End Site\n" + indent() + "  {\n" + indent() + line + indent() + "  }\n";
    }
    open.push_back(i);
  }
  close_to(-1);
  text += "MOTION\nFrames: 1\nFrame Time: 0.0333333\n";
  for (int i = 0; i < channels; ++i) text += i ? " 0" : "0";
  text += "\n";
  return text;
}

void BuildHumanoid(HUMANOID_MESH* out) {
  out->vertices.clear();
  out->faces.clear();
  out->owners.clear();
  BODY body;
  // The grid around the body, a cell beyond it on every side.
  const VEC3 lo(-92, -1.1f, -16), hi(92, 176, 24);
  const int nx = static_cast<int>((hi.x - lo.x) / CELL) + 1, ny = static_cast<int>((hi.y - lo.y) / CELL) + 1,
            nz = static_cast<int>((hi.z - lo.z) / CELL) + 1;
  auto at = [&](int i, int j, int k) { return lo + VEC3(i * CELL, j * CELL, k * CELL); };
  auto index = [&](int i, int j, int k) { return (static_cast<size_t>(k) * (ny + 1) + j) * (nx + 1) + i; };
  // The field at every grid point; measured only near the surface. A
  // coarse grid first: a coarse cell with a corner farther from the surface
  // than the cell is wide lies wholly on that corner's side.
  const int C = 4;
  const float far = 1.5f * C * CELL * 1.7320508f;
  const int cx = nx / C + 1, cy = ny / C + 1, cz = nz / C + 1;
  std::vector<float> coarse(static_cast<size_t>(cx + 1) * (cy + 1) * (cz + 1));
  auto coarse_index = [&](int i, int j, int k) { return (static_cast<size_t>(k) * (cy + 1) + j) * (cx + 1) + i; };
  for (int k = 0; k <= cz; ++k)
    for (int j = 0; j <= cy; ++j)
      for (int i = 0; i <= cx; ++i) coarse[coarse_index(i, j, k)] = body.Field(at(i * C, j * C, k * C));
  std::vector<float> field(static_cast<size_t>(nx + 1) * (ny + 1) * (nz + 1));
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        float known = 0;
        for (int c = 0; c < 8 && known == 0; ++c) {
          float f = coarse[coarse_index(i / C + (c & 1), j / C + (c >> 1 & 1), k / C + (c >> 2))];
          if (f > far) known = far;
          else if (f < -far) known = -far;
        }
        field[index(i, j, k)] = known != 0 ? known : body.Field(at(i, j, k));
      }

  // Surface nets: a point in every cell the surface crosses, at the mean of
  // the crossings on its edges, moved onto the surface; a quad across every
  // grid edge the surface crosses, joining the four cells around it.
  std::vector<int> cell_point(static_cast<size_t>(nx) * ny * nz, -1);
  auto cell = [&](int i, int j, int k) { return (static_cast<size_t>(k) * ny + j) * nx + i; };
  std::vector<VEC3> points;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        VEC3 sum;
        int crossings = 0;
        for (int e = 0; e < 12; ++e) {
          // The cube's twelve edges: four along each axis.
          int axis = e / 4, u = e % 2, v = (e / 2) % 2;
          int a[3] = {0, 0, 0};
          a[(axis + 1) % 3] = u;
          a[(axis + 2) % 3] = v;
          int b[3] = {a[0], a[1], a[2]};
          b[axis] = 1;
          float fa = field[index(i + a[0], j + a[1], k + a[2])], fb = field[index(i + b[0], j + b[1], k + b[2])];
          if ((fa < 0) == (fb < 0)) continue;
          float t = fa / (fa - fb);
          sum += at(i + a[0], j + a[1], k + a[2]).Lerp(at(i + b[0], j + b[1], k + b[2]), t);
          ++crossings;
        }
        if (crossings == 0) continue;
        cell_point[cell(i, j, k)] = static_cast<int>(points.size());
        points.push_back(OntoSurface(body, sum / static_cast<float>(crossings)));
      }
  auto quad = [&](int a, int b, int c, int d, bool flip) {
    if (a < 0 || b < 0 || c < 0 || d < 0) return;
    HUMANOID_FACE f = flip ? HUMANOID_FACE{{a, d, c, b}, 4} : HUMANOID_FACE{{a, b, c, d}, 4};
    out->faces.push_back(f);
  };
  for (int k = 1; k < nz; ++k)
    for (int j = 1; j < ny; ++j)
      for (int i = 1; i < nx; ++i) {
        float f = field[index(i, j, k)];
        // Along x, y and z from this grid point; the quad turns towards
        // the outside (where the field grows).
        if ((f < 0) != (field[index(i + 1, j, k)] < 0))
          quad(cell_point[cell(i, j - 1, k - 1)], cell_point[cell(i, j, k - 1)], cell_point[cell(i, j, k)],
               cell_point[cell(i, j - 1, k)], !(f < 0));
        if ((f < 0) != (field[index(i, j + 1, k)] < 0))
          quad(cell_point[cell(i - 1, j, k - 1)], cell_point[cell(i - 1, j, k)], cell_point[cell(i, j, k)],
               cell_point[cell(i, j, k - 1)], !(f < 0));
        if ((f < 0) != (field[index(i, j, k + 1)] < 0))
          quad(cell_point[cell(i - 1, j - 1, k)], cell_point[cell(i, j - 1, k)], cell_point[cell(i, j, k)],
               cell_point[cell(i - 1, j, k)], !(f < 0));
      }

  // The head's points last, so that they are one range.
  std::vector<const std::string*> owner(points.size());
  for (size_t p = 0; p < points.size(); ++p) owner[p] = &body.Owner(points[p]);
  std::vector<int> order(points.size()), place(points.size());
  for (size_t p = 0; p < points.size(); ++p) order[p] = static_cast<int>(p);
  auto is_head = [&](int p) { return *owner[static_cast<size_t>(p)] == "CC_Base_Head"; };
  std::stable_partition(order.begin(), order.end(), [&](int p) { return !is_head(p); });
  for (size_t n = 0; n < order.size(); ++n) {
    int p = order[n];
    place[static_cast<size_t>(p)] = static_cast<int>(n);
    out->vertices.push_back(points[static_cast<size_t>(p)] * UNIT);
    out->owners.push_back(*owner[static_cast<size_t>(p)]);
    if (!is_head(p)) out->head_first = static_cast<int>(n) + 1;
  }
  for (HUMANOID_FACE& f : out->faces)
    for (int i = 0; i < f.count; ++i) f.points[i] = place[static_cast<size_t>(f.points[i])];
}

std::string HumanoidDocument(const HUMANOID_MESH& mesh) {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<document next_object_identity=\"2\" next_material_identity=\"2\" current_object=\"0\">\n"
      "  <material name=\"肌\" identity=\"1\" colour=\"0.93 0.74 0.6\" "
      "alpha_diffuse_ambient_emission_specular_power=\"1 0.8 0.6 0 0 5\"/>\n";
  char line[160];
  snprintf(line, sizeof line, "  <object name=\"人体\" identity=\"1\" visible=\"4294967295\" next_vertex_uid=\"%d\">\n",
           static_cast<int>(mesh.vertices.size()) + 1);
  x += line;
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const VEC3& p = mesh.vertices[i];
    snprintf(line, sizeof line, "    <vertex uid=\"%d\" pos=\"%.4f %.4f %.4f\"/>\n", static_cast<int>(i) + 1, p.x, p.y,
             p.z);
    x += line;
  }
  for (const HUMANOID_FACE& f : mesh.faces) {
    if (f.count == 4)
      snprintf(line, sizeof line, "    <face points=\"%d %d %d %d\" material=\"0\"/>\n", f.points[0], f.points[1],
               f.points[2], f.points[3]);
    else
      snprintf(line, sizeof line, "    <face points=\"%d %d %d\" material=\"0\"/>\n", f.points[0], f.points[1],
               f.points[2]);
    x += line;
  }
  x += "  </object>\n</document>\n";
  return x;
}
