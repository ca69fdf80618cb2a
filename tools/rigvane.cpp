// rigvane: the plug-in's core on the command line.
//   rigvane bvh FILE [--frame R]                         import a BVH capture, print it as JSON
//   rigvane retarget SOURCE ONTO [--frame R]             SOURCE's motion onto ONTO's skeleton, as JSON
//   rigvane bvh-export IN OUT                            import a capture, write its motion as BVH
//   rigvane gltf DOC OUT [--scale S]                     a document as glTF 2.0
//   rigvane pose DOC --motion NAME --frame R [--scale S] its posed vertices
#include <math.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "anim/bvh_export.h"
#include "anim/bvh_import.h"
#include "anim/bvh_reader.h"
#include "anim/motion.h"
#include "anim/motion_import.h"
#include "base/codepage.h"
#include "base/text.h"
#include "export/gltf_export.h"
#include "export/gltf_writer.h"
#include "host/host_table.h"
#include "mesh/obj.h"
#include "mesh/objvert.h"
#include "model/bone.h"
#include "model/model.h"
#include "persist/document_schema.h"
#include "refhost/refhost.h"
#include "refhost/xml_file.h"

namespace {

// Printed to standard output for --help, and to standard error after each usage error. The exit
// statuses it lists are the values main and the commands return.
const char kHelp[] =
    "usage: rigvane bvh FILE [--frame R]\n"
    "       rigvane retarget SOURCE ONTO [--frame R]\n"
    "       rigvane bvh-export IN OUT\n"
    "       rigvane gltf DOC OUT [--scale S]\n"
    "       rigvane pose DOC --motion NAME --frame R [--scale S]\n"
    "       rigvane --help\n"
    "\n"
    "Imports the BVH capture FILE into an empty model exactly as the plug-in's\n"
    "BVH import does (scale 5) and prints one JSON object on standard output:\n"
    "  frames       the declared frame count\n"
    "  frame_time   the declared frame time, seconds\n"
    "  bones        in preorder: name (UTF-8), parent (index in this list or -1),\n"
    "               pivot, target and roll [x, y, z]\n"
    "  motion       {start_frame, end_frame, rate}, or null when the file has no frames\n"
    "A coordinate that is not a finite number is written as null.\n"
    "With --frame R it adds \"pose\": {frame, bones: [{pivot, target}, ...]}: each\n"
    "bone's rest pivot and target carried by its deformation matrix after a full\n"
    "pose update of the imported motion at frame R (0 <= R <= frames - 1).\n"
    "\n"
    "Exit status: 0 success; 1 the file was refused (the reader's messages go to\n"
    "standard error, nothing to standard output); 2 a usage error, or a frame out\n"
    "of range or without a motion.\n"
    "\n"
    "retarget imports ONTO's skeleton the same way (its motion is ignored), puts\n"
    "SOURCE's motion onto it as the plug-in's motion import does (joints matched\n"
    "to bones by name, also across the common humanoid naming schemes; each\n"
    "matched bone made to point where its joint points, the hips travelling\n"
    "scaled to the rig) and prints the same JSON: frames and frame_time of\n"
    "SOURCE, ONTO's bones, the motion, and with --frame R the pose at SOURCE's\n"
    "frame R. Which joints matched which bones goes to standard error. Exit\n"
    "status: 0 success; 1 SOURCE or ONTO refused, SOURCE without a motion, or no\n"
    "joint matched a bone (the messages on standard error); 2 a usage error, or a\n"
    "frame out of range.\n"
    "\n"
    "bvh-export imports IN the same way and writes the imported motion to OUT as\n"
    "the plug-in's motion export does: one joint per bone with the rest offsets,\n"
    "rotation channels for every joint and position channels where the motion\n"
    "has translation keys, every frame as the motion plays it. OUT is replaced\n"
    "only once the whole file is written. Exit status: 0 written; 1 IN was refused\n"
    "or has no motion, or OUT could not be written (OUT is then as it was; the\n"
    "messages go to standard error); 2 a usage error.\n"
    "\n"
    "gltf opens the reference-host document file DOC as the plug-in does and\n"
    "writes it to OUT as the plug-in's glTF export does: OUT ending in .gltf\n"
    "gets JSON with its buffer beside it (the same name with .bin), any other\n"
    "name a binary .glb. S: metres per host unit (default 0.002). It prints\n"
    "{meshes, joints, animations, morph_targets, over_four, skipped}: over_four\n"
    "counts vertices with more than four influences (the four strongest were\n"
    "kept), skipped the bound objects without a face to write. Exit status: 0\n"
    "written; 1 DOC was refused, had nothing to write or OUT could not be\n"
    "written (OUT is then as it was); 2 a usage error.\n"
    "\n"
    "pose opens DOC the same way and prints the plug-in's own skinned vertex\n"
    "positions at frame R of motion NAME (UTF-8), in the space and units of the\n"
    "glTF file that gltf writes with the same S, with each morph target weighted\n"
    "by its track: {motion, frame, rate, time, objects: [{name, visible,\n"
    "positions: [[x, y, z], ...]}]}, one entry per mesh of the glTF file,\n"
    "positions in the host's vertex order; time is the animation's time of\n"
    "frame R, in seconds. Exit status: 0; 1 DOC was refused; 2 a usage error,\n"
    "no such motion, or R outside its start and end frame.\n";

// The reader's messages, shown only when the file is refused.
void Collect(void* user, const char* text) { *static_cast<std::string*>(user) += AnsiToUtf8(text); }

// JSON has no infinity and no NaN: a value that is not finite (a pivot
// whose scaled offsets add up beyond float, say) is written as null.
std::string Number(float v) {
  // isfinite rejects both infinities and NaN.
  if (!isfinite(v)) return "null";
  char b[32];
  // Nine significant digits let a float survive the trip through text; 0.1f, for example, prints
  // as 0.100000001.
  snprintf(b, sizeof b, "%.9g", static_cast<double>(v));
  return b;
}

// Each coordinate goes through Number, so a non-finite coordinate becomes null inside the array.
std::string Vec(const VEC3& v) { return "[" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + "]"; }

// Returns 2, the usage-error status, so callers can return its result directly.
int Usage(const char* why) {
  fprintf(stderr, "rigvane: %s\n\n%s", why, kHelp);
  return 2;
}

// Reads a file for a command; on refusal, the reader's messages and why.
bool Read(const char* path, BVH_DOC* doc) {
  // Messages are collected rather than printed as they arrive, so a file that reads cleanly leaves
  // standard error empty.
  std::string messages;
  UMESS sink;
  sink.Bind(&messages, Collect);
  // On success the collected messages are dropped.
  if (ReadBvhFile(path, doc, sink)) return true;
  fputs(messages.c_str(), stderr);
  fprintf(stderr, "rigvane: %s: refused\n", path);
  return false;
}

int ExportCommand(const char* in, const char* out) {
#ifdef SIGXFSZ
  // A file size limit is a full disk to us: the write fails and is
  // reported, rather than the signal ending the program mid-file.
  signal(SIGXFSZ, SIG_IGN);
#endif
  BVH_DOC doc;
  if (!Read(in, &doc)) return 1;
  DL_MODEL model;
  // ApplyBvh gives nullptr when the capture yields no motion; the check follows together with the
  // export.
  DL_MOT* motion = ApplyBvh(&model, doc, BVH_SCALE);
  std::string messages;
  UMESS sink;
  sink.Bind(&messages, Collect);
  // The || short-circuits, so ExportBvhMotion never runs without a motion, and the message below
  // says which of the two cases failed.
  if (motion == nullptr || !ExportBvhMotion(&model, motion, out, sink)) {
    fputs(messages.c_str(), stderr);
    fprintf(stderr, "rigvane: %s: %s\n", in, motion == nullptr ? "has no motion" : "not written");
    return 1;
  }
  return 0;
}

// A reference-host document opened as the plug-in opens it: its stored
// data read, a motion made when it has none, the records bound to the
// document's objects and posed.
bool OpenDocument(const char* path, DL_MODEL* model) {
  // Host functions are bound to the reference host's lookup, and the host is reset, before
  // anything is loaded, so each open starts from a fresh document.
  if (!BindHostFunctions(RefHostLookup, nullptr)) return false;
  RefHostReset();
  std::string error;
  if (!LoadDocumentFile(RefHost().document, path, &error)) {
    fprintf(stderr, "rigvane: %s: %s\n", path, error.c_str());
    return false;
  }
  // The model is pointed at the loaded document before its plug-in data is read.
  model->document = RefHost().document;
  ReadDocument(model, &RefHost().document->plugin_data);
  // The first stored motion becomes current, and a document without one gets a new named motion,
  // so FinishLoading always runs with a current motion.
  if (!model->motions.empty()) model->MakeCurrentMotion(model->motions[0]);
  else model->NewNamedMotion();
  model->FinishLoading();
  return true;
}

// Reads "--scale S" at argv[i]; false for anything else.
bool ScaleOption(int argc, char** argv, int* i, float* scale) {
  // A trailing "--scale" with nothing after it is rejected here instead of reading past argv.
  if (strcmp(argv[*i], "--scale") != 0 || *i + 1 >= argc) return false;
  char* end;
  // strtod leaves end where parsing stopped: "0.5x" stops on the x and "" stops at the start, and
  // both fail the test below.
  double v = strtod(argv[++*i], &end);
  *scale = static_cast<float>(v);
  // GltfScaleUsable judges the value after conversion to float, the form the export will actually
  // use.
  return *end == '\0' && end != argv[*i] && GltfScaleUsable(*scale);
}

// argv[2] is DOC and argv[3] is OUT; options begin at argv[4], and --scale is the only option.
int GltfCommand(int argc, char** argv) {
  if (argc < 4) return Usage("expected: gltf DOC OUT [--scale S]");
  float scale = GLTF_DEFAULT_SCALE;
  for (int i = 4; i < argc; ++i)
    if (!ScaleOption(argc, argv, &i, &scale)) return Usage("gltf takes --scale S, a positive number");
#ifdef SIGXFSZ
  // As in ExportCommand, hitting a file-size limit becomes a reported write failure.
  signal(SIGXFSZ, SIG_IGN);
#endif
  DL_MODEL model;
  if (!OpenDocument(argv[2], &model)) return 1;
  GLTF_SUMMARY summary;
  // ExportGltf sets this to the motion whose rate fails; it is read only in the GLTF_BAD_RATE
  // case.
  const DL_MOT* bad = nullptr;
  GLTF_RESULT r = ExportGltf(&model, argv[3], scale, &summary, &bad);
  switch (r) {
    case GLTF_WRITTEN:
      printf("{\"meshes\": %d, \"joints\": %d, \"animations\": %d, \"morph_targets\": %d, \"over_four\": %d, "
             "\"skipped\": %d}\n",
             summary.meshes, summary.joints, summary.animations, summary.morph_targets, summary.over_four,
             summary.skipped);
      return 0;
    case GLTF_EMPTY: fprintf(stderr, "rigvane: %s has neither a mesh nor a bone to write\n", argv[2]); break;
    case GLTF_BAD_RATE:
      fprintf(stderr, "rigvane: motion %s: its rate %g gives no time\n", AnsiToUtf8(bad->name).c_str(), bad->rate);
      break;
    case GLTF_NOT_FINITE: fprintf(stderr, "rigvane: a value passes what a float holds at this scale\n"); break;
    case GLTF_TOO_LARGE: fprintf(stderr, "rigvane: more than a glTF file can hold\n"); break;
    // Any other result is reported as OUT not being written.
    default: fprintf(stderr, "rigvane: %s could not be written\n", argv[3]); break;
  }
  // Every result except GLTF_WRITTEN ends here with status 1.
  return 1;
}

// After DOC, options may come in any order. A repeated --motion or --frame keeps its last value,
// and both are required.
int PoseCommand(int argc, char** argv) {
  if (argc < 3) return Usage("expected: pose DOC --motion NAME --frame R [--scale S]");
  const char* name = nullptr;
  double frame = 0;
  bool framed = false;
  float scale = GLTF_DEFAULT_SCALE;
  for (int i = 3; i < argc; ++i) {
    if (strcmp(argv[i], "--motion") == 0 && i + 1 < argc) {
      name = argv[++i];
    } else if (strcmp(argv[i], "--frame") == 0 && i + 1 < argc) {
      char* end;
      frame = strtod(argv[++i], &end);
      // strtod accepts words such as "inf" and "nan"; the isfinite test refuses them.
      if (*end != '\0' || end == argv[i] || !isfinite(frame)) return Usage("--frame takes a number");
      framed = true;
    } else if (!ScaleOption(argc, argv, &i, &scale)) {
      return Usage("pose takes --motion NAME --frame R [--scale S]");
    }
  }
  if (name == nullptr || !framed) return Usage("pose needs --motion NAME and --frame R");
  DL_MODEL model;
  if (!OpenDocument(argv[2], &model)) return 1;
  // The name arrives as UTF-8 and is converted with Utf8ToAnsi before the lookup.
  DL_MOT* motion = model.FindMotionByName(Utf8ToAnsi(name).c_str());
  if (motion == nullptr) {
    fprintf(stderr, "rigvane: %s has no motion %s\n", argv[2], name);
    // An unknown motion counts as a usage error (status 2), not as a refusal of DOC.
    return 2;
  }
  // Both ends are inclusive: with start 0 and end 30, frames 0, 12.5 and 30 pass and 30.5 does
  // not.
  if (!(frame >= motion->start_frame && frame <= motion->end_frame)) {
    fprintf(stderr, "rigvane: frame %g is outside %g ... %g\n", frame, motion->start_frame, motion->end_frame);
    return 2;
  }
  // The motion as it plays: the blend of the morph targets by their
  // tracks, whatever the morph panel shows.
  model.MakeCurrentMotion(motion);
  // The motion is set with the frame as a float, while the printed frame and time below use the
  // double value.
  motion->SetCurrentFrame(static_cast<float>(frame));
  for (DL_OBJ* o : model.objects) o->SetFlag(OBJ_MORPH_EDIT, false);
  model.FullPoseUpdate();
  char head[160];
  snprintf(head, sizeof head, "\"frame\": %.9g, \"rate\": %s, \"time\": %.9g", frame, Number(motion->rate).c_str(),
           (frame - motion->start_frame) / motion->rate);
  std::string out = "{\"motion\": " + JsonString(name) + ", " + head + ", \"objects\": [";
  bool first = true;
  // Objects come in the order ExportedObjects lists them, so there is one JSON entry for each
  // object it returns.
  for (const DL_OBJ* o : ExportedObjects(&model)) {
    // Starts empty, so an object whose name lookup writes nothing prints as "".
    char object_name[1024] = "";
    MQObj_GetName(o->source, object_name, sizeof object_name);
    out += (first ? "" : ", ") + std::string("{\"name\": ") + JsonString(AnsiToUtf8(object_name)) +
           ", \"visible\": " + (o->HasFlag(OBJ_VISIBLE_IN_POSE) ? "true" : "false") + ", \"positions\": [";
    // Each posed position is multiplied by the same scale the glTF export uses. Indexing from 0 to
    // size - 1 keeps the host's vertex order.
    for (size_t v = 0; v < o->vertices.size(); ++v) out += (v ? ", " : "") + Vec(o->PosedPosition(static_cast<int>(v)) * scale);
    out += "]}";
    first = false;
  }
  out += "]}\n";
  fputs(out.c_str(), stdout);
  return 0;
}

// The imported model as one JSON object: the file's frames and frame time,
// the bones, the motion, and with a frame the pose there.
void PrintModel(DL_MODEL* model, DL_MOT* motion, const BVH_DOC& doc, bool posed, double frame) {
  // Posing happens before any text is built, so PosedPivot and PosedTarget below read the updated
  // frame.
  if (posed) {
    motion->SetCurrentFrame(static_cast<float>(frame));
    model->FullPoseUpdate();
  }
  std::vector<const DL_BONE*> bones;
  // The preorder walk puts each parent before its children; a bone's position in this list is the
  // index the JSON uses for it.
  for (const DL_BONE* b = model->first_bone; b != nullptr; b = b->NextInPreorder()) bones.push_back(b);
  // A linear search per lookup, so the parent indices cost time proportional to the square of the
  // bone count. It gives -1 only for a bone not in the list.
  auto index_of = [&bones](const DL_BONE* b) {
    for (size_t i = 0; i < bones.size(); ++i)
      if (bones[i] == b) return static_cast<int>(i);
    return -1;
  };
  std::string out = "{\"frames\": " + std::to_string(doc.frame_count) + ", \"frame_time\": " + Number(doc.frame_time) +
                    ", \"bones\": [";
  for (size_t i = 0; i < bones.size(); ++i) {
    const DL_BONE* b = bones[i];
    out += (i ? ", " : "") + std::string("{\"name\": ") + JsonString(AnsiToUtf8(b->name)) +
           ", \"parent\": " + std::to_string(b->parent != nullptr ? index_of(b->parent) : -1) +
           ", \"pivot\": " + Vec(b->pivot) + ", \"target\": " + Vec(b->target) + ", \"roll\": " + Vec(b->roll) + "}";
  }
  out += "], \"motion\": ";
  // With no motion, "motion" prints as null, the case the help describes for a file with no
  // frames.
  if (motion == nullptr) {
    out += "null";
  } else {
    out += "{\"start_frame\": " + Number(motion->start_frame) + ", \"end_frame\": " + Number(motion->end_frame) +
           ", \"rate\": " + Number(motion->rate) + "}";
  }
  if (posed) {
    char f[32];
    // The frame is printed with the same %.9g format as Number; callers pass only finite frames.
    snprintf(f, sizeof f, "%.9g", frame);
    out += ", \"pose\": {\"frame\": " + std::string(f) + ", \"bones\": [";
    for (size_t i = 0; i < bones.size(); ++i)
      out += (i ? ", " : "") + std::string("{\"pivot\": ") + Vec(bones[i]->PosedPivot()) +
             ", \"target\": " + Vec(bones[i]->PosedTarget()) + "}";
    out += "]}";
  }
  out += "}\n";
  fputs(out.c_str(), stdout);
}

// A frame to pose at must lie within the file's frames.
bool FrameInRange(const char* path, const BVH_DOC& doc, double frame) {
  // With frame_count 120, frames 0 to 119 pass, fractions between them included. With frame_count
  // 0 the upper bound is -1, so no frame passes.
  if (frame >= 0 && frame <= doc.frame_count - 1) return true;
  fprintf(stderr, "rigvane: frame %g of %s is outside 0 ... %d\n", frame, path, doc.frame_count - 1);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Help is given only when it is the sole argument; "--help" followed by anything else falls
  // through to a usage error.
  if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
    fputs(kHelp, stdout);
    return 0;
  }
  if (argc >= 2 && strcmp(argv[1], "bvh-export") == 0) {
    // bvh-export takes exactly two paths and no options.
    if (argc != 4) return Usage("expected: bvh-export IN OUT");
    return ExportCommand(argv[2], argv[3]);
  }
  if (argc >= 2 && strcmp(argv[1], "gltf") == 0) return GltfCommand(argc, argv);
  if (argc >= 2 && strcmp(argv[1], "pose") == 0) return PoseCommand(argc, argv);
  bool retarget = argc >= 2 && strcmp(argv[1], "retarget") == 0;
  // bvh takes one file and retarget takes two, and options start right after them.
  int files = retarget ? 2 : 1;
  // This one test catches both a missing file and an unknown command, and an unknown command gets
  // the bvh usage line.
  if (argc < 2 + files || (!retarget && strcmp(argv[1], "bvh") != 0))
    return Usage(retarget ? "expected: retarget SOURCE ONTO [--frame R]" : "expected: bvh FILE [--frame R]");
  bool posed = false;
  double frame = 0;
  // --frame is the only option. A --frame with no value after it falls to the else branch and is
  // reported as an unknown argument.
  for (int i = 2 + files; i < argc; ++i) {
    if (strcmp(argv[i], "--frame") == 0 && i + 1 < argc) {
      char* end;
      frame = strtod(argv[++i], &end);
      if (*end != '\0' || end == argv[i] || !isfinite(frame)) return Usage("--frame takes a number");
      posed = true;
    } else {
      return Usage("unknown argument");
    }
  }

  const char* path = argv[2];
  BVH_DOC doc;
  if (!Read(path, &doc)) return 1;
  DL_MODEL model;
  if (!retarget) {
    DL_MOT* motion = ApplyBvh(&model, doc, BVH_SCALE);
    // The motion is checked before the range, so a capture without frames is reported as having no
    // motion, not as out of range.
    if (posed && motion == nullptr) {
      fprintf(stderr, "rigvane: %s has no motion to pose\n", path);
      return 2;
    }
    if (posed && !FrameInRange(path, doc, frame)) return 2;
    PrintModel(&model, motion, doc, posed, frame);
    return 0;
  }

  const char* onto = argv[3];
  BVH_DOC skeleton;
  if (!Read(onto, &skeleton)) return 1;
  // Only ONTO's bones are added; its motion is not applied.
  AddBvhBones(&model, skeleton, BVH_SCALE);
  // The range is checked against SOURCE's frames. When SOURCE has none, the check is skipped and
  // the null motion below ends the run with status 1.
  if (posed && doc.frame_count > 0 && !FrameInRange(path, doc, frame)) return 2;
  std::string messages;
  UMESS sink;
  sink.Bind(&messages, Collect);
  DL_MOT* motion = ApplyBvhMotion(&model, doc, BVH_SCALE, FileStem(path).c_str(), sink);
  // The matching messages go to standard error whether or not a motion results.
  fputs(messages.c_str(), stderr);
  if (motion == nullptr) {
    fprintf(stderr, "rigvane: %s: no motion put onto %s\n", path, onto);
    return 1;
  }
  // The JSON combines SOURCE's frame count and frame time with ONTO's bones and the retargeted
  // motion.
  PrintModel(&model, motion, doc, posed, frame);
  return 0;
}
