#include <math.h>

#include "mesh_fixture.h"

namespace {

class BindingTest : public MeshFixture {
 protected:
  // Faces of more points than a quad: a pentagon (vertices 0-4),
  // counter-clockwise seen from +z like the grid's quads, and a 12-gon
  // (5-16) whose fan from its first point turns clockwise for eight
  // triangles and counter-clockwise for the ninth and tenth.
  RH_OBJECT* AddPolygons(const char* name) {
    RH_OBJECT* o = doc()->AddObject(name);
    for (int i = 0; i < 5; ++i) {
      float a = 6.2831853f * static_cast<float>(i) / 5;
      o->AddVertex(MQPoint{3 + cosf(a), sinf(a), 0});
    }
    o->AddVertex(MQPoint{0, 0, 0});
    const float degrees[11] = {170, 150, 130, 110, 90, 70, 50, 30, 10, 100, 170};
    const float radius[11] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3};
    for (int i = 0; i < 11; ++i) {
      float a = degrees[i] * 0.017453292f;
      o->AddVertex(MQPoint{radius[i] * cosf(a), radius[i] * sinf(a), 0});
    }
    std::vector<int> pentagon = {0, 1, 2, 3, 4}, twelve;
    for (int i = 5; i < 17; ++i) twelve.push_back(i);
    o->AddFace(pentagon, 0);
    o->AddFace(twelve, 0);
    for (RH_FACE& f : o->faces)
      for (size_t c = 0; c < f.points.size(); ++c) {
        f.uv[c] = MQCoordinate{0.05f * static_cast<float>(c), 1 - 0.05f * static_cast<float>(c)};
        f.colours[c] = 0xFF000000u | static_cast<uint32_t>(c + 1);
      }
    return o;
  }
};

TEST_F(BindingTest, RecordsFollowVertexIdentitiesThroughHostEdits) {
  RH_OBJECT* host = AddGrid("grid", 3);
  model->NewNamedMotion();
  model->Synchronize();
  ASSERT_EQ(model->objects.size(), 1u);
  DL_OBJ* obj = model->objects[0];
  EXPECT_EQ(obj->object_uid, host->identity);
  ASSERT_EQ(obj->VertexCount(), 9);
  DL_OBJWEIT* g = obj->NewGroup();
  for (int i = 0; i < 9; ++i) obj->SetVertexWeight(i, g, 0.1f * (i + 1));
  // Shapes by identity: the base, and a target the host does not edit (the
  // current one, made last, takes the host's positions).
  obj->NewMorph();
  obj->NewMorph();
  auto shape = [](const DL_OBJVERT* v, float y) { return VEC3(static_cast<float>(v->vertex_uid), y, 5); };
  for (int j = 0; j < 9; ++j) {
    obj->SetBasePosition(j, shape(obj->vertices[j], 0));
    obj->SetTargetPosition(0, j, shape(obj->vertices[j], 1));
  }
  std::vector<std::vector<std::pair<int32_t, int32_t>>> corners_by_uid(20);
  for (int j = 0; j < obj->VertexCount(); ++j)
    corners_by_uid[obj->vertices[j]->vertex_uid].assign(obj->Corners(j).begin(), obj->Corners(j).end());

  // Reverse the vertex order in the host: records follow their identities.
  std::vector<int> order;
  for (int i = 8; i >= 0; --i) order.push_back(i);
  host->ReorderVertices(order);
  model->Synchronize();
  for (int j = 0; j < 9; ++j) {
    DL_OBJVERT* v = obj->vertices[j];
    EXPECT_EQ(static_cast<uint32_t>(v->vertex_uid), host->vertices[j].uid);
    EXPECT_FLOAT_EQ(v->weights.Get(g), 0.1f * (9 - j));
    EXPECT_EQ(v->host_pos, VEC3(host->vertices[j].pos.x, host->vertices[j].pos.y, 0));
    EXPECT_EQ(obj->Corners(j).size(), corners_by_uid[v->vertex_uid].size());
    EXPECT_EQ(obj->BasePosition(j), shape(v, 0));
    EXPECT_EQ(obj->TargetPosition(0, j), shape(v, 1));
  }

  // Delete one vertex (with its faces) and add one.
  uint32_t gone = host->vertices[4].uid;
  host->DeleteVertex(4);
  int added = host->AddVertex(MQPoint{7, 7, 7});
  model->Synchronize();
  ASSERT_EQ(obj->VertexCount(), 9);
  for (int j = 0; j < 9; ++j) {
    const DL_OBJVERT* v = obj->vertices[j];
    EXPECT_NE(static_cast<uint32_t>(v->vertex_uid), gone);
    if (j != added) {
      EXPECT_EQ(obj->TargetPosition(0, j), shape(v, 1));
    }
  }
  DL_OBJVERT* fresh = obj->vertices[added];
  EXPECT_EQ(fresh->weights.Count(), 0);
  EXPECT_EQ(obj->BasePosition(added), VEC3(7, 7, 7));
  ASSERT_EQ(obj->morphs[0]->shape.size(), 9u);  // one position per vertex, at the host position
  EXPECT_EQ(obj->TargetPosition(0, added), VEC3(7, 7, 7));
  EXPECT_EQ(obj->TargetPosition(1, added), VEC3(7, 7, 7));
  // The middle vertex took all four faces with it: no corner refers to them.
  for (int j = 0; j < obj->VertexCount(); ++j)
    for (const FACE_CORNER& c : obj->Corners(j)) EXPECT_LT(c.first, RH_MQObj_GetFaceCount(host));
  EXPECT_TRUE(obj->Corners(added).empty());
}

// Synchronising again keeps every record where it is, whatever order the
// host's IDs come in; IDs the host repeats bind only their first vertex.
TEST_F(BindingTest, RecordsStayWithTheirIdentitiesWhateverTheOrderOfIds) {
  struct CASE {
    const char* what;
    std::vector<uint32_t> uids;
  } const cases[] = {{"ascending", {1, 2, 3, 4}}, {"descending", {9, 7, 5, 3}}, {"mixed", {4, 9, 1, 7}}};
  for (const CASE& c : cases) {
    delete model;
    RefHostReset();
    model = new DL_MODEL();
    model->document = doc();
    model->plugin = &plugin;
    RH_OBJECT* host = AddGrid("grid", 2);
    for (size_t i = 0; i < c.uids.size(); ++i) host->vertices[i].uid = c.uids[i];
    model->Synchronize();
    DL_OBJ* obj = model->objects[0];
    std::vector<DL_OBJVERT*> before = obj->vertices;
    obj->SetVertexWeight(2, obj->NewGroup(), 0.5f);
    model->Synchronize();
    EXPECT_EQ(obj->vertices, before) << c.what;
    EXPECT_EQ(obj->vertices[2]->weights.Count(), 1) << c.what;
    for (size_t i = 0; i < c.uids.size(); ++i)
      EXPECT_EQ(static_cast<uint32_t>(obj->vertices[i]->vertex_uid), c.uids[i]) << c.what;
  }
  // Vertex 3 takes vertex 1's ID: vertex 1 keeps its record, vertex 3 gets a
  // fresh one and its old record goes.
  RH_OBJECT* host = doc()->objects.back();
  DL_OBJ* obj = model->objects[0];
  DL_OBJVERT* first = obj->vertices[1];
  obj->SetVertexWeight(3, obj->weight_groups[0], 0.5f);
  host->vertices[3].uid = host->vertices[1].uid;
  model->Synchronize();
  EXPECT_EQ(obj->vertices[1], first);
  EXPECT_EQ(obj->vertices[3]->weights.Count(), 0);
  EXPECT_EQ(obj->vertices[3]->vertex_uid, first->vertex_uid);
  for (int j = 0; j < obj->VertexCount(); ++j) EXPECT_EQ(obj->Corners(j).size(), 1u);
}

TEST_F(BindingTest, ObjectRecordsComeAndGoWithTheirHostObjects) {
  RH_OBJECT* a = AddGrid("a", 2);
  AddGrid("b", 2);
  DL_MOT* mot = model->NewNamedMotion();
  model->Synchronize();
  ASSERT_EQ(model->objects.size(), 2u);
  DL_OBJ* ra = Record(a);
  ra->tracks.current->visibility.SetKey(3, DL_VALUE::Step(0));
  EXPECT_EQ(mot->key_table.EntryCount(), 1);
  doc()->DeleteObject(0);
  RH_OBJECT* c = AddGrid("c", 2);
  model->Synchronize();
  ASSERT_EQ(model->objects.size(), 2u);
  EXPECT_EQ(model->objects[0]->source, doc()->objects[0]);
  EXPECT_EQ(model->objects[1]->source, c);
  EXPECT_EQ(mot->key_table.EntryCount(), 0);  // the deleted object's keys left the table
  EXPECT_EQ(Record(c)->tracks.tracks.size(), 1u);
}

TEST_F(BindingTest, HostEditsGoIntoTheCurrentTargetOrTheBase) {
  RH_OBJECT* host = AddGrid("g", 2);
  model->Synchronize();
  DL_OBJ* obj = model->objects[0];
  host->vertices[1].pos = MQPoint{5, 0, 0};
  model->Synchronize();
  EXPECT_EQ(obj->BasePosition(1), VEC3(5, 0, 0));
  DL_MORPH* t = obj->NewMorph();
  host->vertices[1].pos = MQPoint{9, 0, 0};
  model->Synchronize();
  EXPECT_EQ(obj->BasePosition(1), VEC3(5, 0, 0));
  EXPECT_EQ(obj->TargetPosition(t->index, 1), VEC3(9, 0, 0));
}

TEST_F(BindingTest, DisplayCopyMirrorsTheSourceAndRemembersVisibility) {
  RH_OBJECT* host = AddGrid("grid", 3, 0);
  host->smooth_angle = 30;
  host->faces[2].uv = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}, {0.7f, 0.8f}};
  model->Synchronize();
  model->SetFlag(MODEL_ACTIVE, true);
  model->SwitchDisplay(true);
  DL_OBJ* obj = model->objects[0];
  ASSERT_NE(obj->display, nullptr);
  RH_OBJECT* copy = static_cast<RH_OBJECT*>(obj->display);
  EXPECT_EQ(host->visible, 0u);  // the source is hidden
  EXPECT_EQ(copy->name, "grid");
  EXPECT_EQ(copy->smooth_angle, 30.0f);
  EXPECT_EQ(copy->visibility, 4);
  EXPECT_EQ(copy->vertices.size(), 9u);
  ASSERT_EQ(copy->faces.size(), 4u);
  EXPECT_EQ(obj->face_map, (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(copy->faces[2].uv[3].v, 0.8f);
  EXPECT_EQ(copy->faces[0].material, 0);

  copy->visible = 0x5;  // what the copy had when created stands for "shown"
  obj->display_visibility = 0x5;
  model->ChangeShownOnAllObjects(FLAG_CLEAR);
  EXPECT_EQ(copy->visible, 0u);
  model->ChangeShownOnAllObjects(FLAG_TOGGLE);
  EXPECT_EQ(copy->visible, 0x5u);

  model->SwitchDisplay(false);
  EXPECT_EQ(obj->display, nullptr);
  EXPECT_TRUE(doc()->draw_objects.empty());
  EXPECT_TRUE(doc()->draw_materials.empty());
  EXPECT_EQ(host->visible, 0xFFFFFFFFu);  // restored

  // Faces of five and twelve points are copied whole, every corner's
  // coordinates and colour with them.
  RH_OBJECT* polygons = AddPolygons("polygons");
  model->Synchronize();
  model->CreateAllDisplays();
  DL_OBJ* record = Record(polygons);
  ASSERT_NE(record->display, nullptr);
  RH_OBJECT* polygon_copy = static_cast<RH_OBJECT*>(record->display);
  ASSERT_EQ(polygon_copy->faces.size(), 2u);
  model->WriteAllFaceColours();
  for (size_t f = 0; f < 2; ++f) {
    EXPECT_EQ(polygon_copy->faces[f].points, polygons->faces[f].points) << f;
    ASSERT_EQ(polygon_copy->faces[f].uv.size(), polygons->faces[f].uv.size()) << f;
    for (size_t c = 0; c < polygons->faces[f].uv.size(); ++c) {
      EXPECT_EQ(polygon_copy->faces[f].uv[c].u, polygons->faces[f].uv[c].u) << f << " " << c;
      EXPECT_EQ(polygon_copy->faces[f].uv[c].v, polygons->faces[f].uv[c].v) << f << " " << c;
    }
    EXPECT_EQ(polygon_copy->faces[f].colours, polygons->faces[f].colours) << f;
  }
  CORNER_SPAN c = record->Corners(16);
  EXPECT_EQ(std::vector<FACE_CORNER>(c.begin(), c.end()), (std::vector<FACE_CORNER>{{1, 11}}));
}

TEST_F(BindingTest, SelectedFacesOnlyWithNoSelectionCopiesNoFaces) {
  AddGrid("grid", 3);
  model->Synchronize();
  model->SetFlag(MODEL_COMMAND_SET | MODEL_SELECTED_FACES, true);
  model->CreateAllDisplays();
  DL_OBJ* obj = model->objects[0];
  RH_OBJECT* copy = static_cast<RH_OBJECT*>(obj->display);
  EXPECT_EQ(copy->vertices.size(), 9u);
  EXPECT_TRUE(copy->faces.empty());
  EXPECT_EQ(obj->face_map, (std::vector<int32_t>{-1, -1, -1, -1}));
  RH_MQDoc_AddSelectFace(doc(), 0, 3);
  model->CreateAllDisplays();
  EXPECT_EQ(obj->face_map, (std::vector<int32_t>{-1, -1, -1, 0}));
  EXPECT_EQ(doc()->draw_objects.size(), 1u);  // the old copy went
}

TEST_F(BindingTest, VertexColourMaterialIsMadeOnceAndAnewAfterSwitchingOff) {
  AddGrid("grid", 2);
  doc()->AddMaterial("m");
  model->Synchronize();
  model->SwitchDisplay(true);
  MQMaterial first = model->vcol_material;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(model->vcol_material_index, 1);  // after the document's material
  RH_MATERIAL* m = static_cast<RH_MATERIAL*>(first);
  EXPECT_EQ(m->name, "$$vcol_tmp$$");
  EXPECT_EQ(m->value_258, 1);
  EXPECT_EQ(m->emission, 1.0f);
  EXPECT_EQ(m->diffuse, 0.0f);
  model->WriteAllFaceColours();
  model->WriteAllFaceColours();
  EXPECT_EQ(doc()->draw_materials.size(), 1u);
  model->SwitchDisplay(false);
  EXPECT_EQ(model->vcol_material, nullptr);
  EXPECT_EQ(model->vcol_material_index, -1);
  doc()->AddMaterial("m2");
  model->SwitchDisplay(true);
  EXPECT_EQ(doc()->draw_materials.size(), 1u);
  EXPECT_EQ(model->vcol_material_index, 2);
}

TEST_F(BindingTest, FaceColoursShowWeightsOrTheSourceColours) {
  RH_OBJECT* host = AddGrid("grid", 2, 0);
  host->faces[0].colours = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
  doc()->AddMaterial("m");
  model->Synchronize();
  model->CreateAllDisplays();
  DL_OBJ* obj = model->objects[0];
  RH_OBJECT* copy = static_cast<RH_OBJECT*>(obj->display);
  EXPECT_EQ(copy->faces[0].colours, host->faces[0].colours);
  EXPECT_EQ(copy->faces[0].material, 0);
  DL_OBJWEIT* g = obj->NewGroup();  // red
  obj->SetVertexWeight(2, g, 0.5f);
  obj->Recolour();
  model->SetFlag(MODEL_WEIGHT, true);
  model->WriteAllFaceColours();
  EXPECT_EQ(copy->faces[0].material, model->vcol_material_index);
  // Grid vertex 2 is corner 3 of the quad (0, 1, 3, 2).
  EXPECT_EQ(copy->faces[0].colours[3], 0xFF00007Fu);
  EXPECT_EQ(copy->faces[0].colours[0], 0xFF000000u);
}

TEST_F(BindingTest, PositionsWrittenArePosedOrTheEditedShape) {
  AddGrid("grid", 2);
  model->Synchronize();
  model->CreateAllDisplays();
  DL_OBJ* obj = model->objects[0];
  RH_OBJECT* copy = static_cast<RH_OBJECT*>(obj->display);
  for (int j = 0; j < obj->VertexCount(); ++j) obj->pose.posed[j] = obj->vertices[j]->host_pos + VEC3(0, 0, 3);
  model->WriteAllPositions();
  EXPECT_EQ(copy->vertices[1].pos.z, 0.0f);
  model->SetFlag(MODEL_MOTION, true);
  model->WriteAllPositions();
  EXPECT_EQ(copy->vertices[1].pos.z, 3.0f);
  copy->AddVertex(MQPoint{0, 0, 0});  // counts differ: nothing is written
  for (VEC3& p : obj->pose.posed) p = VEC3(9, 9, 9);
  model->WriteAllPositions();
  EXPECT_EQ(copy->vertices[1].pos.z, 3.0f);
}

TEST_F(BindingTest, RecordsDestroyedTakeTheirDisplayCopies) {
  AddGrid("a", 2);
  AddGrid("b", 2);
  model->Synchronize();
  model->CreateAllDisplays();
  EXPECT_EQ(doc()->draw_objects.size(), 2u);
  doc()->DeleteObject(1);
  model->Synchronize();
  EXPECT_EQ(doc()->draw_objects.size(), 1u);
  model->Clear();
  EXPECT_TRUE(doc()->draw_objects.empty());
}

TEST_F(BindingTest, PickingRespectsFacing) {
  AddGrid("grid", 2);
  model->Synchronize();
  model->CreateAllDisplays();
  DL_OBJ* obj = model->objects[0];
  MQScene scene = &doc()->scene;
  obj->UpdateScreen(scene, false);
  EXPECT_EQ(obj->face_facing, (std::vector<uint8_t>{3}));
  VEC3 s = obj->screen_cache.screen[0];
  PICK_LIST list;
  EXPECT_TRUE(obj->PickVertices(s.x, s.y, 1.0f, &list));
  ASSERT_EQ(list.picks.size(), 1u);
  EXPECT_EQ(list.picks[0].vertex, 0);
  // The camera looks at the quad's front (counter-clockwise from +z) or back:
  // turning the view around flips which side counts.
  obj->UpdateScreen(scene, true);
  bool front = obj->face_facing[0] != 0;
  doc()->scene.LookAt(MQPoint{0.5f, 0.5f, -10}, MQPoint{0.5f, 0.5f, 0}, 45, 0.1f, 1000);
  obj->UpdateScreen(scene, true);
  EXPECT_NE(obj->face_facing[0] != 0, front);
  PICK_LIST back;
  s = obj->screen_cache.screen[0];
  EXPECT_EQ(obj->PickVertices(s.x, s.y, 1.0f, &back), !front);
  // The 12-gon faces either view: from one side through its first eight
  // triangles, from the other only through the ninth and tenth. The
  // pentagon faces one view, as a quad does.
  AddPolygons("polygons");
  model->Synchronize();
  model->CreateAllDisplays();
  DL_OBJ* polygons = model->objects[1];
  for (bool turned : {true, false}) {
    if (!turned) doc()->scene.LookAt(MQPoint{0.5f, 0.5f, 10}, MQPoint{0.5f, 0.5f, 0}, 45, 0.1f, 1000);
    polygons->UpdateScreen(scene, true);
    bool pentagon = turned ? !front : front;
    EXPECT_EQ(polygons->face_facing, (std::vector<uint8_t>{pentagon, 1})) << turned;
    VEC3 corner = polygons->screen_cache.screen[16];  // a corner of the 12-gon only
    PICK_LIST picked;
    EXPECT_TRUE(polygons->PickVertices(corner.x, corner.y, 1.0f, &picked)) << turned;
  }
  obj->SetFlag(OBJ_EDITABLE, false);
  EXPECT_FALSE(obj->PickVertices(s.x, s.y, 1.0e9f, &back));
}

TEST_F(BindingTest, FreezeWritesThePoseIntoTheHostAndStartsAfresh) {
  RH_OBJECT* host = AddGrid("g", 2);
  RH_OBJECT* other = AddGrid("h", 2);
  model->NewNamedMotion();
  model->Synchronize();
  DL_BONE* bone = AddBone(nullptr, VEC3(0, 0, 0), VEC3(0, 1, 0));
  for (DL_OBJ* obj : model->objects)
    for (int i = 0; i < obj->VertexCount(); ++i) obj->SetVertexWeightForBone(i, bone, 1);
  bone->tracks.current->trs.SetKey(0, DL_VALUE::Vec3(VEC3(0, 0, 4)));
  model->SetFlag(MODEL_ACTIVE | MODEL_MOTION, true);
  model->SwitchDisplay(true);
  Record(host)->saved_source_visibility = 0x3;
  Record(other)->saved_source_visibility = 0x5;
  model->FullPoseUpdate();
  host->DeleteVertex(3);  // the host lost a vertex since: only existing ones are written
  // ... and the user reordered its objects: visibility goes back by identity.
  std::swap(doc()->objects[0], doc()->objects[1]);
  ASSERT_TRUE(model->Freeze());
  for (const RH_OBJECT* o : {host, other})
    for (const RH_VERTEX& v : o->vertices) EXPECT_EQ(v.pos.z, 4.0f) << o->name;
  EXPECT_EQ(model->bone_count, 0);
  ASSERT_EQ(model->motions.size(), 1u);
  EXPECT_EQ(model->current_motion, model->motions[0]);
  ASSERT_EQ(model->objects.size(), 2u);
  EXPECT_EQ(model->objects[0]->source, other);  // the records follow the host's new order
  EXPECT_EQ(Record(host)->saved_source_visibility, 0x3);
  EXPECT_EQ(Record(other)->saved_source_visibility, 0x5);
  EXPECT_NE(Record(host)->display, nullptr);
  EXPECT_EQ(doc()->draw_objects.size(), 2u);  // the old copies went with their records
  EXPECT_EQ(model->current_object, Record(doc()->objects[doc()->current_object]));
}

}  // namespace
