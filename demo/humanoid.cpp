#include "demo/humanoid.h"

#include <math.h>
#include <stdio.h>

#include "model/bone.h"
#include "model/model.h"

namespace {

const int SIDES = 16;  // points around a tube
const int RINGS = 12;  // segments along a tube

// A part from the pivot of one joint to the pivot of another (or, with
// `extend` > 0, that far beyond the first joint along the second's bone).
struct PART {
  const char* from;
  const char* to;
  float r0, r1;
  float extend;
};

const PART PARTS[] = {
    {"Hips", "Neck", 15, 14, 0},
    {"Neck", "Head", 6, 6, 0},
    {"Shoulder_L", "UpperArm_L", 6, 7, 0},
    {"UpperArm_L", "LowerArm_L", 7, 6, 0},
    {"LowerArm_L", "Hand_L", 6, 4.5f, 0},
    {"Hand_L", "LowerArm_L", 4.5f, 3, 18},
    {"Shoulder_R", "UpperArm_R", 6, 7, 0},
    {"UpperArm_R", "LowerArm_R", 7, 6, 0},
    {"LowerArm_R", "Hand_R", 6, 4.5f, 0},
    {"Hand_R", "LowerArm_R", 4.5f, 3, 18},
    {"UpperLeg_L", "LowerLeg_L", 11, 8, 0},
    {"LowerLeg_L", "Foot_L", 8, 5.5f, 0},
    {"Foot_L", "Toes_L", 5.5f, 4.5f, 0},
    {"Toes_L", "Foot_L", 4, 2.5f, 12},
    {"UpperLeg_R", "LowerLeg_R", 11, 8, 0},
    {"LowerLeg_R", "Foot_R", 8, 5.5f, 0},
    {"Foot_R", "Toes_R", 5.5f, 4.5f, 0},
    {"Toes_R", "Foot_R", 4, 2.5f, 12},
};
const float HEAD_RADIUS = 14;

// Two unit vectors across the direction d.
void Across(const VEC3& d, VEC3* u, VEC3* w) {
  VEC3 a = fabsf(d.x) < 0.9f ? VEC3(1, 0, 0) : VEC3(0, 1, 0);
  *u = d.Cross(a).Normalized();
  *w = d.Cross(*u);
}

int Add(HUMANOID_MESH* m, const VEC3& p) {
  m->vertices.push_back(p);
  return static_cast<int>(m->vertices.size()) - 1;
}

void Quad(HUMANOID_MESH* m, int a, int b, int c, int d) { m->faces.push_back({{a, b, c, d}, 4}); }
void Triangle(HUMANOID_MESH* m, int a, int b, int c) { m->faces.push_back({{a, b, c, 0}, 3}); }

// Rings of SIDES points, closed at both ends by fans; the faces turn
// outwards. ring_at(i) gives the centre and radius of ring i of `rings`.
template <typename RING>
void Shell(HUMANOID_MESH* m, const VEC3& d, int rings, VEC3 first_cap, VEC3 last_cap, RING ring_at) {
  VEC3 u, w;
  Across(d, &u, &w);
  int first = static_cast<int>(m->vertices.size());
  for (int i = 0; i < rings; ++i) {
    VEC3 c;
    float r;
    ring_at(i, &c, &r);
    for (int s = 0; s < SIDES; ++s) {
      float a = 6.2831853f * s / SIDES;
      Add(m, c + (u * cosf(a) + w * sinf(a)) * r);
    }
  }
  auto at = [first](int ring, int side) { return first + ring * SIDES + (side % SIDES); };
  for (int i = 0; i + 1 < rings; ++i)
    for (int s = 0; s < SIDES; ++s) Quad(m, at(i, s), at(i, s + 1), at(i + 1, s + 1), at(i + 1, s));
  int start = Add(m, first_cap), end = Add(m, last_cap);
  for (int s = 0; s < SIDES; ++s) {
    Triangle(m, start, at(0, s + 1), at(0, s));
    Triangle(m, end, at(rings - 1, s), at(rings - 1, s + 1));
  }
}

void Tube(HUMANOID_MESH* m, const VEC3& a, const VEC3& b, float r0, float r1) {
  Shell(m, (b - a).Normalized(), RINGS + 1, a, b, [&](int i, VEC3* c, float* r) {
    float t = static_cast<float>(i) / RINGS;
    *c = a.Lerp(b, t);
    *r = r0 + (r1 - r0) * t;
  });
}

void Ball(HUMANOID_MESH* m, const VEC3& centre, const VEC3& d, float radius) {
  const int rings = 11;
  Shell(m, d, rings, centre - d * radius, centre + d * radius, [&](int i, VEC3* c, float* r) {
    float a = 3.1415927f * (i + 1) / (rings + 1);
    *c = centre - d * (radius * cosf(a));
    *r = radius * sinf(a);
  });
}

}  // namespace

bool BuildHumanoid(const DL_MODEL* model, HUMANOID_MESH* out, std::string* missing) {
  out->vertices.clear();
  out->faces.clear();
  auto find = [&](const char* name, const DL_BONE** b) {
    *b = model->FindBoneByName(name);
    if (*b == nullptr) *missing = name;
    return *b != nullptr;
  };
  for (const PART& p : PARTS) {
    const DL_BONE *a, *b;
    if (!find(p.from, &a) || !find(p.to, &b)) return false;
    VEC3 from = a->pivot, to = b->pivot;
    if (p.extend > 0) to = from + (from - to).Normalized() * p.extend;
    if (from.Distance(to) < 1e-3f) continue;  // a joint on top of its child: no part
    Tube(out, from, to, p.r0, p.r1);
  }
  const DL_BONE *neck, *head;
  if (!find("Neck", &neck) || !find("Head", &head)) return false;
  VEC3 d = (head->pivot - neck->pivot).Normalized();
  Ball(out, head->pivot + d * HEAD_RADIUS, d, HEAD_RADIUS);
  return true;
}

std::string HumanoidDocument(const HUMANOID_MESH& mesh) {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<document next_object_identity=\"2\" next_material_identity=\"2\" current_object=\"0\">\n"
      "  <material name=\"肌\" identity=\"1\" colour=\"0.95 0.78 0.62\" "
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
