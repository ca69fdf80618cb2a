// BVH text read the way the tests need it: the reader's verdict, its
// messages and the document.
#pragma once

#include <string>
#include <vector>

#include "anim/bvh_reader.h"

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
