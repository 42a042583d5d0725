#include "ntn/StaffUtl.h"

#include "ntn/Check.h"
#include "ntn/ChordData.h"
#include "ntn/RestChord.h"
#include "ntn/RestNote.h"
#include "ntn/TimeSignatureData.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

constexpr int LetterCount = 7;
constexpr int MaxPitch = 127;

// Floor division and a non-negative remainder, so positions and pitches below zero keep their octave.
int FloorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
int FloorMod(int a, int b) { return a - FloorDiv(a, b) * b; }

struct TSpelling {
  int letter;
  int accidental;
};

// Semitones above A spelled with flats, and with sharps.
constexpr std::array<TSpelling, 12> FlatSpelling = {{
    {0, AccNatural}, // A
    {1, AccFlat},    // B flat
    {1, AccNatural}, // B
    {2, AccNatural}, // C
    {3, AccFlat},    // D flat
    {3, AccNatural}, // D
    {4, AccFlat},    // E flat
    {4, AccNatural}, // E
    {5, AccNatural}, // F
    {6, AccFlat},    // G flat
    {6, AccNatural}, // G
    {0, AccFlat},    // A flat, written on the A of the octave above
}};
constexpr std::array<TSpelling, 12> SharpSpelling = {{
    {0, AccNatural}, // A
    {0, AccSharp},   // A sharp
    {1, AccNatural}, // B
    {2, AccNatural}, // C
    {2, AccSharp},   // C sharp
    {3, AccNatural}, // D
    {3, AccSharp},   // D sharp
    {4, AccNatural}, // E
    {5, AccNatural}, // F
    {5, AccSharp},   // F sharp
    {6, AccNatural}, // G
    {6, AccSharp},   // G sharp
}};

constexpr int IndexB = 2, IndexC = 3, IndexE = 7, IndexF = 8, IndexAFlat = 11;

} // namespace

int64_t DurationToTicks(int64_t count, int code) {
  if (code < DurWhole || code > DurSixtyFourth)
    return 0;
  return count * (TicksPerWhole >> code);
}

int BeatTicks(int count, int code, bool compound) {
  const int ticks = static_cast<int>(DurationToTicks(1, code));
  if (compound && count >= 6 && count % 3 == 0)
    return 3 * ticks;
  return ticks;
}

TWrittenDuration ChooseWrittenDuration(int64_t ticks, TTriplets triplets) {
  const bool allowTriplets = triplets == TTriplets::Allowed;
  // Dotted whole, whole, then per shorter value: the triplet of the value before it, dotted, plain.
  auto fits = [ticks](const TWrittenDuration& candidate) { return candidate.ticks <= ticks; };
  const TWrittenDuration dottedWhole{DurWhole, true, false, TicksPerWhole * 3 / 2};
  if (fits(dottedWhole))
    return dottedWhole;
  const TWrittenDuration whole{DurWhole, false, false, TicksPerWhole};
  if (fits(whole))
    return whole;
  for (int code = DurHalf; code <= DurSixtyFourth; ++code) {
    const int plain = TicksPerWhole >> code;
    if (allowTriplets) {
      const int previous = TicksPerWhole >> (code - 1);
      const TWrittenDuration triplet{code - 1, false, true, previous * 2 / 3};
      if (fits(triplet))
        return triplet;
    }
    const TWrittenDuration dotted{code, true, false, plain * 3 / 2};
    if (fits(dotted))
      return dotted;
    const TWrittenDuration plainValue{code, false, false, plain};
    if (fits(plainValue))
      return plainValue;
  }
  // Nothing shorter is written: a length below a sixty-fourth becomes one.
  return TWrittenDuration{DurSixtyFourth, false, false, ShortestWrittenTicks};
}

int ClefBasePosition(int clefKind) {
  switch (clefKind) {
  case ClefBass:
    return 17;
  case ClefAlto:
    return 23;
  case ClefTenor:
    return 21;
  default:
    return 29;
  }
}

int ShiftedClefBasePosition(int clefKind, int octaveShift) {
  const int base = ClefBasePosition(clefKind);
  if (octaveShift == OctaveUp)
    return base + LetterCount;
  if (octaveShift == OctaveDown)
    return base - LetterCount;
  return base;
}

int LetterSemitones(int letter) {
  static constexpr std::array<int, LetterCount> Semitones = {0, 2, 3, 5, 7, 8, 10};
  return (letter >= 0 && letter < LetterCount) ? Semitones[letter] : 0;
}

int AccidentalOffset(int accidental) {
  switch (accidental) {
  case AccSharp:
    return 1;
  case AccFlat:
    return -1;
  case AccDoubleSharp:
    return 2;
  case AccDoubleFlat:
    return -2;
  default:
    return 0;
  }
}

void PitchToStaffPosition(int clefKind, int key, int pitch, int& position, int& accidental) {
  const int base = ClefBasePosition(clefKind);
  // Semitones above the A of octave 0 (MIDI 9); pitches below it fall into octave -1.
  const int c = std::clamp(pitch, 0, MaxPitch) - 9;
  const int index = FloorMod(c, 12);
  int octave = FloorDiv(c, 12);

  TSpelling spelling = key < 0 ? FlatSpelling[index] : SharpSpelling[index];
  // A flat is written on the A above, which starts the next octave of the arithmetic.
  if (key < 0 && index == IndexAFlat)
    ++octave;

  // Keys of six and seven accidentals spell some naturals on the neighbouring letter.
  if (key <= -7 && index == IndexE)
    spelling = {5, AccFlat}; // F flat
  if (key <= -6 && index == IndexB)
    spelling = {2, AccFlat}; // C flat
  if (key >= 7 && index == IndexC)
    spelling = {1, AccSharp}; // B sharp
  if (key >= 6 && index == IndexF)
    spelling = {4, AccSharp}; // E sharp

  position = base - spelling.letter - LetterCount * (octave - 1);
  accidental = spelling.accidental;
}

int StaffPositionToLetter(int clefKind, int position) {
  return FloorMod(ClefBasePosition(clefKind) - position, LetterCount);
}

int StaffPositionToOctave(int clefKind, int octaveShift, int position) {
  return FloorDiv(ShiftedClefBasePosition(clefKind, octaveShift) - position, LetterCount);
}

int StaffPositionToPitch(int clefKind, int octaveShift, int position, int semitoneOffset, int transposition) {
  const int64_t natural = 21 + LetterSemitones(StaffPositionToLetter(clefKind, position)) +
                          12 * static_cast<int64_t>(StaffPositionToOctave(clefKind, octaveShift, position));
  const int64_t pitch = natural + semitoneOffset + transposition;
  // Out-of-range pitches are held at the ends of the MIDI range rather than wrapped onto unrelated notes.
  return static_cast<int>(std::clamp<int64_t>(pitch, 0, MaxPitch));
}

int GetBeatTicks(const TTimeSignatureData& timeSig, bool compound) {
  return BeatTicks(timeSig.GetBeats(), timeSig.GetBeatValue(), compound);
}

bool IsTied(const TNotatedItem* item) {
  if (!item)
    return false;
  switch (item->GetItemType()) {
  case ItemNote:
    return static_cast<const TSongNote*>(item)->HasAttribute(AttrTieOut);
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
  auto next = std::make_unique<TMusicNote>(note.GetPosition(), DurQuarter, AttrMask(AttrTieOut), note.GetAccidental());
  next->SetStemSetting(note.GetStemSetting());
  return next;
}

} // namespace

std::unique_ptr<TNotatedItem> MakeTiedContinuation(const TNotatedItem* item, TContinuation which) {
  const bool tiedOnly = which == TContinuation::TiedOnly;
  if (!item)
    return nullptr;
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

int CountPieces(int64_t ticks) {
  int pieces = 0;
  for (; ticks > 0; ++pieces)
    ticks -= ChooseWrittenDuration(ticks, TTriplets::NotAllowed).ticks;
  return pieces;
}

int GroupStemDirection(int bottom, int top) {
  if (top == bottom)
    return top < 0 ? -1 : 1;
  return std::abs(top) > std::abs(bottom) ? -1 : 1;
}

void RefreshSongItem(TSongNote& item) {
  item.Refresh();
  if (item.GetItemType() == ItemRestChord)
    if (TMusicNote* part = static_cast<TRestChord&>(item).GetChordPart())
      part->Refresh();
}

void SetStemOf(TSongNote& item, int direction) {
  item.SetStemDirection((direction > 0) - (direction < 0));
  RefreshSongItem(item);
}
