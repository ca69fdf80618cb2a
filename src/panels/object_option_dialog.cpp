#include "panels/object_option_dialog.h"

#include "controller/dlmain.h"
#include "mesh/obj.h"
#include "model/bone.h"
#include "model/model.h"
#include "resources/ids.h"

int DLP_OBJOPTION::Run(DLMAIN* controller, HINSTANCE module, HWND owner_window, int32_t object_uid) {
  owner = controller;
  object_uid_ = object_uid;
  generation_ = controller->model_generation;
  object = Resolve();
  return CreateModal(module, IDD_OBJOPTION, owner_window) == 1 ? 1 : 0;
}

DL_OBJ* DLP_OBJOPTION::Resolve() const {
  // A host event while the dialog ran may have replaced the records.
  DL_MODEL* m = owner != nullptr ? owner->model : nullptr;
  if (m == nullptr || owner->model_generation != generation_) return nullptr;
  return m->FindObjectByUid(object_uid_);
}

LRESULT DLP_OBJOPTION::OnInit() {
  PlaceBy(PLACE_MTLPROP);
  name.Bind(window, IDC_OBJOPTION_NAME);
  use_weight.Bind(window, IDC_OBJOPTION_USE_WEIGHT);
  bone.Bind(window, IDC_OBJOPTION_BONE);
  Load();
  return TRUE;
}

void DLP_OBJOPTION::Load() {
  // An object that belongs to no model shows empty controls.
  DL_OBJ* o = Resolve();
  if (o == nullptr || o->owner == nullptr) return;
  char text[1024];
  o->GetName(text);
  name.SetText("%s", text);
  use_weight.Set(o->HasFlag(OBJ_USE_WEIGHT));
  bone.Fill(o->owner, false);
  bone.SelectBone(o->obj_bone.Get());
  loaded_bone_ = bone.Selected();
}

void DLP_OBJOPTION::Apply() {
  DL_OBJ* o = Resolve();
  if (o == nullptr || o->owner == nullptr) return;
  o->SetFlag(OBJ_USE_WEIGHT, use_weight.Get());
  // The bone is taken only when the user chose one: a bone the list could
  // not show stays the object's bone.
  if (bone.Selected() != loaded_bone_) o->SetObjBone(bone.SelectedBone(o->owner));
}

LRESULT DLP_OBJOPTION::PanelProc(HWND, UINT message, WPARAM wparam, LPARAM) {
  if (owner == nullptr) return 0;
  LRESULT answer;
  if (ModalDefault(message, wparam, PLACE_MTLPROP, &answer)) return answer;
  switch (message) {
    case WM_INITDIALOG:
      return OnInit();
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK:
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
