// The scenario language of the reference host, as text: one step per line,
// words separated by blanks, "double quotes" around words with blanks. What the words mean is the runner's affair
// (refhost/win/scenario_commands.cpp); here they are only split and parsed.
// A comment begins with '#' at the start of a line or with "# " after a
// blank, so that a word may begin with '#' (a colour, #RRGGBB).
#pragma once

#include <string>
#include <vector>

struct SCN_LINE {
  std::string file;        // the script it comes from (scripts include others)
  int number = 0;          // 1-based line in the file
  std::string text;        // the line as written, without its comment
  std::vector<std::string> words;  // quotes kept: see Unquote
};

struct SCN_SCRIPT {
  std::string path;
  std::vector<SCN_LINE> lines;  // only lines with words
};

// Splits one line; false with a message for an unterminated quote.
bool SplitLine(const std::string& line, std::vector<std::string>* words, std::string* error);
// Reads a script (UTF-8); false with "line N: message" on the first error.
// "repeat N" ... "end" gives the lines between N times, with "$I" in them
// replaced by the round (1 to N).
bool ParseScript(const std::string& text, SCN_SCRIPT* script, std::string* error);

// A word without its quotes, with \" \\ \n and \t inside quotes undone.
std::string Unquote(const std::string& word);
bool ParseInt(const std::string& word, long* value);  // decimal or 0x hex
bool ParseFloat(const std::string& word, float* value);

// Where a step acts:
//   TARGET[/CONTROL][@POINT]
// TARGET: main | view | objpanel | dialog | menu | screen | "caption"
//   ("caption": a window the host main window owns, directly or through
//   another owned window; dialog: the modal dialog or message box on top).
// CONTROL: a control id (decimal or 0x hex), or a class name for the first
//   descendant of that class (Edit, Button, ...).
// POINT: x,y in the client area of the target or control, or
//   world:x,y,z for the screen position of a world point in the document's
//   scene (view only).
struct SCN_TARGET {
  enum KIND { MAIN, VIEW, OBJPANEL, DIALOG, MENU, SCREEN, CAPTION } kind = MAIN;
  std::string caption;
  bool has_control = false;
  long control_id = -1;        // -1: by class
  std::string control_class;
  enum POINT_KIND { NONE, CLIENT, WORLD, BONE } point = NONE;
  float x = 0, y = 0, z = 0;
  std::string bone;  // BONE: the bone's name (UTF-8); x: how far along it, 0 pivot .. 1 target
};

bool ParseTarget(const std::string& word, SCN_TARGET* target, std::string* error);
