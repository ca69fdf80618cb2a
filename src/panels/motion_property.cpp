/*
 * Edits the current motion's name, frame range, loop flag, rate and target bone in a modal dialog.
 * Run refuses when there is no current motion and remembers the model generation; OK applies only
 * while that generation is unchanged. Apply snapshots the motion's fields, writes every field
 * through the motion's setters, and compares the results, so `changed` is true only when some
 * value really differs. Only then are a redraw and a track panel refresh requested.
 */
#include "panels/motion_property.h"

#include <string.h>

#include "anim/motion.h"
#include "base/log.h"
#include "controller/dlmain.h"
#include "model/bone.h"
#include "model/model.h"
#include "panels/timeline_geometry.h"
#include "resources/ids.h"
#include "ui/uwinpos.h"

int DLP_MOTPROP::Run(DLMAIN* controller, HINSTANCE module, HWND owner_window) {
  owner = controller;
  changed = false;
  if (controller == nullptr || Motion() == nullptr) return 0;
  generation_ = controller->model_generation;
  return CreateModal(module, IDD_MOTPROP, owner_window) == 1 ? 1 : 0;
}

DL_MOT* DLP_MOTPROP::Motion() const {
  return owner != nullptr && owner->model != nullptr ? owner->model->current_motion : nullptr;
}

void DLP_MOTPROP::Load() {
  DL_MOT* m = Motion();
  // The bone combo is refilled on every load; with no bones in the model it is disabled, and Apply
  // leaves the motion's bone as it was.
  bool has_bones = owner->model != nullptr && owner->model->first_bone != nullptr;
  bone.Fill(owner->model, false);
  if (m == nullptr) {
    name.SetText(nullptr);
    for (UDLG* c : {static_cast<UDLG*>(&name), static_cast<UDLG*>(&loop)}) c->Enable(false);
    start_frame.Enable(false);
    end_frame.Enable(false);
    rate.Enable(false);
    bone.Enable(false);
    return;
  }
  name.SetText("%s", m->name);
  start_frame.SetValue(WholeFrame(m->start_frame));
  end_frame.SetValue(WholeFrame(m->end_frame));
  loop.Set(m->Loops());
  rate.SetValue(m->rate);
  DL_BONE* target = m->bone.Get();
  if (has_bones && target != nullptr) {
    bone.SelectBone(target);
    DLLog("TragteBone(%s)", target->name);
  }
  bone.Enable(has_bones);
}

bool DLP_MOTPROP::Apply() {
  DL_MOT* m = Motion();
  if (m == nullptr) return false;
  name.ReadBack();
  start_frame.ReadBack();
  end_frame.ReadBack();
  rate.ReadBack();
  char text[1024] = "";
  name.GetText(text, sizeof text);
  // The record holds 255 bytes: the name is cut there, on a character boundary.
  char before[sizeof m->name];
  // Copies of every field the setters below may change, compared after them to decide the answer.
  memcpy(before, m->name, sizeof before);
  // The loop check box is compared through the whole flags word, since SetLoop changes it there.
  uint32_t flags = m->flags;
  float start = m->start_frame, end = m->end_frame, r = m->rate;
  int32_t target = m->bone.bone_id;
  m->SetName(text);
  m->SetStartFrame(static_cast<float>(start_frame.GetValue()));
  m->SetEndFrame(static_cast<float>(end_frame.GetValue()));
  m->SetLoop(loop.Get());
  m->SetRate(rate.GetValue());
  // Without any bone in the model, the motion's bone is not written at all.
  if (owner->model->first_bone != nullptr) {
    DL_BONE* b = bone.SelectedBone(owner->model);
    m->bone.Set(b);
    if (b != nullptr) DLLog("TragteBone(%s)", b->name);
  }
  return memcmp(before, m->name, sizeof before) != 0 || flags != m->flags || start != m->start_frame ||
         end != m->end_frame || r != m->rate || target != m->bone.bone_id;
}

LRESULT DLP_MOTPROP::PanelProc(HWND, UINT message, WPARAM wparam, LPARAM) {
  if (owner == nullptr) return 0;
  LRESULT answer;
  if (ModalDefault(message, wparam, PLACE_MOTPROP, &answer)) return answer;
  switch (message) {
    case WM_INITDIALOG:
      PlaceBy(PLACE_MOTPROP);
      name.Bind(window, IDC_MOTPROP_NAME);
      start_frame.Bind(window, IDC_MOTPROP_START);
      end_frame.Bind(window, IDC_MOTPROP_END);
      loop.Bind(window, IDC_MOTPROP_LOOP);
      rate.Bind(window, IDC_MOTPROP_RATE);
      bone.Bind(window, IDC_MOTPROP_TARGET_BONE);
      Load();
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK:
          // The model may have been replaced while the dialog ran: what it
          // shows belongs to records that are gone.
          if (owner->model == nullptr || owner->model_generation != generation_) {
            EndModal(0);
            return 1;
          }
          // OK still ends with 1 when nothing changed, so callers must check `changed` as well as
          // the answer.
          changed = Apply();
          if (changed) {
            owner->RequestRedraw();
            owner->RefreshPanel(PANEL_TRACK);
          }
          EndModal(1);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}
