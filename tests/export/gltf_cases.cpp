/*
 * Builds the scenes the glTF export tests run on, one per case number, into a model linked to the
 * reference host's document. Each builder first adds objects to the host document, then bones to
 * the model. It then calls Synchronize so the model has records for those objects, and only after
 * that sets weights, flags and morphs on the records. The figure cases share a FIGURE that Figure
 * returns and that FigureMotions and Extras key against. BuildCase finishes by making the first
 * motion current and posing the model.
 */
#include "../export/gltf_cases.h"

#include <math.h>
#include <stdio.h>

#include "anim/mesh_tracks.h"
#include "anim/motbone.h"
#include "anim/motion.h"
#include "mesh/morph.h"
#include "mesh/obj.h"
#include "mesh/objvert.h"
#include "model/bone.h"
#include "model/model.h"
#include "refhost/refhost.h"

namespace {

VEC3 V(const MQPoint& p) { return VEC3(p.x, p.y, p.z); }

// A quad whose front faces `outward`: the host's faces are clockwise seen
// from the front, so (b - a) x (c - a) points away from it.
void AddQuad(RH_OBJECT* o, int a, int b, int c, int d, const VEC3& outward, int material) {
  // Example: a=(0,0,0), b=(1,0,0), c=(1,1,0) gives a cross of (0,0,1); with outward (0,0,1) the
  // dot is positive, so the order is reversed to put the front on the outward side.
  VEC3 pa = V(o->vertices[a].pos), pb = V(o->vertices[b].pos), pc = V(o->vertices[c].pos);
  if ((pb - pa).Cross(pc - pa).Dot(outward) > 0) o->AddFace({d, c, b, a}, material);
  else o->AddFace({a, b, c, d}, material);
}

// A box from lo to hi cut across y at the given heights, closed at both ends.
void AddBox(RH_OBJECT* o, const VEC3& lo, const VEC3& hi, const std::vector<float>& heights, int material) {
  // Indices continue after the object's existing vertices, so several boxes can share one object.
  int first = static_cast<int>(o->vertices.size());
  // The rings run from lo.y through the given heights, which must lie between the two in rising
  // order, to hi.y; five heights give 7 rings, 28 points, 24 side quads and 2 caps.
  std::vector<float> ys = {lo.y};
  ys.insert(ys.end(), heights.begin(), heights.end());
  ys.push_back(hi.y);
  for (float y : ys) {
    // The corners go round the ring in order, so corners i and (i + 1) % 4 always share a side.
    o->AddVertex(MQPoint{lo.x, y, lo.z});
    o->AddVertex(MQPoint{hi.x, y, lo.z});
    o->AddVertex(MQPoint{hi.x, y, hi.z});
    o->AddVertex(MQPoint{lo.x, y, hi.z});
  }
  VEC3 centre = (lo + hi) * 0.5f;
  int rings = static_cast<int>(ys.size());
  for (int r = 0; r + 1 < rings; ++r)
    for (int i = 0; i < 4; ++i) {
      int a = first + r * 4 + i, b = first + r * 4 + (i + 1) % 4;
      // From the centre to the middle of that side edge, with y dropped so the side's outward
      // direction is level whatever ring it is on.
      VEC3 side = (V(o->vertices[a].pos) + V(o->vertices[b].pos)) * 0.5f - centre;
      AddQuad(o, a, b, b + 4, a + 4, VEC3(side.x, 0, side.z), material);
    }
  AddQuad(o, first, first + 1, first + 2, first + 3, VEC3(0, -1, 0), material);
  // First index of the last ring.
  int top = first + (rings - 1) * 4;
  AddQuad(o, top, top + 1, top + 2, top + 3, VEC3(0, 1, 0), material);
}

DL_BONE* AddBone(DL_MODEL* m, DL_BONE* parent, const char* name, const VEC3& pivot, const VEC3& target) {
  DL_BONE* b = m->NewBoneAsLastChild(parent);
  b->id = m->MakeBoneId();
  b->SetName(name);
  b->pivot = pivot;
  b->target = target;
  b->SetDefaultRoll();
  return b;
}

// Degrees to radians: 60 becomes about 1.047.
QUAT Turn(float x, float y, float z, float degrees) { return QUAT::FromAxisAngle(VEC3(x, y, z), degrees * 3.14159265f / 180); }

// Each caller uses the result at once, without a null check.
DL_MOTBONE* Track(DL_BONE* b, DL_MOT* m) { return b->tracks.Find(m); }

// What Figure returns, for FigureMotions and Extras to key and weight against.
struct FIGURE {
  DL_BONE* hips;
  DL_BONE* chest;
  DL_BONE* head;
  DL_BONE* arm;
  DL_OBJ* body;
};

// A figure 850 units tall (1.7 m at the default scale) facing +Z: a
// body, a head with a nose in front, and the left arm out to +X.
FIGURE Figure(DL_MODEL* model) {
  RH_DOCUMENT* doc = RefHost().document;
  RH_MATERIAL* skin = doc->AddMaterial("肌");
  skin->colour = {1.0f, 0.8f, 0.6f};
  RH_MATERIAL* cloth = doc->AddMaterial("布");
  cloth->colour = {0.2f, 0.3f, 0.8f};
  cloth->alpha = 0.5f;
  RH_OBJECT* body = doc->AddObject("体");
  // Torso rings lie at 0, 140, 280, 420, 500, 560 and 700, so the waist band from 420 to 560 has
  // three rings to blend across.
  AddBox(body, VEC3(-50, 0, -30), VEC3(50, 700, 30), {140, 280, 420, 500, 560}, 1);
  AddBox(body, VEC3(-40, 700, -40), VEC3(40, 850, 40), {}, 0);
  // The nose reaches from the head's front at z 40 out to 70.
  AddBox(body, VEC3(-10, 760, 40), VEC3(10, 790, 70), {}, 0);  // the nose
  AddBox(body, VEC3(50, 600, -20), VEC3(400, 650, 20), {}, 0);  // the left arm
  FIGURE f;
  f.hips = AddBone(model, nullptr, "hips", VEC3(0, 300, 0), VEC3(0, 500, 0));
  f.chest = AddBone(model, f.hips, "chest", VEC3(0, 500, 0), VEC3(0, 700, 0));
  f.chest->SetFlag(BONE_CONNECT, true);
  f.head = AddBone(model, f.chest, "head", VEC3(0, 700, 0), VEC3(0, 850, 0));
  f.arm = AddBone(model, f.chest, "arm_L", VEC3(50, 625, 0), VEC3(400, 625, 0));
  f.arm->SetRoll(VEC3(50, 700, -60));
  model->Synchronize();
  // The body is the only host object added before this Synchronize, and its record is taken as the
  // last one.
  f.body = model->objects.back();
  for (int i = 0; i < f.body->VertexCount(); ++i) {
    VEC3 p = f.body->vertices[i]->host_pos;
    // Only the arm's far corners at x 400 pass this test: t = 1 gives arm 1 and chest 0. Its
    // shoulder corners at x 50 fall through to the last branch as chest 1.
    if (p.x > 55) {
      // The arm: shared with the chest near the shoulder.
      float t = (p.x - 50) / 350;
      f.body->SetVertexWeightForBone(i, f.arm, 0.3f + 0.7f * t);
      f.body->SetVertexWeightForBone(i, f.chest, 0.7f * (1 - t));
    } else if (p.y > 705) {
      f.body->SetVertexWeightForBone(i, f.head, 1);
    } else if (p.y >= 420 && p.y <= 560) {
      // The waist: hips, chest and a little of the head.
      float t = (p.y - 420) / 140;
      f.body->SetVertexWeightForBone(i, f.hips, 1 - t);
      f.body->SetVertexWeightForBone(i, f.chest, t);
      f.body->SetVertexWeightForBone(i, f.head, 0.1f);
    } else {
      f.body->SetVertexWeightForBone(i, p.y < 420 ? f.hips : f.chest, 1);
    }
  }
  return f;
}

void FigureMotions(DL_MODEL* model, const FIGURE& f) {
  // "wave": every bone turns, the hips move; keys on whole and broken frames.
  DL_MOT* wave = model->NewNamedMotion();
  wave->SetName("wave");
  wave->SetEndFrame(30);
  DL_MOTBONE* arm = Track(f.arm, wave);
  arm->rot.SetKey(0, DL_VALUE::Quat(QUAT()));
  arm->rot.SetKey(10, DL_VALUE::Quat(Turn(0, 0, 1, 60)));
  arm->rot.SetKey(20, DL_VALUE::Quat(Turn(1, 0, 1, 80)));
  arm->rot.SetKey(30, DL_VALUE::Quat(Turn(0, 1, 0, -20)));
  DL_MOTBONE* hips = Track(f.hips, wave);
  hips->trs.SetKey(0, DL_VALUE::Vec3(VEC3()));
  hips->trs.SetKey(15, DL_VALUE::Vec3(VEC3(10, -50, 20)));
  hips->trs.SetKey(30, DL_VALUE::Vec3(VEC3(0, 0, 40)));
  // The hips' only rotation key, at a frame between whole numbers.
  hips->rot.SetKey(12.5f, DL_VALUE::Quat(Turn(0, 1, 0, 30)));
  Track(f.chest, wave)->rot.SetKey(0, DL_VALUE::Quat(QUAT()));
  Track(f.chest, wave)->rot.SetKey(30, DL_VALUE::Quat(Turn(1, 0, 0, 40)));
  Track(f.head, wave)->rot.SetKey(5.5f, DL_VALUE::Quat(Turn(0, 1, 0, 45)));
  Track(f.head, wave)->rot.SetKey(25, DL_VALUE::Quat(Turn(0, 1, 0, -45)));

  // "bow": from frame 5 to 25 at 24 frames a second, keys before the start
  // and after the end; the hips scaled unevenly, the head evenly.
  DL_MOT* bow = model->NewNamedMotion();
  bow->SetName("bow");
  bow->SetStartFrame(5);
  bow->SetEndFrame(25);
  bow->SetRate(24);
  bow->SetLoop(false);
  Track(f.chest, bow)->rot.SetKey(0, DL_VALUE::Quat(QUAT()));
  Track(f.chest, bow)->rot.SetKey(40, DL_VALUE::Quat(Turn(1, 0, 0, 80)));
  Track(f.hips, bow)->scl.SetKey(10, DL_VALUE::Vec3(VEC3(1, 1, 1)));
  Track(f.hips, bow)->scl.SetKey(20, DL_VALUE::Vec3(VEC3(1.2f, 0.8f, 1)));
  Track(f.head, bow)->scl.SetKey(15, DL_VALUE::Vec3(VEC3(1, 1, 1)));
  Track(f.head, bow)->scl.SetKey(22, DL_VALUE::Vec3(VEC3(1.3f, 1.3f, 1.3f)));
  // The arm's only key in this motion is a translation.
  Track(f.arm, bow)->trs.SetKey(8, DL_VALUE::Vec3(VEC3(0, 20, 0)));
}

void Extras(DL_MODEL* model, const FIGURE& f) {
  RH_DOCUMENT* doc = RefHost().document;
  // A face in front of the head: a 4 x 4 grid facing +Z.
  RH_OBJECT* face = doc->AddObject("顔");
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) face->AddVertex(MQPoint{-30.0f + 20 * x, 720.0f + 25 * y, 41});
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      int a = y * 4 + x;
      // Point a, its right neighbour and the two above it (row stride 4); a = 0 gives 0, 1, 5, 4,
      // nine quads in all.
      AddQuad(face, a, a + 1, a + 5, a + 4, VEC3(0, 0, 1), 0);
    }
  RH_OBJECT* hat = doc->AddObject("帽子");
  AddBox(hat, VEC3(-45, 850, -45), VEC3(45, 900, 45), {}, 1);
  RH_OBJECT* floor = doc->AddObject("床");
  AddBox(floor, VEC3(-300, -10, -300), VEC3(300, 0, 300), {}, -1);
  model->Synchronize();
  DL_OBJ* face_record = nullptr;
  DL_OBJ* hat_record = nullptr;
  DL_OBJ* floor_record = nullptr;
  // Records are matched by their host object rather than by position in the list.
  for (DL_OBJ* o : model->objects) {
    if (o->source == face) face_record = o;
    if (o->source == hat) hat_record = o;
    if (o->source == floor) floor_record = o;
  }
  for (int i = 0; i < face_record->VertexCount(); ++i) face_record->SetVertexWeightForBone(i, f.head, 1);
  // The hat takes no vertex weights and is bound whole to the head bone; the floor has neither.
  hat_record->SetFlag(OBJ_USE_WEIGHT, false);
  hat_record->SetObjBone(f.head);
  floor_record->SetFlag(OBJ_USE_WEIGHT, false);

  // Three targets: two in group 0 (which the talk motion pushes past 1
  // together), one in group 1.
  const char* names[] = {"smile", "open", "blink"};
  for (int t = 0; t < 3; ++t) {
    DL_MORPH* target = face_record->NewMorph();
    // Blink goes to group 1 and the other two to group 0.
    face_record->SetMorphProperties(target, names[t], t == 2 ? 1 : 0);
    for (int i = 0; i < face_record->VertexCount(); ++i) {
      VEC3 p = face_record->BasePosition(i);
      // Smile pulls x out by a fifth (-30 becomes -36) and lifts the rows under 750 by 15. Open
      // lowers the rows under 760 by 30 and moves every point 5 forward. Blink lowers the top row
      // at 795 by 20.
      VEC3 d = t == 0 ? VEC3(p.x * 0.2f, (p.y < 750 ? 15.0f : 0.0f), 0)
                      : t == 1 ? VEC3(0, p.y < 760 ? -30.0f : 0.0f, 5) : VEC3(0, p.y > 780 ? -20.0f : 0.0f, 0);
      face_record->SetTargetPosition(target->index, i, p + d);
    }
    // Called once per target, after all of its points are set.
    face_record->ShapesChanged();
  }
  face_record->current_morph = nullptr;

  DL_MOT* talk = model->NewNamedMotion();
  talk->SetName("talk");
  talk->SetEndFrame(24);
  DL_MORPH* smile = face_record->morphs[0];
  DL_MORPH* open = face_record->morphs[1];
  DL_MORPH* blink = face_record->morphs[2];
  smile->tracks.Find(talk)->weight.SetKey(0, DL_VALUE::Float(0));
  // At frame 10, smile 1 and open 0.8 make 1.8 in group 0.
  smile->tracks.Find(talk)->weight.SetKey(10, DL_VALUE::Float(1));
  open->tracks.Find(talk)->weight.SetKey(4, DL_VALUE::Float(0.2f));
  open->tracks.Find(talk)->weight.SetKey(10, DL_VALUE::Float(0.8f));
  open->tracks.Find(talk)->weight.SetKey(20, DL_VALUE::Float(0));
  blink->tracks.Find(talk)->weight.SetKey(5, DL_VALUE::Float(1));
  blink->tracks.Find(talk)->weight.SetKey(15, DL_VALUE::Float(0));
  Track(f.head, talk)->rot.SetKey(0, DL_VALUE::Quat(QUAT()));
  Track(f.head, talk)->rot.SetKey(24, DL_VALUE::Quat(Turn(1, 0, 0, -20)));
  // The hat comes off from frame 12 to 20.
  DL_OBJTRACK* shown = hat_record->tracks.Find(talk);
  // Step keys, so the hat is shown, then hidden at 12, then shown again at 20.
  shown->visibility.SetKey(0, DL_VALUE::Step(1));
  shown->visibility.SetKey(12, DL_VALUE::Step(0));
  shown->visibility.SetKey(20, DL_VALUE::Step(1));
}

void Crowded(DL_MODEL* model) {
  RH_OBJECT* strip = RefHost().document->AddObject("strip");
  // A 40 by 600 column cut every 100 units, so each bone's span has its own ring.
  AddBox(strip, VEC3(-20, 0, -20), VEC3(20, 600, 20), {100, 200, 300, 400, 500}, -1);
  std::vector<DL_BONE*> bones;
  for (int i = 0; i < 6; ++i) {
    char name[16];
    snprintf(name, sizeof name, "b%d", i);
    bones.push_back(AddBone(model, bones.empty() ? nullptr : bones.back(), name, VEC3(0, 100.0f * i, 0),
                            VEC3(0, 100.0f * (i + 1), 0)));
  }
  model->Synchronize();
  DL_OBJ* o = model->objects.back();
  for (int v = 0; v < o->VertexCount(); ++v)
    for (int i = 0; i < 6; ++i) o->SetVertexWeightForBone(v, bones[i], 1.0f / (1 + fabsf(o->vertices[v]->host_pos.y / 100 - i)));
  DL_MOT* m = model->NewNamedMotion();
  m->SetName("sway");
  m->SetEndFrame(10);
  // Each bone's only key, at frame 10: 10 degrees about z.
  for (DL_BONE* b : bones) Track(b, m)->rot.SetKey(10, DL_VALUE::Quat(Turn(0, 0, 1, 10)));
}

}  // namespace

const char* CaseName(int c) {
  static const char* kNames[] = {"figure", "extras", "crowded"};
  // The names are indexed by case number; negative numbers and numbers from CASE_COUNT up give an
  // empty name.
  return c >= 0 && c < CASE_COUNT ? kNames[c] : "";
}

void BuildCase(int c, DL_MODEL* model) {
  // Every case other than the crowded one builds the figure with wave and bow, and the extras case
  // also adds the face, hat, floor and talk.
  if (c == CASE_CROWDED) {
    Crowded(model);
  } else {
    FIGURE f = Figure(model);
    FigureMotions(model, f);
    if (c == CASE_EXTRAS) Extras(model, f);
  }
  // In a model that starts with no motions, the first is wave, or sway in the crowded case.
  model->MakeCurrentMotion(model->motions[0]);
  model->FullPoseUpdate();
}
