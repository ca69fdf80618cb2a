// The state of the tools in the views: the make tool's chain, the
// selection frame and its manipulator, the rubber band, the pick and the
// drag under way.
#pragma once

#include <stdint.h>

#include <vector>

#include "anim/value.h"
#include "controller/picking.h"
#include "math/mat44.h"

struct DL_MOT;

struct SELECTION_FRAME {
  bool valid = false;
  VEC3 centre;
  MAT44 matrix;
  int axis = 0;  // 0 free, 1 x, 2 y, 3 z
};

// Where a bone's points were when a move drag began: a drag that puts
// everything back where it was is no edit.
struct BONE_POINTS {
  int32_t id;
  VEC3 pivot, target, roll;
};

// A bone's keys at the frame a posing drag began on, in its translation,
// rotation and scale (present bit by channel): a drag that leaves every one
// as it was is no edit either.
struct BONE_KEYS {
  int32_t id;
  uint32_t present;
  float frame[3];
  int32_t line_type[3];
  DL_VALUE value[3];
};

struct RUBBER_BAND {
  bool active = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct TOOL_STATE {
  float mouse_x = 0, mouse_y = 0;  // last mouse position in view pixels
  VEC3 mouse_world;                // the point under the mouse
  int click_count = 0;             // make tool: 1 while a first point is placed
  VEC3 first_point;
  bool pick_pending = false;       // weight tool: right press not cancelled by a drag
  SELECTION_FRAME frame;
  VIEW_PICK pick;
  VEC3 drag_world, drag_screen;
  RUBBER_BAND band;
  // A left drag under way, and the model it began on: a drag whose model
  // was replaced (undo, another document) is cancelled, not continued.
  bool dragging = false;
  uint32_t drag_generation = 0;
  std::vector<BONE_POINTS> drag_start;  // the move tool's drag: every bone, in preorder
  std::vector<BONE_KEYS> drag_keys;     // the motion tool's drag: every bone, in preorder
  const DL_MOT* drag_motion = nullptr;  // and the motion and frame it keys
  float drag_frame = 0;
};
