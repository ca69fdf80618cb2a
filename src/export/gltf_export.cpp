/*
 * Turns a model into glTF records and writes them either as a .gltf file with a .bin beside it or
 * as one .glb. BUILDER's steps must run in the order Skeleton, Objects, Animations. Objects needs
 * the bone-to-joint map that Skeleton fills, and Animations walks the joints and the object nodes
 * that the first two recorded. Whenever there are joints, node 0 is an "Armature" root, so joint i
 * is node i + 1. All motions draw whole-frame samples from one budget held by the builder.
 */
#include "export/gltf_export.h"

#include <math.h>
#include <string.h>

#include <unordered_map>

#include "anim/channel.h"
#include "anim/evaluate.h"
#include "anim/motbone.h"
#include "anim/motion.h"
#include "export/gltf_animation.h"
#include "export/gltf_mesh.h"
#include "export/gltf_skeleton.h"
#include "export/gltf_writer.h"
#include "base/codepage.h"
#include "host/file_replace.h"
#include "host/host_table.h"
#include "base/text.h"
#include "mesh/morph.h"
#include "mesh/obj.h"
#include "mesh/objvert.h"
#include "model/bone.h"
#include "model/model.h"

namespace {

// A colour component as the host shows it (sRGB) to glTF's linear factor.
float LinearColour(float c) {
  // Negative input and NaN both give 0.
  if (!(c > 0)) return 0;
  if (c >= 1) return 1;
  // The sRGB decoding curve: for example, 0.5 gives ((0.5 + 0.055) / 1.055)^2.4, about 0.214.
  return c <= 0.04045f ? c / 12.92f : static_cast<float>(pow((c + 0.055) / 1.055, 2.4));
}

// Channels without keys for a record that has no track in a motion: the
// values of the rest pose.
struct REST_CHANNELS {
  // With no keys, each channel evaluates to its default at every frame.
  DL_CHANNEL translation{DL_VALUE::Vec3(VEC3())};
  DL_CHANNEL rotation{DL_VALUE::Quat(QUAT())};
  DL_CHANNEL scale{DL_VALUE::Vec3(VEC3(1, 1, 1))};
  DL_CHANNEL weight{DL_VALUE::Float(0)};
  DL_CHANNEL visibility{DL_VALUE::Step(1)};
};

// Whether a channel ever differs from its rest value: keys, or another
// value without them.
bool Animated(const DL_CHANNEL& c, const DL_VALUE& rest) { return c.KeyCount() > 0 || c.default_value != rest; }

// node and mesh are indices into the asset's nodes and meshes.
struct OBJECT_NODE {
  const DL_OBJ* object;
  int node;
  int mesh;
};

class BUILDER {
 public:
  BUILDER(const DL_MODEL* model, float scale, GLTF_ASSET* asset, GLTF_SUMMARY* summary)
      : model_(model), scale_(scale), asset_(asset), summary_(summary) {}

  void Skeleton() {
    // The root is pushed first below, which places joint i at node i + 1 (JointNode).
    joints_ = RestJoints(model_, scale_);
    if (joints_.empty()) return;
    // The skeleton's root never moves: it is also the joint that holds
    // what no bone moves.
    GLTF_NODE root;
    root.name = "Armature";
    asset_->nodes.push_back(root);
    asset_->has_skin = true;
    // Skin joint 0 is the root node, with an identity inverse bind. It is also the skin index of
    // every joint node, because skin.joints[i + 1] is node i + 1.
    asset_->skin.joints.push_back(0);
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    asset_->skin.inverse_binds.assign(kIdentity, kIdentity + 16);
    for (size_t i = 0; i < joints_.size(); ++i) {
      const JOINT_REST& j = joints_[i];
      GLTF_NODE n;
      n.name = AnsiToUtf8(j.bone->name);
      // Joints without a parent bone hang under the root node 0.
      n.parent = j.parent >= 0 ? JointNode(j.parent) : 0;
      // This is the rest pose: identity rotation, zero translation and unit scale fed through the
      // joint's rest frame.
      JointLocal(joints_, static_cast<int>(i), QUAT(), VEC3(), VEC3(1, 1, 1), scale_, &n.translation, &n.rotation,
                 &n.scale);
      asset_->nodes.push_back(n);
      asset_->skin.joints.push_back(JointNode(static_cast<int>(i)));
      float m[16];
      InverseBind(j, m);
      asset_->skin.inverse_binds.insert(asset_->skin.inverse_binds.end(), m, m + 16);
      // The node index doubles as the joint's skin index, which is what StrongestInfluences
      // receives.
      joint_of_[j.bone] = JointNode(static_cast<int>(i));
      scaled_.push_back(false);
      // A scale channel is written later only when some motion animates this bone's scale.
      for (const DL_MOTBONE* t : j.bone->tracks.tracks)
        scaled_.back() = scaled_.back() || Animated(t->scl, DL_VALUE::Vec3(VEC3(1, 1, 1)));
    }
    summary_->joints = static_cast<int>(joints_.size());
  }

  void Objects() {
    // A model without a document has no host materials.
    int material_count = model_->document != nullptr ? MQDoc_GetMaterialCount(model_->document) : 0;
    for (const DL_OBJ* o : model_->objects) {
      GLTF_MESH mesh;
      // Skipped objects get no node and no mesh.
      if (!BuildObjectMesh(o, scale_, material_count, &mesh)) {
        ++summary_->skipped;
        continue;
      }
      // Host material indices are replaced by asset material indices; -1 (no material) maps to the
      // shared default.
      for (GLTF_PRIMITIVE& p : mesh.primitives) p.material = Material(p.material);
      GLTF_NODE node;
      node.name = mesh.name;
      node.mesh = static_cast<int>(asset_->meshes.size());
      const DL_BONE* carrier = o->obj_bone.Get();
      // A weighted object stays a root node. It is skinned only when some vertex actually follows
      // a bone other than the root.
      if (o->HasFlag(OBJ_USE_WEIGHT)) {
        node.skinned = Skin(o, &mesh);
      } else if (carrier != nullptr && joint_of_.count(carrier) > 0) {
        // Carried whole by its bone: the inverse of the joint's rest frame
        // puts the rest shape where it is.
        int joint = joint_of_[carrier] - 1;
        float m[16];
        InverseBind(joints_[joint], m);
        DQUAT r = joints_[joint].rotation;
        node.parent = JointNode(joint);
        // The conjugate of the unit rest rotation is its inverse; the translation is column 3 of
        // the column-major inverse bind.
        node.rotation = QUAT(static_cast<float>(-r.x), static_cast<float>(-r.y), static_cast<float>(-r.z),
                             static_cast<float>(r.w));
        node.translation = VEC3(m[12], m[13], m[14]);
      }
      for (const DL_OBJTRACK* t : o->tracks.tracks)
        node.visibility = node.visibility || Animated(t->visibility, DL_VALUE::Step(1));
      summary_->morph_targets += static_cast<int>(mesh.targets.size());
      // The index is taken before the push, so it is the new node's index.
      objects_.push_back({o, static_cast<int>(asset_->nodes.size()), node.mesh});
      asset_->nodes.push_back(node);
      asset_->meshes.push_back(std::move(mesh));
    }
    summary_->meshes = static_cast<int>(asset_->meshes.size());
  }

  // One animation per motion. False for a motion whose rate gives no time.
  bool Animations(const DL_MOT** bad_motion) {
    for (const DL_MOT* m : model_->motions) {
      // The reciprocal test rejects rates so small that 1 / rate overflows, such as 1e-40.
      // Animations pushed before the bad motion stay in the asset.
      if (!(m->rate > 0) || !isfinite(m->rate) || !isfinite(1.0f / m->rate)) {
        *bad_motion = m;
        return false;
      }
      GLTF_ANIMATION a;
      a.name = AnsiToUtf8(m->name);
      a.rate = m->rate;
      a.start_frame = m->start_frame;
      a.end_frame = m->end_frame;
      a.loop = m->Loops();
      for (size_t i = 0; i < joints_.size(); ++i) JointChannels(m, static_cast<int>(i), &a);
      for (const OBJECT_NODE& on : objects_) {
        // Weight channels are written only for meshes with targets, and visibility channels only
        // for nodes flagged in Objects.
        if (!asset_->meshes[on.mesh].targets.empty()) WeightChannel(m, on, &a);
        if (asset_->nodes[on.node].visibility) VisibilityChannel(m, on, &a);
      }
      asset_->animations.push_back(std::move(a));
    }
    summary_->animations = static_cast<int>(asset_->animations.size());
    return true;
  }

 private:
  int JointNode(int joint) const { return joint + 1; }

  int Material(int host_index) {
    // Slot 0 serves host index -1. Every entry starts at -1, meaning "not yet made", so each host
    // material is added once, in the order of first use.
    size_t slot = static_cast<size_t>(host_index + 1);
    if (material_of_.size() <= slot) material_of_.resize(slot + 1, -1);
    if (material_of_[slot] >= 0) return material_of_[slot];
    GLTF_MATERIAL m = {"default", {1, 1, 1, 1}};
    if (host_index >= 0) {
      MQMaterial h = MQDoc_GetMaterial(model_->document, host_index);
      if (h != nullptr) {
        char name[1024] = "";
        MQMat_GetName(h, name, sizeof name);
        MQColor c = {1, 1, 1};
        MQMat_GetColor(h, &c);
        float alpha = MQMat_GetAlpha(h);
        // Colours become linear. An alpha outside 0..1, or a NaN alpha, becomes 1.
        m = {AnsiToUtf8(name),
             {LinearColour(c.r), LinearColour(c.g), LinearColour(c.b), alpha >= 0 && alpha <= 1 ? alpha : 1}};
      }
    }
    material_of_[slot] = static_cast<int>(asset_->materials.size());
    asset_->materials.push_back(m);
    return material_of_[slot];
  }

  // Joints and weights for each vertex from its host vertex's list; false
  // (and none) when no vertex follows a bone.
  bool Skin(const DL_OBJ* o, GLTF_MESH* mesh) {
    if (joints_.empty()) return false;
    // There are four slots per host vertex. They are later copied out once for each mesh vertex,
    // because one host vertex can become several mesh vertices.
    std::vector<uint16_t> host_joints(o->vertices.size() * 4);
    std::vector<float> host_weights(o->vertices.size() * 4);
    bool moves = false;
    int over = 0;
    for (size_t v = 0; v < o->vertices.size(); ++v) {
      // A vertex with more than four influences is counted; only the strongest four are kept.
      if (StrongestInfluences(o->vertices[v]->weights, joint_of_, 0, &host_joints[v * 4], &host_weights[v * 4]) > 4)
        ++over;
      // Joint 0 is the root, so a vertex moves only when a slot names another joint with positive
      // weight.
      for (int k = 0; k < 4; ++k) moves = moves || (host_joints[v * 4 + k] != 0 && host_weights[v * 4 + k] > 0);
    }
    if (!moves) return false;
    // Over-four vertices are reported only for objects that end up skinned.
    summary_->over_four += over;
    for (uint32_t h : mesh->host_vertex) {
      // Each entry of host_vertex must be less than the host vertex count.
      mesh->joints.insert(mesh->joints.end(), &host_joints[h * 4], &host_joints[h * 4] + 4);
      mesh->weights.insert(mesh->weights.end(), &host_weights[h * 4], &host_weights[h * 4] + 4);
    }
    return true;
  }

  // A sampler of one channel: its samples' times, and the values that
  // `value` makes of the channel's value at each.
  template <typename F>
  GLTF_SAMPLER Sampled(const DL_MOT* m, const DL_CHANNEL& c, bool step, F value) {
    std::vector<SAMPLE> samples;
    ChannelSamples(c, m->start_frame, m->end_frame, step, &samples, &budget_);
    GLTF_SAMPLER s;
    s.step = step;
    // SampleTimes may drop samples, so values are taken only afterwards, from the samples it kept;
    // this keeps times and values the same length.
    SampleTimes(&samples, m->start_frame, m->rate, &s.times);
    // A "before" sample is evaluated just below its frame, giving the value held up to the key.
    for (const SAMPLE& x : samples) value(EvaluateChannel(c, ValueFrame(x)), &s.values);
    return s;
  }

  void JointChannels(const DL_MOT* m, int i, GLTF_ANIMATION* a) {
    const DL_MOTBONE* t = joints_[i].bone->tracks.Find(m);
    // A bone with no track in this motion uses the rest channels.
    const DL_CHANNEL& trs = t != nullptr ? t->trs : rest_.translation;
    const DL_CHANNEL& rot = t != nullptr ? t->rot : rest_.rotation;
    const DL_CHANNEL& scl = t != nullptr ? t->scl : rest_.scale;
    int node = JointNode(i);
    // Each key value goes through JointLocal with the other two parts at rest, giving a
    // node-local, scaled translation. The rotation channel below is made the same way.
    a->channels.push_back({node, PATH_TRANSLATION, Sampled(m, trs, false, [&](const DL_VALUE& v, std::vector<float>* out) {
                             VEC3 tr, s;
                             QUAT r;
                             JointLocal(joints_, i, QUAT(), v.AsVec3(), VEC3(1, 1, 1), scale_, &tr, &r, &s);
                             out->insert(out->end(), {tr.x, tr.y, tr.z});
                           })});
    a->channels.push_back({node, PATH_ROTATION, Sampled(m, rot, false, [&](const DL_VALUE& v, std::vector<float>* out) {
                             VEC3 tr, s;
                             QUAT r;
                             JointLocal(joints_, i, v.AsQuat(), VEC3(), VEC3(1, 1, 1), scale_, &tr, &r, &s);
                             out->insert(out->end(), {r.x, r.y, r.z, r.w});
                           })});
    if (scaled_[i])
      a->channels.push_back({node, PATH_SCALE, Sampled(m, scl, false, [](const DL_VALUE& v, std::vector<float>* out) {
                               VEC3 s = v.AsVec3();
                               out->insert(out->end(), {s.x, s.y, s.z});
                             })});
  }

  // The morph weights of one object: every target's keys, and where a
  // group's weights add up to 1 or more (the plug-in then scales them
  // down, which no line follows), every whole frame.
  void WeightChannel(const DL_MOT* m, const OBJECT_NODE& on, GLTF_ANIMATION* a) {
    const DL_OBJ* o = on.object;
    std::vector<const DL_CHANNEL*> channels;
    std::vector<int32_t> groups;
    std::vector<SAMPLE> samples;
    for (const DL_MORPH* t : o->morphs) {
      const DL_MORPHTRACK* track = t->tracks.Find(m);
      channels.push_back(track != nullptr ? &track->weight : &rest_.weight);
      groups.push_back(t->group);
      // The samples of every target go into one list, which is then sorted and deduplicated.
      ChannelSamples(*channels.back(), m->start_frame, m->end_frame, false, &samples, &budget_);
    }
    MergeSamples(&samples);
    size_t n = channels.size();
    auto weights = [&](const SAMPLE& x, bool limited, float* w) {
      for (size_t i = 0; i < n; ++i) w[i] = EvaluateChannel(*channels[i], ValueFrame(x)).AsFloat();
      if (limited) LimitGroupWeights(groups.data(), w, n);
    };
    // True when LimitGroupWeights would change some weight at this sample.
    auto limited = [&](const SAMPLE& x) {
      std::vector<float> w(n);
      weights(x, false, w.data());
      std::vector<float> capped = w;
      LimitGroupWeights(groups.data(), capped.data(), n);
      return capped != w;
    };
    // The count is fixed before the loop because AddWholeFrames appends to samples. For example,
    // with samples at frames 0 and 10 and limiting at either end, frames 1 to 9 are added.
    size_t count = samples.size();
    for (size_t k = 1; k < count; ++k)
      if (limited(samples[k - 1]) || limited(samples[k]))
        AddWholeFrames(samples[k - 1].frame, samples[k].frame, &samples, &budget_);
    // The appended frames are sorted into place.
    MergeSamples(&samples);
    GLTF_SAMPLER s;
    SampleTimes(&samples, m->start_frame, m->rate, &s.times);
    // The values hold n weights per time, one row for each sample.
    s.values.resize(samples.size() * n);
    for (size_t k = 0; k < samples.size(); ++k) weights(samples[k], true, &s.values[k * n]);
    a->channels.push_back({on.node, PATH_WEIGHTS, s});
  }

  void VisibilityChannel(const DL_MOT* m, const OBJECT_NODE& on, GLTF_ANIMATION* a) {
    const DL_OBJTRACK* t = on.object->tracks.Find(m);
    // Stepped sampling; each value becomes 0 or 1.
    GLTF_SAMPLER s = Sampled(m, t != nullptr ? t->visibility : rest_.visibility, true,
                             [](const DL_VALUE& v, std::vector<float>* out) { out->push_back(v.AsInt() != 0 ? 1 : 0); });
    // A stepped value that repeats the one before it changes nothing; the
    // last sample stays, as it gives the animation its length.
    GLTF_SAMPLER kept;
    kept.step = true;
    for (size_t k = 0; k < s.times.size(); ++k) {
      bool last = k + 1 == s.times.size();
      // Each value is compared with the last one kept; the first sample is always kept.
      if (k > 0 && !last && s.values[k] == kept.values.back()) continue;
      kept.times.push_back(s.times[k]);
      kept.values.push_back(s.values[k]);
    }
    a->channels.push_back({on.node, PATH_VISIBLE, kept});
  }

  const DL_MODEL* model_;
  float scale_;
  GLTF_ASSET* asset_;
  GLTF_SUMMARY* summary_;
  std::vector<JOINT_REST> joints_;
  std::vector<bool> scaled_;  // per joint: some motion keys its scale
  std::unordered_map<const DL_BONE*, int> joint_of_;  // bone -> its joint in the skin
  std::vector<int> material_of_;                      // host material + 1 -> material
  std::vector<OBJECT_NODE> objects_;
  REST_CHANNELS rest_;
  long budget_ = GLTF_WHOLE_FRAME_BUDGET;
};

// The file name of a path as UTF-8: the system's paths are in the ANSI code
// page on Windows and UTF-8 elsewhere.
std::string FileNameUtf8(const std::string& path) {
  // The name starts after the last '\\', '/' or ':'.
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
#ifdef _WIN32
    // Skipping the second byte of a double-byte character stops a trail byte equal to '\\' from
    // being taken as a separator.
    if (IsLeadByte(c) && i + 1 < path.size()) {
      ++i;
      continue;
    }
#endif
    if (c == '\\' || c == '/' || c == ':') start = i + 1;
  }
  std::string name = path.substr(start);
#ifdef _WIN32
  return AnsiToUtf8(name.c_str());
#else
  return name;
#endif
}

bool EndsWithGltf(const std::string& path) {
  if (path.size() < 5) return false;
  std::string end = path.substr(path.size() - 5);
  // The extension is matched without regard to ASCII case, so ".GLTF" also matches.
  for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return end == ".gltf";
}

}  // namespace

// NaN fails the first test; infinity fails the second.
bool GltfScaleUsable(float scale) { return scale > 0 && isfinite(scale); }

std::vector<const DL_OBJ*> ExportedObjects(const DL_MODEL* model) {
  std::vector<const DL_OBJ*> list;
  int material_count = model->document != nullptr ? MQDoc_GetMaterialCount(model->document) : 0;
  for (const DL_OBJ* o : model->objects) {
    GLTF_MESH mesh;
    // The same test as the export uses; the mesh itself is discarded.
    if (BuildObjectMesh(o, 1, material_count, &mesh)) list.push_back(o);
  }
  return list;
}

GLTF_RESULT BuildGltfAsset(const DL_MODEL* model, float scale, GLTF_ASSET* asset, GLTF_SUMMARY* summary,
                           const DL_MOT** bad_motion) {
  *asset = GLTF_ASSET();
  *summary = GLTF_SUMMARY();
  *bad_motion = nullptr;
  // The outputs are reset before any check, so every failure returns them empty.
  if (!GltfScaleUsable(scale)) return GLTF_BAD_SCALE;
  BUILDER b(model, scale, asset, summary);
  b.Skeleton();
  b.Objects();
  // Joints that deform nothing are nodes alone: a skin no mesh uses is none.
  bool skinned = false;
  for (const GLTF_NODE& n : asset->nodes) skinned = skinned || n.skinned;
  // A skin that no node uses is dropped, although its joint nodes remain.
  asset->has_skin = asset->has_skin && skinned;
  // No joints and no exportable objects.
  if (asset->nodes.empty()) return GLTF_EMPTY;
  if (!b.Animations(bad_motion)) return GLTF_BAD_RATE;
  return GLTF_WRITTEN;
}

GLTF_RESULT ExportGltf(const DL_MODEL* model, const char* path, float scale, GLTF_SUMMARY* summary,
                       const DL_MOT** bad_motion) {
  GLTF_ASSET asset;
  GLTF_RESULT r = BuildGltfAsset(model, scale, &asset, summary, bad_motion);
  if (r != GLTF_WRITTEN) return r;
  std::string file = path != nullptr ? path : "";
  std::string json, bin;
  if (EndsWithGltf(file)) {
    // The .bin replaces the .gltf extension, and the JSON names it by file name alone.
    std::string bin_path = file.substr(0, file.size() - 5) + ".bin";
    if (!FormatGltf(asset, FileNameUtf8(bin_path).c_str(), &json, &bin)) return GLTF_NOT_FINITE;
    // The .bin comes first in the list, followed by the .gltf.
    FILE_BYTES files[2] = {{bin_path.c_str(), bin.data(), bin.size()}, {file.c_str(), json.data(), json.size()}};
    // A buffer of nothing needs no file.
    return WriteFilesReplacing(bin.empty() ? files + 1 : files, bin.empty() ? 1 : 2) ? GLTF_WRITTEN
                                                                                    : GLTF_NOT_WRITTEN;
  }
  // A null buffer name, for the .glb, which carries the bytes itself.
  if (!FormatGltf(asset, nullptr, &json, &bin)) return GLTF_NOT_FINITE;
  std::string glb;
  // PackGlb refusing is reported as GLTF_TOO_LARGE.
  if (!PackGlb(json, bin, &glb)) return GLTF_TOO_LARGE;
  return WriteFileReplacing(file.c_str(), glb.data(), glb.size()) ? GLTF_WRITTEN : GLTF_NOT_WRITTEN;
}
