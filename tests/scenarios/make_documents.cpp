// Documents that scenarios open but that are too large to keep in the
// repository, written as reference-host document files:
//
//   scenario_documents rig OUT.xml [SIDE [BONES [FRAMES]]]
//
// "rig": one SIDE x SIDE grid object (224: 50,176 vertices) bound with four
// weights per vertex to a rig of BONES bones (30), and a motion keyed on
// FRAMES frames (2,000) for every bone, as the controller benchmarks build
// it, stored in the document's plug-in element as a save writes it.
//
//   scenario_documents capture OUT.bvh MINUTES SOURCE.bvh [SOURCE.bvh ...]
//
// "capture": a motion capture MINUTES long, made of the first SOURCE that
// can be read: its skeleton, and its frames over and over.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "anim/motion.h"
#include "host/host_table.h"
#include "mesh/obj.h"
#include "model/bone.h"
#include "model/model.h"
#include "persist/document_schema.h"
#include "refhost/refhost.h"
#include "refhost/xml_file.h"

namespace {

int Usage() {
  fprintf(stderr,
          "usage: scenario_documents rig OUT.xml [SIDE [BONES [FRAMES]]]\n"
          "       scenario_documents capture OUT.bvh MINUTES SOURCE.bvh [SOURCE.bvh ...]\n");
  return 2;
}

bool ReadFile(const char* path, std::string* text) {
  FILE* f = fopen(path, "rb");
  if (f == nullptr) return false;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text->append(buffer, n);
  fclose(f);
  return true;
}

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

int Capture(int argc, char** argv) {
  double minutes = argc > 3 ? atof(argv[3]) : 0;
  if (argc < 5 || !(minutes > 0 && minutes <= 120)) return Usage();
  std::string text;
  int source = 4;
  while (source < argc && !ReadFile(argv[source], &text)) ++source;
  if (source == argc) {
    fprintf(stderr, "scenario_documents: no capture to read\n");
    return 1;
  }
  // The skeleton up to MOTION, the frame time, the frames.
  std::vector<std::string> lines = Lines(text);
  size_t motion = 0;
  while (motion < lines.size() && lines[motion].compare(0, 6, "MOTION") != 0) ++motion;
  if (motion + 2 >= lines.size() || lines[motion + 2].compare(0, 11, "Frame Time:") != 0) {
    fprintf(stderr, "scenario_documents: %s is not a capture of the usual form\n", argv[source]);
    return 1;
  }
  double frame_time = atof(lines[motion + 2].c_str() + 11);
  std::vector<std::string> frames;
  for (size_t i = motion + 3; i < lines.size(); ++i)
    if (lines[i].find_first_not_of(" \t") != std::string::npos) frames.push_back(lines[i]);
  if (!(frame_time > 0) || frames.empty()) {
    fprintf(stderr, "scenario_documents: %s has no frames\n", argv[source]);
    return 1;
  }
  long count = static_cast<long>(lround(minutes * 60 / frame_time));
  FILE* out = fopen(argv[2], "wb");
  if (out == nullptr) {
    fprintf(stderr, "scenario_documents: cannot write %s\n", argv[2]);
    return 1;
  }
  for (size_t i = 0; i <= motion; ++i) fprintf(out, "%s\n", lines[i].c_str());
  fprintf(out, "Frames: %ld\n%s\n", count, lines[motion + 2].c_str());
  for (long f = 0; f < count; ++f) fprintf(out, "%s\n", frames[static_cast<size_t>(f) % frames.size()].c_str());
  bool written = fclose(out) == 0;
  if (!written) return 1;
  printf("%s: %ld frames of %s\n", argv[2], count, argv[source]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && strcmp(argv[1], "capture") == 0) return Capture(argc, argv);
  if (argc < 3 || strcmp(argv[1], "rig") != 0) return Usage();
  int side = argc > 3 ? atoi(argv[3]) : 224;
  int bone_count = argc > 4 ? atoi(argv[4]) : 30;
  int frames = argc > 5 ? atoi(argv[5]) : 2000;
  if (side < 2 || side > 2000 || bone_count < 1 || bone_count > 1000 || frames < 0 || frames > 100000) return Usage();
  if (!BindHostFunctions(RefHostLookup, nullptr)) return 1;

  RH_DOCUMENT& doc = *RefHost().document;
  RH_OBJECT* host = doc.AddObject("skin");
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) host->AddVertex(MQPoint{x * 0.1f, y * 0.1f, 0});
  for (int y = 0; y + 1 < side; ++y)
    for (int x = 0; x + 1 < side; ++x) {
      int a = y * side + x;
      host->AddFace({a, a + 1, a + side + 1, a + side});
    }

  DL_MODEL model;
  model.document = &doc;
  std::vector<DL_BONE*> bones;
  for (int i = 0; i < bone_count; ++i) {
    DL_BONE* b = model.NewBoneAsLastChild(i % 6 == 0 ? nullptr : bones.back());
    b->id = model.MakeBoneId();
    snprintf(b->name, sizeof b->name, "bone%d", i + 1);
    b->pivot = VEC3(0, i * 0.7f, 0);
    b->target = VEC3(0, (i + 1) * 0.7f, 0);
    b->SetDefaultRoll();
    bones.push_back(b);
  }
  model.NewNamedMotion();
  for (DL_BONE* b : bones)
    for (int f = 0; f < frames; ++f)
      b->tracks.current->rot.SetKey(static_cast<float>(f), DL_VALUE::Quat(QUAT::FromAxisAngle(VEC3(1, 0, 0), f * 0.01f)));
  model.Synchronize();
  DL_OBJ* obj = model.objects[0];
  for (int i = 0; i < obj->VertexCount(); ++i)
    for (int k = 0; k < 4; ++k)
      obj->SetVertexWeightForBone(i, bones[static_cast<size_t>((i + k * 7) % bone_count)], 0.1f + 0.2f * k);
  SAVE_DOC_PARAM param = {&doc.plugin_data, FALSE};
  WriteDocument(&model, &param);
  if (!SaveDocumentFile(doc, argv[2])) {
    fprintf(stderr, "scenario_documents: cannot write %s\n", argv[2]);
    return 1;
  }
  printf("%s: %d vertices, %d bones, %d keyed frames\n", argv[2], side * side, bone_count, frames);
  return 0;
}
