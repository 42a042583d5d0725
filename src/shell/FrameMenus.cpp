// The frame's menu services: the hint a menu selection leaves in the status bar, the partition items of
// the View menu and the names of undo steps.
#include "shell/QuavermarkFrame.h"

#include "ntn/MusicScore.h"
#include "platform/owl/GadgetWindow.h"
#include "platform/owl/Menu.h"
#include "resources/StringTable.h"
#include "shell/StatusBar.h"

#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace {
// Keeps the status bar hint, the end of the View menu and the undo names in step with the
// program's state. A menu selection goes through NormalizeMenuHint, whose result is the id of the
// string to show, with 0 for no hint. The partition items are rebuilt from the distinct names of a
// score's staves, and m_partitionItems carries over from one rebuild to the next to tell whether
// their separator is already in the menu. Undo names come from the text of the command's menu item
// or, for one type, from fixed words.
constexpr size_t MaxPartitionText = 10;
constexpr size_t MaxUndoMenuText = 48;
constexpr unsigned FirstHistoryId = 16;
constexpr unsigned LastHistoryId = 25;
constexpr unsigned FirstToolbarId = 20310;
constexpr unsigned LastToolbarId = 20399;
} // namespace

// Folds a run of related ids onto its first id so that one string serves the whole run: 19 becomes
// 16, and 20350 becomes 20310.
unsigned NormalizeMenuHint(unsigned id, unsigned flags) {
  if (id == 0)
    return 0;
  // For a popup the id is a position in the menu rather than a command, so it must not reach the
  // range tests below.
  if (flags & (MF_POPUP | MF_SYSMENU))
    return 0;
  if (id >= TQuavermarkFrame::FirstPartitionCommand + 1 &&
      id < TQuavermarkFrame::FirstPartitionCommand + TQuavermarkFrame::MaxPartitionItems)
    return TQuavermarkFrame::FirstPartitionCommand;
  if (id >= FirstHistoryId && id <= LastHistoryId)
    return FirstHistoryId;
  if (id >= FirstToolbarId && id <= LastToolbarId)
    return FirstToolbarId;
  return id;
}

LRESULT TQuavermarkFrame::EvMenuSelect(WPARAM wParam, LPARAM lParam) {
  const unsigned id = LoWord(wParam);
  const unsigned flags = HiWord(wParam);
  // Closing is tested first because it ends the hint altogether; further down it would be handled
  // as one more selection.
  if (flags == MF_MENUCLOSED && lParam == 0) {
    m_statusBar->ClearHint();
    return 0;
  }
  const unsigned hint = NormalizeMenuHint(id, flags);
  m_statusBar->SetHintId(hint);
  if (hint == 0) {
    m_statusBar->ClearText();
    return 0;
  }
  // The hint's status part; a command without a string shows nothing over the message.
  const std::optional<std::string_view> text = LoadString(hint);
  const std::string shown = text ? std::string(*text) : std::string();
  m_statusBar->SetHintText(text ? shown.c_str() : nullptr);
  return 0;
}

std::vector<std::string> CollectPartitions(const TMusicScore& score, bool& more) {
  std::vector<std::string> names;
  more = false;
  for (int i = 0; i < score.GetStaffCount(); ++i) {
    const std::string name = score.GetStaff(i)->GetPartition().substr(0, MaxPartitionText);
    // Names are compared after the cut, so "Percussion 1" and "Percussion 2" both become
    // "Percussion" and give one item. Looking for a repeat before testing the limit means more is
    // set just when a further distinct name exists.
    if (std::find(names.begin(), names.end(), name) != names.end())
      continue;
    if (static_cast<int>(names.size()) == TQuavermarkFrame::MaxPartitionItems) {
      more = true;
      break;
    }
    names.push_back(name);
  }
  return names;
}

QMenu* TQuavermarkFrame::FindViewMenu() const {
  QMenuBar* bar = GetMenuBar();
  if (!bar)
    return nullptr;
  TMenu menu(bar, const_cast<TQuavermarkFrame*>(this));
  // Cutting at 40 characters does not loosen the match: the item's whole text must be "&View",
  // ampersand included.
  for (int position = 0; position < 100 && position < menu.GetMenuItemCount(); ++position)
    if (menu.GetMenuStringByPosition(position).substr(0, 40) == "&View")
      return menu.GetSubMenu(position);
  return nullptr;
}

void TQuavermarkFrame::UpdatePartitionMenu(const TMusicScore* score, int currentPartition) {
  if (!m_viewMenu)
    return;
  bool more = false;
  const std::vector<std::string> names = score ? CollectPartitions(*score, more) : std::vector<std::string>{};
  TMenu menu(m_viewMenu, this);
  // The items added last time, then their separator when nothing replaces them.
  for (int i = 0; i < MaxPartitionItems; ++i)
    menu.RemoveCommand(FirstPartitionCommand + static_cast<unsigned>(i));
  menu.RemoveCommand(MorePartitionsCommand);
  // A count above zero means the separator of an earlier call is still in the menu. It is reused
  // when there are new names and removed when there are none, so this must be read before the
  // count is overwritten.
  const bool hadItems = m_partitionItems > 0;
  if (names.empty()) {
    // With its items gone the separator is the last entry, which holds as long as nothing else is
    // appended to this menu after the partition items.
    if (hadItems)
      menu.RemoveByPosition(menu.GetMenuItemCount() - 1);
    m_partitionItems = 0;
    return;
  }
  if (!hadItems)
    menu.AppendSeparator();
  for (size_t i = 0; i < names.size(); ++i)
    menu.AppendCommand(FirstPartitionCommand + static_cast<unsigned>(i),
                       "&" + std::to_string(i + 1) + " " + EscapeMenuText(names[i]));
  if (more)
    menu.AppendCommand(MorePartitionsCommand, "&More Partitions...");
  m_partitionItems = static_cast<int>(names.size()) + (more ? 1 : 0);
  (void)currentPartition; // the score window checks the current item through its enabler
}

// Types 1 and 2 take the menu text up to a tab or two periods in a row and drop the ampersands, so
// "&Transpose...\tCtrl+T" gives "Transpose"; a single period stays.
std::string UndoActionName(int type, unsigned id, const std::string& menuText) {
  // A command without a menu item keeps the general name rather than an empty one.
  if ((type == 1 || type == 2) && !menuText.empty()) {
    std::string name;
    const std::string text = menuText.substr(0, MaxUndoMenuText);
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\t' || (text[i] == '.' && i + 1 < text.size() && text[i + 1] == '.'))
        break;
      if (text[i] != '&')
        name += text[i];
    }
    return name;
  }
  if (type == 3) {
    switch (id) {
    case 1:
    case 2:
      return "Delete";
    case 3:
      return "Chord Item Delete";
    case 4:
      return "Change Selection";
    default:
      break;
    }
  }
  return "Action";
}

// Without a frame or a menu bar the text stays empty, and types 1 and 2 then fall back to
// "Action".
std::string GetUndoActionName(int type, unsigned id) {
  std::string menuText;
  if (TQuavermarkFrame* frame = GetQuavermarkFrame(); frame && frame->GetMenuBar() && (type == 1 || type == 2))
    menuText = TMenu(frame->GetMenuBar(), frame).GetMenuString(id);
  return UndoActionName(type, id, menuText);
}
