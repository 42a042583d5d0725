// The few message texts the editing logic shows itself, by their string table ids, until the program's
// string table serves them.
#pragma once

#include <string>

enum TEditMessage : int {
  MsgStaffCapacityTitle = 8219,
  MsgStaffCapacityText = 8220,
};

// The text of a message id; empty for an id this table does not hold.
std::string EditMessageText(int id);
