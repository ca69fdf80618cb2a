/*
 * Turns scenario script text into lines of words, expands repeat blocks, and parses number and
 * target words for the runner. ParseScript splits each physical line with SplitLine, keeps its
 * text up to any comment, drops lines without words, then passes the list to ExpandRepeats, which
 * copies repeat bodies recursively and substitutes $I. Words keep their quotes until Unquote
 * strips them. ParseTarget reads TARGET[/CONTROL][@POINT] with the help of ParseInt and
 * ParseNumbers. The first failure stops parsing and leaves its message in the error string.
 */
#include "refhost/scenario_script.h"

#include <errno.h>
#include <stdlib.h>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A comment starts with '#' at the start of a line, or with '#' and a
// blank after a blank ("#RRGGBB" is a word).
bool CommentAt(const std::string& line, size_t i) {
  if (line[i] != '#') return false;
  size_t first = 0;
  while (first < line.size() && IsBlank(line[first])) ++first;
  // Any '#' that is the first non-blank character starts a comment, so a colour word cannot open a
  // line.
  if (i == first) return true;
  // In "fill #ff0000" the '#' is followed by 'f' and stays part of a word, while in "x # note" it
  // starts a comment. A '#' that ends the line after a blank also counts.
  return i > 0 && IsBlank(line[i - 1]) && (i + 1 == line.size() || IsBlank(line[i + 1]));
}

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && IsBlank(s[a])) ++a;
  while (b > a && IsBlank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

}  // namespace

bool SplitLine(const std::string& line, std::vector<std::string>* words, std::string* error) {
  words->clear();
  size_t i = 0, n = line.size();
  for (;;) {
    while (i < n && IsBlank(line[i])) ++i;
    // The comment test only runs where a word would start, and a quoted part is swallowed whole by
    // its word, so a '#' inside quotes never ends the line here.
    if (i >= n || CommentAt(line, i)) return true;
    std::string word;
    // A quote may sit in the middle of a word: a"b c"d is one word, quotes kept.
    while (i < n && !IsBlank(line[i])) {
      if (line[i] != '"') {
        word += line[i++];
        continue;
      }
      // A quoted part runs to the next unescaped quote, blanks and all.
      word += line[i++];
      bool closed = false;
      while (i < n) {
        char c = line[i++];
        word += c;
        // A backslash takes the next character with it, so \" does not close the quote. A
        // backslash as the last character leaves the quote open.
        if (c == '\\' && i < n) {
          word += line[i++];
          continue;
        }
        if (c == '"') {
          closed = true;
          break;
        }
      }
      if (!closed) {
        *error = "unterminated quote";
        return false;
      }
    }
    words->push_back(word);
  }
}

namespace {

// "repeat N" ... "end": the lines between, N times over; "$I" in them is
// the round, 1 to N. Repeats nest.
bool ExpandRepeats(std::vector<SCN_LINE>* lines, std::string* error) {
  std::vector<SCN_LINE> out;
  for (size_t i = 0; i < lines->size(); ++i) {
    const SCN_LINE& line = (*lines)[i];
    std::string where = "line " + std::to_string(line.number) + ": ";
    // words[0] is read unguarded, which relies on ParseScript having dropped wordless lines. An
    // end that belongs to a repeat is skipped by i = end, so any end reached here has no repeat.
    if (line.words[0] == "end") {
      *error = where + "end without repeat";
      return false;
    }
    if (line.words[0] != "repeat") {
      out.push_back(line);
      continue;
    }
    long rounds = 0;
    // Zero rounds is allowed and drops the body entirely.
    if (line.words.size() != 2 || !ParseInt(line.words[1], &rounds) || rounds < 0 || rounds > 100000) {
      *error = where + "usage: repeat N (0 to 100000), the lines, end";
      return false;
    }
    size_t end = i + 1;
    // Nested repeats raise the depth. For "repeat 2, repeat 3, a, end, end", the scan stops at the
    // second end.
    for (int depth = 1; end < lines->size(); ++end) {
      const std::string& w = (*lines)[end].words[0];
      depth += w == "repeat" ? 1 : w == "end" ? -1 : 0;
      if (depth == 0) break;
    }
    if (end == lines->size()) {
      *error = where + "repeat without end";
      return false;
    }
    std::vector<SCN_LINE> body(lines->begin() + static_cast<long>(i) + 1, lines->begin() + static_cast<long>(end));
    if (!ExpandRepeats(&body, error)) return false;
    std::string round;
    auto put_round = [&round](std::string* w) {
      // The search resumes after the inserted digits, so they are never rescanned: "x$I$I" in
      // round 12 becomes "x1212".
      for (size_t at = w->find("$I"); at != std::string::npos; at = w->find("$I", at + round.size()))
        w->replace(at, 2, round);
    };
    for (long r = 1; r <= rounds; ++r) {
      round = std::to_string(r);
      // Each round takes a fresh copy of the body, so every round starts again from the text with
      // $I.
      for (SCN_LINE copy : body) {
        for (std::string& w : copy.words) put_round(&w);
        put_round(&copy.text);
        out.push_back(copy);
      }
    }
    i = end;
  }
  lines->swap(out);
  return true;
}

}  // namespace

bool ParseScript(const std::string& text, SCN_SCRIPT* script, std::string* error) {
  script->lines.clear();
  size_t start = 0;
  int number = 0;
  // The <= comparison lets an empty last line after a final newline be read. Every physical line
  // counts toward number, blank and comment lines included, so messages give the line in the file.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string raw = text.substr(start, end - start);
    ++number;
    // A byte-order mark is not part of the first word.
    if (number == 1 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.erase(0, 3);
    SCN_LINE line;
    line.number = number;
    std::string why;
    if (!SplitLine(raw, &line.words, &why)) {
      *error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    if (!line.words.empty()) {
      // The text as written, up to a comment outside quotes.
      bool quoted = false;
      size_t cut = raw.size();
      // This repeats SplitLine's quote and escape rules, so a '#' inside quotes does not cut the
      // kept text. Backslashes only escape inside quotes.
      for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && quoted) {
          ++i;
          continue;
        }
        if (raw[i] == '"') quoted = !quoted;
        if (!quoted && CommentAt(raw, i)) {
          cut = i;
          break;
        }
      }
      line.text = Trim(raw.substr(0, cut));
      script->lines.push_back(line);
    }
    if (end == text.size()) break;
    start = end + 1;
  }
  return ExpandRepeats(&script->lines, error);
}

std::string Unquote(const std::string& word) {
  std::string out;
  bool quoted = false;
  for (size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    // Outside quotes a backslash is kept as written. A lone quote simply toggles the state and is
    // dropped.
    if (quoted && c == '\\' && i + 1 < word.size()) {
      char e = word[++i];
      out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
      continue;
    }
    out += c;
  }
  return out;
}

bool ParseInt(const std::string& word, long* value) {
  if (word.empty()) return false;
  errno = 0;
  char* end = nullptr;
  // Base 0 takes decimal, 0x hex, and also reads a leading 0 as octal: "010" gives 8.
  long v = strtol(word.c_str(), &end, 0);
  // errno rejects values out of range for long, and the *end check rejects trailing text such as
  // "12px".
  if (errno != 0 || end == word.c_str() || *end != '\0') return false;
  *value = v;
  return true;
}

bool ParseFloat(const std::string& word, float* value) {
  if (word.empty()) return false;
  char* end = nullptr;
  float v = strtof(word.c_str(), &end);
  if (end == word.c_str() || *end != '\0') return false;
  *value = v;
  return true;
}

namespace {

// Exactly count comma-separated floats are required. With count 3, "1,2" fails because the last
// number has no comma after it, and "1,2,3,4" fails because the last number still finds one.
bool ParseNumbers(const std::string& text, float* out, int count) {
  size_t start = 0;
  for (int i = 0; i < count; ++i) {
    size_t comma = text.find(',', start);
    bool last = i == count - 1;
    if (last != (comma == std::string::npos)) return false;
    if (!ParseFloat(text.substr(start, last ? std::string::npos : comma - start), &out[i])) return false;
    start = comma + 1;
  }
  return true;
}

}  // namespace

bool ParseTarget(const std::string& word, SCN_TARGET* t, std::string* error) {
  *t = SCN_TARGET();
  size_t i = 0;
  if (!word.empty() && word[0] == '"') {
    size_t close = 1;
    while (close < word.size() && word[close] != '"') close += word[close] == '\\' ? 2 : 1;
    if (close >= word.size()) {
      *error = "unterminated caption in " + word;
      return false;
    }
    t->kind = SCN_TARGET::CAPTION;
    t->caption = Unquote(word.substr(0, close + 1));
    i = close + 1;
  } else {
    // The window name runs to the first '/' or '@', or to the end of the word.
    size_t end = word.find_first_of("/@");
    std::string name = word.substr(0, end);
    static const struct {
      const char* name;
      SCN_TARGET::KIND kind;
    } kNames[] = {{"main", SCN_TARGET::MAIN},     {"view", SCN_TARGET::VIEW}, {"objpanel", SCN_TARGET::OBJPANEL},
                  {"dialog", SCN_TARGET::DIALOG}, {"menu", SCN_TARGET::MENU}, {"screen", SCN_TARGET::SCREEN}};
    bool found = false;
    for (const auto& k : kNames)
      if (name == k.name) {
        t->kind = k.kind;
        found = true;
      }
    if (!found) {
      *error = "unknown window \"" + name + "\" (main, view, objpanel, dialog, menu, screen or a \"caption\")";
      return false;
    }
    i = end == std::string::npos ? word.size() : end;
  }
  if (i < word.size() && word[i] == '/') {
    size_t end = word.find('@', i);
    std::string control = word.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
    if (control.empty()) {
      *error = "empty control in " + word;
      return false;
    }
    t->has_control = true;
    long id;
    // A control that reads as a number, such as 1001 or 0x3E9, is an id. Anything else is a class
    // name.
    if (ParseInt(control, &id)) t->control_id = id;
    else t->control_class = control;
    i = end == std::string::npos ? word.size() : end;
  }
  if (i < word.size() && word[i] == '@') {
    std::string point = word.substr(i + 1);
    bool ok;
    if (point.compare(0, 5, "bone:") == 0) {
      // bone:NAME or bone:NAME,T (T along the bone: 0 at its pivot, 1 at its target)
      std::string rest = point.substr(5);
      // The last comma splits off T: "bone:arm" gives T 0, "bone:arm,0.5" gives T 0.5.
      size_t comma = rest.rfind(',');
      float along = 0;
      ok = !rest.empty();
      if (comma != std::string::npos) {
        ok = ParseNumbers(rest.substr(comma + 1), &along, 1);
        rest = rest.substr(0, comma);
      }
      t->point = SCN_TARGET::BONE;
      t->bone = rest;
      t->x = along;
      // A missing name fails even when T parses, as in "bone:,0.5".
      ok = ok && !rest.empty();
    } else if (point.compare(0, 6, "world:") == 0) {
      float v[3] = {0, 0, 0};
      ok = ParseNumbers(point.substr(6), v, 3);
      t->point = SCN_TARGET::WORLD;
      t->x = v[0], t->y = v[1], t->z = v[2];
    } else {
      float v[2] = {0, 0};
      ok = ParseNumbers(point, v, 2);
      t->point = SCN_TARGET::CLIENT;
      t->x = v[0], t->y = v[1];
    }
    if (!ok) {
      *error = "bad point in " + word + " (x,y or world:x,y,z or bone:NAME[,T])";
      return false;
    }
    i = word.size();
  }
  // Text left over fails, for example a caption word followed by more characters after its closing
  // quote.
  if (i != word.size()) {
    *error = "unexpected text after the window in " + word;
    return false;
  }
  return true;
}
