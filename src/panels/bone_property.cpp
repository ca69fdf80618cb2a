/*
 * Runs a modal dialog that edits one bone's properties. Run records the controller, the bone's id
 * and the model generation. Bone() finds the bone again only while that generation holds, so every
 * load and apply goes through it. On show, Load fills the controls from ReadBoneProperties. Enter
 * in the name field, or OK, writes them back with Apply through WriteBoneProperties. kFlagBoxes
 * ties each flag checkbox to its bit, so loading, applying and enabling all walk one table.
 */
#include "panels/bone_property.h"

#include <vector>

#include "base/text.h"
#include "controller/dlmain.h"
#include "model/bone.h"
#include "model/bone_properties.h"
#include "model/model.h"
#include "resources/ids.h"

namespace {

// Pairs a checkbox member of the dialog with its flag bit; the member pointer lets one loop serve
// every box.
struct FLAG_BOX {
  UDLGCHECK DLP_BONEPROP::*box;
  uint32_t flag;
};

// Load, Apply and EnableAll each walk these ten entries, so a box added here is loaded, written
// and enabled with no other edit.
const FLAG_BOX kFlagBoxes[] = {
    {&DLP_BONEPROP::shown, BONE_SHOW},
    {&DLP_BONEPROP::connect, BONE_CONNECT},
    {&DLP_BONEPROP::ik_stop, BONE_IK_PIVOT},
    {&DLP_BONEPROP::ik_target, BONE_IK_TARGET},
    {&DLP_BONEPROP::move_enabled, BONE_TRS_ENABLED},
    {&DLP_BONEPROP::rotate_enabled, BONE_ROT_ENABLED},
    {&DLP_BONEPROP::scale_enabled, BONE_SCL_ENABLED},
    {&DLP_BONEPROP::pivot_lock, BONE_LOCK_PIVOT},
    {&DLP_BONEPROP::target_lock, BONE_LOCK_TARGET},
    {&DLP_BONEPROP::roll_lock, BONE_LOCK_ROLL},
};

}  // namespace

// Returns 1 only when the modal run ended with 1, as OnOk's EndModal(1) does; any other end gives
// 0. applied is reset so it reports this run's changes only.
int DLP_BONEPROP::Run(DLMAIN* controller, HINSTANCE module, HWND owner_window, int32_t bone_id) {
  owner = controller;
  bone_id_ = bone_id;
  generation_ = controller->model_generation;
  applied = false;
  return CreateModal(module, IDD_BONEPROP, owner_window) == 1 ? 1 : 0;
}

// A model generation that differs from the one taken in Run gives none, so a model replaced while
// the dialog is open leaves it without a bone.
DL_BONE* DLP_BONEPROP::Bone() const {
  if (owner == nullptr || owner->model == nullptr || owner->model_generation != generation_) return nullptr;
  return owner->model->FindBoneById(bone_id_);
}

void DLP_BONEPROP::Bind() {
  name.Bind(window, IDC_BONEPROP_NAME);
  id_label.Bind(window, IDC_BONEPROP_ID_LABEL);
  id_text.Bind(window, IDC_BONEPROP_ID);
  pivot_lock.Bind(window, IDC_BONEPROP_PIVOT_LOCK);
  pivot.Bind(window, IDC_BONEPROP_PIVOT_X, IDC_BONEPROP_PIVOT_Y, IDC_BONEPROP_PIVOT_Z);
  target_lock.Bind(window, IDC_BONEPROP_TARGET_LOCK);
  target.Bind(window, IDC_BONEPROP_TARGET_X, IDC_BONEPROP_TARGET_Y, IDC_BONEPROP_TARGET_Z);
  roll_lock.Bind(window, IDC_BONEPROP_ROLL_LOCK);
  roll.Bind(window, IDC_BONEPROP_ROLL_X, IDC_BONEPROP_ROLL_Y, IDC_BONEPROP_ROLL_Z);
  shown.Bind(window, IDC_BONEPROP_SHOWN);
  connect.Bind(window, IDC_BONEPROP_CONNECT);
  ik_stop.Bind(window, IDC_BONEPROP_IK_STOP);
  ik_target.Bind(window, IDC_BONEPROP_IK_TARGET);
  range_label.Bind(window, IDC_BONEPROP_RANGE_LABEL);
  range_start.Bind(window, IDC_BONEPROP_RANGE1);
  range_end.Bind(window, IDC_BONEPROP_RANGE2);
  move_enabled.Bind(window, IDC_BONEPROP_MOVE_ENABLED);
  rotate_enabled.Bind(window, IDC_BONEPROP_ROTATE_ENABLED);
  scale_enabled.Bind(window, IDC_BONEPROP_SCALE_ENABLED);
  mirror.Bind(window, IDC_BONEPROP_MIRROR);
}

void DLP_BONEPROP::EnableAll(bool on) {
  name.Enable(on);
  id_label.Enable(on);
  id_text.Enable(on);
  pivot.Enable(on);
  target.Enable(on);
  roll.Enable(on);
  for (const FLAG_BOX& f : kFlagBoxes) (this->*f.box).Enable(on);
  range_label.Enable(on);
  range_start.Enable(on);
  range_end.Enable(on);
  mirror.Enable(on);
  // The mirror's label has no wrapper member, so it is enabled through its window handle.
  EnableWindow(GetDlgItem(window, IDC_BONEPROP_MIRROR_LABEL), on ? TRUE : FALSE);
}

void DLP_BONEPROP::Load() {
  if (owner == nullptr || placed == 0) return;
  const DL_BONE* b = Bone();
  // Without a bone, every field is emptied and the dialog greyed, so no stale values stay
  // editable.
  if (b == nullptr) {
    name.SetText(nullptr);
    id_text.SetText(nullptr);
    pivot.Set(VEC3());
    target.Set(VEC3());
    roll.Set(VEC3());
    range_start.SetValue(0);
    range_end.SetValue(0);
    for (const FLAG_BOX& f : kFlagBoxes) (this->*f.box).Set(false);
    mirror.Clear();
    EnableAll(false);
    return;
  }
  BONE_PROPERTIES p = ReadBoneProperties(b);
  name.SetText("%s", p.name);
  // The id shows as eight hex digits: id 255 shows 000000ff.
  id_text.SetText("%08x", static_cast<unsigned>(b->id));
  pivot.Set(p.pivot);
  target.Set(p.target);
  roll.Set(p.roll);
  range_start.SetValue(p.range[0]);
  range_end.SetValue(p.range[1]);
  for (const FLAG_BOX& f : kFlagBoxes) (this->*f.box).Set((p.flags & f.flag) != 0);
  mirror.Fill(b->model, false);
  mirror.SelectBone(b->mirror.Get());
  EnableAll(true);
}

bool DLP_BONEPROP::Apply() {
  if (owner == nullptr || placed == 0) return false;
  DL_BONE* b = Bone();
  if (b == nullptr || b->model == nullptr) return false;
  // Starts from the bone's current properties, so anything the dialog has no control for is
  // written back unchanged.
  BONE_PROPERTIES p = ReadBoneProperties(b);
  // The whole text, cut to the bone's 255 bytes on a character boundary.
  int length = name.window != nullptr ? GetWindowTextLengthA(name.window) : 0;
  // One byte more than the text length for the terminator; a length of 0 still gives an empty
  // string.
  std::vector<char> text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  if (name.window != nullptr) GetWindowTextA(name.window, text.data(), static_cast<int>(text.size()));
  CopyText(p.name, sizeof p.name, text.data());
  p.pivot = pivot.Get();
  p.target = target.Get();
  p.roll = roll.Get();
  p.range[0] = range_start.GetValue();
  p.range[1] = range_end.GetValue();
  // Flags are rebuilt from the boxes alone: any bit without an entry in kFlagBoxes is written as
  // clear.
  p.flags = 0;
  for (const FLAG_BOX& f : kFlagBoxes)
    if ((this->*f.box).Get()) p.flags |= f.flag;
  DL_BONE* m = mirror.SelectedBone(b->model);
  // No mirror selected is written as id 0.
  p.mirror_id = m != nullptr ? m->id : 0;
  bool changed = WriteBoneProperties(b, p);
  // Once any apply in this run changed the bone, applied stays true until the next Run.
  if (changed) applied = true;
  return changed;
}

void DLP_BONEPROP::OnNameEntered() {
  if (!Apply()) return;
  // What the bone now holds (a roll point moved by the roll rule, a name
  // cut short), and the list and views show the change at once; the undo
  // step follows when the dialog ends.
  Load();
  owner->RedrawAndRefresh();
}

void DLP_BONEPROP::OnOk() {
  // A value typed without Enter counts; one the focus merely passed keeps
  // its full precision.
  pivot.ReadBack();
  target.ReadBack();
  roll.ReadBack();
  range_start.ReadBack();
  range_end.ReadBack();
  Apply();
  EndModal(1);
}

LRESULT DLP_BONEPROP::PanelProc(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  if (owner == nullptr) return 0;
  LRESULT answer;
  // ModalDefault sees each message first; any it answers never reaches the switch.
  if (ModalDefault(message, wparam, PLACE_BONEPROP, &answer)) return answer;
  switch (message) {
    case WM_INITDIALOG:
      Bind();
      return TRUE;
    case WM_SHOWWINDOW:
      if (TakeFirstShow()) PlaceBy(PLACE_BONEPROP);
      // Loads on every show (wparam nonzero), so the fields reflect the bone as it is when the
      // dialog appears, not when it was created.
      if (wparam) Load();
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK:
          OnOk();
          return 1;
        case IDC_BONEPROP_NAME:
          // Enter applies; the focus passing on (to Cancel, say) does not.
          if (IsWrapperNotice(wparam, lparam) && name.entered && name.TakeChanged()) OnNameEntered();
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}
