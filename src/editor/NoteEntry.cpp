/*
 * Carries out the note entry and item commands on the active staff. DoCommand sorts a command by
 * range and then by switch. Duration, accidental, stem and attribute commands change the selected
 * items through ChangeSelection when there is a selection, and otherwise set the entry values that
 * the next note takes. The insertion commands build an item and pass it to InsertItem, which puts
 * it in and moves the cursor on. Changes to the staff's items keep one order: record the undo
 * step, try the change, drop the step if it fails.
 */
#include "editor/NoteEntry.h"

#include "editor/EditDelete.h"
#include "editor/EditMessages.h"
#include "editor/EditState.h"
#include "editor/EditUndo.h"
#include "editor/EntryState.h"
#include "editor/ItemPrototypes.h"
#include "ntn/BarLineData.h"
#include "ntn/ModelHost.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicStaff.h"
#include "ntn/RestNote.h"
#include "ntn/SpecialEnding.h"
#include "ntn/StaffRange.h"
#include "ntn/SustainPedal.h"

namespace {

// The attribute bit each toggle command sets, in command order from 114; -1 for 115 (Triplet).
constexpr int kAttributeOfCommand[] = {7, -1, 0, 2, 9, 1, 12, 3, 10, 11};

// The attribute that excludes the given one, or -1.
int ExclusivePartner(int bit) {
  // Each pair is listed in both directions, so whichever of the two is switched on finds the
  // other.
  switch (bit) {
  case AttrDotted:
    return AttrDoubleDotted;
  case AttrDoubleDotted:
    return AttrDotted;
  case AttrStaccato:
    return AttrTenuto;
  case AttrTenuto:
    return AttrStaccato;
  case AttrOctaveUp:
    return AttrOctaveDown;
  case AttrOctaveDown:
    return AttrOctaveUp;
  default:
    return -1;
  }
}

// The accidental code of commands 96 to 100.
constexpr int kAccidentalOfCommand[] = {2, 0, 1, 3, 4};

} // namespace

bool IsEditableInDialog(TItemType type) {
  switch (type) {
  case ItemNote:
  case ItemRest:
  case ItemChord:
  case ItemRestChord:
    return false;
  default:
    // The range test also turns away codes that are no item type at all.
    return type >= 0 && type < ItemTypeCount;
  }
}

TNoteEntry::TNoteEntry(TEditState& state, TEntryState& entry, TItemPrototypes& prototypes)
    : m_state(state), m_entry(entry), m_prototypes(prototypes) {}

// A yes means that the command belongs to this class, not that it will do anything: DoCommand can
// still answer false, for instance for an insertion while there is a selection.
bool TNoteEntry::Handles(int command) {
  return command == CmdEditSelection || (command >= CmdNatural && command <= CmdOctaveDown) ||
         (command >= CmdInsertNote && command <= CmdInsertBar) ||
         (command >= TItemPrototypes::kFirstCommand && command <= TItemPrototypes::kLastCommand);
}

bool TNoteEntry::DoCommand(int command) {
  if (command >= CmdWhole && command <= CmdSixtyFourth)
    return SetDuration(command - CmdWhole);
  if (command >= CmdNatural && command <= CmdDoubleFlat)
    return ChooseAccidental(kAccidentalOfCommand[command - CmdNatural]);
  // Triplet lies inside this range but has -1 in the table, which is no valid shift count for
  // ToggleAttribute. It is left out here and reaches the switch, where it forms a group.
  if (command >= CmdSlur && command <= CmdOctaveDown && command != CmdTriplet)
    return ToggleAttribute(kAttributeOfCommand[command - CmdSlur]);
  if (command >= TItemPrototypes::kFirstCommand && command <= TItemPrototypes::kLastCommand)
    return !m_state.HasSelection() && InsertThroughDialog(command);
  switch (command) {
  case CmdLongerValue:
    return CycleDuration(-1);
  case CmdShorterValue:
    return CycleDuration(1);
  case CmdReset:
    return Reset();
  case CmdStemUp:
    return ChooseStem(StemUp);
  case CmdStemDown:
    return ChooseStem(StemDown);
  case CmdBeam:
    return Group(GroupBeam);
  case CmdTriplet:
    return Group(GroupTriplet);
  case CmdInsertNote:
    return !m_state.HasSelection() && InsertNote();
  case CmdInsertRest:
    return !m_state.HasSelection() && InsertRest();
  case CmdInsertChordMember:
    return AddToChord();
  case CmdInsertBar:
    return !m_state.HasSelection() && InsertBarLine();
  case CmdEditSelection:
    return m_state.HasSelection() && EditSelection();
  default:
    return false;
  }
}

void TNoteEntry::UpdateEntryState() { m_entry.Update(&m_state.GetSelection()); }

// Runs one change on the selected items as a single undo step. The step has to be recorded before
// the change is tried, since the change works on the staff's own items, and a change that answers
// false has its step dropped again. The callback gets a copy of the range, so it cannot move the
// bounds of the selection itself. Afterwards the entry values are read afresh from the selection.
bool TNoteEntry::ChangeSelection(const std::function<bool(TStaffRange&)>& change) {
  if (!m_state.HasSelection())
    return false;
  TEditHost& host = m_state.GetHost();
  host.EnsureActiveStaffVisible();
  host.ScrollToShowBar(m_state.GetSelection().GetFirst());
  RecordUndo(m_state, UndoInPlace, UndoChangeSelection, 0);
  TStaffRange range = m_state.GetSelection();
  if (!change(range)) {
    host.Beep(TEditBeep::Refused);
    DropUndo(m_state);
    return false;
  }
  host.Refresh();
  UpdateEntryState();
  return true;
}

bool TNoteEntry::SetDuration(int code) {
  // The same code again is no change when there is no selection, or when the selection shares one
  // duration. For a selection of mixed durations the entry value says nothing about the single
  // notes, so the command goes through even if the codes are equal.
  if (code == m_entry.values.duration && (!m_state.HasSelection() || m_entry.available.duration))
    return false;
  m_entry.values.duration = code;
  if (!m_state.HasSelection())
    return true;
  return ChangeSelection([code](TStaffRange& range) { return range.SetDuration(code); });
}

bool TNoteEntry::CycleDuration(int step) {
  // With a selection the next value is taken from the duration the selection shares; without one there
  // is nothing to step from.
  if (m_state.HasSelection() && !m_entry.available.duration) {
    m_state.GetHost().Beep(TEditBeep::Refused);
    return false;
  }
  // The value wraps at both ends: a step of -1 from 0 gives 5, and a step of 1 from 5 gives 0.
  int code = m_entry.values.duration + step;
  if (code < 0)
    code = 5;
  else if (code > 5)
    code = 0;
  m_entry.values.duration = code;
  if (!m_state.HasSelection())
    return true;
  return ChangeSelection([code](TStaffRange& range) { return range.SetDuration(code); });
}

bool TNoteEntry::ChooseAccidental(int accidental) {
  // Choosing the accidental already in force takes it off again, both for the next note and for a
  // selection.
  if (accidental == m_entry.values.accidental)
    accidental = TEntryState::kAccidentalNone;
  m_entry.values.accidental = accidental;
  if (!m_state.HasSelection())
    return true;
  return ChangeSelection([accidental](TStaffRange& range) { return range.SetAccidental(accidental); });
}

bool TNoteEntry::ChooseStem(TStemSetting stem) {
  // As with accidentals, a second choice of the same direction undoes the first; here that means
  // going back to StemAuto.
  if (stem == m_entry.values.stem)
    stem = StemAuto;
  m_entry.values.stem = stem;
  if (!m_state.HasSelection())
    return true;
  return ChangeSelection([stem](TStaffRange& range) { return range.SetStem(stem); });
}

bool TNoteEntry::ToggleAttribute(int bit) {
  if (m_state.HasSelection())
    return ChangeSelection([bit](TStaffRange& range) { return range.ToggleAttribute(bit); });
  // The partner is cleared only when the bit has just been switched on. With tenuto set, choosing
  // staccato leaves staccato alone; choosing staccato once more clears it and does not bring
  // tenuto back.
  m_entry.values.attributes ^= 1 << bit;
  if (const int partner = ExclusivePartner(bit); partner >= 0 && (m_entry.values.attributes & (1 << bit)))
    m_entry.values.attributes &= ~(1 << partner);
  return true;
}

bool TNoteEntry::Group(TGroupKind kind) {
  if (!m_state.HasSelection())
    return false;
  return ChangeSelection([kind](TStaffRange& range) { return range.Group(kind); });
}

bool TNoteEntry::Reset() {
  m_state.SetCaretPosition(0);
  if (m_state.HasSelection()) {
    m_state.CollapseSelection();
    UpdateEntryState();
  }
  // Comes after UpdateEntryState, which would otherwise put values read from the staff over the
  // defaults.
  m_entry.Reset();
  m_state.GetHost().Refresh();
  return true;
}

// The common path of the insertions except chord members. It takes ownership of the item, so on
// false the item is gone and the caller has to build a new one. The tests for a staff and for room
// come before RecordUndo, so a full staff shows its message and leaves no undo step.
bool TNoteEntry::InsertItem(std::unique_ptr<TNotatedItem> item, int command) {
  TMusicStaff* staff = m_state.GetActiveStaff();
  if (!item || !staff)
    return false;
  if (staff->GetRoom() < 1) {
    GetModelHost().ShowInformation(EditMessageText(MsgStaffCapacityTitle), EditMessageText(MsgStaffCapacityText));
    return false;
  }
  RecordUndo(m_state, UndoInsertion, command, 1);
  // DoCommand turns insertions away while there is a selection; a call that arrives here with one
  // replaces it.
  if (m_state.HasSelection())
    DeleteSelection(m_state, m_entry);
  // Read after the deletion, which can move the insertion point.
  const int point = m_state.GetInsertionPoint();
  if (!staff->InsertItem(std::move(item), point)) {
    // Cannot happen after the room test with the insertion point inside the staff; the step would
    // otherwise name a change that was not made.
    DropUndo(m_state);
    return false;
  }
  // The range starts as the new item alone and is widened to its bar, so that Reaudit covers its
  // neighbours too.
  TStaffRange bar(staff, point, point);
  bar.SetToBar(point);
  bar.Reaudit();
  // An item put in at index 5 leaves the cursor at 6, so items entered one after another stand in
  // that order.
  m_state.SetCursor(point + 1);
  TEditHost& host = m_state.GetHost();
  host.Refresh();
  host.ShowStatus();
  host.EnsureCaretVisible();
  return true;
}

// An accidental holds for one note, while the attributes last as long as the host keeps its note
// tools persistent. Duration and stem are left alone in either case.
void TNoteEntry::AfterNoteEntered(bool clearAccidental) {
  if (clearAccidental)
    m_entry.values.accidental = TEntryState::kAccidentalNone;
  if (!m_state.GetHost().PersistentNoteTools())
    m_entry.ClearAttributes();
}

bool TNoteEntry::InsertNote() {
  const TEntryValues& v = m_entry.values;
  auto note = std::make_unique<TMusicNote>(m_state.GetCaretPosition(), v.duration, static_cast<uint16_t>(v.attributes),
                                           v.accidental);
  note->SetStemSetting(v.stem);
  if (!InsertItem(std::move(note), CmdInsertNote))
    return false;
  AfterNoteEntered(true);
  return true;
}

bool TNoteEntry::InsertRest() {
  const TEntryValues& v = m_entry.values;
  auto rest = std::make_unique<TRestNote>(v.duration, static_cast<uint16_t>(v.attributes));
  rest->SetStemSetting(v.stem);
  if (!InsertItem(std::move(rest), CmdInsertRest))
    return false;
  // A rest does not use up the chosen accidental, which waits for the next note.
  AfterNoteEntered(false);
  return true;
}

bool TNoteEntry::AddToChord() {
  TMusicStaff* staff = m_state.GetActiveStaff();
  // The note joins the item just before the insertion point: at point 5 that is item 4. The cursor
  // is not moved on success, so repeating the command at other caret positions adds to the same
  // item.
  const int index = m_state.GetInsertionPoint() - 1;
  TEditHost& host = m_state.GetHost();
  // Item 0 is the opening bar line and takes no note.
  if (!staff || m_state.HasSelection() || index < 1) {
    host.Beep(TEditBeep::Default);
    return false;
  }
  const TEntryValues& v = m_entry.values;
  auto note = std::make_unique<TMusicNote>(m_state.GetCaretPosition(), v.duration, static_cast<uint16_t>(v.attributes),
                                           v.accidental);
  note->SetStemSetting(v.stem);
  host.EnsureCaretVisible();
  RecordUndo(m_state, UndoInsertion, CmdInsertChordMember, 0);
  if (!staff->MergeIntoChord(note, index)) {
    DropUndo(m_state);
    host.Beep(TEditBeep::Default);
    return false;
  }
  host.Refresh();
  AfterNoteEntered(true);
  return true;
}

bool TNoteEntry::InsertBarLine() { return InsertItem(std::make_unique<TBarLineData>(BarSingle, 1), CmdInsertBar); }

// Runs the dialog before anything is recorded, so Cancel leaves the staff and the undo list alone.
// Kinds with a prototype are edited on the prototype itself; the other two get a fresh item, which
// is freed on Cancel.
bool TNoteEntry::InsertThroughDialog(int command) {
  TEditHost& host = m_state.GetHost();
  if (TNotatedItem* prototype = m_prototypes.Get(command)) {
    if (TItemPrototypes::TakesCaretPosition(command))
      prototype->SetPosition(m_state.GetCaretPosition());
    if (!host.EditItem(*prototype))
      return false;
    // The staff gets a clone, because the prototype must stay behind with the confirmed settings
    // for the next use. They are kept even if the insertion then fails, for instance on a full
    // staff.
    return InsertItem(TNotatedItem::Clone(*prototype), command);
  }
  std::unique_ptr<TNotatedItem> item;
  if (command == CmdInsertSustainPedal) {
    item = std::make_unique<TSustainPedal>(m_state.GetCaretPosition(), true);
  } else if (command == CmdInsertSpecialEnding) {
    auto ending = std::make_unique<TSpecialEnding>();
    ending->SetEndings(1);
    item = std::move(ending);
  } else {
    return false;
  }
  if (!host.EditItem(*item))
    return false;
  // Placed where a score file puts it when read back, so that what is saved is what the staff shows.
  if (command == CmdInsertSustainPedal)
    item->SetPosition(TSustainPedal::OutsideStaff(item->GetPosition()));
  return InsertItem(std::move(item), command);
}

// Edits the first item of the selection only, however long the selection is.
bool TNoteEntry::EditSelection() {
  TMusicStaff* staff = m_state.GetActiveStaff();
  TNotatedItem* item = staff && m_state.HasSelection() ? staff->GetItem(m_state.GetSelection().GetFirst()) : nullptr;
  if (!item)
    return false;
  TEditHost& host = m_state.GetHost();
  host.EnsureCaretVisible();
  // The dialog writes straight into the staff's item, so the step must be recorded before it
  // opens. It is dropped for a kind without a dialog as well as on Cancel.
  RecordUndo(m_state, UndoInPlace, UndoChangeSelection, 0);
  if (!IsEditableInDialog(item->GetItemType()) || !host.EditItem(*item)) {
    DropUndo(m_state);
    return false;
  }
  TStaffRange selection = m_state.GetSelection();
  selection.Reaudit();
  host.Refresh();
  host.ShowStatus();
  return true;
}
