/*
 * Runs the bone alignment dialog modally and moves values between its controls and the
 * controller's ALIGN_PARAM. Run records the controller's model generation before the dialog opens.
 * WM_INITDIALOG binds each control, then Load fills them from the parameters and from the model's
 * selected bones. Only OK with the same model still in place calls Apply, which writes every
 * control back. The reference checkbox is the one control written through as soon as it is
 * clicked.
 */
#include "panels/align_dialog.h"

#include "controller/dlmain.h"
#include "model/bone.h"
#include "model/model.h"
#include "resources/ids.h"

namespace {
const int kAxisIds[] = {IDC_BONEALIGN_AXIS_X, IDC_BONEALIGN_AXIS_Y, IDC_BONEALIGN_AXIS_Z};
}

int DLP_BONEALIGN::Run(DLMAIN* controller, HINSTANCE module, HWND owner_window) {
  owner = controller;
  // Compared on OK: a different generation means the model was replaced while the dialog was open.
  generation_ = controller->model_generation;
  return CreateModal(module, IDD_BONEALIGN, owner_window) == 1 ? 1 : 0;
}

void DLP_BONEALIGN::Load() {
  ALIGN_PARAM& a = owner->align;
  DL_MODEL* m = owner->model;
  bone.Fill(m, true);
  // The reference starts as the current bone, or 0 without a model or a current bone; Apply later
  // overwrites it from the combo.
  a.reference_id = m != nullptr && m->current_bone != nullptr ? m->current_bone->id : 0;
  bool has_bones = m != nullptr && m->first_bone != nullptr;
  if (has_bones && m->current_bone != nullptr) bone.SelectBone(m->current_bone);
  values.Set(a.value);
  axis.Set(a.axis);
  exclude_pivot.Set(a.exclude_pivot);
  exclude_target.Set(a.exclude_target);
  exclude_roll.Set(a.exclude_roll);
  use_bone.Set(a.use_reference);
  bone.Enable(has_bones);
  // Called last so the enabled states that follow from the reference checkbox override the
  // bone.Enable just above.
  EnableByReference();
}

void DLP_BONEALIGN::EnableByReference() {
  bool reference = owner->align.use_reference;
  bool has_bones = owner->model != nullptr && owner->model->first_bone != nullptr;
  bone.Enable(reference && has_bones);
  values.Enable(!reference);
}

void DLP_BONEALIGN::Apply() {
  ALIGN_PARAM& a = owner->align;
  values.ReadBack();
  // Without bones the combo is not consulted and the reference becomes 0; a listed bone deleted
  // since also gives null through SelectedBone.
  DL_BONE* b = owner->model != nullptr && owner->model->first_bone != nullptr ? bone.SelectedBone(owner->model) : nullptr;
  a.reference_id = b != nullptr ? b->id : 0;
  a.value = values.Get();
  a.axis = axis.Get();
  a.exclude_pivot = exclude_pivot.Get();
  a.exclude_target = exclude_target.Get();
  a.exclude_roll = exclude_roll.Get();
  a.use_reference = use_bone.Get();
}

LRESULT DLP_BONEALIGN::PanelProc(HWND, UINT message, WPARAM wparam, LPARAM) {
  // Messages that come before Run has set owner are ignored.
  if (owner == nullptr) return 0;
  LRESULT answer;
  // The shared modal handling answers first, placement under PLACE_ALIGN among it; only what it
  // leaves reaches the switch.
  if (ModalDefault(message, wparam, PLACE_ALIGN, &answer)) return answer;
  switch (message) {
    case WM_INITDIALOG:
      values.Bind(window, IDC_BONEALIGN_X, IDC_BONEALIGN_Y, IDC_BONEALIGN_Z);
      bone.Bind(window, IDC_BONEALIGN_BONE);
      axis.Bind(window, kAxisIds, 3);
      exclude_pivot.Bind(window, IDC_BONEALIGN_EXCLUDE_PIVOT);
      exclude_target.Bind(window, IDC_BONEALIGN_EXCLUDE_TARGET);
      exclude_roll.Bind(window, IDC_BONEALIGN_EXCLUDE_ROLL);
      use_bone.Bind(window, IDC_BONEALIGN_USE_BONE);
      Load();
      PlaceBy(PLACE_ALIGN);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDC_BONEALIGN_USE_BONE:
          // Other notifications from the checkbox are ignored.
          if (HIWORD(wparam) != BN_CLICKED) return 0;
          // Kept even when the dialog is cancelled.
          owner->align.use_reference = use_bone.Get();
          EnableByReference();
          return 1;
        case IDOK:
          // The model may have been replaced while the dialog ran: nothing
          // it shows applies then.
          if (owner->model == nullptr || owner->model_generation != generation_) {
            EndModal(0);
            return 1;
          }
          Apply();
          EndModal(1);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}
