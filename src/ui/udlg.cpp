/*
 * Implements the dialog wrappers' binding and the check and radio buttons, all acting through the
 * dialog handle and control ids. Notify sends the dialog a WM_COMMAND with the control id,
 * notification code 0 and no control handle. UDLGRADIO keeps its ids in list order and derives the
 * id range that CheckRadioButton needs.
 */
#include "ui/udlg.h"

#include <algorithm>

void UDLG::Bind(HWND dlg, int id) {
  dialog = dlg;
  control_id = id;
  window = GetDlgItem(dlg, id);
}

void UDLG::Enable(bool flag) {
  if (window != nullptr) EnableWindow(window, flag ? TRUE : FALSE);
}

void UDLG::Notify() const {
  if (dialog != nullptr) SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(control_id, 0), 0);
}

void UDLGCHECK::Set(bool flag) { CheckDlgButton(dialog, control_id, flag ? BST_CHECKED : BST_UNCHECKED); }

bool UDLGCHECK::Get() const { return IsDlgButtonChecked(dialog, control_id) == BST_CHECKED; }

void UDLGRADIO::Bind(HWND dlg, const int* id_list, int count) {
  dialog = dlg;
  ids.assign(id_list, id_list + (count > 0 ? count : 0));
  // The range is reset before scanning so that an earlier Bind cannot widen it.
  lowest_id = 0xFFFFFFFFu;
  highest_id = 0;
  for (int id : ids) {
    // CheckRadioButton unchecks every button whose id lies within the range. Ids {1003, 1001,
    // 1002} give the range 1001..1003.
    lowest_id = std::min(lowest_id, static_cast<uint32_t>(id));
    highest_id = std::max(highest_id, static_cast<uint32_t>(id));
  }
  control_id = ids.empty() ? 0 : ids[0];
  // The base fields point at the first button; with an empty list, Set(0) below returns without
  // touching any button.
  window = ids.empty() ? nullptr : GetDlgItem(dlg, ids[0]);
  Set(0);
}

void UDLGRADIO::Set(int index) {
  if (index < 0 || index >= static_cast<int>(ids.size())) return;
  CheckRadioButton(dialog, static_cast<int>(lowest_id), static_cast<int>(highest_id), ids[index]);
}

int UDLGRADIO::Get() const {
  for (size_t i = 0; i < ids.size(); ++i)
    if (IsDlgButtonChecked(dialog, ids[i]) == BST_CHECKED) return static_cast<int>(i);
  // Returning 0 when nothing is checked makes that case look the same as the first button being
  // checked.
  return 0;
}

void UDLGRADIO::Enable(bool flag) {
  for (int id : ids) {
    HWND button = GetDlgItem(dialog, id);
    if (button != nullptr) EnableWindow(button, flag ? TRUE : FALSE);
  }
}
