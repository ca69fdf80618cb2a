// BVH text read the way the tests need it: the reader's verdict, its
// messages and the document.
#pragma once

#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <string>
#include <vector>

#include "anim/bvh_reader.h"
#include "anim/motion.h"
#include "model/bone.h"
#include "model/model.h"

struct BVH_READ {
  bool ok;
  std::vector<std::string> messages;
  BVH_DOC doc;
};

inline void CollectMessage(void* user, const char* text) { static_cast<std::vector<std::string>*>(user)->push_back(text); }

inline void ReadBvhText(const std::string& text, BVH_READ* r) {
  UMESS sink;
  sink.Bind(&r->messages, CollectMessage);
  r->ok = ReadBvhBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "t.bvh", &r->doc, sink);
}

// The folder of the shared captures beside the checkout, or empty when
// they are not there.
inline std::string CaptureDir() {
  std::string dir = std::string(RIGVANE_DATA_DIR) + "/bvh/";
  FILE* f = fopen((dir + "dataset-2_walk_active_005.bvh").c_str(), "rb");
  if (f == nullptr) return std::string();
  fclose(f);
  return dir;
}

inline const char* const kTwoJoints =
    "HIERARCHY\n"
    "ROOT hip\n"
    "{\n"
    "  OFFSET 0 90 0\n"
    "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
    "  JOINT knee\n"
    "  {\n"
    "    OFFSET 0 10 0\n"
    "    CHANNELS 3 Zrotation Xrotation Yrotation\n"
    "    End Site\n"
    "    {\n"
    "      OFFSET 0 1.5e+01 0\n"
    "    }\n"
    "  }\n"
    "}\n"
    "MOTION\n"
    "Frames: 2\n"
    "Frame Time: 0.0333333\n"
    "1 2 3 10 20 30 1.87007e-05 0 0\n"
    "4 5 6 0 0 90 0 -45 0\n";

// Names for a test's own files, unique, in the temporary folder; every
// name given out is removed at the end, with the writer's temporary name.
struct TEST_FILES {
  std::string base;
  std::vector<std::string> made;
  TEST_FILES() {
    char path[] = "/tmp/rigvane_bvh_XXXXXX";
    int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    base = path;
  }
  ~TEST_FILES() {
    for (const std::string& p : made) {
      chmod(p.c_str(), 0644);
      remove(p.c_str());
      remove((p + ".tmp").c_str());
    }
    remove(base.c_str());
  }
  std::string Name(const std::string& suffix) {
    made.push_back(base + suffix);
    return made.back();
  }
};

inline bool FileExists(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  if (f != nullptr) fclose(f);
  return f != nullptr;
}

inline std::string FileText(const std::string& path) {
  std::string text;
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return text;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  fclose(f);
  return text;
}

inline void PutFile(const std::string& path, const std::string& text) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

// The posed pivot and target of every bone, in preorder, at frame f of the
// current motion after a full pose update.
inline std::vector<VEC3> PosedPoints(DL_MODEL* m, float f) {
  m->current_motion->SetCurrentFrame(f);
  m->FullPoseUpdate();
  std::vector<VEC3> points;
  for (const DL_BONE* b = m->first_bone; b != nullptr; b = b->NextInPreorder()) {
    points.push_back(b->PosedPivot());
    points.push_back(b->PosedTarget());
  }
  return points;
}

// The rest points: pivot and target of every bone, in preorder.
inline std::vector<VEC3> RestPoints(const DL_MODEL& m) {
  std::vector<VEC3> points;
  for (const DL_BONE* b = m.first_bone; b != nullptr; b = b->NextInPreorder()) {
    points.push_back(b->pivot);
    points.push_back(b->target);
  }
  return points;
}

// The size of the skeleton: the diagonal of the box around its rest points.
inline float SkeletonSize(const DL_MODEL& m) {
  std::vector<VEC3> p = RestPoints(m);
  if (p.empty()) return 0;
  VEC3 lo = p[0], hi = p[0];
  for (const VEC3& v : p) {
    lo = VEC3(fminf(lo.x, v.x), fminf(lo.y, v.y), fminf(lo.z, v.z));
    hi = VEC3(fmaxf(hi.x, v.x), fmaxf(hi.y, v.y), fmaxf(hi.z, v.z));
  }
  return (hi - lo).Length();
}

// Two lists of points agree within tolerance, point by point.
inline ::testing::AssertionResult SamePoints(const std::vector<VEC3>& a, const std::vector<VEC3>& b, float tolerance) {
  if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " points against " << b.size();
  for (size_t i = 0; i < a.size(); ++i)
    if (!((a[i] - b[i]).Length() <= tolerance))
      return ::testing::AssertionFailure() << "point " << i << ": (" << a[i].x << ", " << a[i].y << ", " << a[i].z
                                           << ") against (" << b[i].x << ", " << b[i].y << ", " << b[i].z << ")";
  return ::testing::AssertionSuccess();
}

// The bones' names and parents (by preorder index), in preorder.
inline std::string BoneTree(const DL_MODEL& m) {
  std::string s;
  std::vector<const DL_BONE*> seen;
  for (const DL_BONE* b = m.first_bone; b != nullptr; b = b->NextInPreorder()) {
    int parent = -1;
    for (size_t i = 0; i < seen.size(); ++i)
      if (seen[i] == b->parent) parent = static_cast<int>(i);
    s += std::string(b->name) + "<" + std::to_string(parent) + " ";
    seen.push_back(b);
  }
  return s;
}
