#include "anim/bvh_writer.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <cmath>
#include <string>
#include <vector>

#include "anim/bvh_import.h"
#include "bvh_samples.h"
#include "math/mat44.h"

namespace {

// Bones made by hand, detached from any model, for the writer alone.
struct LOOSE_BONES {
  std::vector<DL_BONE*> bones;
  ~LOOSE_BONES() {
    for (DL_BONE* b : bones) delete b;
  }
  DL_BONE* Add(const char* name, const VEC3& pivot, const VEC3& target) {
    DL_BONE* b = new DL_BONE();
    b->SetName(name);
    b->pivot = pivot;
    b->target = target;
    bones.push_back(b);
    return b;
  }
};

// The largest difference between the rotation matrices of two quaternions
// (so that q and -q count as the same).
float RotationGap(const QUAT& a, const QUAT& b) {
  MAT44 x = MAT44::FromQuat(a.Normalized()), y = MAT44::FromQuat(b.Normalized());
  float gap = 0;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) gap = std::fmax(gap, std::fabs(x.m[r][c] - y.m[r][c]));
  return gap;
}

TEST(BvhWriter, RotationsComeBackThroughTheReaderAndImport) {
  // Quarter turns about X (where Y and Z turn about one axis), half turns,
  // the identity, a quaternion that is not of unit length and general ones.
  std::vector<QUAT> cases = {
      QUAT(),
      QUAT::FromAxisAngle(VEC3(1, 0, 0), 1.5707964f),
      QUAT::FromAxisAngle(VEC3(1, 0, 0), -1.5707964f),
      QUAT::FromAxisAngle(VEC3(1, 0, 0), 1.5707964f) * QUAT::FromAxisAngle(VEC3(0, 1, 0), 0.7f),
      QUAT::FromAxisAngle(VEC3(0, 0, 1), 3.1415927f),
      QUAT::FromAxisAngle(VEC3(0, 1, 0), 3.1415927f),
      QUAT(0.2f, 0.4f, -0.6f, 1.6f),
      QUAT(0, 0, 0, 0),  // plays as the identity
  };
  for (int i = 0; i < 40; ++i) {
    float a = 0.37f * static_cast<float>(i);
    cases.push_back(QUAT::FromAxisAngle(VEC3(std::sin(a), std::cos(3 * a), 0.5f - 0.03f * i), 0.41f * i - 8));
  }
  LOOSE_BONES loose;
  std::vector<BVH_JOINT_OUT> joints = {{loose.Add("j", VEC3(0, 0, 0), VEC3(0, 1, 0)), -1, false}};
  std::string text;
  ASSERT_TRUE(WriteBvhHierarchy(joints, BVH_SCALE, &text));
  WriteBvhMotionHeader(static_cast<int32_t>(cases.size()), 0.25f, &text);
  for (const QUAT& q : cases) {
    BVH_POSE_OUT pose = {VEC3(), q};
    ASSERT_TRUE(WriteBvhFrame(joints, &pose, BVH_SCALE, &text));
  }
  BVH_READ r;
  ReadBvhText(text, &r);
  ASSERT_TRUE(r.ok) << text;
  DL_MODEL m;
  ASSERT_NE(ApplyBvh(&m, r.doc, BVH_SCALE), nullptr);
  const DL_CHANNEL& rot = m.first_bone->tracks.current->rot;
  ASSERT_EQ(rot.KeyCount(), static_cast<int>(cases.size()));
  QUAT identity;
  for (size_t i = 0; i < cases.size(); ++i) {
    QUAT want = cases[i].Length() == 0 ? identity : cases[i];
    EXPECT_LT(RotationGap(rot.keys[i]->value.AsQuat(), want), 2e-6f) << "case " << i;
  }
}

TEST(BvhWriter, NumbersArePlainDecimalsThatReadBackExactly) {
  std::vector<float> cases = {0.0f, -0.0f, 1.0f, -2.5f, 0.1f, 1.0f / 3, 123456.789f, 1e-30f, 3.4e38f, 1e-45f,
                              -7.5e-20f, 9.99999e-5f, 1e-4f, 99999999.0f, 1e8f, 16777217.0f, 0.30000001f};
  // Every magnitude, and the floats next to powers of ten.
  uint32_t x = 12345;
  for (int i = 0; i < 20000; ++i) {
    x = x * 1664525u + 1013904223u;
    float mantissa = 1.0f + static_cast<float>(x >> 8) / 16777216.0f;
    cases.push_back((x & 1 ? -1 : 1) * mantissa * std::pow(10.0f, static_cast<float>(i % 16) - 6));
  }
  for (float p = 1e-4f; p < 1e9f; p *= 10) {
    cases.push_back(std::nextafter(p, 0.0f));
    cases.push_back(std::nextafter(p, INFINITY));
  }
  for (float v : cases) {
    std::string text;
    AppendBvhNumber(v, &text);
    ASSERT_EQ(text.find_first_not_of("-0123456789."), std::string::npos) << text;
    ASSERT_EQ(text.find('.') != std::string::npos && text.back() == '0', false) << text;
    double back = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(r.ec, std::errc()) << text;
    ASSERT_EQ(r.ptr, text.data() + text.size()) << text;
    ASSERT_EQ(static_cast<float>(back), v) << text;
  }
  // As short as the decimals the captures hold.
  for (const char* d : {"86.5638", "-0.406207", "0.0333333", "15.7357", "0.000138"}) {
    std::string text;
    AppendBvhNumber(std::strtof(d, nullptr), &text);
    EXPECT_EQ(text, d);
  }
  std::string zero;
  AppendBvhNumber(-0.0f, &zero);
  EXPECT_EQ(zero, "0");
}

TEST(BvhWriter, NamesReadBackAsOneName) {
  struct CASE {
    const char* name;
    const char* written;
  } cases[] = {
      {"hip", "hip"},
      {"left arm", "left_arm"},
      {"a{b}(c),d", "a_b__c__d"},
      {"tab\there", "tab_here"},
      {"", "_"},
      {"ボーン", "ボーン"},  // its first character's second byte is "{"
      {"腕\x83", "腕_"},      // a first byte with nothing after it
      {"\x81 x", "__x"},     // a first byte before a blank
  };
  LOOSE_BONES loose;
  std::vector<BVH_JOINT_OUT> joints;
  for (const CASE& c : cases) {
    EXPECT_EQ(BvhJointName(c.name), c.written) << c.name;
    joints.push_back({loose.Add(c.name, VEC3(0, 1, 0), VEC3(0, 2, 0)), joints.empty() ? -1 : 0, false});
  }
  // Read back: every joint is there, with the name that was written.
  std::string text;
  ASSERT_TRUE(WriteBvhHierarchy(joints, BVH_SCALE, &text));
  BVH_READ r;
  ReadBvhText(text, &r);
  ASSERT_TRUE(r.ok) << text;
  size_t i = 0;
  for (const BVH_NODE* n = r.doc.root; n != nullptr; n = n->NextInPreorder(), ++i) {
    ASSERT_LT(i, sizeof cases / sizeof cases[0]);
    EXPECT_STREQ(n->name, cases[i].written);
  }
  EXPECT_EQ(i, sizeof cases / sizeof cases[0]);
}

TEST(BvhWriter, HierarchyGivesBackTheRestPoints) {
  // hip with two children; leg has a child foot. Leaves end in End Sites at
  // their targets; inner bones get the import's target from their children.
  LOOSE_BONES loose;
  DL_BONE* hip = loose.Add("hip", VEC3(1, 90, -2), VEC3(1, 100, -2));
  DL_BONE* leg = loose.Add("leg", VEC3(3, 80, -2), VEC3(3, 40, 0));
  DL_BONE* foot = loose.Add("foot", VEC3(3, 40, 0), VEC3(3, 38, 9.5f));
  DL_BONE* spine = loose.Add("spine", VEC3(-1, 100, -2), VEC3(-1, 130.25f, -1));
  std::vector<BVH_JOINT_OUT> joints = {{hip, -1, true}, {leg, 0, false}, {foot, 1, false}, {spine, 0, false}};
  std::string text;
  ASSERT_TRUE(WriteBvhHierarchy(joints, BVH_SCALE, &text));
  EXPECT_NE(text.find("ROOT hip\n{\n  OFFSET 0.2 18 -0.4\n  CHANNELS 6 Xposition"), std::string::npos) << text;
  EXPECT_NE(text.find("    JOINT foot\n    {\n      OFFSET 0 -8 0.4\n      CHANNELS 3 Zrotation Xrotation Yrotation\n"
                      "      End Site\n      {\n        OFFSET 0 -0.4 1.9\n      }\n    }\n  }\n"),
            std::string::npos)
      << text;
  WriteBvhMotionHeader(0, 1, &text);
  BVH_READ r;
  ReadBvhText(text, &r);
  ASSERT_TRUE(r.ok) << text;
  DL_MODEL m;
  ApplyBvh(&m, r.doc, BVH_SCALE);
  EXPECT_EQ(BoneTree(m), "hip<-1 leg<0 foot<1 spine<0 ");
  std::vector<VEC3> want = {hip->pivot, (leg->pivot + spine->pivot) * 0.5f, leg->pivot, foot->pivot,
                            foot->pivot, foot->target, spine->pivot, spine->target};
  EXPECT_TRUE(SamePoints(RestPoints(m), want, 1e-4f));

  // A point beyond float, or one whose offset the import would scale beyond
  // it, cannot be written.
  DL_BONE* far = loose.Add("far", VEC3(INFINITY, 0, 0), VEC3(0, 0, 0));
  EXPECT_FALSE(WriteBvhHierarchy({{far, -1, false}}, BVH_SCALE, &text));
  DL_BONE* a = loose.Add("a", VEC3(-3e38f, 0, 0), VEC3(0, 0, 0));
  DL_BONE* b = loose.Add("b", VEC3(3e38f, 0, 0), VEC3(3e38f, 1, 0));
  EXPECT_FALSE(WriteBvhHierarchy({{a, -1, false}, {b, 0, false}}, BVH_SCALE, &text));
  BVH_POSE_OUT nan_pose = {VEC3(), QUAT(NAN, 0, 0, 1)};
  EXPECT_FALSE(WriteBvhFrame({{hip, -1, false}}, &nan_pose, BVH_SCALE, &text));
}

}  // namespace
