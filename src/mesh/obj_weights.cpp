// An object's weight groups and the weight commands on its vertices.
#include <stdio.h>

#include "base/text.h"
#include "mesh/obj.h"
#include "mesh/objvert.h"
#include "mesh/objweit.h"
#include "model/bone.h"
#include "model/identifier.h"

namespace {

// Seven colours handed out in turn by NextGroupColour, so the eighth new group repeats the first
// one's colour.
const RGBA8 kGroupColours[7] = {RGBA8(255, 0, 0),   RGBA8(0, 255, 0),   RGBA8(0, 0, 255),    RGBA8(255, 255, 0),
                                RGBA8(255, 0, 255), RGBA8(0, 255, 255), RGBA8(255, 255, 255)};

}  // namespace

int32_t DL_OBJ::NextGroupId() {
  // 0 is no group to a stored weight entry.
  return IssueId(&next_weit_id, [this](int32_t id) {
    if (id == 0) return true;
    for (const DL_OBJWEIT* g : weight_groups)
      if (g->id == id) return true;
    return false;
  });
}

// Returns the colour at next_weit_col and then advances the index, wrapping from 6 to 0; for
// example, index 6 gives white and leaves the index at 0.
RGBA8 DL_OBJ::NextGroupColour() {
  // A stored index outside the table starts the cycle again.
  if (next_weit_col < 0 || next_weit_col > 6) next_weit_col = 0;
  RGBA8 c = kGroupColours[next_weit_col];
  next_weit_col = next_weit_col == 6 ? 0 : next_weit_col + 1;
  return c;
}

// Unlike GroupForBone, a group made here always becomes the current one.
DL_OBJWEIT* DL_OBJ::NewGroup() {
  DL_OBJWEIT* g = new DL_OBJWEIT();
  g->owner = this;
  g->id = NextGroupId();
  g->col = NextGroupColour();
  weight_groups.push_back(g);
  current_weight_group = g;
  WeightsChanged();
  return g;
}

// Reuses the group already bound to this bone, so repeated calls for one bone never add a second
// group; a new group becomes current only when none is.
DL_OBJWEIT* DL_OBJ::GroupForBone(DL_BONE* bone) {
  DL_OBJWEIT* g = FindGroupByBone(bone);
  if (g != nullptr) return g;
  g = new DL_OBJWEIT();
  g->owner = this;
  g->bone.Set(bone);
  g->id = NextGroupId();
  g->col = NextGroupColour();
  weight_groups.push_back(g);
  if (current_weight_group == nullptr) current_weight_group = g;
  WeightsChanged();
  return g;
}

void DL_OBJ::DeleteGroup(DL_OBJWEIT* g) {
  int i = IndexOfGroup(g);
  if (i < 0) return;
  // The group leaves the list before the vertices and palette slots forget it, and is deleted only
  // after that, so no list keeps an entry pointing at freed memory.
  weight_groups.erase(weight_groups.begin() + i);
  // Every entry of a later group now names it by a lower position.
  for (DL_OBJVERT* v : vertices) {
    v->weights.Forget(g);
    // Every vertex is marked, not only those that held a weight in the group.
    v->undo_dirty = true;
  }
  for (DL_WEITLIST& slot : palette) {
    slot.Forget(g);
    slot.UpdateColour();
  }
  // The first remaining group takes over, or none when the list is now empty.
  if (current_weight_group == g) current_weight_group = weight_groups.empty() ? nullptr : weight_groups[0];
  delete g;
  WeightsChanged();
}

DL_OBJWEIT* DL_OBJ::FindGroupById(int32_t id) const {
  for (DL_OBJWEIT* g : weight_groups)
    if (g->id == id) return g;
  return nullptr;
}

DL_OBJWEIT* DL_OBJ::FindGroupByBone(const DL_BONE* bone) const {
  for (DL_OBJWEIT* g : weight_groups)
    if (g->bone.Get() == bone) return g;
  return nullptr;
}

int DL_OBJ::IndexOfGroup(const DL_OBJWEIT* g) const {
  for (size_t i = 0; i < weight_groups.size(); ++i)
    if (weight_groups[i] == g) return static_cast<int>(i);
  return -1;
}

bool DL_OBJ::SetGroupProperties(DL_OBJWEIT* g, const GROUP_PROPERTIES& p) {
  if (IndexOfGroup(g) < 0) return false;
  uint32_t flags = g->flags;
  flags = p.shown ? (flags | OBJWEIT_SHOW) : (flags & ~OBJWEIT_SHOW);
  flags = p.automatic ? (flags | OBJWEIT_AUTO) : (flags & ~OBJWEIT_AUTO);
  // A stored bone that is not in the model shows as none: none again keeps
  // what is stored.
  bool bone_changed = p.bone != g->bone.Get();
  // Nothing differs, so nothing is written and WeightsChanged is not called.
  if (flags == g->flags && p.colour == g->col && !bone_changed) return false;
  g->flags = flags;
  g->col = p.colour;
  if (bone_changed) g->bone.Set(p.bone);
  // Colours, paintability and the bone each deform or show the weights.
  WeightsChanged();
  return true;
}

void DL_OBJ::SetVertexWeight(int vertex, DL_OBJWEIT* g, float w) {
  if (vertex < 0 || vertex >= VertexCount()) return;
  vertices[vertex]->weights.Set(g, w);
}

// Reports a change either when the weight moved or when a group had to be made for the bone, even
// if the weight it got matches what Get already returned for a missing group.
bool DL_OBJ::SetVertexWeightForBone(int vertex, DL_BONE* bone, float w) {
  if (vertex < 0 || vertex >= VertexCount()) return false;
  size_t groups = weight_groups.size();
  // GroupForBone may append a group, which the size taken before this call detects.
  bool changed = vertices[vertex]->weights.Set(GroupForBone(bone), w);
  return changed || weight_groups.size() != groups;
}

float DL_OBJ::GetVertexWeight(int vertex, const DL_OBJWEIT* g) const {
  if (vertex < 0 || vertex >= VertexCount()) return 0;
  return vertices[vertex]->weights.Get(g);
}

float DL_OBJ::GetVertexWeightForBone(int vertex, const DL_BONE* bone) const {
  DL_OBJWEIT* g = FindGroupByBone(bone);
  return g != nullptr ? GetVertexWeight(vertex, g) : 0.0f;
}

// Reports whether any vertex's list changed; it calls nothing else.
bool DL_OBJ::ClearAllWeights() {
  bool changed = false;
  for (DL_OBJVERT* v : vertices)
    if (v->weights.Clear()) changed = true;
  return changed;
}

bool DL_OBJ::ClearCurrentGroup() {
  if (current_weight_group == nullptr) return false;
  bool changed = false;
  for (DL_OBJVERT* v : vertices)
    if (v->weights.Set(current_weight_group, 0)) changed = true;
  return changed;
}

bool DL_OBJ::FillCurrentGroup() {
  if (current_weight_group == nullptr) return false;
  bool changed = false;
  for (DL_OBJVERT* v : vertices)
    if (v->weights.Fill(current_weight_group)) changed = true;
  return changed;
}

bool DL_OBJ::NormalizeAll() {
  // Even though every vertex is normalised, the command does nothing when there is no current
  // group.
  if (current_weight_group == nullptr) return false;
  // A list still flagged is as its last normalisation left it: normalising
  // it again could only move its weights by a rounding.
  bool changed = false;
  for (DL_OBJVERT* v : vertices)
    if (!v->weights.IsNormalized() && v->weights.Normalize()) changed = true;
  return changed;
}

void DL_OBJ::Recolour() {
  for (DL_OBJVERT* v : vertices) v->weights.UpdateColour();
}

void GroupName(const DL_OBJWEIT* g, char (&buffer)[256]) {
  const DL_BONE* b = g->bone.Get();
  // A group bound to a bone takes the bone's name; otherwise its id is padded to three digits, so
  // id 7 gives "- weit007 -".
  if (b != nullptr) CopyText(buffer, sizeof buffer, b->name);
  else snprintf(buffer, sizeof buffer, "- weit%03d -", g->id);
}
