// Spinners: a template edit box wrapped at binding in a container static
// that takes over the edit's control id, with an up-down control beside the
// edit. The up arrow adds the step, the down arrow subtracts it.
#pragma once

#include "math/vector.h"
#include "ui/udlg_edit.h"

template <typename T>
class UDLGSPIN : public UDLG {
 public:
  HWND updown = nullptr;
  UDLGNUMBER<T> edit;

  // Default range (no clamping).
  void Bind(HWND dlg, int id);
  // With a range: clamping on.
  void Bind(HWND dlg, int id, T low, T high);
  void Enable(bool flag);
  void SetValue(T v) { edit.SetValue(v); }
  T GetValue() const { return edit.GetValue(); }
  void SetRange(T low, T high) { edit.SetRange(low, high); }
  void SetStep(T s) { edit.SetStep(s); }
  int TakeChanged() { return edit.TakeChanged(); }
  void ReadBack() { edit.ReadBack(); }
  LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
};

typedef UDLGSPIN<int32_t> UDLGINT;
typedef UDLGSPIN<float> UDLGFLOAT;

// The up-down control's id inside a spinner's container.
enum { SPINNER_UPDOWN_ID = 101 };

class UDLGVEC3 {
 public:
  HWND dialog = nullptr;
  int ids[3] = {0, 0, 0};
  UDLGFLOAT axes[3];

  void Bind(HWND dlg, int id_x, int id_y, int id_z);
  void Set(const VEC3& v);
  VEC3 Get() const;
  void Enable(bool flag);
  void ReadBack();
};

class UDLGVEC4 {
 public:
  HWND dialog = nullptr;
  int ids[4] = {0, 0, 0, 0};
  UDLGFLOAT parts[4];

  void Bind(HWND dlg, const int (&id_list)[4]);
  void Set(const float (&v)[4]);
  void Get(float (&v)[4]) const;
  void Enable(bool flag);
  void ReadBack();
};
