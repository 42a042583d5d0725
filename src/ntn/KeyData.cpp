/*
 * Holds a key signature as two bit masks, one for sharps and one for flats, with bit 0 for A up to
 * bit 6 for G, and turns it into a key index, staff positions and a MIDI key event. A key also
 * keeps the clef in force and the key before it, and the latter decides which old accidentals to
 * cancel. OnInsert, SetContext, ClearContext and UpdateRunningData refresh that context as the
 * staff is edited or walked.
 */
#include "ntn/KeyData.h"

#include "ntn/ClefData.h"
#include "ntn/MidiFileBuf.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicRunningData.h"
#include "ntn/MusicStaff.h"
#include "ntn/QMXStream.h"

#include <bit>

// Letter numbers in the order a signature gains its sharps, F C G D A E B; the flats below run the
// same list backwards.
const int kSharpsOrder[7] = {5, 2, 6, 3, 0, 4, 1};
const int kFlatsOrder[7] = {1, 4, 0, 3, 6, 2, 5};

namespace {

constexpr int kLetterCount = 7;
constexpr uint16_t kLetterBits = 0x7F;

bool IsLetter(int letter) { return letter >= 0 && letter < kLetterCount; }

// How many letters of an order the mask holds from the order's start, up to the first one missing.
int LeadingCount(unsigned mask, const int (&order)[7]) {
  // Sharps on F and C (mask 0x24) count 2; a sharp on C alone counts 0, since F, the first in the
  // order, is missing.
  int count = 0;
  while (count < kLetterCount && (mask & (1u << order[count])) != 0)
    ++count;
  return count;
}

// The tonic, in semitones above C, of the major key with n sharps or n flats (n = 0..7).
constexpr int kSharpTonics[8] = {0, 7, 2, 9, 4, 11, 6, 1};
constexpr int kFlatTonics[8] = {0, 5, 10, 3, 8, 1, 6, 11};
// The key index of the major key on each tonic.
constexpr int kKeyOfTonic[12] = {0, 7, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5};

// Key accidental positions by clef (treble, bass, alto, tenor) and letter (A..G).
constexpr int kSharpPositions[4][7] = {
    {1, 0, -1, -2, -3, -4, -5}, {3, 2, 1, 0, -1, -2, -3}, {2, 1, 0, -1, -2, -3, -4}, {0, -1, -2, -3, -4, 2, 1}};
constexpr int kFlatPositions[4][7] = {
    {1, 0, -1, -2, -3, 3, 2}, {3, 2, 1, 0, -1, 5, 4}, {2, 1, 0, -1, -2, 4, 3}, {0, -1, -2, -3, -4, 2, 1}};

bool MixesSharpsAndFlats(unsigned sharps, unsigned flats) { return sharps != 0 && flats != 0; }

} // namespace

int KeyIndexFromMasks(unsigned sharps, unsigned flats) {
  const int sharpCount = LeadingCount(sharps, kSharpsOrder);
  const int flatCount = LeadingCount(flats, kFlatsOrder);
  // Sharps win a tie, so an empty key gives 0; one leading sharp against two leading flats gives
  // -2.
  return sharpCount >= flatCount ? sharpCount : -flatCount;
}

int KeyAccidentalPosition(int clef, int letter, bool flat) {
  if (!IsLetter(letter))
    return 0;
  if (clef < ClefTreble || clef > ClefTenor)
    clef = ClefTreble;
  // The tables differ because the same letter may sit an octave apart: in treble clef a sharp on F
  // goes to -4, a flat on F to 3.
  return flat ? kFlatPositions[clef][letter] : kSharpPositions[clef][letter];
}

TKeyData::TKeyData(uint16_t sharps, uint16_t flats) : m_flats(flats), m_sharps(sharps) {}

TKeyData::TKeyData(TQMXStream& stream) {
  m_flats = stream.ReadShort();
  m_sharps = stream.ReadShort();
  const int clef = stream.ReadSignedShort();
  m_contextClef = clef >= 0 && clef <= 3 ? clef : 0;
  // Streams below minor version 3 hold no previous key; reading one there would eat into the data
  // that follows.
  if (stream.GetMinorVersion() >= 3) {
    m_previousFlats = stream.ReadShort();
    m_previousSharps = stream.ReadShort();
  }
}

void TKeyData::Write(TQMXStream& stream) const {
  TNotatedItem::Write(stream);
  stream.WriteShort(m_flats);
  stream.WriteShort(m_sharps);
  stream.WriteShort(m_contextClef);
  stream.WriteShort(m_previousFlats);
  stream.WriteShort(m_previousSharps);
}

void TKeyData::SetContext(const TNotatedItem& context) {
  switch (context.GetItemType()) {
  case ItemClef:
    m_contextClef = static_cast<const TClefData&>(context).GetKind();
    break;
  case ItemKeySignature: {
    const auto& key = static_cast<const TKeyData&>(context);
    SetPreviousKey(key.GetFlats(), key.GetSharps());
    break;
  }
  default:
    break;
  }
}

void TKeyData::ClearContext(const TNotatedItem& removed, const TNotatedItem* replacement) {
  if (replacement) {
    SetContext(*replacement);
    return;
  }
  if (removed.GetItemType() == ItemClef)
    m_contextClef = ClefTreble;
  else if (removed.GetItemType() == ItemKeySignature)
    SetPreviousKey(0, 0);
}

void TKeyData::OnInsert(TMusicStaff& staff, int index) {
  int clef = -1, timeSig = -1, key = -1;
  staff.FindContextItems(index, clef, timeSig, key);
  // The defaults are set before the search results are applied, so a key for which no earlier clef
  // or key is found keeps the treble clef and has nothing to cancel.
  m_contextClef = ClefTreble;
  SetPreviousKey(0, 0);
  if (TNotatedItem* item = staff.GetItem(clef))
    SetContext(*item);
  if (TNotatedItem* item = staff.GetItem(key))
    SetContext(*item);
  staff.PropagateContext(index);
}

void TKeyData::OnRemove(TMusicStaff& staff, int index) { staff.WithdrawContext(index); }

void TKeyData::UpdateRunningData(TMusicRunningData& running, TMusicStaff&, int) {
  m_contextClef = running.GetClef();
  SetPreviousKey(static_cast<uint16_t>(running.GetBarFlats()), static_cast<uint16_t>(running.GetBarSharps()));
}

void TKeyData::AdvanceTime(TMusicRunningData& running) { running.SetKey(m_flats, m_sharps); }

void TKeyData::EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer) {
  buffer.AddKeySig(MidiTick(running.GetTime()), KeyIndexFromMasks(m_sharps, m_flats), 0);
}

void TKeyData::Transpose(TMusicRunningData&, int semitones) {
  if (semitones == 0 || MixesSharpsAndFlats(m_sharps, m_flats))
    return;
  // The number of set bits picks the tonic, whatever letters they stand for; the mask keeps the
  // count within the tables' 0..7.
  const int tonic = m_flats != 0 ? kFlatTonics[std::popcount(unsigned(m_flats & kLetterBits))]
                                 : kSharpTonics[std::popcount(unsigned(m_sharps & kLetterBits))];
  // The added 12 brings a negative remainder back into 0..11: D major (tonic 2) down 3 gives -1,
  // then 11, the key with five sharps.
  const int key = kKeyOfTonic[((tonic + semitones % 12) % 12 + 12) % 12];
  m_sharps = m_flats = 0;
  // A positive key index runs only this loop, a negative one only the next, and 0 leaves both
  // masks empty.
  for (int i = 0; i < key; ++i)
    m_sharps |= uint16_t(1u << kSharpsOrder[i]);
  for (int i = 0; i < -key; ++i)
    m_flats |= uint16_t(1u << kFlatsOrder[i]);
}

int TKeyData::GetAccidental(int letter) const {
  if (!IsLetter(letter))
    return AccNatural;
  if (m_sharps & (1u << letter))
    return AccSharp;
  if (m_flats & (1u << letter))
    return AccFlat;
  return AccNatural;
}

void TKeyData::SetLetterSharp(int letter) {
  if (!IsLetter(letter))
    return;
  // Clearing both bits first keeps the letter from being sharp and flat at once.
  SetLetterNatural(letter);
  m_sharps |= uint16_t(1u << letter);
}

void TKeyData::SetLetterFlat(int letter) {
  if (!IsLetter(letter))
    return;
  SetLetterNatural(letter);
  m_flats |= uint16_t(1u << letter);
}

void TKeyData::SetLetterNatural(int letter) {
  if (!IsLetter(letter))
    return;
  m_sharps &= uint16_t(~(1u << letter));
  m_flats &= uint16_t(~(1u << letter));
}

uint16_t TKeyData::GetSharpsToCancel() const {
  if (MixesSharpsAndFlats(m_sharps, m_flats) || MixesSharpsAndFlats(m_previousSharps, m_previousFlats))
    return 0;
  // From three sharps to one, F C G (0x64) without F (0x20) leaves C and G (0x44) to cancel.
  return m_previousSharps & uint16_t(~m_sharps);
}

uint16_t TKeyData::GetFlatsToCancel() const {
  if (MixesSharpsAndFlats(m_sharps, m_flats) || MixesSharpsAndFlats(m_previousSharps, m_previousFlats))
    return 0;
  return m_previousFlats & uint16_t(~m_flats);
}

void RefreshKeyContexts(TMusicStaff& staff, int index) {
  TNotatedItem* item = staff.GetItem(index);
  if (item && (item->GetItemType() == ItemClef || item->GetItemType() == ItemKeySignature))
    staff.PropagateContext(index);
}
