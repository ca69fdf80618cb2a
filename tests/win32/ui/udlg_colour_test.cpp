// The colour swatch under real clicks: the click opens the colour chooser,
// the dialog hears of it once whether or not a colour was chosen, and a
// static that was not made clickable in its template becomes clickable.
#include <gtest/gtest.h>

#include "resources/ids.h"
#include "tests/win32/ui/ui_harness.h"
#include "ui/udlg_colour.h"

namespace {

// The weight group property dialog: 1083 is its swatch; the identifier
// box 1010 is a sunken static without SS_NOTIFY.
struct SWATCH_DIALOG {
  TEST_CONTROLLER host;
  TEST_PANEL panel;
  UDLGCOL swatch;
  std::vector<LPARAM> swatch_commands;  // every WM_COMMAND with the swatch's id
  SWATCH_DIALOG(int swatch_id) {
    panel.owner = &host.controller;
    panel.on_init = [this, swatch_id](HWND dlg) {
      swatch.Bind(dlg, swatch_id);
      swatch.SetColour(RGBA8(10, 20, 30, 0));
    };
    panel.on_message = [this, swatch_id](HWND, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
      if (message == WM_COMMAND && LOWORD(wparam) == swatch_id) swatch_commands.push_back(lparam);
      return 0;
    };
  }
  INT_PTR Run(std::vector<std::function<void(HWND)>> steps) {
    return RunModalScript(&panel, TestModule(), IDD_OBJWEITPROP, host.main_window, std::move(steps));
  }
};

// Steps that click the swatch, then answer the chooser with a key.
std::vector<std::function<void(HWND)>> ClickAndAnswer(SWATCH_DIALOG& f, WORD key, HWND* chooser,
                                                      std::function<void(HWND)> in_chooser = nullptr) {
  return {
      [&f](HWND) {
        POINT p = CentreOf(f.swatch.window);
        ClickAt(p.x, p.y);
      },
      [&f, chooser, key, in_chooser](HWND dlg) {
        *chooser = FindOwnedPopup(dlg);
        if (*chooser == nullptr) return;
        if (in_chooser) in_chooser(*chooser);
        FocusWindow(*chooser);
        PressKey(key);
      },
  };
}

TEST(ColourSwatch, AClickOpensTheChooserAndOkStoresTheColourOpaque) {
  SWATCH_DIALOG f(IDC_OBJWEITPROP_COLOUR);
  HWND chooser = nullptr;
  bool dialog_enabled_meanwhile = true;
  f.Run(ClickAndAnswer(f, VK_RETURN, &chooser, [&](HWND c) {
    dialog_enabled_meanwhile = IsWindowEnabled(GetWindow(c, GW_OWNER)) != FALSE;
    // The chooser's red, green and blue edits.
    SetDlgItemTextA(c, 706, "200");
    SetDlgItemTextA(c, 707, "100");
    SetDlgItemTextA(c, 708, "50");
  }));
  ASSERT_NE(chooser, nullptr);
  EXPECT_FALSE(dialog_enabled_meanwhile);
  RGBA8 c = f.swatch.GetColour();
  EXPECT_EQ(c.r, 200);
  EXPECT_EQ(c.g, 100);
  EXPECT_EQ(c.b, 50);
  EXPECT_EQ(c.a, 255);
  // One notice from the wrapper, with no control handle.
  EXPECT_EQ(f.panel.CountNotices(IDC_OBJWEITPROP_COLOUR), 1);
}

TEST(ColourSwatch, CancelLeavesTheColourAndStillNotifies) {
  SWATCH_DIALOG f(IDC_OBJWEITPROP_COLOUR);
  HWND chooser = nullptr;
  f.Run(ClickAndAnswer(f, VK_ESCAPE, &chooser));
  ASSERT_NE(chooser, nullptr);
  RGBA8 c = f.swatch.GetColour();
  EXPECT_EQ(c.r, 10);
  EXPECT_EQ(c.g, 20);
  EXPECT_EQ(c.b, 30);
  EXPECT_EQ(c.a, 0);
  EXPECT_EQ(f.panel.CountNotices(IDC_OBJWEITPROP_COLOUR), 1);
}

TEST(ColourSwatch, AStaticWithoutNotifyBecomesClickable) {
  SWATCH_DIALOG f(IDC_OBJWEITPROP_ID);
  HWND chooser = nullptr;
  LONG style = 0;
  std::vector<std::function<void(HWND)>> steps = {[&](HWND) { style = GetWindowLongA(f.swatch.window, GWL_STYLE); }};
  for (auto& s : ClickAndAnswer(f, VK_ESCAPE, &chooser)) steps.push_back(s);
  f.Run(steps);
  EXPECT_NE(style & SS_NOTIFY, 0);
  EXPECT_NE(chooser, nullptr);
  EXPECT_EQ(f.panel.CountNotices(IDC_OBJWEITPROP_ID), 1);
}

TEST(ColourSwatch, ANotClickableSwatchOpensNothing) {
  SWATCH_DIALOG f(IDC_OBJWEITPROP_COLOUR);
  HWND chooser = nullptr;
  f.Run({
      [&](HWND) {
        f.swatch.SetClickable(false);
        POINT p = CentreOf(f.swatch.window);
        ClickAt(p.x, p.y);
      },
      [&](HWND dlg) { chooser = FindOwnedPopup(dlg); },
  });
  EXPECT_EQ(chooser, nullptr);
  EXPECT_EQ(f.panel.CountNotices(IDC_OBJWEITPROP_COLOUR), 0);
}

// The static itself tells its dialog of the click too (STN_CLICKED, code 0
// like a wrapper's notice, but with its own handle): a panel acts on the
// wrapper's notice only, so one click is one change.
TEST(ColourSwatch, TheStaticsOwnClickIsNoWrapperNotice) {
  SWATCH_DIALOG f(IDC_OBJWEITPROP_COLOUR);
  HWND chooser = nullptr, swatch = nullptr;
  std::vector<std::function<void(HWND)>> steps = {[&](HWND) { swatch = f.swatch.window; }};
  for (auto& s : ClickAndAnswer(f, VK_ESCAPE, &chooser)) steps.push_back(s);
  f.Run(steps);
  ASSERT_NE(swatch, nullptr);
  ASSERT_EQ(f.swatch_commands.size(), 2u);
  EXPECT_EQ(f.swatch_commands[0], reinterpret_cast<LPARAM>(swatch));  // the static's STN_CLICKED
  EXPECT_EQ(f.swatch_commands[1], 0);                                  // the wrapper's notice
  EXPECT_EQ(f.panel.CountNotices(IDC_OBJWEITPROP_COLOUR), 1);
}

}  // namespace
