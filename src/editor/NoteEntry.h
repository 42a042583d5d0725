// Note entry and item insertion on the active staff: the entry commands (durations, accidentals, stems,
// attributes, groups, Reset), which change the entry state and, with a selection, the selected notes; the
// insertion of notes, rests, chord members, bar lines and the items made through their dialogs; and the
// editing of one selected item in its dialog. Every change records its undo step first; a refused or
// cancelled one leaves none behind.
#pragma once

#include <functional>
#include <memory>

class TEditState;
class TEntryState;
enum class TStemSetting : int;
class TItemPrototypes;
class TNotatedItem;
class TStaffRange;
enum class TGroupKind : int;
enum TItemType : int;

// The entry command ids.
enum TEntryCommand : int {
  CmdEditSelection = 39,
  CmdNatural = 96,
  CmdSharp = 97,
  CmdFlat = 98,
  CmdDoubleSharp = 99,
  CmdDoubleFlat = 100,
  CmdWhole = 101,
  CmdSixtyFourth = 107,
  CmdLongerValue = 108,
  CmdShorterValue = 109,
  CmdReset = 110,
  CmdStemUp = 111,
  CmdStemDown = 112,
  CmdBeam = 113,
  CmdSlur = 114,
  CmdTriplet = 115,
  CmdAccent = 116,
  CmdOctaveDown = 123,
  CmdInsertNote = 128,
  CmdInsertRest = 129,
  CmdInsertChordMember = 130,
  CmdInsertBar = 131,
};

// Whether items of the kind are edited in a dialog of their own (all but notes, rests, chords and rest
// chords).
bool IsEditableInDialog(TItemType type);

class TNoteEntry {
public:
  TNoteEntry(TEditState& state, TEntryState& entry, TItemPrototypes& prototypes);

  // Whether the command is one of the entry commands handled here.
  static bool Handles(int command);
  // Carries out an entry command; false when it changed nothing (refused, cancelled, disabled here).
  bool DoCommand(int command);

  TEntryState& GetEntryState() const { return m_entry; }

  // The entry state after the selection or its items may have changed.
  void UpdateEntryState();
  // Applies a change to the selection under one undo step; a change that answers false is refused: a
  // beep, and the step is dropped.
  bool ChangeSelection(const std::function<bool(TStaffRange&)>& change);
  // The common insertion before the insertion point, replacing the selection; a full staff refuses it
  // with the "Staff Capacity Test" message and no step. The item is deleted when refused.
  bool InsertItem(std::unique_ptr<TNotatedItem> item, int command);

  bool InsertNote();
  bool InsertRest();
  bool AddToChord();
  bool InsertBarLine();
  // An item made through its dialog (commands 144 to 158).
  bool InsertThroughDialog(int command);
  // The selected item in its dialog (command 39).
  bool EditSelection();

private:
  bool SetDuration(int code);
  bool CycleDuration(int step);
  bool ChooseAccidental(int accidental);
  bool ChooseStem(TStemSetting stem);
  bool ToggleAttribute(int bit);
  bool Group(TGroupKind kind);
  bool Reset();
  void AfterNoteEntered(bool clearAccidental);

  TEditState& m_state;
  TEntryState& m_entry;
  TItemPrototypes& m_prototypes;
};
