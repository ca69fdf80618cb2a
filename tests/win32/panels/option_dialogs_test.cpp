// The option, object option, material option and version dialogs, opened
// through the controller's commands as the panels open them, and answered
// with real clicks and keys.
#include <gtest/gtest.h>

#include <shlobj.h>
#include <string.h>

#include <string>

#include "anim/bvh_import.h"
#include "base/umess.h"
#include "mesh/obj.h"
#include "model/bone.h"
#include "model/model.h"
#include "panels/command_panel.h"
#include "panels/material_option_dialog.h"
#include "panels/object_option_dialog.h"
#include "panels/option_dialog.h"
#include "panels/version_dialog.h"
#include "resources/ids.h"
#include "tests/win32/panels/document_host.h"

namespace {

std::string TextOf(HWND hwnd) {
  char text[2048] = "";
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

RECT RectOf(HWND hwnd) {
  RECT r = {0, 0, 0, 0};
  GetWindowRect(hwnd, &r);
  return r;
}

// The plug-in's dialogs where the controller asks for them.
int RunRealDialog(DLMAIN* c, int dialog, void* owner, int32_t record_id) {
  // A null owner falls back to the controller's main window, so a command run without a parent
  // still gets an owned, modal dialog.
  HWND owner_window = owner != nullptr ? static_cast<HWND>(owner) : static_cast<HWND>(c->main_window);
  switch (dialog) {
    case DIALOG_OPTION: {
      DLP_OPTION d;
      return d.Run(c, TestModule(), owner_window);
    }
    // The version dialog always takes the main window as owner and ignores `owner`; the centring
    // test below relies on it following the host window.
    case DIALOG_VERSION: {
      DLP_VERSION d;
      return d.Run(c, TestModule(), static_cast<HWND>(c->main_window));
    }
    case DIALOG_OBJOPTION: {
      DLP_OBJOPTION d;
      return d.Run(c, TestModule(), owner_window, record_id);
    }
    case DIALOG_MTLOPTION: {
      DLP_MTLOPTION d;
      return d.Run(c, TestModule(), owner_window);
    }
    // Any other dialog id shows nothing and answers 0.
    default:
      return 0;
  }
}

// Discards every message, so a failed or partial capture import stays silent and the fixture falls
// back to its own bones.
void Ignore(void*, const char*) {}

// A character's document: one object "人体" with a material "肌", and a
// captured skeleton (a few bones of our own when the captures are absent).
struct OPTION_FIXTURE {
  DOCUMENT_HOST doc;
  // Kept as an id, and `Object()` looks it up again after each dialog or undo, so no pointer is
  // held across changes to the document.
  int32_t uid = 0;

  // The strip and the material go into the reference host before `OpenAndActivate`, so the
  // document opens with them; `current_material = 0` gives the material command a target.
  OPTION_FIXTURE() {
    DOCUMENT_HOST::AddStrip("人体", 3);
    RefHost().document->AddMaterial("肌");
    RefHost().document->current_material = 0;
    doc.OpenAndActivate(MODE_SELECT);
    DL_MODEL* m = doc.model();
    UMESS quiet;
    quiet.Bind(nullptr, Ignore);
#ifdef RIGVANE_DATA_DIR
    std::string path = std::string(RIGVANE_DATA_DIR) + "\\bvh\\dataset-2_walk_active_005.bvh";
    ImportBvhFile(m, path.c_str(), quiet);
#endif
    // Reached when the capture directory is not defined or the import created no bones: "Spine" is
    // a child of "Hips", so the object dialog's bone list has two entries.
    if (m->first_bone == nullptr) {
      DL_BONE* hips = m->CreateBone(nullptr, false, false, "Hips", VEC3(0, 90, 0), VEC3(0, 100, 0), VEC3(0, 90, 10));
      m->CreateBone(hips, false, false, "Spine", VEC3(0, 100, 0), VEC3(0, 120, 0), VEC3(0, 100, 10));
    }
    // Taken after the bones are made, so the tests' undo counts measure only what their dialogs
    // record.
    doc.controller.RequestUndoStep();
    uid = m->objects[0]->object_uid;
    // The controller's dialog requests reach the real plug-in dialogs instead of the fake answers;
    // the float pointer is not used.
    FakeUi().dialog = [this](int dialog, void* owner, int32_t record_id, const float*) {
      return RunRealDialog(&doc.controller, dialog, owner, record_id);
    };
  }
  DL_OBJ* Object() const { return doc.model()->FindObjectByUid(uid); }
  HWND Main() const { return doc.host.main_window; }
};

TEST(OptionDialog, ShowsAndHidesTheDebugPanelAndKeepsTheHelpFolder) {
  OPTION_FIXTURE f;
  DLMAIN& c = f.doc.controller;
  c.show_debug = TRUE;
  strcpy(c.help_path, "C:\\Program Files\\Rigvane\\help");
  // Makes panel visibility follow `show_debug`, so the first dialog starts from a shown debug
  // panel.
  c.ApplyDebugSetting();
  ASSERT_TRUE(FakeUi().visible[PANEL_DEBUG]);
  bool shown_checked = false;
  std::string shown_path = "?";
  RunScripted([&] { c.RunOptionDialog(f.Main()); },
              {[&] {
                 HWND dlg = ModalInFront();
                 shown_checked = Checked(dlg, IDC_OPTION_SHOW_DEBUG);
                 shown_path = TextOf(GetDlgItem(dlg, IDC_OPTION_HELP_PATH));
                 SaveScreenshot(dlg, "option_dialog");
                 ClickDialogItem(dlg, IDC_OPTION_SHOW_DEBUG);
               },
               [&] {
                 HWND dlg = ModalInFront();
                 SetWindowTextA(GetDlgItem(dlg, IDC_OPTION_HELP_PATH), "C:\\ヘルプ\\rigvane");
                 ClickDialogItem(dlg, IDOK);
               }});
  EXPECT_TRUE(shown_checked);
  EXPECT_EQ(shown_path, "C:\\Program Files\\Rigvane\\help");
  EXPECT_FALSE(c.show_debug);
  EXPECT_FALSE(FakeUi().visible[PANEL_DEBUG]);  // hidden at once
  EXPECT_STREQ(c.help_path, "C:\\ヘルプ\\rigvane");

  // Checked again: shown again. Cancel changes nothing.
  RunScripted([&] { c.RunOptionDialog(f.Main()); },
              {[&] { ClickDialogItem(ModalInFront(), IDC_OPTION_SHOW_DEBUG); },
               [&] { ClickDialogItem(ModalInFront(), IDOK); }});
  EXPECT_TRUE(c.show_debug);
  EXPECT_TRUE(FakeUi().visible[PANEL_DEBUG]);
  RunScripted([&] { c.RunOptionDialog(f.Main()); },
              {[&] { ClickDialogItem(ModalInFront(), IDC_OPTION_SHOW_DEBUG); },
               [&] {
                 SetWindowTextA(GetDlgItem(ModalInFront(), IDC_OPTION_HELP_PATH), "D:\\other");
                 ClickDialogItem(ModalInFront(), IDCANCEL);
               }});
  EXPECT_TRUE(c.show_debug);
  EXPECT_STREQ(c.help_path, "C:\\ヘルプ\\rigvane");

  // A disabled plug-in shows no debug panel, whatever the setting says.
  c.enabled = FALSE;
  // With the setting off, the click below turns it on, yet the panel must stay hidden while
  // `enabled` is FALSE.
  c.show_debug = FALSE;
  c.ApplyDebugSetting();
  RunScripted([&] { c.RunOptionDialog(f.Main()); },
              {[&] { ClickDialogItem(ModalInFront(), IDC_OPTION_SHOW_DEBUG); },
               [&] { ClickDialogItem(ModalInFront(), IDOK); }});
  EXPECT_TRUE(c.show_debug);
  EXPECT_FALSE(FakeUi().visible[PANEL_DEBUG]);
}

TEST(OptionDialog, AFolderChosenWithTheButtonStaysEvenWhenTheDialogIsCancelled) {
  OPTION_FIXTURE f;
  DLMAIN& c = f.doc.controller;
  c.show_debug = TRUE;
  strcpy(c.help_path, "C:\\windows");
  std::string shown_path;
  bool still_unchecked = false;
  RunScripted([&] { c.RunOptionDialog(f.Main()); },
              {[&] {
                 HWND dlg = ModalInFront();
                 ClickDialogItem(dlg, IDC_OPTION_SHOW_DEBUG);  // the user's change, not applied yet
               },
               [&] { ClickDialogItem(ModalInFront(), IDC_OPTION_BROWSE); },
               [&] {
                 // The folder dialog: another folder, then its OK.
                 HWND browse = ModalInFront();
                 // With wParam TRUE, lParam is a path string, so the chooser's selection moves to
                 // that folder without clicks in its tree.
                 SendMessageA(browse, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>("C:\\users"));
               },
               [&] { ClickDialogItem(ModalInFront(), IDOK); },
               [&] {
                 HWND dlg = ModalInFront();
                 shown_path = TextOf(GetDlgItem(dlg, IDC_OPTION_HELP_PATH));
                 still_unchecked = !Checked(dlg, IDC_OPTION_SHOW_DEBUG);
                 ClickDialogItem(dlg, IDCANCEL);
               }});
  // Compared without regard to case, since the chooser hands back its own spelling of the folder.
  EXPECT_EQ(_stricmp(c.help_path, "C:\\users"), 0) << c.help_path;
  EXPECT_EQ(_stricmp(shown_path.c_str(), "C:\\users"), 0) << shown_path;
  EXPECT_TRUE(still_unchecked);  // browsing kept what the user did to the box
  EXPECT_TRUE(c.show_debug);     // and Cancel applied none of it
}

TEST(ObjectOptions, OkRecordsOneStepForAChangeAndTheHostUndoRestoresIt) {
  OPTION_FIXTURE f;
  DLMAIN& c = f.doc.controller;
  // Without bones the combo would be empty and Down would choose nothing.
  ASSERT_NE(f.doc.model()->first_bone, nullptr);
  int states = f.doc.UndoStates();
  std::string name;
  int bones_listed = 0;
  bool checked = false;
  int32_t chosen = 0;
  RunScripted([&] { c.RunObjectOptions(f.Main(), f.uid); },
              {[&] {
                 HWND dlg = ModalInFront();
                 name = TextOf(GetDlgItem(dlg, IDC_OBJOPTION_NAME));
                 checked = Checked(dlg, IDC_OBJOPTION_USE_WEIGHT);
                 bones_listed = static_cast<int>(SendDlgItemMessageA(dlg, IDC_OBJOPTION_BONE, CB_GETCOUNT, 0, 0));
                 SaveScreenshot(dlg, "object_option_dialog");
                 // The box opens checked (asserted below), so this click clears `OBJ_USE_WEIGHT`.
                 ClickDialogItem(dlg, IDC_OBJOPTION_USE_WEIGHT);
               },
               [&] {
                 FocusWindow(GetDlgItem(ModalInFront(), IDC_OBJOPTION_BONE));
                 // Down moves the combo's selection to the next entry; the item data read back in
                 // the next step is that bone's id.
                 PressKey(VK_DOWN);  // a bone chosen by key
               },
               [&] {
                 HWND dlg = ModalInFront();
                 LRESULT i = SendDlgItemMessageA(dlg, IDC_OBJOPTION_BONE, CB_GETCURSEL, 0, 0);
                 chosen = static_cast<int32_t>(SendDlgItemMessageA(dlg, IDC_OBJOPTION_BONE, CB_GETITEMDATA, i, 0));
                 ClickDialogItem(dlg, IDOK);
               }});
  EXPECT_EQ(name, "人体");
  EXPECT_TRUE(checked);
  EXPECT_EQ(bones_listed, f.doc.model()->bone_count);
  EXPECT_FALSE(f.Object()->HasFlag(OBJ_USE_WEIGHT));
  ASSERT_NE(chosen, 0);
  ASSERT_NE(f.Object()->obj_bone.Get(), nullptr);
  EXPECT_EQ(f.Object()->obj_bone.Get()->id, chosen);
  // Both changes, the flag and the bone, make up a single undo step.
  EXPECT_EQ(f.doc.UndoStates(), states + 1);

  // OK without a change, and Cancel after one: no step.
  RunScripted([&] { c.RunObjectOptions(f.Main(), f.uid); }, {[&] { ClickDialogItem(ModalInFront(), IDOK); }});
  RunScripted([&] { c.RunObjectOptions(f.Main(), f.uid); },
              {[&] { ClickDialogItem(ModalInFront(), IDC_OBJOPTION_USE_WEIGHT); },
               [&] { ClickDialogItem(ModalInFront(), IDCANCEL); }});
  EXPECT_FALSE(f.Object()->HasFlag(OBJ_USE_WEIGHT));
  EXPECT_EQ(f.doc.UndoStates(), states + 1);

  // Undoing to the count taken before the dialog brings back the checked flag and an object with
  // no bone.
  f.doc.Undo(states);
  EXPECT_TRUE(f.Object()->HasFlag(OBJ_USE_WEIGHT));
  EXPECT_EQ(f.Object()->obj_bone.Get(), nullptr);
}

TEST(ObjectOptions, ShareTheirPlacementWithTheMaterialOptions) {
  OPTION_FIXTURE f;
  DLMAIN& c = f.doc.controller;
  // The command panel keeps "マテリアル設定" disabled; its id still runs.
  DLP_COMMAND command;
  ASSERT_TRUE(command.Create(&c, TestModule(), f.Main()));
  std::string material;
  RECT where = {};
  // Sent straight to the command panel, the message runs the command although its button is
  // disabled.
  RunScripted([&] { SendMessageA(command.window, WM_COMMAND, ID_MATERIAL_SETTINGS, 0); },
              {[&] {
                 HWND dlg = ModalInFront();
                 material = TextOf(GetDlgItem(dlg, IDC_MTLOPTION_NAME));
                 SaveScreenshot(dlg, "material_option_dialog");
                 // Moved after opening; the object dialog below must open at 300,500, so the two
                 // dialogs share one remembered position.
                 SetWindowPos(dlg, nullptr, 300, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
               },
               [&] { ClickDialogItem(ModalInFront(), IDOK); }});
  EXPECT_EQ(material, "肌");
  RunScripted([&] { c.RunObjectOptions(f.Main(), f.uid); },
              {[&] {
                 HWND dlg = ModalInFront();
                 where = RectOf(dlg);
                 // Moved and then cancelled: the check at 350,520 shows that the position is kept
                 // even on Cancel.
                 SetWindowPos(dlg, nullptr, 350, 520, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
               },
               [&] { ClickDialogItem(ModalInFront(), IDCANCEL); }});
  EXPECT_EQ(where.left, 300);
  EXPECT_EQ(where.top, 500);
  RunScripted([&] { c.RunMaterialOptions(command.window); },
              {[&] {
                 where = RectOf(ModalInFront());
                 ClickDialogItem(ModalInFront(), IDCANCEL);
               }});
  EXPECT_EQ(where.left, 350);
  EXPECT_EQ(where.top, 520);
}

TEST(MaterialOptions, ANameIsShownAsLongAsTheHostWritesIt) {
  OPTION_FIXTURE f;
  std::string long_name;
  for (int i = 0; i < 60; ++i) long_name += "マテリアル_";  // 660 bytes
  // 660 + 300 = 960 bytes, under the 2,047 that `TextOf` can return, so any shortening would come
  // from the dialog.
  long_name += std::string(300, 'x');
  RefHost().document->materials[0]->name = long_name;
  std::string shown;
  RunScripted([&] { f.doc.controller.RunMaterialOptions(f.Main()); },
              {[&] {
                 shown = TextOf(GetDlgItem(ModalInFront(), IDC_MTLOPTION_NAME));
                 ClickDialogItem(ModalInFront(), IDOK);
               }});
  EXPECT_EQ(shown, long_name);
  // Without a current material the command opens nothing.
  RefHost().document->current_material = -1;
  // `dialogs_run` counts the requests that reach the fake UI; an unchanged count means the
  // controller asked for no dialog at all.
  int runs = FakeUi().dialogs_run;
  f.doc.controller.RunMaterialOptions(f.Main());
  EXPECT_EQ(FakeUi().dialogs_run, runs);
}

TEST(VersionDialog, OpensCentredOnTheHostWindowWhereverItIs) {
  OPTION_FIXTURE f;
  for (POINT at : {POINT{100, 80}, POINT{520, 430}}) {
    SetWindowPos(f.Main(), nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Lets the move be processed before the host rectangle is read.
    PumpMessages();
    RECT dialog = {}, host = RectOf(f.Main());
    std::string note;
    RunScripted([&] { f.doc.controller.RunVersionDialog(); },
                {[&] {
                   HWND dlg = ModalInFront();
                   dialog = RectOf(dlg);
                   note = TextOf(GetDlgItem(dlg, IDC_VERSION_NOTE));
                   if (at.x == 100) SaveScreenshot(dlg, "version_dialog");
                   ClickDialogItem(dlg, IDOK);
                 }});
    // The centres are compared with halved integer sums, so a difference of one pixel is allowed.
    EXPECT_NEAR((dialog.left + dialog.right) / 2, (host.left + host.right) / 2, 1) << at.x;
    EXPECT_NEAR((dialog.top + dialog.bottom) / 2, (host.top + host.bottom) / 2, 1) << at.x;
    EXPECT_EQ(note, kVersionNote);
    EXPECT_EQ(note.find("Rigvane ver 0.01\n"), 0u);
  }
}

}  // namespace
