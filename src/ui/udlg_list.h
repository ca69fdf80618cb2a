// Combo boxes and list boxes: items with a text and an item value.
#pragma once

#include "ui/udlg.h"

struct ITEM_MESSAGES;

class UDLGITEMS : public UDLG {
 public:
  int count = 0;

  // Empties the list.
  void Bind(HWND dlg, int id);
  void Clear();
  void Add(const char* text, LPARAM data);
  // Replaces the items and selects the first.
  void SetList(const char* const* texts, int n);
  void Select(int index);
  // The selected index, -1 when nothing is selected.
  int Selected() const;
  // Selects the first item holding data; false when there is none.
  bool SelectData(LPARAM data);
  // The selected item's data; 0 when nothing is selected.
  LRESULT SelectedData() const;

 protected:
  explicit UDLGITEMS(const ITEM_MESSAGES* m) : messages_(m) {}
  ~UDLGITEMS() = default;

 private:
  const ITEM_MESSAGES* messages_;
};

class UDLGCBOX : public UDLGITEMS {
 public:
  UDLGCBOX();
};

// A list box: SelectData passes over items without data.
class UDLGLIST : public UDLGITEMS {
 public:
  UDLGLIST();
};
