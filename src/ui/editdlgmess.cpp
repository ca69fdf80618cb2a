#include "ui/editdlgmess.h"

#include <vector>

#include "host/text.h"

std::string AppendToLog(const std::string& current, const char* text, size_t limit) {
  std::string all = current;
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
    if (*p == '\n' && (p == text || p[-1] != '\r')) all += '\r';
    all += *p;
  }
  if (limit == 0 || all.size() < limit) return all;
  // Whole lines go from the start.
  size_t start = 0;
  while (all.size() - start >= limit) {
    size_t lf = all.find('\n', start);
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  if (all.size() - start >= limit) {
    // One line longer than the limit: its end is kept, starting on a
    // character (the walk has to begin where a character begins).
    size_t want = all.size() - (limit - 1);
    size_t p = start;
    while (p < want) p += IsLeadByte(static_cast<unsigned char>(all[p])) && p + 1 < all.size() ? 2 : 1;
    start = p;
  }
  return all.substr(start);
}

EDITDLGMESS::~EDITDLGMESS() {
  if (window != nullptr && IsWindow(window)) {
    HWND w = window;
    SetWindowLongPtrA(w, GWLP_USERDATA, 0);
    Unsubclass();
    window = nullptr;
    DestroyWindow(w);
  }
}

namespace {

void AppendCallback(void* user_data, const char* text) { static_cast<EDITDLGMESS*>(user_data)->Append(text); }

}  // namespace

HWND EDITDLGMESS::Create(HWND parent, const UWIN_RECT* r) {
  UWIN_RECT box = r != nullptr ? *r : UWIN_RECT{0, 0, 0, 0};
  HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE));
  DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_GROUP | ES_WANTRETURN |
                ES_READONLY | ES_MULTILINE;
  HWND hwnd = CreateChild(WS_EX_CLIENTEDGE, "EDIT", "", style, box, parent, 0, module, SW_SHOW);
  if (hwnd == nullptr) return nullptr;
  // The edit's own limit is for typing; set it above ours so it never cuts.
  SendMessageA(hwnd, EM_SETLIMITTEXT, static_cast<WPARAM>(text_limit) * 2, 0);
  CreateDefaultFont();
  UMESS::Bind(this, AppendCallback);
  return hwnd;
}

void EDITDLGMESS::Append(const char* text) {
  if (window == nullptr) return;
  int n = GetWindowTextLengthA(window);
  std::vector<char> current(static_cast<size_t>(n) + 1, '\0');
  GetWindowTextA(window, current.data(), n + 1);
  std::string all = AppendToLog(std::string(current.data()), text, static_cast<size_t>(text_limit));
  SetWindowTextA(window, all.c_str());
  LRESULT lines = SendMessageA(window, EM_GETLINECOUNT, 0, 0);
  SendMessageA(window, EM_LINESCROLL, 0, lines);
}
