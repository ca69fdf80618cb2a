// A second BVH reader, independent of the plug-in's: double precision,
// column vectors, world positions by forward kinematics. Tests compare the
// plug-in's import and export against it.
#pragma once

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <array>
#include <string>
#include <vector>

// parent is an index into REF_BVH::joints, -1 for the root; channels keep the names as written,
// such as "Zrotation".
struct REF_JOINT {
  int parent;
  std::string name;
  double offset[3] = {0, 0, 0};
  std::vector<std::string> channels;
  bool end_site = false;
  double end[3] = {0, 0, 0};
};

struct REF_BVH {
  int declared_frames = 0;
  double frame_time = 0;
  std::vector<REF_JOINT> joints;
  // One row per frame read; each row holds the values of every joint's channels in joint order.
  std::vector<std::vector<double>> frames;
};

typedef std::array<double, 3> REF_POINT;

// Splits the text on whitespace, then walks the hierarchy with a stack of open joint indices; an
// End Site's braces are tracked by in_end and never pushed, so joints are appended in file order
// with their parents always before them.
inline bool ParseReference(const std::string& text, REF_BVH* out) {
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
      if (i < tok.size()) j.name = tok[i++];
      out->joints.push_back(j);
    } else if (t == "End") {
      // Skips "Site".
      ++i;
      in_end = true;
    } else if (t == "{") {
      // A brace after ROOT or JOINT makes the joint just added the parent of the joints that
      // follow.
      if (!in_end) stack.push_back(static_cast<int>(out->joints.size()) - 1);
    } else if (t == "}") {
      if (in_end) in_end = false;
      else if (!stack.empty()) stack.pop_back();
    } else if (t == "OFFSET" && !out->joints.empty() && i + 3 <= tok.size()) {
      double* o = in_end ? out->joints.back().end : out->joints.back().offset;
      for (int k = 0; k < 3; ++k) o[k] = atof(tok[i++].c_str());
      if (in_end) out->joints.back().end_site = true;
    } else if (t == "CHANNELS" && !out->joints.empty() && i < tok.size()) {
      int count = atoi(tok[i++].c_str());
      for (int k = 0; k < count && i < tok.size(); ++k) out->joints.back().channels.push_back(tok[i++]);
    }
  }
  // MOTION, "Frames:", the count, "Frame", "Time:" and the time need six tokens.
  if (i + 6 > tok.size() || out->joints.empty()) return false;
  i += 2;  // MOTION Frames:
  int frames = atoi(tok[i++].c_str());
  out->declared_frames = frames;
  i += 2;  // Frame Time:
  out->frame_time = atof(tok[i++].c_str());
  size_t per = 0;
  for (const REF_JOINT& j : out->joints) per += j.channels.size();
  // Stops at the first incomplete frame, so frames may hold fewer rows than declared_frames.
  for (int f = 0; f < frames && i + per <= tok.size(); ++f) {
    std::vector<double> v;
    for (size_t k = 0; k < per; ++k) v.push_back(atof(tok[i++].c_str()));
    out->frames.push_back(v);
  }
  return true;
}

inline bool ReadReference(const std::string& path, REF_BVH* out) {
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::string text;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  fclose(f);
  return ParseReference(text, out);
}

typedef double M3[3][3];

inline void RefRot(char axis, double deg, M3 out) {
  double a = deg * 3.14159265358979323846 / 180, c = cos(a), s = sin(a);
  double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Picks the pair of rows turned by the axis: X turns rows 1 and 2, Y rows 2 and 0, Z rows 0 and
  // 1, giving the right-handed rotation for column vectors.
  int i = axis == 'X' ? 1 : 0, j = axis == 'Z' ? 1 : 2;
  if (axis == 'Y') i = 2, j = 0;
  m[i][i] = c, m[i][j] = -s, m[j][i] = s, m[j][j] = c;
  memcpy(out, m, sizeof m);
}

inline void RefMul(const M3 a, const M3 b, M3 out) {
  // Builds into r first so that out may be a or b, as in RefMul(r, a, r).
  M3 r;
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) r[x][y] = a[x][0] * b[0][y] + a[x][1] * b[1][y] + a[x][2] * b[2][y];
  memcpy(out, r, sizeof r);
}

// Rest pivots of the joints: the scaled sums of the offsets.
inline std::vector<REF_POINT> ReferenceRest(const REF_BVH& ref, double scale) {
  std::vector<REF_POINT> rest(ref.joints.size());
  for (size_t j = 0; j < ref.joints.size(); ++j)
    for (int k = 0; k < 3; ++k)
      rest[j][k] = scale * ref.joints[j].offset[k] + (ref.joints[j].parent >= 0 ? rest[ref.joints[j].parent][k] : 0);
  return rest;
}

typedef std::array<double, 9> REF_ORIENT;  // a world rotation, row-major, column vectors

// World positions of every joint at a frame, and of the End Site points of
// the joints that have one (ends[j]; untouched for the others): a position
// channel's value is added to its component of the offset, rotations turn
// in the declared order. With orient, every joint's world rotation too.
inline std::vector<REF_POINT> ReferencePose(const REF_BVH& ref, size_t frame, double scale,
                                            std::vector<REF_POINT>* ends = nullptr,
                                            std::vector<REF_ORIENT>* orient_out = nullptr) {
  std::vector<REF_POINT> world(ref.joints.size());
  std::vector<REF_ORIENT> orient(ref.joints.size());
  if (ends != nullptr) ends->assign(ref.joints.size(), REF_POINT{{0, 0, 0}});
  size_t at = 0;
  for (size_t j = 0; j < ref.joints.size(); ++j) {
    const REF_JOINT& joint = ref.joints[j];
    double local_pos[3] = {joint.offset[0], joint.offset[1], joint.offset[2]};
    M3 r = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const std::string& ch : joint.channels) {
      // at runs across all joints' channels, following the layout of the frame row.
      double v = ref.frames[frame][at++];
      // The second letter tells Xposition from Xrotation, and ch[0] - 'X' gives the index 0 to 2.
      if (ch[1] == 'p') {
        local_pos[ch[0] - 'X'] = joint.offset[ch[0] - 'X'] + v;
      } else {
        M3 a;
        RefRot(ch[0], v, a);
        // Multiplying on the right composes the rotations in the declared order: R = R1 R2 R3.
        RefMul(r, a, r);
      }
    }
    int p = joint.parent;
    M3 parent_r = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double parent_w[3] = {0, 0, 0};
    if (p >= 0) {
      memcpy(parent_r, orient[p].data(), sizeof parent_r);
      for (int k = 0; k < 3; ++k) parent_w[k] = world[p][k];
    }
    for (int k = 0; k < 3; ++k)
      world[j][k] = parent_w[k] + scale * (parent_r[k][0] * local_pos[0] + parent_r[k][1] * local_pos[1] +
                                           parent_r[k][2] * local_pos[2]);
    M3 o;
    RefMul(parent_r, r, o);
    memcpy(orient[j].data(), o, sizeof o);
    if (ends != nullptr && joint.end_site)
      for (int k = 0; k < 3; ++k)
        (*ends)[j][k] = world[j][k] + scale * (o[k][0] * joint.end[0] + o[k][1] * joint.end[1] + o[k][2] * joint.end[2]);
  }
  if (orient_out != nullptr) *orient_out = orient;
  return world;
}
