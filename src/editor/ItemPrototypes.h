// The items that the insertion commands 144 to 158 put in through their dialogs. Most kinds keep one
// prototype, made at its command's first use, that remembers what the user last confirmed; the sustain
// pedal and the special ending are made new every time.
#pragma once

#include <array>
#include <memory>

class TNotatedItem;

// The commands that insert an item through its dialog.
enum TInsertCommand : int {
  CmdInsertBarLine = 144,
  CmdInsertClef = 145,
  CmdInsertKeySignature = 146,
  CmdInsertTimeSignature = 147,
  CmdInsertTempo = 148,
  CmdInsertDynamic = 149,
  CmdInsertSustainPedal = 150,
  CmdInsertSpecialEnding = 151,
  CmdInsertFlowDirection = 152,
  CmdInsertTempoVariance = 153,
  CmdInsertPerformanceStyle = 154,
  CmdInsertDynamicVariance = 155,
  CmdInsertText = 156,
  CmdInsertPatch = 157,
  CmdInsertController = 158,
};

class TItemPrototypes {
public:
  static constexpr int kFirstCommand = CmdInsertBarLine;
  static constexpr int kLastCommand = CmdInsertController;

  TItemPrototypes();
  TItemPrototypes(const TItemPrototypes&) = delete;
  TItemPrototypes& operator=(const TItemPrototypes&) = delete;
  ~TItemPrototypes();

  // The one the program keeps for its whole run.
  static TItemPrototypes& Shared();

  // The item type code a command inserts; -1 for any other command.
  static int ItemTypeOf(int command);
  // Whether the command's item is placed at the caret's staff position.
  static bool TakesCaretPosition(int command);
  // Whether the command keeps a prototype (all but the sustain pedal and the special ending).
  static bool KeepsPrototype(int command);

  // The command's prototype, made as the kind's default item at the first call; null for a command that
  // keeps none.
  TNotatedItem* Get(int command);
  // Forgets every prototype (tests).
  void Reset();

private:
  std::array<std::unique_ptr<TNotatedItem>, kLastCommand - kFirstCommand + 1> m_items;
};
