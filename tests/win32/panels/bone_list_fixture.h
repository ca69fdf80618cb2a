// The bone list panel against a real controller, and the three bones of
// the user stories: A with its child B, and C.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "controller/dlmain.h"
#include "model/bone.h"
#include "model/model.h"
#include "panels/bone_list.h"
#include "resources/ids.h"
#include "tests/win32/panels/panel_fixture.h"
#include "ui/icon_holder.h"

struct LIST_FIXTURE {
  PANEL_HOST h;
  UICON icons[4];
  DLP_BONELIST list;

  explicit LIST_FIXTURE(int width = 220, int height = 320) {
    const int ids[4] = {IDI_SHOWN, IDI_EDITABLE, IDI_TREE_OPEN, IDI_TREE_CLOSED};
    for (int i = 0; i < 4; ++i) icons[i].Load(TestModule(), ids[i]);
    h.on_refresh = [this](int panel) {
      if (panel == PANEL_BONELIST) list.Refresh();
    };
    h.on_drop = [this] { list.DropRecords(); };
    EXPECT_TRUE(list.Create(&h.controller(), TestModule(), h.host.main_window, icons));
    SetWindowPos(list.window, nullptr, 760, 80, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(list.window, SW_SHOW);
    list.Refresh();
    PumpMessages();
  }
  ~LIST_FIXTURE() {
    h.on_refresh = nullptr;
    h.on_drop = nullptr;
  }

  DLMAIN& c() { return h.controller(); }
  DL_MODEL* m() { return h.model(); }
  DLP_BONELISTONE* Row(int list_index) { return list.RowShowing(list_index); }
  // A point on the row, right of its name, where the list area shows it.
  POINT RowPoint(int list_index) {
    DLP_BONELISTONE* r = Row(list_index);
    RECT w = {0, 0, 0, 0}, a = {0, 0, 0, 0}, seen = {0, 0, 0, 0};
    if (r != nullptr) GetWindowRect(r->window, &w);
    GetWindowRect(list.area.window, &a);
    IntersectRect(&seen, &w, &a);
    return POINT{seen.right - 12, (w.top + w.bottom) / 2};
  }
  POINT BoxPoint(int list_index, int id) {
    DLP_BONELISTONE* r = Row(list_index);
    return r != nullptr ? CentreOf(GetDlgItem(r->window, id)) : POINT{0, 0};
  }
  POINT ButtonPoint(int id) { return CentreOf(GetDlgItem(list.window, id)); }
  std::string Listed() {
    std::string s;
    for (int i = 0; i < list.ListedCount(); ++i) s += (i > 0 ? " " : "") + std::string(list.ListedBone(i)->name);
    return s;
  }
  // Names of the bones that rows on the screen show, top to bottom.
  std::string Shown() {
    std::string s;
    for (int i = 0; i < list.ListedCount(); ++i) {
      DLP_BONELISTONE* r = Row(i);
      if (r == nullptr || !IsWindowVisible(r->window) || r->Bone() == nullptr) continue;
      s += (s.empty() ? "" : " ") + std::string(r->Bone()->name);
    }
    return s;
  }
  void Click(POINT p, bool ctrl = false, bool shift = false) {
    ClickWith(p, ctrl, shift);
    PumpMessages();
  }
};

// A with its child B, and C.
struct ABC_TREE : LIST_FIXTURE {
  DL_BONE* a;
  DL_BONE* b;
  DL_BONE* cc;
  explicit ABC_TREE(bool a_closed = false) {
    a = h.AddBone(nullptr, "A", VEC3(0, 0, 0), VEC3(0, 1, 0));
    b = h.AddBone(a, "B", VEC3(0, 1, 0), VEC3(0, 2, 0));
    cc = h.AddBone(nullptr, "C", VEC3(1, 0, 0), VEC3(1, 1, 0));
    if (a_closed) a->SetFlag(BONE_EXPANDED, false);
    c().RequestUndoStep();
    list.Refresh();
    PumpMessages();
  }
};

