#include "panels/morph_target_property.h"

#include <vector>

#include "controller/dlmain.h"
#include "mesh/morph.h"
#include "mesh/obj.h"
#include "model/model.h"
#include "resources/ids.h"

int DLP_MORPHTARGETPROP::Run(DLMAIN* controller, HINSTANCE module, HWND owner_window, DL_MORPH* t) {
  owner = controller;
  target = t;
  changed = false;
  generation_ = controller->model_generation;
  object_uid_ = t != nullptr && t->owner != nullptr ? t->owner->object_uid : 0;
  target_index_ = t != nullptr && t->owner != nullptr ? t->owner->IndexOfMorph(t) : -1;
  return CreateModal(module, IDD_MORPHTARGETPROP, owner_window) == 1 ? 1 : 0;
}

DL_MORPH* DLP_MORPHTARGETPROP::Resolve() const {
  // A host event while the dialog ran may have replaced the model's
  // records or removed the object.
  DL_MODEL* m = owner != nullptr ? owner->model : nullptr;
  if (m == nullptr || owner->model_generation != generation_ || target_index_ < 0) return nullptr;
  DL_OBJ* o = m->FindObjectByUid(object_uid_);
  if (o == nullptr || target_index_ >= static_cast<int>(o->morphs.size())) return nullptr;
  DL_MORPH* t = o->morphs[static_cast<size_t>(target_index_)];
  return t == target ? t : nullptr;
}

LRESULT DLP_MORPHTARGETPROP::OnInit() {
  group.Bind(window, IDC_MORPHTARGETPROP_GROUP, MORPH_GROUP_MIN, MORPH_GROUP_MAX);
  name.Bind(window, IDC_MORPHTARGETPROP_NAME);
  Load();
  PlaceBy(PLACE_MORPHONEPROP);
  return TRUE;
}

void DLP_MORPHTARGETPROP::Load() {
  const DL_MORPH* t = Resolve();
  if (t == nullptr) return;
  // A stored group outside the offered range is shown at its nearest end,
  // and kept unless the user changes it.
  group.SetValue(t->group);
  name.SetText("%s", t->name);
}

void DLP_MORPHTARGETPROP::Apply() {
  DL_MORPH* t = Resolve();
  if (t == nullptr) return;
  name.ReadBack();
  group.ReadBack();
  // The whole text: the model cuts it to the field where a character ends.
  int length = name.window != nullptr ? GetWindowTextLengthA(name.window) : 0;
  std::vector<char> text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  if (name.window != nullptr) GetWindowTextA(name.window, text.data(), length + 1);
  // Only what the user edited is taken.
  const char* new_name = name.TakeChanged() ? text.data() : t->name;
  int32_t new_group = group.TakeChanged() ? group.GetValue() : t->group;
  changed = t->owner->SetMorphProperties(t, new_name, new_group);
}

LRESULT DLP_MORPHTARGETPROP::PanelProc(HWND, UINT message, WPARAM wparam, LPARAM) {
  if (owner == nullptr) return 0;
  LRESULT answer;
  if (ModalDefault(message, wparam, PLACE_MORPHONEPROP, &answer)) return answer;
  switch (message) {
    case WM_INITDIALOG:
      return OnInit();
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK: {
          bool present = Resolve() != nullptr;
          Apply();
          EndModal(present ? 1 : 0);
          return 1;
        }
        default:
          return 0;
      }
    default:
      return 0;
  }
}
