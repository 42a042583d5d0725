// Menus as data: the items of a menu bar or a popup, in order. No Qt here, so the program's resources can
// hold their menus without the window framework.
//
// Texts keep their "&" mnemonic and their "\t" key text; the key text is a label only (the accelerator
// table gives the keys).
#pragma once

#include <string>
#include <vector>

enum class TMenuItemKind { Command, Separator, Popup };

struct TMenuItemTemplate {
  TMenuItemKind Kind = TMenuItemKind::Command;
  unsigned Id = 0;
  std::string Text;
  std::vector<TMenuItemTemplate> Items; // of a popup
};

using TMenuTemplate = std::vector<TMenuItemTemplate>;

inline TMenuItemTemplate MenuCommand(unsigned id, std::string text) {
  return {TMenuItemKind::Command, id, std::move(text), {}};
}
inline TMenuItemTemplate MenuSeparator() { return {TMenuItemKind::Separator, 0, {}, {}}; }
inline TMenuItemTemplate MenuPopup(std::string text, std::vector<TMenuItemTemplate> items) {
  return {TMenuItemKind::Popup, 0, std::move(text), std::move(items)};
}
