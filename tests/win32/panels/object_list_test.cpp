// The object list as a user meets it: rows for the document's objects,
// clicks, double clicks, the boxes, the menu, the width it keeps and the
// place of the host's object panel.
#include "mesh/objvert.h"
#include "resources/ids.h"
#include "tests/controller/fake_panels.h"
#include "tests/win32/panels/weights_fixture.h"

namespace {

class ObjectList : public WeightPanelsTest {
 protected:
  // A point inside row i's own fill, right of its name.
  POINT RowPoint(int i) {
    RECT c;
    GetClientRect(ObjectRow(i)->window, &c);
    return POINT{c.right - 6, 10};
  }
  COLORREF RowColour(int i) {
    POINT p = RowPoint(i);
    return PixelAt(ObjectRow(i)->window, p.x, p.y);
  }
  void ClickRow(int i) {
    POINT p = RowPoint(i);
    ClickClient(ObjectRow(i)->window, p.x, p.y);
    PumpMessages();
  }
};

TEST_F(ObjectList, ThreeObjectsThreeRowsAndADeletedOneHidesTheThird) {
  AddStrip("a", 1);
  AddStrip("b", 1);
  AddStrip("c", 2);
  OpenDocument();
  CreatePanels();
  ASSERT_EQ(Model()->objects.size(), 3u);
  EXPECT_EQ(ShownRows(objlist.rows), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ObjectRow(i)->Object(), Model()->objects[i]);
    EXPECT_EQ(ObjectRow(i)->rect.y, 20 * i);
  }
  SaveScreenshot(objlist.window, "objlist_three_rows");
  HWND area = objlist.frame.area.window;
  EXPECT_EQ(PixelAt(area, 30, 70), RGB(255, 255, 255));  // below the last row

  // The user deletes "b" in the host.
  RefHost().document->DeleteObject(1);
  ObjectsChanged();
  ASSERT_EQ(Model()->objects.size(), 2u);
  EXPECT_EQ(ShownRows(objlist.rows), 2);
  EXPECT_FALSE(IsWindowVisible(ObjectRow(2)->window));
  EXPECT_EQ(ObjectRow(2)->object, nullptr);
  EXPECT_EQ(ObjectRow(1)->Object(), Model()->objects[1]);
  char name[1024];
  ObjectRow(1)->Object()->GetName(name);
  EXPECT_STREQ(name, "c");
  // Where the third row stood the list is white again.
  EXPECT_EQ(PixelAt(area, 30, 50), RGB(255, 255, 255));
}

TEST_F(ObjectList, SettingsNeedsABoundObject) {
  OpenDocument();
  CreatePanels();
  EXPECT_FALSE(Enabled(objlist.window, IDC_OBJLIST_SETTINGS));
  EXPECT_TRUE(Enabled(objlist.window, IDC_OBJLIST_OTHER));
  AddStrip("a", 1);
  ObjectsChanged();
  EXPECT_TRUE(Enabled(objlist.window, IDC_OBJLIST_SETTINGS));
  // The document closes: no model, no rows, nothing to press.
  Send(201);
  EXPECT_EQ(ShownRows(objlist.rows), 0);
  EXPECT_FALSE(Enabled(objlist.window, IDC_OBJLIST_SETTINGS));
  EXPECT_FALSE(Enabled(objlist.window, IDC_OBJLIST_OTHER));
}

TEST_F(ObjectList, AClickMakesTheRowsObjectCurrent) {
  AddStrip("a", 1);
  AddStrip("b", 1);
  AddStrip("c", 1);
  OpenDocument();
  CreatePanels();
  ClickRow(1);
  EXPECT_EQ(Model()->current_object, Model()->objects[1]);
  EXPECT_EQ(RowColour(1), RGB(0, 48, 128));
  EXPECT_EQ(RowColour(0), RGB(255, 255, 255));
  // The weight panel follows the current object.
  char text[64] = "";
  GetWindowTextA(GetDlgItem(objweit.window, IDC_OBJWEIT_NAME), text, sizeof text);
  EXPECT_STREQ(text, "b");
  EXPECT_EQ(UndoStates(), 0);  // a selection is no edit
}

TEST_F(ObjectList, ADoubleClickRunsTheObjectOptionsOfTheController) {
  AddStrip("a", 1);
  AddStrip("b", 1);
  OpenDocument();
  CreatePanels();
  std::vector<int32_t> asked;
  FakeUi().dialog = [&](int dialog, void*, int32_t record_id, const float*) {
    EXPECT_EQ(dialog, DIALOG_OBJOPTION);
    asked.push_back(record_id);
    // The dialog's OK: the object no longer uses its weights.
    DL_OBJ* o = Model()->FindObjectByUid(record_id);
    if (o != nullptr) o->SetFlag(OBJ_USE_WEIGHT, false);
    return 1;
  };
  POINT p = RowPoint(1);
  DoubleClickClient(ObjectRow(1)->window, p.x, p.y);
  PumpMessages();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], Model()->objects[1]->object_uid);
  EXPECT_EQ(UndoStates(), 1);  // the controller's rule: one step for the change

  // "設定" runs it on the current object; an OK that changed nothing
  // records nothing.
  FakeUi().dialog = [&](int, void*, int32_t record_id, const float*) {
    asked.push_back(record_id);
    return 1;
  };
  ClickControl(objlist.window, IDC_OBJLIST_SETTINGS);
  PumpMessages();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1], Model()->objects[1]->object_uid);
  EXPECT_EQ(UndoStates(), 1);
}

TEST_F(ObjectList, TheBoxesShowHideAndLockWithoutAnUndoStep) {
  AddStrip("a", 1);
  AddStrip("b", 1);
  OpenDocument();
  CreatePanels();
  DL_OBJ* o = Model()->objects[0];
  RH_OBJECT* display = static_cast<RH_OBJECT*>(o->display);
  ASSERT_NE(display, nullptr);
  ClickControl(ObjectRow(0)->window, IDC_OBJLISTONE_SHOWN);
  PumpMessages();
  EXPECT_FALSE(o->HasFlag(OBJ_SHOWN));
  EXPECT_EQ(display->visible, 0u);
  EXPECT_FALSE(ObjectRow(0)->shown.IsChecked());
  ClickControl(ObjectRow(0)->window, IDC_OBJLISTONE_LOCK);
  PumpMessages();
  EXPECT_FALSE(o->HasFlag(OBJ_EDITABLE));
  EXPECT_FALSE(ObjectRow(0)->editable.IsChecked());
  EXPECT_TRUE(Model()->objects[1]->HasFlag(OBJ_SHOWN));
  EXPECT_TRUE(Model()->objects[1]->HasFlag(OBJ_EDITABLE));
  // Inside an empty box its fill shows.
  EXPECT_EQ(PixelAt(GetDlgItem(ObjectRow(0)->window, IDC_OBJLISTONE_SHOWN), 2, 2), RGB(224, 224, 224));
  SaveScreenshot(objlist.window, "objlist_hidden_and_locked");
  ClickControl(ObjectRow(0)->window, IDC_OBJLISTONE_SHOWN);
  PumpMessages();
  EXPECT_TRUE(o->HasFlag(OBJ_SHOWN));
  EXPECT_NE(display->visible, 0u);
  EXPECT_EQ(UndoStates(), 0);
}

TEST_F(ObjectList, TheMenuHidesAllAndClearsEveryObjectsWeights) {
  OpenDocument();
  DL_OBJ* weighted = WeightedStrip("arm");
  AddStrip("b", 1);
  ObjectsChanged();
  CreatePanels();
  int states = UndoStates();
  ChooseFromMenu(objlist.window, IDC_OBJLIST_OTHER, 2);  // "全てのオブジェクトの非表示"
  for (DL_OBJ* o : Model()->objects) EXPECT_FALSE(o->HasFlag(OBJ_SHOWN));
  EXPECT_EQ(UndoStates(), states);
  ASSERT_FALSE(weighted->vertices[0]->weights.entries.empty());
  ChooseFromMenu(objlist.window, IDC_OBJLIST_OTHER, 8);  // "全オブジェクトの頂点ウェイトのクリア"
  for (DL_OBJVERT* v : weighted->vertices) EXPECT_TRUE(v->weights.entries.empty());
  EXPECT_EQ(UndoStates(), states + 1);
  // One host undo gives every weight back.
  Undo(states);
  weighted = Model()->objects[0];
  EXPECT_FALSE(weighted->vertices[0]->weights.entries.empty());
}

TEST_F(ObjectList, TheWidthStaysAndTheHeightHasAFloor) {
  OpenDocument();
  CreatePanels();
  RECT before;
  GetWindowRect(objlist.window, &before);
  int width = before.right - before.left;
  SetWindowPos(objlist.window, nullptr, 0, 0, width + 80, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT after;
  GetWindowRect(objlist.window, &after);
  EXPECT_EQ(after.right - after.left, width);
  EXPECT_EQ(after.bottom - after.top, 96);
  SetWindowPos(objlist.window, nullptr, 0, 0, width - 30, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  GetWindowRect(objlist.window, &after);
  EXPECT_EQ(after.right - after.left, width);
  EXPECT_EQ(after.bottom - after.top, 300);
  // The area and the bar follow the height.
  RECT area;
  GetClientRect(objlist.frame.area.window, &area);
  RECT client;
  GetClientRect(objlist.window, &client);
  EXPECT_EQ(area.bottom, client.bottom - 20);
  EXPECT_EQ(area.right, client.right - 12);
}

TEST_F(ObjectList, ItTakesTheHostObjectPanelsPlace) {
  OpenDocument();
  CreatePanels();
  // The host's object panel inside its main window.
  HWND host_panel = CreateWindowExA(0, "static", "", WS_CHILD | WS_VISIBLE, 400, 30, 150, 300, host->main_window,
                                    nullptr, TestModule(), nullptr);
  RECT target;
  GetWindowRect(host_panel, &target);
  objlist.TakeHostPanelPlace(host_panel, true);
  PumpMessages();
  LONG style = GetWindowLongA(objlist.window, GWL_STYLE);
  EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME), 0);
  EXPECT_EQ(GetWindowLongA(objlist.window, GWL_EXSTYLE), 0);
  RECT now;
  GetWindowRect(objlist.window, &now);
  EXPECT_EQ(now.left, target.left);
  EXPECT_EQ(now.top, target.top);
  EXPECT_EQ(now.right, target.right);
  EXPECT_EQ(now.bottom, target.bottom);
  // The frame is gone: the client area is the whole window.
  RECT client;
  GetClientRect(objlist.window, &client);
  EXPECT_EQ(client.right, 150);
  EXPECT_EQ(client.bottom, 300);
  // From now on the list keeps that width.
  SetWindowPos(objlist.window, nullptr, 0, 0, 90, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  GetWindowRect(objlist.window, &now);
  EXPECT_EQ(now.right - now.left, 150);
  DestroyWindow(host_panel);
}

TEST_F(ObjectList, AHostPanelBesideTheMainWindowOnlyGivesItsPlace) {
  OpenDocument();
  CreatePanels();
  HWND beside = CreateWindowExA(WS_EX_TOOLWINDOW, "static", "", WS_POPUP | WS_CAPTION | WS_VISIBLE, 300, 500, 140,
                                200, nullptr, nullptr, TestModule(), nullptr);
  LONG style = GetWindowLongA(objlist.window, GWL_STYLE);
  objlist.TakeHostPanelPlace(beside, false);
  EXPECT_EQ(GetWindowLongA(objlist.window, GWL_STYLE), style);
  RECT now;
  GetWindowRect(objlist.window, &now);
  EXPECT_EQ(now.left, 300);
  EXPECT_EQ(now.top, 500);
  EXPECT_EQ(now.right - now.left, 140);
  DestroyWindow(beside);
}

TEST_F(ObjectList, AfterAHostUndoTheRowsHoldTheNewRecords) {
  AddStrip("a", 1);
  AddStrip("b", 1);
  OpenDocument();
  CreatePanels();
  ClickRow(0);
  plugin->NewWeightGroup();  // an edit: state 1
  ASSERT_EQ(UndoStates(), 1);
  std::vector<DL_OBJ*> before(Model()->objects);
  // The drop comes before any refresh.
  bool dropped_first = false;
  auto refresh = FakeUi().on_refresh;
  FakeUi().on_refresh = [&](int panel) {
    if (panel == PANEL_OBJLIST && !dropped_first)
      dropped_first = ObjectRow(0)->object == nullptr && ObjectRow(1)->object == nullptr;
    refresh(panel);
  };
  Undo(0);
  EXPECT_TRUE(dropped_first);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(ObjectRow(i)->Object(), Model()->objects[i]);
    EXPECT_NE(ObjectRow(i)->Object(), nullptr);
  }
  // The rows work on the records the model has now.
  ClickRow(1);
  EXPECT_EQ(Model()->current_object, Model()->objects[1]);
}

TEST_F(ObjectList, ManyObjectsScrollAndTheRowsShowWhatTheScrollBrings) {
  for (int i = 0; i < 30; ++i) AddStrip(("o" + std::to_string(i)).c_str(), 1);
  OpenDocument();
  CreatePanels();
  // Rows enough to cover the list, not one per object.
  int covering = objlist.frame.RowsToCover();
  EXPECT_LT(covering, 30);
  EXPECT_EQ(ShownRows(objlist.rows), covering);
  ASSERT_GT(objlist.frame.bar.maximum, objlist.frame.bar.page);
  // A wheel notch down over the list moves it one row.
  POINT p = CentreOf(objlist.frame.area.window);
  SetCursorPos(p.x, p.y);
  FocusWindow(objlist.window);
  SendMessageA(objlist.window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(p.x, p.y));
  PumpMessages();
  EXPECT_EQ(objlist.frame.bar.position, 20);
  EXPECT_EQ(ObjectRow(0)->rect.y, 0);
  EXPECT_EQ(ObjectRow(0)->Object(), Model()->objects[1]);
  // A click on the top row picks what it shows.
  ClickRow(0);
  EXPECT_EQ(Model()->current_object, Model()->objects[1]);
  // The arrow of the bar moves it a pixel: the rows stand a pixel higher.
  SendMessageA(objlist.window, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0),
               reinterpret_cast<LPARAM>(objlist.frame.bar.window));
  PumpMessages();
  EXPECT_EQ(ObjectRow(0)->rect.y, -1);
  EXPECT_EQ(ObjectRow(0)->Object(), Model()->objects[1]);
  // To the end: the last object in the last row shown.
  SendMessageA(objlist.window, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0),
               reinterpret_cast<LPARAM>(objlist.frame.bar.window));
  PumpMessages();
  int last = -1;
  for (int k = 0; k < static_cast<int>(objlist.rows.size()); ++k)
    if (IsWindowVisible(ObjectRow(k)->window)) last = k;
  ASSERT_GE(last, 0);
  EXPECT_EQ(ObjectRow(last)->Object(), Model()->objects[29]);
  SaveScreenshot(objlist.window, "objlist_scrolled");
  // Fewer objects: the position comes back inside the new range.
  for (int i = 0; i < 27; ++i) RefHost().document->DeleteObject(0);
  ObjectsChanged();
  EXPECT_EQ(objlist.frame.bar.position, 0);
  EXPECT_EQ(ShownRows(objlist.rows), 3);
  EXPECT_EQ(ObjectRow(0)->rect.y, 0);
  EXPECT_EQ(ObjectRow(0)->Object(), Model()->objects[0]);
}

}  // namespace
