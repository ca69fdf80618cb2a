// The reference host behaves like the host: the plug-in's tests are only
// as good as the host they run against.
#include "refhost/refhost.h"

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

namespace {

// SetUp resets the global reference host, so every test starts from a fresh document and its own
// state.
class RefHostTest : public ::testing::Test {
 protected:
  void SetUp() override { RefHostReset(); }
  RH_DOCUMENT* doc() { return RefHost().document; }
};

// Traces a vertex's unique ID through edits. After the reorder, new position 1 holds old vertex 2,
// as x = 2 confirms. Deleting index 0 (the old vertex 3) shifts it to 0, and the next added vertex
// lands at index 3.
TEST_F(RefHostTest, VertexIdentifiersSurviveEdits) {
  RH_OBJECT* o = doc()->AddObject("box");
  for (int i = 0; i < 4; ++i) o->AddVertex(MQPoint{static_cast<float>(i), 0, 0});
  uint32_t uid2 = RH_MQObj_GetVertexUniqueID(o, 2);
  EXPECT_TRUE(o->ReorderVertices({3, 2, 1, 0}));
  EXPECT_EQ(RH_MQObj_GetVertexIndexFromUniqueID(o, uid2), 1);
  MQPoint p;
  RH_MQObj_GetVertex(o, 1, &p);
  EXPECT_EQ(p.x, 2.0f);
  EXPECT_TRUE(o->DeleteVertex(0));
  EXPECT_EQ(RH_MQObj_GetVertexIndexFromUniqueID(o, uid2), 0);
  MQPoint q = {9, 9, 9};
  int added = RH_MQObj_AddVertex(o, &q);
  EXPECT_EQ(added, 3);
  std::vector<uint32_t> uids;
  for (int i = 0; i < RH_MQObj_GetVertexCount(o); ++i) uids.push_back(RH_MQObj_GetVertexUniqueID(o, i));
  for (size_t i = 0; i < uids.size(); ++i)
    for (size_t j = i + 1; j < uids.size(); ++j) EXPECT_NE(uids[i], uids[j]);
  EXPECT_EQ(RH_MQObj_GetVertexIndexFromUniqueID(o, 12345), -1);
}

// AddFace returns the new face's index, or a negative value for a vertex index out of range (9
// with only five vertices) or for fewer than three points.
TEST_F(RefHostTest, FacesFollowTheirVertices) {
  RH_OBJECT* o = doc()->AddObject("quad");
  for (int i = 0; i < 5; ++i) o->AddVertex(MQPoint{static_cast<float>(i), 0, 0});
  int pts[] = {0, 1, 2, 3};
  EXPECT_EQ(RH_MQObj_AddFace(o, 4, pts), 0);
  int tri[] = {2, 3, 4};
  EXPECT_EQ(RH_MQObj_AddFace(o, 3, tri), 1);
  int bad[] = {0, 9, 1};
  EXPECT_LT(RH_MQObj_AddFace(o, 3, bad), 0);
  EXPECT_LT(RH_MQObj_AddFace(o, 2, pts), 0);
  EXPECT_EQ(RH_MQObj_GetFacePointCount(o, 0), 4);
  // Reversing the five vertices turns the quad {0,1,2,3} into {4,3,2,1} and the triangle into
  // {2,1,0}.
  o->ReorderVertices({4, 3, 2, 1, 0});
  int got[4];
  RH_MQObj_GetFacePointArray(o, 0, got);
  EXPECT_EQ(got[0], 4);
  EXPECT_EQ(got[3], 1);
  // Deleting a vertex removes the faces that use it. The quad's indices above it shift down by
  // one, from {4,3,2,1} to {3,2,1,0}.
  o->DeleteVertex(0);  // the old vertex 4: only the triangle used it
  EXPECT_EQ(RH_MQObj_GetFaceCount(o), 1);
  RH_MQObj_GetFacePointArray(o, 0, got);
  EXPECT_EQ(got[0], 3);
  RH_MQObj_SetFaceVertexColor(o, 0, 2, 0xFF112233u);
  EXPECT_EQ(RH_MQObj_GetFaceVertexColor(o, 0, 2), 0xFF112233u);
  // A corner index beyond the face's four corners reads as colour 0.
  EXPECT_EQ(RH_MQObj_GetFaceVertexColor(o, 0, 7), 0u);
}

// Faces of three or four corners keep them in place, larger ones apart:
// both behave alike, through growing, turning over and copying.
TEST_F(RefHostTest, FacesOfAnySizeKeepTheirCorners) {
  // Each face from 3 to 7 corners gets a colour on its last corner, then is inverted. The corner
  // order reverses and the colour moves with the corner to position 0. The corner that was first
  // carried no set colour, so it reads opaque white.
  RH_OBJECT* o = doc()->AddObject("fan");
  for (int i = 0; i < 7; ++i) o->AddVertex(MQPoint{static_cast<float>(i), static_cast<float>(i * i), 0});
  for (int n = 3; n <= 7; ++n) {
    std::vector<int> pts;
    for (int i = 0; i < n; ++i) pts.push_back(i);
    int f = RH_MQObj_AddFace(o, n, pts.data());
    ASSERT_GE(f, 0) << n;
    RH_MQObj_SetFaceVertexColor(o, f, n - 1, 0xFF000000u | static_cast<uint32_t>(n));
    EXPECT_TRUE(RH_MQObj_InvertFace(o, f));
    std::vector<int> got(static_cast<size_t>(n), -1);
    RH_MQObj_GetFacePointArray(o, f, got.data());
    EXPECT_EQ(got.front(), n - 1) << n;
    EXPECT_EQ(got.back(), 0) << n;
    EXPECT_EQ(RH_MQObj_GetFaceVertexColor(o, f, 0), 0xFF000000u | static_cast<uint32_t>(n)) << n;
    EXPECT_EQ(RH_MQObj_GetFaceVertexColor(o, f, n - 1), 0xFFFFFFFFu) << n;
  }
  // A copied face must match the original's points and colours, and its uv array has one entry per
  // point.
  std::vector<RH_FACE> copy = o->faces;
  for (size_t f = 0; f < copy.size(); ++f) {
    EXPECT_EQ(copy[f].points, o->faces[f].points) << f;
    EXPECT_EQ(copy[f].colours, o->faces[f].colours) << f;
    EXPECT_EQ(copy[f].uv.size(), copy[f].points.size()) << f;
  }
  // Moving face 4 (7 corners) leaves the source's points empty. Assigning three points to it must
  // work, and the document's own face must keep its 7 corners.
  RH_FACE moved = std::move(copy[4]);
  EXPECT_EQ(moved.points, o->faces[4].points);
  EXPECT_TRUE(copy[4].points.empty());
  copy[4].points = {1, 2, 3};  // from apart back into place
  EXPECT_EQ(copy[4].points.size(), 3u);
  EXPECT_EQ(copy[4].points[2], 3);
  EXPECT_EQ(o->faces[4].points.size(), 7u);
}

// The int value read with code 260 differs between the two objects.
TEST_F(RefHostTest, IdentitiesAndMaterialsFollowEdits) {
  RH_OBJECT* a = doc()->AddObject("a");
  RH_OBJECT* b = doc()->AddObject("b");
  EXPECT_NE(RH_MQObj_GetIntValue(a, 260), RH_MQObj_GetIntValue(b, 260));
  int32_t m0_identity = doc()->AddMaterial("m0")->identity;
  doc()->AddMaterial("m1");
  RH_MATERIAL* m2 = doc()->AddMaterial("m2");
  for (int i = 0; i < 3; ++i) a->AddVertex(MQPoint{0, 0, 0});
  a->AddFace({0, 1, 2}, 2);
  // Moving m2 from index 2 to 0 gives the order m2, m0, m1. The face's material index is
  // renumbered from 2 to 0 so it still names m2.
  EXPECT_TRUE(doc()->MoveMaterial(2, 0));
  EXPECT_EQ(RH_MQDoc_GetMaterial(doc(), 0), m2);
  EXPECT_EQ(a->faces[0].material, 0);  // still m2
  EXPECT_TRUE(doc()->DeleteMaterial(1));  // m0 now at 1 goes
  EXPECT_EQ(RH_MQMat_GetIntValue(RH_MQDoc_GetMaterial(doc(), 0), 259), m2->identity);
  EXPECT_NE(m0_identity, m2->identity);
  // Deleting object 0 shifts b down. Index 1 is then out of range and yields nullptr.
  EXPECT_TRUE(doc()->DeleteObject(0));
  EXPECT_EQ(RH_MQDoc_GetObject(doc(), 0), b);
  EXPECT_EQ(RH_MQDoc_GetObject(doc(), 1), nullptr);
}

// Code 768 maps the world point in v[0..2] to screen coordinates in v[3..5], and 769 maps a screen
// point back. The look-at target lands at the centre of the 800 × 600 view, (400, 300).
TEST_F(RefHostTest, ScreenMappingAndItsInverseAgree) {
  RH_SCENE& s = doc()->scene;
  RH_MQScene_InitSize(&s, 800, 600);
  s.LookAt(MQPoint{3, 4, 12}, MQPoint{0, 1, 0}, 40.0f, 0.5f, 500.0f);
  float center[6] = {0, 1, 0};
  ASSERT_TRUE(RH_MQScene_FloatValue(&s, 768, center));
  EXPECT_NEAR(center[3], 400.0f, 1e-3f);
  EXPECT_NEAR(center[4], 300.0f, 1e-3f);
  const float points[][3] = {{1, 2, 3}, {-2, 0.5f, -1}, {0, 0, 0}, {5, -3, 2}};
  for (const auto& w : points) {
    float v[6] = {w[0], w[1], w[2]};
    ASSERT_TRUE(RH_MQScene_FloatValue(&s, 768, v));
    float back[6] = {v[3], v[4], v[5]};
    ASSERT_TRUE(RH_MQScene_FloatValue(&s, 769, back));
    EXPECT_NEAR(back[3], w[0], 1e-3f);
    EXPECT_NEAR(back[4], w[1], 1e-3f);
    EXPECT_NEAR(back[5], w[2], 1e-3f);
  }
  // Up in the world is up on the screen, which counts pixels downwards.
  float low[6] = {0, 0, 0}, high[6] = {0, 2, 0};
  RH_MQScene_FloatValue(&s, 768, low);
  RH_MQScene_FloatValue(&s, 768, high);
  EXPECT_LT(high[4], low[4]);
  // (6,8,24) minus the eye (3,4,12) gives (3,4,12), which points away from the target. The point
  // is behind the camera, so the mapping reports failure.
  float behind[6] = {6, 8, 24};
  EXPECT_FALSE(RH_MQScene_FloatValue(&s, 768, behind));
}

// Counts plug-in events by code; codes outside 0 to 299 are ignored. Returning 1 reports each
// event as handled.
int g_events[300];
int MQAPI CountEvents(MQDocument, int code, void*) {
  if (code >= 0 && code < 300) ++g_events[code];
  return 1;
}

// A refresh sends event 110 once and then drops instant drawing objects, keeping the persistent
// one. Two 301 requests raise event 212 twice and leave undo_state at 2. Request 401 triggers
// another 110.
TEST_F(RefHostTest, DrawingAndUndoCallThePluginBack) {
  memset(g_events, 0, sizeof g_events);
  RefHost().plugin_event = CountEvents;
  RH_OBJECT* keep = new RH_OBJECT();
  keep->draw_object = true;
  RH_OBJECT* instant = new RH_OBJECT();
  instant->draw_object = instant->instant = true;
  doc()->draw_objects = {keep, instant};
  RH_MQ_RefreshView(nullptr);
  EXPECT_EQ(g_events[110], 1);
  ASSERT_EQ(doc()->draw_objects.size(), 1u);
  EXPECT_EQ(doc()->draw_objects[0], keep);
  SEND_MSG_INFO info = {};
  KEYVALUE none[] = {{nullptr, nullptr}};
  info.option = none;
  RH_MQ_SendMessage(301, &info);
  RH_MQ_SendMessage(301, &info);
  EXPECT_EQ(g_events[212], 2);
  EXPECT_EQ(RefHost().undo_state, 2);
  RH_MQ_SendMessage(401, &info);
  EXPECT_EQ(g_events[110], 2);
  EXPECT_FALSE(RH_MQ_SendMessage(999, &info));  // unknown requests are recorded and refused
  EXPECT_EQ(RefHost().requests.back().code, 999);
}

TEST_F(RefHostTest, SelectionsAndLookup) {
  RH_OBJECT* o = doc()->AddObject("o");
  for (int i = 0; i < 3; ++i) o->AddVertex(MQPoint{0, 0, 0});
  o->AddFace({0, 1, 2});
  // Selecting face 5 of an object with one face fails. ClearSelect takes the object index and
  // clears that object's selection.
  EXPECT_TRUE(RH_MQDoc_AddSelectFace(doc(), 0, 0));
  EXPECT_TRUE(RH_MQDoc_IsSelectFace(doc(), 0, 0));
  EXPECT_FALSE(RH_MQDoc_AddSelectFace(doc(), 0, 5));
  EXPECT_TRUE(RH_MQDoc_AddSelectVertex(doc(), 0, 2));
  EXPECT_TRUE(RH_MQDoc_IsSelectVertex(doc(), 0, 2));
  RH_MQDoc_ClearSelect(doc(), 0);
  EXPECT_FALSE(RH_MQDoc_IsSelectFace(doc(), 0, 0));
  // The lookup resolves exported function names; an unknown name yields nullptr.
  EXPECT_EQ(RefHostLookup(nullptr, "MQ_NoSuchFunction"), nullptr);
  EXPECT_NE(RefHostLookup(nullptr, "MQXmlElem_Value"), nullptr);
}

}  // namespace

namespace {

// Walks the KEYVALUE list up to its null key and remembers the "xml_elem" value. For code 202 it
// also sets the int behind "save_uid" to 1 and adds a "model" child to the element.
MQXmlElement g_seen_element = nullptr;
int MQAPI SaveHandler(MQDocument, int code, void* option) {
  const KEYVALUE* list = static_cast<const KEYVALUE*>(option);
  for (const KEYVALUE* p = list; p->key != nullptr; ++p) {
    if (strcmp(p->key, "xml_elem") == 0) g_seen_element = p->value;
    if (code == 202 && strcmp(p->key, "save_uid") == 0) *static_cast<int*>(p->value) = 1;
  }
  if (code == 202) static_cast<RH_XML_ELEMENT*>(g_seen_element)->AddChild("model");
  return 1;
}

// The new-document event hands the plug-in the document's own plugin_data element. The "old" child
// added beforehand must not survive the save.
TEST(RefHostDocuments, TheDocumentEventsCarryThePluginElement) {
  RefHostReset();
  RefHost().plugin_event = SaveHandler;
  RefHost().document->plugin_data.AddChild("old");
  EXPECT_EQ(RefHostNewDocumentEvent(), 1);
  EXPECT_EQ(g_seen_element, &RefHost().document->plugin_data);
  int save_uid = 0;
  EXPECT_EQ(RefHostSaveDocumentEvent("a.mqo", &save_uid), 1);
  EXPECT_EQ(save_uid, 1);
  // The save started from an empty element, which the document now keeps.
  ASSERT_EQ(RefHost().document->plugin_data.children.size(), 1u);
  EXPECT_EQ(RefHost().document->plugin_data.children[0]->name, "model");
}

}  // namespace
