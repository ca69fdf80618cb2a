// The scenario language's expectations: "expect WHAT ...", one check per
// WHAT, looked up in one table.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <set>
#include <sstream>

#include "refhost/win/host_app.h"
#include "refhost/win/scenario.h"
#include "refhost/win/scenario_steps.h"
#include "refhost/win/ui_driver.h"

namespace {

// Splits on newlines and drops a trailing carriage return, so CRLF and LF text compare alike; a
// final newline adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

// The lines of a dump whose first word is one of the sections.
std::vector<std::string> Sections(const std::string& dump, const std::set<std::string>& sections) {
  // A line's first word is its text up to the first space, or the whole line if it has none. The
  // kept lines stay in dump order, which is what the pairwise comparison in ExpectSame relies on.
  std::vector<std::string> kept;
  for (const std::string& l : Lines(dump))
    if (sections.count(l.substr(0, l.find(' '))) != 0) kept.push_back(l);
  return kept;
}

// Used in failure messages: each line is indented under "    | ", and "..." marks that more lines
// were cut.
std::string Head(const std::string& text, int lines) {
  std::vector<std::string> all = Lines(text);
  std::string out;
  for (int i = 0; i < static_cast<int>(all.size()) && i < lines; ++i) out += "\n    | " + all[static_cast<size_t>(i)];
  if (static_cast<int>(all.size()) > lines) out += "\n    | ...";
  return out;
}

bool ReadBytes(const std::string& path, std::string* text) {
  // Reads the file as raw bytes, appending to text without clearing it; the UTF-8 path is
  // converted to ANSI for fopen.
  FILE* f = fopen(Utf8ToAnsiText(path).c_str(), "rb");
  if (f == nullptr) return false;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text->append(buffer, n);
  fclose(f);
  return true;
}

typedef STEP_RESULT (*CHECK_FN)(STEP& s);

// The message is built even when the check passes and is used only on failure.
STEP_RESULT Expected(STEP& s, bool ok, const std::string& why) { return ok ? STEP_DONE : Fail(s, why); }

STEP_RESULT ExpectPlugin(STEP& s, bool present) {
  bool ok;
  std::string d = Dump(s, &ok);
  if (!ok) return STEP_FAIL;
  // The text is every word after the check's name, joined; each dump line is searched for it as a
  // substring.
  std::string text = JoinUnquoted(s.args, 1);
  bool found = false;
  for (const std::string& l : Lines(d)) found = found || l.find(text) != std::string::npos;
  if (found == present) return STEP_DONE;
  return Fail(s, std::string(present ? "no line of the plug-in's state has" : "a line of the plug-in's state has") +
                     " \"" + text + "\":" + Head(d, 60));
}

STEP_RESULT ExpectPluginHas(STEP& s) { return ExpectPlugin(s, true); }
STEP_RESULT ExpectPluginLacks(STEP& s) { return ExpectPlugin(s, false); }

// Two lines alike: word by word, numbers within the tolerance, the words
// of the named fields left out (FIELD, or SECTION.FIELD for the lines of one
// section only).
bool Alike(const std::string& a, const std::string& b, float tolerance, const std::set<std::string>& excepted) {
  // With no tolerance and no exceptions, lines must match byte for byte.
  if (tolerance == 0 && excepted.empty()) return a == b;
  // The section is taken from line a only; b's first word is still compared as an ordinary word
  // below.
  std::string section = a.substr(0, a.find(' '));
  std::set<std::string> except;
  // A dotted exception applies only to lines of its section: "bone.pos" drops pos in bone lines,
  // while "pos" drops it everywhere.
  for (const std::string& e : excepted) {
    size_t dot = e.find('.');
    if (dot == std::string::npos) except.insert(e);
    else if (e.compare(0, dot, section) == 0) except.insert(e.substr(dot + 1));
  }
  auto words = [&except](const std::string& line) {
    std::vector<std::string> out;
    std::string w;
    // Spaces and parentheses both separate words, and an extra virtual space after the end flushes
    // the last word. For example, "object a pos=(1 2 3) v=4" gives object, a, pos=, 1, 2, 3, v=4.
    for (size_t i = 0; i <= line.size(); ++i) {
      char c = i < line.size() ? line[i] : ' ';
      if (c == ' ' || c == '(' || c == ')') {
        if (!w.empty()) out.push_back(w);
        w.clear();
      } else {
        w += c;
      }
    }
    std::vector<std::string> kept;
    bool skipping = false;
    for (const std::string& x : out) {
      size_t eq = x.find('=');
      // A word containing '=' starts a field, and an excepted field hides itself and every
      // following word up to the next field. With except pos, the words pos=, 1, 2, 3 go and v=4
      // stays.
      if (eq != std::string::npos) skipping = except.count(x.substr(0, eq)) != 0;
      if (!skipping) kept.push_back(x);
    }
    return kept;
  };
  std::vector<std::string> wa = words(a), wb = words(b);
  // After exceptions the lines must have the same number of words.
  if (wa.size() != wb.size()) return false;
  for (size_t i = 0; i < wa.size(); ++i) {
    size_t ea = wa[i].find('='), eb = wb[i].find('=');
    std::string x = ea == std::string::npos ? wa[i] : wa[i].substr(ea + 1);
    std::string y = eb == std::string::npos ? wb[i] : wb[i].substr(eb + 1);
    // Plain words have an empty field name, so two numbers compare as numbers only when their
    // field names match.
    bool same_field = wa[i].substr(0, ea == std::string::npos ? 0 : ea) == wb[i].substr(0, eb == std::string::npos ? 0 : eb);
    float fx, fy;
    // Flags and identifiers in hexadecimal are words, not quantities.
    bool numbers = same_field && x.compare(0, 2, "0x") != 0 && ParseFloat(x, &fx) && ParseFloat(y, &fy);
    // With tolerance 0.01, x=1.000 and x=1.004 are alike, but x=0x10 and x=0x11 differ as words.
    if (numbers ? fabsf(fx - fy) > tolerance : wa[i] != wb[i]) return false;
  }
  return true;
}

// expect same-as NAME [SECTION...] [within TOLERANCE] [except FIELD...]
STEP_RESULT ExpectSame(STEP& s, bool same) {
  // The saved dump is one that the dump command stored under that name.
  auto it = Run().dumps.find(Arg(s, 1));
  if (it == Run().dumps.end()) return Fail(s, "no dump named " + Arg(s, 1));
  bool ok;
  std::string d = Dump(s, &ok);
  if (!ok) return STEP_FAIL;
  std::set<std::string> sections, except;
  float tolerance = 0;
  // "within" takes the next word as the tolerance, and "except" swallows every remaining word. Any
  // other word names a section.
  for (size_t i = 2; i < s.args.size(); ++i) {
    if (Arg(s, i) == "within") {
      if (!Float(s, ++i, &tolerance)) return STEP_FAIL;
    } else if (Arg(s, i) == "except") {
      while (++i < s.args.size()) except.insert(Arg(s, i));
    } else {
      sections.insert(Arg(s, i));
    }
  }
  // This default set applies only when no section was named.
  if (sections.empty())
    sections = {"current", "bone", "motion", "key", "object", "morph", "morph-key", "shape", "group", "weight"};
  std::vector<std::string> a = Sections(it->second, sections), b = Sections(d, sections);
  // Both dumps must have the same number of kept lines, compared pairwise in order.
  bool equal = a.size() == b.size();
  for (size_t i = 0; equal && i < a.size(); ++i) equal = Alike(a[i], b[i], tolerance, except);
  if (equal == same) return STEP_DONE;
  if (!same) return Fail(s, "the plug-in's state is still that of " + Arg(s, 1));
  size_t i = 0;
  while (i < a.size() && i < b.size() && Alike(a[i], b[i], tolerance, except)) ++i;
  return Fail(s, "the plug-in's state differs from " + Arg(s, 1) + " at line " + std::to_string(i + 1) +
                     ":\n    was: " + (i < a.size() ? a[i] : "(nothing)") + "\n    now: " + (i < b.size() ? b[i] : "(nothing)"));
}

STEP_RESULT ExpectSameAs(STEP& s) { return ExpectSame(s, true); }
STEP_RESULT ExpectDiffers(STEP& s) { return ExpectSame(s, false); }

STEP_RESULT ExpectNumber(STEP& s, long actual, const char* what) {
  long v;
  // The expected number is the first word after the check's name.
  if (!Int(s, 1, &v)) return STEP_FAIL;
  return Expected(s, v == actual, std::string(what) + " is " + std::to_string(actual) + ", not " + std::to_string(v));
}

STEP_RESULT ExpectResult(STEP& s) { return ExpectNumber(s, App().last_result, "the last event's answer"); }
STEP_RESULT ExpectHostState(STEP& s) { return ExpectNumber(s, RefHost().undo_state, "the host's undo state"); }
// expect host-states 0,1,2: the states the host's history keeps.
STEP_RESULT ExpectHostStates(STEP& s) {
  std::string kept;
  // The history's numbers are joined with commas and no spaces, then compared as a string, so
  // "expect host-states 0,1,2" must be written exactly like that.
  for (int n : App().session.history.Numbers()) kept += (kept.empty() ? "" : ",") + std::to_string(n);
  return Expected(s, kept == Arg(s, 1), "the host keeps the states " + kept);
}

STEP_RESULT ExpectSaveUid(STEP& s) { return ExpectNumber(s, App().last_save_uid, "save_uid of the last save"); }
STEP_RESULT ExpectObjects(STEP& s) {
  return ExpectNumber(s, static_cast<long>(RefHost().document->objects.size()), "the number of document objects");
}

// Counts the entries whose instant flag is zero; the material overload below counts the same way.
long Lasting(const std::vector<RH_OBJECT*>& list) {
  long n = 0;
  for (const RH_OBJECT* o : list) n += o->instant ? 0 : 1;
  return n;
}

long Lasting(const std::vector<RH_MATERIAL*>& list) {
  long n = 0;
  for (const RH_MATERIAL* m : list) n += m->instant ? 0 : 1;
  return n;
}

STEP_RESULT ExpectDrawObjects(STEP& s) {
  return ExpectNumber(s, Lasting(RefHost().document->draw_objects), "the number of lasting drawing objects");
}

STEP_RESULT ExpectDrawMaterials(STEP& s) {
  return ExpectNumber(s, Lasting(RefHost().document->draw_materials), "the number of lasting drawing materials");
}

// expect requests CODE N [key=value ...]: requests since the mark, only
// those whose integer keys have the values given (instant=0).
STEP_RESULT ExpectRequests(STEP& s) {
  long code, n;
  if (!Int(s, 1, &code) || !Int(s, 2, &n)) return STEP_FAIL;
  std::vector<std::pair<std::string, long>> filters;
  for (size_t i = 3; i < s.args.size(); ++i) {
    std::string f = Arg(s, i);
    size_t eq = f.find('=');
    long v;
    if (eq == std::string::npos || !ParseInt(f.substr(eq + 1), &v)) return Fail(s, "expected key=number, not " + f);
    filters.emplace_back(f.substr(0, eq), v);
  }
  // Only requests recorded from the mark on are counted.
  const std::vector<RH_REQUEST>& all = RefHost().requests;
  long count = 0;
  for (size_t i = Run().mark_requests; i < all.size(); ++i) {
    if (all[i].code != code) continue;
    bool match = true;
    for (const auto& f : filters) {
      // Each filter needs the key present, holding an integer, with that value; with no filters,
      // every request of the code counts.
      const RH_REQUEST_KEY* k = all[i].Find(f.first.c_str());
      match = match && k != nullptr && k->has_int && k->int_value == f.second;
    }
    count += match ? 1 : 0;
  }
  return Expected(s, count == n, "request " + Arg(s, 1) + " came " + std::to_string(count) + " time(s) since the mark");
}

STEP_RESULT ExpectEvents(STEP& s) {
  long code, n;
  if (!Int(s, 1, &code) || !Int(s, 2, &n)) return STEP_FAIL;
  const std::vector<int>& all = App().event_codes;
  long count = 0;
  // Nested events are counted too, since HostEvent records every call.
  for (size_t i = Run().mark_events; i < all.size(); ++i) count += all[i] == code ? 1 : 0;
  return Expected(s, count == n, "event " + Arg(s, 1) + " was sent " + std::to_string(count) + " time(s) since the mark");
}

STEP_RESULT ExpectObject(STEP& s) {
  RH_OBJECT* o = Object(s, Arg(s, 1), nullptr);
  if (o == nullptr) return STEP_FAIL;
  std::string state = Arg(s, 2);
  if (state != "visible" && state != "hidden") return Fail(s, "expect object NAME visible|hidden");
  // Any non-zero value counts as visible, and the message shows the raw value.
  bool visible = o->visible != 0;
  return Expected(s, visible == (state == "visible"),
                  "the object " + Arg(s, 1) + " is " + (visible ? "visible" : "hidden") + " (" + std::to_string(o->visible) + ")");
}

STEP_RESULT ExpectVertex(STEP& s) {
  RH_OBJECT* o = Object(s, Arg(s, 1), nullptr);
  long i;
  float x, y, z;
  if (o == nullptr || !Int(s, 2, &i) || !Float(s, 3, &x) || !Float(s, 4, &y) || !Float(s, 5, &z)) return STEP_FAIL;
  if (i < 0 || i >= static_cast<long>(o->vertices.size())) return Fail(s, "no such vertex");
  MQPoint p = o->vertices[static_cast<size_t>(i)].pos;
  // Each axis must lie within 1e-4 of the expected coordinate.
  bool ok = fabsf(p.x - x) < 1e-4f && fabsf(p.y - y) < 1e-4f && fabsf(p.z - z) < 1e-4f;
  char text[128];
  snprintf(text, sizeof text, "the vertex is at %g %g %g", p.x, p.y, p.z);
  return Expected(s, ok, text);
}

STEP_RESULT ExpectFile(STEP& s) {
  std::string text;
  std::string path = ResolvePath(Arg(s, 1), true);
  if (!ReadBytes(path, &text)) return Fail(s, "cannot read " + path);
  std::string how = Arg(s, 2), wanted = JoinUnquoted(s.args, 3);
  if (how != "contains" && how != "lacks") return Fail(s, "expect file PATH contains|lacks TEXT");
  // A byte-level substring search of the raw file against the script's UTF-8 text.
  bool found = text.find(wanted) != std::string::npos;
  return Expected(s, found == (how == "contains"), path + (found ? " has " : " lacks ") + "\"" + wanted + "\"");
}

STEP_RESULT ExpectVisible(STEP& s) {
  SCN_TARGET t;
  // The window must exist; the Window helper fails the step otherwise.
  HWND w = Window(s, s.args[1], &t);
  if (w == nullptr) return STEP_FAIL;
  return Expected(s, IsWindowVisible(w) != FALSE, "the window is hidden");
}

STEP_RESULT ExpectHidden(STEP& s) {
  SCN_TARGET t;
  if (!ParseTarget(s.args[1], &t, &s.error)) return STEP_FAIL;
  std::string unused;
  // FindTarget's error is discarded, so a window that does not exist counts as hidden.
  HWND w = FindTarget(t, &unused);
  return Expected(s, w == nullptr || !IsWindowVisible(w), "the window is visible");
}

STEP_RESULT ExpectAbsent(STEP& s) {
  SCN_TARGET t;
  if (!ParseTarget(s.args[1], &t, &s.error)) return STEP_FAIL;
  std::string unused;
  HWND w = FindTarget(t, &unused);
  // The message also notes when the window that should be absent is visible.
  return Expected(s, w == nullptr, "the window exists" + std::string(w != nullptr && IsWindowVisible(w) ? " and is visible" : ""));
}

STEP_RESULT ExpectText(STEP& s, bool exact) {
  SCN_TARGET t;
  HWND w = Window(s, s.args[1], &t);
  if (w == nullptr) return STEP_FAIL;
  // The text to match is every word from the third on, joined, and is either compared exactly or
  // searched for as a substring.
  std::string text = WindowText(w), wanted = JoinUnquoted(s.args, 2);
  bool ok = exact ? text == wanted : text.find(wanted) != std::string::npos;
  return Expected(s, ok, "the window's text is \"" + text + "\"");
}

STEP_RESULT ExpectTextIs(STEP& s) { return ExpectText(s, true); }
STEP_RESULT ExpectTextHas(STEP& s) { return ExpectText(s, false); }

STEP_RESULT ExpectFlag(STEP& s, bool actual, const char* what) {
  bool wanted;
  // The wanted state is on, off, 1 or 0, given after the target.
  if (!OnOff(s, 2, &wanted)) return STEP_FAIL;
  return Expected(s, actual == wanted, std::string("the control is ") + (actual ? "" : "not ") + what);
}

STEP_RESULT ExpectChecked(STEP& s) {
  SCN_TARGET t;
  HWND w = Window(s, s.args[1], &t);
  if (w == nullptr) return STEP_FAIL;
  // Only BST_CHECKED counts as checked; an indeterminate box reads as not checked.
  return ExpectFlag(s, SendMessageA(w, BM_GETCHECK, 0, 0) == BST_CHECKED, "checked");
}

STEP_RESULT ExpectEnabled(STEP& s) {
  SCN_TARGET t;
  HWND w = Window(s, s.args[1], &t);
  if (w == nullptr) return STEP_FAIL;
  return ExpectFlag(s, IsWindowEnabled(w) != FALSE, "enabled");
}

STEP_RESULT ExpectFocus(STEP& s) {
  SCN_TARGET t;
  HWND w = Window(s, s.args[1], &t);
  if (w == nullptr) return STEP_FAIL;
  HWND focus = GetFocus();
  // On failure, the message names the text of the focused window's top-level window, or "nothing".
  return Expected(s, focus != nullptr && IsWithin(focus, w),
                  "the focus is in \"" + (focus != nullptr ? WindowText(GetAncestor(focus, GA_ROOT)) : std::string("nothing")) + "\"");
}

STEP_RESULT ExpectPixel(STEP& s) {
  SCN_TARGET t;
  HWND w;
  POINT p;
  if (!Point(s, s.args[1], &t, &w, &p)) return STEP_FAIL;
  std::string colour = Arg(s, 2);
  long wanted, tolerance = 0;
  // The colour must be exactly # plus six hex digits, parsed by prefixing 0x.
  if (colour.size() != 7 || colour[0] != '#' || !ParseInt("0x" + colour.substr(1), &wanted))
    return Fail(s, "colours are #RRGGBB");
  if (s.args.size() > 3 && !Int(s, 3, &tolerance)) return STEP_FAIL;
  // Until the window has painted, the step retries at the next idle tick instead of failing.
  if (!Painted(s, w)) return STEP_RETRY;
  unsigned rgb;
  if (!ScreenPixel(p, &rgb)) return Fail(s, "cannot read the screen");
  bool ok = true;
  // The shifts 0, 8 and 16 compare three bytes of both values, each within the tolerance. With
  // #808080 and a tolerance of 2, #818280 passes and #838080 fails.
  for (int shift = 0; shift <= 16; shift += 8) {
    long a = static_cast<long>((rgb >> shift) & 0xFF), b = (wanted >> shift) & 0xFF;
    ok = ok && labs(a - b) <= tolerance;
  }
  char text[64];
  snprintf(text, sizeof text, "the pixel is #%06X", rgb);
  return Expected(s, ok, text);
}

STEP_RESULT ExpectPosition(STEP& s) {
  SCN_TARGET t;
  HWND w = Window(s, s.args[1], &t);
  long x, y;
  if (w == nullptr || !Int(s, 2, &x) || !Int(s, 3, &y)) return STEP_FAIL;
  RECT r;
  // The position is the window's top-left corner in screen coordinates.
  GetWindowRect(w, &r);
  return Expected(s, r.left == x && r.top == y,
                  "the window is at " + std::to_string(r.left) + "," + std::to_string(r.top));
}

// expect registry NAME dword N | sz TEXT | absent | type T
STEP_RESULT ExpectRegistry(STEP& s) {
  DWORD type = 0;
  std::vector<BYTE> bytes;
  bool present = RegistryGet(Arg(s, 1), &type, &bytes);
  std::string how = Arg(s, 2);
  // "absent" is decided first; every other form needs the value to be present.
  if (how == "absent") return Expected(s, !present, Arg(s, 1) + " is present");
  if (!present) return Fail(s, Arg(s, 1) + " is absent");
  if (how == "type") {
    long t;
    if (!Int(s, 3, &t)) return STEP_FAIL;
    return Expected(s, static_cast<long>(type) == t, Arg(s, 1) + " has type " + std::to_string(type));
  }
  if (how == "dword") {
    long v;
    if (!Int(s, 3, &v)) return STEP_FAIL;
    // A value is a DWORD only with type REG_DWORD and exactly 4 bytes. It is compared as a signed
    // 32-bit number, so "dword -1" matches all bits set.
    if (type != REG_DWORD || bytes.size() != 4) return Fail(s, Arg(s, 1) + " is not a DWORD");
    int32_t actual;
    memcpy(&actual, bytes.data(), 4);
    return Expected(s, actual == v, Arg(s, 1) + " is " + std::to_string(actual));
  }
  if (how == "sz") {
    if (type != REG_SZ) return Fail(s, Arg(s, 1) + " is not a string");
    std::string text(bytes.begin(), bytes.end());
    // The string is cut at its first NUL and converted from ANSI before comparing.
    text = text.substr(0, text.find('\0'));
    return Expected(s, AnsiToUtf8Text(text) == JoinUnquoted(s.args, 3), Arg(s, 1) + " is \"" + AnsiToUtf8Text(text) + "\"");
  }
  return Fail(s, "expect registry NAME dword N | sz TEXT | absent | type T");
}

// expect menu-item ID enabled|disabled|checked|unchecked|text TEXT
STEP_RESULT ExpectMenuItem(STEP& s) {
  long id;
  if (!Int(s, 1, &id)) return STEP_FAIL;
  HMENU menu = OpenMenu(nullptr);
  if (menu == nullptr) return Fail(s, "no menu is open");
  int pos = MenuItemPosition(menu, static_cast<int>(id));
  if (pos < 0) return Fail(s, "the open menu has no item " + Arg(s, 1));
  UINT state = GetMenuState(menu, static_cast<UINT>(pos), MF_BYPOSITION);
  std::string how = Arg(s, 2);
  // Either the grayed flag or the disabled flag counts as greyed.
  bool greyed = (state & (MF_GRAYED | MF_DISABLED)) != 0, checked = (state & MF_CHECKED) != 0;
  if (how == "enabled") return Expected(s, !greyed, "the item is greyed");
  if (how == "disabled") return Expected(s, greyed, "the item is enabled");
  if (how == "checked") return Expected(s, checked, "the item is not checked");
  if (how == "unchecked") return Expected(s, !checked, "the item is checked");
  if (how == "text") {
    wchar_t text[256] = L"";
    // The menu text is read as wide characters, up to 255 of them.
    GetMenuStringW(menu, static_cast<UINT>(pos), text, 256, MF_BYPOSITION);
    std::string actual = WideToUtf8(text);
    return Expected(s, actual == JoinUnquoted(s.args, 3), "the item says \"" + actual + "\"");
  }
  return Fail(s, "expect menu-item ID enabled|disabled|checked|unchecked|text TEXT");
}

// expect shell-open PATH: the last file the plug-in asked the shell to open
// is PATH (both taken as full paths; Windows compares them without case).
STEP_RESULT ExpectShellOpen(STEP& s) {
  const std::vector<HOST_APP::SHELL_OPEN>& opens = App().shell_opens;
  if (opens.empty()) return Fail(s, "the plug-in asked the shell to open nothing");
  const HOST_APP::SHELL_OPEN& last = opens.back();
  // The message shows the verb, the name as the plug-in passed it, the full path and whether that
  // file existed.
  std::string wanted = ResolvePath(JoinUnquoted(s.args, 1), false), actual = AnsiToUtf8Text(last.full_path);
  return Expected(s, last.verb == "open" && _stricmp(actual.c_str(), wanted.c_str()) == 0,
                  "the plug-in asked the shell to " + last.verb + " \"" + AnsiToUtf8Text(last.file) + "\" (" + actual +
                      (last.found ? ", there)" : ", not there)"));
}

// min_args counts the words after the check's name, and Expect enforces it before calling. That is
// why the checks can index s.args[1] directly: for example, vertex needs an object, an index, x, y
// and z.
const struct {
  const char* name;
  int min_args;  // after the check's name
  CHECK_FN run;
} kChecks[] = {
    {"plugin", 1, ExpectPluginHas},         {"no-plugin", 1, ExpectPluginLacks},
    {"same-as", 1, ExpectSameAs},           {"differs-from", 1, ExpectDiffers},
    {"result", 1, ExpectResult},            {"host-state", 1, ExpectHostState},
    {"host-states", 1, ExpectHostStates},
    {"save-uid", 1, ExpectSaveUid},         {"objects", 1, ExpectObjects},
    {"object", 2, ExpectObject},            {"vertex", 5, ExpectVertex},
    {"draw-objects", 1, ExpectDrawObjects}, {"draw-materials", 1, ExpectDrawMaterials},
    {"requests", 2, ExpectRequests},        {"events", 2, ExpectEvents},
    {"file", 3, ExpectFile},                {"visible", 1, ExpectVisible},
    {"hidden", 1, ExpectHidden},            {"absent", 1, ExpectAbsent},
    {"text", 1, ExpectTextIs},              {"text-contains", 2, ExpectTextHas},
    {"checked", 2, ExpectChecked},          {"enabled", 2, ExpectEnabled},
    {"focus", 1, ExpectFocus},              {"pixel", 2, ExpectPixel},
    {"position", 3, ExpectPosition},        {"registry", 2, ExpectRegistry},
    {"menu-item", 2, ExpectMenuItem},       {"drawn", 2, ExpectDrawn},
    {"shell-open", 1, ExpectShellOpen},
};

}  // namespace

STEP_RESULT Expect(STEP& s) {
  std::string name = Arg(s, 0);
  for (const auto& c : kChecks) {
    if (name != c.name) continue;
    // args[0] is the check's name, hence the minus one.
    if (static_cast<int>(s.args.size()) - 1 < c.min_args) return Fail(s, "too few words for expect " + name);
    // The first entry whose name matches runs; a name no entry has falls through to the failure
    // below.
    return c.run(s);
  }
  return Fail(s, "unknown expectation " + name);
}
