#include "ui/udlg_spinner.h"

#include <commctrl.h>

template <typename T>
void UDLGSPIN<T>::Bind(HWND dlg, int id) {
  dialog = dlg;
  control_id = id;
  edit.Bind(dlg, id);
  HWND edit_window = edit.window;
  if (edit_window == nullptr) return;

  // The container covers the edit: its place in the dialog's client area,
  // its client size plus the frame.
  RECT w, c;
  GetWindowRect(edit_window, &w);
  MapWindowPoints(HWND_DESKTOP, dlg, reinterpret_cast<POINT*>(&w), 2);
  GetClientRect(edit_window, &c);
  UWIN_RECT box = {w.left, w.top, c.right + 4, c.bottom + 4};

  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&icc);
  HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dlg, GWLP_HINSTANCE));
  // The dialog manager tabs through its children in z-order: the container
  // takes the edit's place there, not the end.
  HWND before = GetWindow(edit_window, GW_HWNDPREV);
  if (CreateChild("static", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SS_NOTIFY, box, dlg, id, module, SW_SHOW) ==
      nullptr)
    return;
  SetWindowPos(window, before != nullptr ? before : HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
  // The dialog sees the container under the template's id.
  SetWindowLongPtrA(edit_window, GWLP_ID, 0);
  SetParent(edit_window, window);
  MoveWindow(edit_window, 0, 0, box.width, box.height, TRUE);
  updown = CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_ALIGNRIGHT, 0, 0, 0, 0,
                           window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(SPINNER_UPDOWN_ID)), module, nullptr);
  if (updown == nullptr) return;
  SendMessageA(updown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit_window), 0);
  // An ordinary range with the position in its middle: the arrows report
  // +1 up and -1 down, and since the wrapper refuses every change of the
  // control's own position, neither arrow ever reaches an end.
  SendMessageA(updown, UDM_SETRANGE32, 0, 100);
  SendMessageA(updown, UDM_SETPOS32, 0, 50);
}

template <typename T>
void UDLGSPIN<T>::Bind(HWND dlg, int id, T low, T high) {
  Bind(dlg, id);
  edit.SetRange(low, high);
  edit.SetStep(static_cast<T>(1));
}

template <typename T>
void UDLGSPIN<T>::Enable(bool flag) {
  BOOL on = flag ? TRUE : FALSE;
  if (window != nullptr) EnableWindow(window, on);
  if (edit.window != nullptr) EnableWindow(edit.window, on);
  if (updown != nullptr) EnableWindow(updown, on);
  if (window != nullptr) InvalidateRect(window, nullptr, TRUE);
}

template <typename T>
LRESULT UDLGSPIN<T>::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NOTIFY: {
      const NMUPDOWN* n = reinterpret_cast<const NMUPDOWN*>(lparam);
      if (n == nullptr || n->hdr.idFrom != SPINNER_UPDOWN_ID || n->hdr.code != static_cast<UINT>(UDN_DELTAPOS))
        break;
      edit.StepBy(n->iDelta);
      if (edit.window != nullptr) InvalidateRect(edit.window, nullptr, TRUE);
      InvalidateRect(hwnd, nullptr, TRUE);
      Notify();
      return 1;  // the up-down control keeps its own position
    }
    case WM_ENABLE:
      if (edit.window != nullptr) EnableWindow(edit.window, static_cast<BOOL>(wparam));
      if (updown != nullptr) EnableWindow(updown, static_cast<BOOL>(wparam));
      break;
    case WM_SETFOCUS:
      // Tab reaches the container; the keys belong to the edit inside, with
      // its text selected as the dialog manager does for an edit.
      if (edit.window != nullptr && IsWindowEnabled(edit.window)) {
        SetFocus(edit.window);
        SendMessageA(edit.window, EM_SETSEL, 0, -1);
      }
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      break;
    case WM_CLOSE:
      if (updown != nullptr) DestroyWindow(updown);
      updown = nullptr;
      Unsubclass();
      break;
    default:
      break;
  }
  return CallPrevious(hwnd, message, wparam, lparam);
}

template class UDLGSPIN<int32_t>;
template class UDLGSPIN<float>;

void UDLGVEC3::Bind(HWND dlg, int id_x, int id_y, int id_z) {
  dialog = dlg;
  ids[0] = id_x, ids[1] = id_y, ids[2] = id_z;
  for (int i = 0; i < 3; ++i) axes[i].Bind(dlg, ids[i]);
}

void UDLGVEC3::Set(const VEC3& v) {
  axes[0].SetValue(v.x);
  axes[1].SetValue(v.y);
  axes[2].SetValue(v.z);
}

VEC3 UDLGVEC3::Get() const { return VEC3(axes[0].GetValue(), axes[1].GetValue(), axes[2].GetValue()); }

void UDLGVEC3::Enable(bool flag) {
  for (UDLGFLOAT& a : axes) a.Enable(flag);
}

void UDLGVEC3::ReadBack() {
  for (UDLGFLOAT& a : axes) a.ReadBack();
}

void UDLGVEC4::Bind(HWND dlg, const int (&id_list)[4]) {
  dialog = dlg;
  for (int i = 0; i < 4; ++i) {
    ids[i] = id_list[i];
    parts[i].Bind(dlg, ids[i]);
  }
}

void UDLGVEC4::Set(const float (&v)[4]) {
  for (int i = 0; i < 4; ++i) parts[i].SetValue(v[i]);
}

void UDLGVEC4::Get(float (&v)[4]) const {
  for (int i = 0; i < 4; ++i) v[i] = parts[i].GetValue();
}

void UDLGVEC4::Enable(bool flag) {
  for (UDLGFLOAT& p : parts) p.Enable(flag);
}

void UDLGVEC4::ReadBack() {
  for (UDLGFLOAT& p : parts) p.ReadBack();
}
