#include "demo/humanoid.h"

#include <math.h>
#include <stdio.h>

#include "model/bone.h"
#include "model/model.h"

namespace {

const int SIDES = 16;  // points around a tube
const int RINGS = 12;  // segments along a tube

// Where a part runs, between the joints `from` and `to`.
enum SPAN {
  JOINTS,  // from the pivot of `from` to the pivot of `to`
  BONE,    // along the bone `from`, pivot to target
  BEYOND,  // `length` centimetres past the pivot of `from`, away from `to`
};

// A part, bound to the bone `owner`. Sizes are centimetres of a grown-up's
// body, scaled to the skeleton by its thigh. `start` and `end` move the
// part's ends along it (positive: towards `to`).
//
// A capture's rest skeleton need not stand like a body: in the captures we
// animate, every bone lies along one axis at rest and the motion turns the
// limbs into place. Automatic weights bind each point to the nearest bone at
// rest, where limbs lie side by side a few centimetres apart; so the parts
// stay slimmer than half that gap, and stop short of places where another
// limb's bone is nearer than their own (the stretch of back that no bone
// spans, the root bone beside the hips).
struct PART {
  const char* from;
  const char* to;
  SPAN span;
  float r0, r1;
  float start, end, length;
  const char* owner;
};

const PART PARTS[] = {
    {"Hips", "Spine", BONE, 2.2f, 0.8f, 0, 3.5f, 0, "Hips"},  // the pelvis, reaching up the back
    {"Spine", "Chest", JOINTS, 0.8f, 2.2f, -3.5f, 0, 0, "Spine"},
    {"Chest", "Neck", JOINTS, 2.2f, 2.3f, 0, 0, 0, "Chest"},
    {"Neck", "Head", JOINTS, 1.3f, 1.2f, 0, 0, 0, "Neck"},
    {"Shoulder_L", "UpperArm_L", JOINTS, 1.1f, 1.2f, 0, 0, 0, "Shoulder_L"},
    {"UpperArm_L", "LowerArm_L", JOINTS, 1.2f, 1.0f, 0, 0, 0, "UpperArm_L"},
    {"LowerArm_L", "Hand_L", JOINTS, 1.0f, 0.8f, 0, 0, 0, "LowerArm_L"},
    {"Hand_L", "LowerArm_L", BEYOND, 0.9f, 0.5f, 0, 0, 3.6f, "Hand_L"},
    {"Shoulder_R", "UpperArm_R", JOINTS, 1.1f, 1.2f, 0, 0, 0, "Shoulder_R"},
    {"UpperArm_R", "LowerArm_R", JOINTS, 1.2f, 1.0f, 0, 0, 0, "UpperArm_R"},
    {"LowerArm_R", "Hand_R", JOINTS, 1.0f, 0.8f, 0, 0, 0, "LowerArm_R"},
    {"Hand_R", "LowerArm_R", BEYOND, 0.9f, 0.5f, 0, 0, 3.6f, "Hand_R"},
    {"UpperLeg_L", "LowerLeg_L", JOINTS, 2.2f, 1.7f, 5.5f, 0, 0, "UpperLeg_L"},
    {"LowerLeg_L", "Foot_L", JOINTS, 1.7f, 1.2f, 0, 0, 0, "LowerLeg_L"},
    {"Foot_L", "Toes_L", JOINTS, 1.2f, 1.0f, 0, 0, 0, "Foot_L"},
    {"Toes_L", "Foot_L", BEYOND, 0.9f, 0.5f, 0, 0, 2.4f, "Toes_L"},
    {"UpperLeg_R", "LowerLeg_R", JOINTS, 2.2f, 1.7f, 5.5f, 0, 0, "UpperLeg_R"},
    {"LowerLeg_R", "Foot_R", JOINTS, 1.7f, 1.2f, 0, 0, 0, "LowerLeg_R"},
    {"Foot_R", "Toes_R", JOINTS, 1.2f, 1.0f, 0, 0, 0, "Foot_R"},
    {"Toes_R", "Foot_R", BEYOND, 0.9f, 0.5f, 0, 0, 2.4f, "Toes_R"},
};
const float HEAD_RADIUS = 2.2f;
const float THIGH_LENGTH = 39.0f;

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
  out->owners.clear();
  out->head_first = 0;
  auto find = [&](const char* name, const DL_BONE** b) {
    *b = model->FindBoneByName(name);
    if (*b == nullptr) *missing = name;
    return *b != nullptr;
  };
  const DL_BONE *thigh, *knee;
  if (!find("UpperLeg_L", &thigh) || !find("LowerLeg_L", &knee)) return false;
  float unit = thigh->pivot.Distance(knee->pivot) / THIGH_LENGTH;
  if (!(unit > 0)) unit = 1;
  for (const PART& p : PARTS) {
    const DL_BONE *a, *b;
    if (!find(p.from, &a) || !find(p.to, &b)) return false;
    VEC3 from = a->pivot, to = p.span == BONE ? a->target : b->pivot;
    if (p.span == BEYOND) to = from + (from - to).Normalized() * (p.length * unit);
    if (from.Distance(to) < 1e-3f) continue;  // a joint on top of its child: no part
    VEC3 d = (to - from).Normalized();
    from = from + d * (p.start * unit);
    to = to + d * (p.end * unit);
    Tube(out, from, to, p.r0 * unit, p.r1 * unit);
    out->owners.resize(out->vertices.size(), p.owner);
  }
  // The head sits on its joint: further out, the arms' bones lying beside
  // the neck at rest would be nearer than the head's own.
  const DL_BONE *neck, *head;
  if (!find("Neck", &neck) || !find("Head", &head)) return false;
  out->head_first = static_cast<int>(out->vertices.size());
  Ball(out, head->pivot, (head->pivot - neck->pivot).Normalized(), HEAD_RADIUS * unit);
  out->owners.resize(out->vertices.size(), "Head");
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
