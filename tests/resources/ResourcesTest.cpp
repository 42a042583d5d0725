/*
 * Checks the menus, accelerators, tool bar buttons, message texts and string table against each
 * other and against fixed expectations. The cross-check gathers command ids from the menu trees,
 * the accelerator table and the buttons into one set, maps them through HintIdOf and looks up the
 * result with LoadString. The other tests pin down single tables: string order and lookup, joined
 * messages, key translation, menu positions. Several use literal counts and indexes, so adding a
 * menu item, key or button can mean changing numbers here.
 */
#include "common/KeyStrokes.h"
#include "resources/Accelerators.h"
#include "resources/Menus.h"
#include "resources/MessageBoxes.h"
#include "resources/StringTable.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Walks the menu tree depth first. The ids of popups and other non-command items are left out,
// since only commands are expected to have a hint, and the set absorbs a command that appears in
// several menus.
void CollectCommands(const TMenuTemplate& items, std::set<unsigned>& ids) {
  for (const TMenuItemTemplate& item : items) {
    if (item.Kind == TMenuItemKind::Command)
      ids.insert(item.Id);
    CollectCommands(item.Items, ids);
  }
}

// Commands that share one hint: the recent files (16), the partitions (58) and the tool bars' show/hide
// items (20310), as the frame's menu tracking maps them.
unsigned HintIdOf(unsigned command) {
  // 16 itself needs no case, as it falls through to the last return: 16 and 25 both give 16, while
  // 26 stays 26.
  if (command >= 17 && command <= 25)
    return 16;
  if (command >= 59 && command <= 62)
    return 58;
  if (command >= 20310 && command <= 20399)
    return 20310;
  // A command outside the shared ranges has a hint under its own id; 63, just past the partitions,
  // is one.
  return command;
}

TEST(Resources, EveryCommandHasAStatusTextAndATip) {
  std::set<unsigned> commands;
  CollectCommands(MainMenu(), commands);
  CollectCommands(DynamicMenus(), commands);
  CollectCommands(ToolbarContextMenu(), commands);
  for (const TAccelEntry& e : MainMenuAccelerators())
    commands.insert(e.Command);
  for (unsigned id : FileToolbarButtons())
    commands.insert(id);
  for (unsigned id : NotesToolbarButtons())
    commands.insert(id);
  // Commands no menu, key or button carries but windows handle: the partition items, the more partitions
  // item, the 8va and 8vb attributes, the tool bars' show/hide items, the help contexts without a menu item.
  for (unsigned id : {58u, 59u, 62u, 63u, 122u, 123u, 20310u, 20311u, 197u, 198u, 200u, 201u, 202u})
    commands.insert(id);
  for (unsigned id : commands) {
    // A hint is two texts in one string, the status text and the tip, split by a line feed. "Start
    // composing a new song\nNew File" has its only line feed at index 26.
    const auto hint = LoadString(HintIdOf(id));
    // Has to be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(hint.has_value()) << "command " << id << " has no hint";
    const size_t lf = hint->find('\n');
    ASSERT_NE(std::string_view::npos, lf) << "command " << id << " hint has no tip";
    EXPECT_GT(lf, 0u) << id;
    // Fails when the line feed is the last character, which would leave the tip empty.
    EXPECT_LT(lf + 1, hint->size()) << id;
    EXPECT_EQ(std::string_view::npos, hint->find('\n', lf + 1)) << id;
  }
  EXPECT_EQ("Start composing a new song\nNew File", LoadString(1).value());
  EXPECT_EQ("Stop playing a song/Shut off stuck notes\nStop Play", LoadString(81).value());
}

TEST(Resources, StringTableIsSortedAndLookupsFindEveryEntry) {
  unsigned previous = 0;
  for (const TStringResource& s : StringTable()) {
    // Strictly greater, so a repeated id fails as well as a misplaced one. With previous starting
    // at 0, an entry with id 0 fails too, which agrees with the lookup of 0 below.
    EXPECT_GT(s.Id, previous) << "out of order or twice: " << s.Id;
    previous = s.Id;
    EXPECT_EQ(s.Text, LoadString(s.Id).value());
    EXPECT_FALSE(s.Text.empty());
  }
  EXPECT_FALSE(LoadString(0).has_value());
  EXPECT_FALSE(LoadString(8193 + 1000).has_value());
  static_assert(StringId(8192) == 8192); // a missing id would not compile
}

TEST(Resources, JoinedMessagesReadAsOneText) {
  // The message names its first string id and a count, so its parts must have consecutive ids.
  // They are joined with no separator; a space between two parts has to be in the strings
  // themselves.
  const auto devices = MsgNoPlayDevices;
  std::string joined;
  for (unsigned i = 0; i < devices.TextCount; ++i)
    joined += LoadString(devices.FirstText + i).value();
  EXPECT_NE(std::string::npos, joined.find("play back of this score. Devices"));
  EXPECT_EQ(MB_ICONQUESTION | MB_YESNO, MsgBackupFailed.Style);
  EXPECT_EQ(2u, MsgMidiOverflow.TextCount);
}

TEST(Resources, MainMenuAcceleratorsHave81EntriesAndOnlyTabHighlights) {
  const TAccelTable& table = MainMenuAccelerators();
  EXPECT_EQ(81u, table.size());
  int highlighting = 0;
  // An entry highlights its menu unless NoInvert is set, so the sum counts the entries without
  // that flag.
  for (const TAccelEntry& e : table)
    highlighting += e.NoInvert ? 0 : 1;
  EXPECT_EQ(1, highlighting);
  struct TCase {
    TKeyInput Key;
    unsigned Command;
  };
  auto typed = [](char c, bool alt = false) { return TypedKey(static_cast<unsigned char>(c), false, alt); };
  auto vk = [](unsigned key, bool shift, bool ctrl, bool alt) { return VirtualKeyStroke(key, shift, ctrl, alt); };
  // Letters are tried in both cases, and some keys with and without a modifier, where the command
  // must differ: '+' gives 109 but 48 with Alt, and F9 (VK_F1 + 8) gives 69 but 68 with Ctrl.
  const TCase cases[] = {
      {typed('B'), 144},
      {typed('b'), 144},
      {typed('+'), 109},
      {typed('+', true), 48},
      {typed('-'), 108},
      {typed('-', true), 49},
      {typed('/'), 121},
      {vk('Z', false, true, false), 40},
      {vk(VK_BACK, true, false, true), 41},
      {vk(VK_F1 + 8, false, true, false), 68},
      {vk(VK_F1 + 8, false, false, false), 69},
      {vk(VK_RETURN, false, true, false), 130},
      {vk(VK_TAB, false, false, false), 131},
      {vk(VK_F1, false, false, false), 192},
  };
  // A key without an entry becomes 0, which no case expects, so a missing accelerator fails as a
  // mismatch.
  for (const TCase& c : cases)
    EXPECT_EQ(c.Command, TranslateAccelerator(table, c.Key).value_or(0)) << c.Command;
}

TEST(Resources, MenusKeepTheirTextsAndOrder) {
  const TMenuTemplate& main = MainMenu();
  // Stops the test before the indexing below could run past the end of a shorter menu.
  ASSERT_EQ(8u, main.size());
  EXPECT_EQ("&View", main[2].Text);
  const TMenuItemTemplate& history = main[0].Items[16];
  ASSERT_EQ(TMenuItemKind::Popup, history.Kind);
  ASSERT_EQ(10u, history.Items.size());
  EXPECT_EQ("&1 ", history.Items[0].Text);
  EXPECT_EQ("&0 ", history.Items[9].Text);
  // Ten entries ending at 25 fill the ids 16 to 25, the range that HintIdOf folds into one hint.
  EXPECT_EQ(25u, history.Items[9].Id);
  EXPECT_EQ("&Undo\tCtrl+Z", main[1].Items[0].Text);
  ASSERT_EQ(3u, DynamicMenus().size());
  EXPECT_EQ(18u, DynamicMenus()[2].Items.size());
  EXPECT_EQ(20304u, ToolbarContextMenu()[1].Id);
  EXPECT_EQ(19u, FileToolbarButtons().size());
  EXPECT_EQ(23u, NotesToolbarButtons().size());
}

} // namespace
