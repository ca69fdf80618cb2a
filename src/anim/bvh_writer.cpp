#include "anim/bvh_writer.h"

#include <charconv>
#include <cmath>

#include "anim/bvh_reader.h"
#include "base/log.h"
#include "host/file_replace.h"
#include "model/bone.h"

namespace {

void Indent(size_t depth, std::string* out) { out->append(2 * depth, ' '); }

// v / scale as the file's float, when the import gives back a finite value.
bool AppendScaled(double v, float scale, std::string* out) {
  float f = static_cast<float>(v / scale);
  if (!std::isfinite(f) || !std::isfinite(f * scale)) return false;
  AppendBvhNumber(f, out);
  return true;
}

bool AppendOffset(const VEC3& p, const VEC3* from, float scale, size_t depth, std::string* out) {
  Indent(depth, out);
  *out += "OFFSET";
  double o[3] = {p.x, p.y, p.z};
  if (from != nullptr) o[0] -= from->x, o[1] -= from->y, o[2] -= from->z;
  for (double v : o) {
    *out += ' ';
    if (!AppendScaled(v, scale, out)) return false;
  }
  *out += '\n';
  return true;
}

}  // namespace

void AppendBvhNumber(float v, std::string* out) {
  // A zero is "0", whatever its sign: it reads back as the same pose.
  if (v == 0) {
    out->push_back('0');
    return;
  }
  // A capture holds hundreds of thousands of numbers, and the general
  // conversion is slow: the usual magnitudes are rounded to 6 significant
  // digits, then 7, 8, 9 until the decimal reads back as v. The check
  // divides an exact integer by an exact power of ten, which rounds as the
  // reader's conversion does.
  static const double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13};
  static const double kAbove[] = {1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
  double a = std::fabs(static_cast<double>(v));
  if (a >= 1e-4 && a < 1e8) {
    int e = -4;  // a is in [10^e, 10^(e+1))
    while (e < 7 && a >= kAbove[e + 4]) ++e;
    for (int digits = 6; digits <= 9; ++digits) {
      int places = digits - 1 - e;
      if (places < 0) places = 0;
      uint64_t n = static_cast<uint64_t>(a * kPow10[places] + 0.5);
      if (static_cast<float>(static_cast<double>(n) / kPow10[places]) != static_cast<float>(a)) continue;
      // The digits from the last, with at least one before the point.
      char d[24];
      int length = 0;
      for (uint64_t x = n; x != 0 || length == 0; x /= 10)
        d[length++] = static_cast<char>('0' + x % 10);
      while (length <= places) d[length++] = '0';
      int zeros = 0;  // after the last digit that counts
      while (zeros < places && d[zeros] == '0') ++zeros;
      char text[32];
      char* p = text;
      if (v < 0) *p++ = '-';
      for (int k = length - 1; k >= places; --k) *p++ = d[k];
      if (zeros < places) *p++ = '.';
      for (int k = places - 1; k >= zeros; --k) *p++ = d[k];
      out->append(text, static_cast<size_t>(p - text));
      return;
    }
  }
  // The longest: a denormal, 45 places after the point.
  char buffer[64];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
  out->append(buffer, static_cast<size_t>(r.ptr - buffer));
}

std::string BvhJointName(const char* name) {
  std::string out;
  for (size_t i = 0; name[i] != '\0'; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    // Any second byte of a pair is safe, even a bracket; a blank or control
    // byte is no second byte of a character and would end the name elsewhere.
    if (BvhLeadByte(c) && static_cast<unsigned char>(name[i + 1]) >= 0x21) {
      out += name[i];
      out += name[++i];
    } else {
      out += BvhLeadByte(c) || BvhNameEnd(c) ? '_' : name[i];
    }
  }
  return out.empty() ? "_" : out;
}

void BvhAngles(const QUAT& q, float* z, float* x, float* y) {
  double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
  double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
  // The pose matrix of a zero quaternion is the identity.
  if (n == 0) qw = n = 1;
  qx /= n, qy /= n, qz /= n, qw /= n;
  // The rotation as a matrix on column vectors; the import builds it as
  // Rz(z) Rx(x) Ry(y).
  double c00 = 1 - 2 * (qy * qy + qz * qz), c01 = 2 * (qx * qy - qw * qz);
  double c10 = 2 * (qx * qy + qw * qz), c11 = 1 - 2 * (qx * qx + qz * qz);
  double c20 = 2 * (qx * qz - qw * qy), c21 = 2 * (qy * qz + qw * qx), c22 = 1 - 2 * (qx * qx + qy * qy);
  double cx = std::sqrt(c20 * c20 + c22 * c22);
  double ax = std::atan2(c21, cx), ay, az;
  if (cx > 1e-12) {
    ay = std::atan2(-c20, c22);
    az = std::atan2(-c01, c11);
  } else {
    // X turned a quarter: Y and Z turn about the same axis, Z takes it all.
    ay = 0;
    az = std::atan2(c10, c00);
  }
  // Degrees by the import's own factor, so that reading them undoes this.
  const double k = 0.017453292f;
  *z = static_cast<float>(az / k);
  *x = static_cast<float>(ax / k);
  *y = static_cast<float>(ay / k);
}

bool WriteBvhHierarchy(const std::vector<BVH_JOINT_OUT>& joints, float scale, std::string* out) {
  std::vector<int> children(joints.size(), 0);
  for (const BVH_JOINT_OUT& j : joints)
    if (j.parent >= 0) ++children[static_cast<size_t>(j.parent)];
  *out += "HIERARCHY\n";
  std::vector<int> open;  // the joints whose braces are open, outermost first
  auto close = [&]() {
    const DL_BONE* b = joints[static_cast<size_t>(open.back())].bone;
    bool ok = true;
    if (children[static_cast<size_t>(open.back())] == 0) {
      Indent(open.size(), out);
      *out += "End Site\n";
      Indent(open.size(), out);
      *out += "{\n";
      ok = AppendOffset(b->target, &b->pivot, scale, open.size() + 1, out);
      Indent(open.size(), out);
      *out += "}\n";
    }
    open.pop_back();
    Indent(open.size(), out);
    *out += "}\n";
    return ok;
  };
  for (size_t i = 0; i < joints.size(); ++i) {
    const BVH_JOINT_OUT& j = joints[i];
    while (!open.empty() && open.back() != j.parent)
      if (!close()) return false;
    Indent(open.size(), out);
    *out += (i == 0 ? "ROOT " : "JOINT ") + BvhJointName(j.bone->name) + "\n";
    Indent(open.size(), out);
    *out += "{\n";
    const VEC3* from = j.parent >= 0 ? &joints[static_cast<size_t>(j.parent)].bone->pivot : nullptr;
    open.push_back(static_cast<int>(i));
    if (!AppendOffset(j.bone->pivot, from, scale, open.size(), out)) return false;
    Indent(open.size(), out);
    *out += j.positions ? "CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                        : "CHANNELS 3 Zrotation Xrotation Yrotation\n";
  }
  while (!open.empty())
    if (!close()) return false;
  return true;
}

void WriteBvhMotionHeader(int32_t frames, float frame_time, std::string* out) {
  *out += "MOTION\nFrames: " + std::to_string(frames) + "\nFrame Time: ";
  AppendBvhNumber(frame_time, out);
  *out += '\n';
}

bool WriteBvhFrame(const std::vector<BVH_JOINT_OUT>& joints, const BVH_POSE_OUT* poses, float scale,
                   std::string* out) {
  bool first = true;
  auto append = [&](float v) {
    if (!first) *out += ' ';
    first = false;
    AppendBvhNumber(v, out);
    return std::isfinite(v);
  };
  for (size_t i = 0; i < joints.size(); ++i) {
    const BVH_POSE_OUT& p = poses[i];
    if (joints[i].positions) {
      for (float t : {p.translation.x, p.translation.y, p.translation.z}) {
        float v = static_cast<float>(static_cast<double>(t) / scale);
        if (!append(v) || !std::isfinite(v * scale)) return false;
      }
    }
    float z, x, y;
    BvhAngles(p.rotation, &z, &x, &y);
    if (!append(z) || !append(x) || !append(y)) return false;
  }
  *out += '\n';
  return true;
}

bool WriteBvhFile(const char* path, const std::string& text, const UMESS& sink) {
  if (!WriteFileReplacing(path, text.data(), text.size())) {
    SendLine(sink, "%s に書き込めませんでした", path);
    return false;
  }
  SendLine(sink, "%s を書き出しました", path);
  return true;
}
