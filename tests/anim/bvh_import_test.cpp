#include "anim/bvh_import.h"

#include <gtest/gtest.h>
#include <string.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "../model/tree_check.h"
#include "anim/motion.h"
#include "bvh_samples.h"

namespace {

TEST(BvhImport, BonesFromJoints) {
  BVH_READ r;
  ReadBvhText(kTwoJoints, &r);
  ASSERT_TRUE(r.ok);
  DL_MODEL m;
  DL_MOT* mot = ApplyBvh(&m, r.doc, BVH_SCALE);
  ASSERT_EQ(m.bone_count, 2);
  DL_BONE* hip = m.first_bone;
  DL_BONE* knee = hip->first_child;
  EXPECT_EQ(hip->pivot, VEC3(0, 450, 0));
  EXPECT_EQ(hip->target, VEC3(0, 500, 0));  // the average of the children's offsets
  EXPECT_EQ(knee->pivot, VEC3(0, 500, 0));
  EXPECT_EQ(knee->target, VEC3(0, 575, 0));  // its End Site
  EXPECT_FALSE(knee->HasFlag(BONE_CONNECT));
  ASSERT_NE(mot, nullptr);
  EXPECT_EQ(m.current_motion, mot);
  EXPECT_EQ(mot->end_frame, 2.0f);
  EXPECT_EQ(mot->start_frame, 0.0f);
  EXPECT_EQ(mot->rate, 1.0f / 0.0333333f);
  EXPECT_GT(mot->rate, 30.0f);
  DL_MOTBONE* t = hip->tracks.current;
  ASSERT_EQ(t->trs.KeyCount(), 2);
  EXPECT_EQ(t->trs.keys[1]->value.AsVec3(), VEC3(20, 25, 30));
  ASSERT_EQ(t->rot.KeyCount(), 2);
  // Frame 1 of the hip: Zrotation 0, Xrotation 0, Yrotation 90.
  MAT44 y;
  y.RotateZ(-(0 * 0.017453292f));
  y.RotateX(-(0 * 0.017453292f));
  y.RotateY(-(90 * 0.017453292f));
  EXPECT_EQ(t->rot.keys[1]->value.AsQuat(), y.ToQuat());
  EXPECT_EQ(knee->tracks.current->trs.KeyCount(), 0);  // no position channels
  EXPECT_EQ(t->scl.KeyCount(), 0);

  // Cut inside frame 1, after the hip's values and the knee's first: each
  // joint is keyed on exactly the frames whose values were all read.
  std::string text = kTwoJoints;
  BVH_READ cut;
  ReadBvhText(text.substr(0, text.rfind(" -45 0\n")), &cut);
  ASSERT_TRUE(cut.ok);
  DL_MODEL c;
  DL_MOT* cut_motion = ApplyBvh(&c, cut.doc, BVH_SCALE);
  ASSERT_NE(cut_motion, nullptr);
  EXPECT_EQ(cut_motion->end_frame, 2.0f);  // still the declared count
  auto Frames = [](const DL_CHANNEL& ch) {
    std::vector<float> f;
    for (const DL_KEY* k : ch.keys) f.push_back(k->frame);
    return f;
  };
  DL_MOTBONE* cut_hip = c.first_bone->tracks.current;
  DL_MOTBONE* cut_knee = c.first_bone->first_child->tracks.current;
  EXPECT_EQ(Frames(cut_hip->trs), (std::vector<float>{0, 1}));
  EXPECT_EQ(Frames(cut_hip->rot), (std::vector<float>{0, 1}));
  EXPECT_EQ(cut_hip->trs.keys[1]->value.AsVec3(), VEC3(20, 25, 30));
  EXPECT_EQ(Frames(cut_knee->rot), (std::vector<float>{0}));
}

TEST(BvhImport, TargetRulesAndExistingBones) {
  BVH_READ r;
  ReadBvhText("HIERARCHY\nROOT lone\n{\n}\n", &r);
  DL_MODEL m;
  DL_BONE* old = m.NewBoneAsLastChild(nullptr);
  old->id = m.MakeBoneId();
  old->SetName("lone");
  EXPECT_EQ(ApplyBvh(&m, r.doc, BVH_SCALE), nullptr);  // no frames: no motion
  ASSERT_EQ(m.bone_count, 2);
  DL_BONE* lone = old->next;
  EXPECT_STREQ(lone->name, "lone");  // names may repeat
  EXPECT_NE(lone->id, old->id);
  EXPECT_EQ(lone->target, lone->pivot + VEC3(0, 0, 10));
  BVH_READ leaf;
  ReadBvhText("HIERARCHY\nROOT a\n{\nJOINT b\n{\nOFFSET 0 0 2\n}\n}\n", &leaf);
  ApplyBvh(&m, leaf.doc, BVH_SCALE);
  DL_BONE* b = m.FindBoneByName("b");
  EXPECT_EQ(b->target - b->pivot, VEC3(0, 0, 1));  // a tenth of the way from its parent, onwards
  // Children and an End Site: the End Site gives the target, not the children.
  BVH_READ both;
  ReadBvhText("HIERARCHY\nROOT e\n{\nOFFSET 1 2 3\nJOINT f\n{\nOFFSET 0 10 0\n}\nEnd Site\n{\nOFFSET 3 0 0\n}\n}\n", &both);
  ASSERT_TRUE(both.ok);
  ApplyBvh(&m, both.doc, BVH_SCALE);
  DL_BONE* e = m.FindBoneByName("e");
  EXPECT_EQ(e->pivot, VEC3(5, 10, 15));
  EXPECT_EQ(e->target, VEC3(20, 10, 15));  // pivot + (3, 0, 0) x 5
  EXPECT_TRUE(TreeIsConsistent(m));
  EXPECT_EQ(TreeShape(m), "lone lone a .b e .f");
}

// ---- the real captures, against an independent reading ----

bool Exists(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  if (f != nullptr) fclose(f);
  return f != nullptr;
}

// The test data beside the checkout, when it is there.
std::string DataDir() {
  std::string dir = std::string(RIGVANE_DATA_DIR) + "/bvh/";
  return Exists(dir + "dataset-2_walk_active_005.bvh") ? dir : std::string();
}

// A second BVH reader, independent of the first: double precision, column
// vectors, global positions by forward kinematics.
struct REF_JOINT {
  int parent;
  double offset[3] = {0, 0, 0};
  std::vector<std::string> channels;
  bool end_site = false;
  double end[3] = {0, 0, 0};
};

struct REF_BVH {
  int declared_frames = 0;
  std::vector<REF_JOINT> joints;
  std::vector<std::vector<double>> frames;
};

bool ReadReference(const std::string& path, REF_BVH* out) {
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::string text;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  fclose(f);
  std::vector<std::string> tok;
  std::string cur;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (!cur.empty()) tok.push_back(cur), cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) tok.push_back(cur);
  size_t i = 0;
  std::vector<int> stack;
  bool in_end = false;
  while (i < tok.size() && tok[i] != "MOTION") {
    const std::string& t = tok[i++];
    if (t == "ROOT" || t == "JOINT") {
      REF_JOINT j;
      j.parent = stack.empty() ? -1 : stack.back();
      out->joints.push_back(j);
      ++i;  // name
    } else if (t == "End") {
      ++i;
      in_end = true;
    } else if (t == "{") {
      if (!in_end) stack.push_back(static_cast<int>(out->joints.size()) - 1);
    } else if (t == "}") {
      if (in_end) in_end = false;
      else stack.pop_back();
    } else if (t == "OFFSET") {
      double* o = in_end ? out->joints.back().end : out->joints.back().offset;
      for (int k = 0; k < 3; ++k) o[k] = atof(tok[i++].c_str());
      if (in_end) out->joints.back().end_site = true;
    } else if (t == "CHANNELS") {
      int count = atoi(tok[i++].c_str());
      for (int k = 0; k < count; ++k) out->joints.back().channels.push_back(tok[i++]);
    }
  }
  i += 2;  // MOTION Frames:
  int frames = atoi(tok[i++].c_str());
  out->declared_frames = frames;
  i += 3;  // Frame Time: t
  size_t per = 0;
  for (const REF_JOINT& j : out->joints) per += j.channels.size();
  for (int f2 = 0; f2 < frames && i + per <= tok.size(); ++f2) {
    std::vector<double> v;
    for (size_t k = 0; k < per; ++k) v.push_back(atof(tok[i++].c_str()));
    out->frames.push_back(v);
  }
  return true;
}

typedef double M3[3][3];

void Rot(char axis, double deg, M3 out) {
  double a = deg * 3.14159265358979323846 / 180, c = cos(a), s = sin(a);
  double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  int i = axis == 'X' ? 1 : 0, j = axis == 'Z' ? 1 : 2;
  if (axis == 'Y') i = 2, j = 0;
  m[i][i] = c, m[i][j] = -s, m[j][i] = s, m[j][j] = c;
  memcpy(out, m, sizeof m);
}

void Mul(const M3 a, const M3 b, M3 out) {
  M3 r;
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) r[x][y] = a[x][0] * b[0][y] + a[x][1] * b[1][y] + a[x][2] * b[2][y];
  memcpy(out, r, sizeof r);
}

TEST(BvhImport, RealCapturesAgreeWithAnIndependentReader) {
  std::string dir = DataDir();
  if (dir.empty()) GTEST_SKIP() << "../shared/data is not here";
  const char* files[] = {"dataset-1_kick_normal_001.bvh", "dataset-2_walk_active_005.bvh",
                         "dataset-1_dance-short_normal_001.bvh"};
  for (const char* file : files) {
    std::string path = dir + file;
    REF_BVH ref;
    ASSERT_TRUE(ReadReference(path, &ref)) << file;
    DL_MODEL m;
    ASSERT_TRUE(ImportBvhFile(&m, path.c_str(), UMESS())) << file;
    ASSERT_EQ(m.bone_count, 22) << file;
    ASSERT_EQ(ref.joints.size(), 22u);
    // The motion ends at the declared frame count, and every frame the file
    // holds was keyed.
    ASSERT_GT(ref.declared_frames, 0) << file;
    EXPECT_EQ(m.current_motion->end_frame, static_cast<float>(ref.declared_frames)) << file;
    EXPECT_EQ(m.first_bone->tracks.current->rot.KeyCount(), static_cast<int>(ref.frames.size())) << file;
    std::vector<DL_BONE*> bones;
    for (DL_BONE* b = m.first_bone; b != nullptr; b = b->NextInPreorder()) bones.push_back(b);
    // Rest pivots: the scaled sums of the offsets.
    std::vector<std::array<double, 3>> rest(22);
    for (size_t j = 0; j < 22; ++j) {
      for (int k = 0; k < 3; ++k) {
        rest[j][k] = 5 * ref.joints[j].offset[k] + (ref.joints[j].parent >= 0 ? rest[ref.joints[j].parent][k] : 0);
        EXPECT_NEAR(bones[j]->pivot.x * (k == 0) + bones[j]->pivot.y * (k == 1) + bones[j]->pivot.z * (k == 2),
                    rest[j][k], 1e-3)
            << file << " joint " << j;
      }
    }
    // Posed pivots at a few frames: forward kinematics in column vectors.
    for (size_t frame : {size_t(0), ref.frames.size() / 2, ref.frames.size() - 1}) {
      m.current_motion->SetCurrentFrame(static_cast<float>(frame));
      m.FullPoseUpdate();
      std::vector<std::array<double, 3>> world(22);
      std::vector<std::array<double, 9>> orient(22);
      size_t at = 0;
      for (size_t j = 0; j < 22; ++j) {
        double local_pos[3] = {ref.joints[j].offset[0], ref.joints[j].offset[1], ref.joints[j].offset[2]};
        M3 r = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (const std::string& ch : ref.joints[j].channels) {
          double v = ref.frames[frame][at++];
          if (ch[1] == 'p') local_pos[ch[0] - 'X'] = ref.joints[j].offset[ch[0] - 'X'] + v;
          else {
            M3 a;
            Rot(ch[0], v, a);
            Mul(r, a, r);
          }
        }
        int p = ref.joints[j].parent;
        M3 parent_r = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        double parent_w[3] = {0, 0, 0};
        if (p >= 0) {
          memcpy(parent_r, orient[p].data(), sizeof parent_r);
          for (int k = 0; k < 3; ++k) parent_w[k] = world[p][k];
        }
        for (int k = 0; k < 3; ++k)
          world[j][k] = parent_w[k] + 5 * (parent_r[k][0] * local_pos[0] + parent_r[k][1] * local_pos[1] +
                                           parent_r[k][2] * local_pos[2]);
        M3 o;
        Mul(parent_r, r, o);
        memcpy(orient[j].data(), o, sizeof o);
        VEC3 posed = bones[j]->PosedPivot();
        EXPECT_NEAR(posed.x, world[j][0], 0.05) << file << " frame " << frame << " joint " << j;
        EXPECT_NEAR(posed.y, world[j][1], 0.05) << file << " frame " << frame << " joint " << j;
        EXPECT_NEAR(posed.z, world[j][2], 0.05) << file << " frame " << frame << " joint " << j;
      }
    }
  }
}

}  // namespace
