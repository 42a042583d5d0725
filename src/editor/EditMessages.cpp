/*
 * Gives the fixed title and text of the staff capacity message by id.
 */
#include "editor/EditMessages.h"

std::string EditMessageText(int id) {
  switch (id) {
  case MsgStaffCapacityTitle:
    return "Staff Capacity Test";
  case MsgStaffCapacityText:
    return "The active staff does not have enough free space to perform the requested operation";
  default:
    return {};
  }
}
