#include "ui/udlg_edit.h"

#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <type_traits>
#include <vector>

namespace {

// Enter is the edit's own key: without this the dialog manager turns it
// into IDOK before the edit sees it.
bool WantsReturn(LPARAM lparam) {
  const MSG* m = reinterpret_cast<const MSG*>(lparam);
  return m != nullptr && (m->message == WM_KEYDOWN || m->message == WM_CHAR) && m->wParam == VK_RETURN;
}

// The edit's own key handling passes Enter on to the dialog's default
// button; the wrapper acts on the character instead.
bool IsReturnKeyDown(UINT message, WPARAM wparam) { return message == WM_KEYDOWN && wparam == VK_RETURN; }

LRESULT DialogCode(UWIN* edit, HWND hwnd, WPARAM wparam, LPARAM lparam) {
  LRESULT code = edit->CallPrevious(hwnd, WM_GETDLGCODE, wparam, lparam);
  if (WantsReturn(lparam)) code |= DLGC_WANTMESSAGE;
  return code;
}

std::string WindowText(HWND hwnd) {
  if (hwnd == nullptr) return std::string();
  int n = GetWindowTextLengthA(hwnd);
  std::vector<char> text(static_cast<size_t>(n) + 1, '\0');
  GetWindowTextA(hwnd, text.data(), n + 1);
  return std::string(text.data());
}

const char* SkipSpace(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

}  // namespace

bool ParseEditNumber(const char* text, int32_t* out) {
  // atoi's reading, saturated instead of overflowing.
  long long v = 0;
  const char* p = SkipSpace(text);
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  for (; *p >= '0' && *p <= '9'; ++p)
    if (v <= 2147483648LL) v = v * 10 + (*p - '0');
  if (negative) v = -v;
  if (v > 2147483647LL) v = 2147483647LL;
  if (v < -2147483648LL) v = -2147483648LL;
  *out = static_cast<int32_t>(v);
  return true;
}

bool ParseEditNumber(const char* text, float* out) {
  // The decimal prefix only, as atof reads it; words such as "nan" and
  // "inf", and values beyond float, are refused.
  const char* start = SkipSpace(text);
  const char* p = start;
  if (*p == '-' || *p == '+') ++p;
  if (*p == 'n' || *p == 'N' || *p == 'i' || *p == 'I') return false;
  while (*p >= '0' && *p <= '9') ++p;
  if (*p == '.') ++p;
  while (*p >= '0' && *p <= '9') ++p;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '-' || *e == '+') ++e;
    if (*e >= '0' && *e <= '9') {
      while (*e >= '0' && *e <= '9') ++e;
      p = e;
    }
  }
  std::string number(start, static_cast<size_t>(p - start));
  double d = strtod(number.c_str(), nullptr);
  float f = static_cast<float>(d);
  if (!isfinite(d) || !isfinite(f)) return false;
  *out = f;
  return true;
}

// ---- text

void UDLGTEXT::Bind(HWND dlg, int id) {
  UDLG::Bind(dlg, id);
  changed = select_pending = text_set = entered = 0;
  last_.clear();
  if (window != nullptr) Subclass(window);
}

void UDLGTEXT::SetText(const char* format, ...) {
  char text[1024] = "";
  if (format != nullptr) {
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
  }
  if (window != nullptr) SetWindowTextA(window, text);
  last_ = WindowText(window);
  text_set = 1;
}

void UDLGTEXT::GetText(char* buffer, int size) const {
  if (buffer == nullptr || size <= 0) return;
  buffer[0] = '\0';
  if (window != nullptr) GetWindowTextA(window, buffer, size);
}

int UDLGTEXT::TakeChanged() {
  if (!changed || !text_set) return 0;
  changed = 0;
  return 1;
}

void UDLGTEXT::ReadBack() {
  std::string now = WindowText(window);
  if (now != last_) {
    changed = 1;
    last_ = now;
  }
}

void UDLGTEXT::Finish() {
  ReadBack();
  Notify();
}

LRESULT UDLGTEXT::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (IsReturnKeyDown(message, wparam)) return 0;
  switch (message) {
    case WM_GETDLGCODE:
      return DialogCode(this, hwnd, wparam, lparam);
    case WM_SETFOCUS: {
      // After the edit's own handling, which places the caret.
      LRESULT r = CallPrevious(hwnd, message, wparam, lparam);
      if (!select_pending) {
        select_pending = 1;
        SendMessageA(hwnd, EM_SETSEL, 0, -1);
      }
      return r;
    }
    case WM_LBUTTONUP: {
      LRESULT r = CallPrevious(hwnd, message, wparam, lparam);
      // The click that gave the focus leaves no caret in the middle.
      if (select_pending) {
        select_pending = 0;
        SendMessageA(hwnd, EM_SETSEL, 0, -1);
      }
      return r;
    }
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      break;
    case WM_CHAR:
      if (wparam == VK_RETURN) {
        entered = 1;
        Finish();
        return 0;
      }
      break;
    case WM_KILLFOCUS:
      select_pending = 0;
      if (DialogShown()) {
        entered = 0;
        Finish();
      }
      break;
    default:
      break;
  }
  return CallPrevious(hwnd, message, wparam, lparam);
}

// ---- numbers

template <>
UDLGNUMBER<int32_t>::UDLGNUMBER() : maximum(65535), step(1) {
  snprintf(format, sizeof format, "%%d");
}

template <>
UDLGNUMBER<float>::UDLGNUMBER() : maximum(65535.0f), step(1.0f) {
  snprintf(format, sizeof format, "%%.2f");
}

template <typename T>
void UDLGNUMBER<T>::Bind(HWND dlg, int id) {
  UDLG::Bind(dlg, id);
  changed = 0;
  minimum = 0;
  maximum = static_cast<T>(65535);
  step = static_cast<T>(1);
  clamp = 0;
  if (window != nullptr) Subclass(window);
}

template <typename T>
T UDLGNUMBER<T>::Clamped(T v) const {
  if (!clamp) return v;
  if (v < minimum) return minimum;
  if (v > maximum) return maximum;
  return v;
}

template <typename T>
void UDLGNUMBER<T>::WriteText() {
  if (window == nullptr) return;
  // "%.2f" of a float near its largest value needs 42 characters.
  snprintf(shown_, sizeof shown_, format, value);
  // A list that reloads every row's value redraws only the edits whose text
  // changes.
  char now[sizeof shown_] = "";
  GetWindowTextA(window, now, sizeof now);
  if (strcmp(now, shown_) != 0) SetWindowTextA(window, shown_);
}

template <typename T>
void UDLGNUMBER<T>::SetValue(T v) {
  value = Clamped(v);
  WriteText();
}

template <typename T>
void UDLGNUMBER<T>::SetRange(T low, T high) {
  minimum = low;
  maximum = high;
  clamp = 1;
}

template <typename T>
int UDLGNUMBER<T>::TakeChanged() {
  if (!changed) return 0;
  changed = 0;
  return 1;
}

template <typename T>
void UDLGNUMBER<T>::ReadValue() {
  if (window == nullptr) return;
  char text[20] = "";
  GetWindowTextA(window, text, sizeof text);  // at most 19 characters
  // The text the wrapper wrote, untouched: the value it stands for is kept
  // as it is, not rounded to what the format shows.
  if (strncmp(text, shown_, sizeof text - 1) == 0) return;
  T v;
  if (ParseEditNumber(text, &v)) {
    v = Clamped(v);
    if (v != value) changed = 1;
    value = v;
  }
  // The control always shows the value the wrapper holds.
  WriteText();
}

template <typename T>
void UDLGNUMBER<T>::StepBy(int delta) {
  T v;
  if constexpr (std::is_integral<T>::value) {
    int64_t w = static_cast<int64_t>(value) + static_cast<int64_t>(delta) * step;
    v = static_cast<T>(w > INT32_MAX ? INT32_MAX : w < INT32_MIN ? INT32_MIN : w);
  } else {
    v = value + static_cast<T>(delta) * step;
    if (!isfinite(v)) return;
  }
  v = Clamped(v);
  if (v != value) changed = 1;
  value = v;
  WriteText();
}

template <typename T>
LRESULT UDLGNUMBER<T>::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (IsReturnKeyDown(message, wparam)) return 0;
  switch (message) {
    case WM_GETDLGCODE:
      return DialogCode(this, hwnd, wparam, lparam);
    case WM_CHAR:
      if (wparam == VK_RETURN) {
        ReadValue();
        Notify();
        return 0;
      }
      // Integers take digits and the minus sign; control keys pass.
      if (std::is_integral<T>::value && wparam >= 32 && wparam != '-' && (wparam < '0' || wparam > '9'))
        return 0;
      break;
    case WM_KILLFOCUS:
      if (!DialogShown()) break;
      ReadValue();
      Notify();
      break;
    case WM_LBUTTONDOWN:
      ReadValue();
      SetFocus(hwnd);
      break;
    default:
      break;
  }
  return CallPrevious(hwnd, message, wparam, lparam);
}

template class UDLGNUMBER<int32_t>;
template class UDLGNUMBER<float>;
