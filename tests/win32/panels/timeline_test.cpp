// The timeline as a user meets it: transport buttons, the ruler and zoom,
// scrubbing, picking, banding and dragging key frames, playback, the key
// dialog from a double click, scrolling a long motion.
#include <math.h>

#include <algorithm>

#include "anim/key_commands.h"
#include "anim/motbone.h"
#include "anim/motion.h"
#include "model/bone.h"
#include "model/model.h"
#include "panels/motion_bone_property.h"
#include "resources/ids.h"
#include "tests/win32/panels/motion_fixture.h"

namespace {

using namespace motion_panels;

class TimelineTest : public MotionPanelsTest {
 protected:
  void SetUp() override {
    MotionPanelsTest::SetUp();
    hip = AddKeyedBone(nullptr, "hip", {10, 20, 30, 40, 50});
    knee = AddKeyedBone(hip, "knee", {20, 45});
    M()->FullPoseUpdate();
    CreateTimeline(40, 40, 402);
  }
  // The key frames as letters: 'x' selected, '.' not.
  std::string Selection() {
    std::string s;
    for (DL_KEYFRAME* e : Motion()->key_table.key_frames) s += e->selected ? 'x' : '.';
    return s;
  }
  std::vector<float> EntryFrames() {
    std::vector<float> f;
    for (DL_KEYFRAME* e : Motion()->key_table.key_frames) f.push_back(e->frame);
    return f;
  }
  // The point in the key strip over frame f's mark, and below the strip.
  POINT OnKey(float f) { return DrawPoint(MarkX(f) + 1, 10); }
  POINT Below(float f) { return DrawPoint(MarkX(f) + 1, 30); }
  void Press(POINT p) {
    MouseMoveTo(p.x, p.y);
    MouseButton(true);
    Pump();
  }
  void MoveTo(POINT p) {
    MouseMoveTo(p.x, p.y);
    Pump();
  }
  void Release() {
    MouseButton(false);
    Pump();
  }
  void Click(POINT p) {
    Press(p);
    Release();
  }
  void Tick(int n) {
    for (int i = 0; i < n; ++i) SendMessageA(track->window, WM_TIMER, DLP_TRACK::TIMER_ID, 0);
    Pump(0);
  }

  DL_BONE* hip = nullptr;
  DL_BONE* knee = nullptr;
};

TEST_F(TimelineTest, RulerTicksAndLabelsAtZoomFourOnAStripOf402Pixels) {
  // A motion without keys, its current frame out of the way, so that no
  // mark covers the ruler.
  DL_MOT* keyed = Motion();
  M()->NewNamedMotion();
  Motion()->SetCurrentFrame(75);
  track->Refresh();
  ASSERT_EQ(track->draw.Scale().usable, 400);
  EXPECT_EQ(track->draw.zoom, 4.0f);
  // The zoom list shows the zoom the strip draws at.
  EXPECT_EQ(ControlText(track->command.window, IDC_TRACKCOMMAND_ZOOM), "x4.0");
  std::vector<RULER_TICK> ticks = RulerTicks(track->draw.Scale());
  ASSERT_EQ(ticks.size(), 10u);  // 0, 10, ..., 90: frame 100 stands at the right edge, not before it
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(ticks[i].frame, i * 10);
    EXPECT_EQ(ticks[i].mark, i * 40 + 1);
    EXPECT_EQ(ticks[i].half, i == 0 ? 9 : i == 5 ? 6 : 4) << i;
    EXPECT_EQ(ticks[i].label, i == 0 || i == 5) << i;
  }
  // On the screen: a long tick at 0, a medium one at 50, short ones between.
  Pump(100);
  const COLORREF black = RGB(0, 0, 0), strip = RGB(64, 96, 128);
  auto at = [&](int x, int y) {
    POINT p = DrawPoint(x, y);
    return ScreenColourAt(p.x, p.y);
  };
  EXPECT_EQ(at(201, 4), black);   // 50: medium, from 4
  EXPECT_EQ(at(201, 3), strip);
  EXPECT_EQ(at(121, 6), black);   // 30: short, from 6
  EXPECT_EQ(at(121, 5), strip);
  EXPECT_EQ(at(61, 5), strip);    // no tick at 15
  EXPECT_EQ(at(340, 15), strip);
  EXPECT_EQ(at(340, 30), RGB(32, 48, 96));  // the lower band
  // Labels at 0 and 50 only: text-coloured pixels right of those ticks.
  auto greenish = [&](int x0) {
    int n = 0;
    for (int x = x0 + 2; x < x0 + 14; ++x)
      for (int y = 8; y < 20; ++y) {
        COLORREF c = at(x, y);
        n += GetGValue(c) > 200 && GetRValue(c) < 200 ? 1 : 0;
      }
    return n;
  };
  EXPECT_GT(greenish(201), 0);
  EXPECT_EQ(greenish(161), 0);

  // "x2.0" from the zoom list: 2 pixels per frame, frame 50 at 101.
  FocusWindow(StripControl(IDC_TRACKCOMMAND_ZOOM));
  PressKey(VK_UP);
  Pump();
  EXPECT_EQ(track->draw.zoom, 2.0f);
  EXPECT_EQ(MarkX(50), 101);
  EXPECT_EQ(at(101, 4), black);
  EXPECT_EQ(track->draw.scroll.page, 100);  // the whole motion is shown: no scrolling

  // The keyed motion with a selection, for a person to look at.
  M()->MakeCurrentMotion(keyed);
  keyed->SetCurrentFrame(33);
  keyed->key_table.SelectEntry(keyed->key_table.Entry(2), true);
  keyed->key_table.SelectEntry(keyed->key_table.Entry(3), true);
  FocusWindow(StripControl(IDC_TRACKCOMMAND_ZOOM));
  PressKey(VK_DOWN);
  Pump();
  track->Refresh();
  EXPECT_TRUE(SaveScreenshot(track->window, "timeline_keys"));
}

TEST_F(TimelineTest, StepButtonsStopPlaybackAndStayInTheMotion) {
  Motion()->Play();
  ClickStrip(IDC_TRACKCOMMAND_BACK1);
  EXPECT_EQ(Motion()->current_frame, 0.0f);  // "<" at the start frame
  EXPECT_FALSE(Motion()->IsPlaying());
  ClickStrip(IDC_TRACKCOMMAND_FORWARD10);
  ClickStrip(IDC_TRACKCOMMAND_FORWARD1);
  EXPECT_EQ(Motion()->current_frame, 11.0f);
  EXPECT_EQ(ControlText(track->command.window, IDC_TRACKCOMMAND_FRAME), "11");
  EXPECT_NEAR(hip->pose_trs.x, 0.11f, 1e-6f);  // the pose at 11, between the keys at 10 and 20
  Motion()->SetCurrentFrame(95);
  ClickStrip(IDC_TRACKCOMMAND_FORWARD10);
  EXPECT_EQ(Motion()->current_frame, 100.0f);
  ClickStrip(IDC_TRACKCOMMAND_BACK10);
  EXPECT_EQ(Motion()->current_frame, 90.0f);
  // Typed into the spinner: unclamped.
  HWND edit = FindWindowExA(StripControl(IDC_TRACKCOMMAND_FRAME), nullptr, "Edit", nullptr);
  FocusWindow(edit);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  TypeText("130");
  PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(Motion()->current_frame, 130.0f);
}

TEST_F(TimelineTest, AClickBelowTheStripSetsTheFrameAndRecordsOneStepAtRelease) {
  int states = UndoStates();
  Press(Below(37));
  EXPECT_EQ(Motion()->current_frame, 37.0f);
  EXPECT_EQ(ControlText(track->command.window, IDC_TRACKCOMMAND_FRAME), "37");
  EXPECT_EQ(UndoStates(), states);  // not before the release
  Release();
  EXPECT_EQ(UndoStates(), states + 1);
  // The same frame again: nothing changed, no step.
  Click(Below(37));
  EXPECT_EQ(UndoStates(), states + 1);
  // A scrub: the frame follows the pointer; one step for the whole of it.
  Press(Below(10));
  MoveTo(Below(20));
  EXPECT_EQ(Motion()->current_frame, 20.0f);
  EXPECT_NEAR(hip->pose_trs.x, 0.2f, 1e-6f);
  MoveTo(Below(64));
  Release();
  EXPECT_EQ(Motion()->current_frame, 64.0f);
  EXPECT_EQ(UndoStates(), states + 2);
  // Dragged past either end of the strip, the pointer is held at the edge.
  Press(Below(5));
  MoveTo(DrawPoint(-30, 30));
  EXPECT_EQ(Motion()->current_frame, 0.0f);
  MoveTo(DrawPoint(900, 30));
  EXPECT_EQ(Motion()->current_frame, 100.0f);
  Release();
}

TEST_F(TimelineTest, ShiftCtrlAndBandSelection) {
  ASSERT_EQ(EntryFrames(), (std::vector<float>{10, 20, 30, 40, 45, 50}));
  int states = UndoStates();
  Click(OnKey(20));
  EXPECT_EQ(Selection(), ".x....");
  // Shift: every key frame from the last clicked one by list index, both ends.
  HoldKey(VK_SHIFT, true);
  Click(OnKey(45));
  HoldKey(VK_SHIFT, false);
  EXPECT_EQ(Selection(), ".xxxx.");
  // Ctrl: added.
  HoldKey(VK_CONTROL, true);
  Click(OnKey(10));
  HoldKey(VK_CONTROL, false);
  EXPECT_EQ(Selection(), "xxxxx.");
  // An entry's keys carry its selection.
  EXPECT_TRUE(knee->tracks.current->trs.keys[0]->IsSelected());
  // A press on empty strip space clears the selection; the band selects what it spans.
  Press(OnKey(25));
  EXPECT_EQ(Selection(), "......");
  MoveTo(OnKey(47));
  EXPECT_EQ(track->draw.band_active, 1);
  SaveScreenshot(track->window, "timeline_band");
  Release();
  EXPECT_EQ(Selection(), "..xxx.");
  EXPECT_EQ(track->draw.band_active, 0);
  // Ctrl on empty space starts no band, and the move after it drags nothing.
  std::vector<float> keys = KeyFramesOf(Motion());
  HoldKey(VK_CONTROL, true);
  Press(OnKey(55));
  MoveTo(OnKey(70));
  Release();
  HoldKey(VK_CONTROL, false);
  EXPECT_EQ(Selection(), "..xxx.");
  EXPECT_EQ(KeyFramesOf(Motion()), keys);
  EXPECT_EQ(track->draw.band_active, 0);
  // Selecting is no edit.
  EXPECT_EQ(UndoStates(), states);
}

TEST_F(TimelineTest, DraggingAKeyFrameOntoAnotherMergesThemAsOneStep) {
  int states = UndoStates();
  // A press on a key frame without a move changes nothing.
  Click(OnKey(20));
  EXPECT_EQ(UndoStates(), states);
  EXPECT_EQ(Selection(), ".x....");
  Press(OnKey(20));
  MoveTo(OnKey(27));
  MoveTo(OnKey(33));
  EXPECT_EQ(UndoStates(), states);
  Release();
  // Frame 20's keys, both bones', now sit on frame 33: one step.
  EXPECT_EQ(UndoStates(), states + 1);
  std::vector<float> f = EntryFrames();
  ASSERT_EQ(f.size(), 6u);
  EXPECT_EQ(truncf(f[2]), 33.0f);
  // Onto frame 40: the two key frames merge, one key per channel remains, in order.
  Press(OnKey(f[2]));
  MoveTo(OnKey(40));
  Release();
  EXPECT_EQ(UndoStates(), states + 2);
  f = EntryFrames();
  EXPECT_EQ(f.size(), 5u);
  EXPECT_TRUE(std::is_sorted(f.begin(), f.end()));
  EXPECT_EQ(hip->tracks.current->rot.KeyCount(), 4);
  for (DL_KEYFRAME* e : Motion()->key_table.key_frames) EXPECT_EQ(truncf(e->frame), truncf(e->keys[0]->frame));
  // Undone, the key frames are back where the first drag left them.
  Undo(UndoStates() - 1);
  Pump();
  EXPECT_EQ(Motion()->key_table.EntryCount(), 6);
}

TEST_F(TimelineTest, AHostUndoDuringADragEndsItWithoutAStep) {
  C().RequestUndoStep();
  int states = UndoStates();
  Press(OnKey(20));
  MoveTo(OnKey(26));
  // The host restores a snapshot while the button is down: every record is new.
  Undo(states);
  Pump();
  MoveTo(OnKey(35));
  Release();
  EXPECT_EQ(UndoStates(), states);
  EXPECT_EQ(EntryFrames(), (std::vector<float>{10, 20, 30, 40, 45, 50}));
  EXPECT_EQ(track->draw.dragging_keys, false);
}

// A band that is the first gesture after the model's records were replaced
// (an undo, another document) selects what it spans.
TEST_F(TimelineTest, ABandRightAfterAnUndoSelectsWhatItSpans) {
  C().RequestUndoStep();
  Undo(UndoStates());
  Pump();
  Press(OnKey(25));
  MoveTo(OnKey(47));
  Release();
  EXPECT_EQ(Selection(), "..xxx.");
}

// Keys dragged toward the strip's left edge stop at frame 0, where the strip
// still reaches them; pressed a little right of its mark, the key at 10 is
// dragged by more than its own frame.
TEST_F(TimelineTest, DraggedKeysStopAtFrameZero) {
  int states = UndoStates();
  Press(DrawPoint(MarkX(10) + 3, 10));
  ASSERT_EQ(Selection(), "x.....");
  MoveTo(DrawPoint(20, 10));
  MoveTo(DrawPoint(1, 10));
  Release();
  std::vector<float> f = EntryFrames();
  ASSERT_EQ(f.size(), 6u);
  EXPECT_EQ(f[0], 0.0f);
  EXPECT_EQ(hip->tracks.current->rot.keys[0]->frame, 0.0f);
  EXPECT_EQ(UndoStates(), states + 1);
  // Back to the right: the key follows again from where it stopped.
  Press(OnKey(0));
  MoveTo(DrawPoint(MarkX(0) + 9, 10));
  Release();
  EXPECT_EQ(truncf(EntryFrames()[0]), 2.0f);
}

TEST_F(TimelineTest, PlaybackAdvancesAtTheMotionsRateAndLoops) {
  int states = UndoStates();
  ClickStrip(IDC_TRACKCOMMAND_PLAY);
  EXPECT_TRUE(Motion()->IsPlaying());
  EXPECT_NE(track->timer, 0u);
  // Ticks are delivered by hand below (a loaded machine coalesces real ones;
  // one may have come already).
  KillTimer(track->window, DLP_TRACK::TIMER_ID);
  Motion()->SetCurrentFrame(96);
  Tick(3);
  EXPECT_EQ(Motion()->current_frame, 99.0f);
  EXPECT_EQ(ControlText(track->command.window, IDC_TRACKCOMMAND_FRAME), "99");
  Tick(1);
  EXPECT_EQ(Motion()->current_frame, 0.0f);  // looping: 100 is never shown
  Tick(12);
  EXPECT_EQ(Motion()->current_frame, 12.0f);
  EXPECT_NEAR(hip->pose_trs.x, 0.12f, 1e-6f);  // the pose follows
  int requests = static_cast<int>(RefHost().requests.size());
  Tick(1);
  EXPECT_GT(static_cast<int>(RefHost().requests.size()), requests);  // views redrawn
  // Without loop the motion stops at its end, and the timer with it.
  Motion()->SetLoop(false);
  Motion()->SetCurrentFrame(98);
  ClickStrip(IDC_TRACKCOMMAND_PLAY);
  KillTimer(track->window, DLP_TRACK::TIMER_ID);
  Tick(2);
  EXPECT_EQ(Motion()->current_frame, 100.0f);
  EXPECT_FALSE(Motion()->IsPlaying());
  EXPECT_EQ(track->timer, 0u);
  // Playing is no edit.
  EXPECT_EQ(UndoStates(), states);

  // Real time: at 10 frames a second, one second gives at most about ten frames.
  Motion()->SetLoop(true);
  Motion()->SetRate(10);
  Motion()->SetCurrentFrame(0);
  DWORD start = GetTickCount();
  ClickStrip(IDC_TRACKCOMMAND_PLAY);
  Pump(1000);
  DWORD elapsed = GetTickCount() - start;
  float frames = Motion()->current_frame;
  EXPECT_GE(frames, 1.0f);
  EXPECT_LE(frames, elapsed / 100.0f + 2) << elapsed << " ms";
  ClickStrip(IDC_TRACKCOMMAND_STOP);
}

TEST_F(TimelineTest, StopKillsTheTimerOnlyAndPauseToggles) {
  ClickStrip(IDC_TRACKCOMMAND_PLAY);
  ASSERT_NE(track->timer, 0u);
  // "■": the timer stops, the motion still counts as playing.
  ClickStrip(IDC_TRACKCOMMAND_STOP);
  EXPECT_EQ(track->timer, 0u);
  EXPECT_TRUE(Motion()->IsPlaying());
  // So the next "∥" stops it (its timer stops at the first tick) ...
  ClickStrip(IDC_TRACKCOMMAND_PAUSE);
  EXPECT_FALSE(Motion()->IsPlaying());
  float frame = Motion()->current_frame;
  Tick(1);
  EXPECT_EQ(track->timer, 0u);
  EXPECT_EQ(Motion()->current_frame, frame);
  // ... and the one after resumes.
  ClickStrip(IDC_TRACKCOMMAND_PAUSE);
  EXPECT_TRUE(Motion()->IsPlaying());
  EXPECT_NE(track->timer, 0u);
  // Hidden, the timeline stops its timer as "■" does.
  ShowWindow(track->window, SW_HIDE);
  Pump();
  EXPECT_EQ(track->timer, 0u);
  EXPECT_TRUE(Motion()->IsPlaying());
}

TEST_F(TimelineTest, PlaybackIsRefusedAtRatesWithoutAPeriod) {
  for (float rate : {0.0f, -30.0f, NAN}) {
    Motion()->rate = rate;
    lines.clear();
    ClickStrip(IDC_TRACKCOMMAND_PLAY);
    EXPECT_FALSE(Motion()->IsPlaying()) << rate;
    EXPECT_EQ(track->timer, 0u) << rate;
    EXPECT_TRUE(Logged("では再生できません")) << rate;
    ClickStrip(IDC_TRACKCOMMAND_PAUSE);
    EXPECT_FALSE(Motion()->IsPlaying()) << rate;
    EXPECT_EQ(track->timer, 0u) << rate;
  }
}

TEST_F(TimelineTest, DoubleClickingAKeyFrameShowsItsKeysInTheDialog) {
  // Translation alone at 12; rotation and scale keys elsewhere.
  hip->tracks.current->trs.SetKey(12, DL_VALUE::Vec3(VEC3(1.5f, -2, 0.25f)));
  hip->tracks.current->scl.SetKey(30, DL_VALUE::Vec3(VEC3(2, 2, 2)));
  M()->current_bone = hip;
  track->Refresh();
  Pump();
  int states = UndoStates();
  std::vector<float> frames;
  FakeUi().dialog = [&](int dialog, void* owner, int32_t, const float* values) {
    EXPECT_EQ(dialog, DIALOG_MOTBONEPROP);
    frames.push_back(values[0]);
    DLP_MOTBONEPROP d;
    return d.Run(&C(), TestModule(), static_cast<HWND>(owner), values[0]);
  };
  HWND seen = nullptr;
  MODAL_STEPS script({
      [&] {
        seen = FindDialog("ボーンモーション");
        if (seen == nullptr) return false;
        EXPECT_EQ(ControlText(seen, IDC_MOTBONEPROP_FRAME), "12.00");
        EXPECT_EQ(ControlText(seen, IDC_MOTBONEPROP_BONE_NAME), "hip");
        EXPECT_TRUE(ControlEnabled(seen, IDC_MOTBONEPROP_TRANS_X));
        EXPECT_FALSE(ControlEnabled(seen, IDC_MOTBONEPROP_ROT_W));
        EXPECT_FALSE(ControlEnabled(seen, IDC_MOTBONEPROP_SCALE_Y));
        EXPECT_EQ(ControlText(seen, IDC_MOTBONEPROP_TRANS_Y), "-2.00");
        EXPECT_EQ(ControlText(seen, IDC_MOTBONEPROP_ROT_W), "1.00");
        EXPECT_EQ(ControlText(seen, IDC_MOTBONEPROP_SCALE_Z), "1.00");
        SaveScreenshot(seen, "motion_bone_dialog");
        ClickControl(seen, IDC_MOTBONEPROP_RESET);
        return true;
      },
      [&] {
        // Reset at 12: all three groups have a key there now, at the identity pose.
        EXPECT_TRUE(ControlEnabled(seen, IDC_MOTBONEPROP_ROT_W));
        EXPECT_TRUE(ControlEnabled(seen, IDC_MOTBONEPROP_SCALE_Y));
        EXPECT_EQ(ControlText(seen, IDC_MOTBONEPROP_TRANS_Y), "0.00");
        ClickControl(seen, IDOK);
        return true;
      },
  });
  DoubleClickAt(OnKey(12).x, OnKey(12).y);
  Pump();
  for (int i = 0; i < 400 && !script.Done(); ++i) Pump(20);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(frames, (std::vector<float>{12}));
  EXPECT_EQ(UndoStates(), states + 1);  // the reset, and nothing for the double click
  EXPECT_GE(hip->tracks.current->rot.FindKey(12), 0);
  EXPECT_EQ(FindDialog("ボーンモーション"), nullptr);
  // Without a current bone nothing opens.
  M()->current_bone = nullptr;
  DoubleClickAt(OnKey(20).x, OnKey(20).y);
  Pump();
  EXPECT_EQ(frames.size(), 1u);
}

TEST_F(TimelineTest, ALongMotionScrollsToItsLastFrame) {
  // A motion that fits the strip cannot scroll.
  Motion()->SetEndFrame(30);
  track->Refresh();
  EXPECT_EQ(track->draw.scroll.page, 30);
  EXPECT_EQ(track->draw.scroll.maximum, 30);
  POINT bar = CentreOf(track->draw.scroll.window);
  RECT r;
  GetWindowRect(track->draw.scroll.window, &r);
  ClickAt(r.right - 4, bar.y);
  Pump();
  EXPECT_EQ(track->draw.view_start, 0.0f);

  // Beyond 32,767 frames: the thumb dragged to the end reaches the last frame.
  Motion()->SetEndFrame(40000);
  track->Refresh();
  EXPECT_EQ(track->draw.scroll.page, 100);
  SCROLLBARINFO info = {};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetScrollBarInfo(track->draw.scroll.window, OBJID_CLIENT, &info));
  int thumb = r.left + (info.xyThumbTop + info.xyThumbBottom) / 2;
  // The bar tracks the thumb in a loop of its own until the button is let go.
  float while_tracking = 0;
  MODAL_STEPS drag({[&] {
                      // Past the end, but not so far that the bar lets the thumb go back.
                      MouseMoveTo(r.right + 8, bar.y);
                      return true;
                    },
                    [&] {
                      while_tracking = track->draw.view_start;
                      MouseButton(false);
                      return true;
                    }});
  MouseMoveTo(thumb, bar.y);
  MouseButton(true);
  for (int i = 0; i < 400 && !drag.Done(); ++i) Pump(20);
  ASSERT_TRUE(drag.Done());
  Pump();
  EXPECT_GT(while_tracking, 32767.0f);
  EXPECT_EQ(track->draw.view_start, 39900.0f);
  // The last frame is in view, at the right edge of the strip.
  EXPECT_EQ(MarkX(40000), 401);
  // A shorter motion brings the view back inside it.
  Motion()->SetEndFrame(500);
  track->Refresh();
  EXPECT_EQ(track->draw.view_start, 400.0f);
  // A key on the end frame shows at the strip's right edge, and a click
  // there picks it.
  knee->tracks.current->rot.SetKey(500, DL_VALUE::Quat(QUAT::Identity()));
  track->Refresh();
  Pump(100);
  POINT mark = DrawPoint(MarkX(500) - 2, 4);
  EXPECT_EQ(ScreenColourAt(mark.x, mark.y), RGB(127, 112, 64));
  // (OnKey would point just right of the strip: the mark is at its edge.)
  Click(DrawPoint(MarkX(500) - 1, 10));
  ASSERT_EQ(Motion()->key_table.key_frames.back()->frame, 500.0f);
  EXPECT_TRUE(Motion()->key_table.key_frames.back()->selected);
}

TEST_F(TimelineTest, ThePanelKeepsItsHeightAndGreysWithoutAMotion) {
  RECT before, after;
  GetWindowRect(track->window, &before);
  SetWindowPos(track->window, nullptr, 0, 0, before.right - before.left + 60, before.bottom - before.top + 80,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  GetWindowRect(track->window, &after);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  EXPECT_EQ(after.right - after.left, before.right - before.left + 60);
  RECT draw;
  GetClientRect(track->draw.window, &draw);
  EXPECT_EQ(draw.right, 462);

  // Without a motion: grey, and only "Add" and "全" enabled.
  M()->MakeCurrentMotion(nullptr);
  track->Refresh();
  Pump(100);
  POINT p = DrawPoint(300, 15);
  EXPECT_EQ(ScreenColourAt(p.x, p.y), RGB(96, 96, 96));
  p = DrawPoint(300, 30);
  EXPECT_EQ(ScreenColourAt(p.x, p.y), RGB(58, 58, 58));
  EXPECT_FALSE(IsWindowEnabled(StripControl(IDC_TRACKCOMMAND_PLAY)));
  EXPECT_FALSE(IsWindowEnabled(StripControl(IDC_TRACKCOMMAND_ZOOM)));
  EXPECT_TRUE(IsWindowEnabled(StripControl(IDC_TRACKCOMMAND_ADD)));
  EXPECT_TRUE(IsWindowEnabled(StripControl(IDC_TRACKCOMMAND_SELECT_ALL)));
  EXPECT_EQ(ControlText(track->command.window, IDC_TRACKCOMMAND_END_FRAME), "");
  SaveScreenshot(track->window, "timeline_without_motion");
  // Clicks change nothing then.
  int states = UndoStates();
  ClickAt(DrawPoint(100, 30).x, DrawPoint(100, 30).y);
  Pump();
  EXPECT_EQ(UndoStates(), states);
}

TEST_F(TimelineTest, KeyCommandsFromTheButtonsAndTheMenu) {
  int states = UndoStates();
  // "全" selects every key frame.
  ClickStrip(IDC_TRACKCOMMAND_SELECT_ALL);
  EXPECT_EQ(Selection(), "xxxxxx");
  EXPECT_EQ(UndoStates(), states);
  // "Add" keys the editable bones at the current frame: a new key frame, one step.
  Motion()->SetCurrentFrame(63);
  ClickStrip(IDC_TRACKCOMMAND_ADD);
  EXPECT_EQ(EntryFrames().back(), 63.0f);
  EXPECT_EQ(UndoStates(), states + 1);
  // "他" > "キーの選択解除": nothing selected, no step.
  MODAL_STEPS script({[] { return ChooseMenuItem(ID_KEY_SELECT_NONE); }});
  ClickStrip(IDC_TRACKCOMMAND_OTHER);
  for (int i = 0; i < 400 && !script.Done(); ++i) Pump(20);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(Selection(), ".......");
  // Select 30 and delete it through the menu: one step, the key frame gone.
  Click(OnKey(30));
  MODAL_STEPS remove({[] { return ChooseMenuItem(ID_KEY_DELETE); }});
  ClickStrip(IDC_TRACKCOMMAND_OTHER);
  for (int i = 0; i < 400 && !remove.Done(); ++i) Pump(20);
  EXPECT_TRUE(remove.Done());
  EXPECT_EQ(EntryFrames(), (std::vector<float>{10, 20, 40, 45, 50, 63}));
  EXPECT_EQ(UndoStates(), states + 2);
}

}  // namespace
