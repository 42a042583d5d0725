#include "ntn/MusicNote.h"

#include "ntn/KeyData.h"
#include "ntn/MidiFileBuf.h"
#include "ntn/MusicRunningData.h"
#include "ntn/MusicStaff.h"
#include "ntn/NtnIdx.h"
#include "ntn/QMXStream.h"
#include "ntn/StaffUtl.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

constexpr int kLowestTransposedPitch = 1;
constexpr int kHighestTransposedPitch = 126;
constexpr int kMaxVelocity = 127;
// How many items after a tied note the note that takes the tie up may lie. The next note at a position
// normally follows within a few items; the bound keeps playback of a hostile staff from scanning the whole
// staff at every tied note.
constexpr int kTieReach = 256;

// Accidentals from lowest to highest, the ladder a respelling climbs or descends.
constexpr int kAccidentalLadder[] = {AccDoubleFlat, AccFlat, AccNatural, AccSharp, AccDoubleSharp};

enum : int { LetterB = 1, LetterC = 2, LetterE = 4, LetterF = 5 };

// How a note's sounding length is cut short.
enum class TShortening { None, Detached, Staccato, SlurredStaccato };

int Shorten(int length, TShortening kind) {
  switch (kind) {
  case TShortening::Detached:
    return length < 192 ? length - 2 : length < 384 ? length - 32 : length - 48;
  case TShortening::Staccato:
    return length >= 192 ? length / 4 : length < 96 ? 2 * length / 3 : length / 3;
  case TShortening::SlurredStaccato:
    return length < 192 ? 5 * length / 7 : 5 * length / 8;
  case TShortening::None:
    break;
  }
  return length;
}

bool HoldsNote(TNotatedItem* item, const TMusicNote* note) {
  if (!item)
    return false;
  for (int i = 0; i < item->GetNoteCount(); ++i)
    if (item->GetNote(i) == note)
      return true;
  return false;
}

} // namespace

TMusicNote::TMusicNote(int position, int durationCode, uint16_t attributes, int accidental)
    : TSongNote(durationCode, attributes), m_position(static_cast<int8_t>(position)), m_accidental(accidental),
      m_tieDirection(position >= 0 ? 1 : 0) {}

TMusicNote::TMusicNote(TQMXStream& stream) : TSongNote(stream) {
  const uint16_t word = stream.ReadShort();
  stream.ReadShort(); // reserved
  m_position = static_cast<int8_t>(word & 0xFF);
  if (stream.GetMinorVersion() >= 5) {
    m_accidental = (word >> 8) & 0x07;
    m_tieDirection = (word >> 11) & 0x01;
  } else {
    // Two bits of accidental, 3 meaning none, and the tie direction one bit lower.
    m_accidental = (word >> 8) & 0x03;
    if (m_accidental == 3)
      m_accidental = AccNone;
    m_tieDirection = (word >> 10) & 0x01;
  }
  // Codes 6 and 7 fit the field but name no accidental.
  if (m_accidental > AccNone)
    m_accidental = AccNone;
  m_headOffset = false; // the chord layout sets it again
}

void TMusicNote::Write(TQMXStream& stream) const {
  TSongNote::Write(stream);
  stream.WriteShort(PackHighByte(m_position, 0) | ((m_accidental & 0x07) << 8) | (m_tieDirection << 11) |
                    (m_headOffset ? 1 << 12 : 0));
  stream.WriteShort(0);
}

TMusicNote* TMusicNote::FindNoteAt(int position) { return position == m_position ? this : nullptr; }

bool TMusicNote::HasSplitStems() const {
  auto* self = const_cast<TMusicNote*>(this); // the bottom and top notes are only looked at
  const TMusicNote* bottom = self->GetBottomNote();
  const TMusicNote* top = self->GetTopNote();
  return bottom && top && bottom->GetStemSetting() != top->GetStemSetting();
}

bool TMusicNote::HasMixedDurations() const {
  auto* self = const_cast<TMusicNote*>(this);
  const TMusicNote* bottom = self->GetBottomNote();
  const TMusicNote* top = self->GetTopNote();
  return bottom && top && bottom->GetDuration() != top->GetDuration();
}

bool TMusicNote::StartsSyllable() const { return !HasAttribute(AttrTieIn) && !HasAttribute(AttrSlurIn); }

int TMusicNote::GetAccidentalColumns() const {
  if (HasAttribute(AttrTieIn) || m_accidental == AccNone)
    return 0;
  return m_accidental == AccDoubleFlat ? 2 : 1;
}

void TMusicNote::UpdateChord() {}
TMusicNote* TMusicNote::GetBottomNote() { return this; }
TMusicNote* TMusicNote::GetTopNote() { return this; }

int TMusicNote::GetFlagCount() const {
  const int code = GetDurationCode();
  return code >= DurEighth && code <= DurSixtyFourth ? code - DurQuarter : 0;
}

bool TMusicNote::DrawsOwnStem() const {
  return !HasAttribute(AttrChordMember) && GetBeamState() == GroupNone && GetDurationCode() != DurWhole;
}

TMusicNote* TMusicNote::GetOtherVoiceEnd() { return this; }

void TMusicNote::RestoreFields(const TMusicNote& saved) {
  CopySongFields(saved);
  m_position = saved.m_position;
  m_accidental = saved.m_accidental;
  m_tieDirection = saved.m_tieDirection;
  m_headOffset = saved.m_headOffset;
  m_heldAccidental = saved.m_heldAccidental;
  m_tieAccidental = saved.m_tieAccidental;
}

int TMusicNote::GetHeadGlyph() const {
  switch (GetDurationCode()) {
  case DurWhole:
    return GlyphWholeHead;
  case DurHalf:
    return GlyphHalfHead;
  default:
    return GlyphFilledHead;
  }
}

int TMusicNote::GetAccidentalGlyph() const {
  if (HasAttribute(AttrTieIn))
    return GlyphNone;
  switch (m_accidental) {
  case AccSharp:
    return GlyphSharp;
  case AccFlat:
    return GlyphFlat;
  case AccNatural:
    return GlyphNatural;
  case AccDoubleSharp:
    return GlyphDoubleSharp;
  case AccDoubleFlat:
    return GlyphDoubleFlat;
  default:
    return GlyphNone;
  }
}

bool TMusicNote::NeedsLedgerLines() const {
  return !HasAttribute(AttrChordMember) && (m_position < -5 || m_position > 5);
}

// --- Ties

namespace {

// A tie end changed on the note the cursor stopped at: when that note is a member, the item holding it (a
// chord) derives its own tie flags from its members again.
void RefreshHolder(TMusicStaff& staff, const TSimpleNtnIdx& cursor, const TMusicNote& note) {
  TNotatedItem* holder = staff.GetItem(cursor.GetIndex());
  if (holder && holder != &note && holder->IsNoteLike())
    static_cast<TSongNote*>(holder)->Refresh();
}

} // namespace

void TMusicNote::OnInsert(TMusicStaff& staff, int index) {
  const int position = m_position;
  ClearAttribute(AttrTieIn);
  TSimpleNtnIdx cursor(&staff);
  cursor.SetIndex(index);
  if (TMusicNote* before = cursor.MoveToNoteAt(position, -1); before && before->HasAttribute(AttrTieOut)) {
    SetAttribute(AttrTieIn);
    SetTieDirection(before->GetTieDirection());
  }
  cursor.SetIndex(index);
  if (TMusicNote* after = cursor.MoveToNoteAt(position, 1)) {
    after->ClearAttribute(AttrTieIn);
    if (HasAttribute(AttrTieOut)) {
      after->SetAttribute(AttrTieIn);
      after->SetTieDirection(GetTieDirection());
    }
    RefreshHolder(staff, cursor, *after);
  }
}

void TMusicNote::OnRemove(TMusicStaff& staff, int index) {
  if (!HasAttribute(AttrTieIn) && !HasAttribute(AttrTieOut))
    return;
  TSimpleNtnIdx cursor(&staff);
  cursor.SetIndex(index);
  TMusicNote* after = cursor.MoveToNoteAt(m_position, 1);
  if (!after)
    return;
  after->ClearAttribute(AttrTieIn);
  if (HasAttribute(AttrTieIn)) {
    after->SetAttribute(AttrTieIn);
    after->SetTieDirection(GetTieDirection());
  }
  RefreshHolder(staff, cursor, *after);
}

void TMusicNote::Audit(TMusicStaff& staff, int index) {
  TSongNote::Audit(staff, index);
  if (!HasAttribute(AttrTieOut) || HasAttribute(AttrTieIn))
    return;
  // d = +1 puts the tie above the head, -1 below it.
  int d;
  switch (GetStemSetting()) {
  case StemUp:
    d = HasAttribute(AttrChordMember) ? 1 : -1;
    break;
  case StemDown:
    d = 1;
    break;
  default:
    d = m_position < 0 ? 1 : -1;
    break;
  }
  SetTieDirection(d > 0 ? 0 : 1);
}

void TMusicNote::UpdateRunningData(TMusicRunningData& running, TMusicStaff& staff, int index) {
  ClearAttribute(AttrTieIn);
  if (running.IsTiePending(TieSetUpward, m_position)) {
    SetAttribute(AttrTieIn);
    SetTieDirection(0);
  } else if (running.IsTiePending(TieSetDownward, m_position)) {
    SetAttribute(AttrTieIn);
    SetTieDirection(1);
  }
  // A tied note without an accidental of its own goes on sounding the pitch it is tied from, also past a
  // bar line that resets the bar's accidentals: it is drawn without one, so it reads as the held note. The
  // partner, passed already, left the accidental it sounds; when none is found (the tie crossed a clef, a
  // key or a section), the accidentals in force decide as for any note.
  m_heldAccidental = AccNone;
  if (HasAttribute(AttrTieIn)) {
    TSimpleNtnIdx cursor(&staff);
    cursor.SetIndex(index);
    if (const TMusicNote* partner = cursor.MoveToNoteAt(m_position, -1); partner && partner->HasAttribute(AttrTieOut))
      m_heldAccidental = partner->m_tieAccidental;
  }
  if (!HasAttribute(AttrChordMember))
    TSongNote::UpdateRunningData(running, staff, index);
}

void TMusicNote::AdvanceTime(TMusicRunningData& running) {
  // A held accidental covers the tie chain only: it is passed on to the note tied on from this one, but a
  // later note of the letter in the bar, untied, reads without it.
  SetTieAccidental(running);
  if (const int recorded = GetRecordedAccidental(); recorded != AccNone)
    running.SetBarAccidental(GetLetter(running), recorded);
  if (HasAttribute(AttrTieIn))
    running.ClearTiePending(m_position);
  if (HasAttribute(AttrTieOut))
    running.SetTiePending(m_tieDirection ? TieSetDownward : TieSetUpward, m_position);
  TSongNote::AdvanceTime(running);
}

void TMusicNote::SetTieAccidental(const TMusicRunningData& before) {
  if (!HasAttribute(AttrTieOut))
    return;
  const int passed = SoundsHeldAccidental()    ? m_heldAccidental
                     : m_accidental != AccNone ? m_accidental
                                               : before.GetBarAccidental(GetLetter(before));
  // Every walk past the note works out the same accidental. Once it is kept, walks that only look (the
  // search for the clef and key in force) read the note and leave it, so they may run on several threads.
  if (m_tieAccidental != passed)
    m_tieAccidental = passed;
}

// --- Pitch

int TMusicNote::GetLetter(const TMusicRunningData& running) const {
  return StaffPositionToLetter(running.GetClef(), m_position);
}

int TMusicNote::GetOctave(const TMusicRunningData& running) const {
  return StaffPositionToOctave(running.GetClef(), running.GetClefOctave(), m_position);
}

int TMusicNote::GetAccidentalOffset(const TMusicRunningData& running) const {
  if (SoundsHeldAccidental())
    return AccidentalOffset(m_heldAccidental);
  return m_accidental == AccNone ? running.GetBarAccidentalOffset(GetLetter(running)) : AccidentalOffset(m_accidental);
}

int TMusicNote::GetPitch(const TMusicRunningData& running) const {
  // Kept within the MIDI range, so every pitch is a valid data byte.
  return StaffPositionToPitch(running.GetClef(), running.GetClefOctave(), m_position, GetAccidentalOffset(running),
                              running.GetTransposition());
}

void TMusicNote::NormalizeAccidental(TMusicRunningData& running, bool force) {
  const int held = GetHeldAccidental();
  const int inForce = held != AccNone ? held : running.GetBarAccidental(GetLetter(running));
  if (force) {
    if (m_accidental == AccNone)
      m_accidental = inForce;
  } else if (m_accidental == inForce) {
    m_accidental = AccNone;
  }
}

void TMusicNote::Transpose(TMusicRunningData& running, int semitones) {
  const int pitch = static_cast<int>(
      std::clamp<int64_t>(int64_t(semitones) + GetPitch(running), kLowestTransposedPitch, kHighestTransposedPitch));
  int position = 0;
  int accidental = AccNone;
  PitchToStaffPosition(running.GetClef(), KeyIndexFromMasks(running.GetKeySharps(), running.GetKeyFlats()), pitch,
                       position, accidental);
  if (running.GetClefOctave() == OctaveUp)
    position += 7;
  else if (running.GetClefOctave() == OctaveDown)
    position -= 7;
  m_accidental = accidental;
  SetPosition(position);
}

bool TMusicNote::Respell(const TMusicRunningData& running, int direction) {
  if (direction == 0)
    return false;
  const auto* rung = std::find(std::begin(kAccidentalLadder), std::end(kAccidentalLadder), m_accidental);
  if (rung == std::end(kAccidentalLadder))
    return false;
  // The letter above B and E lies a semitone up, the one below C and F a semitone down; other neighbours
  // lie a whole tone away.
  const int letter = GetLetter(running);
  int step;
  if (direction > 0)
    step = (letter == LetterB || letter == LetterE) ? -1 : -2;
  else
    step = (letter == LetterC || letter == LetterF) ? 1 : 2;
  const auto to = (rung - std::begin(kAccidentalLadder)) + step;
  const int position = m_position + (direction > 0 ? -1 : 1);
  if (to < 0 || to >= static_cast<int>(std::size(kAccidentalLadder)) || position < INT8_MIN || position > INT8_MAX)
    return false;
  m_accidental = kAccidentalLadder[to];
  m_position = static_cast<int8_t>(position);
  return true;
}

// --- MIDI

int TMusicNote::GetSoundingLength(int performanceStyle) const {
  TShortening kind = TShortening::None;
  if (HasAttribute(AttrSlurOut)) {
    if (HasAttribute(AttrStaccato))
      kind = TShortening::SlurredStaccato;
  } else if (HasAttribute(AttrStaccato)) {
    kind = TShortening::Staccato;
  } else if (!HasAttribute(AttrTenuto)) {
    if (performanceStyle == StyleStaccato)
      kind = TShortening::Staccato;
    else if (performanceStyle != StyleLegato)
      kind = TShortening::Detached;
  }
  return Shorten(GetDuration(), kind);
}

bool TMusicNote::IsTieTakenUp(const TMusicRunningData& running) const {
  TMusicStaff* staff = running.GetWalkStaff();
  const int index = running.GetWalkIndex();
  if (!staff || !HoldsNote(staff->GetItem(index), this))
    return false; // nowhere to look: the note ends by itself rather than sound on
  // The pitch the next note at the position will have when the walk gets there: the items between may
  // change the clef, the key or the bar's accidentals.
  TMusicRunningData ahead = running;
  ahead.SetWalkPlace(nullptr, -1);
  const int last = std::min(staff->GetLastIndex(), index + kTieReach);
  for (int i = index; i < last; ++i) {
    staff->GetItem(i)->AdvanceTime(ahead);
    TNotatedItem* item = staff->GetItem(i + 1);
    if (const TMusicNote* next = item->IsNoteLike() ? item->FindNoteAt(m_position) : nullptr)
      return next->HasAttribute(AttrTieIn) && next->GetPitch(ahead) == GetPitch(running);
  }
  return false;
}

void TMusicNote::EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer) {
  const int pitch = GetPitch(running);
  int velocity = running.GetVelocity();
  if (HasAttribute(AttrAccent))
    velocity = velocity * 7 / 5;
  velocity = std::clamp(velocity, 1, kMaxVelocity);

  TMidiMessage event;
  event.tick = MidiTick(running.GetTime());
  event.message.Init(MidiNoteOn, running.GetPort(), running.GetChannel(), pitch, velocity);

  // A tie sounding on at this position goes on through this note only when the note takes it up at the
  // same pitch; any other note there ends it first (play order can leave a tie behind, at a repeat).
  const int held = running.TakeHeldTie(m_position);
  const bool continues = held == pitch && HasAttribute(AttrTieIn);
  if (held >= 0 && !continues) {
    TMidiMessage end = event;
    end.message.SetData(held, 0);
    buffer.AddEvent(end);
  }
  if (!continues)
    buffer.AddEvent(event);
  // The last note of a tie chain ends the sound; a tie that nothing takes up ends here.
  if (HasAttribute(AttrTieOut) && IsTieTakenUp(running) && running.HoldTie(m_position, pitch))
    return;
  event.tick = MidiTick(running.GetTime() + GetSoundingLength(running.GetPerformanceStyle()));
  event.message.SetData2(0); // a note-on at velocity 0 ends the note
  buffer.AddEvent(event);
}
