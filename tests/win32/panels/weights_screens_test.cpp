// The object list, the weight panel and the weight pen on the
// demonstration's character, weighted automatically on its skeleton:
// screenshots for a person to look at.
#include "mesh/objvert.h"
#include "mesh/weitlist.h"
#include "resources/ids.h"
#include "tests/win32/panels/weights_fixture.h"

namespace {

class CharacterInUse : public WeightPanelsTest {};

TEST_F(CharacterInUse, ThePanelsOnAWeightedCharacter) {
  OpenDocument();
  DL_OBJ* body = WeightedCharacter();
  ASSERT_NE(body, nullptr);
  ASSERT_FALSE(body->weight_groups.empty());
  // A palette slot as a pick-up on a joint leaves it: a vertex shared by
  // two or more groups.
  for (DL_OBJVERT* v : body->vertices)
    if (v->weights.Count() >= 2) {
      body->palette[2].CopyExactly(v->weights);
      break;
    }
  body->palette_slot = 2;
  Model()->preset_option = PEN_PALETTE;
  body->current_weight_group = body->weight_groups[body->weight_groups.size() / 2];
  CreatePanels();
  SetWindowPos(objweit.window, nullptr, 0, 0, 0, 440, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  PumpMessages();
  EXPECT_EQ(ShownRows(objlist.rows), static_cast<int>(Model()->objects.size()));
  EXPECT_EQ(ShownRows(objweit.rows), objweit.frame.RowsFor(static_cast<int>(body->weight_groups.size())));
  EXPECT_EQ(ShownRows(weitpen.palette.rows), body->palette[2].Count());
  SaveScreenshot(objlist.window, "objlist_character");
  SaveScreenshot(objweit.window, "objweit_character");
  SaveScreenshot(weitpen.window, "weitpen_character");
}

}  // namespace
