// Posing bones in the motion command: translate, inverse kinematics, twist
// and aim. Every change goes through the pose setters, so it keys the
// current motion at the current frame; non-editable bones are skipped.
#pragma once

#include "math/vector.h"

struct DL_MODEL;
struct DL_BONE;

// The start of a drag: posed targets and rolls of every bone refreshed,
// and the remembered targets of the picked bone's descendants stored.
void BeginPoseDrag(DL_MODEL* model, DL_BONE* picked);

// Turns a so that e's posed target points at g.
bool RotationStep(DL_MODEL* model, DL_BONE* a, DL_BONE* e, const VEC3& g);

// Each returns whether it changed a key of the current motion: a drag that
// changes none is no edit (without a motion the pose moves, and nothing of
// it is kept).
bool PoseTranslate(DL_MODEL* model, DL_BONE* b, const VEC3& g, bool follow);
bool PoseIk(DL_MODEL* model, DL_BONE* b, const VEC3& g, bool follow);
bool PoseTwist(DL_MODEL* model, DL_BONE* b, const VEC3& g, bool follow);
bool PoseAim(DL_MODEL* model, DL_BONE* b, const VEC3& g, bool follow);
