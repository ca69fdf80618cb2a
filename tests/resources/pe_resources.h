// Reads the resources of a Windows PE file (PE32 or PE32+) without Windows:
// the resource directory, and the dialog templates, menus and icon groups
// stored in it. Every offset and length read from the file is checked, so a
// damaged file gives an error, never a crash.
#ifndef RIGVANE_TESTS_RESOURCES_PE_RESOURCES_H
#define RIGVANE_TESTS_RESOURCES_PE_RESOURCES_H

#include <cstdint>
#include <string>
#include <vector>

namespace pe {

using Bytes = std::vector<uint8_t>;

enum : uint32_t { kIcon = 3, kMenu = 4, kDialog = 5, kGroupIcon = 14 };

struct Resource {
  uint32_t type = 0;
  uint32_t id = 0;
  uint32_t language = 0;
  Bytes data;
};

// Every resource whose type and name are numbers, in directory order.
// Returns false with a message when the file is not a readable PE image.
bool ReadResources(const Bytes& file, std::vector<Resource>* out, std::string* error);

// A name or class in a template: a number (ordinal) or a text.
struct NameOrId {
  bool is_id = false;
  uint16_t id = 0;
  std::string text;  // UTF-8
};

struct DialogItem {
  uint32_t help_id = 0;
  uint32_t ex_style = 0;
  uint32_t style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  int32_t id = 0;
  NameOrId window_class;  // predefined classes are given by name ("Button", ...)
  NameOrId title;
  uint16_t extra_count = 0;
};

struct Dialog {
  bool extended = false;  // DLGTEMPLATEEX
  uint32_t style = 0;
  uint32_t ex_style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  NameOrId menu;
  NameOrId window_class;
  std::string title;
  uint16_t point_size = 0;
  uint16_t weight = 0;
  uint8_t italic = 0;
  uint8_t charset = 0;
  std::string face;
  std::vector<DialogItem> items;
};

bool DecodeDialog(const Bytes& data, Dialog* out, std::string* error);

struct MenuItem {
  uint16_t flags = 0;  // MF_ flags as stored (MF_POPUP 0x10, MF_END 0x80, ...)
  uint16_t id = 0;     // 0 for popups
  std::string text;    // UTF-8
  std::vector<MenuItem> children;
};

// A standard (not extended) menu template: its top-level items.
bool DecodeMenu(const Bytes& data, std::vector<MenuItem>* out, std::string* error);

struct IconEntry {
  int width = 0, height = 0, bit_count = 0;
  uint16_t icon_id = 0;  // the RT_ICON resource holding the image
};

bool DecodeGroupIcon(const Bytes& data, std::vector<IconEntry>* out, std::string* error);

}  // namespace pe

#endif
