#include "panels/timeline_draw.h"

#include <math.h>
#include <stdio.h>
#include <windowsx.h>

#include <algorithm>

#include "anim/key_commands.h"
#include "anim/keytable.h"
#include "anim/motion.h"
#include "controller/dlmain.h"
#include "model/bone.h"
#include "model/model.h"
#include "panels/timeline.h"

namespace {

const int kStripHeight = 20;
const int kScrollHeight = 12;

const COLORREF kStripColour = RGB(64, 96, 128);
const COLORREF kBandColour = RGB(32, 48, 96);
const COLORREF kRulerTextColour = RGB(128, 255, 128);
const COLORREF kStartColour = RGB(0, 255, 0);
const COLORREF kEndColour = RGB(255, 0, 0);
const COLORREF kCurrentColour = RGB(255, 255, 255);
const COLORREF kKeyColour = RGB(255, 224, 128);
const COLORREF kKeyUnselectedColour = RGB(127, 112, 64);

// Without a motion the strip is grey: each colour's components averaged.
COLORREF Grey(COLORREF c) {
  int v = (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3;
  return RGB(v, v, v);
}

void FilledRectangle(HDC dc, int left, int top, int right, int bottom, COLORREF fill) {
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ old = SelectObject(dc, brush);
  Rectangle(dc, left, top, right, bottom);
  SelectObject(dc, old);
  DeleteObject(brush);
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// Calls f(entry, mark) for the key frames the strip shows, in list order,
// until f returns true: the entries from the first at or after the integer
// frame at x = 0 up to the frame at the right edge, whose marks lie in the
// strip (the last frame of a motion scrolled to its end among them). While a
// drag has left the entries out of order every entry is looked at.
template <typename F>
void ForVisibleKeyFrames(const DL_KEYTABLE& table, const TRACK_SCALE& scale, F f) {
  float low = truncf(scale.FrameAt(0));
  float high = scale.FrameAt(scale.usable);
  // Sorted, the entries before the view are passed over at once: a long
  // capture scrolled to its end is painted at every tick of playback.
  auto first = table.key_frames.begin();
  if (!table.maybe_unsorted)
    first = std::lower_bound(first, table.key_frames.end(), low, [](const DL_KEYFRAME* e, float v) { return e->frame < v; });
  for (auto it = first; it != table.key_frames.end(); ++it) {
    DL_KEYFRAME* e = *it;
    if (!(e->frame >= low)) continue;
    if (!(e->frame <= high)) {
      if (table.maybe_unsorted) continue;
      break;
    }
    int x = scale.XOf(e->frame);
    if (scale.Shows(x) && f(e, x + 1)) return;
  }
}

}  // namespace

DLP_TRACKDRAW::~DLP_TRACKDRAW() {
  if (GetCapture() == window && window != nullptr) ReleaseCapture();
}

bool DLP_TRACKDRAW::Create(DLMAIN* controller, HWND parent_window, DLP_TRACK* timeline) {
  owner = controller;
  parent = parent_window;
  panel = timeline;
  mouse.Init();
  RECT c;
  GetClientRect(parent_window, &c);
  HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent_window, GWLP_HINSTANCE));
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | SS_NOTIFY | SS_GRAYRECT;
  if (CreateChild("static", "", style, {0, 0, c.right, c.bottom}, parent_window, -1, module, SW_SHOW) == nullptr)
    return false;
  CreateDefaultFont();
  if (scroll.CreateHorizontal(window, SB_CTL, kScrollHeight, false) == nullptr) return false;
  scroll.SetRange(0, 100);
  scroll.SetWheelStep(20);
  scroll.SetPos(0);
  scroll.Dock();
  UpdateScroll();
  return true;
}

DL_MOT* DLP_TRACKDRAW::Motion() const {
  return owner != nullptr && owner->model != nullptr ? owner->model->current_motion : nullptr;
}

void DLP_TRACKDRAW::ComputeRects() {
  SIZE c = ClientSize(window);
  int w = c.cx, h = c.cy;
  content = {0, 0, w, h - kScrollHeight > 0 ? h - kScrollHeight : 0};
  strip = {0, 0, w, kStripHeight};
  lower_band = {0, kStripHeight, w, content.bottom};
}

TRACK_SCALE DLP_TRACKDRAW::Scale() const {
  int width = ClientSize(window).cx;
  TRACK_SCALE s;
  s.view_start = view_start;
  s.zoom = zoom;
  s.usable = width - 2 > 0 ? width - 2 : 0;
  return s;
}

// The pointer as editing reads it: one pixel left of the mouse, inside the strip.
int DLP_TRACKDRAW::PointerX(LPARAM lparam) const {
  int x = GET_X_LPARAM(lparam) - 1;
  int usable = Scale().usable;
  return x < 0 ? 0 : x > usable ? usable : x;
}

void DLP_TRACKDRAW::UpdateScroll() {
  if (window == nullptr) return;
  DL_MOT* m = Motion();
  TRACK_SCALE s = Scale();
  TRACK_SCROLL bar = TrackScroll(m != nullptr ? m->end_frame : 100.0f, s.usable, zoom);
  if (bar.maximum != scroll.maximum || bar.page != scroll.page) {
    scroll.SetRange(0, bar.maximum);
    scroll.SetPage(bar.page);
  }
  // A shorter motion or a wider strip leaves no view start beyond the range.
  int start = WholeFrame(view_start);
  if (start > bar.Limit()) start = bar.Limit();
  if (start < 0) start = 0;
  view_start = static_cast<float>(start);
  if (scroll.position != start) scroll.SetPos(start);
  Redraw();
}

void DLP_TRACKDRAW::Enable(bool flag) {
  if (window == nullptr || shown_enabled == (flag ? 1 : 0)) return;
  shown_enabled = flag ? 1 : 0;
  EnableWindow(window, flag ? TRUE : FALSE);
  scroll.Enable(flag);
  if (flag) Redraw();
}

void DLP_TRACKDRAW::Redraw() {
  if (window == nullptr) return;
  HDC dc = GetDC(window);
  Paint(dc);
  ReleaseDC(window, dc);
}

// Drawn off screen and copied at once, so that playback does not flicker.
void DLP_TRACKDRAW::Paint(HDC target) {
  ComputeRects();
  int w = content.right, h = content.bottom;
  if (w <= 0 || h <= 0) return;
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, w, h);
  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ old_font = SelectObject(dc, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  DL_MOT* m = Motion();
  auto colour = [m](COLORREF c) { return m != nullptr ? c : Grey(c); };

  FilledRectangle(dc, strip.left, strip.top, strip.right, strip.bottom, colour(kStripColour));
  FilledRectangle(dc, lower_band.left, lower_band.top, lower_band.right, lower_band.bottom, colour(kBandColour));

  // The ruler.
  TRACK_SCALE scale = Scale();
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour(kRulerTextColour));
  Line(dc, 0, 10, w, 10);
  for (const RULER_TICK& t : RulerTicks(scale)) {
    Line(dc, t.mark, 10 - t.half, t.mark, 10 + t.half);
    if (!t.label) continue;
    char text[16];
    int n = snprintf(text, sizeof text, "%d", t.frame);
    TextOutA(dc, t.mark + 2, 8, text, n);
  }

  if (m != nullptr) {
    // Start, end and current frames.
    auto frame_line = [&](float f, COLORREF c, bool current) {
      int x = scale.XOf(f);
      if (!scale.Shows(x)) return;
      int mark = x + 1;
      HPEN pen = CreatePen(PS_SOLID, 3, c);
      HGDIOBJ old = SelectObject(dc, pen);
      if (!current) {
        Line(dc, mark, 0, mark, h - 1);
      } else {
        Line(dc, mark, 0, mark, kStripHeight - 1);
        POINT outline[4] = {{mark, kStripHeight - 1}, {mark - 8, h - 2}, {mark + 8, h - 2}, {mark, kStripHeight - 1}};
        Polyline(dc, outline, 4);
      }
      SelectObject(dc, old);
      DeleteObject(pen);
    };
    frame_line(m->start_frame, kStartColour, false);
    frame_line(m->end_frame, kEndColour, false);
    frame_line(m->current_frame, kCurrentColour, true);

    // The key frames, with two brushes for all of them.
    HBRUSH selected = CreateSolidBrush(kKeyColour);
    HBRUSH unselected = CreateSolidBrush(kKeyUnselectedColour);
    HGDIOBJ old_brush = SelectObject(dc, unselected);
    // Zoomed out, many key frames share a mark; of a run of them only the
    // last shows, since each covers the one before it exactly.
    int pending_mark = 0;
    const DL_KEYFRAME* pending = nullptr;
    auto draw_pending = [&]() {
      if (pending == nullptr) return;
      SelectObject(dc, pending->selected ? selected : unselected);
      Rectangle(dc, pending_mark - 4, 2, pending_mark + 4, 18);
    };
    ForVisibleKeyFrames(m->key_table, scale, [&](DL_KEYFRAME* e, int mark) {
      if (pending != nullptr && mark != pending_mark) draw_pending();
      pending = e;
      pending_mark = mark;
      return false;
    });
    draw_pending();
    SelectObject(dc, old_brush);
    DeleteObject(selected);
    DeleteObject(unselected);

    // The band being drawn.
    if (band_active) {
      float low = band_start < band_end ? band_start : band_end;
      float high = band_start < band_end ? band_end : band_start;
      int x0 = scale.XOf(low), x1 = scale.XOf(high);
      if (x0 <= scale.usable && x1 >= 0) {
        HPEN pen = CreatePen(PS_DOT, 1, RGB(255, 255, 255));
        HGDIOBJ old_pen_band = SelectObject(dc, pen);
        HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, x0 + 1, 0, x1 + 1, kStripHeight);
        SelectObject(dc, old_brush);
        SelectObject(dc, old_pen_band);
        DeleteObject(pen);
      }
    }
  }

  BitBlt(target, 0, 0, w, h, dc, 0, 0, SRCCOPY);
  SelectObject(dc, old_font);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

DL_KEYFRAME* DLP_TRACKDRAW::KeyFrameAt(int pointer_x) const {
  DL_MOT* m = Motion();
  if (m == nullptr) return nullptr;
  DL_KEYFRAME* hit = nullptr;
  ForVisibleKeyFrames(m->key_table, Scale(), [&](DL_KEYFRAME* e, int mark) {
    if (mark - 4 < pointer_x && pointer_x < mark + 4) hit = e;
    return hit != nullptr;
  });
  return hit;
}

void DLP_TRACKDRAW::SetFrameFromPointer(int pointer_x, bool refresh_weights) {
  DL_MOT* m = Motion();
  if (m == nullptr) return;
  m->SetCurrentFrame(truncf(Scale().FrameAt(pointer_x)));
  m->Apply();
  owner->RequestRedraw();
  panel->command.RefreshFrame();
  if (refresh_weights) owner->RefreshPanel(PANEL_OBJWEIT);
  Redraw();
}

void DLP_TRACKDRAW::BeginPress(DL_MOT* m, bool with_keys) {
  press_.generation = owner->model_generation;
  press_.frame = m->current_frame;
  press_.keys_moved = false;
  press_.keys.clear();
  if (with_keys) press_.keys = KeyFramesOf(m);
}

void DLP_TRACKDRAW::OnLeftDown(WPARAM wparam, LPARAM lparam) {
  mouse.x = GET_X_LPARAM(lparam);
  mouse.y = GET_Y_LPARAM(lparam);
  mouse.Press(UMOUSE::LEFT);
  SetFocus(window);
  SetCapture(window);
  DL_MOT* m = Motion();
  if (m == nullptr) return;
  owner->model->FullPoseUpdate();
  owner->RequestRedraw();
  int x = PointerX(lparam);
  if (mouse.y >= kStripHeight) {
    scrubbing = 1;
    BeginPress(m, false);
    SetFrameFromPointer(x, true);
    return;
  }
  scrubbing = 0;
  bool ctrl = (wparam & MK_CONTROL) != 0, shift = (wparam & MK_SHIFT) != 0;
  if (DL_KEYFRAME* hit = KeyFrameAt(x)) {
    PickKeyFrame(&m->key_table, hit, ctrl, shift);
    // Only a press on a key frame drags: elsewhere there is nothing to
    // anchor. The anchor is where the pointer is, so that a move that does
    // not leave that spot moves no key.
    dragging_keys = true;
    drag_anchor = Scale().FrameAt(x);
    BeginPress(m, true);
  } else if (!ctrl && !shift) {
    ClearKeyFramePick(&m->key_table);
    band_active = 1;
    band_start = band_end = truncf(Scale().FrameAt(x));
    // The release compares the model with this press's.
    BeginPress(m, false);
  }
  Redraw();
}

void DLP_TRACKDRAW::OnMouseMove(WPARAM wparam, LPARAM lparam) {
  mouse.previous_x = mouse.x;
  mouse.previous_y = mouse.y;
  mouse.x = GET_X_LPARAM(lparam);
  mouse.y = GET_Y_LPARAM(lparam);
  mouse.delta_x = mouse.x - mouse.previous_x;
  mouse.delta_y = mouse.y - mouse.previous_y;
  mouse.SetButtons(wparam);
  DL_MOT* m = Motion();
  if (m == nullptr || (wparam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != MK_LBUTTON) return;
  if (GetCapture() != window) return;
  int x = PointerX(lparam);
  float at = Scale().FrameAt(x);
  if (scrubbing) {
    if (truncf(at) != m->current_frame) SetFrameFromPointer(x, false);
  } else if (band_active) {
    band_end = truncf(at);
    Redraw();
  } else if (dragging_keys) {
    // The keys stay where the strip reaches them, from frame 0 to the end
    // frame; held there, they move again once the pointer comes back.
    float d = MoveKeyFrames(m, at - drag_anchor);
    if (d == 0) return;
    press_.keys_moved = true;
    drag_anchor += d;
    owner->model->FullPoseUpdate();
    Redraw();
    owner->RequestRedraw();
  }
}

// The end of a press: a band selects what it spans; a scrub or a drag that
// changed the current frame or any key is one undo step.
void DLP_TRACKDRAW::EndGesture() {
  bool band = band_active != 0, drag = dragging_keys, scrub = scrubbing != 0;
  band_active = 0;
  dragging_keys = false;
  scrubbing = 0;
  if (!band && !drag && !scrub) return;
  DL_MOT* m = Motion();
  if (m == nullptr || owner->model_generation != press_.generation) {
    Redraw();
    return;
  }
  if (band) {
    m->key_table.SelectFrameRange(band_start, band_end);
    Redraw();
    return;
  }
  if (press_.keys_moved) FinishKeyDrag(owner->model);
  bool changed = m->current_frame != press_.frame || (press_.keys_moved && KeyFramesOf(m) != press_.keys);
  press_.keys.clear();
  Redraw();
  if (!changed) return;
  owner->RequestRedraw();
  owner->RefreshPanel(PANEL_OBJWEIT);
  owner->RequestUndoStep();
}

void DLP_TRACKDRAW::CancelGesture() {
  band_active = 0;
  dragging_keys = false;
  scrubbing = 0;
  press_.keys.clear();
  if (window != nullptr && GetCapture() == window) ReleaseCapture();
}

void DLP_TRACKDRAW::OnLeftUp() {
  mouse.Release(UMOUSE::LEFT);
  EndGesture();
  if (GetCapture() == window) ReleaseCapture();
}

void DLP_TRACKDRAW::OnLeftDoubleClick(LPARAM lparam) {
  SetFocus(window);
  if (GetCapture() == window) ReleaseCapture();
  DL_MOT* m = Motion();
  if (m == nullptr) return;
  owner->model->FullPoseUpdate();
  owner->RequestRedraw();
  if (GET_Y_LPARAM(lparam) < kStripHeight) {
    DL_KEYFRAME* hit = KeyFrameAt(PointerX(lparam));
    DL_BONE* bone = owner->model->current_bone;
    // The dialog runs modally: nothing found here is used after it.
    if (hit != nullptr && bone != nullptr && bone->tracks.current != nullptr)
      owner->RunMotionBonePropertiesAt(panel->window, hit->frame);
  }
  Redraw();
}

void DLP_TRACKDRAW::OnScroll(UINT message, WPARAM wparam, LPARAM lparam) {
  if (!scroll.HandleScroll(message, wparam, lparam)) return;
  view_start = static_cast<float>(scroll.position);
  UpdateScroll();
  if (owner != nullptr) owner->RequestRedraw();
}

LRESULT DLP_TRACKDRAW::PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      OnLeftDown(wparam, lparam);
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(wparam, lparam);
      break;
    case WM_LBUTTONUP:
      OnLeftUp();
      break;
    case WM_LBUTTONDBLCLK:
      OnLeftDoubleClick(lparam);
      break;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      mouse.SetButtons(wparam);
      SetFocus(hwnd);
      SetCapture(hwnd);
      break;
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      mouse.SetButtons(wparam);
      // A left-button gesture keeps the mouse until it ends.
      if ((wparam & MK_LBUTTON) == 0 && GetCapture() == hwnd) ReleaseCapture();
      break;
    case WM_CAPTURECHANGED:
      // Another window took the mouse (a menu, a dialog): the gesture ends
      // as a release would end it.
      if (reinterpret_cast<HWND>(lparam) != hwnd) EndGesture();
      break;
    case WM_MOUSEWHEEL:
      if (!IsWindowVisible(hwnd)) break;
      mouse.SetWheel(static_cast<short>(HIWORD(wparam)));
      OnScroll(message, wparam, lparam);
      return 0;
    case WM_HSCROLL:
      OnScroll(message, wparam, lparam);
      return 0;
    case WM_SIZE:
      scroll.Dock();
      UpdateScroll();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    default:
      break;
  }
  return CallPrevious(hwnd, message, wparam, lparam);
}
