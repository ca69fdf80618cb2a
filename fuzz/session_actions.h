// The session fuzzer's input: a sequence of actions, each an action byte
// followed by its parameter bytes (missing bytes read as 0). The fuzzer
// decodes it (session_fuzz.cpp); make_seeds encodes the scenarios' steps
// in it, so that the fuzzer starts from sessions people wrote down.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <initializer_list>
#include <vector>

enum SESSION_ACTION : uint8_t {
  // The host: edits of its document (each followed by an undo state and a
  // redraw, as the host makes them), its undo and redo, documents,
  // activation, minimising, drawing and bare notifications.
  // Bit 7 of an added or deleted object's first byte, bit 1 of a moved
  // vertex's last: the host tells the plug-in but records no undo state.
  ACT_ADD_OBJECT,      // vertex count - 3 (0..3) | bit 7, then x, y per vertex
  ACT_DELETE_OBJECT,   // object | bit 7
  ACT_ADD_VERTEX,      // object, x, y, z
  ACT_ADD_FACE,        // object, three vertices
  ACT_MOVE_VERTEX,     // object, vertex, x, y, z, bit 0: event 230 follows, bit 1
  ACT_SCALE_VERTICES,  // object, first, last, factor
  ACT_DELETE_VERTEX,   // object, vertex
  ACT_ADD_MATERIAL,    //
  ACT_DELETE_MATERIAL, // material
  ACT_CURRENT_OBJECT,  // object (event 222)
  ACT_NOTIFY,          // which of 220, 221, 222, 230, 231, 240
  ACT_UNDO,            //
  ACT_REDO,            //
  ACT_UNDO_REDO,       // undo, then redo at once
  ACT_NEW,             // bit 0: Shift held
  ACT_OPEN,            // bit 0: Shift held; bit 1: the last saved document instead of the rig
  ACT_SAVE,            // bit 0: Shift held
  ACT_CLOSE,           //
  ACT_ACTIVATE,        // bit 0: on
  ACT_MINIMIZE,        // bit 0: minimised
  ACT_DRAW,            //
  // The user: modes, menu commands, the panels' own buttons, gestures and
  // single mouse events in the view, keys, the timeline.
  ACT_MODE,            // mode, bit 3: by the command panel's button instead of the key
  ACT_COMMAND,         // index into kSessionCommands
  ACT_PANEL,           // index into the panel buttons, then one parameter byte
  ACT_ROW_COMMAND,     // 0..3 (40066..40069), bone
  ACT_GESTURE,         // see SESSION_GESTURE
  ACT_MOUSE,           // event 120 + (0..10), button state, point
  ACT_HOVER,           // point
  ACT_KEY,             // index into kSessionKeys, bit 0 of the next byte Ctrl, bit 1 Shift
  ACT_FRAME,           // frame (signed byte)
  ACT_PLAY,            // ticks
  ACT_COUNT
};

// A point in the view: a kind byte and two more.
//   kind % 4 == 0: view pixels (a * 2.5, b * 1.875);
//           == 1: bone a's pivot, target, roll point or middle (b % 4),
//                 posed when b & 4;
//           == 2: vertex b of object a;
//           == 3: the manipulator's centre or the end of an axis (b % 4).
// Bits 2..4 and 5..7 of the kind nudge it by -3..+4 pixels in x and y.
enum POINT_KIND { POINT_VIEW = 0, POINT_BONE = 1, POINT_VERTEX = 2, POINT_HANDLE = 3 };

// A gesture: flags (bit 0 right button, bit 1 Ctrl, bit 2 Shift), the
// press point, the number of moves (0..4) and a point each, then what
// disturbs it before the release (bits 0..3 below, bits 4..6 after which
// move) with one parameter byte, then the release point.
enum GESTURE_DISTURBANCE {
  DISTURB_NONE,
  DISTURB_MODE_KEY,      // the key of mode (parameter % 6)
  DISTURB_MODE_BUTTON,   // the command panel's mode button
  DISTURB_OTHER_BUTTON,  // the other button pressed and released
  DISTURB_UNDO,          // the host's undo
  DISTURB_DRAW,          // a redraw
  DISTURB_KEY,           // a key of kSessionKeys
  DISTURB_NEW,           // another document
  DISTURB_COUNT
};

// The menu command ids the fuzzer chooses from.
const int kSessionCommands[] = {
    40018, 40019, 40051, 40020, 40021, 40022, 40023, 40036, 40012, 40005, 40025, 40024, 40052, 40035,
    40026, 40006, 40009, 40011, 40010, 40033, 40027, 40064, 40007, 40008, 40031, 40032, 40055, 40053,
    40054, 40056, 40040, 40003, 40004, 40042, 40043, 40044, 40045, 40046, 40057, 40058, 40059, 40060,
    40061, 40062, 40063, 40037, 40038, 40039, 40041, 40016, 40028, 40030, 40034, 40065, 40070};
const int kSessionCommandCount = sizeof kSessionCommands / sizeof kSessionCommands[0];

// The keys: Delete, Enter, the letters of the shortcuts, the mode digits
// and two that do nothing.
const int kSessionKeys[] = {0x2E, 0x0D, 'A', 'C', 'D', 'N', 'V', 'X', '1', '2', '3', '4', '5', '6', 'Z', 0x1B};
const int kSessionKeyCount = sizeof kSessionKeys / sizeof kSessionKeys[0];

// The panels' own buttons and dialogs (ACT_PANEL).
enum PANEL_BUTTON {
  BUTTON_SHOW_BONES,         // the command panel's display switches
  BUTTON_SHOW_UNDEFORMED,
  BUTTON_SELECTED_FACES,
  BUTTON_NEW_GROUP,          // the weight panel
  BUTTON_DELETE_GROUP,
  BUTTON_OBJECT_SHOWN,       // the object list's boxes, on object (parameter)
  BUTTON_OBJECT_EDITABLE,
  BUTTON_RESET_MOTION_BONE,  // the motion-bone dialog's reset at frame (parameter)
  BUTTON_OBJECT_OPTIONS,     // the dialog answers OK when the parameter is odd
  BUTTON_ALIGN_OK,           // the alignment dialog answered OK
  BUTTON_FREEZE_DURING,      // the freeze question, with a host event while it is open
  BUTTON_COUNT
};

// Appends an action's bytes (the encoder make_seeds uses).
inline void PutAction(std::vector<uint8_t>* out, SESSION_ACTION a, std::initializer_list<uint8_t> params) {
  out->push_back(a);
  out->insert(out->end(), params.begin(), params.end());
}
