/*
 * Lists the current object's weight groups in a modeless panel, one DLP_OBJWEITONE row per visible
 * group, inside a ROW_LIST_FRAME that lays out and scrolls them. Refresh asks the frame which
 * groups are in view, grows the row pool, binds row k to group first+k, hides the spare rows and
 * places each row in the frame's rectangle for it. A row trusts its group pointer only while the
 * current object still lists that pointer at the row's index (Group), so a stale row draws empty
 * and ignores clicks. A row keeps a LOOK of what it last drew and repaints only when the new LOOK
 * differs. Clicks change the current group or flip a flag, then ask the controller to refresh the
 * panel and redraw.
 */
#include "panels/weight_panel.h"

#include "base/log.h"
#include "controller/dlmain.h"
#include "mesh/obj.h"
#include "mesh/objweit.h"
#include "model/model.h"
#include "panels/weight_group_property.h"
#include "resources/ids.h"
#include "ui/icon_holder.h"
#include "ui/paint.h"
#include "ui/umenu.h"

namespace {

const RGBA8 kCurrentBack(0, 48, 128);
const RGBA8 kBack(255, 255, 255);
const RGBA8 kCurrentText(255, 255, 255);
const RGBA8 kText(0, 0, 0);
const RGBA8 kBoxFill(224, 224, 224);

// Null when there is no controller or no model; callers must handle a null object.
DL_OBJ* CurrentObject(const DLMAIN* owner) {
  return owner != nullptr && owner->model != nullptr ? owner->model->current_object : nullptr;
}

}  // namespace

// ---- a row

DLP_OBJWEITONE::~DLP_OBJWEITONE() {
  if (window != nullptr && IsWindow(window)) DestroyWindow(window);
}

bool DLP_OBJWEITONE::Create(DLMAIN* controller, HWND list_area, int row_index) {
  owner = controller;
  area = list_area;
  index = row_index;
  return CreateRow(IDD_OBJWEITONE, list_area, true) != nullptr;
}

void DLP_OBJWEITONE::Set(DLP_OBJWEIT* weight_panel, DL_OBJWEIT* g, int item) {
  panel = weight_panel;
  group = g;
  index = item;
  // The swatch's colour is stored before the look is compared, so it is current even when no
  // repaint follows.
  if (g != nullptr) swatch.colour = g->col;
  LOOK look = Look();
  // Binding a row again to the same group with unchanged flags, colour, name and current state, as
  // a scroll can do, causes no repaint.
  if (look == drawn_) return;
  drawn_ = look;
  if (window != nullptr) InvalidateRect(window, nullptr, FALSE);
}

DLP_OBJWEITONE::LOOK DLP_OBJWEITONE::Look() const {
  LOOK look;
  DL_OBJWEIT* g = Group();
  if (g == nullptr) return look;
  look.group = g;
  // Group returned non-null, so the current object exists and this dereference is covered.
  look.current = g == CurrentObject(owner)->current_weight_group;
  // Only the shown and editable bits are compared; a change in other flag bits does not repaint
  // the row.
  look.flags = g->flags & (OBJWEIT_SHOW | OBJWEIT_EDITABLE);
  look.col = g->col;
  char name[256];
  GroupName(g, name);
  look.name = name;
  return look;
}

DL_OBJWEIT* DLP_OBJWEITONE::Group() const {
  const DL_OBJ* o = CurrentObject(owner);
  // Both the pointer and the index must match: after a group is deleted or moved, the row's index
  // refers to another group or lies past the end.
  if (o == nullptr || group == nullptr || index < 0 || static_cast<size_t>(index) >= o->weight_groups.size() ||
      o->weight_groups[index] != group)
    return nullptr;
  return group;
}

void DLP_OBJWEITONE::Draw() {
  if (window == nullptr) return;
  RECT c;
  GetClientRect(window, &c);
  DL_OBJWEIT* g = Group();
  bool current = g != nullptr && g == CurrentObject(owner)->current_weight_group;
  FillBox(window, 0, 0, c.right, c.bottom, current ? kCurrentBack : kBack);
  // The look is recorded at every paint, so the next Set compares against what is actually on
  // screen.
  drawn_ = Look();
  if (g == nullptr) return;
  char name[256];
  GroupName(g, name);
  TextAt(window, 60, 2, current ? kCurrentText : kText, "%s", name);
  const UICON* icons = panel != nullptr ? panel->icons : nullptr;
  // Icon 0 is the shown box and icon 1 the editable box; each box is drawn pressed when its flag
  // is set.
  IconBox(window, IDC_OBJWEITONE_SHOWN, IconOf(icons, 0), kBoxFill, (g->flags & OBJWEIT_SHOW) != 0);
  IconBox(window, IDC_OBJWEITONE_LOCK, IconOf(icons, 1), kBoxFill, (g->flags & OBJWEIT_EDITABLE) != 0);
  swatch.SetColour(g->col);
  // UpdateWindow makes the swatch repaint now with the new colour instead of later.
  if (swatch.window != nullptr) UpdateWindow(swatch.window);
}

void DLP_OBJWEITONE::OnPaint() {
  PAINTSTRUCT ps;
  BeginPaint(window, &ps);
  EndPaint(window, &ps);
  Draw();
  // Draw painted both boxes itself; validating them removes their pending update region, so they
  // get no WM_PAINT of their own that would paint over it.
  for (int id : {IDC_OBJWEITONE_SHOWN, IDC_OBJWEITONE_LOCK}) {
    HWND box = GetDlgItem(window, id);
    if (box != nullptr) ValidateRect(box, nullptr);
  }
}

void DLP_OBJWEITONE::OnClick() {
  DL_OBJWEIT* g = Group();
  if (g == nullptr) return;
  // Group was non-null, so the current object exists.
  CurrentObject(owner)->current_weight_group = g;
  // Refresh binds the rows again; the old and the new current rows change their look, so both
  // repaint.
  if (panel != nullptr) panel->Refresh();
  owner->RefreshPanel(PANEL_OBJWEIT);
  owner->RequestRedraw();
}

void DLP_OBJWEITONE::OnShownBox() {
  DL_OBJWEIT* g = Group();
  if (g == nullptr) return;
  // The XOR flips the bit on each click.
  g->flags ^= OBJWEIT_SHOW;
  // A hidden group adds nothing to the colours.
  owner->RecolourWeights();
  Draw();
  owner->RefreshPanel(PANEL_OBJWEIT);
  owner->RequestRedraw();
}

void DLP_OBJWEITONE::OnLockBox() {
  DL_OBJWEIT* g = Group();
  if (g == nullptr) return;
  // Locking changes no colours, so unlike the shown box no recolouring follows.
  g->flags ^= OBJWEIT_EDITABLE;
  Draw();
  owner->RefreshPanel(PANEL_OBJWEIT);
  owner->RequestRedraw();
}

LRESULT DLP_OBJWEITONE::PanelProc(HWND, UINT message, WPARAM wparam, LPARAM) {
  if (owner == nullptr) return 0;
  switch (message) {
    case WM_INITDIALOG: {
      swatch.Bind(window, IDC_OBJWEITONE_COLOUR);
      swatch.SetClickable(false);
      RECT a, w;
      GetClientRect(area, &a);
      GetWindowRect(window, &w);
      // The row is stretched to the list area's width and keeps the dialog template's height.
      MoveWindow(window, 0, 0, a.right, w.bottom - w.top, FALSE);
      return TRUE;
    }
    case WM_ERASEBKGND:
      return 1;  // Draw fills the whole row
    case WM_PAINT:
      OnPaint();
      return 1;
    case WM_LBUTTONDOWN:
      mouse.Update(window);
      mouse.SetButtons(wparam);
      OnClick();
      return 1;
    case WM_LBUTTONDBLCLK:
      // Group is checked first, so a stale row never opens the dialog on a group the object no
      // longer lists at its index.
      if (Group() != nullptr && panel != nullptr) panel->RunProperties(group);
      return 1;
    case WM_COMMAND:
      // Only the statics' click and double-click notices are handled; anything else returns 0.
      if (HIWORD(wparam) != STN_CLICKED && HIWORD(wparam) != STN_DBLCLK) return 0;
      switch (LOWORD(wparam)) {
        case IDC_OBJWEITONE_SHOWN: OnShownBox(); break;
        case IDC_OBJWEITONE_LOCK: OnLockBox(); break;
        // The swatch is part of the row: a click on it picks the group.
        case IDC_OBJWEITONE_COLOUR:
          // A double click on the swatch is ignored, while a double click on the row opens the
          // properties.
          if (HIWORD(wparam) == STN_CLICKED) OnClick();
          break;
        default: break;
      }
      return 1;
    case WM_CLOSE:
      DestroyWindow(window);
      return 1;
    default:
      return 0;
  }
}

// ---- the panel

DLP_OBJWEIT::~DLP_OBJWEIT() {
  if (window != nullptr && IsWindow(window)) DestroyWindow(window);
}

bool DLP_OBJWEIT::Create(DLMAIN* controller, HINSTANCE module, HWND main_window, const UICON* row_icons) {
  owner = controller;
  icons = row_icons;
  return CreateModeless(module, IDD_OBJWEIT, main_window) != nullptr;
}

void DLP_OBJWEIT::Refresh() {
  if (owner == nullptr || window == nullptr) return;
  const DL_OBJ* o = CurrentObject(owner);
  if (o == nullptr) {
    // With no current object, the rows, the frame's row count and the buttons are all cleared.
    DLLog("obj=NULL");
    // What the rows showed belonged to an object that is no longer current.
    EmptyList();
    return;
  }
  int n = static_cast<int>(o->weight_groups.size());
  // The old row count is kept so that the area is repainted when the number of groups changed,
  // e.g. a deleted group would otherwise leave its old row drawn.
  int before = frame.rows_shown;
  frame.SetRowCount(n);
  int first = frame.First();
  // Row k shows group first+k, so the rows follow the frame's scroll position rather than always
  // starting at group 0.
  int used = frame.RowsFor(n);
  while (static_cast<int>(rows.size()) < used) {
    std::unique_ptr<DLP_OBJWEITONE> row(new DLP_OBJWEITONE());
    if (!row->Create(owner, frame.area.window, static_cast<int>(rows.size()))) break;
    rows.push_back(std::move(row));
  }
  for (int k = 0; k < static_cast<int>(rows.size()); ++k) {
    DLP_OBJWEITONE* row = rows[static_cast<size_t>(k)].get();
    bool shown = k < used;
    // Spare rows keep the index first+k but no group, so Group returns null for them.
    row->Set(this, shown ? o->weight_groups[static_cast<size_t>(first + k)] : nullptr, first + k);
    ShowRow(row, shown);
    PlaceRow(row, frame.RowRect(k));
  }
  if (n != before && frame.area.window != nullptr) InvalidateRect(frame.area.window, nullptr, FALSE);
}

void DLP_OBJWEIT::EnableButtons() {
  // Nothing happens until the panel has been placed on its first show.
  if (owner == nullptr || window == nullptr || !placed) return;
  const DL_OBJ* o = CurrentObject(owner);
  bool groups = o != nullptr && !o->weight_groups.empty();
  // Creating a group and the other menu need only an object; deleting and the settings need at
  // least one group.
  EnableWindow(GetDlgItem(window, IDC_OBJWEIT_NEW), o != nullptr);
  EnableWindow(GetDlgItem(window, IDC_OBJWEIT_OTHER), o != nullptr);
  EnableWindow(GetDlgItem(window, IDC_OBJWEIT_DELETE), groups);
  EnableWindow(GetDlgItem(window, IDC_OBJWEIT_SETTINGS), groups);
  char name[1024] = "";
  if (o != nullptr) o->GetName(name);
  object_name.SetText("%s", name);
}

void DLP_OBJWEIT::DropRecords() {
  // Each row keeps its index but loses its group, so it paints blank and ignores clicks until the
  // next Refresh.
  for (auto& row : rows) row->Set(this, nullptr, row->index);
}

void DLP_OBJWEIT::EmptyList() {
  for (auto& row : rows) {
    row->Set(this, nullptr, row->index);
    ShowRow(row.get(), false);
  }
  // The frame is told there are no rows, so its bar matches the empty list.
  frame.SetRowCount(0);
  EnableButtons();
}

void DLP_OBJWEIT::RunProperties(DL_OBJWEIT* g) {
  if (owner == nullptr || g == nullptr) return;
  DLP_OBJWEITPROP dialog;
  // WeightsEdited runs only when the dialog returned 1 for OK and reported a change; cancelling or
  // an unchanged OK records nothing.
  if (dialog.Run(owner, instance, window, g) == 1 && dialog.changed) owner->WeightsEdited();
}

void DLP_OBJWEIT::OnShow(bool show) {
  // On the first show the panel is placed from its saved position and the frame laid out before
  // Refresh asks for row rectangles.
  if (TakeFirstShow()) {
    PlaceBy(PLACE_OBJPROP);
    frame.Layout(window);
  }
  // Hiding the panel refreshes nothing.
  if (!show) return;
  Refresh();
  EnableButtons();
}

void DLP_OBJWEIT::OnSize() {
  if (!placed) return;
  frame.Layout(window);
  // A new size is laid out, saved and shown.
  RecordPosition(PLACE_OBJPROP);
  Refresh();
}

bool DLP_OBJWEIT::OnScroll(UINT message, WPARAM wparam, LPARAM lparam) {
  // Scroll messages the bar did not handle return false so the window procedure reports them as
  // unhandled.
  if (!frame.bar.HandleScroll(message, wparam, lparam)) return false;
  Refresh();
  return true;
}

void DLP_OBJWEIT::OnSettings() {
  DL_OBJ* o = CurrentObject(owner);
  // The settings button works on the object's current group, not on a row.
  if (o != nullptr && o->current_weight_group != nullptr) RunProperties(o->current_weight_group);
}

void DLP_OBJWEIT::OnCommand(int id) {
  switch (id) {
    case IDC_OBJWEIT_NEW:
      owner->NewWeightGroup();
      break;
    case IDC_OBJWEIT_DELETE:
      owner->DeleteWeightGroup();
      break;
    case IDC_OBJWEIT_SETTINGS:
      OnSettings();
      break;
    case IDC_OBJWEIT_OTHER:
      // The menu opens only while there is a current object.
      if (CurrentObject(owner) != nullptr) PopupAtControl(window, IDC_OBJWEIT_OTHER, IDM_OBJWEIT, 0);
      break;
    // ID_WEIGHT_AUTO is the only menu command handled here; it is passed on to the controller.
    case ID_WEIGHT_AUTO:
      owner->RunCommand(id);
      break;
    default:
      break;
  }
}

LRESULT DLP_OBJWEIT::PanelProc(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      frame.Init(window, IDC_OBJWEIT_AREA, 40);
      object_name.Bind(window, IDC_OBJWEIT_NAME);
      return TRUE;
    case WM_WINDOWPOSCHANGING:
      // The frame limits the panel's new size or position before it takes effect.
      frame.Constrain(reinterpret_cast<WINDOWPOS*>(lparam));
      return 0;
    case WM_SHOWWINDOW:
      OnShow(wparam != 0);
      return 0;
    case WM_SIZE:
      OnSize();
      return 0;
    case WM_MOVE:
      RecordIfSaving(PLACE_OBJPROP);
      return 0;
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
      return OnScroll(message, wparam, lparam) ? 1 : 0;
    case WM_LBUTTONDOWN:
      // A click on the panel background goes to FocusHolderOnClick.
      return FocusHolderOnClick();
    case WM_CLOSE:
      // Closing only hides the panel; the object stays for the next show.
      return HideOnClose();
    case WM_COMMAND:
      if (owner == nullptr) return 0;
      OnCommand(LOWORD(wparam));
      return 1;
    default:
      return 0;
  }
}
