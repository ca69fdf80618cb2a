/*
 * Shows the entries of the current object's current palette slot as a scrolling list of rows, each
 * with a colour swatch, the group's name and a weight spinner. DLP_WEITPAL owns the rows and a
 * vertical bar. Its Refresh grows the row pool to the slot's entry count, binds each row to one
 * entry through Set, hides the spare rows and shifts every row by the bar position. A row keeps
 * raw pointers to its object and slot and checks them against the model through Valid before every
 * read or write. A row left over from another object or slot therefore draws blank and ignores
 * edits. A weight edit goes through SetPaletteEntryWeight, refreshes the pen panel's palette and
 * asks the controller for an undo step.
 */
#include "panels/weight_palette.h"

#include "controller/dlmain.h"
#include "mesh/obj.h"
#include "mesh/objweit.h"
#include "mesh/weight_paint.h"
#include "mesh/weitlist.h"
#include "model/model.h"
#include "panels/weight_pen.h"
#include "resources/ids.h"
#include "ui/paint.h"

namespace {

const RGBA8 kCurrentBack(0, 48, 128);
const RGBA8 kBack(255, 255, 255);
const RGBA8 kCurrentText(255, 255, 255);
const RGBA8 kText(0, 0, 0);

// Null when there is no controller or no model, so every caller must cope with a null object.
DL_OBJ* CurrentObject(const DLMAIN* owner) {
  return owner != nullptr && owner->model != nullptr ? owner->model->current_object : nullptr;
}

// The slot number is masked to 0..7 before indexing, e.g. a stored slot of 9 reads palette[1]; a
// null object gives a null slot.
DL_WEITLIST* CurrentSlot(DL_OBJ* o) { return o != nullptr ? &o->palette[o->palette_slot & 7] : nullptr; }

// The row's weight edit is narrow, and the spinner's arrows take a part of
// it: a few pixels more on its left (and small margins) keep a whole "0.00"
// in view.
void WidenWeightEdit(HWND row) {
  HWND edit = GetDlgItem(row, IDC_WEITPALONE_WEIGHT);
  if (edit == nullptr) return;
  RECT r;
  GetWindowRect(edit, &r);
  // GetWindowRect gives screen coordinates; MoveWindow on a child needs the row's client
  // coordinates, hence the mapping of both corners.
  MapWindowPoints(HWND_DESKTOP, row, reinterpret_cast<POINT*>(&r), 2);
  const int more = 6;
  // The left edge moves 6 pixels left and the width grows by 6, so the right edge stays where it
  // was: left 40 and width 50 become left 34 and width 56.
  MoveWindow(edit, r.left - more, r.top, r.right - r.left + more, r.bottom - r.top, FALSE);
}

}  // namespace

// ---- a row

DLP_WEITPALONE::~DLP_WEITPALONE() {
  // WM_CLOSE may already have destroyed the window, so the handle is checked before it is
  // destroyed here.
  if (window != nullptr && IsWindow(window)) DestroyWindow(window);
}

bool DLP_WEITPALONE::Create(DLMAIN* controller, HWND inner_area, int row_index) {
  owner = controller;
  area = inner_area;
  index = row_index;
  return CreateRow(IDD_WEITPALONE, inner_area, true) != nullptr;
}

void DLP_WEITPALONE::Set(DLP_WEITPAL* palette, DL_OBJ* o, DL_WEITLIST* s, int i) {
  list = palette;
  object = o;
  slot = s;
  // With a null slot the index is left as it was; Valid then fails, so Load does nothing and the
  // row paints blank.
  if (s != nullptr) index = i;
  Load();
  if (window != nullptr) InvalidateRect(window, nullptr, FALSE);
}

bool DLP_WEITPALONE::Valid() const {
  DL_OBJ* o = CurrentObject(owner);
  // The row's object and slot must still be the current ones, and the index must still be below
  // the slot's count, which shrinks when an entry is removed.
  return o != nullptr && object == o && slot == CurrentSlot(o) && index >= 0 && index < slot->Count();
}

void DLP_WEITPALONE::Load() {
  if (!Valid()) return;
  const DL_VWEIT& e = slot->entries[index];
  // An entry without a group shows a black swatch.
  swatch.SetColour(e.group != nullptr ? e.group->col : RGBA8(0, 0, 0));
  weight.SetValue(e.per);
}

void DLP_WEITPALONE::Apply() {
  if (!Valid()) return;
  float w = weight.GetValue();
  // A notice that leaves the value unchanged writes nothing and asks for no undo step.
  if (w == slot->GetByIndex(index)) return;
  SetPaletteEntryWeight(object, index, w);
  // A weight of 0 removed the entry: the row may be hidden below, and
  // typing must not go on into a hidden spinner.
  if (!Valid() && list != nullptr && GetFocus() == weight.edit.window) SetFocus(list->window);
  // The pen panel rebuilds this list, so a removed entry's row is hidden and the later entries
  // move up one row.
  if (list != nullptr && list->pen != nullptr) list->pen->RefreshPalette();
  // The palette is part of the object's data: one undo step.
  owner->RequestUndoStep();
}

void DLP_WEITPALONE::Draw() {
  if (window == nullptr) return;
  RECT c;
  GetClientRect(window, &c);
  bool valid = Valid();
  // Only the row of the object's current entry gets the highlight colours.
  bool current = valid && object->palette_entry == index;
  FillBox(window, 0, 0, c.right, c.bottom, current ? kCurrentBack : kBack);
  if (!valid) return;
  const DL_VWEIT& e = slot->entries[index];
  // An entry without a group draws an empty name.
  char name[256] = "";
  if (e.group != nullptr) GroupName(e.group, name);
  TextAt(window, 20, 2, current ? kCurrentText : kText, "%s", name);
}

void DLP_WEITPALONE::OnPaint() {
  // The empty BeginPaint/EndPaint pair validates the update region so WM_PAINT stops coming; Draw
  // then paints the whole row itself.
  PAINTSTRUCT ps;
  BeginPaint(window, &ps);
  EndPaint(window, &ps);
  Draw();
}

LRESULT DLP_WEITPALONE::PanelProc(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  if (owner == nullptr) return 0;
  switch (message) {
    case WM_INITDIALOG:
      // The row's fill leaves its swatch and spinner alone.
      SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) | WS_CLIPCHILDREN);
      swatch.Bind(window, IDC_WEITPALONE_COLOUR);
      swatch.SetClickable(false);
      swatch.SetColour(RGBA8(255, 255, 255));
      WidenWeightEdit(window);
      // The spinner covers 0..1 in steps of 0.01, the same range as the pen's own weight.
      weight.Bind(window, IDC_WEITPALONE_WEIGHT, 0.0f, 1.0f);
      weight.SetStep(0.01f);
      if (weight.edit.window != nullptr)
        SendMessageA(weight.edit.window, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(1, 1));
      return TRUE;
    case WM_ERASEBKGND:
      return 1;  // Draw fills the whole row
    case WM_PAINT:
      OnPaint();
      return 1;
    case WM_LBUTTONDOWN:
      mouse.Update(window);
      mouse.SetButtons(wparam);
      if (list != nullptr) list->SelectEntry(index);
      return 1;
    case WM_COMMAND:
      // TakeChanged clears the spinner's changed flag, so each edit is applied once even if more
      // notices follow.
      if (LOWORD(wparam) == IDC_WEITPALONE_WEIGHT && IsWrapperNotice(wparam, lparam)) {
        if (weight.TakeChanged()) Apply();
        return 1;
      }
      // A click on the swatch selects the row's entry, the same as a click on the row.
      if (LOWORD(wparam) == IDC_WEITPALONE_COLOUR && HIWORD(wparam) == STN_CLICKED && list != nullptr) {
        list->SelectEntry(index);
        return 1;
      }
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 1;
    default:
      return 0;
  }
}

// ---- the list

DLP_WEITPAL::~DLP_WEITPAL() {
  // The rows are destroyed first, each destroying its own window, and only then is the list window
  // destroyed.
  rows.clear();
  if (window != nullptr && IsWindow(window)) DestroyWindow(window);
}

bool DLP_WEITPAL::Create(DLMAIN* controller, HINSTANCE module, HWND frame_window, DLP_WEITPEN* pen_panel) {
  owner = controller;
  frame = frame_window;
  pen = pen_panel;
  if (frame_window == nullptr) return false;
  RECT c;
  GetClientRect(frame_window, &c);
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | SS_NOTIFY | SS_GRAYRECT;
  // The list covers the frame's whole client area; WS_CLIPCHILDREN keeps its grey fill off the
  // inner area and the bar.
  if (CreateChild("static", "", style | WS_CLIPCHILDREN, UWIN_RECT{0, 0, c.right, c.bottom}, frame_window, 0, module,
                  SW_SHOW) == nullptr)
    return false;
  // The inner area leaves LIST_BAR_WIDTH on the right for the bar; a frame narrower than the bar
  // gets a width of 0.
  int inner_width = c.right > LIST_BAR_WIDTH ? c.right - LIST_BAR_WIDTH : 0;
  HWND area = CreateWindowExA(0, "static", "", style, 0, 0, inner_width, c.bottom, window, nullptr, module, nullptr);
  inner.Bind(area);
  bar.CreateVertical(window, SB_CTL, LIST_BAR_WIDTH, false);
  bar.SetWheelStep(LIST_ROW_HEIGHT);
  bar.SetPos(0);
  return area != nullptr;
}

void DLP_WEITPAL::PlaceRows() {
  int width = ClientSize(inner.window).cx;
  for (size_t i = 0; i < rows.size(); ++i) {
    // A row sits at its index times the row height, moved up by the scroll position: with a row
    // height of 20 and position 30, row 2 goes to y 10.
    int y = LIST_ROW_HEIGHT * static_cast<int>(i) - bar.position;
    PlaceRow(rows[i].get(), UWIN_RECT{0, y, width, LIST_ROW_HEIGHT});
  }
}

void DLP_WEITPAL::Refresh() {
  if (owner == nullptr || window == nullptr) return;
  DL_OBJ* o = CurrentObject(owner);
  DL_WEITLIST* s = CurrentSlot(o);
  int n = s != nullptr ? s->Count() : 0;
  // Rows are only added, never freed; spare rows are hidden below. A failed Create stops the
  // growth, so then fewer rows than entries are shown.
  while (static_cast<int>(rows.size()) < n) {
    std::unique_ptr<DLP_WEITPALONE> row(new DLP_WEITPALONE());
    if (!row->Create(owner, inner.window, static_cast<int>(rows.size()))) break;
    rows.push_back(std::move(row));
  }
  RECT c;
  GetClientRect(window, &c);
  // The range is the whole list's height in pixels and the page is the visible height.
  bar.SetRange(0, n * LIST_ROW_HEIGHT);
  bar.SetPage(c.bottom);
  // The last valid position is maximum minus page, and never below minimum: 5 rows of 20 with a
  // page of 60 give 40. Clamping stops the rows scrolling past the end after entries were removed.
  int last = bar.maximum - bar.page > bar.minimum ? bar.maximum - bar.page : bar.minimum;
  if (bar.position > last) bar.SetPos(last);
  for (size_t j = 0; j < rows.size(); ++j) {
    DLP_WEITPALONE* row = rows[j].get();
    bool used = static_cast<int>(j) < n;
    if (used) row->Set(this, o, s, static_cast<int>(j));
    else row->Set(this, nullptr, nullptr, -1);
    ShowRow(row, used);
  }
  PlaceRows();
  shown = n;
}

void DLP_WEITPAL::SelectEntry(int i) {
  // Rows repaint only when SelectPaletteEntry succeeds; all of them repaint because both the old
  // and the new current rows change colour.
  if (!SelectPaletteEntry(CurrentObject(owner), i)) return;
  for (auto& row : rows)
    if (row->window != nullptr) InvalidateRect(row->window, nullptr, FALSE);
}

void DLP_WEITPAL::DropRecords() {
  // Unlike EmptyList, this unbinds the rows but leaves them visible; they paint blank until the
  // next Refresh.
  for (auto& row : rows) row->Set(this, nullptr, nullptr, -1);
}

void DLP_WEITPAL::EmptyList() {
  for (auto& row : rows) {
    row->Set(this, nullptr, nullptr, -1);
    ShowRow(row.get(), false);
  }
  shown = 0;
}

LRESULT DLP_WEITPAL::PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      // A click on the list itself takes the focus.
      SetFocus(hwnd);
      break;
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
      // After the bar moved, only the rows' positions change; scroll messages the bar did not
      // handle go to the previous procedure.
      if (bar.HandleScroll(message, wparam, lparam)) {
        PlaceRows();
        return 0;
      }
      break;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    default:
      break;
  }
  // The list is a subclassed static, so every message not handled here goes to its previous window
  // procedure.
  return CallPrevious(hwnd, message, wparam, lparam);
}
