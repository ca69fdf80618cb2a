// make_humanoid BVH OUT.xml: the demonstration's character. Imports the
// capture as the plug-in does, builds the body around its rest skeleton and
// writes it as a reference-host document with the mesh only (the demo
// imports the capture itself, through the plug-in's menu). Prints the
// counts and the range of the head's vertices.
#include <stdio.h>

#include <string>

#include "anim/bvh_import.h"
#include "anim/bvh_reader.h"
#include "demo/humanoid.h"
#include "model/model.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: make_humanoid BVH OUT.xml\n");
    return 2;
  }
  BVH_DOC doc;
  if (!ReadBvhFile(argv[1], &doc, UMESS())) {
    fprintf(stderr, "make_humanoid: %s: refused\n", argv[1]);
    return 1;
  }
  DL_MODEL model;
  ApplyBvh(&model, doc, BVH_SCALE);
  HUMANOID_MESH mesh;
  std::string missing;
  if (!BuildHumanoid(&model, &mesh, &missing)) {
    fprintf(stderr, "make_humanoid: %s has no joint \"%s\"\n", argv[1], missing.c_str());
    return 1;
  }
  std::string text = HumanoidDocument(mesh);
  FILE* f = fopen(argv[2], "wb");
  bool written = f != nullptr && fwrite(text.data(), 1, text.size(), f) == text.size();
  if (f != nullptr && fclose(f) != 0) written = false;
  if (!written) {
    fprintf(stderr, "make_humanoid: %s: not written\n", argv[2]);
    return 1;
  }
  printf("%d vertices, %d faces, head %d %d\n", static_cast<int>(mesh.vertices.size()),
         static_cast<int>(mesh.faces.size()), mesh.head_first, static_cast<int>(mesh.vertices.size()) - 1);
  return 0;
}
