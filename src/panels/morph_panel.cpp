#include "panels/morph_panel.h"

#include <stdio.h>

#include <algorithm>

#include "controller/dlmain.h"
#include "mesh/morph.h"
#include "mesh/obj.h"
#include "model/model.h"
#include "panels/morph_target_property.h"
#include "resources/ids.h"
#include "ui/paint.h"
#include "ui/umenu.h"

namespace {

const RGBA8 kWhite(255, 255, 255, 255);
const RGBA8 kBlack(0, 0, 0, 255);
const RGBA8 kCurrent(0, 48, 128, 255);
const RGBA8 kBaseRow(224, 224, 224, 255);
const RGBA8 kBar(255, 0, 0, 255);
const RGBA8 kEmptyArea(192, 192, 192, 255);

// The bar of a weight; weights outside 0..1 (a negative base weight, a
// stored value) never give a negative or enormous length.
int BarLength(float weight) {
  if (!(weight > 0)) return 0;
  if (weight > 4) weight = 4;
  return static_cast<int>(weight * MORPH_BAR_LENGTH);
}

// The weight a right-drag at x in a row sets: 0 left of the bar's start,
// 1 from its drag end on.
float DragWeight(int x) {
  int end = MORPH_BAR_X + MORPH_DRAG_RANGE;
  if (x > end) x = end;
  if (x < MORPH_BAR_X) return 0.0f;
  return static_cast<float>(x - MORPH_BAR_X) / static_cast<float>(MORPH_DRAG_RANGE);
}

void AddStyle(HWND hwnd, LONG style) {
  if (hwnd != nullptr) SetWindowLongA(hwnd, GWL_STYLE, GetWindowLongA(hwnd, GWL_STYLE) | style);
}

void EnableControl(HWND dialog, int id, bool on) {
  HWND control = GetDlgItem(dialog, id);
  if (control != nullptr && (IsWindowEnabled(control) != FALSE) != on) EnableWindow(control, on ? TRUE : FALSE);
}

}  // namespace

// ---- rows

DLP_OBJMORPHONE::~DLP_OBJMORPHONE() {
  if (window != nullptr && IsWindow(window)) DestroyWindow(window);
}

bool DLP_OBJMORPHONE::Create(DLP_OBJMORPH* morph_panel, HWND list_area, int32_t row_index) {
  panel = morph_panel;
  owner = morph_panel->owner;
  area = list_area;
  index = row_index;
  base = row_index == 0 ? 1 : 0;
  return CreateModeless(morph_panel->instance, base ? IDD_OBJMORPHONE_BASE : IDD_OBJMORPHONE_TARGET, list_area) !=
         nullptr;
}

LRESULT DLP_OBJMORPHONE::OnInit() {
  SIZE c = ClientSize(area);
  // The row paints its whole strip: the spinner must stay on top of that.
  AddStyle(window, WS_CLIPCHILDREN);
  if (!base) {
    weight.Bind(window, IDC_OBJMORPHONE_WEIGHT, 0.0f, 1.0f);
    weight.SetStep(0.01f);
  }
  // Stretched to the list's width, out of sight until the panel places it.
  rect = UWIN_RECT{0, 0, 0, MORPH_ROW_HEIGHT};
  window_y_ = -MORPH_ROW_HEIGHT;
  Place(MORPH_ROW_HEIGHT * (index + 1), static_cast<int>(c.cx), static_cast<int>(c.cy));
  return TRUE;
}

void DLP_OBJMORPHONE::Place(int scroll_position, int width, int area_height) {
  int new_y = MORPH_ROW_HEIGHT * index - scroll_position;
  bool resized = width != rect.width;
  auto seen = [area_height](int top) { return top + MORPH_ROW_HEIGHT > 0 && top < area_height; };
  x = 0;
  y = new_y;
  if (window != nullptr && (resized || (new_y != window_y_ && (seen(new_y) || seen(window_y_))))) {
    rect = UWIN_RECT{0, y, width, MORPH_ROW_HEIGHT};
    window_y_ = y;
    MoveWindow(window, 0, y, width, MORPH_ROW_HEIGHT, TRUE);
  }
  if (!loaded_ && object != nullptr && seen(new_y)) Load();
  if (weight.window == nullptr || !resized) return;
  // The spinner sits at the row's right edge.
  RECT r;
  GetWindowRect(weight.window, &r);
  MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&r), 2);
  int w = r.right - r.left;
  if (r.left != width - w) MoveWindow(weight.window, width - w, r.top, w, r.bottom - r.top, TRUE);
}

void DLP_OBJMORPHONE::Set(DL_OBJ* o, DL_MORPH* t) {
  object = o;
  target = base ? nullptr : t;
  // The row loads when it is placed in sight: a refresh of a long list
  // costs the rows that are seen.
  loaded_ = false;
}

bool DLP_OBJMORPHONE::InSight() const {
  return y + MORPH_ROW_HEIGHT > 0 && y < ClientSize(area).cy;
}

void DLP_OBJMORPHONE::Load() {
  if (object == nullptr) return;
  loaded_ = true;
  if (!base) {
    weight.SetValue(target != nullptr ? target->weight : 0.0f);
    if (weight.window != nullptr && !IsWindowEnabled(weight.window)) weight.Enable(true);
  }
  Draw();
}

void DLP_OBJMORPHONE::Drop() {
  object = nullptr;
  target = nullptr;
  loaded_ = false;
  dragging_ = false;
  drag_changed_ = false;
}

bool DLP_OBJMORPHONE::Ready() const {
  return owner != nullptr && owner->model != nullptr && object != nullptr && panel != nullptr;
}

void DLP_OBJMORPHONE::Draw() {
  if (owner == nullptr || object == nullptr || window == nullptr) return;
  // A row out of sight draws when it comes into sight.
  if (!InSight()) {
    loaded_ = false;
    return;
  }
  bool edit = object->HasFlag(OBJ_MORPH_EDIT);
  if (weight.window != nullptr && (IsWindowVisible(weight.window) != FALSE) == edit)
    ShowWindow(weight.window, edit ? SW_HIDE : SW_SHOWNA);
  // A row of a hidden panel paints when it is shown.
  if (!IsWindowVisible(window)) return;
  bool current = base ? object->current_morph == nullptr : object->current_morph == target;
  RGBA8 back = current ? kCurrent : base ? kBaseRow : kWhite;
  RGBA8 ink = current ? kWhite : kBlack;
  WINDOW_PAINT paint(window);
  paint.Fill(0, 0, rect.width, MORPH_ROW_HEIGHT, back);
  if (!edit) {
    float w = base ? object->base_weight : target != nullptr ? target->weight : 0.0f;
    paint.Fill(MORPH_BAR_X, MORPH_BAR_Y, BarLength(w), MORPH_BAR_HEIGHT, kBar);
  }
  paint.Text(0, 2, ink, Label().c_str());
}

std::string DLP_OBJMORPHONE::Label() const {
  if (object == nullptr) return std::string();
  if (!base) return target != nullptr ? std::string(target->name) : std::string();
  if (object->HasFlag(OBJ_MORPH_EDIT)) return "Base Vertex";
  char text[64];
  snprintf(text, sizeof text, "Base Vertex(%.2f)", object->base_weight);
  return text;
}

void DLP_OBJMORPHONE::OnPaint() {
  PAINTSTRUCT ps;
  BeginPaint(window, &ps);
  EndPaint(window, &ps);
  Draw();
}

void DLP_OBJMORPHONE::OnPress(int button) {
  mouse.Press(button);
  SetFocus(window);
  SetCapture(window);
}

void DLP_OBJMORPHONE::OnRelease(int button) {
  mouse.Release(button);
  if (GetCapture() == window) ReleaseCapture();
  if (button == UMOUSE::RIGHT) EndDrag();
}

void DLP_OBJMORPHONE::OnLeftDown() {
  if (!Ready()) return;
  DL_MORPH* chosen = base ? nullptr : target;
  bool changed = object->current_morph != chosen;
  object->current_morph = chosen;
  panel->Refresh();
  // With "現物" pressed the current target is what the views show.
  if (!changed) return;
  owner->model->FullPoseUpdate();
  owner->RequestRedraw();
}

void DLP_OBJMORPHONE::OnMouseMove(WPARAM mk_flags) {
  mouse.Update(window);
  mouse.SetButtons(mk_flags);
  if (base || !dragging_ || !mouse.Right() || !Ready() || target == nullptr) return;
  // One step of a drag: the weight under the pointer, keyed at the current
  // frame; nothing at all when it is the weight the target has.
  if (!object->SetMorphWeight(target, DragWeight(mouse.x), false)) return;
  drag_changed_ = true;
  owner->model->FullPoseUpdate();
  panel->RedrawRows();
  owner->RequestRedraw();
}

void DLP_OBJMORPHONE::EndDrag() {
  if (!dragging_) return;
  dragging_ = false;
  if (!drag_changed_) return;
  drag_changed_ = false;
  // The steps redrew only the bars; the spinners take the weights now, or
  // the next click on an arrow would key a step from a stale value.
  panel->Refresh();
  // The whole drag is one edit.
  owner->RefreshPanel(PANEL_TRACK);
  owner->RequestUndoStep();
}

void DLP_OBJMORPHONE::OnDoubleClick() {
  if (base || !Ready() || target == nullptr) return;
  panel->EditTarget(object, target);
}

void DLP_OBJMORPHONE::OnWeightTyped() {
  if (!weight.TakeChanged() || owner == nullptr) return;
  // Without a track in the current motion there is nowhere to key it: the
  // row shows what was typed until the next refresh.
  if (Ready() && target != nullptr && target->tracks.current != nullptr &&
      object->SetMorphWeight(target, weight.GetValue())) {
    panel->Refresh();
    owner->RefreshPanel(PANEL_TRACK);
    owner->RequestUndoStep();
  }
  owner->RequestRedraw();
}

LRESULT DLP_OBJMORPHONE::PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInit();
    case WM_PAINT:
      OnPaint();
      return 1;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 1;
    case WM_LBUTTONDOWN:
      OnPress(UMOUSE::LEFT);
      OnLeftDown();
      return 1;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      // A second drag begun soon after the first arrives as a double click.
      OnPress(UMOUSE::RIGHT);
      dragging_ = true;
      drag_changed_ = false;
      mouse.Update(hwnd);
      return 1;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      OnPress(UMOUSE::MIDDLE);
      return 1;
    case WM_LBUTTONUP:
      OnRelease(UMOUSE::LEFT);
      return 1;
    case WM_RBUTTONUP:
      OnRelease(UMOUSE::RIGHT);
      return 1;
    case WM_MBUTTONUP:
      OnRelease(UMOUSE::MIDDLE);
      return 1;
    case WM_MOUSEMOVE:
      OnMouseMove(wparam);
      return 1;
    case WM_CAPTURECHANGED:
      // A capture taken away (a menu, another window) ends the drag too.
      if (reinterpret_cast<HWND>(lparam) != hwnd) EndDrag();
      return 0;
    case WM_LBUTTONDBLCLK:
      OnDoubleClick();
      return 1;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDC_OBJMORPHONE_WEIGHT && IsWrapperNotice(wparam, lparam)) OnWeightTyped();
      return 1;
    default:
      return 0;
  }
}

// ---- the panel

DLP_OBJMORPH::~DLP_OBJMORPH() {
  // The rows' windows go with the panel's.
  if (window != nullptr && IsWindow(window)) DestroyWindow(window);
}

bool DLP_OBJMORPH::Create(DLMAIN* controller, HINSTANCE module, HWND main_window) {
  owner = controller;
  return CreateModeless(module, IDD_OBJMORPH, main_window) != nullptr;
}

LRESULT DLP_OBJMORPH::OnInit() {
  scroll.CreateVertical(window, SB_CTL, 14, false);
  scroll.SetWheelStep(MORPH_ROW_HEIGHT);
  scroll.SetPos(0);
  area = GetDlgItem(window, IDC_OBJMORPH_AREA);
  // Fills of the list area leave the rows on it alone.
  AddStyle(area, WS_CLIPCHILDREN);
  edit_base.Bind(window, IDC_OBJMORPH_EDIT_BASE);
  RECT r;
  GetWindowRect(window, &r);
  width = r.right - r.left;
  EnableButtons();
  return TRUE;
}

DL_OBJ* DLP_OBJMORPH::CurrentObject() const {
  return owner != nullptr && owner->model != nullptr ? owner->model->current_object : nullptr;
}

int DLP_OBJMORPH::AreaWidth() const { return ClientSize(area).cx; }

int DLP_OBJMORPH::AreaHeight() const { return ClientSize(area).cy; }

bool DLP_OBJMORPH::GrowRows(int n) {
  while (static_cast<int>(rows.size()) < n) {
    std::unique_ptr<DLP_OBJMORPHONE> row(new DLP_OBJMORPHONE());
    if (!row->Create(this, area, static_cast<int32_t>(rows.size()))) return false;
    rows.push_back(std::move(row));
  }
  return true;
}

void DLP_OBJMORPH::Refresh() {
  if (window == nullptr) return;
  FillRows();
  EnableButtons();
  DL_OBJ* o = CurrentObject();
  if (o != nullptr && edit_base.Get() != o->HasFlag(OBJ_MORPH_EDIT)) edit_base.Set(o->HasFlag(OBJ_MORPH_EDIT));
}

int DLP_OBJMORPH::PoolSize() const {
  // The base row, and as many target rows as it takes to cover the area.
  return std::max(0, std::min(shown, 1 + AreaHeight() / MORPH_ROW_HEIGHT + 2));
}

void DLP_OBJMORPH::AssignRows(DL_OBJ* o) {
  // Rows that cannot be made (the system is out of windows) leave the
  // list without them, never a row without a window.
  GrowRows(PoolSize());
  int w = AreaWidth(), h = AreaHeight();
  // The first target in sight; rows[0] keeps the base shape.
  int first = std::max(1, scroll.position / MORPH_ROW_HEIGHT);
  for (size_t k = 0; k < rows.size(); ++k) {
    DLP_OBJMORPHONE* row = rows[k].get();
    int item = k == 0 ? 0 : first + static_cast<int>(k) - 1;
    if (o == nullptr || item >= shown) {
      // Rows go out of use before they are hidden.
      row->Drop();
      if (IsWindowVisible(row->window)) ShowWindow(row->window, SW_HIDE);
      continue;
    }
    DL_MORPH* t = item == 0 ? nullptr : o->morphs[static_cast<size_t>(item - 1)];
    if (row->index != item || row->object != o || row->target != t) {
      row->index = item;
      row->Set(o, t);
    }
    row->Place(scroll.position, w, h);
    if (!IsWindowVisible(row->window)) ShowWindow(row->window, SW_SHOWNA);
  }
}

void DLP_OBJMORPH::FillRows() {
  DL_OBJ* o = CurrentObject();
  int n = o != nullptr ? static_cast<int>(o->morphs.size()) + 1 : 0;
  shown = n;
  int page = AreaHeight();
  // The bar redraws at each change: only what changed is set.
  if (scroll.minimum != 0 || scroll.maximum != MORPH_ROW_HEIGHT * n) scroll.SetRange(0, MORPH_ROW_HEIGHT * n);
  if (scroll.page != page) scroll.SetPage(page);
  // A list that became shorter does not stay scrolled past its end.
  int position = std::max(0, std::min(scroll.position, MORPH_ROW_HEIGHT * n - page));
  if (position != scroll.position || position != scroll.GetPos()) scroll.SetPos(position);
  // Every row loads what it shows now, when it is in sight.
  for (auto& row : rows) row->Drop();
  AssignRows(o);
  PaintBelowRows();
}

void DLP_OBJMORPH::PlaceRows() {
  // The records the rows show (none after they were dropped).
  AssignRows(rows.empty() ? CurrentObject() : rows[0]->object);
}

void DLP_OBJMORPH::RedrawRows() {
  for (auto& row : rows)
    if (row->object != nullptr) row->Draw();
}

void DLP_OBJMORPH::PaintBelowRows() {
  if (area == nullptr) return;
  int top = std::max(0, MORPH_ROW_HEIGHT * shown - scroll.position);
  int height = AreaHeight();
  if (top < height) FillBox(area, 0, top, AreaWidth(), height - top, kWhite);
}

void DLP_OBJMORPH::DropRecords() {
  for (auto& row : rows) row->Drop();
}

void DLP_OBJMORPH::EmptyList() {
  DropRecords();
  for (auto& row : rows)
    if (row->window != nullptr && IsWindowVisible(row->window)) ShowWindow(row->window, SW_HIDE);
  shown = 0;
  scroll.SetRange(0, 0);
  scroll.SetPos(0);
  if (window == nullptr) return;
  EnableButtons();
  PaintBelowRows();
}

void DLP_OBJMORPH::EnableButtons() {
  if (window == nullptr) return;
  DL_OBJ* o = CurrentObject();
  bool has_targets = o != nullptr && !o->morphs.empty();
  EnableControl(window, IDC_OBJMORPH_NEW, o != nullptr);
  EnableControl(window, IDC_OBJMORPH_OTHER, o != nullptr);
  EnableControl(window, IDC_OBJMORPH_EDIT_BASE, o != nullptr);
  EnableControl(window, IDC_OBJMORPH_DELETE, has_targets);
  EnableControl(window, IDC_OBJMORPH_SETTINGS, has_targets);
}

void DLP_OBJMORPH::Layout() {
  RECT c;
  GetClientRect(window, &c);
  int list_width = std::max(0, static_cast<int>(c.right) - MORPH_SCROLL_WIDTH);
  int list_height = std::max(0, static_cast<int>(c.bottom) - MORPH_LIST_TOP);
  if (area != nullptr) MoveWindow(area, 0, MORPH_LIST_TOP, list_width, list_height, TRUE);
  FillBox(area, 0, 0, AreaWidth(), AreaHeight(), kEmptyArea);
  if (scroll.window != nullptr) MoveWindow(scroll.window, list_width, MORPH_LIST_TOP, MORPH_SCROLL_WIDTH, list_height, TRUE);
  if (CurrentObject() != nullptr) FillRows();
}

void DLP_OBJMORPH::OnShow(bool show) {
  if (TakeFirstShow()) {
    PlaceBy(PLACE_OBJMORPH);
    Layout();
  }
  if (show) Refresh();
}

void DLP_OBJMORPH::OnSize() {
  if (!placed) return;
  Layout();
  RecordPosition(PLACE_OBJMORPH);
}

void DLP_OBJMORPH::OnScroll(UINT message, WPARAM wparam, LPARAM lparam) {
  if (!scroll.HandleScroll(message, wparam, lparam)) return;
  PlaceRows();
  PaintBelowRows();
  if (area != nullptr) InvalidateRect(area, nullptr, FALSE);
}

void DLP_OBJMORPH::OnPaint() {
  PAINTSTRUCT ps;
  BeginPaint(window, &ps);
  EndPaint(window, &ps);
  if (owner != nullptr && owner->model != nullptr) PaintBelowRows();
}

bool DLP_OBJMORPH::EditTarget(DL_OBJ* o, DL_MORPH* t) {
  if (o == nullptr || t == nullptr || owner == nullptr) return false;
  DLP_MORPHTARGETPROP dialog;
  if (dialog.Run(owner, instance, window, t) != 1 || !dialog.changed) return false;
  // The new name and group took effect in the pose already; the rows show
  // the model as it is now.
  Refresh();
  owner->RedrawAndRefresh();
  owner->RequestUndoStep();
  return true;
}

void DLP_OBJMORPH::OnNew() {
  DL_OBJ* o = CurrentObject();
  if (o == nullptr) return;
  o->NewMorph();
  Refresh();
  owner->RedrawAndRefresh();
  owner->RequestUndoStep();
}

void DLP_OBJMORPH::OnDelete() {
  DL_OBJ* o = CurrentObject();
  if (o == nullptr || o->current_morph == nullptr) return;
  o->DeleteMorph(o->current_morph);
  // The base weight and the blend follow the targets that are left.
  owner->model->FullPoseUpdate();
  Refresh();
  owner->RedrawAndRefresh();
  owner->RequestUndoStep();
}

void DLP_OBJMORPH::OnSettings() {
  DL_OBJ* o = CurrentObject();
  if (o == nullptr || o->current_morph == nullptr) return;
  EditTarget(o, o->current_morph);
}

void DLP_OBJMORPH::OnDuplicate() {
  if (CurrentObject() == nullptr) return;
  owner->RunCommand(ID_MORPH_DUPLICATE);
  Refresh();
}

void DLP_OBJMORPH::OnEditBase() {
  DL_OBJ* o = CurrentObject();
  if (o == nullptr) return;
  // What the views show and edit, not data: no undo step.
  if (!o->SetMorphEdit(edit_base.Get())) return;
  owner->RequestRedraw();
  RedrawRows();
}

void DLP_OBJMORPH::OnCommand(int id) {
  if (owner == nullptr) return;
  switch (id) {
    case IDC_OBJMORPH_NEW: OnNew(); break;
    case IDC_OBJMORPH_DELETE: OnDelete(); break;
    case IDC_OBJMORPH_SETTINGS: OnSettings(); break;
    case IDC_OBJMORPH_OTHER: PopupAtControl(window, IDC_OBJMORPH_OTHER, IDM_MORPH, 0); break;
    case ID_MORPH_DUPLICATE: OnDuplicate(); break;
    case IDC_OBJMORPH_EDIT_BASE: OnEditBase(); break;
    default: break;
  }
}

LRESULT DLP_OBJMORPH::PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInit();
    case WM_WINDOWPOSCHANGING: {
      // A fixed width, and room for a few rows.
      WINDOWPOS* p = reinterpret_cast<WINDOWPOS*>(lparam);
      if (p != nullptr && (p->flags & SWP_NOSIZE) == 0 && width > 0) {
        p->cx = width;
        if (p->cy < 96) p->cy = 96;
      }
      return 0;
    }
    case WM_SHOWWINDOW:
      OnShow(wparam != 0);
      return 0;
    case WM_SIZE:
      OnSize();
      return 0;
    case WM_MOVE:
      RecordIfSaving(PLACE_OBJMORPH);
      return 0;
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
      OnScroll(message, wparam, lparam);
      return 1;
    case WM_PAINT:
      OnPaint();
      return 1;
    case WM_LBUTTONDOWN: {
      HWND parent = GetParent(hwnd);
      HWND host = parent != nullptr ? GetParent(parent) : nullptr;
      if (host == nullptr) host = parent;
      if (host != nullptr) SetFocus(host);
      return 1;
    }
    case WM_CLOSE:
      return HideOnClose();
    case WM_COMMAND:
      OnCommand(LOWORD(wparam));
      return 1;
    default:
      return 0;
  }
}
