// The open and save dialogs, answered as a user does: the full path typed
// into the dialog's first edit, then Enter.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "tests/win32/ui/ui_harness.h"
#include "ui/file_dialogs.h"
#include "ui/modal.h"

namespace {

std::string g_answer;

BOOL CALLBACK FindEdit(HWND hwnd, LPARAM out) {
  char cls[32];
  GetClassNameA(hwnd, cls, sizeof cls);
  // The file name box is a combo box's edit, or an edit.
  if (_stricmp(cls, "Edit") == 0 && IsWindowVisible(hwnd)) {
    *reinterpret_cast<HWND*>(out) = hwnd;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK FindDialog(HWND hwnd, LPARAM out) {
  char cls[32];
  if (IsWindowVisible(hwnd) && GetClassNameA(hwnd, cls, sizeof cls) > 0 && strcmp(cls, "#32770") == 0) {
    *reinterpret_cast<HWND*>(out) = hwnd;
    return FALSE;
  }
  return TRUE;
}

bool g_answered = false;

// Answers the first file dialog of this thread; any dialog still open after
// that (Wine asking about a name it refuses) is cancelled, so that a test
// fails rather than hangs. The test kills the timer when the call returns.
void CALLBACK AnswerDialog(HWND, UINT, UINT_PTR, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
  if (dialog == nullptr) return;
  if (g_answered) {
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  HWND edit = nullptr;
  EnumChildWindows(dialog, FindEdit, reinterpret_cast<LPARAM>(&edit));
  if (edit == nullptr) return;
  g_answered = true;
  SetWindowTextA(edit, g_answer.c_str());
  SetFocus(edit);
  PressKey(VK_RETURN);
}

// Runs a dialog call with the answer typed in.
template <typename F>
bool Answered(const std::string& answer, F call) {
  g_answer = answer;
  g_answered = false;
  UINT_PTR timer = SetTimer(nullptr, 0, 100, AnswerDialog);
  bool chosen = call();
  KillTimer(nullptr, timer);
  return chosen;
}

std::string TempFolder() {
  char path[MAX_PATH];
  GetTempPathA(MAX_PATH, path);
  return path;
}

TEST(FileDialogs, OpenAddsTheFiltersExtensionOnlyToANameWithoutOne) {
  TEST_CONTROLLER host;
  std::string folder = TempFolder();
  std::string existing = folder + "rv_walk.bvh";
  FILE* f = fopen(existing.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  char before[MAX_PATH], after[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, before);

  const char* extensions[] = {"*.bvh", "*"};
  for (const std::string& typed : {existing, folder + "rv_walk"}) {
    char path[1024] = "";
    bool chosen = Answered(typed, [&] {
      return OpenFileDialog(host.main_window, path, sizeof path, "BVH", "BVH (*.bvh)\0*.bvh\0All\0*.*\0\0", 1,
                            extensions, 2);
    });
    // Wine's dialog resolves "rv_walk" to the existing file through the
    // filter, or refuses it; either way a chosen name ends in ".bvh" once.
    if (chosen) {
      std::string p = path;
      EXPECT_EQ(p.substr(p.size() - 4), ".bvh") << p;
      EXPECT_EQ(p.find(".bvh.bvh"), std::string::npos) << p;
    } else {
      EXPECT_NE(typed, existing);
    }
  }
  GetCurrentDirectoryA(MAX_PATH, after);
  EXPECT_STREQ(before, after);
  EXPECT_TRUE(IsWindowEnabled(host.main_window));
  DeleteFileA(existing.c_str());
}

TEST(FileDialogs, SaveGivesTheDefaultExtensionAndKeepsTheWorkingFolder) {
  TEST_CONTROLLER host;
  char before[MAX_PATH], after[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, before);
  char path[1024] = "";
  ASSERT_TRUE(Answered(TempFolder() + "rv_out", [&] {
    return SaveFileDialog(host.main_window, path, sizeof path, "保存", "BVH (*.bvh)\0*.bvh\0\0", 1, "bvh");
  }));
  EXPECT_EQ(std::string(path), TempFolder() + "rv_out.bvh");
  GetCurrentDirectoryA(MAX_PATH, after);
  EXPECT_STREQ(before, after);
}

}  // namespace
