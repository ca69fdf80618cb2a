/*
 * Edits one weight group's properties in a modal dialog. Run records the group's object uid and id
 * instead of keeping the pointer, and each step finds the object and group again through the
 * model, so a group removed while the dialog runs is noticed. Load fills the controls from the
 * group; OnOk gathers them into GROUP_PROPERTIES, applies them through the object, and stores
 * whether anything changed. Run returns 1 only when the dialog ended with 1.
 */
#include "panels/weight_group_property.h"

#include "base/log.h"
#include "controller/dlmain.h"
#include "mesh/obj.h"
#include "mesh/objweit.h"
#include "model/model.h"
#include "resources/ids.h"

namespace {
const int kKindIds[] = {IDC_OBJWEITPROP_KIND_RANGE, IDC_OBJWEITPROP_KIND_ANCHOR};
}

int DLP_OBJWEITPROP::Run(DLMAIN* controller, HINSTANCE module, HWND owner_window, DL_OBJWEIT* g) {
  owner = controller;
  group = g;
  changed = false;
  // A null group, or one with no owning object, returns 0 without opening the dialog.
  if (g == nullptr || g->owner == nullptr) return 0;
  object_uid_ = g->owner->object_uid;
  group_id_ = g->id;
  // OnOk ends with 1 after applying and with 0 when the group has gone, so only an applied OK
  // gives 1.
  return CreateModal(module, IDD_OBJWEITPROP, owner_window) == 1 ? 1 : 0;
}

DL_OBJ* DLP_OBJWEITPROP::FindObject() const {
  return owner != nullptr && owner->model != nullptr ? owner->model->FindObjectByUid(object_uid_) : nullptr;
}

DL_OBJWEIT* DLP_OBJWEITPROP::FindGroup() const {
  DL_OBJ* o = FindObject();
  return o != nullptr ? o->FindGroupById(group_id_) : nullptr;
}

void DLP_OBJWEITPROP::Load() {
  DL_MODEL* m = owner->model;
  DL_OBJWEIT* g = FindGroup();
  // Without a model or group the controls stay as the template left them.
  if (m == nullptr || g == nullptr) return;
  bone.Fill(m, false);
  id_text.SetText("%08x", static_cast<unsigned>(g->id));
  char text[256];
  GroupName(g, text);
  name.SetText("%s", text);
  // The name is shown but cannot be edited here.
  name.Enable(false);
  shown.Set((g->flags & OBJWEIT_SHOW) != 0);
  colour.SetColour(g->col);
  automatic.Set((g->flags & OBJWEIT_AUTO) != 0);
  DLLog("bone_num(%d)", m->bone_count);
  // The bone list is enabled, and given a selection, only when the model has at least one bone.
  bool has_bones = m->first_bone != nullptr;
  if (has_bones) bone.SelectBone(g->bone.Get());
  bone.Enable(has_bones);
}

void DLP_OBJWEITPROP::OnOk() {
  DL_OBJ* o = FindObject();
  DL_OBJWEIT* g = FindGroup();
  // The group went while the dialog ran: nothing it shows applies.
  if (o == nullptr || g == nullptr) {
    EndModal(0);
    return;
  }
  GROUP_PROPERTIES p;
  p.shown = shown.Get();
  p.colour = colour.GetColour();
  p.automatic = automatic.Get();
  // With no bones the group's bone is set to null.
  p.bone = owner->model->first_bone != nullptr ? bone.SelectedBone(owner->model) : nullptr;
  changed = o->SetGroupProperties(g, p);
  EndModal(1);
}

LRESULT DLP_OBJWEITPROP::PanelProc(HWND, UINT message, WPARAM wparam, LPARAM) {
  if (owner == nullptr) return 0;
  LRESULT answer;
  // ModalDefault sees every message first; when it takes one, its answer is returned and the
  // switch below is skipped.
  if (ModalDefault(message, wparam, PLACE_OBJWEITPROP, &answer)) return answer;
  switch (message) {
    case WM_INITDIALOG:
      name.Bind(window, IDC_OBJWEITPROP_NAME);
      bone.Bind(window, IDC_OBJWEITPROP_BONE);
      bone_label = GetDlgItem(window, IDC_OBJWEITPROP_BONE_LABEL);
      shown.Bind(window, IDC_OBJWEITPROP_SHOWN);
      colour.Bind(window, IDC_OBJWEITPROP_COLOUR);
      colour.command_id = IDC_OBJWEITPROP_COLOUR;
      kind.Bind(window, kKindIds, 2);
      automatic.Bind(window, IDC_OBJWEITPROP_AUTO);
      id_text.Bind(window, IDC_OBJWEITPROP_ID);
      Load();
      // Placed after Load, so the dialog appears already filled.
      PlaceBy(PLACE_OBJWEITPROP);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK:
          OnOk();
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}
