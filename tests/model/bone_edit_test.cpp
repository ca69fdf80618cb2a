/*
 * Exercises the bone-editing commands on small DL_MODEL trees built with AddBone: selection,
 * flags, deletion, reparenting, alignment, moving, region picking and clicks in the bone list.
 * Trees are compared through TreeShape, whose expected strings list bones in preorder with one
 * leading dot per level below the top, and TreeIsConsistent checks the links after each structural
 * change. Most commands return whether anything changed. Several tests run a command twice and
 * expect the second call to report false, leaving points, flags and the current bone as they were.
 */
#include "model/bone_edit.h"

#include <gtest/gtest.h>

#include <string>

#include "../math/math_test_util.h"
#include "tree_check.h"

namespace {

// Looks a bone up by name; callers dereference the result, so each name must exist in the model.
DL_BONE* Bone(DL_MODEL& m, const char* name) { return m.FindBoneByName(name); }

// Sets BONE_SELECTED on each named bone and leaves the flags of other bones untouched.
void Select(DL_MODEL& m, std::initializer_list<const char*> names) {
  for (const char* n : names) Bone(m, n)->SetFlag(BONE_SELECTED, true);
}

// a is visible and editable, hidden has BONE_SHOW off, and locked has BONE_EDIT_ALLOWED off.
// Select all skips hidden, invert then unselects a, and deselect all leaves locked's target mark.
TEST(BoneEdit, SelectionCommandsTouchOnlyEditableBones) {
  DL_MODEL m;
  DL_BONE* a = AddBone(m, nullptr, "a");
  DL_BONE* hidden = AddBone(m, a, "hidden");
  DL_BONE* locked = AddBone(m, hidden, "locked");
  hidden->SetFlag(BONE_SHOW, false);
  locked->SetFlag(BONE_EDIT_ALLOWED, false);
  SelectAllBones(&m);
  EXPECT_TRUE(a->HasFlag(BONE_SELECTED));
  EXPECT_FALSE(hidden->HasFlag(BONE_SELECTED));
  InvertBoneSelection(&m);
  EXPECT_FALSE(a->HasFlag(BONE_SELECTED));
  a->SetFlag(BONE_SEL_PIVOT | BONE_SEL_ROLL, true);
  locked->SetFlag(BONE_SEL_TARGET, true);
  DeselectAllBones(&m);
  EXPECT_FALSE(a->HasFlag(BONE_ANY_SELECTION));
  EXPECT_TRUE(locked->HasFlag(BONE_SEL_TARGET));
  // "子供まで選択" selects hidden and locked descendants too.
  m.current_bone = a;
  // The descendants of the current bone are selected, hidden and locked ones included, but the
  // current bone itself is not.
  SelectChildBones(&m);
  EXPECT_TRUE(hidden->HasFlag(BONE_SELECTED));
  EXPECT_TRUE(locked->HasFlag(BONE_SELECTED));
  EXPECT_FALSE(a->HasFlag(BONE_SELECTED));
  // Without the bones display nothing is editable.
  m.SetFlag(MODEL_SHOW_BONES, false);
  // With MODEL_SHOW_BONES off no bone counts as editable, so select all changes nothing and
  // returns false.
  EXPECT_FALSE(SelectAllBones(&m));
}

// FLAG_TOGGLE flips each bone on its own, so a goes from shown to hidden while b goes the other
// way.
TEST(BoneEdit, FlagsOnAllBones) {
  DL_MODEL m;
  DL_BONE* a = AddBone(m, nullptr, "a");
  DL_BONE* b = AddBone(m, a, "b");
  a->SetFlag(BONE_IK_PIVOT, true);
  b->SetFlag(BONE_SHOW, false);
  ClearIkStops(&m);
  EXPECT_FALSE(a->HasFlag(BONE_IK_PIVOT));
  ChangeFlagOnAllBones(&m, BONE_SHOW, FLAG_TOGGLE);
  EXPECT_FALSE(a->HasFlag(BONE_SHOW));
  EXPECT_TRUE(b->HasFlag(BONE_SHOW));
  ChangeFlagOnAllBones(&m, BONE_EXPANDED, FLAG_CLEAR);
  EXPECT_FALSE(b->HasFlag(BONE_EXPANDED));
  ChangeFlagOnAllBones(&m, BONE_EDIT_ALLOWED, FLAG_SET);
  EXPECT_TRUE(a->HasFlag(BONE_EDIT_ALLOWED));
  m.current_bone = a;
  // ResetCurrentBone reports a change when a current bone existed, and leaves none.
  EXPECT_TRUE(ResetCurrentBone(&m));
  EXPECT_EQ(m.current_bone, nullptr);
}

TEST(BoneEdit, DeletingTheSelectionKeepsUnselectedChildrenInPlace) {
  DL_MODEL m;
  DL_BONE* a = AddBone(m, nullptr, "a");
  DL_BONE* b = AddBone(m, a, "b");
  AddBone(m, b, "c");
  AddBone(m, a, "d");
  AddBone(m, nullptr, "e");
  Select(m, {"b", "e"});
  m.SetFlag(MODEL_MOTION, true);
  EXPECT_FALSE(DeleteSelectedBones(&m));  // refused in the motion command
  EXPECT_FALSE(DeleteAllBonesCommand(&m));
  // Both refused commands keep all five bones of the tree a (b (c), d), e.
  EXPECT_EQ(m.bone_count, 5);
  m.SetFlag(MODEL_MOTION, false);
  EXPECT_TRUE(DeleteSelectedBones(&m));
  // b and e are deleted, and b's unselected child c moves up under a, beside d.
  EXPECT_EQ(TreeShape(m), "a .c .d");
  EXPECT_TRUE(TreeIsConsistent(m));
  // Nothing is selected any more, so a second delete reports no change.
  EXPECT_FALSE(DeleteSelectedBones(&m));
  EXPECT_TRUE(DeleteAllBonesCommand(&m));
  EXPECT_EQ(m.bone_count, 0);
}

struct REPARENT_CASE {
  const char* what;
  std::initializer_list<const char*> selected;
  REPARENT_MODE mode;
  const char* expected;
};

TEST(BoneEdit, Reparenting) {
  // Tree: T, A (X (C), Y), B2 (Q)
  const REPARENT_CASE cases[] = {
      {"flat children: a bone and its child", {"A", "X"}, REPARENT_CHILDREN, "T .A .X C Y B2 .Q"},
      {"flat siblings", {"A", "Q"}, REPARENT_SIBLINGS, "T A Q X .C Y B2"},
      {"keeping levels, children: grandchild and later child",
       {"A", "C", "Y"},
       REPARENT_CHILDREN_KEEP_LEVELS,
       "T .A ..C ..Y X B2 .Q"},
      {"keeping levels: different branches go directly under T",
       {"X", "Q"},
       REPARENT_CHILDREN_KEEP_LEVELS,
       "T .X .Q A .C .Y B2"},
      {"keeping levels, siblings", {"A", "Y"}, REPARENT_SIBLINGS_KEEP_LEVELS, "T A .Y X .C B2 .Q"},
  };
  // Each case builds a fresh tree, selects the named bones, makes A current and reparents under T.
  // Success must clear every selection mark and the current bone. In the first case A and X go
  // directly under T, while their unselected children C and Y end up at the top level.
  for (const REPARENT_CASE& t : cases) {
    DL_MODEL m;
    DL_BONE* tt = AddBone(m, nullptr, "T");
    AddBone(m, tt, "S");
    DL_BONE* a = AddBone(m, nullptr, "A");
    DL_BONE* x = AddBone(m, a, "X");
    AddBone(m, x, "C");
    AddBone(m, a, "Y");
    DL_BONE* b2 = AddBone(m, nullptr, "B2");
    AddBone(m, b2, "Q");
    m.DeleteBone(Bone(m, "S"), false);  // T starts childless
    Select(m, t.selected);
    m.current_bone = a;
    ASSERT_TRUE(ReparentSelected(&m, tt, t.mode)) << t.what;
    EXPECT_EQ(TreeShape(m), t.expected) << t.what;
    EXPECT_TRUE(TreeIsConsistent(m)) << t.what;
    EXPECT_EQ(m.current_bone, nullptr) << t.what;
    for (DL_BONE* b = m.first_bone; b != nullptr; b = b->NextInPreorder())
      EXPECT_FALSE(b->HasFlag(BONE_ANY_SELECTION)) << t.what;
  }
}

TEST(BoneEdit, ReparentingRefusals) {
  DL_MODEL m;
  DL_BONE* t = AddBone(m, nullptr, "T");
  DL_BONE* a = AddBone(m, nullptr, "A");
  EXPECT_FALSE(ReparentSelected(&m, t, REPARENT_CHILDREN));  // nothing selected
  a->SetFlag(BONE_SELECTED, true);
  EXPECT_FALSE(ReparentSelected(&m, nullptr, REPARENT_CHILDREN));
  t->SetFlag(BONE_SELECTED, true);
  EXPECT_FALSE(ReparentSelected(&m, t, REPARENT_CHILDREN));  // the item itself is selected
  EXPECT_EQ(TreeShape(m), "T A");
  // Bones that would end where they are: nothing changes, the selection and
  // the current bone included (found by the session fuzzer: an undo step for
  // nothing).
  t->SetFlag(BONE_SELECTED, false);
  // With T unselected, A moves under T.
  ASSERT_TRUE(ReparentSelected(&m, t, REPARENT_CHILDREN));
  EXPECT_EQ(TreeShape(m), "T .A");
  a->SetFlag(BONE_SELECTED, true);
  m.current_bone = a;
  // A is already T's child, so the call returns false without clearing A's selection or the
  // current bone.
  EXPECT_FALSE(ReparentSelected(&m, t, REPARENT_CHILDREN));
  EXPECT_EQ(TreeShape(m), "T .A");
  EXPECT_TRUE(a->HasFlag(BONE_SELECTED));
  EXPECT_EQ(m.current_bone, a);
}

// The new parent is C, the selected bone's own child: C moves to the top and A goes under it,
// leaving no cycle in the links.
TEST(BoneEdit, ReparentingUnderADescendantOfTheSelection) {
  DL_MODEL m;
  DL_BONE* a = AddBone(m, nullptr, "A");
  DL_BONE* c = AddBone(m, a, "C");
  a->SetFlag(BONE_SELECTED, true);
  ASSERT_TRUE(ReparentSelected(&m, c, REPARENT_CHILDREN));
  EXPECT_EQ(TreeShape(m), "C .A");
  EXPECT_TRUE(TreeIsConsistent(m));
}

// Axis 1 is y and value.y is 0, so every point of the selected bones gets y = 0, except b's
// target, which BONE_LOCK_TARGET holds.
TEST(BoneEdit, AlignOnAWorldAxis) {
  DL_MODEL m;
  DL_BONE* a = AddBone(m, nullptr, "a");
  a->pivot = VEC3(1, 2, 3);
  a->target = VEC3(1, 6, 3);
  a->SetRoll(VEC3(2, 2, 3));
  DL_BONE* b = AddBone(m, nullptr, "b");
  b->pivot = VEC3(0, -1, 0);
  b->target = VEC3(0, 5, 1);
  b->roll = VEC3(1, -1, 0);
  b->SetFlag(BONE_LOCK_TARGET, true);
  Select(m, {"a", "b"});
  VEC3 center;
  // The center is the mean of six points: the pivot, target and roll of each selected bone.
  ASSERT_TRUE(SelectionCenter(&m, &center));
  ExpectNear(center, (a->pivot + a->target + a->roll + b->pivot + b->target + b->roll) / 6.0f);
  ALIGN_SETTINGS s;
  s.axis = 1;
  s.value = VEC3(9, 0, 9);
  ASSERT_TRUE(AlignSelected(&m, s));
  EXPECT_EQ(a->pivot.y, 0.0f);
  EXPECT_EQ(a->target.y, 0.0f);
  EXPECT_EQ(b->pivot.y, 0.0f);
  EXPECT_EQ(b->target, VEC3(0, 5, 1));  // locked
  EXPECT_EQ(a->pivot.x, 1.0f);          // other coordinates stay
  DL_MODEL none;
  // With no bones there is no center, and the call returns false.
  EXPECT_FALSE(SelectionCenter(&none, &center));
}

// r's pivot is (0,0,5) and its axis is +z, so aligning on axis 2 sets each point's coordinate
// along that axis to r's: (1,2,3) becomes (1,2,5) and (4,5,9) becomes (4,5,5).
TEST(BoneEdit, AlignInAReferenceBoneFrame) {
  DL_MODEL m;
  DL_BONE* r = AddBone(m, nullptr, "r");
  r->pivot = VEC3(0, 0, 5);
  r->target = VEC3(0, 0, 6);  // axis along +z
  r->SetRoll(VEC3(0, 1, 5));  // roll along +y
  DL_BONE* b = AddBone(m, nullptr, "b");
  b->pivot = VEC3(1, 2, 3);
  b->target = VEC3(4, 5, 9);
  b->roll = VEC3(1, 3, 3);
  b->SetFlag(BONE_SELECTED, true);
  ALIGN_SETTINGS s;
  s.axis = 2;
  s.use_reference = true;
  s.reference = r;
  s.exclude_roll = true;
  ASSERT_TRUE(AlignSelected(&m, s));
  // Projected onto the plane through r's pivot perpendicular to its axis.
  ExpectNear(b->pivot, VEC3(1, 2, 5));
  ExpectNear(b->target, VEC3(4, 5, 5));

  // The switch on without a reference bone: the world coordinate becomes 0.
  s.reference = nullptr;
  s.axis = 0;
  AlignSelected(&m, s);
  EXPECT_NEAR(b->pivot.x, 0.0f, 1e-6f);

  // A reference bone of no length has no frame: its pivot with the world
  // axes stands in, and only the aligned coordinate changes.
  r->pivot = VEC3(7, -1, 5);
  r->target = r->pivot;
  r->roll = r->pivot;
  b->pivot = VEC3(1, 2, 3);
  b->target = VEC3(4, 5, 9);
  s.reference = r;
  s.axis = 1;
  // With r's pivot at y = -1 standing in, axis 1 sets y of b's pivot and target to -1 and keeps
  // their x and z.
  ASSERT_TRUE(AlignSelected(&m, s));
  EXPECT_EQ(b->pivot, VEC3(1, -1, 3));
  EXPECT_EQ(b->target, VEC3(4, -1, 9));
}

// Aligning what is aligned already moves nothing and says so, so the
// controller records no undo step for it.
TEST(BoneEdit, AligningAgainIsNoChange) {
  // Each setting is applied once, which must move b, then again, which must return false and leave
  // pivot, target and roll equal to the first results.
  DL_MODEL m;
  DL_BONE* r = AddBone(m, nullptr, "r");
  r->pivot = VEC3(0.3f, -1.7f, 5.1f);
  r->target = VEC3(1.9f, 0.4f, 6.3f);  // a frame askew to the world's
  r->SetRoll(VEC3(0.2f, 1.1f, 4.7f));
  DL_BONE* b = AddBone(m, nullptr, "b");
  b->pivot = VEC3(1, 2, 3);
  b->target = VEC3(4, 5, 9);
  b->SetRoll(VEC3(1, 3, 3.5f));
  b->SetFlag(BONE_SELECTED, true);
  ALIGN_SETTINGS world;
  world.axis = 0;
  world.value = VEC3(2.5f, 0, 0);
  ALIGN_SETTINGS framed;
  framed.axis = 1;
  framed.use_reference = true;
  framed.reference = r;
  for (const ALIGN_SETTINGS& s : {world, framed}) {
    ASSERT_TRUE(AlignSelected(&m, s)) << s.use_reference;
    VEC3 pivot = b->pivot, target = b->target, roll = b->roll;
    EXPECT_FALSE(AlignSelected(&m, s)) << s.use_reference;
    EXPECT_EQ(b->pivot, pivot);
    EXPECT_EQ(b->target, target);
    EXPECT_EQ(b->roll, roll);
  }
}

// The chain is p (0,0,0)-(0,2,0), then c connected at (0,2,0)-(0,4,0), then g connected at
// (0,4,0)-(0,6,0). Moving all of c by +x drags p's target to c's new pivot and g's pivot to c's
// new target, while p's pivot and g's target stay put.
TEST(BoneEdit, MovingAConnectedBoneDragsItsParentsTarget) {
  DL_MODEL m;
  DL_BONE* p = AddBone(m, nullptr, "p");
  p->pivot = VEC3(0, 0, 0);
  p->target = VEC3(0, 2, 0);
  p->SetRoll(VEC3(1, 0, 0));
  DL_BONE* c = AddBone(m, p, "c");
  c->SetFlag(BONE_CONNECT, true);
  c->pivot = VEC3(0, 2, 0);
  c->target = VEC3(0, 4, 0);
  c->SetRoll(VEC3(1, 2, 0));
  DL_BONE* g = AddBone(m, c, "g");
  g->SetFlag(BONE_CONNECT, true);
  g->pivot = VEC3(0, 4, 0);
  g->target = VEC3(0, 6, 0);
  g->SetRoll(VEC3(1, 4, 0));
  c->SetFlag(BONE_SELECTED, true);
  ASSERT_TRUE(MoveSelection(&m, MAT44::Translation(VEC3(1, 0, 0))));
  EXPECT_EQ(p->pivot, VEC3(0, 0, 0));
  EXPECT_EQ(p->target, VEC3(1, 2, 0));
  // p's expected roll is what ApplyRollRule makes for the moved p from a roll point on +x,
  // compared with a tolerance.
  DL_BONE expected_parent;
  expected_parent.pivot = VEC3(0, 0, 0);
  expected_parent.target = VEC3(1, 2, 0);
  expected_parent.roll = VEC3(0.6f, 0, 0);
  expected_parent.ApplyRollRule();
  ExpectNear(p->roll, expected_parent.roll);
  EXPECT_EQ(c->pivot, VEC3(1, 2, 0));
  EXPECT_EQ(c->target, VEC3(1, 4, 0));
  EXPECT_EQ(g->pivot, VEC3(1, 4, 0));  // the connected child follows
  EXPECT_EQ(g->target, VEC3(0, 6, 0));

  // Moving only a child's pivot point leaves the parent alone.
  c->SetFlag(BONE_SELECTED, false);
  // Only c's pivot moves, by +z to (1,2,1); p's target stays at (1,2,0) although c is connected.
  c->SetFlag(BONE_SEL_PIVOT, true);
  MoveSelection(&m, MAT44::Translation(VEC3(0, 0, 1)));
  EXPECT_EQ(p->target, VEC3(1, 2, 0));
  EXPECT_EQ(c->pivot, VEC3(1, 2, 1));
  EXPECT_EQ(c->target, VEC3(1, 4, 0));

  // A locked-out (not editable) bone keeps its points even when marked.
  c->SetFlag(BONE_SEL_PIVOT, false);
  // p's target moves by +y to (1,3,0), but c is not editable, so its pivot stays at (1,2,1)
  // instead of following.
  p->SetFlag(BONE_SEL_TARGET, true);
  c->SetFlag(BONE_EDIT_ALLOWED, false);
  MoveSelection(&m, MAT44::Translation(VEC3(0, 1, 0)));
  EXPECT_EQ(p->target, VEC3(1, 3, 0));
  EXPECT_EQ(c->pivot, VEC3(1, 2, 1));
}

// A view that drops z, and a region test for the unit square in that view; both ignore their first
// argument.
VEC3 Flat(void*, const VEC3& p) { return VEC3(p.x, p.y, 0); }
bool InUnitSquare(void*, const VEC3& s) { return s.x >= 0 && s.x <= 1 && s.y >= 0 && s.y <= 1; }

// in has its pivot and target inside the square but its roll outside, and is selected whole. half
// has its pivot and roll inside but its target outside, so only those two points are marked. out
// has no point inside.
TEST(BoneEdit, RegionSelectionSetsPointsAndWholeBones) {
  DL_MODEL m;
  DL_BONE* in = AddBone(m, nullptr, "in");
  in->pivot = VEC3(0.5f, 0.5f, 0);
  in->target = VEC3(0.5f, 0.9f, 0);
  in->roll = VEC3(3, 3, 0);
  DL_BONE* half = AddBone(m, nullptr, "half");
  half->pivot = VEC3(0.2f, 0.2f, 0);
  half->target = VEC3(5, 5, 0);
  half->roll = VEC3(0.3f, 0.3f, 0);
  DL_BONE* out = AddBone(m, nullptr, "out");
  out->pivot = VEC3(4, 4, 0);
  out->target = VEC3(5, 4, 0);
  out->roll = VEC3(4, 5, 0);
  m.FullPoseUpdate();
  VIEW_REGION region = {nullptr, Flat, InUnitSquare};
  EXPECT_TRUE(SelectByRegion(&m, region));
  EXPECT_EQ(in->flags & BONE_ANY_SELECTION, static_cast<uint32_t>(BONE_SEL_PIVOT | BONE_SEL_TARGET | BONE_SELECTED));
  EXPECT_EQ(half->flags & BONE_ANY_SELECTION, static_cast<uint32_t>(BONE_SEL_PIVOT | BONE_SEL_ROLL));
  EXPECT_EQ(out->flags & BONE_ANY_SELECTION, 0u);

  DeselectAllBones(&m);
  // With both model flags set, pivots are not picked and no bone is selected whole, so only in's
  // target and half's roll are marked.
  m.SetFlag(MODEL_NO_PICK_PIVOT | MODEL_NO_SELECT_WHOLE, true);
  SelectByRegion(&m, region);
  EXPECT_EQ(in->flags & BONE_ANY_SELECTION, static_cast<uint32_t>(BONE_SEL_TARGET));
  EXPECT_EQ(half->flags & BONE_ANY_SELECTION, static_cast<uint32_t>(BONE_SEL_ROLL));
  // Rest points count, where the select and move tools draw and pick them:
  // a pose that carries "out" into the square and "in" out of it changes
  // nothing.
  DeselectAllBones(&m);
  m.SetFlag(MODEL_NO_PICK_PIVOT | MODEL_NO_SELECT_WHOLE, false);
  // The pose would carry out's pivot to (0.5,0.4,0), inside the square, and in's points far
  // outside it.
  out->pose_trs = VEC3(-3.5f, -3.6f, 0);
  in->pose_trs = VEC3(3, 3, 0);
  m.FullPoseUpdate();
  SelectByRegion(&m, region);
  EXPECT_EQ(out->flags & BONE_ANY_SELECTION, 0u);
  EXPECT_EQ(in->flags & BONE_ANY_SELECTION, static_cast<uint32_t>(BONE_SEL_PIVOT | BONE_SEL_TARGET | BONE_SELECTED));
}

// The list's clicks: a, b (child of a, in a collapsed subtree), c, d.
TEST(BoneEdit, ClicksSelectAsTheBoneListDoes) {
  // Each case gives, as space-separated names, the current bone and the selection before the
  // click, then the clicked bone and its modifier keys, the expected selection and the change
  // flag.
  struct CASE {
    const char* name;
    const char* current;   // before the click; "" for none
    const char* selected;  // before the click
    const char* clicked;
    bool ctrl, shift;
    const char* expect_selected;
    bool changed;
  };
  // Shift selects the range in list order between the current and the clicked bone, including b
  // inside the collapsed a. A plain or ctrl click on a bone that is already selected keeps the
  // others selected.
  const CASE cases[] = {
      {"plain click replaces", "a", "a c", "d", false, false, "d", true},
      {"shift ranges over a closed subtree", "a", "a", "c", false, true, "a b c", true},
      {"shift ranges backwards", "d", "d", "b", false, true, "b c d", true},
      {"shift without a current bone selects the bone", "", "", "c", false, true, "c", true},
      {"ctrl adds", "a", "a", "c", true, false, "a c", true},
      {"ctrl on a selected bone keeps the others", "a", "a c", "c", true, false, "a c", true},
      {"a click on a selected bone keeps the others", "a", "a c", "c", false, false, "a c", true},
      {"the current selected bone again changes nothing", "c", "c", "c", false, false, "c", false},
      {"shift on the current bone selects it alone", "c", "a c", "c", false, true, "a c", false},
  };
  for (const CASE& k : cases) {
    SCOPED_TRACE(k.name);
    DL_MODEL m;
    DL_BONE* a = AddBone(m, nullptr, "a");
    AddBone(m, a, "b");
    AddBone(m, nullptr, "c");
    AddBone(m, nullptr, "d");
    // Collapsing a hides b in the list, but b still falls inside a shift range.
    a->SetFlag(BONE_EXPANDED, false);
    m.current_bone = k.current[0] != '\0' ? Bone(m, k.current) : nullptr;
    for (const char* n : {"a", "b", "c", "d"})
      Bone(m, n)->SetFlag(BONE_SELECTED, (" " + std::string(k.selected) + " ").find(" " + std::string(n) + " ") != std::string::npos);
    EXPECT_EQ(SelectBoneByClick(&m, Bone(m, k.clicked), k.ctrl, k.shift), k.changed);
    std::string selected;
    for (DL_BONE* b = m.first_bone; b != nullptr; b = b->NextInPreorder())
      if (b->HasFlag(BONE_SELECTED)) selected += (selected.empty() ? "" : " ") + std::string(b->name);
    EXPECT_EQ(selected, k.expect_selected);
    // Every case leaves the clicked bone as the current bone.
    EXPECT_EQ(m.current_bone, Bone(m, k.clicked));
  }
}

// A bone of another model and a null bone are both refused: no change is reported, a stays
// selected and no current bone is set.
TEST(BoneEdit, AClickOnABoneOutsideTheModelDoesNothing) {
  DL_MODEL m, other;
  DL_BONE* a = AddBone(m, nullptr, "a");
  DL_BONE* stranger = AddBone(other, nullptr, "x");
  a->SetFlag(BONE_SELECTED, true);
  EXPECT_FALSE(SelectBoneByClick(&m, stranger, false, false));
  EXPECT_FALSE(SelectBoneByClick(&m, nullptr, false, true));
  EXPECT_TRUE(a->HasFlag(BONE_SELECTED));
  EXPECT_EQ(m.current_bone, nullptr);
}

}  // namespace
