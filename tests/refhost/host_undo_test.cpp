// The host's undo history: numbers as the host gives them, the redo branch
// dropped by a new state, and the document restored with its handles.
#include "refhost/host_undo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Resets the reference host for each test. Objects and materials dropped by an undo or redo are
// collected in the dead vectors and deleted only in TearDown, so a test can still inspect a
// dropped handle.
class HostUndoTest : public ::testing::Test {
 protected:
  void SetUp() override { RefHostReset(); }
  void TearDown() override {
    // One test points the host at this fixture's history, which is destroyed with the fixture, so
    // the pointer is cleared first.
    RefHost().history = nullptr;
    for (RH_OBJECT* o : dead_objects) delete o;
    for (RH_MATERIAL* m : dead_materials) delete m;
  }
  RH_DOCUMENT* doc() { return RefHost().document; }
  int Undo() { return history.Undo(doc(), &dead_objects, &dead_materials); }
  int Redo() { return history.Redo(doc(), &dead_objects, &dead_materials); }

  RH_HISTORY history;
  std::vector<RH_OBJECT*> dead_objects;
  std::vector<RH_MATERIAL*> dead_materials;
};

TEST_F(HostUndoTest, RecordingAfterAnUndoReusesTheNumbersOfTheDroppedBranch) {
  // Reset makes the current document state 0, and each Record returns the next number.
  history.Reset(*doc());
  EXPECT_EQ(history.Record(*doc()), 1);
  EXPECT_EQ(history.Record(*doc()), 2);
  EXPECT_EQ(history.Record(*doc()), 3);
  EXPECT_EQ(Undo(), 2);
  EXPECT_EQ(Undo(), 1);
  EXPECT_TRUE(history.CanRedo());
  // Recording at state 1 drops states 2 and 3, so the new state takes number 2 again and Redo then
  // gives -1.
  EXPECT_EQ(history.Record(*doc()), 2);
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(history.Numbers(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Redo(), -1);
}

TEST_F(HostUndoTest, OnlyTheLastLevelsStayReachable) {
  history.levels = 2;
  history.Reset(*doc());
  // With two levels, recording 1 to 5 keeps only 3, 4 and 5: the current state plus two undos.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(history.Record(*doc()), i);
  EXPECT_EQ(history.Numbers(), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(Undo(), 4);
  EXPECT_EQ(Undo(), 3);
  // Undoing past the oldest kept state gives -1 and leaves state 3 current.
  EXPECT_EQ(Undo(), -1);
  EXPECT_EQ(history.Current(), 3);
}

TEST_F(HostUndoTest, UndoRestoresObjectsKeepingTheHandlesOfThoseThatStay) {
  RH_OBJECT* body = doc()->AddObject("body");
  body->AddVertex(MQPoint{1, 2, 3});
  history.Reset(*doc());
  body->vertices[0].pos = MQPoint{9, 9, 9};
  body->visible = 0;
  RH_OBJECT* added = doc()->AddObject("added");
  // State 1 holds the moved vertex, the hidden body and the added object. State 0 had only the
  // body, at its first position and visible.
  history.Record(*doc());

  EXPECT_EQ(Undo(), 0);
  ASSERT_EQ(doc()->objects.size(), 1u);
  EXPECT_EQ(doc()->objects[0], body);
  EXPECT_EQ(body->vertices[0].pos.x, 1.0f);
  EXPECT_EQ(body->visible, 0xFFFFFFFFu);
  ASSERT_EQ(dead_objects.size(), 1u);
  EXPECT_EQ(dead_objects[0], added);
  EXPECT_TRUE(added->dead);
  // A dead object is reported when the plug-in touches it.
  RH_MQObj_GetVertexCount(added);
  ASSERT_EQ(RefHost().faults.size(), 1u);
  EXPECT_NE(RefHost().faults[0].find("\"added\""), std::string::npos);

  // Redo brings the object back under its identity, as a new handle.
  EXPECT_EQ(Redo(), 1);
  ASSERT_EQ(doc()->objects.size(), 2u);
  EXPECT_EQ(doc()->objects[0], body);
  EXPECT_EQ(doc()->objects[1]->identity, added->identity);
  EXPECT_FALSE(doc()->objects[1]->dead);
  EXPECT_EQ(body->vertices[0].pos.x, 9.0f);
  EXPECT_EQ(body->visible, 0u);
}

TEST_F(HostUndoTest, RecordedUndoStatesComeFromTheHistoryWhenThereIsOne) {
  RefHost().history = &history;
  history.levels = 5;
  history.Reset(*doc());
  std::vector<int> sizes;
  // The callback checks that the event's second option is "size" with the value 5, the history's
  // levels, and returns 1.
  RefHost().plugin_event = [](MQDocument, int code, void* option) -> int {
    EXPECT_EQ(code, 212);
    KEYVALUE* kv = static_cast<KEYVALUE*>(option);
    EXPECT_STREQ(kv[1].key, "size");
    EXPECT_EQ(*static_cast<int*>(kv[1].value), 5);
    return 1;
  };
  RefHostRecordUndo();
  RefHostRecordUndo();
  // With a history attached, undo_state follows Record's numbers: two records give 2, and after an
  // undo to 1 a new record gives 2 again.
  EXPECT_EQ(RefHost().undo_state, 2);
  Undo();
  RefHostRecordUndo();
  EXPECT_EQ(RefHost().undo_state, 2);
  RefHost().plugin_event = nullptr;
}

TEST_F(HostUndoTest, DocumentWorkOutsideAnyEventIsAFaultWhenChecked) {
  RH_OBJECT* body = doc()->AddObject("body");
  RH_MQObj_SetVisible(body, 0);
  EXPECT_TRUE(RefHost().faults.empty());
  // Document work outside any event is reported as a fault only after check_context is turned on.
  RefHost().check_context = true;
  RH_MQObj_SetVisible(body, 1);
  ASSERT_EQ(RefHost().faults.size(), 1u);
  // Inside the host's callback the same work is fine.
  RefHost().faults.clear();
  RH_MQ_StationCallback([](MQDocument, void* o) -> BOOL {
    RH_MQObj_SetVisible(static_cast<RH_OBJECT*>(o), 0);
    return TRUE;
  }, body);
  EXPECT_TRUE(RefHost().faults.empty());
  // Drawing objects are the plug-in's own; reading view options is harmless.
  KEYVALUE option[] = {{nullptr, nullptr}};
  SEND_MSG_INFO info = {0, 0, 0, option};
  RH_MQ_SendMessage(410, &info);
  EXPECT_TRUE(RefHost().faults.empty());
  // Unlike the previous message, this one counts as document work, so it adds one fault.
  RH_MQ_SendMessage(401, &info);
  EXPECT_EQ(RefHost().faults.size(), 1u);
}

}  // namespace
