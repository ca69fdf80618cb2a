/*
 * Runs the modeless object list: a pool of row windows, each showing one of the model's objects
 * with its name and two boxes for the shown and editable flags. The panel's frame helper supplies
 * the row count, the first object in sight and the row rectangles. Refresh grows the pool as
 * needed, gives each visible row its object and index, hides the rest, and places them all. A row
 * keeps both an object pointer and its index and uses it only while the model still holds that
 * same object at that index, so rows left over from replaced records draw empty and ignore clicks.
 */
#include "panels/object_list.h"

#include "base/log.h"
#include "controller/dlmain.h"
#include "mesh/obj.h"
#include "model/model.h"
#include "resources/ids.h"
#include "ui/icon_holder.h"
#include "ui/paint.h"
#include "ui/umenu.h"

namespace {

// The current object's row is drawn in white on this dark fill; every other row in black on white.
const RGBA8 kCurrentBack(0, 48, 128);
const RGBA8 kBack(255, 255, 255);
const RGBA8 kCurrentText(255, 255, 255);
const RGBA8 kText(0, 0, 0);
// The fill behind the two flag icons in each row.
const RGBA8 kBoxFill(224, 224, 224);

}  // namespace

// ---- a row

DLP_OBJLISTONE::~DLP_OBJLISTONE() {
  if (window != nullptr && IsWindow(window)) DestroyWindow(window);
}

// Until the first Set, the index is the row's slot in the pool; Set then replaces it with the
// index of the object it shows.
bool DLP_OBJLISTONE::Create(DLMAIN* controller, HWND list_area, int row_index) {
  owner = controller;
  area = list_area;
  index = row_index;
  return CreateRow(IDD_OBJLISTONE, list_area, true) != nullptr;
}

void DLP_OBJLISTONE::Set(DLP_OBJLIST* panel, DL_OBJ* o, int item) {
  list = panel;
  object = o;
  index = item;
  LOOK look = Look();
  // A row repaints only when its look (object, current state, the two flags, name) differs from
  // what it last drew. Scrolling by one row changes every row's object, so all repaint; toggling
  // one object's flag repaints only its row.
  if (look == drawn_) return;
  drawn_ = look;
  if (window != nullptr) InvalidateRect(window, nullptr, FALSE);
}

DLP_OBJLISTONE::LOOK DLP_OBJLISTONE::Look() const {
  LOOK look;
  DL_OBJ* o = Object();
  // A row with no valid object gives the default look, the same for every empty row, so clearing
  // an empty row causes no repaint.
  if (o == nullptr) return look;
  look.object = o;
  look.current = o == owner->model->current_object;
  // Only the two flags the row shows take part; other flag changes never trigger a repaint.
  look.flags = o->flags & (OBJ_SHOWN | OBJ_EDITABLE);
  char name[1024];
  o->GetName(name);
  look.name = name;
  return look;
}

DL_OBJ* DLP_OBJLISTONE::Object() const {
  const DL_MODEL* m = owner != nullptr ? owner->model : nullptr;
  // For example, a row holding object A at index 3 gets none once objects[3] is some other object,
  // or once the model has 3 or fewer objects.
  if (m == nullptr || object == nullptr || index < 0 || static_cast<size_t>(index) >= m->objects.size() ||
      m->objects[index] != object)
    return nullptr;
  return object;
}

void DLP_OBJLISTONE::Draw() {
  if (window == nullptr) return;
  RECT c;
  GetClientRect(window, &c);
  DL_OBJ* o = Object();
  bool current = o != nullptr && o == owner->model->current_object;
  FillBox(window, 0, 0, c.right, c.bottom, current ? kCurrentBack : kBack);
  // Records what is now drawn, so the next Set compares against this state.
  drawn_ = Look();
  if (o == nullptr) return;
  char name[1024];
  o->GetName(name);
  TextAt(window, 40, 2, current ? kCurrentText : kText, "%s", name);
  shown.SetChecked(o->HasFlag(OBJ_SHOWN));
  editable.SetChecked(o->HasFlag(OBJ_EDITABLE));
  const UICON* icons = list != nullptr ? list->icons : nullptr;
  // Icon 0 of the panel's set marks the shown box and icon 1 the editable box, each drawn from the
  // check state just set.
  IconBox(window, IDC_OBJLISTONE_SHOWN, IconOf(icons, 0), kBoxFill, shown.IsChecked());
  IconBox(window, IDC_OBJLISTONE_LOCK, IconOf(icons, 1), kBoxFill, editable.IsChecked());
}

void DLP_OBJLISTONE::OnPaint() {
  PAINTSTRUCT ps;
  // The paint region is validated first; Draw then paints the whole row directly, outside the
  // paint cycle.
  BeginPaint(window, &ps);
  EndPaint(window, &ps);
  Draw();
  // The boxes are drawn: their own painting would only erase them.
  for (HWND box : {shown.window, editable.window})
    if (box != nullptr) ValidateRect(box, nullptr);
}

void DLP_OBJLISTONE::OnClick() {
  DL_OBJ* o = Object();
  if (o == nullptr) return;
  owner->model->current_object = o;
  // The list refreshes so that every row's Set sees the new current object and only the highlight
  // rows that changed repaint.
  if (list != nullptr) list->Refresh();
  // The palette of the weight pen is the current object's too.
  for (int p : {PANEL_OBJLIST, PANEL_OBJWEIT, PANEL_OBJMORPH, PANEL_WEITPEN}) owner->RefreshPanel(p);
  owner->RequestRedraw();
}

void DLP_OBJLISTONE::OnDoubleClick() {
  DL_OBJ* o = Object();
  if (o == nullptr) return;
  // The object goes by uid rather than pointer; the options dialog is owned by the panel when the
  // row knows it.
  owner->RunObjectOptions(list != nullptr ? list->window : window, o->object_uid);
}

void DLP_OBJLISTONE::OnBox(uint32_t flag) {
  DL_OBJ* o = Object();
  // ToggleObjectFlag works by uid; when it reports no change, nothing is redrawn.
  if (o == nullptr || !owner->ToggleObjectFlag(o->object_uid, flag)) return;
  Draw();
  owner->RefreshPanel(PANEL_OBJLIST);
  owner->RequestRedraw();
}

LRESULT DLP_OBJLISTONE::PanelProc(HWND, UINT message, WPARAM wparam, LPARAM) {
  if (owner == nullptr) return 0;
  switch (message) {
    case WM_INITDIALOG: {
      shown.Bind(window, IDC_OBJLISTONE_SHOWN);
      editable.Bind(window, IDC_OBJLISTONE_LOCK);
      RECT a, w;
      GetClientRect(area, &a);
      GetWindowRect(window, &w);
      // The row takes the list area's full width and keeps its template height; Refresh moves it
      // to its slot later.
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
      OnDoubleClick();
      return 1;
    case WM_COMMAND:
      // A double click on a box is a second click.
      if (HIWORD(wparam) != STN_CLICKED && HIWORD(wparam) != STN_DBLCLK) return 0;
      if (LOWORD(wparam) == IDC_OBJLISTONE_SHOWN) OnBox(OBJ_SHOWN);
      else if (LOWORD(wparam) == IDC_OBJLISTONE_LOCK) OnBox(OBJ_EDITABLE);
      return 1;
    case WM_CLOSE:
      // Closing a row destroys its window; the pool entry stays, and its destructor checks
      // IsWindow before destroying again.
      DestroyWindow(window);
      return 1;
    default:
      return 0;
  }
}

// ---- the panel

DLP_OBJLIST::~DLP_OBJLIST() {
  if (window != nullptr && IsWindow(window)) DestroyWindow(window);
}

bool DLP_OBJLIST::Create(DLMAIN* controller, HINSTANCE module, HWND main_window, const UICON* row_icons) {
  owner = controller;
  icons = row_icons;
  return CreateModeless(module, IDD_OBJLIST, main_window) != nullptr;
}

void DLP_OBJLIST::Refresh() {
  if (owner == nullptr || window == nullptr) return;
  const DL_MODEL* m = owner->model;
  if (m == nullptr) {
    DLLog("model=NULL");
    EmptyList();
    return;
  }
  int n = static_cast<int>(m->objects.size());
  // The count shown before; when it changes, the whole area is invalidated so that the space left
  // below the last row is repainted. Going from 10 objects to 8, for example, clears the two freed
  // slots.
  int before = frame.rows_shown;
  frame.SetRowCount(n);
  int first = frame.First();
  int used = frame.RowsFor(n);
  while (static_cast<int>(rows.size()) < used) {
    std::unique_ptr<DLP_OBJLISTONE> row(new DLP_OBJLISTONE());
    // The pool only grows; a row whose window fails to create stops the growth, and fewer rows
    // than needed are shown.
    if (!row->Create(owner, frame.area.window, static_cast<int>(rows.size()))) break;
    rows.push_back(std::move(row));
  }
  for (int k = 0; k < static_cast<int>(rows.size()); ++k) {
    DLP_OBJLISTONE* row = rows[static_cast<size_t>(k)].get();
    bool shown = k < used;
    // A row lets go of its object before it hides.
    row->Set(this, shown ? m->objects[static_cast<size_t>(first + k)] : nullptr, first + k);
    ShowRow(row, shown);
    PlaceRow(row, frame.RowRect(k));
  }
  if (n != before && frame.area.window != nullptr) InvalidateRect(frame.area.window, nullptr, FALSE);
}

void DLP_OBJLIST::EnableButtons() {
  if (owner == nullptr || window == nullptr) return;
  const DL_MODEL* m = owner->model;
  EnableWindow(GetDlgItem(window, IDC_OBJLIST_OTHER), m != nullptr);
  // Settings needs at least one object; the menu button only needs a model.
  EnableWindow(GetDlgItem(window, IDC_OBJLIST_SETTINGS), m != nullptr && !m->objects.empty());
}

void DLP_OBJLIST::DropRecords() {
  // Each row keeps its index and slot but no longer resolves to any object, so it draws empty
  // until the next Refresh.
  for (auto& row : rows) row->Set(this, nullptr, row->index);
}

void DLP_OBJLIST::EmptyList() {
  for (auto& row : rows) {
    row->Set(this, nullptr, row->index);
    ShowRow(row.get(), false);
  }
  // The frame's row count drops to 0 together with the hidden rows, so its layout matches the
  // emptied list.
  frame.SetRowCount(0);
  EnableButtons();
}

void DLP_OBJLIST::TakeHostPanelPlace(HWND host_panel, bool found_among_descendants) {
  if (window == nullptr || host_panel == nullptr) return;
  RECT r;
  if (!GetWindowRect(host_panel, &r)) return;
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  // Found inside the host, the list drops its popup frame styles, and SWP_FRAMECHANGED makes
  // Windows apply the new frame before the move.
  if (found_among_descendants) {
    LONG style = GetWindowLongA(window, GWL_STYLE);
    SetWindowLongA(window, GWL_STYLE, style & ~static_cast<LONG>(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME));
    SetWindowLongA(window, GWL_EXSTYLE, 0);
    flags |= SWP_FRAMECHANGED;
  }
  // The list keeps the host panel's width from now on.
  frame.fixed_width = r.right - r.left;
  SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
}

void DLP_OBJLIST::OnShow(bool show) {
  // The first show places the window and lays out the frame; hiding does nothing more.
  if (TakeFirstShow()) {
    PlaceBy(PLACE_OBJLIST);
    frame.Layout(window);
  }
  if (!show) return;
  Refresh();
  EnableButtons();
}

void DLP_OBJLIST::OnSize() {
  // Size messages before the first placement are ignored, as in the other panels.
  if (!placed) return;
  frame.Layout(window);
  RecordPosition(PLACE_OBJLIST);
  Refresh();
}

bool DLP_OBJLIST::OnScroll(UINT message, WPARAM wparam, LPARAM lparam) {
  // Scroll and wheel messages the bar does not take are answered 0, as unhandled.
  if (!frame.bar.HandleScroll(message, wparam, lparam)) return false;
  Refresh();
  return true;
}

void DLP_OBJLIST::OnSettings() {
  const DL_MODEL* m = owner->model;
  if (m == nullptr || m->current_object == nullptr) return;
  owner->RunObjectOptions(window, m->current_object->object_uid);
}

void DLP_OBJLIST::OnCommand(int id) {
  switch (id) {
    case IDC_OBJLIST_SETTINGS:
      OnSettings();
      break;
    case IDC_OBJLIST_OTHER:
      if (owner->model != nullptr) PopupAtControl(window, IDC_OBJLIST_OTHER, IDM_OBJLIST, 0);
      break;
    case ID_OBJ_SHOW_ALL:
    case ID_OBJ_HIDE_ALL:
    case ID_OBJ_SHOW_INVERT:
    case ID_OBJ_ALLOW_EDIT_ALL:
    case ID_OBJ_FORBID_EDIT_ALL:
    case ID_OBJ_EDIT_INVERT:
    case ID_WEIGHT_AUTO:
    case ID_OBJ_CLEAR_ALL_WEIGHTS:
      owner->RunCommand(id);
      break;
    default:
      break;
  }
}

LRESULT DLP_OBJLIST::PanelProc(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      frame.Init(window, IDC_OBJLIST_AREA, 20);
      return TRUE;
    case WM_WINDOWPOSCHANGING:
      frame.Constrain(reinterpret_cast<WINDOWPOS*>(lparam));
      return 0;
    case WM_SHOWWINDOW:
      OnShow(wparam != 0);
      return 0;
    case WM_SIZE:
      OnSize();
      return 0;
    case WM_MOVE:
      RecordIfSaving(PLACE_OBJLIST);
      return 0;
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
      return OnScroll(message, wparam, lparam) ? 1 : 0;
    case WM_LBUTTONDOWN:
      return FocusHolderOnClick();
    case WM_CLOSE:
      return HideOnClose();
    case WM_COMMAND:
      // Without a controller, commands are answered 0 and do nothing.
      if (owner == nullptr) return 0;
      OnCommand(LOWORD(wparam));
      return 1;
    default:
      return 0;
  }
}
