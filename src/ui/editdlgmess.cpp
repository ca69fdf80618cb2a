#include "ui/editdlgmess.h"

#include <vector>

#include "base/text.h"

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

namespace {

std::string WindowTextOf(HWND hwnd) {
  int n = GetWindowTextLengthA(hwnd);
  std::vector<char> text(static_cast<size_t>(n) + 1, '\0');
  GetWindowTextA(hwnd, text.data(), n + 1);
  return std::string(text.data());
}

// The edit position after the first `bytes` bytes of the text it shows:
// an edit made by the A functions counts bytes on Windows and characters
// under Wine; the end of the whole text tells which.
LPARAM EditPosition(HWND edit, const std::string& shown, size_t bytes) {
  int chars = MultiByteToWideChar(CP_ACP, 0, shown.data(), static_cast<int>(bytes), nullptr, 0);
  if (static_cast<size_t>(chars) == bytes) return static_cast<LPARAM>(bytes);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  DWORD end = 0;
  SendMessageA(edit, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&end));
  return end == shown.size() ? static_cast<LPARAM>(bytes) : static_cast<LPARAM>(chars);
}

}  // namespace

void EDITDLGMESS::Append(const char* text) {
  if (window == nullptr) return;
  // What the box shows is kept here; should anything else have changed it,
  // the box's own text counts.
  if (GetWindowTextLengthA(window) != static_cast<int>(shown_.size())) shown_ = WindowTextOf(window);
  std::string piece = AppendToLog(std::string(), text, 0);
  std::string all = AppendToLog(shown_, text, static_cast<size_t>(text_limit));
  size_t dropped = shown_.size() + piece.size() - all.size();
  // The box repaints once, when the thread is idle again, not at every
  // change: a burst of lines would otherwise paint a burst of times.
  bool shown = (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0;
  if (shown) SendMessageA(window, WM_SETREDRAW, FALSE, 0);
  if (dropped > shown_.size()) {
    // Nothing of the old text stays.
    SetWindowTextA(window, all.c_str());
  } else {
    // Only what changes is replaced: setting the whole text again lays out
    // every line again.
    if (dropped > 0) {
      SendMessageA(window, EM_SETSEL, 0, EditPosition(window, shown_, dropped));
      SendMessageA(window, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
    }
    SendMessageA(window, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);
    SendMessageA(window, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.c_str()));
  }
  shown_ = all;
  // The caret at the end, and the last line in view.
  SendMessageA(window, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);
  SendMessageA(window, EM_SCROLLCARET, 0, 0);
  if (shown) {
    SendMessageA(window, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(window, nullptr, TRUE);
  }
}
