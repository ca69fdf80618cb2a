// Edit box wrappers: text, integer and float. Enter and leaving the control
// notify the dialog (Enter once, without a line break); the changed flag is
// set only when the text or value differs from what was last set or read,
// so focus moving through a dialog changes nothing. A number shown rounded
// ("%.2f" of 0.333) keeps its exact value until the user edits the text.
#pragma once

#include <string>

#include "ui/udlg.h"

class UDLGTEXT : public UDLG {
 public:
  int changed = 0;
  int select_pending = 0;
  int text_set = 0;
  // Whether the latest notification came from Enter rather than from the
  // focus leaving: a dialog that applies a field at once on Enter must not
  // apply it when the focus merely passes on (to Cancel, say).
  int entered = 0;

  void Bind(HWND dlg, int id);
  // A null format empties the control.
  void SetText(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  void GetText(char* buffer, int size) const;
  // 1 once per change, and only for a control the panel has filled.
  int TakeChanged();
  // Takes what the control shows now (before a dialog applies at OK).
  void ReadBack();
  LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  std::string last_;
  void Finish();
};

// The number edits. T is int32_t or float.
template <typename T>
class UDLGNUMBER : public UDLG {
 public:
  T value = 0;
  char format[32];
  int changed = 0;
  T minimum = 0;
  T maximum = 0;
  T step = 1;
  int clamp = 0;

  UDLGNUMBER();
  // Default range (0 .. 65535, step 1, clamping off).
  void Bind(HWND dlg, int id);
  void SetValue(T v);
  T GetValue() const { return value; }
  void SetRange(T low, T high);
  void SetStep(T s) { step = s; }
  int TakeChanged();
  // Reads the control's text into the value (before a dialog applies at OK).
  void ReadBack() { ReadValue(); }
  // Adds steps of the spinner to the value.
  void StepBy(int delta);
  LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  // The text last written, so that reading back what the control still
  // shows changes nothing.
  char shown_[64] = "";
  void ReadValue();
  void WriteText();
  T Clamped(T v) const;
};

typedef UDLGNUMBER<int32_t> UDLGINTS;
typedef UDLGNUMBER<float> UDLGFLOATS;

// What a number edit's text reads as; false for a float text that is not
// finite (such text leaves the old value). Exposed for tests.
bool ParseEditNumber(const char* text, int32_t* out);
bool ParseEditNumber(const char* text, float* out);
