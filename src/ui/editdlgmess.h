// The log box: a read-only multi-line edit that texts are appended to,
// keeping at most the last 65,536 characters in whole lines.
#pragma once

#include <string>

#include "base/umess.h"
#include "ui/uwin.h"

class EDITDLGMESS : public UMESS, public UWIN {
 public:
  int text_limit = 65536;

  EDITDLGMESS() = default;
  ~EDITDLGMESS();
  // rect null: all zero (the panel lays the box out).
  HWND Create(HWND parent, const UWIN_RECT* r);
  void Append(const char* text);
  LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override {
    return CallPrevious(hwnd, message, wparam, lparam);
  }

 private:
  std::string shown_;  // the text the box shows
};

// The text a log box holds after appending: line feeds become CR LF; whole
// lines are dropped from the start while it reaches the limit, and a text
// left without line feeds keeps its last limit - 1 bytes, cut on a character
// boundary. Exposed for tests.
std::string AppendToLog(const std::string& current, const char* text, size_t limit);
