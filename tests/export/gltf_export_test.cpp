/*
 * Tests the glTF export by building the shared cases into the reference host, turning them into an
 * in-memory asset with BuildGltfAsset, and checking that asset against the plug-in's own state.
 * GLTF_POSE evaluates an asset on its own terms: it samples each channel at a time in seconds,
 * composes node matrices from the root down, then morphs and skins each vertex. ExpectPoseMatches
 * compares that result vertex by vertex with PosedPosition after FullPoseUpdate. The other tests
 * check summary counts, the choice of four influences, orientation and winding, sample placement
 * and timing, refusals, and that ExportGltf writes a .glb, or a .gltf with its .bin, whole or not
 * at all.
 */
#include "export/gltf_export.h"

#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../export/gltf_cases.h"
#include "../mesh/mesh_fixture.h"
#include "anim/mesh_tracks.h"
#include "anim/motbone.h"
#include "export/gltf_animation.h"
#include "export/gltf_skeleton.h"
#include "export/gltf_writer.h"
#include "base/codepage.h"

namespace {

// glTF's own reading of an asset, written from the format's definition: node
// transforms T * R * S down the tree, samplers interpolated (slerp for
// rotations, the short way), morph targets added to the positions, then
// the skin's joint matrices world * inverse bind blended by the weights.
class GLTF_POSE {
 public:
  // Animated values go into a copy of the nodes, so the asset keeps its rest values. Channels
  // apply in list order, and a later channel on the same node and path overwrites an earlier one.
  // weights_ stays empty for a node without a weights channel, and visible_ only gains entries for
  // nodes that have a visibility channel.
  GLTF_POSE(const GLTF_ASSET& a, int animation, float t) : a_(a), world_(a.nodes.size()) {
    std::vector<GLTF_NODE> nodes = a.nodes;
    weights_.resize(a.nodes.size());
    if (animation >= 0)
      for (const GLTF_CHANNEL& c : a.animations[animation].channels) {
        GLTF_NODE& n = nodes[c.node];
        std::vector<double> v = Sample(c, t);
        if (c.path == PATH_TRANSLATION) n.translation = VEC3(v[0], v[1], v[2]);
        if (c.path == PATH_SCALE) n.scale = VEC3(v[0], v[1], v[2]);
        if (c.path == PATH_ROTATION) n.rotation = QUAT(v[0], v[1], v[2], v[3]);
        if (c.path == PATH_WEIGHTS) weights_[c.node] = v;
        if (c.path == PATH_VISIBLE) visible_[c.node] = v[0] != 0;
      }
    // One pass in node order reads world_[parent] before writing world_[i]. This relies on every
    // parent's index being lower than its child's; otherwise the parent's matrix would still be
    // the zero-initialised one.
    for (size_t i = 0; i < nodes.size(); ++i) {
      Matrix local = Trs(nodes[i]);
      world_[i] = nodes[i].parent >= 0 ? Mul(world_[nodes[i].parent], local) : local;
    }
  }

  // Vertex v of the mesh at node `node`, posed.
  VEC3 Vertex(int node, int v) const {
    // The node must carry a mesh (mesh >= 0).
    const GLTF_MESH& m = a_.meshes[a_.nodes[node].mesh];
    double p[3] = {m.positions[v].x, m.positions[v].y, m.positions[v].z};
    const std::vector<double>& w = weights_[node];
    // Targets are added to the rest positions before skinning. Only as many targets as the node
    // has sampled weights are used, so a node without a weights channel poses its base positions.
    for (size_t t = 0; t < w.size(); ++t) {
      p[0] += w[t] * m.targets[t][v].x;
      p[1] += w[t] * m.targets[t][v].y;
      p[2] += w[t] * m.targets[t][v].z;
    }
    double out[3] = {0, 0, 0};
    // An unskinned mesh takes its node's world matrix at full weight. A skinned one ignores its
    // node's transform and sums four weighted joint matrices (joint world times inverse bind) into
    // out. The posed point only comes out right if the four weights sum to 1.
    if (!a_.nodes[node].skinned) {
      Apply(world_[node], p, 1, out);
    } else {
      for (int k = 0; k < 4; ++k) {
        int joint = m.joints[v * 4 + k];
        Matrix bind;
        // inverse_binds is flat, 16 column-major values per joint, and is indexed by the joint's
        // position in the skin. skin.joints maps that position to a node index.
        for (int e = 0; e < 16; ++e) bind.m[e] = a_.skin.inverse_binds[joint * 16 + e];
        Apply(Mul(world_[a_.skin.joints[joint]], bind), p, m.weights[v * 4 + k], out);
      }
    }
    return VEC3(static_cast<float>(out[0]), static_cast<float>(out[1]), static_cast<float>(out[2]));
  }

  // A node counts as visible unless a visibility channel sampled it to 0 at this time.
  bool Visible(int node) const {
    auto f = visible_.find(node);
    return f == visible_.end() || f->second;
  }

 private:
  struct Matrix {
    double m[16];  // column-major
  };

  // In column-major order, element (row, c) lives at m[c * 4 + row], so this is the ordinary
  // product r = a * b.
  static Matrix Mul(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        double s = 0;
        for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
        r.m[c * 4 + row] = s;
      }
    return r;
  }

  // This adds w times the x, y and z of m * (p, 1) into out and never clears it. Callers zero out
  // first and then accumulate one call per influence.
  static void Apply(const Matrix& m, const double* p, double w, double* out) {
    for (int row = 0; row < 3; ++row)
      out[row] += w * (m.m[row] * p[0] + m.m[4 + row] * p[1] + m.m[8 + row] * p[2] + m.m[12 + row]);
  }

  static Matrix Trs(const GLTF_NODE& n) {
    double x = n.rotation.x, y = n.rotation.y, z = n.rotation.z, w = n.rotation.w;
    // This is the rotation matrix of a unit quaternion, stored column by column as r[c * 3 + row].
    // Multiplying column c by scale c gives R * S, and writing the translation into column 3 makes
    // T * R * S. The identity quaternion (0, 0, 0, 1) gives the identity matrix.
    double r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),
                   2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
                   2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y)};
    double s[3] = {n.scale.x, n.scale.y, n.scale.z};
    Matrix m;
    for (int c = 0; c < 3; ++c) {
      for (int row = 0; row < 3; ++row) m.m[c * 4 + row] = r[c * 3 + row] * s[c];
      m.m[c * 4 + 3] = 0;
    }
    m.m[12] = n.translation.x;
    m.m[13] = n.translation.y;
    m.m[14] = n.translation.z;
    m.m[15] = 1;
    return m;
  }

  static std::vector<double> Sample(const GLTF_CHANNEL& c, float t) {
    const GLTF_SAMPLER& s = c.sampler;
    // width is the number of components per key: 3 for translation and scale, 4 for rotation, one
    // per target for weights. The loop finds the last key i with times[i] <= t. For example, with
    // times {0, 1, 2} and t = 1.5, i is 1 and u is 0.5.
    size_t n = s.times.size(), width = s.values.size() / n;
    size_t i = 0;
    while (i + 1 < n && s.times[i + 1] <= t) ++i;
    std::vector<double> a(s.values.begin() + i * width, s.values.begin() + (i + 1) * width);
    // A step sampler, a time at or past the last key, and a time before the first key (i stays 0
    // with t <= times[0]) all hold key i's value unchanged.
    if (s.step || i + 1 >= n || t <= s.times[i]) return a;
    std::vector<double> b(s.values.begin() + (i + 1) * width, s.values.begin() + (i + 2) * width);
    double u = (t - s.times[i]) / (s.times[i + 1] - s.times[i]);
    if (c.path != PATH_ROTATION) {
      for (size_t k = 0; k < width; ++k) a[k] += (b[k] - a[k]) * u;
      return a;
    }
    // q and -q are the same rotation, so a negative dot flips b and the slerp takes the shorter
    // arc. Nearly equal quaternions fall back to linear weights rather than divide by a sin(th)
    // close to zero. The result is not renormalised.
    double d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    if (d < 0) {
      d = -d;
      for (double& x : b) x = -x;
    }
    double ka = 1 - u, kb = u;
    if (d < 0.9999999) {
      double th = acos(d);
      ka = sin((1 - u) * th) / sin(th);
      kb = sin(u * th) / sin(th);
    }
    for (int k = 0; k < 4; ++k) a[k] = ka * a[k] + kb * b[k];
    return a;
  }

  const GLTF_ASSET& a_;
  std::vector<Matrix> world_;
  std::vector<std::vector<double>> weights_;
  std::map<int, bool> visible_;
};

class GltfExportTest : public MeshFixture {
 protected:
  // The scale is handed to BuildGltfAsset. The motion reported as bad is discarded here;
  // RefusedWithAReason checks it separately.
  GLTF_RESULT Build(float scale = GLTF_DEFAULT_SCALE) {
    const DL_MOT* bad = nullptr;
    return BuildGltfAsset(model, scale, &asset, &summary, &bad);
  }

  // The nodes of the meshes, in mesh order.
  std::vector<int> MeshNodes() const {
    // A mesh that no node references keeps -1.
    std::vector<int> nodes(asset.meshes.size(), -1);
    for (size_t i = 0; i < asset.nodes.size(); ++i)
      if (asset.nodes[i].mesh >= 0) nodes[asset.nodes[i].mesh] = static_cast<int>(i);
    return nodes;
  }

  // Every vertex of the asset at frame f of motion index m against the
  // plug-in's own pose (the targets blended by their tracks).
  void ExpectPoseMatches(int m, float f, float scale) {
    // The motion, frame and flags must be set before FullPoseUpdate, which computes the
    // PosedPosition values compared below.
    DL_MOT* motion = model->motions[m];
    model->MakeCurrentMotion(motion);
    motion->SetCurrentFrame(f);
    for (DL_OBJ* o : model->objects) o->SetFlag(OBJ_MORPH_EDIT, false);
    model->FullPoseUpdate();
    // Frames become glTF seconds as (frame - start_frame) / rate, worked out in double before
    // narrowing. For example, a start of 0, a rate of 30 and frame 15 give 0.5 s.
    GLTF_POSE pose(asset, m, static_cast<float>((static_cast<double>(f) - motion->start_frame) / motion->rate));
    std::vector<const DL_OBJ*> objects = ExportedObjects(model);
    std::vector<int> nodes = MeshNodes();
    ASSERT_EQ(objects.size(), asset.meshes.size());
    // size is the farthest scaled vertex from the origin. The allowed error is 1e-4 of it, so one
    // tolerance serves both export scales: at a size of 2, a vertex may be off by 0.0002.
    float size = 0;
    for (const DL_OBJ* o : objects)
      for (int j = 0; j < o->VertexCount(); ++j) size = std::max(size, o->PosedPosition(j).Length() * scale);
    for (size_t i = 0; i < objects.size(); ++i) {
      const GLTF_MESH& mesh = asset.meshes[i];
      for (size_t v = 0; v < mesh.positions.size(); ++v) {
        // host_vertex maps each exported vertex back to the host vertex it came from.
        VEC3 want = objects[i]->PosedPosition(mesh.host_vertex[v]) * scale;
        VEC3 got = pose.Vertex(nodes[i], static_cast<int>(v));
        ASSERT_LE((got - want).Length(), 1e-4f * size)
            << motion->name << " frame " << f << " mesh " << mesh.name << " vertex " << mesh.host_vertex[v];
      }
      EXPECT_EQ(pose.Visible(nodes[i]), objects[i]->HasFlag(OBJ_VISIBLE_IN_POSE)) << motion->name << " frame " << f;
    }
  }

  GLTF_ASSET asset;
  GLTF_SUMMARY summary;
};

TEST_F(GltfExportTest, EveryMotionPosesAsThePlugInPosesIt) {
  // BuildCase needs an empty model, so each case starts from a freshly torn-down and set-up
  // fixture.
  for (int c : {CASE_FIGURE, CASE_EXTRAS}) {
    SCOPED_TRACE(CaseName(c));
    TearDown();
    SetUp();
    BuildCase(c, model);
    for (float scale : {GLTF_DEFAULT_SCALE, 1.0f}) {
      ASSERT_EQ(Build(scale), GLTF_WRITTEN);
      for (size_t m = 0; m < model->motions.size(); ++m) {
        DL_MOT* motion = model->motions[m];
        float s = motion->start_frame, e = motion->end_frame;
        // The frames are both ends, the whole frames nearest the thirds, a half frame near the
        // middle, and a quarter frame past the start. The fractional frames fall between samples,
        // so they exercise interpolation.
        for (float f : {s, e, roundf(s + (e - s) / 3), roundf(s + 2 * (e - s) / 3), floorf((s + e) / 2) + 0.5f,
                        s + 0.25f})
          ExpectPoseMatches(static_cast<int>(m), f, scale);
      }
    }
  }
}

TEST_F(GltfExportTest, WhatTheExtrasCarry) {
  BuildCase(CASE_EXTRAS, model);
  ASSERT_EQ(Build(), GLTF_WRITTEN);
  EXPECT_EQ(summary.meshes, 4);
  EXPECT_EQ(summary.joints, 4);
  EXPECT_EQ(summary.animations, 3);
  EXPECT_EQ(summary.morph_targets, 3);
  EXPECT_EQ(summary.over_four, 0);
  std::vector<int> nodes = MeshNodes();
  // The body and face follow their bones through the skin, the hat hangs
  // from the head's joint, the floor stays at the root.
  EXPECT_TRUE(asset.nodes[nodes[0]].skinned);
  EXPECT_TRUE(asset.nodes[nodes[1]].skinned);
  EXPECT_FALSE(asset.nodes[nodes[2]].skinned);
  EXPECT_EQ(asset.nodes[asset.nodes[nodes[2]].parent].name, "head");
  EXPECT_EQ(asset.nodes[nodes[3]].parent, -1);
  EXPECT_TRUE(asset.nodes[nodes[2]].visibility);
  EXPECT_FALSE(asset.nodes[nodes[0]].visibility);
  EXPECT_EQ(asset.meshes[1].target_names, (std::vector<std::string>{"smile", "open", "blink"}));
  // Materials: the host's colours made linear, the cloth see-through, the
  // floor's faces without a material white.
  ASSERT_EQ(asset.materials.size(), 3u);
  EXPECT_EQ(asset.materials[0].name, AnsiToUtf8("布"));  // names are UTF-8
  EXPECT_NEAR(asset.materials[0].colour[2], 0.6038f, 1e-3);
  EXPECT_EQ(asset.materials[0].colour[3], 0.5f);
  EXPECT_EQ(asset.materials[2].name, "default");
}

TEST_F(GltfExportTest, BonesThatDeformNoMeshAreNodesWithoutASkin) {
  BuildCase(CASE_FIGURE, model);
  // Binding the body rigidly to the chest bone instead of by weights leaves no mesh needing a
  // skin, while the bones still export as plain nodes.
  model->objects[0]->SetFlag(OBJ_USE_WEIGHT, false);
  model->objects[0]->SetObjBone(model->FindBoneByName("chest"));
  ASSERT_EQ(Build(), GLTF_WRITTEN);
  EXPECT_FALSE(asset.has_skin);
  EXPECT_EQ(asset.nodes.size(), 6u);  // the root, four joints, the body
  ExpectPoseMatches(0, 10, GLTF_DEFAULT_SCALE);
}

TEST_F(GltfExportTest, TheFourStrongestInfluencesAreKeptAndCounted) {
  BuildCase(CASE_CROWDED, model);
  ASSERT_EQ(Build(), GLTF_WRITTEN);
  const DL_OBJ* o = model->objects[0];
  // Every vertex of the crowded strip has six influences, so each one is counted as over four.
  EXPECT_EQ(summary.over_four, o->VertexCount());
  const GLTF_MESH& m = asset.meshes[0];
  for (size_t v = 0; v < m.positions.size(); ++v) {
    float sum = 0;
    for (int k = 0; k < 4; ++k) {
      EXPECT_GT(m.weights[v * 4 + k], 0);
      sum += m.weights[v * 4 + k];
      for (int l = 0; l < k; ++l) EXPECT_NE(m.joints[v * 4 + k], m.joints[v * 4 + l]);
    }
    EXPECT_NEAR(sum, 1, 1e-6);
    // The four kept are the strongest: the bones nearest the vertex's
    // height (joint i + 1 is bone i).
    float y = o->vertices[m.host_vertex[v]]->host_pos.y / 100;
    std::vector<int> order = {0, 1, 2, 3, 4, 5};
    std::stable_sort(order.begin(), order.end(), [y](int a, int b) { return fabsf(y - a) < fabsf(y - b); });
    std::vector<int> kept, nearest(order.begin(), order.begin() + 4);
    for (int k = 0; k < 4; ++k) kept.push_back(m.joints[v * 4 + k] - 1);
    std::sort(kept.begin(), kept.end());
    std::sort(nearest.begin(), nearest.end());
    EXPECT_EQ(kept, nearest) << y;
  }
}

TEST_F(GltfExportTest, InfluencesFollowThePlugInsReadingOfTheList) {
  DL_OBJ o(model);
  DL_BONE* a = AddBone(nullptr, VEC3(0, 0, 0), VEC3(0, 1, 0));
  DL_BONE* b = AddBone(a, VEC3(0, 1, 0), VEC3(0, 2, 0));
  DL_OBJWEIT* ga = o.GroupForBone(a);
  DL_OBJWEIT* gb = o.GroupForBone(b);
  DL_OBJWEIT* loose = o.NewGroup();  // no bone: holds its share still
  // In these cases a share without a bone, or an empty list, ends up on joint 0, the value passed
  // as StrongestInfluences' third argument.
  std::unordered_map<const DL_BONE*, int> joint_of = {{a, 1}, {b, 2}};
  struct CASE {
    std::vector<std::pair<DL_OBJWEIT*, float>> entries;
    int count;
    std::vector<std::pair<int, float>> expected;
  } cases[] = {
      {{}, 0, {{0, 1}}},                                  // nothing: stays
      {{{ga, 0.3f}}, 1, {{1, 1}}},                        // one entry moves it wholly
      {{{loose, 0.7f}}, 1, {{0, 1}}},                     // a group without a bone
      {{{ga, 0.3f}, {gb, 0.1f}}, 2, {{1, 0.75f}, {2, 0.25f}}},
      {{{ga, 0.2f}, {loose, 0.2f}}, 2, {{1, 0.5f}, {0, 0.5f}}},
      {{{ga, 0.5f}, {gb, -0.5f}}, 1, {{1, 1}}},           // a negative pull is left out
  };
  // Kept shares are scaled to sum to 1: 0.3 and 0.1 become 0.75 and 0.25. Slots past the returned
  // count are expected to hold joint 0 at weight 0.
  for (const CASE& c : cases) {
    DL_WEITLIST list;
    for (const auto& e : c.entries) list.entries.push_back({e.second, e.first});
    uint16_t joints[4];
    float weights[4];
    EXPECT_EQ(StrongestInfluences(list, joint_of, 0, joints, weights), c.count);
    for (size_t k = 0; k < 4; ++k) {
      int j = k < c.expected.size() ? c.expected[k].first : 0;
      float w = k < c.expected.size() ? c.expected[k].second : 0;
      EXPECT_EQ(joints[k], j) << k;
      EXPECT_FLOAT_EQ(weights[k], w) << k;
    }
  }
}

// Y up, standing, facing the front view, not mirrored: the figure's left
// arm is at +X, where the host's front view shows it on the right; its nose
// at +Z, towards that view; and every triangle is counter-clockwise seen
// from outside, as glTF's front faces are.
TEST_F(GltfExportTest, TheFigureStandsFacingFrontUnmirrored) {
  BuildCase(CASE_FIGURE, model);
  ASSERT_EQ(Build(), GLTF_WRITTEN);
  RH_DOCUMENT* d = doc();
  // The test treats view 1 as the front view. If the projected hand lands right of the projected
  // centre, the host's front view shows +X on the right.
  d->SetFourViews(true, MQPoint{-400, 0, -100}, MQPoint{400, 900, 100});
  RH_SCENE* front = d->View(1);
  float hand[3] = {400, 625, 0}, centre[3] = {0, 625, 0}, screen_hand[3], screen_centre[3];
  ASSERT_TRUE(front->WorldToScreen(hand, screen_hand));
  ASSERT_TRUE(front->WorldToScreen(centre, screen_centre));
  EXPECT_GT(screen_hand[0], screen_centre[0]) << "the front view shows the left arm on the right";

  const GLTF_MESH& m = asset.meshes[0];
  // These are the bounds of the first mesh's positions, after export at the default scale.
  VEC3 lo = m.positions[0], hi = m.positions[0];
  for (const VEC3& p : m.positions) {
    lo = VEC3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
    hi = VEC3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
  }
  EXPECT_NEAR(hi.y - lo.y, 1.7f, 1e-5) << "1.7 m tall, Y up";
  EXPECT_NEAR(hi.x, 0.8f, 1e-5) << "the left hand at +X";
  EXPECT_NEAR(hi.z, 0.14f, 1e-5) << "the nose at +Z";
  for (const GLTF_PRIMITIVE& p : m.primitives)
    for (size_t t = 0; t < p.indices.size(); t += 3) {
      VEC3 a = m.positions[p.indices[t]], b = m.positions[p.indices[t + 1]], c = m.positions[p.indices[t + 2]];
      // By the right-hand rule, the edge cross product of a counter-clockwise triangle points
      // outward, so it must agree with the stored corner normal.
      VEC3 n = (b - a).Cross(c - a);
      // Flat faces of boxes: the corner normals are the face's.
      EXPECT_GT(n.Dot(m.normals[p.indices[t]]), 0);
    }
  // The nose's front face: its triangles face +Z.
  int nose_front = 0;
  for (const GLTF_PRIMITIVE& p : m.primitives)
    for (size_t t = 0; t < p.indices.size(); t += 3) {
      VEC3 a = m.positions[p.indices[t]], b = m.positions[p.indices[t + 1]], c = m.positions[p.indices[t + 2]];
      // The threshold lies just under the nose's 0.14 m front, so only that face's triangles pass;
      // as a quad, it contributes two.
      if (a.z > 0.139f && b.z > 0.139f && c.z > 0.139f) {
        EXPECT_GT((b - a).Cross(c - a).z, 0);
        ++nose_front;
      }
    }
  EXPECT_EQ(nose_front, 2);
}

TEST_F(GltfExportTest, SamplesMeetTheStartTheEndAndHeldValues) {
  // The range 5..30 samples its start, the key at 10, the key at 20 twice (the held value before
  // the type change, then the new one), and its end. The key at 40 lies outside the range and is
  // not sampled.
  DL_CHANNEL c(DL_VALUE::Vec3(VEC3()));
  c.SetKey(0, DL_VALUE::Vec3(VEC3(1, 0, 0)));
  c.SetKey(10, DL_VALUE::Vec3(VEC3(2, 0, 0)));
  c.SetKey(20, DL_VALUE::Step(5));   // another type: the segment before it holds
  c.SetKey(40, DL_VALUE::Step(6));
  std::vector<SAMPLE> samples;
  long budget = 100;
  ChannelSamples(c, 5, 30, false, &samples, &budget);
  std::vector<float> frames;
  std::vector<bool> before;
  for (const SAMPLE& s : samples) {
    frames.push_back(s.frame);
    before.push_back(s.before);
  }
  EXPECT_EQ(frames, (std::vector<float>{5, 10, 20, 20, 30}));
  EXPECT_EQ(before, (std::vector<bool>{false, false, true, false, false}));
  std::vector<float> times;
  // SampleTimes maps frames to (frame - 5) / 10 seconds, so frame 30 becomes 2.5. The two samples
  // at frame 20 must still get increasing times for the jump to survive.
  SampleTimes(&samples, 5, 10, &times);
  ASSERT_EQ(times.size(), 5u);
  EXPECT_EQ(times[0], 0);
  EXPECT_EQ(times[4], 2.5f);
  EXPECT_LT(times[2], times[3]);

  // A stepped output of a line: every whole frame between its keys.
  DL_CHANNEL v(DL_VALUE::Step(1));
  v.SetKey(0, DL_VALUE::Int(0));
  v.SetKey(4, DL_VALUE::Int(3));
  samples.clear();
  // Passing true asks for every whole frame between the keys: frames 0 to 4 make five samples, and
  // the budget drops by the three in-between frames.
  ChannelSamples(v, 0, 4, true, &samples, &budget);
  EXPECT_EQ(samples.size(), 5u);
  EXPECT_EQ(budget, 97);
  // Beyond the budget, the keys alone.
  budget = 1;
  samples.clear();
  ChannelSamples(v, 0, 4, true, &samples, &budget);
  EXPECT_EQ(samples.size(), 3u);

  // Samples closer than a float's step in seconds keep the later one.
  samples = {{0.5f, false}, {0.50000006f, false}};
  // At 1e8 frames a second, the two times differ by less than a float can hold, so only one time
  // remains.
  SampleTimes(&samples, 1e8f, 1, &times);
  ASSERT_EQ(times.size(), 1u);
  EXPECT_EQ(samples[0].frame, 0.50000006f);
}

TEST_F(GltfExportTest, RefusedWithAReason) {
  // The model is still empty here, before any case is built. After that, scales of zero, below
  // zero or infinite are refused. 1e38 passes the build, but the positions it produces overflow
  // float, so formatting fails.
  EXPECT_EQ(Build(), GLTF_EMPTY);
  BuildCase(CASE_FIGURE, model);
  EXPECT_EQ(Build(0), GLTF_BAD_SCALE);
  EXPECT_EQ(Build(-1), GLTF_BAD_SCALE);
  EXPECT_EQ(Build(INFINITY), GLTF_BAD_SCALE);
  EXPECT_EQ(Build(1e38f), GLTF_WRITTEN);
  std::string json, bin;
  EXPECT_FALSE(FormatGltf(asset, nullptr, &json, &bin)) << "positions beyond float";
  model->motions[1]->rate = 0;
  const DL_MOT* bad = nullptr;
  EXPECT_EQ(BuildGltfAsset(model, 1, &asset, &summary, &bad), GLTF_BAD_RATE);
  EXPECT_EQ(bad, model->motions[1]);
}

std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST_F(GltfExportTest, FilesAreWrittenWholeOrNotAtAll) {
  BuildCase(CASE_FIGURE, model);
  std::string dir = ::testing::TempDir() + "rigvane_gltf";
  const DL_MOT* bad;
  ASSERT_EQ(ExportGltf(model, (dir + "_a.glb").c_str(), 1, &summary, &bad), GLTF_WRITTEN);
  std::string glb = ReadAll(dir + "_a.glb");
  ASSERT_GT(glb.size(), 20u);
  // A GLB starts with the magic "glTF", then a version, then the total length at byte 8. The
  // memcpy reads that length in host byte order, and the file must be padded to four bytes.
  EXPECT_EQ(glb.substr(0, 4), "glTF");
  uint32_t length;
  memcpy(&length, &glb[8], 4);
  EXPECT_EQ(length, glb.size());
  EXPECT_EQ(glb.size() % 4, 0u);

  // ".gltf" in any case: JSON, and the buffer beside it under the stem.
  ASSERT_EQ(ExportGltf(model, (dir + "_b c.GLTF").c_str(), 1, &summary, &bad), GLTF_WRITTEN);
  std::string json = ReadAll(dir + "_b c.GLTF");
  // The buffer takes the file's stem without its folder, and the space is percent-encoded in the
  // uri.
  EXPECT_NE(json.find("\"uri\":\"rigvane_gltf_b%20c.bin\""), std::string::npos) << json.substr(json.size() - 200);
  EXPECT_GT(ReadAll(dir + "_b c.bin").size(), 0u);

  // A failed write leaves both files as they were.
  std::string before_json = ReadAll(dir + "_b c.GLTF"), before_bin = ReadAll(dir + "_b c.bin");
  // Making the JSON read-only forces the export to fail. Changing the end frame makes the new
  // contents differ, so unchanged files prove nothing was written. The mode is restored
  // afterwards, and a missing folder must fail too.
  chmod((dir + "_b c.GLTF").c_str(), 0400);
  model->motions[0]->SetEndFrame(60);
  EXPECT_EQ(ExportGltf(model, (dir + "_b c.GLTF").c_str(), 1, &summary, &bad), GLTF_NOT_WRITTEN);
  EXPECT_EQ(ReadAll(dir + "_b c.GLTF"), before_json);
  EXPECT_EQ(ReadAll(dir + "_b c.bin"), before_bin);
  chmod((dir + "_b c.GLTF").c_str(), 0600);
  EXPECT_EQ(ExportGltf(model, (dir + "_missing/x.glb").c_str(), 1, &summary, &bad), GLTF_NOT_WRITTEN);
  for (const char* name : {"_a.glb", "_b c.GLTF", "_b c.bin"}) remove((dir + name).c_str());
}

}  // namespace
