#include <math.h>

#include "mesh_fixture.h"

namespace {

class WeightsTest : public MeshFixture {};

TEST(WeightList, SetRemoveNormaliseAndColour) {
  DL_OBJWEIT red, green, hidden;
  red.col = RGBA8(255, 0, 0);
  green.col = RGBA8(0, 255, 0);
  hidden.col = RGBA8(0, 0, 255);
  DL_WEITLIST w;
  w.Set(&red, 0.0001f);
  EXPECT_EQ(w.Count(), 0);
  w.Set(&red, -0.5f);  // stored as given
  EXPECT_EQ(w.Get(&red), -0.5f);
  w.Set(&red, 0.2f);
  w.Set(&green, 0.2f);
  EXPECT_EQ(w.Count(), 2);
  w.Normalize();
  EXPECT_TRUE(w.IsNormalized());
  EXPECT_EQ(w.Get(&red), 0.5f);
  EXPECT_EQ(w.Get(&green), 0.5f);
  w.UpdateColour();
  EXPECT_EQ(w.colour, 0xFF007F7Fu);
  hidden.flags &= ~OBJWEIT_SHOW;
  w.Set(&hidden, 1.0f);  // not paintable: refused
  EXPECT_EQ(w.Count(), 2);
  hidden.flags |= OBJWEIT_SHOW;
  w.Set(&hidden, 1.0f);
  hidden.flags &= ~OBJWEIT_SHOW;
  w.UpdateColour();
  EXPECT_EQ(w.colour, 0xFF007F7Fu);  // hidden groups add nothing
  EXPECT_FALSE(w.IsNormalized());

  // Only a weight below the epsilon leaves the list: the float nearest
  // 0.0002 (which 0.0001f * 2 gives too) lies just under it, the next float
  // just over it, and 0.001 is a weight like any other.
  DL_WEITLIST tiny;
  tiny.Set(&red, 0.0001f * 2);
  tiny.Set(&green, 0.0002f);
  EXPECT_EQ(tiny.Count(), 0);
  const float above = nextafterf(0.0002f, 1.0f);
  tiny.Set(&green, above);
  tiny.Set(&red, 0.001f);
  EXPECT_EQ(tiny.Count(), 2);
  EXPECT_EQ(tiny.Get(&green), above);
  EXPECT_EQ(tiny.Get(&red), 0.001f);
  tiny.SetByIndex(0, 0.001f);
  EXPECT_EQ(tiny.Get(&green), 0.001f);
  DL_WEITLIST two;
  two.entries = {{0.0001f, &red}, {0.0001f, &green}};
  two.Normalize();
  EXPECT_FALSE(two.IsNormalized());  // too small to normalise
  EXPECT_EQ(two.Get(&red), 0.0001f);
  DL_WEITLIST one;
  one.Set(&red, 0.3f);
  one.Normalize();
  EXPECT_EQ(one.Get(&red), 1.0f);

  DL_WEITLIST copy;
  copy.CopyFrom(w);  // only positive entries of paintable groups
  EXPECT_EQ(copy.Count(), 2);
  copy.CopyExactly(w);
  EXPECT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.colour, w.colour);
  EXPECT_TRUE(copy.Clear());
  EXPECT_EQ(copy.flags, 0u);
  EXPECT_EQ(copy.colour, 0u);
  // Clearing an empty list changes nothing, its colour included (found by
  // the session fuzzer: "clear all objects' weights" on objects without
  // weights blanked their colours and recorded no step).
  copy.UpdateColour();
  EXPECT_EQ(copy.colour, 0xFF000000u);
  EXPECT_FALSE(copy.Clear());
  EXPECT_EQ(copy.colour, 0xFF000000u);
}

// A weight command run a second time finds nothing to do, and says so:
// the controller records an undo step only for a change.
TEST_F(WeightsTest, WeightCommandsReportOnlyAChange) {
  AddGrid("g", 3);
  model->Synchronize();
  DL_OBJ* obj = model->objects[0];
  DL_OBJWEIT* a = obj->NewGroup();
  DL_OBJWEIT* b = obj->NewGroup();
  obj->current_weight_group = a;
  EXPECT_FALSE(obj->ClearAllWeights());  // no vertex has weights
  EXPECT_FALSE(obj->ClearCurrentGroup());
  EXPECT_FALSE(obj->NormalizeAll());
  obj->SetVertexWeight(0, a, 0.2f);
  obj->SetVertexWeight(0, b, 0.6f);
  obj->SetVertexWeight(1, a, 0.3f);
  obj->SetVertexWeight(1, b, 0.3f);
  obj->SetVertexWeight(2, b, 0.1f);
  struct STEP {
    const char* what;
    bool (DL_OBJ::*command)();
  } steps[] = {{"normalise", &DL_OBJ::NormalizeAll},
               {"clear current", &DL_OBJ::ClearCurrentGroup},
               {"fill", &DL_OBJ::FillCurrentGroup},
               {"clear all", &DL_OBJ::ClearAllWeights}};
  for (const STEP& step : steps) {
    EXPECT_TRUE((obj->*step.command)()) << step.what;
    std::vector<DL_WEITLIST> after;
    for (DL_OBJVERT* v : obj->vertices) after.push_back(v->weights);
    EXPECT_FALSE((obj->*step.command)()) << step.what << " again";
    for (size_t i = 0; i < after.size(); ++i) {
      const DL_WEITLIST& w = obj->vertices[i]->weights;
      EXPECT_EQ(w.flags, after[i].flags) << step.what << " " << i;
      ASSERT_EQ(w.Count(), after[i].Count()) << step.what << " " << i;
      for (int k = 0; k < w.Count(); ++k) {
        EXPECT_EQ(w.entries[k].group, after[i].entries[k].group);
        EXPECT_EQ(w.entries[k].per, after[i].entries[k].per);
      }
    }
  }
  // Weights already normalised by the deformation are no change either.
  obj->SetVertexWeight(3, a, 0.25f);
  obj->SetVertexWeight(3, b, 0.5f);
  obj->vertices[3]->weights.Normalize(false);
  EXPECT_FALSE(obj->NormalizeAll());
  // Nor is clearing a group from lists the deformation has normalised since
  // the last clear (found by the session fuzzer: every repeated "clear
  // current weight" recorded an undo step).
  obj->current_weight_group = b;
  EXPECT_TRUE(obj->ClearCurrentGroup());
  DL_OBJWEIT* c = obj->NewGroup();
  obj->current_weight_group = b;
  obj->SetVertexWeight(5, a, 0.2f);
  obj->SetVertexWeight(5, c, 0.2f);
  obj->vertices[5]->weights.Normalize(false);
  EXPECT_FALSE(obj->ClearCurrentGroup());
  EXPECT_TRUE(obj->vertices[5]->weights.IsNormalized());
  obj->current_weight_group = a;
  // A group that refuses changes changes nothing: no weight, no flag.
  a->flags &= ~OBJWEIT_SHOW;
  obj->SetVertexWeight(4, b, 0.5f);
  EXPECT_FALSE(obj->ClearCurrentGroup());
  EXPECT_EQ(obj->GetVertexWeight(4, b), 0.5f);
  EXPECT_TRUE(obj->FillCurrentGroup());  // leaves every vertex without weights
  EXPECT_FALSE(obj->FillCurrentGroup());
  EXPECT_FALSE(obj->ClearAllWeights());
}

TEST_F(WeightsTest, GroupIdentifiersAndColoursCycle) {
  AddGrid("g", 2);
  model->Synchronize();
  DL_OBJ* obj = model->objects[0];
  DL_OBJWEIT* a = obj->NewGroup();
  DL_OBJWEIT* b = obj->NewGroup();
  a->id = 2;
  b->id = 1;
  obj->next_weit_id = 1;
  EXPECT_EQ(obj->NextGroupId(), 3);
  EXPECT_EQ(obj->next_weit_id, 4);
  for (int i = 2; i < 7; ++i) obj->NewGroup();
  EXPECT_EQ(obj->NewGroup()->col, RGBA8(255, 0, 0));  // the eighth is red again
  EXPECT_EQ(obj->weight_groups[6]->col, RGBA8(255, 255, 255));
  EXPECT_EQ(obj->current_weight_group, obj->weight_groups.back());
  char name[256];
  GroupName(a, name);
  EXPECT_STREQ(name, "- weit002 -");
  DL_BONE* bone = AddBone(nullptr, VEC3(), VEC3(0, 1, 0));
  bone->SetName("腕");
  GroupName(obj->GroupForBone(bone), name);
  EXPECT_STREQ(name, "腕");
}

TEST_F(WeightsTest, DeletingAGroupRemovesItsEntriesEverywhere) {
  AddGrid("g", 2);
  model->Synchronize();
  DL_OBJ* obj = model->objects[0];
  DL_OBJWEIT* a = obj->NewGroup();
  DL_OBJWEIT* b = obj->NewGroup();
  obj->SetVertexWeight(0, a, 1);
  obj->SetVertexWeight(1, a, 0.5f);
  obj->SetVertexWeight(1, b, 0.5f);
  obj->palette[3].Set(a, 1);
  obj->palette[3].UpdateColour();
  obj->current_weight_group = a;
  obj->DeleteGroup(a);
  EXPECT_EQ(obj->vertices[0]->weights.Count(), 0);
  EXPECT_EQ(obj->vertices[1]->weights.Count(), 1);
  EXPECT_EQ(obj->palette[3].Count(), 0);
  EXPECT_EQ(obj->palette[3].colour, 0xFF000000u);
  EXPECT_EQ(obj->current_weight_group, b);
}

TEST_F(WeightsTest, ObjectWeightCommands) {
  AddGrid("g", 2);
  model->Synchronize();
  DL_OBJ* obj = model->objects[0];
  DL_OBJWEIT* a = obj->NewGroup();
  DL_OBJWEIT* b = obj->NewGroup();
  obj->SetVertexWeight(0, a, 0.2f);
  obj->SetVertexWeight(0, b, 0.6f);
  obj->current_weight_group = a;
  EXPECT_TRUE(obj->NormalizeAll());
  EXPECT_FLOAT_EQ(obj->GetVertexWeight(0, b), 0.75f);
  EXPECT_TRUE(obj->ClearCurrentGroup());
  EXPECT_EQ(obj->vertices[0]->weights.Count(), 1);
  EXPECT_TRUE(obj->FillCurrentGroup());
  for (DL_OBJVERT* v : obj->vertices) EXPECT_EQ(v->weights.Get(a), 1.0f);
  a->flags &= ~OBJWEIT_SHOW;  // fill on a hidden group clears every vertex
  obj->FillCurrentGroup();
  for (DL_OBJVERT* v : obj->vertices) EXPECT_EQ(v->weights.Count(), 0);
  obj->current_weight_group = nullptr;
  EXPECT_FALSE(obj->FillCurrentGroup());
  DL_BONE* bone = AddBone(nullptr, VEC3(0, 0, 0), VEC3(0, 1, 0));
  obj->SetVertexWeightForBone(2, bone, 0.4f);
  DL_OBJWEIT* g = obj->FindGroupByBone(bone);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(obj->GetVertexWeightForBone(2, bone), 0.4f);
  EXPECT_EQ(obj->GroupForBone(bone), g);
  model->DeleteBone(bone, false);  // the group stays, without a bone
  EXPECT_EQ(g->bone.Get(), nullptr);
}

TEST_F(WeightsTest, GroupPropertiesReportWhetherAnythingChanged) {
  AddGrid("g", 2);
  model->Synchronize();
  DL_OBJ* obj = model->objects[0];
  DL_OBJWEIT* g = obj->NewGroup();
  DL_BONE* bone = AddBone(nullptr, VEC3(0, 0, 0), VEC3(0, 1, 0));
  GROUP_PROPERTIES same = {true, g->col, true, nullptr};
  EXPECT_FALSE(obj->SetGroupProperties(g, same));
  EXPECT_EQ(g->flags, OBJWEIT_SHOW | OBJWEIT_AUTO | OBJWEIT_EDITABLE);

  struct CASE {
    GROUP_PROPERTIES p;
    uint32_t flags;
  } cases[] = {
      {{false, g->col, true, nullptr}, OBJWEIT_AUTO | OBJWEIT_EDITABLE},
      {{true, RGBA8(1, 2, 3), true, nullptr}, OBJWEIT_SHOW | OBJWEIT_AUTO | OBJWEIT_EDITABLE},
      {{true, RGBA8(1, 2, 3), false, nullptr}, OBJWEIT_SHOW | OBJWEIT_EDITABLE},
      {{true, RGBA8(1, 2, 3), false, bone}, OBJWEIT_SHOW | OBJWEIT_EDITABLE},
  };
  for (const CASE& c : cases) {
    uint32_t generation = WeightGeneration();
    EXPECT_TRUE(obj->SetGroupProperties(g, c.p));
    EXPECT_EQ(g->flags, c.flags);
    EXPECT_EQ(g->col, c.p.colour);
    EXPECT_EQ(g->bone.Get(), c.p.bone);
    EXPECT_NE(WeightGeneration(), generation);
    EXPECT_FALSE(obj->SetGroupProperties(g, c.p));  // the same again changes nothing
  }
  // A stored bone the model does not have shows as none: none keeps it.
  g->bone.SetId(77);
  GROUP_PROPERTIES none = {true, RGBA8(1, 2, 3), false, nullptr};
  EXPECT_FALSE(obj->SetGroupProperties(g, none));
  EXPECT_EQ(g->bone.bone_id, 77);
  DL_OBJWEIT other;  // not a group of this object
  EXPECT_FALSE(obj->SetGroupProperties(&other, cases[0].p));
}

TEST_F(WeightsTest, AutomaticWeights) {
  RH_OBJECT* host = doc()->AddObject("pts");
  const MQPoint points[] = {
      {0, 0.5f, 0},   // along the root, far from its ends
      {0, 1, 0},      // exactly on the joint: the child's pivot, t = 0
      {0, 1.5f, 0},   // middle of the child
      {0, 2.05f, 0},  // past the child's end
      {0, 5, 0},      // near the zero-length end bone
  };
  for (const MQPoint& p : points) host->AddVertex(p);
  model->Synchronize();
  DL_OBJ* obj = model->objects[0];
  EXPECT_FALSE(obj->AutoWeights());  // no bones
  DL_BONE* root = AddBone(nullptr, VEC3(0, 0, 0), VEC3(0, 1, 0));
  DL_BONE* child = AddBone(root, VEC3(0, 1, 0), VEC3(0, 2, 0));
  DL_BONE* end = AddBone(child, VEC3(0, 5, 0), VEC3(0, 5, 0));
  ASSERT_TRUE(obj->AutoWeights());
  EXPECT_EQ(obj->GetVertexWeightForBone(0, root), 1.0f);
  // On the joint both distances are 0: half each, never NaN.
  EXPECT_EQ(obj->GetVertexWeightForBone(1, root), 0.5f);
  EXPECT_EQ(obj->GetVertexWeightForBone(1, child), 0.5f);
  EXPECT_EQ(obj->GetVertexWeightForBone(2, child), 1.0f);
  // On a bone of no length: distance 0 to it, 3 to its parent, so all of
  // the weight (a distance of NaN would have shared it half and half).
  EXPECT_EQ(obj->GetVertexWeightForBone(4, end), 1.0f);
  EXPECT_EQ(obj->vertices[4]->weights.Count(), 1);
  for (DL_OBJVERT* v : obj->vertices)
    for (const DL_VWEIT& e : v->weights.entries) EXPECT_FALSE(isnan(e.per));
  // A vertex at a bone's pivot shares with the parent by distance.
  EXPECT_EQ(obj->weight_groups.size(), 3u);
  EXPECT_NE(obj->vertices[0]->weights.colour, 0u);
}

}  // namespace
