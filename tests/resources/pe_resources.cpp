/*
 * Parses a PE image held in memory into a flat list of resources, and decodes three resource
 * formats: dialog templates (classic and extended), standard menu templates and icon groups.
 * ReadResources walks the file headers to the section table and maps the resource directory's RVA
 * to a file offset with MapRva. It then descends the three directory levels (type, name, language)
 * with ReadDirectory and copies the data of each leaf under numbered types and names. The decoders
 * read those copied bytes through a Cursor, whose sticky ok flag lets a whole record be read and
 * checked once at the end. UTF-16 text in templates comes out as UTF-8.
 */
#include "tests/resources/pe_resources.h"

namespace pe {
namespace {

// Little-endian reads at absolute offsets, each checked against the size.
struct View {
  const uint8_t* data;
  size_t size;

  // Written as count <= size - offset, after checking offset <= size, so a huge offset or count
  // cannot wrap around the way offset + count could; Has(size, 0) is true.
  bool Has(size_t offset, size_t count) const { return offset <= size && count <= size - offset; }
  // U16 and U32 do no checking of their own; callers call Has first for every byte they read.
  uint16_t U16(size_t o) const { return static_cast<uint16_t>(data[o] | data[o + 1] << 8); }
  uint32_t U32(size_t o) const { return U16(o) | static_cast<uint32_t>(U16(o + 2)) << 16; }
};

// A cursor over a resource's bytes; once a read runs past the end, every
// further read gives zero and ok stays false.
struct Cursor {
  View view;
  size_t pos = 0;
  bool ok = true;

  // Once ok is false it stays false, even if a later, smaller read would fit, so a caller may read
  // a whole record and test ok once.
  bool Need(size_t n) {
    if (ok && !view.Has(pos, n)) ok = false;
    return ok;
  }
  uint8_t U8() {
    if (!Need(1)) return 0;
    return view.data[pos++];
  }
  uint16_t U16() {
    if (!Need(2)) return 0;
    uint16_t v = view.U16(pos);
    pos += 2;
    return v;
  }
  uint32_t U32() {
    if (!Need(4)) return 0;
    uint32_t v = view.U32(pos);
    pos += 4;
    return v;
  }
  // Rounds pos up to a multiple of 4 counted from the start of the bytes, e.g. 13 becomes 16 and
  // 16 stays 16; it does not check the size, so the next read is what notices running past the
  // end.
  void AlignTo4() { pos = (pos + 3) & ~static_cast<size_t>(3); }
};

// Encodes one code point as 1 to 4 UTF-8 bytes chosen by its range, e.g. U+00E9 gives 0xC3 0xA9;
// ReadString passes at most U+10FFFF, which fits the four-byte form.
void AppendUtf8(std::string* out, uint32_t c) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | c >> 6));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | c >> 12));
    out->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | c >> 18));
    out->push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// A zero-terminated UTF-16 string, as UTF-8. A lone surrogate becomes U+FFFD.
std::string ReadString(Cursor* in) {
  std::string out;
  for (;;) {
    // Either a read past the end or the terminating zero ends the string; in the first case ok
    // stays false, so the caller sees the truncation.
    uint16_t c = in->U16();
    if (!in->ok || c == 0) break;
    uint32_t code = c;
    if (c >= 0xD800 && c < 0xDC00) {
      // A high surrogate must be followed by a low one, e.g. 0xD83D 0xDE00 gives 0x10000 + (0x3D
      // << 10) + 0x200 = 0x1F600.
      size_t save = in->pos;
      uint16_t low = in->U16();
      if (in->ok && low >= 0xDC00 && low < 0xE000) {
        code = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      } else {
        // The unit after a lone high surrogate is put back to be read as its own character; if
        // that read had failed, the next loop read fails again at the same place, so truncation is
        // still reported.
        in->ok = true;
        in->pos = save;
        code = 0xFFFD;
      }
    } else if (c >= 0xDC00 && c < 0xE000) {
      // A low surrogate with no high surrogate before it.
      code = 0xFFFD;
    }
    AppendUtf8(&out, code);
  }
  return out;
}

// sz_Or_Ord: 0 for none, 0xFFFF then a number, otherwise a string.
NameOrId ReadNameOrId(Cursor* in) {
  NameOrId out;
  size_t start = in->pos;
  uint16_t first = in->U16();
  if (first == 0xFFFF) {
    out.is_id = true;
    out.id = in->U16();
  } else if (first != 0) {
    // The first unit belongs to the string, so the cursor is rewound to read it again.
    in->pos = start;
    out.text = ReadString(in);
  }
  // When the first unit is 0, out stays as constructed, not an id and with empty text, which is
  // the form for none.
  return out;
}

NameOrId ReadClass(Cursor* in) {
  NameOrId out = ReadNameOrId(in);
  if (out.is_id) {
    static const char* const kNames[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
    // Ordinals 0x80 to 0x85 are the predefined control classes and are turned into names so
    // callers compare text, e.g. 0x82 becomes "Static"; any other ordinal stays a number.
    if (out.id >= 0x80 && out.id <= 0x85) {
      out.is_id = false;
      out.text = kNames[out.id - 0x80];
    }
  }
  return out;
}

struct Section {
  uint32_t virtual_address, virtual_size, raw_offset, raw_size;
};

// The file offset of a span [rva, rva + size), or false when no section
// holds all of it in the file.
bool MapRva(const std::vector<Section>& sections, const View& file, uint32_t rva, uint32_t size, size_t* offset) {
  for (const Section& s : sections) {
    // A section's usable span in the file is the smaller of its virtual and raw sizes, or the raw
    // size when the virtual size is 0.
    uint32_t extent = s.virtual_size > s.raw_size ? s.raw_size : s.virtual_size;
    if (extent == 0) extent = s.raw_size;
    if (rva < s.virtual_address) continue;
    uint32_t delta = rva - s.virtual_address;
    // Written as subtractions so rva + size cannot overflow. E.g. a section at 0x3000 with extent
    // 0x1200 holds rva 0x3100, size 0x100 (delta 0x100), found at raw_offset + 0x100.
    if (delta > extent || size > extent - delta) continue;
    size_t at = static_cast<size_t>(s.raw_offset) + delta;
    // The first section that holds the span decides: if its raw bytes run past the end of the
    // file, the result is false without trying later sections.
    if (!file.Has(at, size)) return false;
    *offset = at;
    return true;
  }
  return false;
}

struct DirEntry {
  uint32_t name;
  uint32_t target;
};

// The entries of one resource directory table at offset dir within the
// resource section.
bool ReadDirectory(const View& rsrc, uint32_t dir, std::vector<DirEntry>* out) {
  // A directory table has a 16-byte header whose last two 16-bit fields count the named and the
  // numbered entries; the 8-byte entries of both kinds follow it.
  if (!rsrc.Has(dir, 16)) return false;
  uint32_t count = static_cast<uint32_t>(rsrc.U16(dir + 12)) + rsrc.U16(dir + 14);
  // The whole entry array is checked before any entry is read, so a bad count fails the directory
  // instead of reading past rsrc.
  if (!rsrc.Has(dir + 16, static_cast<size_t>(count) * 8)) return false;
  // Cleared only after the checks, so on failure out keeps what it held.
  out->clear();
  for (uint32_t i = 0; i < count; ++i) {
    size_t e = dir + 16 + static_cast<size_t>(i) * 8;
    out->push_back({rsrc.U32(e), rsrc.U32(e + 4)});
  }
  return true;
}

}  // namespace

bool ReadResources(const Bytes& bytes, std::vector<Resource>* out, std::string* error) {
  // Emptied first so no list from an earlier call survives; a failure part way through the walk
  // still leaves the resources found before it.
  out->clear();
  View file{bytes.data(), bytes.size()};
  if (!file.Has(0, 0x40) || file.U16(0) != 0x5A4D) {
    *error = "not an MZ executable";
    return false;
  }
  // The DWORD at 0x3C of the MZ header is the file offset of the PE signature, which is followed
  // by the 20-byte file header, hence the 24 bytes checked.
  size_t pe = file.U32(0x3C);
  if (!file.Has(pe, 24) || file.U32(pe) != 0x00004550) {
    *error = "no PE signature";
    return false;
  }
  // NumberOfSections and SizeOfOptionalHeader sit at offsets 2 and 16 of the file header, which
  // starts 4 bytes after the signature.
  uint16_t section_count = file.U16(pe + 6);
  uint16_t optional_size = file.U16(pe + 20);
  size_t optional = pe + 24;
  if (!file.Has(optional, optional_size) || optional_size < 2) {
    *error = "truncated optional header";
    return false;
  }
  uint16_t magic = file.U16(optional);
  size_t directories;
  // The magic tells PE32 from PE32+; the data directory array starts 96 or 112 bytes into the
  // optional header, and the count of directories is the DWORD just before it.
  if (magic == 0x10B) {
    directories = 96;
  } else if (magic == 0x20B) {
    directories = 112;
  } else {
    *error = "unknown optional header magic";
    return false;
  }
  // Data directory 2 is the resource table.
  if (optional_size < directories + 3 * 8 || file.U32(optional + directories - 4) < 3) {
    *error = "no resource directory";
    return false;
  }
  // Each data directory is an RVA and a size, 8 bytes, so entry 2 starts 16 bytes in; the check
  // above requires room for entries 0 to 2 and a count of at least 3.
  uint32_t rsrc_rva = file.U32(optional + directories + 16);
  uint32_t rsrc_size = file.U32(optional + directories + 20);
  size_t section_table = optional + optional_size;
  // Section headers are 40 bytes each and follow the optional header, whose size comes from the
  // file header rather than from the magic.
  if (!file.Has(section_table, static_cast<size_t>(section_count) * 40)) {
    *error = "truncated section table";
    return false;
  }
  std::vector<Section> sections;
  for (uint16_t i = 0; i < section_count; ++i) {
    size_t s = section_table + static_cast<size_t>(i) * 40;
    // In a section header VirtualSize is at 8, VirtualAddress at 12, SizeOfRawData at 16 and
    // PointerToRawData at 20; they are stored in Section's field order.
    sections.push_back({file.U32(s + 12), file.U32(s + 8), file.U32(s + 20), file.U32(s + 16)});
  }
  size_t rsrc_offset = 0;
  if (rsrc_rva == 0 || rsrc_size == 0 || !MapRva(sections, file, rsrc_rva, rsrc_size, &rsrc_offset)) {
    *error = "the resource directory lies outside the file";
    return false;
  }
  // Offsets inside the resource tree are relative to the start of the resource directory, so rsrc
  // starts there and is limited to the directory size.
  View rsrc{bytes.data() + rsrc_offset, rsrc_size};

  // In a name field the high bit marks a string name; in a target field it marks a subdirectory,
  // whose offset is the remaining bits.
  const uint32_t kSubdirectory = 0x80000000u;
  std::vector<DirEntry> types, names, languages;
  if (!ReadDirectory(rsrc, 0, &types)) {
    *error = "damaged resource directory";
    return false;
  }
  for (const DirEntry& type : types) {
    // Only numbered types that lead to a subdirectory are walked; the others are skipped, not
    // treated as damage.
    if ((type.name & kSubdirectory) || !(type.target & kSubdirectory)) continue;  // named types
    if (!ReadDirectory(rsrc, type.target & ~kSubdirectory, &names)) {
      *error = "damaged resource type directory";
      return false;
    }
    for (const DirEntry& name : names) {
      if ((name.name & kSubdirectory) || !(name.target & kSubdirectory)) continue;  // named resources
      if (!ReadDirectory(rsrc, name.target & ~kSubdirectory, &languages)) {
        *error = "damaged resource name directory";
        return false;
      }
      for (const DirEntry& language : languages) {
        // The third level must point at a 16-byte data entry, not a directory; its first two
        // DWORDs are the data's RVA and size.
        uint32_t entry = language.target;
        if ((entry & kSubdirectory) || !rsrc.Has(entry, 16)) {
          *error = "damaged resource data entry";
          return false;
        }
        Resource r;
        r.type = type.name;
        r.id = name.name;
        r.language = language.name;
        uint32_t data_rva = rsrc.U32(entry);
        uint32_t data_size = rsrc.U32(entry + 4);
        size_t data_offset = 0;
        // The data address is an RVA in the whole image, not an offset in rsrc, so it is mapped
        // through the sections again.
        if (!MapRva(sections, file, data_rva, data_size, &data_offset)) {
          *error = "resource data lies outside the file";
          return false;
        }
        // MapRva has checked that data_size bytes exist at data_offset, so the copy stays inside
        // bytes.
        r.data.assign(bytes.begin() + data_offset, bytes.begin() + data_offset + data_size);
        out->push_back(std::move(r));
      }
    }
  }
  return true;
}

bool DecodeDialog(const Bytes& data, Dialog* out, std::string* error) {
  *out = Dialog();
  Cursor in{{data.data(), data.size()}};
  const uint32_t kSetFont = 0x40;  // DS_SETFONT
  uint16_t count = 0;
  // An extended template starts with version 1 and signature 0xFFFF; a classic one starts with its
  // style, and the two forms store style and extended style in opposite order.
  if (data.size() >= 4 && in.view.U16(0) == 1 && in.view.U16(2) == 0xFFFF) {
    out->extended = true;
    in.pos = 4;
    in.U32();  // help id
    out->ex_style = in.U32();
    out->style = in.U32();
  } else {
    out->style = in.U32();
    out->ex_style = in.U32();
  }
  // From the item count on, both forms share one layout up to the font block.
  count = in.U16();
  out->x = static_cast<int16_t>(in.U16());
  out->y = static_cast<int16_t>(in.U16());
  out->cx = static_cast<int16_t>(in.U16());
  out->cy = static_cast<int16_t>(in.U16());
  out->menu = ReadNameOrId(&in);
  out->window_class = ReadClass(&in);
  out->title = ReadString(&in);
  // The font block exists only when DS_SETFONT is set; weight, italic and charset exist only in
  // the extended form.
  if (out->style & kSetFont) {
    out->point_size = in.U16();
    if (out->extended) {
      out->weight = in.U16();
      out->italic = in.U8();
      out->charset = in.U8();
    }
    out->face = ReadString(&in);
  }
  // The loop stops at the first failed read, so a count larger than the data holds ends with the
  // error below.
  for (uint16_t i = 0; i < count && in.ok; ++i) {
    // Each item starts on a 4-byte boundary counted from the template's start.
    in.AlignTo4();
    DialogItem item;
    if (out->extended) {
      item.help_id = in.U32();
      item.ex_style = in.U32();
      item.style = in.U32();
    } else {
      item.style = in.U32();
      item.ex_style = in.U32();
    }
    item.x = static_cast<int16_t>(in.U16());
    item.y = static_cast<int16_t>(in.U16());
    item.cx = static_cast<int16_t>(in.U16());
    item.cy = static_cast<int16_t>(in.U16());
    // Extended items store a 32-bit id; classic ones a 16-bit id, sign-extended so 0xFFFF reads as
    // -1.
    item.id = out->extended ? static_cast<int32_t>(in.U32()) : static_cast<int16_t>(in.U16());
    item.window_class = ReadClass(&in);
    item.title = ReadNameOrId(&in);
    item.extra_count = in.U16();
    // The creation data is skipped unread; moving pos does not check the size, so the next line
    // compares it with the size.
    in.pos += item.extra_count;
    if (in.ok && in.pos > data.size()) in.ok = false;
    // On failure the item is still appended, with zeros for fields past the end, and the function
    // returns false.
    out->items.push_back(item);
  }
  if (!in.ok) {
    *error = "truncated dialog template";
    return false;
  }
  return true;
}

namespace {

// A popup item has no id field and is followed by its own item list; kEnd marks the last item of a
// list.
const uint16_t kPopup = 0x10;
const uint16_t kEnd = 0x80;

// Items up to and including the one marked MF_END; popups recurse.
bool ReadMenuItems(Cursor* in, int depth, std::vector<MenuItem>* out) {
  // Nesting deeper than 16 popups is refused, which bounds the recursion on damaged data.
  if (depth > 16) return false;
  for (;;) {
    MenuItem item;
    item.flags = in->U16();
    // Popup items store no id, so theirs stays 0.
    if (!(item.flags & kPopup)) item.id = in->U16();
    item.text = ReadString(in);
    // The loop ends only at an item with kEnd, so running out of bytes before one fails the menu.
    if (!in->ok) return false;
    if ((item.flags & kPopup) && !ReadMenuItems(in, depth + 1, &item.children)) return false;
    bool last = item.flags & kEnd;
    out->push_back(std::move(item));
    if (last) return true;
  }
}

}  // namespace

bool DecodeMenu(const Bytes& data, std::vector<MenuItem>* out, std::string* error) {
  out->clear();
  Cursor in{{data.data(), data.size()}};
  uint16_t version = in.U16();
  uint16_t header = in.U16();
  // The first word is the version, 0 for a standard menu; the second is the byte count from the
  // end of the header to the first item.
  if (!in.ok || version != 0) {
    *error = "not a standard menu template";
    return false;
  }
  // Not checked here; the first item's read fails if the offset runs past the end.
  in.pos += header;
  if (!ReadMenuItems(&in, 0, out)) {
    *error = "truncated or damaged menu template";
    return false;
  }
  return true;
}

bool DecodeGroupIcon(const Bytes& data, std::vector<IconEntry>* out, std::string* error) {
  out->clear();
  Cursor in{{data.data(), data.size()}};
  // The group header is reserved 0, type 1 for icons, then the entry count; each entry that
  // follows is 14 bytes.
  uint16_t reserved = in.U16();
  uint16_t type = in.U16();
  uint16_t count = in.U16();
  if (!in.ok || reserved != 0 || type != 1) {
    *error = "not an icon group";
    return false;
  }
  // All count entries are read and appended even after the data runs out; the reads then give
  // zeros and ok is tested once after the loop.
  for (uint16_t i = 0; i < count; ++i) {
    IconEntry e;
    e.width = in.U8();
    e.height = in.U8();
    // A stored width or height of 0 stands for 256.
    if (e.width == 0) e.width = 256;
    if (e.height == 0) e.height = 256;
    in.U8();   // colour count
    in.U8();   // reserved
    in.U16();  // planes
    e.bit_count = in.U16();
    in.U32();  // bytes in resource
    e.icon_id = in.U16();
    out->push_back(e);
  }
  if (!in.ok) {
    *error = "truncated icon group";
    return false;
  }
  return true;
}

}  // namespace pe
