// The motion list: the model's motions, with buttons to create, delete and
// edit the current motion and the motion menu. Choosing an item makes that
// motion current.
#pragma once

#include "ui/udlg_list.h"
#include "ui/uwinmq.h"

struct DL_MODEL;
struct DL_MOT;

// A list box of the model's motions in order; each item holds its motion.
class DLP_MOTLISTLIST : public UDLGLIST {
 public:
  void Fill(const DL_MODEL* model);
  void SelectMotion(const DL_MOT* motion);
  // The selected item's motion while the model still has it; none otherwise.
  DL_MOT* SelectedMotion(const DL_MODEL* model) const;
};

class DLP_MOTLIST : public UWINMQ {
 public:
  DLP_MOTLISTLIST list;
  int fixed_width = 0;

  bool Create(DLMAIN* controller, HINSTANCE module, HWND main_window);
  // The motions, the list enabled when there is one, the current one selected.
  void Refresh();
  void SelectCurrent();
  // The items no longer hold motions (the model's records were replaced or
  // the document closed).
  void Empty();
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
  ~DLP_MOTLIST();

 private:
  LRESULT OnInit();
  void Layout();
  void OnCommand(int id, int code);
  void OnNew();
  void OnDelete();
  void OnChoose();
  void OnSettings();
};
