/*
 * Checks the bytes that the bone and key clipboards exchange. WriteBoneClipboard stores the
 * selected bones with their tracks. ReadBoneClipboard pastes them under a parent, optionally
 * mirrored, with new names and identifiers. WriteKeyClipboard and ReadKeyClipboard do the same for
 * selected keys, matched to records by identity and moved to a paste frame. Reads must refuse
 * short data and chunks that claim too much, pasting nothing, and must accept padding and surplus
 * motions. Golden hex strings pin the exact bytes.
 */
#include "model/clipboard.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "../mesh/mesh_fixture.h"
#include "../model/tree_check.h"
#include "anim/key_commands.h"
#include "base/stream.h"

namespace {

// Lowercase hex, two digits per byte with the high nibble first: the bytes 0x1f, 0xa0 give "1fa0".
std::string Hex(const std::vector<uint8_t>& b) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t c : b) {
    s += digits[c >> 4];
    s += digits[c & 15];
  }
  return s;
}

// The name N_copy1 is already taken, so the pasted N becomes N_copy2 while B gets B_copy1. The
// pasted identifiers must differ from the source's 1 and 2.
TEST(BoneClipboard, PasteMakesIdentifiersAndNamesUnique) {
  DL_MODEL m;
  m.NewNamedMotion();
  DL_BONE* a = NamedBone(m, nullptr, "N", 1);
  DL_BONE* b = NamedBone(m, a, "B", 2);
  NamedBone(m, nullptr, "N_copy1", 3);
  a->SetFlag(BONE_SELECTED, true);
  b->SetFlag(BONE_SELECTED, true);
  a->tracks.current->rot.SetKey(2, DL_VALUE::Quat(QUAT(0.1f, 0.2f, 0.3f, 0.9f).Normalized()));
  a->tracks.current->trs.SetKey(2, DL_VALUE::Vec3(VEC3(4, 5, 6)));
  a->tracks.current->scl.SetKey(2, DL_VALUE::Vec3(VEC3(2, 2, 2)));
  a->pivot = VEC3(1, 2, 3);
  a->target = VEC3(4, 2, 3);
  a->roll = VEC3(1, 2, 5);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(WriteBoneClipboard(&m, &bytes));
  DL_BONE* p = NamedBone(m, nullptr, "P", 9);
  // The copy goes under P, mirrored. The x of every point and of the translation key is negated,
  // the rotation key keeps x and negates y and z, and scale stays the same.
  ASSERT_TRUE(ReadBoneClipboard(&m, bytes.data(), bytes.size(), p, true));
  DL_BONE* pasted = p->first_child;
  ASSERT_NE(pasted, nullptr);
  EXPECT_STREQ(pasted->name, "N_copy2");
  EXPECT_STREQ(pasted->first_child->name, "B_copy1");
  EXPECT_NE(pasted->id, 1);
  EXPECT_NE(pasted->first_child->id, 2);
  EXPECT_EQ(pasted->pivot, VEC3(-1, 2, 3));  // mirrored, every point
  EXPECT_EQ(pasted->target, VEC3(-4, 2, 3));
  EXPECT_EQ(pasted->roll, VEC3(-1, 2, 5));
  EXPECT_TRUE(pasted->HasFlag(BONE_SELECTED));  // the flags travel
  QUAT q = pasted->tracks.current->rot.keys[0]->value.AsQuat();
  QUAT o = QUAT(0.1f, 0.2f, 0.3f, 0.9f).Normalized();
  EXPECT_NEAR(q.x, o.x, 1e-6f);
  EXPECT_NEAR(q.y, -o.y, 1e-6f);
  EXPECT_NEAR(q.z, -o.z, 1e-6f);
  EXPECT_EQ(pasted->tracks.current->trs.keys[0]->value.AsVec3(), VEC3(-4, 5, 6));
  EXPECT_EQ(pasted->tracks.current->scl.keys[0]->value.AsVec3(), VEC3(2, 2, 2));
  EXPECT_TRUE(TreeIsConsistent(m));
  // A plain paste changes no key.
  ASSERT_TRUE(ReadBoneClipboard(&m, bytes.data(), bytes.size(), nullptr, false));
  // With a null parent the copy ends the top level, unmirrored, and keeps its source values.
  DL_BONE* plain = m.first_bone->LastSibling();
  EXPECT_EQ(plain->tracks.current->trs.keys[0]->value.AsVec3(), VEC3(4, 5, 6));
  EXPECT_EQ(plain->pivot, VEC3(1, 2, 3));
}

// 127 byte pairs make 254 bytes, and adding "_copy1" would make 260, more than a name holds. The
// base is shortened, and an even base length shows that no character was split.
TEST(BoneClipboard, LongNamesStayWithinTheirFieldWhenCopied) {
  DL_MODEL m;
  std::string name;
  for (int i = 0; i < 127; ++i) name += "\x88\x9F";  // 254 bytes of double-byte text
  DL_BONE* a = NamedBone(m, nullptr, name.c_str(), 1);
  a->SetFlag(BONE_SELECTED, true);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(WriteBoneClipboard(&m, &bytes));
  ASSERT_TRUE(ReadBoneClipboard(&m, bytes.data(), bytes.size(), nullptr, false));
  const char* copy = m.first_bone->next->name;
  size_t len = strlen(copy);
  EXPECT_LE(len, 255u);
  EXPECT_EQ(std::string(copy + len - 6), "_copy1");
  EXPECT_EQ((len - 6) % 2, 0u);  // the base was cut between characters
}

// The source has three motions and keys only in the third track. The target has one motion, so the
// surplus tracks are read past. Thirteen trailing zero bytes do not stop the paste.
TEST(BoneClipboard, DataFromAnotherDocumentAndDamagedData) {
  DL_MODEL source;
  for (int i = 0; i < 3; ++i) source.NewNamedMotion();
  DL_BONE* a = NamedBone(source, nullptr, "A", 1);
  a->SetFlag(BONE_SELECTED, true);
  a->tracks.tracks[2]->rot.SetKey(1, DL_VALUE::Quat(QUAT::Identity()));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(WriteBoneClipboard(&source, &bytes));
  DL_MODEL target;
  target.NewNamedMotion();  // fewer motions: the surplus tracks are skipped
  std::vector<uint8_t> padded = bytes;
  padded.resize(bytes.size() + 13, 0);
  ASSERT_TRUE(ReadBoneClipboard(&target, padded.data(), padded.size(), nullptr, false));
  EXPECT_EQ(target.bone_count, 1);
  // Every shorter prefix is refused and changes nothing.
  for (size_t n = 0; n < bytes.size(); n += 7) {
    // Prefixes of 0, 7, 14 and so on bytes must each fail and leave the one bone from the padded
    // paste.
    EXPECT_FALSE(ReadBoneClipboard(&target, bytes.data(), n, nullptr, false)) << n;
    EXPECT_EQ(target.bone_count, 1) << n;
  }
}

class ClipboardTest : public MeshFixture {};

// The source object has two morph targets keyed 0.5 and 0.25 at frame 3, a visibility key and a
// bone key.
TEST_F(ClipboardTest, KeysGoToRecordsWithTheSameIdentitiesOnly) {
  RH_OBJECT* host = AddGrid("g", 2);
  model->NewNamedMotion();
  model->Synchronize();
  DL_OBJ* obj = model->objects[0];
  DL_MORPH* t1 = obj->NewMorph();
  obj->NewMorph();
  t1->tracks.current->weight.SetKey(3, DL_VALUE::Float(0.5f));
  obj->morphs[1]->tracks.current->weight.SetKey(3, DL_VALUE::Float(0.25f));
  obj->tracks.current->visibility.SetKey(3, DL_VALUE::Step(0));
  DL_BONE* b = AddBone(nullptr, VEC3(), VEC3(0, 1, 0));
  b->tracks.current->trs.SetKey(3, DL_VALUE::Vec3(VEC3(1, 1, 1)));
  SelectAllKeys(model);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(WriteKeyClipboard(model, &bytes));

  // Another document's model: the bone has another identifier and the
  // object only one target.
  DL_MODEL other;
  other.document = model->document;
  other.plugin = &plugin;
  other.NewNamedMotion();
  other.Synchronize();
  DL_OBJ* o2 = other.objects[0];
  EXPECT_EQ(o2->object_uid, host->identity);
  o2->NewMorph();
  DL_BONE* b2 = other.NewBoneAsLastChild(nullptr);
  b2->id = b->id + 100;
  // The keys, all at frame 3, land at frame 7. Only the first target finds a match, the object is
  // found through object_uid, and the bone with another identifier gets nothing.
  ASSERT_TRUE(ReadKeyClipboard(&other, bytes.data(), bytes.size(), 7));
  ASSERT_EQ(o2->morphs[0]->tracks.current->weight.KeyCount(), 1);
  EXPECT_EQ(o2->morphs[0]->tracks.current->weight.keys[0]->frame, 7.0f);
  EXPECT_EQ(o2->morphs[0]->tracks.current->weight.keys[0]->value.AsFloat(), 0.5f);
  ASSERT_EQ(o2->tracks.current->visibility.KeyCount(), 1);  // the last channel is the object's
  EXPECT_EQ(o2->tracks.current->visibility.keys[0]->value, DL_VALUE::Step(0));
  EXPECT_EQ(b2->tracks.current->trs.KeyCount(), 0);
  // Cut short: nothing at all is pasted.
  DL_MODEL third;
  third.document = model->document;
  third.plugin = &plugin;
  third.NewNamedMotion();
  third.Synchronize();
  // Thirty bytes short, the read fails, and not even the last channel, the object's visibility,
  // gets a key.
  EXPECT_FALSE(ReadKeyClipboard(&third, bytes.data(), bytes.size() - 30, 7));
  EXPECT_EQ(third.objects[0]->tracks.current->visibility.KeyCount(), 0);
}

// Any program can put bytes under the key format. A chunk that claims
// more bytes than follow it refuses the paste: with the plug-in's 32-bit
// sizes its end once wrapped to an earlier position, and the paste went
// round for ever.
TEST_F(ClipboardTest, AKeyChunkLongerThanTheDataRefusesThePaste) {
  model->NewNamedMotion();
  DL_BONE* b = AddBone(nullptr, VEC3(), VEC3(0, 1, 0));
  b->tracks.current->rot.SetKey(1, DL_VALUE::Quat(QUAT::Identity()));
  SelectAllKeys(model);
  std::vector<uint8_t> good;
  ASSERT_TRUE(WriteKeyClipboard(model, &good));
  // With the bone's key deleted, any rotation key found later could only come from a paste.
  ASSERT_TRUE(model->current_motion->key_table.DeleteSelectedKeys());
  DL_STREAM s;
  s.CreateMemory(64);
  s.WriteFloat(0);
  s.WriteFloat(0);
  s.WriteUInt(4098);
  s.WriteUInt(8);
  s.WriteUInt(4098);
  s.WriteUInt(0xFFFFFFF8u);
  // Two frame floats and the words 4098, 8, 4098 and 0xFFFFFFF8 make 24 bytes; the last word
  // claims far more bytes than follow.
  const std::vector<uint8_t> hostile(s.Data(), s.Data() + s.DataLength());
  ASSERT_EQ(hostile.size(), 24u);
  EXPECT_FALSE(ReadKeyClipboard(model, hostile.data(), hostile.size(), 5));
  // After whole chunks with keys in them: nothing of those is pasted either.
  std::vector<uint8_t> tail = good;
  // Only the last two words are appended after the valid chunks, so a chunk with an impossible
  // size follows good ones.
  tail.insert(tail.end(), hostile.begin() + 16, hostile.end());
  EXPECT_FALSE(ReadKeyClipboard(model, tail.data(), tail.size(), 5));
  EXPECT_EQ(b->tracks.current->rot.KeyCount(), 0);
}

// With no key selected, the lowest frame is written as FLT_MAX and the highest as FLT_MIN, an
// inverted range. Pasting it succeeds and adds no entry to the key table.
TEST_F(ClipboardTest, NothingSelectedCopiesAnEmptyRange) {
  model->NewNamedMotion();
  AddBone(nullptr, VEC3(), VEC3(0, 1, 0))->tracks.current->rot.SetKey(1, DL_VALUE::Quat(QUAT::Identity()));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(WriteKeyClipboard(model, &bytes));
  float lo, hi;
  memcpy(&lo, bytes.data(), 4);
  memcpy(&hi, bytes.data() + 4, 4);
  EXPECT_EQ(lo, 3.4028235e38f);
  EXPECT_EQ(hi, 1.1754944e-38f);
  int before = model->current_motion->key_table.EntryCount();
  ASSERT_TRUE(ReadKeyClipboard(model, bytes.data(), bytes.size(), 5));
  EXPECT_EQ(model->current_motion->key_table.EntryCount(), before);
}

// Golden bytes: other running instances read exactly these. Bones: the
// count, then A (id 1, selected, name, points, attach range, no mirror, one
// motion bone with empty channels), bytes 1 0, then B (mirror 1, one
// rotation key at frame 2), bytes 0 0. Keys: lowest and highest frame, then
// one chunk per bone (tag 4098) with the selected keys only.
const char* const GOLDEN_BONES =
    "020000000100000088187c0141000000803f00000000000000000000803f0000803f000000003333333f000000000000"
    "0000cdcc4c3ecdcc4c3f000000000100000001000000070000000000000000000000000000000000803f000000000100"
    "000005000000000000000000000000000000000000000000000001000000050000000000803f0000803f0000803f0000"
    "00000000000001000200000088187c014200000000400000000000000000000000400000803f000000009a99d93f0000"
    "000000000000cdcc4c3ecdcc4c3f010000000100000001000000070000000000000000000000000000000000803f0100"
    "0000000000000000004000000000070000000000000000000000000000000000803f0100000005000000000000000000"
    "000000000000000000000000000001000000050000000000803f0000803f0000803f00000000000000000000";
const char* const GOLDEN_KEYS =
    "000000400000004002100000600000000100000001000000070000000000000000000000000000000000803f00000000"
    "0100000005000000000000000000000000000000000000000000000001000000050000000000803f0000803f0000803f"
    "000000000000000002100000800000000200000001000000070000000000000000000000000000000000803f01000000"
    "010000000000004000000000070000000000000000000000000000000000803f01000000050000000000000000000000"
    "00000000000000000000000001000000050000000000803f0000803f0000803f0000000000000000";

// Fixed identifiers, names and keys make the bytes deterministic. The key bytes are written only
// after every key in the motion's table is selected.
TEST(ClipboardBytes, GoldenBoneAndKeyFormats) {
  DL_MODEL m;
  DL_MOT* mot = m.NewNamedMotion();
  DL_BONE* a = NamedBone(m, nullptr, "A", 1);
  DL_BONE* b = NamedBone(m, a, "B", 2);
  a->SetFlag(BONE_SELECTED, true);
  b->SetFlag(BONE_SELECTED, true);
  b->mirror.Set(a);
  b->tracks.current->rot.SetKey(2, DL_VALUE::Quat(QUAT(0, 0, 0, 1)));
  std::vector<uint8_t> bones;
  ASSERT_TRUE(WriteBoneClipboard(&m, &bones));
  EXPECT_EQ(Hex(bones), GOLDEN_BONES);
  mot->key_table.SelectAll();
  std::vector<uint8_t> keys;
  ASSERT_TRUE(WriteKeyClipboard(&m, &keys));
  EXPECT_EQ(Hex(keys), GOLDEN_KEYS);
}

}  // namespace
