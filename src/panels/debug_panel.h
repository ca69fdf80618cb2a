// The log window: one log box filling a floating, resizable panel. A close
// destroys it; the log then has no target for the rest of the run.
#pragma once

#include "ui/editdlgmess.h"
#include "ui/uwin.h"

class DLMAIN;

class DLP_DEBUG : public UWIN {
 public:
  DLMAIN* owner = nullptr;
  int placed = 0;
  EDITDLGMESS log;

  bool Create(DLMAIN* controller, HINSTANCE module, HWND main_window);
  void Append(const char* text) { log.Append(text); }
  LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
  ~DLP_DEBUG();

 private:
  void FillClientArea();
  void Record();
};
