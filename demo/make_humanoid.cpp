// make_humanoid CHARACTER.xml SKELETON.bvh [--without JOINT]: the
// demonstration's character as a reference-host document with the mesh
// only, and its skeleton as a BVH file for the bone import (without JOINT
// and what hangs from it, when given: the user makes that bone). Prints the
// counts, the range of the head's points and where the head's bone runs.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "demo/humanoid.h"

namespace {

bool Write(const char* path, const std::string& text) {
  FILE* f = fopen(path, "wb");
  bool written = f != nullptr && fwrite(text.data(), 1, text.size(), f) == text.size();
  if (f != nullptr && fclose(f) != 0) written = false;
  if (!written) fprintf(stderr, "make_humanoid: %s: not written\n", path);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  const char* without = argc == 5 && strcmp(argv[3], "--without") == 0 ? argv[4] : nullptr;
  if (argc != 3 && without == nullptr) {
    fprintf(stderr, "usage: make_humanoid CHARACTER.xml SKELETON.bvh [--without JOINT]\n");
    return 2;
  }
  HUMANOID_MESH mesh;
  BuildHumanoid(&mesh);
  if (!Write(argv[1], HumanoidDocument(mesh)) || !Write(argv[2], HumanoidSkeletonBvh(without))) return 1;
  VEC3 head, top;
  for (const HUMANOID_JOINT_AT& j : HumanoidSkeleton())
    if (strcmp(j.name, "CC_Base_Head") == 0) head = j.at, top = j.end;
  printf("%d vertices, %d faces, head %d %d, head bone %g %g %g %g %g %g\n", static_cast<int>(mesh.vertices.size()),
         static_cast<int>(mesh.faces.size()), mesh.head_first, static_cast<int>(mesh.vertices.size()) - 1, head.x,
         head.y, head.z, top.x, top.y, top.z);
  return 0;
}
