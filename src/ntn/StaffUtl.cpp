/*
 * Answers whether an item is tied onward, builds the new items that carry a split note, rest or
 * chord on, and picks and applies stem directions. A continuation is a separate item owned by the
 * caller; the source is only read. Its duration is a placeholder, so the caller sets the written
 * value before using it, as the staff's split does.
 */
#include "ntn/StaffUtl.h"

#include "ntn/Check.h"
#include "ntn/ChordData.h"
#include "ntn/RestChord.h"
#include "ntn/RestNote.h"

#include <cstdlib>
#include <vector>

bool IsTied(const TNotatedItem* item) {
  if (!item)
    return false;
  switch (item->GetItemType()) {
  case ItemNote:
    return static_cast<const TSongNote*>(item)->HasAttribute(AttrTieOut);
  // One tied member is enough to make the whole chord count as tied.
  case ItemChord: {
    // The member queries are not const; asking them changes nothing.
    auto* chord = const_cast<TChordData*>(static_cast<const TChordData*>(item));
    for (int i = 0; i < chord->GetNoteCount(); ++i) {
      const TMusicNote* member = chord->GetNote(i);
      if (member && member->HasAttribute(AttrTieOut))
        return true;
    }
    return false;
  }
  default:
    return false;
  }
}

namespace {

// A quarter note at the note's position with its accidental and stem setting, undotted, tied onward.
std::unique_ptr<TMusicNote> ContinueNote(const TMusicNote& note) {
  // The mask replaces the source's attributes, so dots, accents and slurs are not carried over to
  // the continuation.
  auto next = std::make_unique<TMusicNote>(note.GetPosition(), DurQuarter, AttrMask(AttrTieOut), note.GetAccidental());
  next->SetStemSetting(note.GetStemSetting());
  return next;
}

} // namespace

std::unique_ptr<TNotatedItem> MakeTiedContinuation(const TNotatedItem* item, TContinuation which) {
  const bool tiedOnly = which == TContinuation::TiedOnly;
  if (!item)
    return nullptr;
  // Rests never count as tied, so TiedOnly gives null for them; EveryNote continues them.
  if (tiedOnly && !IsTied(item))
    return nullptr;
  switch (item->GetItemType()) {
  case ItemNote:
    return ContinueNote(static_cast<const TMusicNote&>(*item));
  case ItemRest: {
    auto rest = std::make_unique<TRestNote>(DurWhole, 0);
    rest->SetStemSetting(static_cast<const TRestNote&>(*item).GetStemSetting());
    return rest;
  }
  case ItemChord: {
    auto* chord = const_cast<TChordData*>(static_cast<const TChordData*>(item));
    std::vector<std::unique_ptr<TMusicNote>> notes;
    for (int i = 0; i < chord->GetNoteCount(); ++i) {
      const TMusicNote* member = chord->GetNote(i);
      if (member && (!tiedOnly || member->HasAttribute(AttrTieOut)))
        notes.push_back(ContinueNote(*member));
    }
    if (notes.empty())
      return nullptr;
    // With TiedOnly, a chord of three with one tied member continues as a plain note, without the
    // chord member attribute.
    if (notes.size() == 1)
      return std::move(notes.front());
    auto joined = std::make_unique<TChordData>();
    joined->SetAttribute(AttrTieOut);
    joined->SetStemSetting(chord->GetStemSetting());
    for (std::unique_ptr<TMusicNote>& note : notes) {
      note->SetAttribute(AttrChordMember);
      joined->InsertMember(std::move(note));
    }
    joined->UpdateChord();
    return joined;
  }
  default:
    // Only notes, rests and chords are ever split.
    QV_CHECK(!"Bad Notation", nullptr);
  }
  return nullptr;
}

// The end further from position 0 decides: bottom 3 and top -5 give -1, while an equal distance
// such as 4 and -4 gives 1.
int GroupStemDirection(int bottom, int top) {
  if (top == bottom)
    return top < 0 ? -1 : 1;
  return std::abs(top) > std::abs(bottom) ? -1 : 1;
}

void RefreshSongItem(TSongNote& item) {
  item.Refresh();
  // A rest chord's chord part is refreshed separately, after the item itself, and may be absent.
  if (item.GetItemType() == ItemRestChord)
    if (TMusicNote* part = static_cast<TRestChord&>(item).GetChordPart())
      part->Refresh();
}

void SetStemOf(TSongNote& item, int direction) {
  // Reduces any number to its sign, so 1000 becomes 1 and 0 stays 0.
  item.SetStemDirection((direction > 0) - (direction < 0));
  RefreshSongItem(item);
}
