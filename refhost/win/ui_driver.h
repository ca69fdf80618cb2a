// Driving windows as a user does: finding them, real input through the
// message queue (SendInput), reading what they show, and the registry.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "refhost/scenario_script.h"

// The window a target names, or NULL with a reason. With a control, the
// control inside it.
HWND FindTarget(const SCN_TARGET& target, std::string* error);
// The screen point a target names: its point, or the centre of its window.
bool TargetPoint(const SCN_TARGET& target, HWND window, POINT* screen, std::string* error);
// A window's text as UTF-8.
std::string WindowText(HWND hwnd);
// Whether `window` is `outer` or lies inside it.
bool IsWithin(HWND window, HWND outer);

// Real input.
// Whether input was sent since the last call: the runner then waits longer
// for the queue to settle.
bool TakeInputSent();
enum MOUSE_BUTTON { BUTTON_L, BUTTON_R, BUTTON_M };
void MoveMouse(POINT screen);
void Click(POINT screen, MOUSE_BUTTON button, bool twice);
void PressButton(POINT screen, MOUSE_BUTTON button, bool down);
// One key with modifiers; the modifiers go down first and up last.
void PressKey(WORD vk, bool ctrl, bool shift, bool alt);
void HoldKey(WORD vk, bool down);
void TypeAscii(const std::string& text);
// A key name: a letter or digit, enter, tab, escape, delete, back,
// space, up, down, left, right, home, end, pageup, pagedown, f1..f12,
// shift, ctrl, alt, or a code (0x41). 0 when unknown.
WORD KeyCode(const std::string& name);

// The window as it is on the screen (what a user sees), into a PNG; the
// whole screen when hwnd is NULL.
bool SaveScreen(HWND hwnd, const std::string& path, std::string* error);
// The colour on the screen at a point, as 0xRRGGBB.
bool ScreenPixel(POINT screen, unsigned* rgb);

// The popup menu that is open, and its items.
HMENU OpenMenu(HWND* menu_window);
int MenuItemPosition(HMENU menu, int command);

// The plug-in's settings key under HKEY_CURRENT_USER.
extern const char* const kSettingsKey;
bool DeleteSettingsKey();
bool RegistrySet(const std::string& name, DWORD type, const std::vector<BYTE>& bytes, std::string* error);
bool RegistryDelete(const std::string& name);
// false when the value is absent.
bool RegistryGet(const std::string& name, DWORD* type, std::vector<BYTE>* bytes);
