// The bone list: the model's bone tree as an indented, scrollable list of
// rows. A row is a child dialog with three boxes (open/close, visibility,
// edit lock); rows exist only for the part of the list in view, and the
// same rows show other bones as the list scrolls or changes, so that a rig
// of thousands of bones costs no more windows than a few. Rows select bones,
// open their properties, and re-parent the selection by drag and drop or by
// their context menu; the panel's buttons open the bone menus.
#pragma once

#include <stdint.h>

#include <memory>
#include <vector>

#include "ui/udlg.h"
#include "ui/udlg_scroll.h"
#include "ui/umouse.h"
#include "ui/uwinmq.h"

struct DL_BONE;
struct UICON;
class DLP_BONELIST;
class DLP_BONELISTONE;

// A box of a row (open/close, visibility, edit lock): a static that paints
// what the row's bone shows instead of its bare frame.
class DLP_ROWBOX : public UDLGCHECKICON {
 public:
  DLP_BONELISTONE* row = nullptr;
  void Bind(HWND dlg, int id, DLP_BONELISTONE* owner_row);
  LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
};

// The list area (a framed static of the template): the list's background
// is painted whenever the area paints.
class DLP_LISTAREA : public UWIN {
 public:
  DLP_BONELIST* list = nullptr;
  LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
};

// What a row shows; a row repaints only when this changes (or the system
// asks it to).
struct DLP_ROWLOOK {
  char name[256];
  int colour;  // 0 plain, 1 selected, 2 current, 3 current and selected, 4 drop target
  bool shown, editable, children, expanded;
  bool operator==(const DLP_ROWLOOK& o) const;
};

class DLP_BONELISTONE : public UWINMQ {
 public:
  enum { HEIGHT = 20, INDENT = 8 };
  enum DRAG { DRAG_IDLE = 0, DRAG_PRESSED = 1, DRAG_DRAGGING = 2 };

  HWND area = nullptr;
  UMOUSE mouse;
  int32_t index = -1;  // position in the list; -1 while the row shows nothing
  int32_t drag = DRAG_IDLE;
  DL_BONE* bone = nullptr;
  int32_t bone_id = 0;
  DLP_BONELIST* list = nullptr;
  int x = 0, y = 0, width = 0;
  DLP_ROWBOX open_box;
  DLP_ROWBOX shown_box;
  DLP_ROWBOX lock_box;

  // A hidden child dialog of the list area.
  bool Create(DLMAIN* controller, DLP_BONELIST* owner_list, HWND list_area);
  // Shows the listed bone at the index; a new bone ends any drag that the
  // row had begun. The row repaints at its next Update.
  void SetBone(int32_t list_index, DL_BONE* b);
  // Repaints the row when what it shows has changed.
  void Update();
  // The row shows nothing: it holds no record, has neither the focus nor
  // the mouse, and is hidden.
  void Clear();
  // Moves the row to its place in the list area; true when it moved.
  bool Place(int new_x, int new_y, int new_width);
  // The row and its boxes repaint in the next paint pass.
  void Draw();
  // Paints one of the row's boxes into its paint context.
  void PaintBox(int control_id, HDC dc);
  // The row's bone when it is still listed at the row's index and still in
  // the model; none otherwise. Every handler acts only through this.
  DL_BONE* Bone() const;
  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  DLP_ROWLOOK drawn_ = {};
  bool drawn_valid_ = false;
  bool LookOf(DLP_ROWLOOK* look) const;
  void Paint(HDC dc);
  void OnLeftDown(WPARAM keys);
  void OnMouseMove(WPARAM keys, LPARAM at);
  void OnLeftUp(LPARAM at);
  void OnRightDown();
  void OnCommand(WPARAM wparam, LPARAM lparam);
  void ToggleOpen();
  void ToggleFlag(uint32_t flag);
  // The row under a point of this row's client area, none when there is no
  // row there.
  DLP_BONELISTONE* RowAt(LPARAM at) const;
};

class DLP_BONELIST : public UWINMQ {
 public:
  // Created on demand, never freed before the panel: row windows point at
  // their objects.
  std::vector<std::unique_ptr<DLP_BONELISTONE>> rows;
  UDLGSCROLL vbar;
  UDLGSCROLL hbar;
  DLP_LISTAREA area;
  DLP_BONELISTONE* drop_target = nullptr;
  // Shown, editable, open and closed (the controller's icons).
  const UICON* icons = nullptr;
  // The rows' text font, made once for all rows.
  HFONT row_font = nullptr;

  bool Create(DLMAIN* controller, HINSTANCE module, HWND main_window, const UICON* row_icons);
  // Lists the bones again, gives the rows in view their bones, enables the
  // buttons.
  void Refresh();
  // The model's records were replaced: the list forgets every bone.
  void DropRecords();
  // The document closed.
  void EmptyList();
  // Grey where no row is (the list area paints it whenever it paints).
  void PaintBackground();
  // Runs the property dialog on the bone; a run that changed the bone ends
  // with one undo step.
  void EditBone(int32_t id, HWND owner_window);

  int ListedCount() const { return static_cast<int>(listed_.size()); }
  DL_BONE* ListedBone(int list_index) const;
  int ListedDepth(int list_index) const;
  // The row whose window this is; none for any other window.
  DLP_BONELISTONE* RowOfWindow(HWND hwnd) const;
  void SetDropTarget(DLP_BONELISTONE* row);
  // The rows that show a bone now (for tests and scenarios: rows by
  // position).
  DLP_BONELISTONE* RowShowing(int list_index) const;

  LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
  ~DLP_BONELIST();

 private:
  struct LISTED {
    DL_BONE* bone;
    int depth;
  };
  std::vector<LISTED> listed_;

  LRESULT OnInit();
  void Layout();
  void OnSize();
  void OnCommand(WPARAM wparam, LPARAM lparam);
  void OnAreaClick();
  void EnableButtons();
  void ListBones();
  // The scroll bars' ranges for the listed bones, positions kept inside.
  void UpdateBars();
  // Grows the rows to what the area can show, gives each listed bone in
  // view its row and clears the others, then places them.
  void AssignRows();
  // changed: rows already came or went.
  void PlaceRows(bool changed);
  void RepaintArea();
  void ClearRows();
  int AreaWidth() const;
  int AreaHeight() const;
};
