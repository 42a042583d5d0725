/*
 * Supplies the key table of the main menu and the command ids behind two tool bars. Small builders
 * each fill one kind of entry: a letter with Ctrl, a virtual key with its modifiers, or a typed
 * character with or without Alt. The table is built on the first call and kept for the life of the
 * program, while the button lists are constant arrays handed out as spans. Button ids also belong
 * to main menu items, so renumbering a command means changing it in both places.
 */
#include "resources/Accelerators.h"

#include <array>

namespace {

TAccelEntry Ctrl(char letter, unsigned command) { return {TAccelKind::Control, unsigned(letter), FCONTROL, command}; }
TAccelEntry Key(unsigned vk, unsigned modifiers, unsigned command) {
  return {TAccelKind::VirtualKey, vk, modifiers, command};
}
TAccelEntry Char(char c, unsigned command) { return {TAccelKind::Character, unsigned(c), 0, command}; }
TAccelEntry AltChar(char c, unsigned command) { return {TAccelKind::Character, unsigned(c), FALT, command}; }

// The size is written out, so a shorter list would still compile and end in zero ids; change the
// two together.
constexpr std::array<unsigned, 19> FileButtons = {1,  2,  3,  11, 10, 69, 64, 32,    33,   34,
                                                  40, 41, 80, 81, 50, 48, 49, 24361, 24363};
constexpr std::array<unsigned, 23> NotesButtons = {96,  98,  97,  99,  100, 101, 102, 103, 104, 105, 106, 107,
                                                   119, 120, 114, 121, 117, 118, 116, 113, 115, 111, 112};

} // namespace

const TAccelTable& MainMenuAccelerators() {
  static const TAccelTable table = [] {
    // Two keys may share a command, as Ctrl+X and Shift+Delete both give 32. Function key codes
    // are consecutive, so VK_F1 + 8 is F9.
    TAccelTable t = {
        Ctrl('N', 1),
        Ctrl('O', 2),
        Ctrl('S', 3),
        Ctrl('X', 32),
        Key(VK_DELETE, FSHIFT, 32),
        Ctrl('C', 33),
        Key(VK_INSERT, FCONTROL, 33),
        Ctrl('V', 34),
        Key(VK_INSERT, FSHIFT, 34),
        Key(VK_DELETE, FCONTROL, 35),
        Ctrl('L', 37),
        Ctrl('G', 38),
        Ctrl('E', 39),
        Ctrl('Z', 40),
        Key(VK_BACK, FALT, 40),
        Ctrl('Y', 41),
        Key(VK_BACK, FSHIFT | FALT, 41),
        AltChar('+', 48),
        AltChar('-', 49),
        AltChar('=', 50),
        Key(VK_F1 + 8, FCONTROL, 68),
        Key(VK_F1 + 8, 0, 69),
        Key(VK_F1 + 4, 0, 80),
        Key(VK_F1 + 5, 0, 81),
        Char('7', 96),
        Char('9', 97),
        Char('8', 98),
        Char('1', 101),
        Char('2', 102),
        Char('3', 103),
        Char('4', 104),
        Char('5', 105),
        Char('6', 106),
        Char('-', 108),
        Char('+', 109),
        Char('0', 110),
        Key(VK_UP, FSHIFT, 111),
        Key(VK_DOWN, FSHIFT, 112),
        Ctrl('B', 113),
        Ctrl('U', 114),
        Ctrl('T', 115),
        Ctrl('A', 116),
        Char(',', 117),
        Char('_', 118),
        Char('.', 119),
        Char('/', 121),
        Key(VK_RETURN, 0, 128),
        Key(VK_SPACE, 0, 129),
        Key(VK_RETURN, FCONTROL, 130),
        Key(VK_TAB, 0, 131),
    };
    // The item dialogs: each letter in both cases.
    const std::pair<char, unsigned> letters[] = {{'B', 144}, {'C', 145}, {'K', 146}, {'G', 147}, {'T', 148},
                                                 {'D', 149}, {'U', 150}, {'S', 151}, {'F', 152}, {'E', 153},
                                                 {'P', 154}, {'Y', 155}, {'X', 156}, {'I', 157}, {'L', 158}};
    for (auto [letter, command] : letters) {
      t.push_back(Char(letter, command));
      // Characters are matched with their case, so the small letter needs its own entry: for 'B',
      // 66 - 65 + 97 gives 98, which is 'b'.
      t.push_back(Char(static_cast<char>(letter - 'A' + 'a'), command));
    }
    // Added ahead of the loop below so that its NoInvert is set too; it brings the table to 50 +
    // 30 + 1 = 81 entries.
    t.push_back(Key(VK_F1, 0, 192));
    // Every entry leaves the menu bar unhighlighted, except Tab's.
    for (TAccelEntry& e : t)
      e.NoInvert = !(e.Kind == TAccelKind::VirtualKey && e.Key == VK_TAB);
    return t;
  }();
  return table;
}

std::span<const unsigned> FileToolbarButtons() { return FileButtons; }
std::span<const unsigned> NotesToolbarButtons() { return NotesButtons; }
