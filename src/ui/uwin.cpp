/*
 * Binds a UWIN object to a window so that the window's messages reach the object's virtual
 * WindowProc. Dialogs receive the object as their creation parameter, and UwinDialogProc keeps it
 * in user data; other windows are subclassed once created, so that UwinWindowProc finds it there.
 * At WM_NCDESTROY both procedures cut the link both ways, and the destructor cuts it from the
 * object's side when the window outlives the object. A modal run keeps its scope in modal while
 * DialogBoxParamA runs, and top-level modeless dialogs are registered as floating windows.
 */
#include "ui/uwin.h"

#include "ui/modal.h"

namespace {

// The window is going: its object no longer refers to it, and it no longer
// refers to its object.
void Detach(HWND hwnd, UWIN* object) {
  // With user data cleared, later messages find no object.
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
  UnregisterFloatingWindow(hwnd);
  // The object is cleared only if it is still bound to this window and has not been rebound to
  // another one since.
  if (object->window == hwnd) {
    object->window = nullptr;
    object->previous_procedure = nullptr;
  }
}

// For these messages a dialog procedure returns the answer itself; for others the answer goes in
// DWLP_MSGRESULT.
bool ReturnsValueDirectly(UINT message) {
  switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
      return true;
    default:
      return false;
  }
}

}  // namespace

UWIN* UwinFromWindow(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  return reinterpret_cast<UWIN*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK UwinWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  UWIN* object = UwinFromWindow(hwnd);
  if (object == nullptr) return DefWindowProcA(hwnd, message, wparam, lparam);
  if (message != WM_NCDESTROY) return object->WindowProc(hwnd, message, wparam, lparam);
  // On the last message the original procedure is put back before the handler runs, and the object
  // is detached only afterwards, so the handler still sees its window and previous_procedure.
  if (object->previous_procedure != nullptr)
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(object->previous_procedure));
  LRESULT result = object->WindowProc(hwnd, message, wparam, lparam);
  Detach(hwnd, object);
  return result;
}

INT_PTR CALLBACK UwinDialogProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  UWIN* object;
  if (message == WM_INITDIALOG) {
    object = reinterpret_cast<UWIN*>(lparam);
    // The object is kept in user data, where every later message finds it.
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, lparam);
    if (object != nullptr) object->window = hwnd;
  } else {
    object = UwinFromWindow(hwnd);
  }
  // Messages before WM_INITDIALOG have no object yet.
  if (object == nullptr) return FALSE;
  LRESULT result = object->WindowProc(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_INITDIALOG:
      // Returning FALSE from WM_INITDIALOG does not fail the creation, so a
      // failed initialisation is marked and the dialog is not used.
      if (result == 0) {
        object->init_failed = true;
        // A modal run ends with -1; a modeless dialog is destroyed by CreateModeless when it sees
        // the flag.
        if (object->modal != nullptr) object->EndModal(-1);
      }
      // TRUE lets the system set the focus to the control proposed in wparam.
      return TRUE;
    case WM_NCDESTROY:
      Detach(hwnd, object);
      return FALSE;
    default:
      break;
  }
  if (ReturnsValueDirectly(message)) return static_cast<INT_PTR>(result);
  // A result of 0 counts as unhandled, so default dialog processing follows.
  if (result == 0) return FALSE;
  SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, result);
  return TRUE;
}

UWIN::~UWIN() {
  // The link is cut only when the window still exists and still holds this object.
  if (window != nullptr && IsWindow(window) && UwinFromWindow(window) == this) {
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    Unsubclass();
  }
  if (font != nullptr) DeleteObject(font);
}

INT_PTR UWIN::CreateModal(HINSTANCE module, int template_id, HWND parent) {
  instance = module;
  init_failed = false;
  MODAL_SCOPE scope(parent);
  // The outer scope is saved and put back after the run, so nested runs of the same object each
  // see their own; modal points to the local scope only while DialogBoxParamA runs.
  MODAL_SCOPE* outer = modal;
  modal = &scope;
  INT_PTR code = DialogBoxParamA(module, MAKEINTRESOURCEA(template_id), parent, UwinDialogProc,
                                 reinterpret_cast<LPARAM>(this));
  modal = outer;
  return code;
}

void UWIN::EndModal(INT_PTR code) {
  if (modal != nullptr) modal->Release();
  if (window != nullptr) EndDialog(window, code);
}

HWND UWIN::CreateRow(int template_id, HWND parent, bool show) {
  // The row's template is loaded from the module that created the parent.
  HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE));
  HWND hwnd = CreateModeless(module, template_id, parent);
  if (hwnd != nullptr && show) ShowWindow(hwnd, SW_SHOWNA);
  return hwnd;
}

HWND UWIN::CreateModeless(HINSTANCE module, int template_id, HWND parent) {
  instance = module;
  init_failed = false;
  HWND hwnd = CreateDialogParamA(module, MAKEINTRESOURCEA(template_id), parent, UwinDialogProc,
                                 reinterpret_cast<LPARAM>(this));
  if (hwnd == nullptr) return nullptr;
  // The window exists by then and is destroyed here, so callers see only null.
  if (init_failed) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // Child rows are not registered; only top-level dialogs count as floating.
  if ((GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) == 0) RegisterFloatingWindow(hwnd);
  return hwnd;
}

HWND UWIN::CreateChild(DWORD ex_style, const char* class_name, const char* title, DWORD style, const UWIN_RECT& r,
                       HWND parent, int child_id, HINSTANCE module, int show) {
  instance = module;
  // Binding happens in Subclass after creation returns, so messages sent during creation, such as
  // WM_CREATE, reach the class's own procedure and not WindowProc.
  HWND hwnd = CreateWindowExA(ex_style, class_name, title, style, r.x, r.y, r.width, r.height, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(child_id)), module, this);
  if (hwnd == nullptr) return nullptr;
  Subclass(hwnd);
  rect = r;
  show_command = show;
  ShowWindow(hwnd, show);
  return hwnd;
}

void UWIN::Subclass(HWND hwnd) {
  window = hwnd;
  // User data is set before the procedure is swapped, so the first message routed through
  // UwinWindowProc already finds the object.
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  previous_procedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(UwinWindowProc)));
}

void UWIN::Unsubclass() {
  if (previous_procedure == nullptr) return;
  // The procedure is restored only on a live window; the saved pointer is dropped either way.
  if (window != nullptr && IsWindow(window))
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_procedure));
  previous_procedure = nullptr;
}

LRESULT UWIN::CallPrevious(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (previous_procedure == nullptr) return DefWindowProcA(hwnd, message, wparam, lparam);
  return CallWindowProcA(previous_procedure, hwnd, message, wparam, lparam);
}

void UWIN::UpdateRect() {
  if (window == nullptr) return;
  RECT w;
  if (!GetWindowRect(window, &w)) return;
  if ((GetWindowLongA(window, GWL_STYLE) & WS_CHILD) != 0) {
    HWND parent = GetAncestor(window, GA_PARENT);
    // A child at screen (300, 200), in a parent whose client origin is at screen (100, 50), gets
    // (200, 150); top-level windows keep screen coordinates.
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&w), 2);
  }
  rect = {w.left, w.top, w.right - w.left, w.bottom - w.top};
}

BOOL UWIN::MoveTo(const UWIN_RECT& r, BOOL repaint) {
  if (window == nullptr) return FALSE;
  // rect is not updated here; UpdateRect reads the new position back.
  return MoveWindow(window, r.x, r.y, r.width, r.height, repaint);
}

LRESULT UWIN::CreateDefaultFont() {
  HFONT f = CreateFontA(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "ＭＳ Ｐゴシック");
  if (f == nullptr) return 0;
  // The old font is deleted only once the new one exists; the one kept in font goes with the
  // destructor.
  if (font != nullptr) DeleteObject(font);
  font = f;
  return SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
}

BOOL UWIN::Show(int command) {
  if (window == nullptr) return FALSE;
  return ShowWindow(window, command);
}

SIZE ClientSize(HWND hwnd) {
  RECT c = {0, 0, 0, 0};
  // The client rectangle starts at (0, 0), so right and bottom are the width and height; without a
  // window both stay 0.
  if (hwnd != nullptr) GetClientRect(hwnd, &c);
  return SIZE{c.right, c.bottom};
}
