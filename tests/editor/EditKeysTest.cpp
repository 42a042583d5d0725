#include "editor/EditKeys.h"

#include "ntn/StaffFixture.h"
#include "platform/owl/Keys.h"

#include <gtest/gtest.h>

namespace {

using A = TEditKeyAction;

TEST(EditKeys, KeyMap) {
  struct TCase {
    const char* what;
    unsigned key;
    bool shift, control;
    TEditKey expected;
  } cases[] = {
      // Page Up and Page Down change the line whatever the modifiers.
      {"PgUp", VK_PRIOR, false, false, {A::LineAbove}},
      {"Ctrl+Shift+PgUp", VK_PRIOR, true, true, {A::LineAbove}},
      {"PgDn", VK_NEXT, false, false, {A::LineBelow}},
      {"Shift+PgDn", VK_NEXT, true, false, {A::LineBelow}},
      {"Home", VK_HOME, false, false, {A::StaffStart}},
      {"Shift+Home", VK_HOME, true, false, {A::StaffStart, 0, true}},
      {"Ctrl+Home", VK_HOME, false, true, {A::FirstLine}},
      {"Ctrl+Shift+Home", VK_HOME, true, true, {A::FirstLine}},
      {"End", VK_END, false, false, {A::StaffEnd}},
      {"Shift+End", VK_END, true, false, {A::StaffEnd, 0, true}},
      {"Ctrl+End", VK_END, false, true, {A::LastLine}},
      {"Ctrl+Shift+End", VK_END, true, true, {A::LastLine}},
      {"Left", VK_LEFT, false, false, {A::ItemLeft}},
      {"Shift+Left", VK_LEFT, true, false, {A::ItemLeft, 0, true}},
      {"Ctrl+Left", VK_LEFT, false, true, {A::BarStart}},
      {"Ctrl+Shift+Left", VK_LEFT, true, true, {A::BarStart, 0, true}},
      {"Right", VK_RIGHT, false, false, {A::ItemRight}},
      {"Shift+Right", VK_RIGHT, true, false, {A::ItemRight, 0, true}},
      {"Ctrl+Right", VK_RIGHT, false, true, {A::NextBar}},
      {"Ctrl+Shift+Right", VK_RIGHT, true, true, {A::NextBar, 0, true}},
      // Staff positions grow downward: Up is -1, an octave is 7.
      {"Up", VK_UP, false, false, {A::Caret, -1}},
      {"Shift+Up", VK_UP, true, false, {A::Caret, -1, true}},
      {"Ctrl+Up", VK_UP, false, true, {A::Caret, -7}},
      {"Ctrl+Shift+Up", VK_UP, true, true, {A::MoveNotes, -1}},
      {"Down", VK_DOWN, false, false, {A::Caret, 1}},
      {"Shift+Down", VK_DOWN, true, false, {A::Caret, 1, true}},
      {"Ctrl+Down", VK_DOWN, false, true, {A::Caret, 7}},
      {"Ctrl+Shift+Down", VK_DOWN, true, true, {A::MoveNotes, 1}},
      {"Delete", VK_DELETE, false, false, {A::DeleteForward}},
      {"Shift+Delete", VK_DELETE, true, false, {}},
      {"Ctrl+Delete", VK_DELETE, false, true, {}},
      {"Ctrl+Shift+Delete", VK_DELETE, true, true, {}},
      // Keys the accelerators take, or that mean nothing here.
      {"Enter", VK_RETURN, false, false, {}},
      {"Tab", VK_TAB, false, false, {}},
      {"Space", VK_SPACE, false, false, {}},
      {"Backspace", VK_BACK, false, false, {}},
      {"Insert", VK_INSERT, false, false, {}},
      {"A", 'A', false, false, {}},
  };
  for (const TCase& c : cases) {
    const TEditKey got = EditKeyOf(c.key, c.shift, c.control);
    EXPECT_EQ(static_cast<int>(got.action), static_cast<int>(c.expected.action)) << c.what;
    EXPECT_EQ(got.delta, c.expected.delta) << c.what;
    EXPECT_EQ(got.extend, c.expected.extend) << c.what;
  }
}

TEST(EditKeys, CharacterMap) {
  struct TCase {
    unsigned character;
    TEditCharAction withoutSelection, withSelection;
  } cases[] = {
      {8, TEditCharAction::Backspace, TEditCharAction::Backspace},
      // Tab, line feed (Ctrl+Enter), carriage return and space insert through the accelerators; when they
      // reach the control with a selection they only beep.
      {9, TEditCharAction::None, TEditCharAction::Beep},
      {10, TEditCharAction::None, TEditCharAction::Beep},
      {13, TEditCharAction::None, TEditCharAction::Beep},
      {32, TEditCharAction::None, TEditCharAction::Beep},
      {127, TEditCharAction::RemoveChordMember, TEditCharAction::Beep},
      {'`', TEditCharAction::Popup, TEditCharAction::Popup},
      {'~', TEditCharAction::Popup, TEditCharAction::Popup},
      {'a', TEditCharAction::None, TEditCharAction::None},
      {27, TEditCharAction::None, TEditCharAction::None},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(static_cast<int>(EditCharOf(c.character, false)), static_cast<int>(c.withoutSelection)) << c.character;
    EXPECT_EQ(static_cast<int>(EditCharOf(c.character, true)), static_cast<int>(c.withSelection)) << c.character;
  }
}

// Items: 0 the opening bar line, 1 2 notes, 3 a bar line, 4 5 notes, 6 a bar line, 7 a note, 8 the end.
std::unique_ptr<TMusicStaff> ThreeBars() {
  return MakeStaff(Note(0), Note(0), Bar(), Note(0), Note(0), Bar(), Note(0));
}

TEST(EditKeys, BarMoves) {
  const auto staff = ThreeBars();
  ASSERT_EQ(staff->GetLastIndex(), 8);
  struct TCase {
    int point, before, after;
  } cases[] = {
      {1, 1, 4}, // the first insertion point stays; Ctrl+Right to the second bar's start
      {2, 1, 4}, // within the first bar: its start
      {3, 1, 7}, // just before a bar line: Ctrl+Right passes the next one after it
      {4, 1, 7}, // at a bar's start: the previous bar's start
      {5, 4, 7}, // in the middle of a bar: its start
      {7, 4, 9}, // the last bar: Ctrl+Right past the end, which the cursor keeps at the last index
      {8, 7, 9},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(BarStartBefore(*staff, c.point), c.before) << c.point;
    EXPECT_EQ(BarStartAfter(*staff, c.point), c.after) << c.point;
  }
}

TEST(EditKeys, TheBarMovesStayInsideTheStaff) {
  const auto staff = ThreeBars();
  EXPECT_EQ(staff->ClampIndex(0, -1), 1);
  EXPECT_EQ(staff->ClampIndex(2, -1), 1);
  EXPECT_EQ(staff->ClampIndex(4, -1), 3);
  EXPECT_EQ(staff->ClampIndex(3, 1), 6);
  EXPECT_EQ(staff->ClampIndex(7, 1), 8);
  EXPECT_EQ(staff->ClampIndex(100, 1), 8);
  const auto empty = MakeStaff();
  EXPECT_EQ(BarStartBefore(*empty, 1), 1);
  EXPECT_EQ(empty->ClampIndex(0, 1), 1);
}

} // namespace
