// Models for the glTF export's tests, built in the reference host's
// document as a user would have made them: a standing figure that faces the
// front view (+Z) with its left arm out to +X, its skeleton and weights, and
// motions that key every kind of channel. The native tests export them from
// memory; make_gltf_cases writes them as documents for the tool and the
// independent reader (tests/export/gltf_check.mjs).
#pragma once

#include <string>
#include <vector>

struct DL_MODEL;

enum GLTF_CASE {
  CASE_FIGURE,    // the figure: bones, weights (up to three a vertex), two motions, scale keys
  CASE_EXTRAS,    // the figure with a morphing face, a hat on the head bone, a floor and a visibility track
  CASE_CROWDED,   // a strip weighted to six bones a vertex
  CASE_COUNT,
};

const char* CaseName(int c);

// Builds case c into the reference host's current document and the model
// bound to it (which must be empty), as the plug-in holds it after the user
// made it: records synchronised, first motion current.
void BuildCase(int c, DL_MODEL* model);
