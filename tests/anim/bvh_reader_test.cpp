/*
 * Checks ReadBvhText, which parses BVH text into a BVH_READ: an ok flag, a doc holding the joint
 * tree, each joint's channel codes and per-frame values, and a list of messages that name the text
 * t.bvh. The tests cover a full sample, lexical rules that accept or refuse a file, the wording of
 * refusal messages, how unknown channel names shift the values, bounds on name length, depth,
 * width and counts, and exact number conversion. Even a refused read leaves the doc holding the
 * nodes read so far, which is what node_count is checked against.
 */
#include "anim/bvh_reader.h"

#include <gtest/gtest.h>
#include <string.h>

#include <charconv>
#include <string>
#include <vector>

#include "anim/bvh_import.h"
#include "bvh_samples.h"
#include "model/model.h"

namespace {

TEST(BvhReader, ReadsHierarchyAndMotion) {
  BVH_READ r;
  ReadBvhText(kTwoJoints, &r);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.doc.node_count, 2);
  EXPECT_EQ(r.doc.frame_count, 2);
  EXPECT_EQ(r.doc.frame_time, 0.0333333f);
  BVH_NODE* hip = r.doc.root;
  ASSERT_NE(hip, nullptr);
  EXPECT_STREQ(hip->name, "hip");
  // Channels are kept as codes in the declared order, so this hip's rotations come Z, X, Y.
  EXPECT_EQ(hip->channels, (std::vector<uint8_t>{BVH_XPOS, BVH_YPOS, BVH_ZPOS, BVH_ZROT, BVH_XROT, BVH_YROT}));
  BVH_NODE* knee = hip->first_child;
  ASSERT_NE(knee, nullptr);
  EXPECT_EQ(knee->offset, VEC3(0, 10, 0));
  EXPECT_TRUE(knee->has_end_site);
  EXPECT_TRUE(knee->end_offset_set);
  EXPECT_EQ(knee->end_offset, VEC3(0, 15, 0));  // exponent form
  ASSERT_EQ(hip->frames.size(), 2u);
  // v[k] is the value of the k-th declared channel at that frame, so v[3] belongs to ZROT and v[5]
  // to YROT.
  EXPECT_EQ(hip->frames[0].v[0], 1.0f);
  EXPECT_EQ(hip->frames[0].v[5], 10.0f);  // Z rotation declared first
  EXPECT_EQ(hip->frames[0].v[3], 20.0f);
  ASSERT_EQ(knee->frames.size(), 2u);
  EXPECT_EQ(knee->frames[0].v[5], 1.87007e-05f);
  EXPECT_EQ(knee->frames[1].v[3], -45.0f);
  ASSERT_FALSE(r.messages.empty());
  // The last message sums up the read: bone and frame counts, and the frame time to six decimals.
  EXPECT_EQ(r.messages.back(), "bone(2),frame(2),frame_time(0.033333):t.bvh\n");
}

struct LEX_CASE {
  const char* what;
  std::string text;
  bool ok;
  int nodes;
};

// Only the first occurrence is replaced; if from is absent, s comes back unchanged.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  size_t at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

TEST(BvhReader, LexicalRules) {
  const std::string base = kTwoJoints;
  // nodes is how many joints the doc holds when reading stops; "a name with a space" stops at 1
  // because the failure comes before the knee, and a byte order mark or a leading empty line stops
  // before any joint.
  const LEX_CASE cases[] = {
      {"keyword in lower case", Replace(base, "HIERARCHY", "hierarchy"), true, 2},
      {"brace glued to the name", Replace(base, "ROOT hip\n{", "ROOT hip{"), true, 2},
      {"a name with a space", Replace(base, "ROOT hip", "ROOT my hip"), false, 1},
      {"EndSite as one word", Replace(base, "End Site", "EndSite"), false, 2},
      {"byte order mark", "\xEF\xBB\xBF" + base, false, 0},
      {"empty first line", "\n" + base, false, 0},
      {"second ROOT", base + "ROOT other\n{\n}\n", false, 2},
      {"MOTION before ROOT", "HIERARCHY\nMOTION\nFrames: 0\nFrame Time: 1\n", false, 0},
      {"frame time 0 with frames", Replace(base, "0.0333333", "0"), false, 2},
      {"frame time 0 without frames", base.substr(0, base.find("MOTION")) + "MOTION\nFrames: 0\nFrame Time: 0\n", true,
       2},
      {"a value beyond double", Replace(base, "1.87007e-05", "1e999"), false, 2},
      {"a value beyond float but not double", Replace(base, "1.87007e-05", "1e300"), false, 2},
      {"digits beyond float without an exponent", Replace(base, "1.87007e-05", "1" + std::string(40, '0')), false, 2},
      {"an offset beyond float", Replace(base, "OFFSET 0 90 0", "OFFSET 0 -1e39 0"), false, 1},
      {"a frame time beyond float", Replace(base, "0.0333333", "1e300"), false, 2},
      {"the largest float", Replace(base, "1.87007e-05", "3.4028234e38"), true, 2},
      {"a byte that starts no number", Replace(base, "0 -45 0", "0 x 0"), false, 2},
      {"ends inside the motion data", base.substr(0, base.size() - 10), true, 2},
      {"unknown top-level token", base + "PLOT\n", false, 2},
      {"NUL as the last byte", base + std::string(1, '\0'), true, 2},
      {"NUL before the end", base + std::string(1, '\0') + "x", false, 2},
      {"end of file inside a joint", base.substr(0, base.find("MOTION") - 3), false, 2},
  };
  // Each case is read on its own so that one refusal cannot affect the next.
  for (const LEX_CASE& c : cases) {
    BVH_READ r;
    ReadBvhText(c.text, &r);
    EXPECT_EQ(r.ok, c.ok) << c.what;
    EXPECT_EQ(r.doc.node_count, c.nodes) << c.what;
  }
}

TEST(BvhReader, MessagesOfRefusedFiles) {
  BVH_READ empty;
  ReadBvhText("\nROOT", &empty);
  // A refused head gives two messages: that the text is not a BVH file, then the head line quoted,
  // empty here, with a 0.
  ASSERT_EQ(empty.messages.size(), 2u);
  EXPECT_EQ(empty.messages[0], "t.bvh はBVHファイルではありません\n");
  EXPECT_EQ(empty.messages[1], "head「」0\n");
  BVH_READ top;
  ReadBvhText("HIERARCHY\nBONES\n", &top);
  ASSERT_EQ(top.messages.size(), 1u);
  EXPECT_EQ(top.messages[0], "t.bvh (2):[BONES]対応外のチャンクです\n");
  BVH_READ brace;
  ReadBvhText("HIERARCHY\nROOT a\nx", &brace);
  EXPECT_EQ(brace.messages[0], "t.bvh (3):[x] {がありません\n");
  BVH_READ inside;
  ReadBvhText("HIERARCHY\nROOT a\n{\n SCALE\x01 1\n}\n", &inside);
  // A control byte inside a token is shown in hex in the message.
  EXPECT_EQ(inside.messages[0], "t.bvh(4) : [SCALE0x01]対応外のチャンクです\n");
}

TEST(BvhReader, UnknownChannelsShiftTheValues) {
  BVH_READ r;
  ReadBvhText("HIERARCHY\nROOT a\n{\nOFFSET 0 0 0\nCHANNELS 3 Xscale Xposition Yposition\n}\n"
       "MOTION\nFrames: 1\nFrame Time: 0.5\n1 2 3\n",
       &r);
  // Two channels declared: the values 1 and 2 are read, 3 is left over as a
  // token at the top level... which refuses the file.
  EXPECT_FALSE(r.ok);
  BVH_READ ok;
  // Without a third value the file is accepted: the Xscale name is not kept as a channel, so the
  // two values fill the two position channels.
  ReadBvhText("HIERARCHY\nROOT a\n{\nCHANNELS 3 Xscale Xposition Yposition\n}\nMOTION\nFrames: 1\nFrame Time: 0.5\n1 2\n", &ok);
  ASSERT_TRUE(ok.ok);
  EXPECT_EQ(ok.doc.root->channels.size(), 2u);
  EXPECT_EQ(ok.doc.root->frames[0].v[0], 1.0f);
  EXPECT_EQ(ok.doc.root->frames[0].v[1], 2.0f);
}

TEST(BvhReader, BoundsOnNamesDepthAndWidth) {
  BVH_READ longname;
  // Names longer than 255 bytes are cut to 255, and the file is still accepted.
  ReadBvhText("HIERARCHY\nROOT " + std::string(5000, 'n') + "\n{\n}\n", &longname);
  ASSERT_TRUE(longname.ok);
  EXPECT_EQ(strlen(longname.doc.root->name), 255u);
  std::string deep = "HIERARCHY\nROOT r\n{\n";
  // 300 joints nested in one another are refused; a depth bound is reached.
  for (int i = 0; i < 300; ++i) deep += "JOINT j\n{\n";
  for (int i = 0; i < 300; ++i) deep += "}\n";
  deep += "}\n";
  BVH_READ d;
  ReadBvhText(deep, &d);
  EXPECT_FALSE(d.ok);
  std::string flat = "HIERARCHY\nROOT r\n{\n";
  // 20000 siblings at one level are accepted, and ApplyBvh turns all 20001 joints into bones.
  for (int i = 0; i < 20000; ++i) flat += "JOINT j\n{\nCHANNELS 1 Xrotation\n}\n";
  flat += "}\nMOTION\nFrames: 1\nFrame Time: 1\n";
  for (int i = 0; i < 20000; ++i) flat += "1 ";
  BVH_READ f;
  ReadBvhText(flat, &f);
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(f.doc.node_count, 20001);
  DL_MODEL m;
  ApplyBvh(&m, f.doc, BVH_SCALE);
  EXPECT_EQ(m.bone_count, 20001);
  // A huge frame count with no channels anywhere is no reason to fill memory.
  BVH_READ huge;
  // With no channels a frame holds no values, so a declared count of 2000000000 is accepted
  // without storing frames.
  ReadBvhText("HIERARCHY\nROOT r\n{\n}\nMOTION\nFrames: 2000000000\nFrame Time: 1\n", &huge);
  EXPECT_TRUE(huge.ok);
  // Nor is a huge channel count: the names run out at the brace.
  BVH_READ channels;
  // The declared count is not trusted: names are read only up to the closing brace, leaving a
  // single channel.
  ReadBvhText("HIERARCHY\nROOT r\n{\nCHANNELS 2147483647 Xrotation\n}\n", &channels);
  ASSERT_TRUE(channels.ok);
  EXPECT_EQ(channels.doc.root->channels.size(), 1u);
}

}  // namespace

namespace {

// What a value has always been read as: the longest decimal at the start of
// its word, as a double (std::from_chars), then as a float.
float FromChars(const std::string& word) {
  const char* first = word.c_str();
  // A leading plus is skipped because std::from_chars does not take one.
  if (*first == '+') ++first;
  double v = 0;
  auto r = std::from_chars(first, word.c_str() + word.size(), v);
  // from_chars reads the longest decimal at the start, so "1.2.3" gives 1.2; a word with no
  // digits, such as "-" or ".", gives 0.
  return r.ec == std::errc() ? static_cast<float>(v) : 0.0f;
}

TEST(BvhReader, ValuesReadAsTheirCorrectlyRoundedDoublesThenAsFloats) {
  std::vector<std::string> words = {"0",     "-0",      "-0.000000", "1.5",   "5.",    ".5",    "-.5",
                                    "+3.25", "0.1",     "-12.345678", "1e3",  "1.5E-2", "1.2.3",
                                    "-",     ".",       "007.50",    "9007199254740992", "9007199254740993",
                                    "9007199254740993.0", "1234567890123456789", "12345678901234567890",
                                    "0.000000000000000000000001", "123456.789012345678", "99999999999999999.9",
                                    "179.999996185302734375", "0.30000000000000004", "1.87007e-05", "-5.51765e-07",
                                    "4e-45", "1e-46", "3.4028235e38", "1e22", "1e23", "12345e-27", "7e+1"};
  // A fixed seed gives the same 3000 words on every run: the sign comes from bit 0, there are up
  // to 7 whole and 11 fraction digits, and about a third of the words get an exponent.
  uint32_t state = 5;
  for (int i = 0; i < 3000; ++i) {
    state = state * 1664525u + 1013904223u;
    std::string w = (state & 1) ? "-" : "";
    int whole = static_cast<int>(state >> 4) % 8, fraction = static_cast<int>(state >> 8) % 12;
    for (int k = 0; k < whole; ++k) {
      state = state * 1664525u + 1013904223u;
      w += static_cast<char>('0' + (state >> 16) % 10);
    }
    w += '.';
    for (int k = 0; k < fraction; ++k) {
      state = state * 1664525u + 1013904223u;
      w += static_cast<char>('0' + (state >> 16) % 10);
    }
    // Guarantees at least one digit, so no word is a bare "." or "-.".
    if (whole + fraction == 0) w += '1';
    if ((state >> 20) % 3 == 0) w += ((state >> 22) % 2 ? "e-" : "E+") + std::to_string((state >> 24) % 31);
    words.push_back(w);
  }
  // One joint with one channel, so each line of the motion is one frame holding one value, and
  // Frames equals the number of words.
  std::string text =
      "HIERARCHY\nROOT hip\n{\n  OFFSET 0 0 0\n  CHANNELS 1 Xposition\n  End Site\n  {\n    OFFSET 0 1 0\n  }\n}\n"
      "MOTION\nFrames: " + std::to_string(words.size()) + "\nFrame Time: 0.1\n";
  for (const std::string& w : words) text += w + "\n";
  BVH_READ r;
  ReadBvhText(text, &r);
  ASSERT_TRUE(r.ok) << (r.messages.empty() ? "" : r.messages.back());
  ASSERT_EQ(r.doc.root->frames.size(), words.size());
  for (size_t i = 0; i < words.size(); ++i) {
    float got = r.doc.root->frames[i].v[0], want = FromChars(words[i]);
    // Compares bit patterns, so -0 against 0 and a float one step off both count as mismatches.
    EXPECT_EQ(memcmp(&got, &want, sizeof got), 0) << words[i];
  }
}

}  // namespace
