// The timeline's strip: a ruler, the current motion's start, end and
// current frames and its key frames, with a scroll bar along the bottom.
// The left button sets the current frame below the key strip (scrubbing),
// and in the key strip picks and drags key frames or draws a band that
// selects the key frames it spans.
#pragma once

#include <stdint.h>

#include <vector>

#include "panels/timeline_geometry.h"
#include "ui/udlg_scroll.h"
#include "ui/umouse.h"
#include "ui/uwinmq.h"

class DLP_TRACK;
struct DL_MOT;
struct DL_KEYFRAME;

class DLP_TRACKDRAW : public UWINMQ {
 public:
  UMOUSE mouse;
  HWND parent = nullptr;
  DLP_TRACK* panel = nullptr;
  UDLGSCROLL scroll;
  int scrubbing = 0;
  RECT content = {0, 0, 0, 0};
  RECT strip = {0, 0, 0, 0};
  RECT lower_band = {0, 0, 0, 0};
  float view_start = 0;
  float zoom = 4.0f;
  int band_active = 0;
  float band_start = 0;
  float band_end = 0;
  float drag_anchor = 0;
  // A press on a key frame started a drag of the selected key frames.
  bool dragging_keys = false;
  // Whether the window is enabled now (-1 before the first Enable).
  int shown_enabled = -1;

  // A child of the timeline panel, covering its client area until the
  // panel lays it out; false when it could not be created.
  bool Create(DLMAIN* controller, HWND parent_window, DLP_TRACK* timeline);
  void Redraw();
  // Enabling a disabled strip redraws it.
  void Enable(bool flag);
  void SetZoom(float z) { zoom = z; }
  // The scroll bar's page and range from the current motion and the width;
  // the view start stays inside the range.
  void UpdateScroll();
  // The model's records were replaced: a drag, scrub or band in progress
  // ends without applying anything.
  void CancelGesture();
  TRACK_SCALE Scale() const;
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
  ~DLP_TRACKDRAW();

 private:
  // What the press that began a gesture found, to tell at its end whether
  // it changed anything.
  struct PRESS {
    uint32_t generation;
    float frame;
    bool keys_moved;
    std::vector<float> keys;
  };
  PRESS press_ = {0, 0, false, {}};

  DL_MOT* Motion() const;
  void ComputeRects();
  int PointerX(LPARAM lparam) const;
  void Paint(HDC target);
  // The key frame whose mark is under the pointer, none when none is.
  DL_KEYFRAME* KeyFrameAt(int pointer_x) const;
  void SetFrameFromPointer(int pointer_x, bool refresh_weights);
  void BeginPress(DL_MOT* m, bool with_keys);
  void EndGesture();
  void OnLeftDown(WPARAM wparam, LPARAM lparam);
  void OnMouseMove(WPARAM wparam, LPARAM lparam);
  void OnLeftUp();
  void OnLeftDoubleClick(LPARAM lparam);
  void OnScroll(UINT message, WPARAM wparam, LPARAM lparam);
};
