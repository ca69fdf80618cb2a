// The scenario language's lines and window addresses.
#include "refhost/scenario_script.h"

#include <gtest/gtest.h>

namespace {

TEST(ScenarioScriptTest, LinesSplitIntoWordsWithQuotesAndComments) {
  SCN_SCRIPT s;
  std::string error;
  // The byte-order mark, the comment line and the blank line are dropped, yet line numbers still
  // count them, so the first kept line is 3. Text loses its trailing comment. A quoted caption
  // with its /1002 suffix stays one word. A # inside quotes is text, not a comment.
  ASSERT_TRUE(ParseScript("\xEF\xBB\xBF# heading\n\nclick \"ボーン コマンド\"/1002  # the select button\n"
                          "type dialog/Edit \"a \\\"b\\\" # c\"\n",
                          &s, &error))
      << error;
  ASSERT_EQ(s.lines.size(), 2u);
  EXPECT_EQ(s.lines[0].number, 3);
  EXPECT_EQ(s.lines[0].text, "click \"ボーン コマンド\"/1002");
  ASSERT_EQ(s.lines[0].words.size(), 2u);
  EXPECT_EQ(s.lines[0].words[1], "\"ボーン コマンド\"/1002");
  EXPECT_EQ(s.lines[1].number, 4);
  ASSERT_EQ(s.lines[1].words.size(), 3u);
  // Unquote strips the outer quotes and undoes the backslash escapes.
  EXPECT_EQ(Unquote(s.lines[1].words[2]), "a \"b\" # c");
  EXPECT_EQ(s.lines[1].text, "type dialog/Edit \"a \\\"b\\\" # c\"");
}

TEST(ScenarioScriptTest, AWordMayBeginWithAHash) {
  std::vector<std::string> words;
  std::string error;
  // A # followed by other characters begins a word such as a colour. A # followed by a space, or
  // ending the line, starts a comment, and a comment-only line gives no words.
  ASSERT_TRUE(SplitLine("expect pixel view@1,2 #404048 # a comment", &words, &error));
  EXPECT_EQ(words, (std::vector<std::string>{"expect", "pixel", "view@1,2", "#404048"}));
  ASSERT_TRUE(SplitLine("  # only a comment", &words, &error));
  EXPECT_TRUE(words.empty());
  ASSERT_TRUE(SplitLine("echo a #", &words, &error));
  EXPECT_EQ(words, (std::vector<std::string>{"echo", "a"}));
}

TEST(ScenarioScriptTest, AnUnterminatedQuoteNamesItsLine) {
  SCN_SCRIPT s;
  std::string error;
  // The error message names the 1-based line where the quote was left open.
  EXPECT_FALSE(ParseScript("new\nexpect text main \"open\n", &s, &error));
  EXPECT_EQ(error, "line 2: unterminated quote");
}

TEST(ScenarioScriptTest, RepeatsGiveTheirLinesWithTheRound) {
  SCN_SCRIPT s;
  std::string error;
  ASSERT_TRUE(ParseScript("start\nrepeat 2\n  move-vertex a 0 $I 0 0\n  repeat 2  # nested\n    echo \"$I$I\"\n"
                          "  end\nend\nrepeat 0\nundo\nend\nquit\n",
                          &s, &error))
      << error;
  std::vector<std::string> texts;
  for (const SCN_LINE& l : s.lines) texts.push_back(l.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"start", "move-vertex a 0 1 0 0", "echo \"11\"", "echo \"22\"",
                                             "move-vertex a 0 2 0 0", "echo \"11\"", "echo \"22\"", "quit"}));
  EXPECT_EQ(s.lines[1].number, 3);  // a line keeps its place in the file
  EXPECT_EQ(s.lines[1].words[3], "1");
  // Each malformed repeat must fail with exactly this message, including its line number.
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"repeat 3\nundo\n", "line 1: repeat without end"},
      {"undo\nend\n", "line 2: end without repeat"},
      {"repeat many\nend\n", "line 1: usage: repeat N (0 to 100000), the lines, end"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(ParseScript(c.script, &s, &error)) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
}

TEST(ScenarioScriptTest, Numbers) {
  long i = 0;
  float f = 0;
  // ParseInt takes a 0x hex prefix and a sign but refuses trailing characters and the empty
  // string. ParseFloat refuses a comma as the decimal mark.
  EXPECT_TRUE(ParseInt("0x10", &i));
  EXPECT_EQ(i, 16);
  EXPECT_TRUE(ParseInt("-3", &i));
  EXPECT_EQ(i, -3);
  EXPECT_FALSE(ParseInt("3x", &i));
  EXPECT_FALSE(ParseInt("", &i));
  EXPECT_TRUE(ParseFloat("-1.5", &f));
  EXPECT_EQ(f, -1.5f);
  EXPECT_FALSE(ParseFloat("1,5", &f));
}

TEST(ScenarioScriptTest, Targets) {
  struct CASE {
    const char* word;
    SCN_TARGET::KIND kind;
    const char* caption;
    long control_id;
    const char* control_class;
    SCN_TARGET::POINT_KIND point;
    float x, y, z;
  };
  // Each case gives the expected parts of a target word. Fields not in the word keep their
  // defaults: control_id -1, empty caption and class, point NONE, coordinates 0. A bone target
  // puts its fraction in x, and 0 when none is given.
  const CASE cases[] = {
      {"main", SCN_TARGET::MAIN, "", -1, "", SCN_TARGET::NONE, 0, 0, 0},
      {"view@10,20.5", SCN_TARGET::VIEW, "", -1, "", SCN_TARGET::CLIENT, 10, 20.5f, 0},
      {"view@world:0,1.5,-2", SCN_TARGET::VIEW, "", -1, "", SCN_TARGET::WORLD, 0, 1.5f, -2},
      {"\"ボーンコマンド\"/1002", SCN_TARGET::CAPTION, "ボーンコマンド", 1002, "", SCN_TARGET::NONE, 0, 0, 0},
      {"\"a/b@c\"/0x3EA@3,4", SCN_TARGET::CAPTION, "a/b@c", 0x3EA, "", SCN_TARGET::CLIENT, 3, 4, 0},
      {"dialog/Edit", SCN_TARGET::DIALOG, "", -1, "Edit", SCN_TARGET::NONE, 0, 0, 0},
      {"\"デバッグ\"@5,6", SCN_TARGET::CAPTION, "デバッグ", -1, "", SCN_TARGET::CLIENT, 5, 6, 0},
      {"view@bone:UpperLeg_L,0.25", SCN_TARGET::VIEW, "", -1, "", SCN_TARGET::BONE, 0.25f, 0, 0},
      {"view@bone:頭", SCN_TARGET::VIEW, "", -1, "", SCN_TARGET::BONE, 0, 0, 0},
  };
  for (const CASE& c : cases) {
    SCN_TARGET t;
    std::string error;
    ASSERT_TRUE(ParseTarget(c.word, &t, &error)) << c.word << ": " << error;
    EXPECT_EQ(t.kind, c.kind) << c.word;
    EXPECT_EQ(t.caption, c.caption) << c.word;
    EXPECT_EQ(t.control_id, c.control_id) << c.word;
    EXPECT_EQ(t.control_class, c.control_class) << c.word;
    // has_control is expected exactly when the word names a control ID or class.
    EXPECT_EQ(t.has_control, c.control_id >= 0 || c.control_class[0] != '\0') << c.word;
    EXPECT_EQ(t.point, c.point) << c.word;
    EXPECT_EQ(t.x, c.x) << c.word;
    EXPECT_EQ(t.y, c.y) << c.word;
    EXPECT_EQ(t.z, c.z) << c.word;
  }
  SCN_TARGET named;
  std::string error;
  ASSERT_TRUE(ParseTarget("view@bone:Left,Arm,1", &named, &error));
  EXPECT_EQ(named.bone, "Left,Arm");  // the last comma starts the fraction
  // Each of these must fail with a non-empty message. view@1 lacks y, and world needs three
  // numbers. A bone target needs a name. In "a,b" the text after the last comma is not a number.
  for (const char* bad : {"window", "\"open", "view@1", "view@1,2,3", "main/", "view@world:1,2", "\"x\"y", "view@bone:",
                          "view@bone:a,b"}) {
    SCN_TARGET t;
    std::string error;
    EXPECT_FALSE(ParseTarget(bad, &t, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

}  // namespace
