// The host's own undo history: a copy of the document's objects and
// materials for every state, numbered as the host numbers its states. The
// numbers run on from the current state, so recording after an undo reuses
// the numbers of the redo branch it discards; only the last `levels` states
// before the current one stay reachable.
#pragma once

#include <stddef.h>

#include <vector>

#include "refhost/refhost.h"

struct RH_HOST_STATE {
  int number = 0;
  std::vector<RH_OBJECT> objects;
  std::vector<RH_MATERIAL> materials;
  int32_t next_object_identity = 1;
  int32_t next_material_identity = 1;
};

class RH_HISTORY {
 public:
  // How many states before the current one undo reaches; told to the
  // plug-in as the size of each new state.
  int levels = 32;

  // A fresh history of one state, number 0, holding the document as it is.
  void Reset(const RH_DOCUMENT& doc);
  // Discards the states after the current one, appends the document as the
  // next state and returns its number.
  int Record(const RH_DOCUMENT& doc);
  bool CanUndo() const { return current_ > 0; }
  bool CanRedo() const { return current_ + 1 < states_.size(); }
  // Steps back or forward and gives the document that state's objects and
  // materials; returns the state's number, or -1 when there is none.
  // Objects that the state does not have leave the document but not memory:
  // they are marked dead and handed to `dead` (see RH_OBJECT::dead).
  int Undo(RH_DOCUMENT* doc, std::vector<RH_OBJECT*>* dead_objects, std::vector<RH_MATERIAL*>* dead_materials);
  int Redo(RH_DOCUMENT* doc, std::vector<RH_OBJECT*>* dead_objects, std::vector<RH_MATERIAL*>* dead_materials);
  int Current() const { return states_.empty() ? 0 : states_[current_].number; }
  // The numbers of the states kept, oldest first.
  std::vector<int> Numbers() const;

 private:
  void Restore(const RH_HOST_STATE& state, RH_DOCUMENT* doc, std::vector<RH_OBJECT*>* dead_objects,
               std::vector<RH_MATERIAL*>* dead_materials) const;

  std::vector<RH_HOST_STATE> states_;
  size_t current_ = 0;
};
