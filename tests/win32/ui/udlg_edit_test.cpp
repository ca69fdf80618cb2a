// Edits and spinners driven by real keys and clicks, in a modal dialog (where
// the dialog manager sees every key first) and in a floating panel (where
// the host's message loop knows nothing of dialogs).
#include <gtest/gtest.h>

#include <string>

#include "resources/ids.h"
#include "tests/win32/ui/ui_harness.h"
#include "ui/udlg_edit.h"
#include "ui/udlg_spinner.h"

namespace {

// Copies at most 255 characters of the window's text. A read that fails leaves "".
std::string TextOf(HWND hwnd) {
  char text[256] = "";
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

// The motion property dialog: a text edit, two integer spinners and a
// float spinner.
struct MOTPROP_FIXTURE {
  TEST_CONTROLLER host;
  TEST_PANEL panel;
  // These wrappers are bound in on_init, so their windows exist only while a step runs inside the
  // dialog.
  UDLGTEXT name;
  UDLGINT start;
  UDLGINT end;
  UDLGFLOAT rate;

  // rate starts at 30.0f and shows as "30.00". The float-refusal test expects this text to be
  // restored after every bad entry.
  MOTPROP_FIXTURE() {
    panel.owner = &host.controller;
    panel.on_init = [this](HWND dlg) {
      name.Bind(dlg, IDC_MOTPROP_NAME);
      name.SetText("%s", "mot1");
      start.Bind(dlg, IDC_MOTPROP_START);
      start.SetValue(0);
      end.Bind(dlg, IDC_MOTPROP_END);
      end.SetValue(100);
      rate.Bind(dlg, IDC_MOTPROP_RATE);
      rate.SetValue(30.0f);
    };
  }
  // Plays the steps inside a modal IDD_MOTPROP dialog and returns the dialog's end code.
  INT_PTR Run(std::vector<std::function<void(HWND)>> steps) {
    return RunModalScript(&panel, TestModule(), IDD_MOTPROP, host.main_window, std::move(steps));
  }
};

// Enter on the name edit must notify once without ending the dialog. The numeric edits then check
// filtering on typing (start) and two-decimal formatting (rate).
TEST(DialogEdits, EnterNotifiesOnceInAModalDialogAndTabAgain) {
  MOTPROP_FIXTURE f;
  int after_enter = -1;
  std::string shown_name, shown_rate;
  int name_changes = 0, start_notices = 0;
  INT_PTR code = f.Run({
      [&](HWND) { FocusWindow(f.name.window); },
      [&](HWND) {
        // Clearing the notices here makes after_enter count only what this step's Enter produced.
        f.panel.notices.clear();
        SetWindowTextA(f.name.window, "歩き");
        PressKey(VK_RETURN);
      },
      [&](HWND) {
        after_enter = f.panel.CountNotices(IDC_MOTPROP_NAME);
        // The notices were counted before this Tab because Tab notifies again, as the next test
        // shows.
        PressKey(VK_TAB);
      },
      [&](HWND) {
        shown_name = TextOf(f.name.window);
        FocusWindow(f.start.edit.window);
        SetWindowTextA(f.start.edit.window, "");
      },
      [&](HWND) {
        f.panel.notices.clear();
        // TypeText goes through the edit's key handling, unlike SetWindowTextA, so the edit's own
        // filtering applies.
        TypeText("12a");
        PressKey(VK_RETURN);
      },
      [&](HWND) {
        start_notices = f.panel.CountNotices(IDC_MOTPROP_START);
        FocusWindow(f.rate.edit.window);
      },
      [&](HWND) {
        SetWindowTextA(f.rate.edit.window, "1.5");
        PressKey(VK_RETURN);
      },
      [&](HWND) {
        shown_rate = TextOf(f.rate.edit.window);
        // TakeChanged is called twice. A sum of 1 means the one pending change is reported once
        // and the flag is cleared by reading it.
        name_changes = f.name.TakeChanged() + f.name.TakeChanged();
      },
  });
  // Enter went to the edit, not to the dialog's OK.
  EXPECT_EQ(code, IDOK);
  EXPECT_EQ(after_enter, 1);
  EXPECT_EQ(f.panel.CountNotices(IDC_MOTPROP_NAME), 0);  // cleared before the integer steps
  EXPECT_EQ(shown_name, "歩き");
  EXPECT_EQ(name_changes, 1);  // once per change
  // "12a": the letter is swallowed; Enter notified once.
  EXPECT_EQ(f.start.GetValue(), 12);
  EXPECT_EQ(start_notices, 1);
  EXPECT_FLOAT_EQ(f.rate.GetValue(), 1.5f);
  EXPECT_EQ(shown_rate, "1.50");
  EXPECT_EQ(f.rate.TakeChanged(), 1);
}

// Tabbing out of the name edit without editing gives one notice but no change, either then or
// after the dialog ends.
TEST(DialogEdits, TabNotifiesAgainWithoutAChange) {
  MOTPROP_FIXTURE f;
  int notices_after_tab = 0, changes = -1;
  f.Run({
      [&](HWND) { FocusWindow(f.name.window); },
      [&](HWND) {
        f.panel.notices.clear();
        PressKey(VK_TAB);
      },
      [&](HWND) {
        notices_after_tab = f.panel.CountNotices(IDC_MOTPROP_NAME);
        // Focus passing through is no change.
        changes = f.name.TakeChanged() + f.start.TakeChanged();
      },
  });
  EXPECT_EQ(notices_after_tab, 1);
  EXPECT_EQ(changes, 0);
  // Nor is the dialog's end.
  EXPECT_EQ(f.name.TakeChanged(), 0);
}

TEST(DialogEdits, ARoundedValueStaysExactUntilTheUserEditsIt) {
  MOTPROP_FIXTURE f;
  // inner is a copy of the fixture's own handler, made before on_init is replaced. The base
  // bindings run first, then 0.333 is set. Capturing the member by reference would make the new
  // lambda call itself.
  f.panel.on_init = [&f, inner = f.panel.on_init](HWND dlg) {
    inner(dlg);
    f.rate.SetValue(0.333f);
  };
  std::string shown;
  int changes_after_focus = -1;
  float value_after_focus = 0;
  f.Run({
      [&](HWND) { FocusWindow(f.rate.edit.window); },
      [&](HWND) { PressKey(VK_RETURN); },
      [&](HWND) { PressKey(VK_TAB); },
      [&](HWND) {
        shown = TextOf(f.rate.edit.window);
        value_after_focus = f.rate.GetValue();
        changes_after_focus = f.rate.TakeChanged();
        FocusWindow(f.rate.edit.window);
        // Selecting the whole text (0 to -1) makes the typed "0.3" replace "0.33" rather than be
        // inserted into it.
        SendMessageA(f.rate.edit.window, EM_SETSEL, 0, -1);
        TypeText("0.3");
      },
      [&](HWND) { PressKey(VK_RETURN); },
      [&](HWND) {},  // the Enter handled before the dialog ends
  });
  EXPECT_EQ(shown, "0.33");
  EXPECT_EQ(value_after_focus, 0.333f);  // not rounded to what it shows
  EXPECT_EQ(changes_after_focus, 0);
  EXPECT_EQ(f.rate.GetValue(), 0.3f);
  EXPECT_EQ(f.rate.TakeChanged(), 1);
}

// Each bad text is set, then Enter. The following step records the shown text, which must go back
// to "30.00", and no change may ever be counted. "1e39" is beyond float's range of about 3.4e38.
TEST(DialogEdits, FloatEditsRefuseWhatIsNotAFiniteFloat) {
  MOTPROP_FIXTURE f;
  std::vector<std::string> shown;
  std::vector<std::function<void(HWND)>> steps = {[&](HWND) { FocusWindow(f.rate.edit.window); }};
  for (const char* text : {"nan", "inf", "-inf", "1e39", "1e999"}) {
    // text is captured by value because the loop variable is gone by the time Run plays the steps.
    steps.push_back([&, text](HWND) {
      SetWindowTextA(f.rate.edit.window, text);
      PressKey(VK_RETURN);
    });
    steps.push_back([&](HWND) { shown.push_back(TextOf(f.rate.edit.window)); });
  }
  f.Run(steps);
  for (const std::string& s : shown) EXPECT_EQ(s, "30.00");
  EXPECT_FLOAT_EQ(f.rate.GetValue(), 30.0f);
  EXPECT_EQ(f.rate.TakeChanged(), 0);
}

// The text is set with no Enter or Tab. In this test, only ReadBack takes in "250" and counts it
// as one change.
TEST(DialogEdits, AValueTypedWithoutEnterIsReadBackAtOk) {
  MOTPROP_FIXTURE f;
  f.Run({
      [&](HWND) { FocusWindow(f.end.edit.window); },
      [&](HWND) { SetWindowTextA(f.end.edit.window, "250"); },
      [&](HWND) {
        // What a dialog does at IDOK before it applies.
        f.end.ReadBack();
      },
  });
  EXPECT_EQ(f.end.GetValue(), 250);
  EXPECT_EQ(f.end.TakeChanged(), 1);
}

TEST(DialogEdits, TheTextEditTellsEnterFromTheFocusLeaving) {
  MOTPROP_FIXTURE f;
  std::vector<int> entered;
  // entered is read while each wrapper notice is handled. The expected 1 then 0 tells an Enter
  // notice from the focus leaving on Tab.
  f.panel.on_message = [&](HWND, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
    if (message == WM_COMMAND && IsWrapperNotice(wparam, lparam) && LOWORD(wparam) == IDC_MOTPROP_NAME)
      entered.push_back(f.name.entered);
    return 0;
  };
  f.Run({
      [&](HWND) { FocusWindow(f.name.window); },
      [&](HWND) { PressKey(VK_RETURN); },
      [&](HWND) { PressKey(VK_TAB); },
  });
  EXPECT_EQ(entered, (std::vector<int>{1, 0}));
}

TEST(Spinners, ArrowsStepUpAndDownAndStopAtTheClamp) {
  MOTPROP_FIXTURE f;
  // This wraps the base handler, as in the rounding test. rate gets a 0..1 range with a step of
  // 0.01 and starts at 0.5.
  f.panel.on_init = [&f, inner = f.panel.on_init](HWND dlg) {
    inner(dlg);
    f.rate.SetRange(0.0f, 1.0f);
    f.rate.SetStep(0.01f);
    f.rate.SetValue(0.5f);
  };
  auto arrow = [](HWND updown, bool up) {
    RECT r;
    GetWindowRect(updown, &r);
    // Clicks a quarter of the height in from the top or the bottom, inside the arrow's up or down
    // half. For a control 20 high with its top at 100, up clicks y 105 and down clicks y 115.
    int y = up ? r.top + (r.bottom - r.top) / 4 : r.bottom - (r.bottom - r.top) / 4;
    ClickAt((r.left + r.right) / 2, y);
  };
  std::vector<int> starts;
  std::vector<float> rates;
  std::string shown;
  f.Run({
      [&](HWND) { arrow(f.start.updown, true); },
      [&](HWND) { arrow(f.start.updown, true); },
      [&](HWND) { starts.push_back(f.start.GetValue()); },
      [&](HWND) { arrow(f.start.updown, false); },
      [&](HWND) { arrow(f.start.updown, false); },
      [&](HWND) { starts.push_back(f.start.GetValue()); },
      [&](HWND) { f.rate.SetValue(1.0f); },
      [&](HWND) { arrow(f.rate.updown, true); },
      [&](HWND) {
        rates.push_back(f.rate.GetValue());
        shown = TextOf(f.rate.edit.window);
      },
  });
  ASSERT_EQ(starts.size(), 2u);
  // Two up clicks from 0 give 2, and the two down clicks below bring it back to 0.
  EXPECT_EQ(starts[0], 2);
  EXPECT_EQ(starts[1], 0);
  ASSERT_EQ(rates.size(), 1u);
  // rate is set to its upper bound, 1.0, and an up click leaves it there, still shown as "1.00".
  EXPECT_FLOAT_EQ(rates[0], 1.0f);
  EXPECT_EQ(shown, "1.00");
}

// Binding puts a container in place of the template edit. The container takes the edit's id and
// its top-left corner in the dialog's client area, and the edit becomes its child with id 0.
TEST(Spinners, TheContainerTakesTheTemplateIdInTheParentsClientArea) {
  MOTPROP_FIXTURE f;
  HWND edit_parent = nullptr, by_id = nullptr, container_window = nullptr;
  int edit_id = -1;
  RECT container = {}, before = {};
  f.panel.on_init = [&](HWND dlg) {
    HWND edit = GetDlgItem(dlg, IDC_MOTPROP_RATE);
    GetWindowRect(edit, &before);
    // Two points turn the screen RECT into dialog client coordinates. The edit is measured before
    // Bind, while the id still belongs to it.
    MapWindowPoints(HWND_DESKTOP, dlg, reinterpret_cast<POINT*>(&before), 2);
    f.rate.Bind(dlg, IDC_MOTPROP_RATE);
    by_id = GetDlgItem(dlg, IDC_MOTPROP_RATE);
    container_window = f.rate.window;
    edit_parent = GetParent(f.rate.edit.window);
    edit_id = GetDlgCtrlID(f.rate.edit.window);
    GetWindowRect(f.rate.window, &container);
    MapWindowPoints(HWND_DESKTOP, dlg, reinterpret_cast<POINT*>(&container), 2);
  };
  // No steps are needed, because on_init does all the measuring.
  f.Run({});
  ASSERT_NE(container_window, nullptr);
  EXPECT_EQ(by_id, container_window);
  EXPECT_EQ(edit_parent, container_window);
  EXPECT_EQ(edit_id, 0);
  EXPECT_EQ(container.left, before.left);
  EXPECT_EQ(container.top, before.top);
}

// A modeless panel is driven through PumpMessages, with no dialog manager. Enter must still notify
// once and rewrite 30 as "30.00".
TEST(FloatingEdits, EnterNotifiesOnceWithoutADialogManager) {
  TEST_CONTROLLER host;
  TEST_PANEL panel;
  panel.owner = &host.controller;
  UDLGFLOAT size;
  panel.on_init = [&](HWND dlg) {
    size.Bind(dlg, IDC_WEITPEN_SIZE);
    size.SetValue(10.0f);
  };
  HWND hwnd = panel.CreateModeless(TestModule(), IDD_WEITPEN, host.main_window);
  ASSERT_NE(hwnd, nullptr);
  ShowWindow(hwnd, SW_SHOW);
  FocusWindow(size.edit.window);
  panel.notices.clear();
  SetWindowTextA(size.edit.window, "30");
  PressKey(VK_RETURN);
  PumpMessages();
  EXPECT_EQ(panel.CountNotices(IDC_WEITPEN_SIZE), 1);
  EXPECT_FLOAT_EQ(size.GetValue(), 30.0f);
  EXPECT_EQ(TextOf(size.edit.window), "30.00");
  DestroyWindow(hwnd);
  // Destroying the panel's window resets its window field.
  EXPECT_EQ(panel.window, nullptr);
}

// Text that is not a number, and empty text, read as 0 and succeed. Trailing junk is ignored, so
// "1e3x" gives 1000. NaN, infinities and values beyond float's range fail, while 3.4e38 still
// fits.
TEST(EditNumbers, ReadingTable) {
  struct CASE {
    const char* text;
    bool ok;
    float value;
  } cases[] = {
      {"1.5", true, 1.5f},   {" -2", true, -2.0f}, {"abc", true, 0.0f}, {"", true, 0.0f},
      {"1e3x", true, 1000},  {"nan", false, 0},    {"-Inf", false, 0},  {"1e39", false, 0},
      {"3.4e38", true, 3.4e38f},
  };
  for (const CASE& c : cases) {
    // -7 shows whether a successful parse wrote its value.
    float v = -7.0f;
    EXPECT_EQ(ParseEditNumber(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_FLOAT_EQ(v, c.value) << c.text;
    }
  }
  int32_t i = 0;
  // Integers saturate: an overlong positive reads as 2147483647 and its negative as -2147483648.
  ParseEditNumber("99999999999", &i);
  EXPECT_EQ(i, 2147483647);
  ParseEditNumber("-99999999999", &i);
  EXPECT_EQ(i, -2147483647 - 1);
  ParseEditNumber("12a", &i);
  EXPECT_EQ(i, 12);
}

}  // namespace
