// The key commands of the timeline, on the model's current motion. Each
// returns whether it acted, so the caller knows whether to refresh.
#pragma once

#include <vector>

struct DL_MODEL;
struct DL_MOT;
struct DL_KEYTABLE;
struct DL_KEYFRAME;

// Every editable bone keys its enabled channels at the current frame; true
// when a key was made or took another value.
bool CreateKeys(DL_MODEL* model);
bool DeleteSelectedKeys(DL_MODEL* model);
bool SelectAllKeys(DL_MODEL* model);
bool DeselectAllKeys(DL_MODEL* model);
bool InvertKeySelection(DL_MODEL* model);
// Changes no key: the pose is evaluated again at the current frame. True
// when a bone's pose differed from what its keys give (a change of the
// display, not of the data).
bool MotionReset(DL_MODEL* model);
// One step of a timeline drag: the selected key frames of the motion move
// by d, held within frame 0 and the motion's end frame (where the strip can
// reach them); keys already outside are never moved further out. Returns
// how far they moved.
float MoveKeyFrames(DL_MOT* motion, float d);
// When a timeline drag ends: one key per integer frame in every channel of
// the current motion, and the key frame table in order again.
bool FinishKeyDrag(DL_MODEL* model);

// A press on the key frame entry hit (the timeline's strip). An entry that
// is selected already stays so with the rest of the selection, which the
// press then drags. Otherwise Ctrl adds it to the selection; Shift selects
// every entry from the cursor entry to it by list index (when there is a
// cursor); a plain press selects it alone and makes it the cursor.
void PickKeyFrame(DL_KEYTABLE* table, DL_KEYFRAME* hit, bool ctrl, bool shift);
// A plain press on empty strip space: nothing selected, no cursor entry.
void ClearKeyFramePick(DL_KEYTABLE* table);
// The frames of every key of the motion's channels, channel by channel. Two
// of these are equal exactly when no key moved or went in between, which
// tells whether a drag changed anything.
std::vector<float> KeyFramesOf(const DL_MOT* motion);
