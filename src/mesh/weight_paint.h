// The weight pen: painting dabs, picking weights up, the palette and the
// pen menu's object commands. Each returns whether it acted.
#pragma once

#include "host/host_types.h"

struct DL_MODEL;
struct DL_OBJ;

// One dab at screen point (x, y) of the view, on the current object;
// true when a weight changed.
bool PaintWeights(DL_MODEL* model, MQScene scene, float x, float y);
// Takes the weight (or the whole list, in palette mode) of the nearest vertex;
// *palette_changed tells whether the palette (the object's data, unlike the
// pen's weight) took another list.
bool PickUpWeights(DL_MODEL* model, MQScene scene, float x, float y, bool* palette_changed);

// The current palette slot's entry i: its weight, or the current entry.
bool SetPaletteEntryWeight(DL_OBJ* obj, int i, float w);
bool SelectPaletteEntry(DL_OBJ* obj, int i);

enum PEN_COMMAND { PEN_NORMALIZE, PEN_CLEAR_ALL, PEN_CLEAR_CURRENT, PEN_FILL };
// On the current object; true when a weight changed, and then the
// object's colours are computed again (the caller writes them to the
// display copies).
bool RunPenCommand(DL_MODEL* model, PEN_COMMAND command);
// Every object's weights cleared and recoloured (the object menu's
// command); false when no vertex had any.
bool ClearAllObjectsWeights(DL_MODEL* model);
