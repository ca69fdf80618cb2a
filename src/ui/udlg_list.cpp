/*
 * Drives combo boxes and list boxes through one shared implementation: each subclass constructor
 * hands the base a table of the matching CB_ or LB_ messages, and every member sends its request
 * through that table. The wrapper keeps its own item count, reset by Clear and raised by each
 * successful Add, which also attaches the item's data. Items are selected by index, or by data
 * through a linear search of the control's items.
 */
#include "ui/udlg_list.h"

// One control family's message codes; error is the value its insert and get-selection messages
// return on failure, and skip_null_data makes SelectData pass over items whose data is 0.
struct ITEM_MESSAGES {
  UINT reset, insert, set_data, get_data, set_selection, get_selection, get_count;
  LRESULT error;
  bool skip_null_data;
};

namespace {

const ITEM_MESSAGES kComboMessages = {CB_RESETCONTENT, CB_INSERTSTRING, CB_SETITEMDATA, CB_GETITEMDATA,
                                      CB_SETCURSEL,    CB_GETCURSEL,    CB_GETCOUNT,    CB_ERR,
                                      false};
const ITEM_MESSAGES kListMessages = {LB_RESETCONTENT, LB_INSERTSTRING, LB_SETITEMDATA, LB_GETITEMDATA,
                                     LB_SETCURSEL,    LB_GETCURSEL,    LB_GETCOUNT,    LB_ERR,
                                     true};

}  // namespace

UDLGCBOX::UDLGCBOX() : UDLGITEMS(&kComboMessages) {}
UDLGLIST::UDLGLIST() : UDLGITEMS(&kListMessages) {}

void UDLGITEMS::Bind(HWND dlg, int id) {
  UDLG::Bind(dlg, id);
  Clear();
}

void UDLGITEMS::Clear() {
  if (window != nullptr) SendMessageA(window, messages_->reset, 0, 0);
  count = 0;
}

void UDLGITEMS::Add(const char* text, LPARAM data) {
  if (window == nullptr) return;
  // Inserting at count appends in order; the data goes to the index the control returns, and count
  // grows only when the insert succeeded.
  LRESULT at = SendMessageA(window, messages_->insert, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(text));
  if (at == messages_->error || at < 0) return;
  SendMessageA(window, messages_->set_data, static_cast<WPARAM>(at), data);
  ++count;
}

void UDLGITEMS::SetList(const char* const* texts, int n) {
  Clear();
  // Every item gets data 0, so on a list box SelectData can never match these items.
  for (int i = 0; i < n; ++i) Add(texts[i], 0);
  Select(0);
}

void UDLGITEMS::Select(int index) {
  if (window != nullptr) SendMessageA(window, messages_->set_selection, static_cast<WPARAM>(index), 0);
}

int UDLGITEMS::Selected() const {
  if (window == nullptr) return -1;
  LRESULT i = SendMessageA(window, messages_->get_selection, 0, 0);
  return i == messages_->error ? -1 : static_cast<int>(i);
}

bool UDLGITEMS::SelectData(LPARAM data) {
  if (window == nullptr) return false;
  LRESULT n = SendMessageA(window, messages_->get_count, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    // The index is valid, so whatever comes back is the item's data: -1
    // (the value of CB_ERR) is an identifier like any other.
    LRESULT d = SendMessageA(window, messages_->get_data, static_cast<WPARAM>(i), 0);
    if (messages_->skip_null_data && d == 0) continue;
    if (d == data) {
      Select(static_cast<int>(i));
      return true;
    }
  }
  return false;
}

LRESULT UDLGITEMS::SelectedData() const {
  // The selection index tells the error; the data may be any value.
  int i = Selected();
  // A 0 here cannot be told from an item whose data is 0; Selected tells the two apart.
  if (i < 0) return 0;
  return SendMessageA(window, messages_->get_data, static_cast<WPARAM>(i), 0);
}
