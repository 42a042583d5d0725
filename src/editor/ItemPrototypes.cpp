/*
 * Maps the dialog insertion commands to item types and keeps, in an array indexed by command, one
 * lazily made item for the kinds that remember their settings. Get asks KeepsPrototype, which in
 * turn rests on ItemTypeOf, so a command outside the known set never reaches the array. The caller
 * edits the returned item in place, and the next Get for that command hands the same one back.
 */
#include "editor/ItemPrototypes.h"

#include "ntn/ItemFactory.h"
#include "ntn/NotatedItem.h"

TItemPrototypes::TItemPrototypes() = default;

// Defined here because the header only forward declares TNotatedItem, and unique_ptr needs the
// complete type to delete it.
TItemPrototypes::~TItemPrototypes() = default;

TItemPrototypes& TItemPrototypes::Shared() {
  static TItemPrototypes prototypes;
  return prototypes;
}

int TItemPrototypes::ItemTypeOf(int command) {
  switch (command) {
  case CmdInsertBarLine:
    return ItemBarLine;
  case CmdInsertClef:
    return ItemClef;
  case CmdInsertKeySignature:
    return ItemKeySignature;
  case CmdInsertTimeSignature:
    return ItemTimeSignature;
  case CmdInsertTempo:
    return ItemTempo;
  case CmdInsertDynamic:
    return ItemDynamicLevel;
  case CmdInsertSustainPedal:
    return ItemSustainPedal;
  case CmdInsertSpecialEnding:
    return ItemSpecialEnding;
  case CmdInsertFlowDirection:
    return ItemFlowDirection;
  case CmdInsertTempoVariance:
    return ItemTempoVariance;
  case CmdInsertPerformanceStyle:
    return ItemPerformanceStyle;
  case CmdInsertDynamicVariance:
    return ItemDynamicVariance;
  case CmdInsertText:
    return ItemTextExpression;
  case CmdInsertPatch:
    return ItemPatch;
  case CmdInsertController:
    return ItemController;
  default:
    return -1;
  }
}

bool TItemPrototypes::TakesCaretPosition(int command) {
  switch (command) {
  case CmdInsertTempo:
  case CmdInsertDynamic:
  case CmdInsertFlowDirection:
  case CmdInsertTempoVariance:
  case CmdInsertPerformanceStyle:
  case CmdInsertDynamicVariance:
  case CmdInsertText:
    return true;
  default:
    return false;
  }
}

bool TItemPrototypes::KeepsPrototype(int command) {
  return ItemTypeOf(command) >= 0 && command != CmdInsertSustainPedal && command != CmdInsertSpecialEnding;
}

TNotatedItem* TItemPrototypes::Get(int command) {
  if (!KeepsPrototype(command))
    return nullptr;
  // Command 147 uses slot 3; the slots of the two kinds without a prototype stay empty.
  std::unique_ptr<TNotatedItem>& slot = m_items[static_cast<size_t>(command - kFirstCommand)];
  if (!slot)
    slot = CreateNotatedItem(ItemTypeOf(command));
  return slot.get();
}

// Pointers handed out by Get dangle after this.
void TItemPrototypes::Reset() {
  for (auto& item : m_items)
    item.reset();
}
