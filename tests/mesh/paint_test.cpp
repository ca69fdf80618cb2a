#include "mesh/weight_paint.h"

#include <string.h>

#include <algorithm>

#include "mesh_fixture.h"

namespace {

class PaintTest : public MeshFixture {
 protected:
  void SetUp() override {
    MeshFixture::SetUp();
    AddGrid("grid", 3);
    model->Synchronize();
    model->CreateAllDisplays();
    obj = model->objects[0];
    model->current_object = obj;
    group = obj->NewGroup();
    scene = &doc()->scene;
    obj->UpdateScreen(scene, false);
    centre = obj->screen_cache.screen[4];
    model->current_preset->size = 4;  // less than the screen distance between vertices
  }
  float W(int i) { return obj->vertices[i]->weights.Get(group); }
  DL_OBJ* obj;
  DL_OBJWEIT* group;
  MQScene scene;
  VEC3 centre;
};

TEST_F(PaintTest, ModesSetAddAndSubtract) {
  ASSERT_TRUE(PaintWeights(model, scene, centre.x, centre.y));
  EXPECT_EQ(W(4), 1.0f);
  EXPECT_EQ(W(3), 0.0f);  // no falloff, no neighbours
  obj->SetVertexWeight(4, group, 0.9f);
  model->current_preset->mode = PEN_ADD;
  model->current_preset->weight = 0.3f;
  PaintWeights(model, scene, centre.x, centre.y);
  EXPECT_EQ(W(4), 1.0f);
  obj->SetVertexWeight(4, group, 0.1f);
  model->current_preset->mode = PEN_SUB;
  PaintWeights(model, scene, centre.x, centre.y);
  EXPECT_EQ(obj->vertices[4]->weights.Count(), 0);  // 0 removes the entry
}

// A dab reports what it changed in the list, its normalised flag included
// (kept in the document and in undo snapshots): the same weight again over
// a list normalised since changes the flag and is an undo step; over a list
// that is not, it changes nothing (found by the session fuzzer: a dab that
// cleared the flag recorded no step).
TEST_F(PaintTest, ADabReportsAClearedNormalisedFlag) {
  ASSERT_TRUE(PaintWeights(model, scene, centre.x, centre.y));
  DL_WEITLIST& w = obj->vertices[4]->weights;
  EXPECT_FALSE(PaintWeights(model, scene, centre.x, centre.y));
  w.Normalize(false);
  ASSERT_TRUE(w.IsNormalized());
  EXPECT_TRUE(PaintWeights(model, scene, centre.x, centre.y));
  EXPECT_FALSE(w.IsNormalized());
  EXPECT_EQ(W(4), 1.0f);
  EXPECT_FALSE(PaintWeights(model, scene, centre.x, centre.y));
}

TEST_F(PaintTest, TheRadiusBoundaryIsOutside) {
  EXPECT_FALSE(PaintWeights(model, scene, centre.x + 4, centre.y));  // distance² equals size²
  EXPECT_EQ(W(4), 0.0f);
  EXPECT_TRUE(PaintWeights(model, scene, centre.x + 3.5f, centre.y));
  EXPECT_EQ(W(4), 1.0f);
}

TEST_F(PaintTest, FrontOnlyLimitsPaintingToFacingFaces) {
  // Look at the grid from the side its faces turn away from.
  obj->UpdateScreen(scene, true);
  bool facing_now = obj->face_facing[0] != 0;
  if (facing_now) doc()->scene.LookAt(MQPoint{1, 1, -10}, MQPoint{1, 1, 0}, 45, 0.1f, 1000);
  obj->UpdateScreen(scene, false);
  VEC3 c = obj->screen_cache.screen[4];
  RefHost().view_options.front_only = 1;
  EXPECT_FALSE(PaintWeights(model, scene, c.x, c.y));
  RefHost().view_options.front_only = 0;
  EXPECT_TRUE(PaintWeights(model, scene, c.x, c.y));
  EXPECT_EQ(W(4), 1.0f);
}

TEST_F(PaintTest, AHiddenGroupChangesNothingButStillRecoloursWhatThePenTouched) {
  group->flags &= ~OBJWEIT_SHOW;
  obj->vertices[4]->weights.colour = 0x12345678u;
  EXPECT_FALSE(PaintWeights(model, scene, centre.x, centre.y));  // no change: no undo step follows
  EXPECT_EQ(obj->vertices[4]->weights.Count(), 0);
  EXPECT_EQ(obj->vertices[4]->weights.colour, 0xFF000000u);
}

TEST_F(PaintTest, PaletteModePicksUpAndStampsWholeLists) {
  DL_OBJWEIT* other = obj->NewGroup();
  DL_OBJWEIT* hidden = obj->NewGroup();
  obj->current_weight_group = group;
  obj->SetVertexWeight(0, group, 0.25f);
  obj->SetVertexWeight(0, other, 0.75f);
  obj->SetVertexWeight(0, hidden, 0.5f);
  hidden->flags &= ~OBJWEIT_SHOW;
  model->preset_option = PEN_PALETTE;
  VEC3 s0 = obj->screen_cache.screen[0];
  bool palette_changed = false;
  ASSERT_TRUE(PickUpWeights(model, scene, s0.x, s0.y, &palette_changed));
  EXPECT_TRUE(palette_changed);
  EXPECT_EQ(obj->palette[0].Count(), 3);  // an exact copy
  // The same list again changes nothing: no undo step follows.
  ASSERT_TRUE(PickUpWeights(model, scene, s0.x, s0.y, &palette_changed));
  EXPECT_FALSE(palette_changed);
  model->current_preset->mode = PEN_ADD;
  PaintWeights(model, scene, centre.x, centre.y);
  EXPECT_EQ(obj->vertices[4]->weights.Count(), 0);  // palette mode paints only in mode 0
  model->current_preset->mode = PEN_NORMAL;
  PaintWeights(model, scene, centre.x, centre.y);
  EXPECT_EQ(obj->vertices[4]->weights.Count(), 2);  // paintable groups only
  EXPECT_EQ(obj->vertices[4]->weights.Get(other), 0.75f);
  EXPECT_TRUE(SetPaletteEntryWeight(obj, 0, 0));
  EXPECT_EQ(obj->palette[0].Count(), 2);
  EXPECT_TRUE(SelectPaletteEntry(obj, 1));
  EXPECT_FALSE(SelectPaletteEntry(obj, 5));
  model->preset_option = PEN_SINGLE;
  ASSERT_TRUE(PickUpWeights(model, scene, s0.x, s0.y, &palette_changed));
  EXPECT_FALSE(palette_changed);  // the pen's weight is the tool's setting
  EXPECT_EQ(model->current_preset->weight, 0.25f);
}

TEST_F(PaintTest, PenCommandsRecolour) {
  obj->SetVertexWeight(1, group, 0.5f);
  obj->Recolour();
  EXPECT_TRUE(RunPenCommand(model, PEN_CLEAR_ALL));
  EXPECT_EQ(obj->vertices[1]->weights.colour, 0xFF000000u);
  EXPECT_TRUE(RunPenCommand(model, PEN_FILL));
  EXPECT_EQ(W(8), 1.0f);
  EXPECT_EQ(obj->vertices[8]->weights.colour, 0xFF0000FFu);
  model->current_object = nullptr;
  EXPECT_FALSE(RunPenCommand(model, PEN_FILL));
  EXPECT_FALSE(PaintWeights(model, scene, centre.x, centre.y));
}

}  // namespace

namespace {

// Only what a dab touched is recoloured and written; the display copy ends
// as a full recolour would leave it.
TEST_F(PaintTest, ADabWritesTheColoursAFullRecolourWould) {
  model->SetFlag(MODEL_WEIGHT, true);
  model->WriteAllFaceColours();
  model->current_preset->size = 40;  // several vertices
  ASSERT_TRUE(PaintWeights(model, scene, centre.x + 5, centre.y));
  RH_OBJECT* display = static_cast<RH_OBJECT*>(obj->display);
  std::vector<RH_CORNER_LIST<uint32_t>> painted;
  for (const RH_FACE& f : display->faces) painted.push_back(f.colours);
  obj->Recolour();
  model->WriteAllFaceColours();
  for (size_t i = 0; i < display->faces.size(); ++i) EXPECT_EQ(display->faces[i].colours, painted[i]) << i;
}

}  // namespace

namespace {

int g_projections = 0;
MQScene_FloatValue_FN g_project = nullptr;

BOOL MQAPI CountingFloatValue(MQScene scene, int code, float* values) {
  if (code == 768) ++g_projections;
  return g_project(scene, code, values);
}

class PenViewTest : public MeshFixture {
 protected:
  void SetUp() override {
    MeshFixture::SetUp();
    host = AddGrid("grid", 20);
    model->Synchronize();
    model->CreateAllDisplays();
    obj = model->objects[0];
    scene = &doc()->scene;
    doc()->scene.LookAt(MQPoint{9, 9, 30}, MQPoint{9, 9, 0}, 45, 0.1f, 1000);
    g_project = MQScene_FloatValue;
    MQScene_FloatValue = CountingFloatValue;
  }
  void TearDown() override {
    MQScene_FloatValue = g_project;
    MeshFixture::TearDown();
  }

  // The picks as every dab made them before positions were kept: the whole
  // mesh projected now. The object's kept state is left as it was.
  PICK_LIST Reference(bool front, float x, float y, float r2) {
    SCREEN_CACHE kept = obj->screen_cache;
    obj->UpdateScreen(scene, front);
    PICK_LIST list;
    obj->PickVertices(x, y, r2, &list);
    obj->screen_cache = kept;
    return list;
  }

  void ExpectSamePicks(const char* step, bool front, float x, float y, float r2) {
    PICK_LIST got;
    obj->PickInView(scene, front, x, y, r2, &got);
    PICK_LIST want = Reference(front, x, y, r2);
    ASSERT_EQ(got.picks.size(), want.picks.size()) << step;
    EXPECT_FALSE(got.picks.empty()) << step;
    EXPECT_EQ(got.nearest, want.nearest) << step;
    for (size_t i = 0; i < got.picks.size(); ++i) {
      EXPECT_EQ(got.picks[i].vertex, want.picks[i].vertex) << step;
      EXPECT_EQ(memcmp(&got.picks[i].screen, &want.picks[i].screen, sizeof(VEC3)), 0) << step;
      EXPECT_EQ(got.picks[i].distance_sq, want.picks[i].distance_sq) << step;
    }
  }

  RH_OBJECT* host;
  DL_OBJ* obj;
  MQScene scene;
};

// A stroke projects the mesh once; whatever changes the view or the mesh
// between dabs is seen at the next one, which picks what it always picked.
TEST_F(PenViewTest, AStrokeProjectsOnceAndSeesEveryChangeOfViewOrMesh) {
  ExpectSamePicks("first dab", false, 320, 240, 80 * 80);
  g_projections = 0;
  for (int i = 0; i < 5; ++i) {
    model->Synchronize();  // the host may report its objects modified: nothing changed
    ExpectSamePicks("same view", false, 320 + i, 240, 80 * 80);
  }
  int per_dab = (g_projections - 5 * 400) / 5;  // the reference projects all 400
  EXPECT_LT(per_dab, 40);

  doc()->scene.LookAt(MQPoint{12, 6, 25}, MQPoint{9, 9, 0}, 45, 0.1f, 1000);
  ExpectSamePicks("camera moved", false, 320, 240, 80 * 80);
  RH_MQScene_InitSize(scene, 1280, 960);  // the same aspect: the same matrices
  ExpectSamePicks("view resized", false, 640, 480, 160 * 160);
  RH_MQScene_InitSize(scene, 1280, 480);
  ExpectSamePicks("view widened", false, 640, 240, 160 * 160);
  host->vertices[210].pos.z = 3;
  model->Synchronize();
  ExpectSamePicks("vertex moved in the host", false, 640, 240, 160 * 160);
  doc()->scene.LookAt(MQPoint{9, 9, -30}, MQPoint{9, 9, 0}, 45, 0.1f, 1000);
  ExpectSamePicks("seen from the other side", false, 640, 240, 160 * 160);
  ExpectSamePicks("front faces only", true, 640, 240, 160 * 160);
  RH_FACE& f = host->faces[0];
  std::reverse(f.points.begin(), f.points.end());  // turned over in the host, not yet synchronised
  ExpectSamePicks("face turned", true, 640, 240, 400 * 400);
  model->DeleteAllDisplays();
  model->SetFlag(MODEL_SELECTED_FACES | MODEL_COMMAND_SET, true);
  model->CreateAllDisplays();  // no face selected: no face copied
  PICK_LIST none;
  obj->PickInView(scene, false, 640, 240, 400 * 400, &none);
  EXPECT_TRUE(none.picks.empty());
}

}  // namespace
