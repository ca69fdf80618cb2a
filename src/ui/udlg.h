// The dialog control wrappers' base and the button wrappers. A wrapper is
// bound to a control of its panel's template by id; wrappers that must see
// the control's own messages subclass it. A finished user edit reaches the
// panel as WM_COMMAND with the control id, notification code 0 and no
// control handle (see IsWrapperNotice).
#pragma once

#include <stdint.h>

#include <vector>

#include "ui/uwin.h"

class UDLG : public UWIN {
 public:
  HWND dialog = nullptr;
  int control_id = 0;

  // Stores the dialog and the control (none when the template lacks it:
  // every later call is then a harmless no-op of the system call).
  void Bind(HWND dlg, int id);
  void Enable(bool flag);
  // The wrapper's notification to its dialog.
  void Notify() const;
  // A dialog that is ending hides before its controls lose the focus: what
  // they lose then is no user's edit.
  bool DialogShown() const { return dialog != nullptr && IsWindowVisible(dialog); }
  LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override {
    return CallPrevious(hwnd, message, wparam, lparam);
  }

 protected:
  ~UDLG() = default;
};

class UDLGCHECK : public UDLG {
 public:
  void Set(bool flag);
  bool Get() const;
};

// Automatic radio buttons; a button's index is its position in the id list.
class UDLGRADIO : public UDLG {
 public:
  uint32_t lowest_id = 0xFFFFFFFFu;
  uint32_t highest_id = 0;
  std::vector<int> ids;

  // Selects index 0.
  void Bind(HWND dlg, const int* id_list, int count);
  void Set(int index);
  // The first checked button's index; 0 when none is checked.
  int Get() const;
  void Enable(bool flag);
};

// A box whose state the panel draws itself.
class UDLGCHECKICON : public UDLG {
 public:
  int checked = 0;
  void SetChecked(bool flag) { checked = flag ? 1 : 0; }
  bool IsChecked() const { return checked != 0; }
};
