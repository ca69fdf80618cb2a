// The window object: binds one object to one window handle and routes that
// window's messages to a virtual member. Every window of the plug-in comes
// from a dialog template of its resources or is a child of a system class;
// the object lives in the window's user data.
#pragma once

#include <windows.h>

struct UWIN_RECT {
  int x, y, width, height;
};

class MODAL_SCOPE;

class UWIN {
 public:
  HINSTANCE instance = nullptr;
  HWND window = nullptr;
  int show_command = SW_SHOWNORMAL;
  UWIN_RECT rect = {0, 0, 0, 0};  // relative to the parent's client area
  WNDPROC previous_procedure = nullptr;
  HFONT font = nullptr;
  // Set when the dialog's WM_INITDIALOG handler reported failure: such a
  // dialog is destroyed at once and never used.
  bool init_failed = false;
  // The modal run this dialog belongs to, while it runs.
  MODAL_SCOPE* modal = nullptr;

  UWIN() = default;
  UWIN(const UWIN&) = delete;
  UWIN& operator=(const UWIN&) = delete;

  virtual LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) = 0;

  // Runs the template as a modal dialog with the host main window and the
  // plug-in's floating panels disabled; returns the end code, -1 when the
  // dialog could not be created or its initialisation failed.
  INT_PTR CreateModal(HINSTANCE module, int template_id, HWND parent);
  // Ends a modal dialog: the windows disabled for it are enabled again
  // first, so that activation returns to them.
  void EndModal(INT_PTR code);
  HWND CreateModeless(HINSTANCE module, int template_id, HWND parent);
  // A child dialog of `parent` from the parent's module (a list row); shown
  // without activation when `show` is set.
  HWND CreateRow(int template_id, HWND parent, bool show);
  HWND CreateChild(DWORD ex_style, const char* class_name, const char* title, DWORD style, const UWIN_RECT& r,
                   HWND parent, int child_id, HINSTANCE module, int show);
  HWND CreateChild(const char* class_name, const char* title, DWORD style, const UWIN_RECT& r, HWND parent,
                   int child_id, HINSTANCE module, int show) {
    return CreateChild(0, class_name, title, style, r, parent, child_id, module, show);
  }
  void Subclass(HWND hwnd);
  void Unsubclass();
  // Passes a message on to the procedure the window had before subclassing.
  LRESULT CallPrevious(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

  void UpdateRect();
  UWIN_RECT GetRect() const { return rect; }
  void SetRect(const UWIN_RECT& r) { rect = r; }
  BOOL MoveTo(const UWIN_RECT& r, BOOL repaint);
  LRESULT CreateDefaultFont();
  BOOL Show(int command);
  bool IsBound() const { return window != nullptr && IsWindow(window); }

 protected:
  // Leaves the window without its object, so that a late message finds
  // none; the font goes too.
  ~UWIN();
};

// The procedures every bound window shares.
LRESULT CALLBACK UwinWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK UwinDialogProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// The object bound to a window, or none.
UWIN* UwinFromWindow(HWND hwnd);

// The size of a window's client area; nothing for no window.
SIZE ClientSize(HWND hwnd);

// Whether a WM_COMMAND is a wrapper's own notification (code 0, no
// control handle), as opposed to a system notification of the control.
inline bool IsWrapperNotice(WPARAM wparam, LPARAM lparam) { return HIWORD(wparam) == 0 && lparam == 0; }
