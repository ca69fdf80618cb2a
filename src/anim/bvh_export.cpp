/*
 * Writes one motion as BVH text. ExportRoot picks the tree, and FormatBvhMotion checks the rate
 * and the frame range and lists that tree's joints with their tracks. It then evaluates every
 * track once per frame and hands each pose to WriteBvhFrame. Frames run in increasing order, so
 * each channel can keep a cursor from one evaluation to the next. ExportBvhMotion adds only the
 * file write.
 */
#include "anim/bvh_export.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "anim/bvh_import.h"
#include "anim/bvh_writer.h"
#include "anim/evaluate.h"
#include "anim/motion.h"
#include "base/log.h"
#include "model/bone.h"
#include "model/model.h"

DL_BONE* ExportRoot(const DL_MODEL* model) {
  DL_BONE* b = model->current_bone;
  // With no current bone, or one no longer in the model, the first top-level bone is used.
  if (b == nullptr || !model->HasBone(b)) return model->first_bone;
  while (b->parent != nullptr) b = b->parent;
  return b;
}

bool FormatBvhMotion(const DL_MODEL* model, const DL_MOT* m, std::string* out, const UMESS& sink) {
  if (m == nullptr) {
    SendLine(sink, "書き出すモーションがありません");
    return false;
  }
  DL_BONE* root = ExportRoot(model);
  if (root == nullptr) {
    SendLine(sink, "書き出すボーンがありません");
    return false;
  }
  float frame_time = 1.0f / m->rate;
  // frame_time is checked as well, because a tiny positive rate can still make 1 / rate infinite;
  // !(rate > 0) also rejects NaN.
  if (!(m->rate > 0) || !std::isfinite(m->rate) || !std::isfinite(frame_time)) {
    SendLine(sink, "再生レート(%f)ではBVHファイルを書き出せません", m->rate);
    return false;
  }

  std::vector<BVH_JOINT_OUT> joints;
  std::vector<const DL_MOTBONE*> tracks;
  std::unordered_map<const DL_BONE*, int> index;
  bool scaled = false;
  size_t per_frame = 0;
  for (const DL_BONE* b = root; b != nullptr; b = b->NextBelow(root)) {
    const DL_MOTBONE* t = b->tracks.Find(m);
    int parent = b == root ? -1 : index[b->parent];
    index[b] = static_cast<int>(joints.size());
    // Position channels are written only where the track has translation keys, so per_frame counts
    // 6 values for those joints and 3 for the rest.
    joints.push_back({b, parent, t != nullptr && t->trs.KeyCount() > 0});
    tracks.push_back(t);
    scaled = scaled || (t != nullptr && t->scl.KeyCount() > 0);
    per_frame += joints.back().positions ? 6 : 3;
  }
  int top_level = 0;
  for (const DL_BONE* b = model->first_bone; b != nullptr; b = b->next) ++top_level;
  if (top_level > 1)
    SendLine(sink, "ボーン「%s」のツリーを書き出します(トップレベルのボーン%d個のうち1個)", root->name, top_level);
  if (scaled) SendLine(sink, "スケールのキーはBVHファイルに書き出されません");

  double span = static_cast<double>(m->end_frame) - m->start_frame;
  // Written as !(span >= 1) so that a NaN span also fails.
  if (!(span >= 1)) {
    SendLine(sink, "フレーム範囲(%f - %f)に書き出すフレームがありません", m->start_frame, m->end_frame);
    return false;
  }
  // Caps the total at BVH_MAX_VALUES: with 30 values a frame, at most 8388608 / 30 = 279620
  // frames.
  if (span > static_cast<double>(BVH_MAX_VALUES / per_frame)) {
    SendLine(sink, "フレーム数(%.0f)が多すぎて書き出せません", span);
    return false;
  }
  // Truncates, so a span of 2.5 writes two frames, start_frame and start_frame + 1.
  int32_t frames = static_cast<int32_t>(span);

  out->clear();
  // About eight bytes a value.
  out->reserve(static_cast<size_t>(frames) * per_frame * 8 + joints.size() * 200);
  // A failed hierarchy still gets the motion header, but no frames, since the loop tests ok.
  bool ok = WriteBvhHierarchy(joints, BVH_SCALE, out);
  WriteBvhMotionHeader(frames, frame_time, out);
  std::vector<BVH_POSE_OUT> poses(joints.size());
  // Each channel keeps its own cursor across frames, which only ever increase.
  std::vector<int> cursors(2 * joints.size(), 0);  // translation and rotation of each joint
  for (int32_t i = 0; i < frames && ok; ++i) {
    float f = m->start_frame + static_cast<float>(i);
    for (size_t j = 0; j < joints.size(); ++j) {
      const DL_MOTBONE* t = tracks[j];
      // A joint without a track keeps its default pose in every frame.
      if (t == nullptr) continue;  // the rest pose
      poses[j].translation = EvaluateChannelForward(t->trs, f, &cursors[2 * j]).AsVec3();
      poses[j].rotation = EvaluateChannelForward(t->rot, f, &cursors[2 * j + 1]).AsQuat();
    }
    ok = WriteBvhFrame(joints, poses.data(), BVH_SCALE, out);
  }
  if (!ok) SendLine(sink, "BVHファイルに書けない値(無限大など)があります");
  return ok;
}

bool ExportBvhMotion(const DL_MODEL* model, const DL_MOT* m, const char* path, const UMESS& sink) {
  std::string text;
  return FormatBvhMotion(model, m, &text, sink) && WriteBvhFile(path, text, sink);
}
