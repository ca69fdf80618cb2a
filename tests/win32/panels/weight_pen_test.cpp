// The weight pen panel and its palette as a user meets them: presets, pen
// and palette modes, slots, entry rows and their weights.
#include <string>

#include "mesh/objweit.h"
#include "mesh/weitlist.h"
#include "resources/ids.h"
#include "tests/win32/panels/weights_fixture.h"

namespace {

std::string TextOf(HWND hwnd) {
  char text[64] = "";
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

class WeightPen : public WeightPanelsTest {
 protected:
  void SetUp() override {
    WeightPanelsTest::SetUp();
    OpenDocument();
    object = WeightedStrip("arm");
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->weight_groups.size(), 3u);
    // Slot 3 as a pick-up leaves it: two entries, one not on a round value.
    DL_WEITLIST& slot = object->palette[3];
    slot.Set(object->weight_groups[0], 0.25f);
    slot.Set(object->weight_groups[2], 0.3333f);
    slot.UpdateColour();
    plugin->RequestUndoStep();
    setup_states = UndoStates();
    CreatePanels();
  }
  DL_WEITLIST& Slot(int i) { return Model()->current_object->palette[i]; }
  // Types into a spinner's edit and presses Enter, as a user does.
  void TypeInto(HWND edit, const char* text) {
    FocusWindow(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    TypeText(text);
    PressKey(VK_RETURN);
    PumpMessages();
  }
  void Click(int id) {
    ClickControl(weitpen.window, id);
    PumpMessages();
  }
  void ToSlot3() {
    Click(IDC_WEITPEN_PALETTE);
    Click(IDC_WEITPEN_PAL3);
  }

  DL_OBJ* object = nullptr;
  int setup_states = 0;
};

TEST_F(WeightPen, PresetTwoLoadsItsSize) {
  EXPECT_EQ(TextOf(weitpen.size.edit.window), "10.00");
  Click(IDC_WEITPEN_PEN2);
  EXPECT_EQ(Model()->current_preset, &Model()->presets[2]);
  EXPECT_EQ(TextOf(weitpen.size.edit.window), "30.00");
  EXPECT_EQ(TextOf(weitpen.weight.edit.window), "1.00");
  EXPECT_EQ(TextOf(weitpen.depth.edit.window), "50.00");
  // A size typed in goes into that preset alone.
  TypeInto(weitpen.size.edit.window, "42");
  EXPECT_EQ(Model()->presets[2].size, 42.0f);
  EXPECT_EQ(Model()->presets[0].size, 10.0f);
  Click(IDC_WEITPEN_MODE_ADD);
  EXPECT_EQ(Model()->presets[2].mode, PEN_ADD);
  Click(IDC_WEITPEN_PEN0);
  EXPECT_EQ(TextOf(weitpen.size.edit.window), "10.00");
  EXPECT_EQ(weitpen.modes.Get(), PEN_NORMAL);
  // Pen settings are no document data: no undo step.
  EXPECT_EQ(UndoStates(), setup_states);
}

TEST_F(WeightPen, ASpinnerThatOnlyHadTheFocusChangesNothing) {
  Model()->presets[0].weight = 0.333f;  // as a pick-up leaves it
  weitpen.Refresh();
  EXPECT_EQ(TextOf(weitpen.weight.edit.window), "0.33");
  FocusWindow(weitpen.weight.edit.window);
  PressKey(VK_RETURN);
  PumpMessages();
  FocusWindow(weitpen.size.edit.window);
  ClickControl(weitpen.window, IDC_WEITPEN_MODE_NORMAL);
  PumpMessages();
  EXPECT_EQ(Model()->presets[0].weight, 0.333f);
  // The same for an entry of the palette.
  ToSlot3();
  HWND entry = PaletteRow(1)->weight.edit.window;
  EXPECT_EQ(TextOf(entry), "0.33");
  int states = UndoStates();
  FocusWindow(entry);
  FocusWindow(weitpen.size.edit.window);
  EXPECT_EQ(Slot(3).GetByIndex(1), 0.3333f);
  EXPECT_EQ(UndoStates(), states);
}

TEST_F(WeightPen, SingleColourDisablesTheSlotsAndPaletteEnablesThem) {
  const int slot_controls[] = {IDC_WEITPEN_PAL0, IDC_WEITPEN_PAL3, IDC_WEITPEN_PAL7, IDC_WEITPEN_SLOT_COLOUR,
                               IDC_WEITPEN_NEW,  IDC_WEITPEN_DEL,  IDC_WEITPEN_NORM};
  for (int id : slot_controls) EXPECT_FALSE(Enabled(weitpen.window, id)) << id;
  Click(IDC_WEITPEN_PALETTE);
  EXPECT_EQ(Model()->preset_option, PEN_PALETTE);
  for (int id : slot_controls) EXPECT_TRUE(Enabled(weitpen.window, id)) << id;
  Click(IDC_WEITPEN_SINGLE);
  EXPECT_EQ(Model()->preset_option, PEN_SINGLE);
  for (int id : slot_controls) EXPECT_FALSE(Enabled(weitpen.window, id)) << id;
}

TEST_F(WeightPen, Pal3ListsItsEntriesAndAnEmptySlotNone) {
  Click(IDC_WEITPEN_PALETTE);
  EXPECT_EQ(ShownRows(weitpen.palette.rows), 0);  // slot 0 is empty
  Click(IDC_WEITPEN_PAL3);
  EXPECT_EQ(Model()->current_object->palette_slot, 3);
  ASSERT_EQ(ShownRows(weitpen.palette.rows), 2);
  EXPECT_EQ(TextOf(PaletteRow(0)->weight.edit.window), "0.25");
  RGBA8 c = object->weight_groups[2]->col;
  EXPECT_EQ(PaletteRow(1)->swatch.GetColour(), c);
  EXPECT_EQ(PixelAt(PaletteRow(1)->swatch.window, 3, 3), RGB(c.r, c.g, c.b));
  // The slot's colour in its swatch.
  uint32_t packed = Slot(3).colour;
  EXPECT_EQ(PixelAt(weitpen.slot_colour.window, 5, 5),
            RGB(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF));
  // A click on the second entry makes it current.
  RECT r;
  GetClientRect(PaletteRow(1)->window, &r);
  ClickClient(PaletteRow(1)->window, 30, 10);
  PumpMessages();
  EXPECT_EQ(Model()->current_object->palette_entry, 1);
  EXPECT_EQ(PixelAt(PaletteRow(1)->window, 40, 3), RGB(0, 48, 128));
  SaveScreenshot(weitpen.window, "weitpen_palette");
  Click(IDC_WEITPEN_PAL0);
  EXPECT_EQ(ShownRows(weitpen.palette.rows), 0);
  // The slot is a selection, not an edit.
  EXPECT_EQ(UndoStates(), setup_states);
}

TEST_F(WeightPen, AWeightOfZeroRemovesTheEntryAndUndoBringsItBack) {
  ToSlot3();
  int states = UndoStates();
  // The records are replaced at the undo: what they held is kept by value.
  uint32_t colour = Slot(3).colour;
  std::vector<std::pair<int32_t, float>> entries;
  for (const DL_VWEIT& e : Slot(3).entries) entries.emplace_back(e.group->id, e.per);
  TypeInto(PaletteRow(0)->weight.edit.window, "0");
  ASSERT_EQ(Slot(3).Count(), 1);
  EXPECT_EQ(Slot(3).entries[0].group, object->weight_groups[2]);
  EXPECT_EQ(ShownRows(weitpen.palette.rows), 1);
  EXPECT_EQ(UndoStates(), states + 1);
  // The slot's colour follows what it holds.
  EXPECT_NE(Slot(3).colour, colour);
  Undo(states);
  ASSERT_NE(Model()->current_object, nullptr);
  ASSERT_EQ(Slot(3).Count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Slot(3).entries[i].group->id, entries[i].first);
    EXPECT_EQ(Slot(3).entries[i].per, entries[i].second);
  }
  EXPECT_EQ(Slot(3).colour, colour);
  // The rows show the slot as restored (the slot chosen is restored too:
  // it was slot 0 in that state).
  Click(IDC_WEITPEN_PAL3);
  EXPECT_EQ(ShownRows(weitpen.palette.rows), 2);
  EXPECT_EQ(TextOf(PaletteRow(0)->weight.edit.window), "0.25");
}

TEST_F(WeightPen, AWeightAboveOneIsClamped) {
  ToSlot3();
  TypeInto(PaletteRow(0)->weight.edit.window, "1.5");
  EXPECT_EQ(TextOf(PaletteRow(0)->weight.edit.window), "1.00");
  EXPECT_EQ(Slot(3).GetByIndex(0), 1.0f);
  TypeInto(weitpen.weight.edit.window, "1.5");
  EXPECT_EQ(TextOf(weitpen.weight.edit.window), "1.00");
  EXPECT_EQ(Model()->presets[0].weight, 1.0f);
}

TEST_F(WeightPen, AnotherObjectShowsItsOwnPalette) {
  ToSlot3();
  ASSERT_EQ(ShownRows(weitpen.palette.rows), 2);
  AddStrip("other", 1);
  ObjectsChanged();
  // The other object's row in the object list.
  DL_OBJ* other = Model()->objects[1];
  RECT c;
  GetClientRect(ObjectRow(1)->window, &c);
  ClickClient(ObjectRow(1)->window, c.right - 6, 10);
  PumpMessages();
  ASSERT_EQ(Model()->current_object, other);
  EXPECT_EQ(ShownRows(weitpen.palette.rows), 0);
  EXPECT_EQ(weitpen.slots.Get(), 0);
}

TEST_F(WeightPen, TheDocumentClosedLeavesNoPaletteRows) {
  ToSlot3();
  ASSERT_EQ(ShownRows(weitpen.palette.rows), 2);
  Send(201);
  EXPECT_EQ(ShownRows(weitpen.palette.rows), 0);
  for (auto& row : weitpen.palette.rows) EXPECT_EQ(row->object, nullptr);
  // The pen's buttons do nothing without a document.
  Click(IDC_WEITPEN_PEN2);
  Click(IDC_WEITPEN_PAL1);
  EXPECT_EQ(ShownRows(weitpen.palette.rows), 0);
}

}  // namespace
