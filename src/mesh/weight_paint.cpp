/*
 * Implements the weight pen on the model's current object. A dab or a pick first requires an
 * object, its current weight group and a pen preset, then takes the object's vertices within the
 * preset's radius in the view. Painting either sets each picked vertex's weight for the group or
 * copies the palette slot's list into it, and then recolours only the picked vertices. The palette
 * functions act on the slot chosen by the object's palette_slot. The menu commands run one
 * object-wide weight operation and recolour when it reports a change.
 */
#include "mesh/weight_paint.h"

#include "base/log.h"
#include "host/plugin_classes.h"
#include "mesh/obj.h"
#include "mesh/objvert.h"
#include "model/model.h"

namespace {

// The pick and paint paths dereference all three, so they return early when any is null.
bool CanPaint(const DL_MODEL* model) {
  return model->current_object != nullptr && model->current_object->current_weight_group != nullptr &&
         model->current_preset != nullptr;
}

// The current object's vertices within the pen radius of (x, y).
PICK_LIST PickUnderPen(DL_MODEL* model, MQScene scene, float x, float y) {
  DL_OBJ* obj = model->current_object;
  // Back faces count unless the view shows front faces only.
  bool front_only = model->plugin != nullptr && model->plugin->GetViewOptions(scene).front_only != 0;
  PICK_LIST list;
  // The preset's size is the pen radius and is passed squared: size 5 gives 25.
  float r = model->current_preset->size;
  obj->PickInView(scene, front_only, x, y, r * r, &list);
  return list;
}

// Keeps an added or subtracted weight within [0, 1]: 0.8 + 0.3 gives 1, and 0.1 - 0.3 gives 0.
float Clamp01(float w) { return w < 0 ? 0 : w > 1 ? 1 : w; }

}  // namespace

bool PaintWeights(DL_MODEL* model, MQScene scene, float x, float y) {
  if (!CanPaint(model)) return false;
  DL_OBJ* obj = model->current_object;
  PICK_LIST list = PickUnderPen(model, scene, x, y);
  if (list.picks.empty()) return false;
  const PEN_PRESET& pen = *model->current_preset;
  DL_OBJWEIT* group = obj->current_weight_group;
  // The mask keeps the slot index within 0..7 whatever palette_slot holds.
  const DL_WEITLIST& slot = obj->palette[obj->palette_slot & 7];
  // Picks come in vertex order.
  bool changed = false;
  for (const PICK& p : list.picks) {
    DL_WEITLIST& w = obj->vertices[p.vertex]->weights;
    if (model->preset_option == PEN_SINGLE) {
      // What the list says it changed: the weight, or only its normalised
      // flag, which is kept with the document as well.
      float old = w.Get(group);
      // The normal pen sets its own weight, while add and subtract offset the old one with
      // clamping. A subtract pen of 0.3 on a weight of 0.2 gives 0, which Set treats as removing
      // the entry.
      float wanted = pen.mode == PEN_NORMAL ? pen.weight
                     : pen.mode == PEN_ADD  ? Clamp01(old + pen.weight)
                                            : Clamp01(old - pen.weight);
      if (w.Set(group, wanted)) changed = true;
    } else if (pen.mode == PEN_NORMAL) {
      // Only the normal pen acts in palette mode, and copying always counts as a change, even when
      // the list already matched the slot.
      w.CopyFrom(slot);
      changed = true;
    }
  }
  // A dab changes only the weights of the vertices under the pen: only their
  // colours need computing and writing again.
  for (const PICK& p : list.picks) {
    // Colours are recomputed for every pick, including vertices whose list did not change.
    obj->vertices[p.vertex]->weights.UpdateColour();
    obj->WriteVertexColour(p.vertex);
  }
  return changed;
}

namespace {

// Flags, weights and groups are compared entry by entry and in order; the colour is not compared.
bool SameEntries(const DL_WEITLIST& a, const DL_WEITLIST& b) {
  if (a.flags != b.flags || a.entries.size() != b.entries.size()) return false;
  for (size_t i = 0; i < a.entries.size(); ++i)
    if (a.entries[i].per != b.entries[i].per || a.entries[i].group != b.entries[i].group) return false;
  return true;
}

}  // namespace

bool PickUpWeights(DL_MODEL* model, MQScene scene, float x, float y, bool* palette_changed) {
  *palette_changed = false;
  if (!CanPaint(model)) return false;
  DL_OBJ* obj = model->current_object;
  PICK_LIST list = PickUnderPen(model, scene, x, y);
  // A negative nearest leaves no vertex to take from.
  if (list.nearest < 0) return false;
  const DL_WEITLIST& w = obj->vertices[list.picks[list.nearest].vertex]->weights;
  if (model->preset_option == PEN_SINGLE) {
    // Single mode writes the vertex's weight for the current group, or 0 when the vertex lacks
    // that group, into the pen preset. The object's data is untouched, so *palette_changed stays
    // false.
    model->current_preset->weight = w.Get(obj->current_weight_group);
    return true;
  }
  DL_WEITLIST& entry = obj->palette[obj->palette_slot & 7];
  *palette_changed = !SameEntries(entry, w);
  // The slot is copied only when it differs, because CopyExactly marks the list for undo and
  // advances the weight generation.
  if (*palette_changed) entry.CopyExactly(w);
  return true;
}

bool SetPaletteEntryWeight(DL_OBJ* obj, int i, float w) {
  if (obj == nullptr) return false;
  DL_WEITLIST& slot = obj->palette[obj->palette_slot & 7];
  // A weight below the epsilon removes the entry, so later indices then shift down by one.
  if (i < 0 || i >= slot.Count()) return false;
  slot.SetByIndex(i, w);
  slot.UpdateColour();
  return true;
}

bool SelectPaletteEntry(DL_OBJ* obj, int i) {
  // The index is checked against the slot's count only as it is now; a later removal can leave
  // palette_entry past the end.
  if (obj == nullptr || i < 0 || i >= obj->palette[obj->palette_slot & 7].Count()) return false;
  obj->palette_entry = i;
  return true;
}

bool RunPenCommand(DL_MODEL* model, PEN_COMMAND command) {
  DL_OBJ* obj = model->current_object;
  if (obj == nullptr) return false;
  bool changed = false;
  switch (command) {
    case PEN_NORMALIZE: changed = obj->NormalizeAll(); break;
    case PEN_CLEAR_ALL: changed = obj->ClearAllWeights(); break;
    case PEN_CLEAR_CURRENT: changed = obj->ClearCurrentGroup(); break;
    case PEN_FILL: changed = obj->FillCurrentGroup(); break;
  }
  // Colours are recomputed only when the command reports a changed weight.
  if (changed) obj->Recolour();
  return changed;
}

bool ClearAllObjectsWeights(DL_MODEL* model) {
  bool changed = false;
  for (DL_OBJ* o : model->objects) {
    // An object that had nothing to clear is not recoloured.
    if (!o->ClearAllWeights()) continue;
    o->Recolour();
    changed = true;
  }
  return changed;
}
