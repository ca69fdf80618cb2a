/*
 * Shows, in a modal dialog, the translation, rotation and scale keys that the current bone's
 * current track holds at one frame. Run stores the frame and opens the dialog; WM_INITDIALOG binds
 * the controls, and Load reads the model again each time the window becomes visible, so the fields
 * reflect the model at show time, not at the call to Run. A group with no key on that frame shows
 * its neutral value (zero offset, identity rotation, unit scale) and is disabled. The reset button
 * resets the bone at the stored frame through the controller, then reloads.
 */
#include "panels/motion_bone_property.h"

#include "anim/motbone.h"
#include "anim/motion.h"
#include "controller/dlmain.h"
#include "model/bone.h"
#include "model/model.h"
#include "resources/ids.h"
#include "ui/uwinpos.h"

namespace {

// The four rotation fields in x, y, z, w order, the order in which Load hands over the
// quaternion's parts.
const int kRotationIds[4] = {IDC_MOTBONEPROP_ROT_X, IDC_MOTBONEPROP_ROT_Y, IDC_MOTBONEPROP_ROT_Z,
                             IDC_MOTBONEPROP_ROT_W};

// The key a channel has on the frame's integer frame, none when it has none.
const DL_KEY* KeyAt(const DL_CHANNEL& channel, float frame) { return channel.Key(channel.FindKey(frame)); }

}  // namespace

int DLP_MOTBONEPROP::Run(DLMAIN* controller, HINSTANCE module, HWND owner_window, float at_frame) {
  owner = controller;
  frame = at_frame;
  // The frame is stored even without a controller; the dialog's own end value is dropped, so
  // callers always get 0.
  if (controller == nullptr) return 0;
  CreateModal(module, IDD_MOTBONEPROP, owner_window);
  return 0;
}

void DLP_MOTBONEPROP::Load() {
  // Nothing is read until `placed` is set, which PlaceBy on the first show does before Load runs
  // there.
  if (owner == nullptr || !placed) return;
  DL_MODEL* model = owner->model;
  DL_BONE* bone = model != nullptr ? model->current_bone : nullptr;
  DL_MOTBONE* track = bone != nullptr && model->current_motion != nullptr ? bone->tracks.current : nullptr;
  // A track counts only with both its bone and its motion set; otherwise the name and frame are
  // blanked and every group is disabled.
  bool with_track = track != nullptr && track->bone != nullptr && track->motion != nullptr;
  const DL_KEY* t = with_track ? KeyAt(track->trs, frame) : nullptr;
  const DL_KEY* r = with_track ? KeyAt(track->rot, frame) : nullptr;
  const DL_KEY* s = with_track ? KeyAt(track->scl, frame) : nullptr;
  if (with_track) {
    bone_name.SetText("%s", track->bone->name);
    frame_text.SetText("%.2f", static_cast<double>(frame));
  } else {
    bone_name.SetText(nullptr);
    frame_text.SetText(nullptr);
  }
  bone_name.Enable(with_track);
  frame_text.Enable(with_track);
  // With no rotation key on the frame, for example, the four rotation fields read 0, 0, 0, 1 and
  // are greyed out.
  translation.Set(t != nullptr ? t->value.AsVec3() : VEC3(0, 0, 0));
  QUAT q = r != nullptr ? r->value.AsQuat() : QUAT::Identity();
  rotation.Set({q.x, q.y, q.z, q.w});
  scale.Set(s != nullptr ? s->value.AsVec3() : VEC3(1, 1, 1));
  translation.Enable(t != nullptr);
  rotation.Enable(r != nullptr);
  scale.Enable(s != nullptr);
}

LRESULT DLP_MOTBONEPROP::PanelProc(HWND, UINT message, WPARAM wparam, LPARAM) {
  if (owner == nullptr) return 0;
  LRESULT answer;
  if (ModalDefault(message, wparam, PLACE_MOTBONEPROP, &answer)) return answer;
  switch (message) {
    case WM_INITDIALOG:
      bone_name.Bind(window, IDC_MOTBONEPROP_BONE_NAME);
      frame_text.Bind(window, IDC_MOTBONEPROP_FRAME);
      translation.Bind(window, IDC_MOTBONEPROP_TRANS_X, IDC_MOTBONEPROP_TRANS_Y, IDC_MOTBONEPROP_TRANS_Z);
      rotation.Bind(window, kRotationIds);
      scale.Bind(window, IDC_MOTBONEPROP_SCALE_X, IDC_MOTBONEPROP_SCALE_Y, IDC_MOTBONEPROP_SCALE_Z);
      return TRUE;
    case WM_SHOWWINDOW:
      // Only the first show places the window; a hide (wparam 0) leaves the fields as they are.
      if (TakeFirstShow()) PlaceBy(PLACE_MOTBONEPROP);
      if (wparam) Load();
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK:
          owner->ApplyDebugSetting();
          EndModal(0);
          return 1;
        case IDC_MOTBONEPROP_RESET:
          if (HIWORD(wparam) != BN_CLICKED) return 0;
          // The keys this dialog shows are the ones reset; it shows them anew.
          owner->ResetMotionBone(frame);
          Load();
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}
