// The accelerator translator: a table of key strokes and the commands they give.
//
// Three kinds of entry, as the table resources of the program have them:
// - Character: the typed character, matched exactly (so "B" and "b" are different entries, and "+" is
//   whatever key combination types a plus), with Alt as the entry says and Ctrl up.
// - Control: Ctrl with a letter, the control character Ctrl+letter types (Shift does not matter).
// - VirtualKey: a key by its code with exactly the Shift, Ctrl and Alt state of the entry.
// Virtual-key entries are tried before character entries, as a key goes down before it types.
#pragma once

#include "platform/owl/Keys.h"

#include <optional>
#include <vector>

inline constexpr unsigned FSHIFT = 0x04;
inline constexpr unsigned FCONTROL = 0x08;
inline constexpr unsigned FALT = 0x10;

enum class TAccelKind { Character, Control, VirtualKey };

struct TAccelEntry {
  TAccelKind Kind;
  unsigned Key;       // the character, the letter 'A'..'Z' of a Control entry, or the virtual key
  unsigned Modifiers; // FSHIFT, FCONTROL, FALT (Alt only, for a Character entry)
  unsigned Command;
  bool NoInvert = true; // the menu bar stays unhighlighted when the entry fires
};

using TAccelTable = std::vector<TAccelEntry>;

// The command of the first entry the key stroke matches, if any.
std::optional<unsigned> TranslateAccelerator(const TAccelTable& table, const TKeyInput& key);
