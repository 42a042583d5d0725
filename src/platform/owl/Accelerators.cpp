/*
 * Finds the command for a key stroke by walking the table twice, first for virtual-key and Control
 * entries, then for character entries. Within a pass the earlier entry wins.
 */
#include "platform/owl/Accelerators.h"

namespace {

bool MatchesVirtualKey(const TAccelEntry& e, const TKeyInput& key) {
  // bool() reduces a masked bit such as 0x04 to true, so it compares correctly with the key's
  // flags.
  return key.VirtualKey == e.Key && key.Shift == bool(e.Modifiers & FSHIFT) &&
         key.Control == bool(e.Modifiers & FCONTROL) && key.Alt == bool(e.Modifiers & FALT);
}

bool MatchesControl(const TAccelEntry& e, const TKeyInput& key) {
  return key.Control && !key.Alt && key.VirtualKey == e.Key;
}

bool MatchesCharacter(const TAccelEntry& e, const TKeyInput& key) {
  return key.Character != 0 && key.Character == e.Key && !key.Control && key.Alt == bool(e.Modifiers & FALT);
}

} // namespace

std::optional<unsigned> TranslateAccelerator(const TAccelTable& table, const TKeyInput& key) {
  for (const TAccelEntry& e : table)
    if ((e.Kind == TAccelKind::VirtualKey && MatchesVirtualKey(e, key)) ||
        (e.Kind == TAccelKind::Control && MatchesControl(e, key)))
      return e.Command;
  // A character entry loses to a matching key entry even when it stands earlier in the table.
  for (const TAccelEntry& e : table)
    if (e.Kind == TAccelKind::Character && MatchesCharacter(e, key))
      return e.Command;
  return std::nullopt;
}
