/*
 * Implements the bone list panel: a scrolled area in which a small pool of row dialogs shows the
 * visible part of the bone tree. Refresh flattens the tree into listed_, sizes the scroll bars,
 * then AssignRows hands each visible listed index to a row and PlaceRows moves the rows,
 * repainting the area once when anything moved. Each row checks its bone pointer, id and index
 * against the list and the model before use, so a stale row does nothing. Row mouse handling
 * selects bones, drags to reparent through the controller and toggles flags.
 */
#include "panels/bone_list.h"

#include <windowsx.h>

#include <string.h>

#include <algorithm>

#include "base/log.h"
#include "controller/dlmain.h"
#include "model/bone.h"
#include "model/bone_edit.h"
#include "model/model.h"
#include "panels/bone_property.h"
#include "resources/ids.h"
#include "ui/icon_holder.h"
#include "ui/paint.h"
#include "ui/umenu.h"

namespace {

// kBackground fills the area outside the rows; kBoxFill fills the shown and lock boxes.
const RGBA8 kBackground(192, 192, 192);
const RGBA8 kBoxFill(224, 224, 224);
const RGBA8 kWhite(255, 255, 255);
const RGBA8 kBlack(0, 0, 0);
const RGBA8 kDropTarget(255, 0, 0);
// Row backgrounds, picked by DLP_ROWLOOK::colour through kBack in Paint.
const RGBA8 kCurrentSelected(0, 48, 128);
const RGBA8 kCurrent(0, 64, 160);
const RGBA8 kSelected(0, 96, 255);

// The commands of the menus 116 to 119 that the controller runs as they
// stand; the alignment (40026) is run here, owned by the panel.
const int kMenuCommands[] = {
    ID_BONE_COPY,           ID_BONE_CUT,          ID_BONE_PASTE,          ID_BONE_PASTE_MIRRORED,
    ID_BONE_DELETE,         ID_BONE_DELETE_ALL,   ID_BONE_SELECT_ALL,     ID_BONE_SELECT_NONE,
    ID_BONE_SELECT_INVERT,  ID_BONE_SELECT_CHILDREN, ID_BONE_CLEAR_CURRENT, ID_BONE_CLEAR_IK_STOPS,
    ID_BONE_OPEN_ALL,       ID_BONE_CLOSE_ALL,    ID_BONE_SHOW_ALL,       ID_BONE_HIDE_ALL,
    ID_BONE_SHOW_INVERT,    ID_BONE_ALLOW_EDIT_ALL, ID_BONE_FORBID_EDIT_ALL, ID_BONE_EDIT_INVERT,
    ID_BONE_IMPORT,         ID_BONE_EXPORT,
};

// OnCommand passes a menu command on only when it is listed here, so any other id the panel
// receives does nothing.
bool IsMenuCommand(int id) {
  for (int c : kMenuCommands)
    if (c == id) return true;
  return false;
}

// Whether a row is meant to be seen: its own flag, whether or not the
// panel is shown now.
bool RowShown(HWND row) { return row != nullptr && (GetWindowLongA(row, GWL_STYLE) & WS_VISIBLE) != 0; }

}  // namespace

// ---- row boxes and the list area

void DLP_ROWBOX::Bind(HWND dlg, int id, DLP_BONELISTONE* owner_row) {
  // Subclassed so the box's WM_PAINT reaches WindowProc below, which hands it to the owning row's
  // PaintBox with this box's id.
  UDLG::Bind(dlg, id);
  row = owner_row;
  if (window != nullptr) Subclass(window);
}

LRESULT DLP_ROWBOX::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    // The whole box is painted in WM_PAINT, so erasing it first would only flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc != nullptr && row != nullptr) row->PaintBox(control_id, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return CallPrevious(hwnd, message, wparam, lparam);
  }
}

LRESULT DLP_LISTAREA::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = CallPrevious(hwnd, message, wparam, lparam);
  // The static draws its frame only; the inside is the list's.
  if (message == WM_PAINT && list != nullptr) list->PaintBackground();
  return result;
}

// ---- a row

bool DLP_BONELISTONE::Create(DLMAIN* controller, DLP_BONELIST* owner_list, HWND list_area) {
  owner = controller;
  list = owner_list;
  area = list_area;
  return CreateRow(IDD_BONELISTONE, list_area, false) != nullptr;
}

// The pointer is used only while the list still lists that same bone at this row's index, the
// model still has it and its id is unchanged; otherwise every handler treats the row as empty.
DL_BONE* DLP_BONELISTONE::Bone() const {
  if (list == nullptr || owner == nullptr || owner->model == nullptr || bone == nullptr) return nullptr;
  if (index < 0 || index >= list->ListedCount() || list->ListedBone(index) != bone) return nullptr;
  if (!owner->model->HasBone(bone) || bone->id != bone_id) return nullptr;
  return bone;
}

void DLP_BONELISTONE::SetBone(int32_t list_index, DL_BONE* b) {
  // A row given another bone, index or id stops any drag it had and releases capture, so a drop
  // never lands on what scrolled into its place.
  bool same = b != nullptr && b == bone && list_index == index && b->id == bone_id;
  if (!same && drag != DRAG_IDLE) {
    drag = DRAG_IDLE;
    if (window != nullptr && GetCapture() == window) ReleaseCapture();
  }
  index = list_index;
  bone = b;
  bone_id = b != nullptr ? b->id : 0;
}

void DLP_BONELISTONE::Clear() {
  if (window != nullptr) {
    // Focus inside a row being emptied moves to the area, or the panel without one, so it does not
    // stay on a hidden window.
    HWND focus = GetFocus();
    if (focus != nullptr && (focus == window || IsChild(window, focus)) && list != nullptr)
      SetFocus(list->area.window != nullptr ? list->area.window : list->window);
    if (GetCapture() == window) ReleaseCapture();
  }
  drag = DRAG_IDLE;
  mouse.buttons = 0;
  bone = nullptr;
  bone_id = 0;
  index = -1;
  drawn_valid_ = false;
  // A drop target cleared here is forgotten without a Draw, as the row is about to be hidden.
  if (list != nullptr && list->drop_target == this) list->drop_target = nullptr;
  // What was under the row is repainted by the list.
  if (RowShown(window))
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

bool DLP_BONELISTONE::Place(int new_x, int new_y, int new_width) {
  if (window == nullptr) return false;
  // Unchanged geometry returns false, telling PlaceRows that this row did not move; the height
  // check also catches a rect never set.
  if (new_x == x && new_y == y && new_width == width && rect.height == HEIGHT) return false;
  x = new_x;
  y = new_y;
  width = new_width;
  rect = {x, y, width, HEIGHT};
  // The list repaints its area once after all rows have moved.
  SetWindowPos(window, nullptr, x, y, width, HEIGHT,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOCOPYBITS | SWP_DEFERERASE);
  return true;
}

bool DLP_ROWLOOK::operator==(const DLP_ROWLOOK& o) const {
  return colour == o.colour && shown == o.shown && editable == o.editable && children == o.children &&
         expanded == o.expanded && strcmp(name, o.name) == 0;
}

// Gathers everything Paint draws so Update and WM_PAINT can compare it with drawn_. Colour 4 is
// the drop target, 3 current and selected, 2 current, 1 selected, 0 any other; false for a row
// without a valid bone.
bool DLP_BONELISTONE::LookOf(DLP_ROWLOOK* look) const {
  const DL_BONE* b = Bone();
  if (b == nullptr) return false;
  bool selected = b->HasFlag(BONE_SELECTED);
  if (list->drop_target == this) look->colour = 4;
  else if (b == owner->model->current_bone) look->colour = selected ? 3 : 2;
  else look->colour = selected ? 1 : 0;
  memcpy(look->name, b->name, sizeof look->name);
  // Terminated here even when the bone's name fills the whole buffer.
  look->name[sizeof look->name - 1] = '\0';
  look->shown = b->HasFlag(BONE_SHOW);
  look->editable = b->HasFlag(BONE_EDIT_ALLOWED);
  look->children = b->first_child != nullptr;
  look->expanded = b->HasFlag(BONE_EXPANDED);
  return true;
}

void DLP_BONELISTONE::Draw() {
  // Painted in the next paint pass, together with every other row that
  // changed: a pass per row costs far more than the painting itself.
  if (window == nullptr || !IsWindowVisible(window)) return;
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void DLP_BONELISTONE::Update() {
  DLP_ROWLOOK look;
  if (window == nullptr || !IsWindowVisible(window) || !LookOf(&look)) return;
  // Only a look that differs from the last one painted, or none painted yet, queues a repaint.
  if (!drawn_valid_ || !(look == drawn_)) Draw();
}

void DLP_BONELISTONE::Paint(HDC dc) {
  DLP_ROWLOOK look;
  if (owner == nullptr || !LookOf(&look)) return;
  static const RGBA8 kBack[5] = {kWhite, kSelected, kCurrent, kCurrentSelected, kDropTarget};
  // White text on the three blue backgrounds, black on white and on the drop target.
  bool white_text = look.colour >= 1 && look.colour <= 3;
  RECT c;
  GetClientRect(window, &c);
  HBRUSH brush = CreateSolidBrush(ToColorRef(kBack[look.colour]));
  FillRect(dc, &c, brush);
  DeleteObject(brush);
  HGDIOBJ old_font = list->row_font != nullptr ? SelectObject(dc, list->row_font) : nullptr;
  int old_mode = SetBkMode(dc, TRANSPARENT);
  COLORREF old_colour = SetTextColor(dc, ToColorRef(white_text ? kWhite : kBlack));
  TextOutA(dc, 50, 2, look.name, static_cast<int>(strlen(look.name)));
  SetTextColor(dc, old_colour);
  SetBkMode(dc, old_mode);
  if (old_font != nullptr) SelectObject(dc, old_font);
  // Kept so later Update and WM_PAINT calls can tell whether the row needs painting again.
  drawn_ = look;
  drawn_valid_ = true;
}

void DLP_BONELISTONE::PaintBox(int control_id, HDC dc) {
  DL_BONE* b = Bone();
  HWND box = GetDlgItem(window, control_id);
  if (b == nullptr || list == nullptr || box == nullptr) return;
  const UICON* icons = list->icons;
  HICON icon = nullptr;
  RGBA8 fill = kBoxFill;
  switch (control_id) {
    case IDC_BONELISTONE_SHOWN:
      // Icons 0 to 3 of the list's set are shown, edit allowed, expanded and collapsed; a cleared
      // flag leaves the box empty.
      icon = b->HasFlag(BONE_SHOW) ? IconOf(icons, 0) : nullptr;
      break;
    case IDC_BONELISTONE_LOCK:
      icon = b->HasFlag(BONE_EDIT_ALLOWED) ? IconOf(icons, 1) : nullptr;
      break;
    case IDC_BONELISTONE_OPEN:
      // Open or closed for a bone with children, an empty white box else.
      fill = kWhite;
      if (b->first_child != nullptr) icon = IconOf(icons, b->HasFlag(BONE_EXPANDED) ? 2 : 3);
      break;
    default:
      return;
  }
  // The icon box of the toolkit, drawn with the box's own paint context.
  RECT r;
  GetClientRect(box, &r);
  HBRUSH brush = CreateSolidBrush(ToColorRef(fill));
  DrawStateBox(dc, r, IsWindowEnabled(box) != FALSE, brush);
  DeleteObject(brush);
  // The icon is inset one pixel on each side, its size clamped to zero in a box under 2 pixels.
  if (icon != nullptr)
    DrawIconEx(dc, 1, 1, icon, std::max(0, static_cast<int>(r.right) - 2), std::max(0, static_cast<int>(r.bottom) - 2),
               0, nullptr, DI_NORMAL);
}

// Converts a point in this row's client coordinates, which under capture may lie over another row,
// to the area's and finds the visible child there; a point between rows or outside them gives
// null.
DLP_BONELISTONE* DLP_BONELISTONE::RowAt(LPARAM at) const {
  POINT p = {GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  ClientToScreen(window, &p);
  ScreenToClient(area, &p);
  HWND child = ChildWindowFromPointEx(area, p, CWP_SKIPINVISIBLE);
  if (child == nullptr) {
    DLLog("c_hWnd=NULL");
    return nullptr;
  }
  return list->RowOfWindow(child);
}

void DLP_BONELISTONE::OnLeftDown(WPARAM keys) {
  mouse.Update(window);
  mouse.Press(UMOUSE::LEFT);
  SetFocus(window);
  // Capture keeps the moves and the release coming to this row while the mouse is over other rows.
  SetCapture(window);
  DL_BONE* b = Bone();
  if (owner != nullptr && b != nullptr) {
    DL_MODEL* m = owner->model;
    DL_BONE* previous = m->current_bone;
    SelectBoneByClick(m, b, (keys & MK_CONTROL) != 0, (keys & MK_SHIFT) != 0);
    // bone_changed is set only when the click moved the current bone to another one.
    if (m->current_bone != previous) owner->bone_changed = TRUE;
    list->Refresh();
    owner->RedrawAndRefresh();
  }
  // Only a row that shows a bone starts a drag.
  drag = b != nullptr ? DRAG_PRESSED : DRAG_IDLE;
  list->SetDropTarget(nullptr);
}

void DLP_BONELISTONE::OnMouseMove(WPARAM keys, LPARAM at) {
  mouse.Update(window);
  // Only moves with the left button alone held go on; with another button added they are ignored,
  // but the drag state is kept.
  if ((keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != MK_LBUTTON) return;
  // The first such move turns a press into a drag, so a click without moving never reparents.
  if (drag == DRAG_PRESSED) drag = DRAG_DRAGGING;
  if (drag == DRAG_IDLE) return;
  DLP_BONELISTONE* row = RowAt(at);
  DL_BONE* target = row != nullptr ? row->Bone() : nullptr;
  // Hovering over this row's own bone or over an empty point shows no target.
  list->SetDropTarget(target != nullptr && target != Bone() ? row : nullptr);
}

void DLP_BONELISTONE::OnLeftUp(LPARAM at) {
  mouse.Release(UMOUSE::LEFT);
  int was = drag;
  // Reset before ReleaseCapture, so the WM_CAPTURECHANGED this causes finds the row idle and
  // leaves the target alone.
  drag = DRAG_IDLE;
  if (GetCapture() == window) ReleaseCapture();
  if (was == DRAG_DRAGGING && owner != nullptr) {
    DLP_BONELISTONE* row = RowAt(at);
    DL_BONE* target = row != nullptr ? row->Bone() : nullptr;
    if (target != nullptr && target != Bone()) {
      // Shift: after the target as siblings; Ctrl: flat, without levels.
      bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
      int id = shift ? (ctrl ? ID_REPARENT_SIBLING : ID_REPARENT_SIBLING_KEEP_LEVEL)
                     : (ctrl ? ID_REPARENT_CHILD : ID_REPARENT_CHILD_KEEP_LEVEL);
      // Only the target's id goes with the command.
      owner->RunRowCommand(id, target->id);
    }
  }
  list->SetDropTarget(nullptr);
}

void DLP_BONELISTONE::OnRightDown() {
  mouse.Update(window);
  mouse.Press(UMOUSE::RIGHT);
  SetFocus(window);
  DL_BONE* b = Bone();
  if (owner == nullptr || b == nullptr) return;
  bool any_selected = false;
  // Stops at the first selected bone found in preorder.
  for (const DL_BONE* s = owner->model->first_bone; s != nullptr && !any_selected; s = s->NextInPreorder())
    any_selected = s->HasFlag(BONE_SELECTED);
  UMENU menu;
  if (!menu.Load(window, -1, IDM_BONELIST_ROW, 0)) return;
  // The keep-level entries stay enabled only when this bone is unselected and some other bone is
  // selected.
  if (b->HasFlag(BONE_SELECTED) || !any_selected) {
    menu.EnableItem(ID_REPARENT_CHILD_KEEP_LEVEL, false);
    menu.EnableItem(ID_REPARENT_SIBLING_KEEP_LEVEL, false);
  }
  // The menu opens 4 pixels right of the cursor, at the row's top edge, in screen coordinates.
  POINT p = {mouse.x + 4, 0};
  ClientToScreen(window, &p);
  menu.SetPoint(p.x, p.y);
  menu.Show();
}

void DLP_BONELISTONE::ToggleOpen() {
  DL_BONE* b = Bone();
  // A bone without children shows an empty box: nothing opens there, and
  // a hidden flag would hide the children it gets later.
  if (b == nullptr || b->first_child == nullptr) return;
  b->SetFlag(BONE_EXPANDED, !b->HasFlag(BONE_EXPANDED));
  Draw();
  list->Refresh();
}

void DLP_BONELISTONE::ToggleFlag(uint32_t flag) {
  DL_BONE* b = Bone();
  if (b == nullptr) return;
  // The new value is decided by this bone's own flag alone.
  b->SetFlagTree(flag, !b->HasFlag(flag));
  Draw();
  owner->RedrawAndRefresh();
}

void DLP_BONELISTONE::OnCommand(WPARAM wparam, LPARAM lparam) {
  DL_BONE* b = Bone();
  if (owner == nullptr || b == nullptr) return;
  int id = LOWORD(wparam);
  // A double click on a box arrives as a click and a double click: only
  // the click toggles.
  bool clicked = HIWORD(wparam) == STN_CLICKED && lparam != 0;
  switch (id) {
    case ID_REPARENT_CHILD_KEEP_LEVEL:
    case ID_REPARENT_SIBLING_KEEP_LEVEL:
    case ID_REPARENT_CHILD:
    case ID_REPARENT_SIBLING:
      // Menu commands arrive with lparam 0; a control that sends the same id does not run them.
      if (lparam == 0) owner->RunRowCommand(id, b->id);
      break;
    case IDC_BONELISTONE_OPEN:
      if (clicked) ToggleOpen();
      break;
    case IDC_BONELISTONE_SHOWN:
      if (clicked) ToggleFlag(BONE_SHOW);
      break;
    case IDC_BONELISTONE_LOCK:
      if (clicked) ToggleFlag(BONE_EDIT_ALLOWED);
      break;
    default:
      break;
  }
}

LRESULT DLP_BONELISTONE::PanelProc(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      // Rows start as wide as the area; Place sets their width from then on.
      width = ClientSize(area).cx;
      // The row's paint leaves its boxes alone; they paint themselves.
      SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) | WS_CLIPCHILDREN);
      open_box.Bind(window, IDC_BONELISTONE_OPEN, this);
      shown_box.Bind(window, IDC_BONELISTONE_SHOWN, this);
      lock_box.Bind(window, IDC_BONELISTONE_LOCK, this);
      return TRUE;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      // A part to repaint while the row shows something new: all of it.
      DLP_ROWLOOK look;
      if (LookOf(&look) && (!drawn_valid_ || !(look == drawn_))) InvalidateRect(window, nullptr, FALSE);
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      if (dc != nullptr) Paint(dc);
      EndPaint(window, &ps);
      return 1;
    }
    case WM_CLOSE:
      DestroyWindow(window);
      return 1;
    case WM_LBUTTONDOWN:
      OnLeftDown(wparam);
      return 1;
    case WM_MOUSEMOVE:
      OnMouseMove(wparam, lparam);
      return 1;
    case WM_LBUTTONUP:
      OnLeftUp(lparam);
      return 1;
    case WM_CAPTURECHANGED:
      // The mouse went elsewhere (a menu, another window): no drop follows.
      if (reinterpret_cast<HWND>(lparam) != window && drag != DRAG_IDLE) {
        drag = DRAG_IDLE;
        list->SetDropTarget(nullptr);
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      DL_BONE* b = Bone();
      // Passes the id, not the row or bone, so EditBone does not depend on this row while its
      // dialog runs.
      if (b != nullptr) list->EditBone(b->id, list->window);
      return 1;
    }
    case WM_RBUTTONDOWN:
      OnRightDown();
      return 1;
    case WM_RBUTTONUP:
      mouse.Release(UMOUSE::RIGHT);
      return 1;
    case WM_COMMAND:
      OnCommand(wparam, lparam);
      return 1;
    default:
      return 0;
  }
}

// ---- the panel

DLP_BONELIST::~DLP_BONELIST() {
  // The font is created in OnInit and owned by the panel; rows only select it into their paint
  // contexts.
  if (window != nullptr && IsWindow(window)) DestroyWindow(window);
  if (row_font != nullptr) DeleteObject(row_font);
}

bool DLP_BONELIST::Create(DLMAIN* controller, HINSTANCE module, HWND main_window, const UICON* row_icons) {
  owner = controller;
  icons = row_icons;
  return CreateModeless(module, IDD_BONELIST, main_window) != nullptr;
}

LRESULT DLP_BONELIST::OnInit() {
  area.list = this;
  // Created once; an init that runs again keeps the existing font.
  if (row_font == nullptr)
    row_font = CreateFontA(13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_TT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_ROMAN, "ＭＳ Ｐゴシック");
  HWND a = GetDlgItem(window, IDC_BONELIST_AREA);
  // Subclassed so the area's paint reaches PaintBackground.
  if (a != nullptr) area.Subclass(a);
  vbar.CreateVertical(window, SB_CTL, 14, false);
  // One wheel step scrolls by one row height.
  vbar.SetWheelStep(DLP_BONELISTONE::HEIGHT);
  vbar.SetPos(0);
  vbar.UpdateRect();
  hbar.CreateHorizontal(window, SB_CTL, 14, false);
  hbar.SetPos(0);
  hbar.UpdateRect();
  Layout();
  return TRUE;
}

int DLP_BONELIST::AreaWidth() const { return ClientSize(area.window).cx; }

int DLP_BONELIST::AreaHeight() const { return ClientSize(area.window).cy; }

void DLP_BONELIST::Layout() {
  RECT c;
  GetClientRect(window, &c);
  // Leaves 12 pixels on the right for the vertical bar, 40 above the area and 12 below it: a 300
  // by 400 client gives an area 288 wide and 348 high at y 40.
  int w = std::max(0, static_cast<int>(c.right) - 12), h = std::max(0, static_cast<int>(c.bottom) - 52);
  area.MoveTo(UWIN_RECT{0, 40, w, h}, TRUE);
  vbar.UWIN::MoveTo(UWIN_RECT{w, 40, 12, h}, TRUE);
  hbar.UWIN::MoveTo(UWIN_RECT{0, std::max(0, static_cast<int>(c.bottom) - 12), w, 12}, TRUE);
  vbar.UpdateRect();
  hbar.UpdateRect();
}

void DLP_BONELIST::OnSize() {
  // Size messages before the panel was placed are ignored, so they record no position.
  if (placed == 0) return;
  Layout();
  RecordPosition(PLACE_BONELIST);
  Refresh();
}

DL_BONE* DLP_BONELIST::ListedBone(int list_index) const {
  if (list_index < 0 || list_index >= ListedCount()) return nullptr;
  return listed_[static_cast<size_t>(list_index)].bone;
}

int DLP_BONELIST::ListedDepth(int list_index) const {
  if (list_index < 0 || list_index >= ListedCount()) return 0;
  return listed_[static_cast<size_t>(list_index)].depth;
}

DLP_BONELISTONE* DLP_BONELIST::RowOfWindow(HWND hwnd) const {
  if (hwnd == nullptr) return nullptr;
  for (const auto& r : rows)
    if (r->window == hwnd) return r.get();
  return nullptr;
}

DLP_BONELISTONE* DLP_BONELIST::RowShowing(int list_index) const {
  // Index -1 marks an empty row, so a negative index matches none.
  if (list_index < 0) return nullptr;
  for (const auto& r : rows)
    if (r->index == list_index) return r.get();
  return nullptr;
}

void DLP_BONELIST::SetDropTarget(DLP_BONELISTONE* row) {
  DLP_BONELISTONE* old = drop_target;
  // Nothing is redrawn when the target is unchanged.
  if (old == row) return;
  drop_target = row;
  if (old != nullptr) old->Draw();
  if (row != nullptr) row->Draw();
}

// After a bone without an expanded child, the walk climbs parents until one has a next sibling,
// one depth level per step. A root A whose expanded child B has no sibling, followed by a root C,
// lists A at 0, B at 1, C at 0.
void DLP_BONELIST::ListBones() {
  listed_.clear();
  const DL_MODEL* m = owner->model;
  // Preorder, passing over the subtrees of collapsed bones.
  int depth = 0;
  DL_BONE* b = m->first_bone;
  while (b != nullptr) {
    listed_.push_back(LISTED{b, depth});
    if (b->first_child != nullptr && b->HasFlag(BONE_EXPANDED)) {
      b = b->first_child;
      ++depth;
      continue;
    }
    // Climbing past the last root leaves b null, which ends the walk.
    while (b != nullptr && b->next == nullptr) {
      b = b->parent;
      --depth;
    }
    if (b != nullptr) b = b->next;
  }
}

namespace {

// Range and page of a bar, the position kept inside them; the system is
// told only what changed.
void SetBar(UDLGSCROLL* bar, int range, int page) {
  if (bar->minimum != 0 || bar->maximum != range) bar->SetRange(0, range);
  if (bar->page != page) bar->SetPage(page);
  // The position is kept within 0 to range minus page: with range 400 and page 300, a position of
  // 150 becomes 100.
  int upper = std::max(0, range - page);
  int p = std::min(std::max(bar->position, 0), upper);
  // Also sets the control when its own position differs from the one kept.
  if (p != bar->position || bar->GetPos() != p) bar->SetPos(p);
}

}  // namespace

void DLP_BONELIST::UpdateBars() {
  int n = ListedCount(), w = AreaWidth();
  // Vertical range is the listed rows' total height; horizontal range is the area width plus one
  // INDENT per level of the deepest bone, its page the area width.
  SetBar(&vbar, n * DLP_BONELISTONE::HEIGHT, AreaHeight());
  SetBar(&hbar, w + DLP_BONELISTONE::INDENT * owner->model->DeepestLevel(), w);
}

void DLP_BONELIST::AssignRows() {
  int n = ListedCount(), h = AreaHeight();
  const int row_h = DLP_BONELISTONE::HEIGHT;
  // A pixel offset shows a part of one row at the top and of another at
  // the bottom.
  size_t wanted = static_cast<size_t>(std::min(n, std::max(0, h) / row_h + 2));
  while (rows.size() < wanted) {
    std::unique_ptr<DLP_BONELISTONE> row(new DLP_BONELISTONE());
    // A row that cannot be created stops the pool growing; the clamp on last below then shows
    // fewer indexes.
    if (!row->Create(owner, this, area.window)) break;
    rows.push_back(std::move(row));
  }
  int count = static_cast<int>(rows.size());
  int v = vbar.position;
  int first = v / row_h;
  // last is the listed index under the area's bottom pixel, clamped to the list and to the pool.
  // With a HEIGHT of 20, position 45 and an area 100 high, first is 2 and last is 144 / 20 = 7.
  int last = h > 0 ? std::min(n - 1, (v + h - 1) / row_h) : first - 1;
  last = std::min(last, first + count - 1);
  // Listed index i is shown by row i mod count: a row keeps its bone while
  // that bone stays in view.
  std::vector<int> shows(static_cast<size_t>(count), -1);
  // first to last are consecutive and at most count of them, so each row gets at most one index.
  for (int i = first; i <= last; ++i) shows[static_cast<size_t>(i % count)] = i;
  bool hidden = false;
  for (int s = 0; s < count; ++s) {
    DLP_BONELISTONE* r = rows[static_cast<size_t>(s)].get();
    // Rows that had an index and get none now are emptied; hidden notes whether any was on screen,
    // so the area repaints.
    if (shows[static_cast<size_t>(s)] >= 0 || r->index < 0) continue;
    hidden = hidden || RowShown(r->window);
    r->Clear();
  }
  for (int s = 0; s < count; ++s) {
    int i = shows[static_cast<size_t>(s)];
    if (i >= 0) rows[static_cast<size_t>(s)]->SetBone(i, listed_[static_cast<size_t>(i)].bone);
  }
  PlaceRows(hidden);
}

void DLP_BONELIST::PlaceRows(bool changed) {
  int w = AreaWidth();
  for (const auto& r : rows) {
    if (r->index < 0) continue;
    // Rows are indented by depth and offset by both scroll positions; those above the view get a
    // negative y and are clipped by the area.
    int x = -hbar.position + DLP_BONELISTONE::INDENT * ListedDepth(r->index);
    int y = DLP_BONELISTONE::HEIGHT * r->index - vbar.position;
    changed = r->Place(x, y, w) || changed;
    if (!RowShown(r->window)) {
      // Rows hidden by Clear are shown again without a redraw, since the area repaints just below.
      SetWindowPos(r->window, nullptr, 0, 0, 0, 0,
                   SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
      changed = true;
    }
  }
  // Rows moved, came or went: the whole area paints once, rows and all.
  // Otherwise only the rows that show something new.
  if (changed) {
    RepaintArea();
    return;
  }
  for (const auto& r : rows)
    if (r->index >= 0) r->Update();
}

void DLP_BONELIST::RepaintArea() {
  if (area.window != nullptr) RedrawWindow(area.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void DLP_BONELIST::ClearRows() {
  bool any = false;
  for (const auto& r : rows) {
    // The area is repainted only if some row was showing a bone.
    any = any || r->index >= 0;
    r->Clear();
  }
  drop_target = nullptr;
  if (any) RepaintArea();
}

void DLP_BONELIST::PaintBackground() {
  HWND a = area.window;
  if (a == nullptr || !IsWindowVisible(a)) return;
  RECT c;
  GetClientRect(a, &c);
  // Inside the frame: left of every row, right of it, and below the last.
  RECT inside = {1, 1, c.right - 1, c.bottom - 1};
  std::vector<RECT> boxes;
  int n = owner != nullptr && owner->model != nullptr ? ListedCount() : 0;
  int end = n * DLP_BONELISTONE::HEIGHT - vbar.position;
  boxes.push_back(RECT{inside.left, std::max(static_cast<int>(inside.top), end), inside.right, inside.bottom});
  for (const auto& r : rows) {
    if (r->index < 0) continue;
    // Rows are indented by depth and, after horizontal scrolling, may end short of the area's
    // right edge; these strips beside each row fill both gaps.
    boxes.push_back(RECT{inside.left, r->y, r->x, r->y + DLP_BONELISTONE::HEIGHT});
    boxes.push_back(RECT{r->x + r->width, r->y, inside.right, r->y + DLP_BONELISTONE::HEIGHT});
  }
  HDC dc = GetDC(a);
  if (dc == nullptr) return;
  HBRUSH brush = CreateSolidBrush(ToColorRef(kBackground));
  for (const RECT& b : boxes) {
    RECT clipped;
    // Each strip is clipped to the inside so the frame is left alone; strips with no overlap are
    // skipped.
    if (IntersectRect(&clipped, &b, &inside)) FillRect(dc, &clipped, brush);
  }
  DeleteObject(brush);
  ReleaseDC(a, dc);
}

void DLP_BONELIST::EnableButtons() {
  const DL_MODEL* m = owner->model;
  if (m == nullptr) return;
  // The edit and other buttons are disabled while the model has MODEL_MOTION set; settings needs a
  // current bone.
  bool motion = m->HasFlag(MODEL_MOTION);
  EnableWindow(GetDlgItem(window, IDC_BONELIST_SETTINGS), m->current_bone != nullptr);
  EnableWindow(GetDlgItem(window, IDC_BONELIST_EDIT), !motion);
  EnableWindow(GetDlgItem(window, IDC_BONELIST_OTHER), !motion);
}

void DLP_BONELIST::Refresh() {
  if (owner == nullptr || window == nullptr || owner->model == nullptr) return;
  ListBones();
  UpdateBars();
  AssignRows();
  EnableButtons();
}

void DLP_BONELIST::DropRecords() {
  ClearRows();
  listed_.clear();
}

void DLP_BONELIST::EmptyList() { DropRecords(); }

void DLP_BONELIST::EditBone(int32_t id, HWND owner_window) {
  if (owner == nullptr || owner->model == nullptr) return;
  uint32_t generation = owner->model_generation;
  DLP_BONEPROP dialog;
  dialog.Run(owner, instance, owner_window, id);
  // One step for the whole run, whether it ended with OK or Cancel after
  // Enter had applied; none when the records were replaced meanwhile.
  if (!dialog.applied || owner->model == nullptr || owner->model_generation != generation) return;
  owner->RedrawAndRefresh();
  owner->RequestUndoStep();
}

void DLP_BONELIST::OnAreaClick() {
  DL_MODEL* m = owner->model;
  // A Ctrl click on the empty area keeps the selection; a plain click deselects all bones and
  // resets the current one.
  if (m == nullptr || GetKeyState(VK_CONTROL) < 0) return;
  DeselectAllBones(m);
  if (ResetCurrentBone(m)) owner->bone_changed = TRUE;
  owner->RedrawAndRefresh();
}

void DLP_BONELIST::OnCommand(WPARAM wparam, LPARAM lparam) {
  int id = LOWORD(wparam), code = HIWORD(wparam);
  // Only notifications from a control count as clicks; menu commands carry lparam 0.
  bool clicked = code == BN_CLICKED && lparam != 0;
  switch (id) {
    case IDC_BONELIST_EDIT:
      if (clicked) PopupAtControl(window, id, IDM_BONE_EDIT, 0);
      return;
    case IDC_BONELIST_SELECT:
      if (clicked) PopupAtControl(window, id, IDM_BONE_SELECT, 0);
      return;
    case IDC_BONELIST_VIEW:
      if (clicked) PopupAtControl(window, id, IDM_BONE_VIEW, 0);
      return;
    case IDC_BONELIST_OTHER:
      if (clicked) PopupAtControl(window, id, IDM_BONE_OTHER, 0);
      return;
    case IDC_BONELIST_SETTINGS:
      if (clicked && owner->model != nullptr && owner->model->current_bone != nullptr)
        EditBone(owner->model->current_bone->id, window);
      return;
    case IDC_BONELIST_AREA:
      if (code == STN_CLICKED && lparam != 0) OnAreaClick();
      return;
    case ID_BONE_ALIGN:
      if (lparam == 0) owner->RunAlignment(window);
      return;
    default:
      // Other menu commands go to the controller only when listed in kMenuCommands.
      if (lparam == 0 && IsMenuCommand(id)) owner->RunCommand(id);
      return;
  }
}

LRESULT DLP_BONELIST::PanelProc(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInit();
    case WM_SHOWWINDOW:
      // Layout and the stored placement are applied on the first show only.
      if (TakeFirstShow()) {
        Layout();
        PlaceBy(PLACE_BONELIST);
      }
      return 0;
    case WM_MOVE:
      RecordIfSaving(PLACE_BONELIST);
      return 0;
    case WM_SIZE:
      OnSize();
      return 0;
    case WM_CLOSE:
      return HideOnClose();
    case WM_LBUTTONDOWN: {
      HWND parent = GetParent(window);
      HWND grand = parent != nullptr ? GetParent(parent) : nullptr;
      // A click on the panel's free space hands focus to its grandparent window, or to its parent
      // when there is none.
      if (grand != nullptr) SetFocus(grand);
      else if (parent != nullptr) SetFocus(parent);
      return 1;
    }
    case WM_HSCROLL:
      if (!hbar.HandleScroll(message, wparam, lparam)) return 0;
      // Horizontal scrolling only moves rows; vertical scrolling can change which indexes show, so
      // rows are assigned again.
      PlaceRows(false);
      return 1;
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
      if (!vbar.HandleScroll(message, wparam, lparam)) return 0;
      AssignRows();
      return 1;
    case WM_COMMAND:
      if (owner != nullptr) OnCommand(wparam, lparam);
      return 1;
    default:
      return 0;
  }
}
