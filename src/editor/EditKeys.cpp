#include "editor/EditKeys.h"

#include "ntn/MusicStaff.h"
#include "platform/owl/Keys.h"

namespace {

constexpr int kOctave = 7;

// The characters that insert a bar line, a note, a chord member or a rest when the accelerators take them
// (Tab, Ctrl+Enter, Enter, Space), and Ctrl+Backspace, which removes a chord member.
bool IsEntryCharacter(unsigned character) {
  switch (character) {
  case 9:
  case 10:
  case 13:
  case 32:
  case 127:
    return true;
  default:
    return false;
  }
}

} // namespace

TEditKey EditKeyOf(unsigned virtualKey, bool shift, bool control) {
  using A = TEditKeyAction;
  switch (virtualKey) {
  case VK_PRIOR:
    return {A::LineAbove};
  case VK_NEXT:
    return {A::LineBelow};
  case VK_HOME:
    return control ? TEditKey{A::FirstLine} : TEditKey{A::StaffStart, 0, shift};
  case VK_END:
    return control ? TEditKey{A::LastLine} : TEditKey{A::StaffEnd, 0, shift};
  case VK_LEFT:
    return {control ? A::BarStart : A::ItemLeft, 0, shift};
  case VK_RIGHT:
    return {control ? A::NextBar : A::ItemRight, 0, shift};
  case VK_UP:
  case VK_DOWN: {
    const int direction = virtualKey == VK_UP ? -1 : 1;
    if (control && shift)
      return {A::MoveNotes, direction};
    if (control)
      return {A::Caret, kOctave * direction};
    return {A::Caret, direction, shift};
  }
  case VK_DELETE:
    // Shift+Delete and Ctrl+Delete are Cut and Clear by accelerator; they do nothing here.
    return shift || control ? TEditKey{} : TEditKey{A::DeleteForward};
  default:
    return {};
  }
}

TEditCharAction EditCharOf(unsigned character, bool selection) {
  if (selection && IsEntryCharacter(character))
    return TEditCharAction::Beep;
  switch (character) {
  case 8:
    return TEditCharAction::Backspace;
  case '`':
  case '~':
    return TEditCharAction::Popup;
  case 127:
    return TEditCharAction::RemoveChordMember;
  default:
    return TEditCharAction::None;
  }
}

int BarStartBefore(const TMusicStaff& staff, int insertionPoint) {
  const int bar = staff.ClampIndex(insertionPoint - 1, -1);
  return bar < 2 ? 1 : bar + 1;
}

int BarStartAfter(const TMusicStaff& staff, int insertionPoint) { return staff.ClampIndex(insertionPoint, 1) + 1; }
