// The file and folder dialogs, run modally (see modal.h). None of them
// leaves the process's working directory changed.
#pragma once

#include <stddef.h>
#include <windows.h>

// path[size] holds the initial file name and receives the chosen one; size
// is at least MAX_PATH. When extensions are given, the entry of the chosen
// filter (unless "*") is added to a chosen name that has no extension.
// False when cancelled.
bool OpenFileDialog(HWND owner, char* path, size_t size, const char* title, const char* filter, int filter_index,
                    const char* const* extensions, int extension_count);
// A number asked for below a save dialog's own controls: a child dialog
// template of module (DS_CONTROL) whose edit edit_id shows value; the
// dialog closes with OK only when the edit holds a positive number, which
// value then receives.
struct NUMBER_FIELD {
  HINSTANCE module;
  int template_id;
  int edit_id;
  float value;
};

// As above, asking before an existing file is replaced; default_extension
// (without the dot) is added to a name without one. With a field, the
// number below the dialog's controls.
bool SaveFileDialog(HWND owner, char* path, size_t size, const char* title, const char* filter, int filter_index,
                    const char* default_extension, NUMBER_FIELD* field = nullptr);
// path[size] holds the folder to start at and receives the chosen one.
bool BrowseFolder(HWND owner, char* path, size_t size, const char* title);
