// The scenario commands' functions, by the file that holds them, for the
// one command table (scenario_commands.cpp), and the words every command
// reads. Only the files of the commands include this.
#pragma once

#include <windows.h>

#include <string>

#include "refhost/refhost.h"
#include "refhost/scenario_script.h"
#include "refhost/win/scenario.h"

// scenario_commands.cpp: the words of a step, the window and document
// object they name. Each reading that fails leaves the reason in step.error.
std::string Arg(const STEP& s, size_t i);
bool Int(STEP& s, size_t i, long* v);
bool Float(STEP& s, size_t i, float* v);
bool OnOff(STEP& s, size_t i, bool* on);
HWND Window(STEP& s, const std::string& word, SCN_TARGET* t);
RH_OBJECT* Object(STEP& s, const std::string& word, int* index);
// The window of a target word and the point of it on the screen.
bool Point(STEP& s, const std::string& word, SCN_TARGET* t, HWND* hwnd, POINT* p);
// The plug-in's state as text (its test export).
std::string Dump(STEP& s, bool* ok);

// scenario_documents.cpp: documents, the host and its edits.
STEP_RESULT Open(STEP& step);
STEP_RESULT OpenDialog(STEP& step);
STEP_RESULT ChangeFolder(STEP& step);
STEP_RESULT Save(STEP& step);
STEP_RESULT New(STEP& step);
STEP_RESULT Close(STEP& step);
STEP_RESULT Undo(STEP& step);
STEP_RESULT Redo(STEP& step);
STEP_RESULT ActivateStep(STEP& step);
STEP_RESULT Minimize(STEP& step);
STEP_RESULT Start(STEP& step);
STEP_RESULT Quit(STEP& step);
STEP_RESULT Restart(STEP& step);
STEP_RESULT Generate(STEP& step);
STEP_RESULT UndoLevels(STEP& step);
STEP_RESULT Event(STEP& step);
STEP_RESULT AddObject(STEP& step);
STEP_RESULT AddVertex(STEP& step);
STEP_RESULT AddFace(STEP& step);
STEP_RESULT MoveVertex(STEP& step);
STEP_RESULT ScaleVertices(STEP& step);
STEP_RESULT DeleteObjectStep(STEP& step);
STEP_RESULT CurrentObject(STEP& step);
STEP_RESULT AddMaterial(STEP& step);
STEP_RESULT CurrentMaterial(STEP& step);

// scenario_input.cpp: keys, the mouse, menus, message boxes and file dialogs.
STEP_RESULT Hold(STEP& step);
STEP_RESULT Release(STEP& step);
STEP_RESULT Key(STEP& step);
STEP_RESULT Type(STEP& step);
STEP_RESULT SetText(STEP& step);
STEP_RESULT ClickStep(STEP& step);
STEP_RESULT Press(STEP& step);
STEP_RESULT MoveTo(STEP& step);
STEP_RESULT ReleaseButton(STEP& step);
STEP_RESULT Drag(STEP& step);
STEP_RESULT Focus(STEP& step);
STEP_RESULT Command(STEP& step);
STEP_RESULT ChooseMenu(STEP& step);
STEP_RESULT Answer(STEP& step);
STEP_RESULT ChooseFile(STEP& step);

// scenario_run.cpp: waiting, pictures of windows, what a run prints and keeps,
// the registry. Painted: whether window w (the screen with none) was repainted
// and had time to reach the screen; false starts the repaint (at attempt 0).
bool Painted(STEP& s, HWND w);
STEP_RESULT Screenshot(STEP& step);
STEP_RESULT SleepStep(STEP& step);
STEP_RESULT Wait(STEP& step);
STEP_RESULT WaitGone(STEP& step);
STEP_RESULT Timeout(STEP& step);
STEP_RESULT Echo(STEP& step);
STEP_RESULT Print(STEP& step);
STEP_RESULT Memory(STEP& step);
STEP_RESULT DumpStep(STEP& step);
STEP_RESULT Mark(STEP& step);
STEP_RESULT Registry(STEP& step);

// scenario_expect.cpp: expect WHAT ...
STEP_RESULT Expect(STEP& step);
