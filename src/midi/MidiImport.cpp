/*
 * Turns a MIDI file into a score in two phases: the stream's event handlers first write raw staves
 * in file order, then the formatting functions rework those staves in place. A note is not written
 * when it starts; it waits in m_held until a later event makes FlushTo write the span from
 * m_staffTime to that event's quantised time. Items therefore land in time order ahead of the
 * staff's closing item. Formatting starts only after the whole file is read, because it has to
 * know which staves hold notes and which one is longest.
 */
#include "midi/MidiImport.h"

#include "ntn/ChordData.h"
#include "ntn/ClefData.h"
#include "ntn/KeyData.h"
#include "ntn/ModelHost.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicScore.h"
#include "ntn/MusicStaff.h"
#include "ntn/NameLists.h"
#include "ntn/PatchData.h"
#include "ntn/RestNote.h"
#include "ntn/StaffRange.h"
#include "ntn/StaffUtl.h"
#include "ntn/SustainPedal.h"
#include "ntn/TempoData.h"
#include "ntn/TimeSignatureData.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kNoteGridCount = 7;
constexpr int kRestGridCount = 5;
constexpr int kTrackNameLength = 24;
constexpr int kRightsNoticeLength = 159;
constexpr int kCopyrightLength = 91;
constexpr int kMinImportTempo = 45;
constexpr int kMaxImportTempo = 240;
constexpr int kImportTempoPosition = -11;
constexpr int kConductorTempoPosition = -8;
constexpr int kPedalPosition = 6;
constexpr int kMaxKeyAccidentals = 7;
// A clef change from treble to bass keeps the pitches when the notes move up by this many positions.
constexpr int kBassClefShift = -12;

// Letters count from A (bit 0): the order in which flats and sharps enter a key signature.
constexpr int kFlatOrder[kMaxKeyAccidentals] = {1, 4, 0, 3, 6, 2, 5};  // B E A D G C F
constexpr int kSharpOrder[kMaxKeyAccidentals] = {5, 2, 6, 3, 0, 4, 1}; // F C G D A E B

// The text of a meta event up to its first zero byte, at most maxLength characters.
std::string MetaText(const char* text, uint32_t length, size_t maxLength) {
  std::string result(text, std::min<size_t>(length, maxLength));
  result.resize(std::strlen(result.c_str()));
  return result;
}

std::string TrimBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos)
    return {};
  // The text has at least one other character here, so this search cannot fail and the subtraction
  // cannot wrap.
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Writes up to kCopyrightLength characters and a closing zero, so the field must have room for
// kCopyrightLength + 1. Longer text is cut without notice.
void CopyField(char* field, const std::string& text) {
  const size_t n = std::min<size_t>(text.size(), kCopyrightLength);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

// The length of a staff in ticks: the durations of its items in storage order.
int64_t StaffLength(const TMusicStaff& staff) {
  int64_t length = 0;
  for (int i = 0; i < staff.GetItemCount(); ++i)
    length += staff.GetItem(i)->GetDuration();
  return length;
}

bool HoldsNoNotes(const TMusicStaff& staff) { return !staff.HasNotes(); }

// The index of the item in the staff, -1 when it is not there.
int IndexOfItem(const TMusicStaff& staff, const TNotatedItem* item) {
  for (int i = 0; i < staff.GetItemCount(); ++i)
    if (staff.GetItem(i) == item)
      return i;
  return -1;
}

// Puts copies of the conductor's items of one kind into the staff at their times; the number put.
int CopyConductorItems(TMusicStaff& staff, const TMusicStaff& conductor, int type,
                       const std::function<std::unique_ptr<TNotatedItem>(const TNotatedItem&)>& copy) {
  int added = 0;
  int64_t time = 0;
  // The copy put last and its time: a copy at the same time goes right after it, so that items of one tick
  // keep the conductor's order (and the last tempo of a tick stays the one in force).
  const TNotatedItem* previous = nullptr;
  // No item has a negative time, so -1 matches none before the first copy is put.
  int64_t previousTime = -1;
  for (int i = 0; i < conductor.GetItemCount(); ++i) {
    const TNotatedItem* item = conductor.GetItem(i);
    if (item->GetItemType() == type) {
      if (staff.IsFull())
        break;
      std::unique_ptr<TNotatedItem> made = copy(*item);
      const TNotatedItem* put = made.get();
      // The index is looked up afresh by address, since putting items shifts the ones behind them.
      // A result of -1 falls back to placing by time.
      const int after = previous && previousTime == time ? IndexOfItem(staff, previous) : -1;
      const bool done =
          after > 0 ? staff.PutItem(std::move(made), after + 1)
                    : staff.InsertAtTime(std::move(made), static_cast<int>(std::min<int64_t>(time, ImportMaxTick)));
      if (!done)
        break;
      previous = put;
      previousTime = time;
      ++added;
    }
    // Every item moves the time on, not just those of the wanted type: the conductor's rests are
    // what separates its tempos and signatures.
    time += item->GetDuration();
  }
  return added;
}

// Runs from the end so that a deletion does not shift items still to be looked at. The first and
// the last item are never touched.
void DeleteItemsOfType(TMusicStaff& staff, int type) {
  for (int i = staff.GetLastIndex() - 1; i >= 1; --i)
    if (staff.GetItem(i)->GetItemType() == type)
      staff.DeleteItem(i);
}

// Rests from the end of the staff up to the length, each the largest value that fits.
void PadWithRests(TMusicStaff& staff, int64_t length) {
  int64_t missing = length - StaffLength(staff);
  while (missing > 0 && !staff.IsFull()) {
    auto rest = std::make_unique<TRestNote>();
    const int ticks = TSongNote::DurationToCode(*rest, static_cast<int>(std::min<int64_t>(missing, ImportMaxTick)),
                                                TTriplets::NotAllowed);
    if (!staff.PutItem(std::move(rest), staff.GetLastIndex()))
      break;
    missing -= ticks;
  }
}

} // namespace

// An index outside the list is held to its nearest end: 4 gives 768 >> 4 = 48 ticks, and 9 is
// taken as 6 and gives 12.
int TMidiImportOptions::NoteGrid() const { return TicksPerWhole >> std::clamp(smallestNote, 0, kNoteGridCount - 1); }

int TMidiImportOptions::RestGrid() const { return TicksPerWhole >> std::clamp(smallestRest, 0, kRestGridCount - 1); }

TMeter TMidiImportOptions::Meter() const { return compoundTime ? TMeter::Compound : TMeter::Simple; }

// --- the import stream ------------------------------------------------------------------------------------

TSMFImportStream::TSMFImportStream(TQMXStream& source, TMusicScore& score, const TMidiImportOptions& options)
    : TSMFInStream(source), m_score(score), m_options(options), m_quantum(options.NoteGrid()) {}

TSMFImportStream::~TSMFImportStream() = default;

void TSMFImportStream::Error(const std::string& text) {
  GetModelHost().ShowInformation(SMFErrorReportedTitle, text);
  TSMFInStream::Error(text);
}

// The first ten warnings get their own box, the eleventh is replaced by the closing message and
// later ones show nothing. The count runs over the whole file, not per track, and the base class
// still receives each text.
void TSMFImportStream::Warning(const std::string& text) {
  if (m_warningBoxes < kMaxWarningBoxes)
    GetModelHost().ShowInformation(SMFWarningReportedTitle, text);
  else if (m_warningBoxes == kMaxWarningBoxes)
    GetModelHost().ShowInformation(SMFWarningReportedTitle, "Further warnings about this file are not shown");
  ++m_warningBoxes;
  TSMFInStream::Warning(text);
}

void TSMFImportStream::ShowStaffStatus() { m_status.Show("Importing Staff: " + m_staff->GetName()); }

// The score owns the new staff; m_staff only points to it until the next track starts. All
// per-track state is reset here, but m_keyCount is not: a key signature read on an earlier track
// goes on deciding between sharps and flats in this one.
void TSMFImportStream::TrackStart() {
  auto staff = std::make_unique<TMusicStaff>();
  staff->SetName(m_score.MakeUniqueStaffName());
  staff->SetBoundaries(-10, 10);
  m_staff = staff.get();
  m_score.AddStaff(std::move(staff));
  ShowStaffStatus();
  m_staffTime = 0;
  m_heldCount = 0;
  m_sustainDown = false;
  m_staffFull = false;
  m_droppedNotes = 0;
}

int TSMFImportStream::Quantize() const {
  if (m_division <= 0) // the reader refuses such a file before any track
    return m_staffTime;
  // The factor in single precision, as the file's times have always been converted; a product beyond the
  // last tick is held there before it is turned into an integer.
  const float factor = static_cast<float>(TicksPerQuarter) / static_cast<float>(m_division);
  const float product = static_cast<float>(m_time) * factor;
  int64_t t = product >= static_cast<float>(ImportMaxTick) ? ImportMaxTick : static_cast<int64_t>(product);
  // Rounds to the nearest grid step, halves upward. With a division of 480 and a grid of 48, file
  // time 250 becomes 100 ticks, then (100 + 24) / 48 = 2 steps, so 96.
  t = (t + m_quantum / 2) / m_quantum * m_quantum;
  // Rounding, or a note stretched to one grid step, can leave the staff ahead of the event.
  // Holding the time there keeps items from being placed in the past.
  t = std::max<int64_t>(t, m_staffTime);
  return static_cast<int>(std::min<int64_t>(t, ImportMaxTick));
}

bool TSMFImportStream::Append(std::unique_ptr<TNotatedItem> item) {
  if (!m_staff || m_staffFull)
    return false;
  if (m_staff->IsFull() || !m_staff->PutItem(std::move(item), m_staff->GetLastIndex())) {
    // The flag makes later calls for this track fail silently, so the warning comes once per
    // track. TrackStart clears it.
    m_staffFull = true;
    Warning("The staff is full: the rest of the track is not imported");
    return false;
  }
  return true;
}

// Makes one item from the held notes: a rest for none, a note for one, a chord for more. FlushTo
// calls it again for each tied piece and sets the duration afterwards, so the quarter given here
// is provisional. Members need distinct staff positions, and the spelling chosen to get them is
// stored back in m_held so that the next piece of the chain uses it too.
std::unique_ptr<TNotatedItem> TSMFImportStream::BuildNoteItem() {
  auto makeNote = [](int key) {
    int position = 0;
    int accidental = AccNone;
    // Positions are worked out for the treble clef whatever the pitch; FormatImportedStaff moves
    // the notes when it settles on a bass clef.
    PitchToStaffPosition(ClefTreble, key < 0 ? -1 : 0, key < 0 ? -key : key, position, accidental);
    return std::make_unique<TMusicNote>(position, DurQuarter, AttrMask(AttrTieOut), accidental);
  };
  if (m_heldCount == 0)
    return std::make_unique<TRestNote>();
  if (m_heldCount == 1) {
    m_held[0].written = true;
    return makeNote(m_held[0].key);
  }
  auto chord = std::make_unique<TChordData>();
  // The held entry each member was made from, by its position.
  std::vector<std::pair<int, int>> placed;
  auto heldAt = [&placed](int position) {
    for (const auto& [at, entry] : placed)
      if (at == position)
        return entry;
    return -1;
  };
  auto place = [&](int entry, int form) {
    std::unique_ptr<TMusicNote> note = makeNote(form);
    const int position = note->GetPosition();
    if (heldAt(position) >= 0 || !chord->AddNote(note))
      return false;
    // The held entry changes only after the chord has taken the note, so a failed attempt leaves
    // its spelling as it was.
    m_held[entry].key = form;
    m_held[entry].written = true;
    placed.emplace_back(position, entry);
    return true;
  };
  // Moves the member at the position to its other spelling, when that position is free.
  auto respell = [&](int position) {
    const int entry = heldAt(position);
    if (entry < 0 || heldAt(makeNote(-m_held[entry].key)->GetPosition()) >= 0)
      return false;
    TMusicNote* member = chord->FindNoteAt(position);
    if (!member || member->GetPosition() != position)
      return false;
    std::unique_ptr<TMusicNote> old = chord->RemoveNote(member);
    std::erase_if(placed, [position](const auto& p) { return p.first == position; });
    if (place(entry, -m_held[entry].key))
      return true;
    // The other spelling did not fit, so the old member returns to the position it just left and
    // the caller sees an unchanged chord.
    chord->AddNote(old);
    placed.emplace_back(position, entry);
    return false;
  };
  for (int i = 0; i < m_heldCount; ++i) {
    THeldNote& held = m_held[i];
    const int key = held.key;
    // The spelling of the key comes first, then the other one. With 60 and 61 held in a sharp key,
    // C sharp wants the position of C, so 61 becomes D flat one position higher.
    if (place(i, key) || place(i, -key))
      continue;
    // Both spellings want a taken position: a member there spelled the other way may make room.
    bool done = false;
    // In a flat key 61 is placed as D flat, and 62 then finds the position of D taken in either
    // spelling. Respelling 61 as C sharp moves it to the free position of C, and 62 gets D.
    for (int form : {key, -key}) {
      const int position = makeNote(form)->GetPosition();
      if (respell(position) && place(i, form)) {
        done = true;
        break;
      }
    }
    if (!done)
      ++m_droppedNotes;
  }
  chord->SetAttribute(AttrTieOut);
  return chord;
}

// A call that does not advance the time returns before the release, and chords depend on that: a
// second NoteOn on the same grid point leaves the first note held and joins it. When time does
// advance, Release lets go of all held notes together, so the first NoteOff in a chord ends the
// whole chord and the later ones find nothing to end.
void TSMFImportStream::FlushTo(int time, TNoteRelease release) {
  int d = time - m_staffTime;
  if (d <= 0)
    return;
  TSongNote* last = nullptr;
  while (d > 0) {
    std::unique_ptr<TNotatedItem> item = BuildNoteItem();
    // The cast holds because BuildNoteItem returns only rests, notes and chords. The pointer is
    // taken before the item moves into the staff, since the duration and later the tie are still
    // changed through it.
    auto* note = static_cast<TSongNote*>(item.get());
    const int ticks = TSongNote::DurationToCode(*note, d, TTriplets::NotAllowed);
    if (!Append(std::move(item))) {
      // With the staff full, the span counts as written, so the staff time keeps up with the file
      // while the rest of the track is dropped.
      d = 0;
      break;
    }
    last = note;
    d -= ticks;
  }
  // Normally d is 0 here. Had the last piece come out longer than the remainder, d would be
  // negative and the staff time would follow what was really written.
  m_staffTime = time - d;
  if (release == TNoteRelease::Release) {
    m_heldCount = 0;
    if (last) {
      // Each piece is built with a tie to the next, and the last has none to tie to. A chord
      // carries the tie on itself and on its members, so both are cleared.
      last->ClearAttribute(AttrTieOut);
      for (int m = 0; last->GetItemType() == ItemChord && m < last->GetNoteCount(); ++m)
        last->GetNote(m)->ClearAttribute(AttrTieOut);
    }
  }
}

void TSMFImportStream::TrackEnd() {
  if (m_droppedNotes > 0)
    Warning(std::to_string(m_droppedNotes) + (m_droppedNotes == 1 ? " note was" : " notes were") +
            " left out of chords: no staff position was free for them");
  m_droppedNotes = 0;
}

bool TSMFImportStream::IsHeld(int key) const {
  for (int i = 0; i < m_heldCount; ++i)
    if (std::abs(m_held[i].key) == key)
      return true;
  return false;
}

// Flushing first ends whatever sounded before this grid point, so the notes still held afterwards
// start together with the new one. A key already held, or one beyond kMaxHeld, is ignored. The
// staff ends up with the highest channel seen, unless a program change sets it outright.
void TSMFImportStream::NoteOn(int channel, int key, int velocity) {
  FlushTo(Quantize(), TNoteRelease::Release);
  if (!m_staff || IsHeld(key) || m_heldCount >= kMaxHeld)
    return;
  if (channel > m_staff->GetChannel())
    m_staff->SetChannel(channel);
  m_held[m_heldCount++] = {m_keyCount < 0 ? -key : key, false};
}

void TSMFImportStream::NoteOff(int channel, int key) {
  int t = Quantize();
  for (int i = 0; i < m_heldCount; ++i) {
    if (std::abs(m_held[i].key) != key)
      continue;
    // A note that starts and ends on one grid point would have no length. On a grid of 48, a start
    // at tick 100 and an end at 110 both round to 96, so the end moves to 144. Quantize then keeps
    // later events from landing before 144.
    if (!m_held[i].written && m_staffTime >= t)
      t = m_staffTime + m_quantum; // every note lasts at least one grid step
    FlushTo(t, TNoteRelease::Release);
    return;
  }
}

void TSMFImportStream::ControlChange(int channel, int controller, int value) {
  if (controller != 64 || !m_options.importSustain || !m_staff)
    return;
  const bool down = value > 0;
  // Controller values that leave the pedal in the same state add no item.
  if (down == m_sustainDown)
    return;
  m_sustainDown = down;
  // A press during held notes does not flush: those notes are not in the staff yet, so the pedal
  // item lands in front of them and they stay whole. A release flushes first and therefore stands
  // after the notes, which end there.
  if (m_heldCount == 0 || !down)
    FlushTo(Quantize(), TNoteRelease::Release);
  Append(std::make_unique<TSustainPedal>(kPedalPosition, down));
}

void TSMFImportStream::ProgramChange(int channel, int program) {
  if (!m_staff)
    return;
  m_staff->SetChannel(channel);
  // The first program becomes the staff's own patch; later ones become items, and only when the
  // option asks for them. Storing the program plus one makes program 0 count as set in this test.
  if (m_staff->GetPatch() <= 0) {
    m_staff->SetPatch(TBankSelect::Off, 0, program + 1);
  } else if (m_options.importInstruments) {
    FlushTo(Quantize(), TNoteRelease::Release);
    Append(std::make_unique<TPatchData>(TBankSelect::Off, 0, program + 1));
  }
}

void TSMFImportStream::PortPrefix(int port) {
  if (m_staff && port >= 0 && port <= 15)
    m_staff->SetPort(port);
}

void TSMFImportStream::Tempo(uint32_t microsecondsPerQuarter) {
  // A tempo of 0 has no beats per minute; such an event is left out.
  if (!m_options.importTempo || !m_staff || microsecondsPerQuarter == 0)
    return;
  // Whole beats per minute, rounded down and then held to the range: 500000 gives 120, 700000
  // gives 85, and 2000000 gives 30, which is raised to 45.
  const uint32_t bpm = std::clamp<uint32_t>(60000000u / microsecondsPerQuarter, kMinImportTempo, kMaxImportTempo);
  FlushTo(Quantize(), TNoteRelease::Release);
  Append(std::make_unique<TTempoData>(kImportTempoPosition, static_cast<int>(bpm), TempoQuarter));
}

void TSMFImportStream::KeySignature(int sharpsOrFlats, int minor) {
  if (!m_staff)
    return;
  const int t = Quantize();
  // No accidentals at the very start is what a staff shows anyway, so no item is written for it.
  if (sharpsOrFlats == 0 && t == 0)
    return;
  FlushTo(t, TNoteRelease::Release);
  int count = sharpsOrFlats;
  if (count > kMaxKeyAccidentals || count < -kMaxKeyAccidentals)
    count %= kMaxKeyAccidentals;
  uint16_t sharps = 0;
  uint16_t flats = 0;
  // Sets one bit per altered letter: -3 takes B, E and A, bits 1, 4 and 0, so flats becomes 2 + 16
  // + 1 = 19.
  for (int i = 0; i < std::abs(count); ++i) {
    if (count < 0)
      flats |= static_cast<uint16_t>(1u << kFlatOrder[i]);
    else
      sharps |= static_cast<uint16_t>(1u << kSharpOrder[i]);
  }
  Append(std::make_unique<TKeyData>(sharps, flats));
  m_keyCount = count;
}

void TSMFImportStream::TimeSignature(int numerator, int denominatorPower, int clocksPerClick,
                                     int thirtySecondsPerQuarter) {
  if (!m_staff)
    return;
  FlushTo(Quantize(), TNoteRelease::Release);
  // The item keeps its beats and beat value within what it can show.
  Append(std::make_unique<TTimeSignatureData>(numerator, denominatorPower));
}

void TSMFImportStream::TextEvent(int type, const char* text, uint32_t length) {
  if (type == SMFMetaCopyright) {
    std::string notice(text, std::min<uint32_t>(length, kRightsNoticeLength));
    notice.resize(std::strlen(notice.c_str()));
    std::replace(notice.begin(), notice.end(), '\t', ' ');
    TSongInfo& info = m_score.GetSongInfo();
    const size_t end1 = notice.find_first_of("\r\n");
    std::string line2;
    if (end1 != std::string::npos) {
      line2 = notice.substr(end1 + 1);
      line2 = line2.substr(0, line2.find_first_of("\r\n"));
    }
    // Without a line break end1 is npos, so the whole notice becomes the first line and the second
    // field is emptied.
    CopyField(info.copyright1, notice.substr(0, end1));
    CopyField(info.copyright2, line2);
    return;
  }
  if ((type == SMFMetaTrackName || type == SMFMetaInstrument) && m_staff) {
    // The text is cut before it is trimmed, so leading blanks use up part of the 24 characters. An
    // empty name or one already in the score leaves the staff's current name, because staves are
    // looked up by name.
    const std::string name = TrimBlanks(MetaText(text, length, kTrackNameLength));
    if (name.empty() || m_score.FindStaff(name) >= 0)
      return;
    m_staff->SetName(name);
    ShowStaffStatus();
  }
}

// --- formatting --------------------------------------------------------------------------------------------

void FormatImportedStaff(TMusicStaff& staff, const TMusicStaff* conductor, bool first,
                         const TMidiImportOptions& options) {
  TModelStatusText status;
  const std::string prefix = "Formatting Staff: " + staff.GetName();
  auto stage = [&](const char* name) { status.Show(prefix + " [" + name + "]"); };

  // The order of the passes matters. Signatures go in before the bars that are measured by them,
  // and beaming waits until the beat and rest passes have settled the note values.
  stage("Removing Duplicate Items - 1");
  staff.RemoveRedundantItems();

  if (staff.CountItemsOfType(ItemTimeSignature) == 0) {
    int added = 0;
    if (conductor) {
      stage("Adding Time Signatures");
      added = CopyConductorItems(staff, *conductor, ItemTimeSignature, [](const TNotatedItem& item) {
        const auto& timeSig = static_cast<const TTimeSignatureData&>(item);
        return std::make_unique<TTimeSignatureData>(timeSig.GetBeats(), timeSig.GetBeatValue(), timeSig.GetStyle());
      });
    }
    if (added == 0 && !staff.IsFull())
      staff.PutItem(std::make_unique<TTimeSignatureData>(4, 2), 1);
  }

  // Only the first staff carries tempos, even when other tracks had tempo events of their own.
  if (!first)
    DeleteItemsOfType(staff, ItemTempo);

  if (conductor) {
    stage("Adding Tempo and Key Signatures");
    if (first && staff.CountItemsOfType(ItemTempo) == 0)
      CopyConductorItems(staff, *conductor, ItemTempo, [](const TNotatedItem& item) {
        const auto& tempo = static_cast<const TTempoData&>(item);
        return std::make_unique<TTempoData>(kConductorTempoPosition, tempo.GetTempo(TempoQuarter), TempoQuarter);
      });
    if (staff.CountItemsOfType(ItemKeySignature) == 0)
      CopyConductorItems(staff, *conductor, ItemKeySignature, [](const TNotatedItem& item) {
        const auto& key = static_cast<const TKeyData&>(item);
        return std::make_unique<TKeyData>(key.GetSharps(), key.GetFlats());
      });
  }

  stage("Adding Clef");
  const TClefKind clef = staff.SuggestClef();
  // The clef goes in after the signatures and at index 1, so it ends up ahead of them. The notes
  // move only if the clef was really put; otherwise they would no longer match the treble clef
  // they were written for.
  if (!staff.IsFull() && staff.PutItem(std::make_unique<TClefData>(clef), 1) && clef == ClefBass)
    TStaffRange(&staff, 1, staff.GetLastIndex()).MoveNotes(kBassClefShift);

  stage("Adding Bar Lines");
  staff.FillBars();
  // Accidentals are written out while the bars are still being reworked; the last pass drops the
  // redundant ones once the notes are final.
  staff.AuditAccidentals(TAccidentalAudit::WriteInForce);

  stage("Auditing");
  staff.Audit();

  stage("Emphasizing Beats");
  staff.EmphasizeBeats(options.Meter(), options.RestGrid());

  stage("Polishing Whole Rest Measures");
  staff.PolishWholeRestBars();

  stage("Removing Duplicate Items - 2");
  staff.RemoveRedundantItems();

  stage("Final Audit");
  staff.Audit();

  if (options.autoBeam) {
    stage("Automatic Beaming");
    staff.AutoBeam(options.Meter());
  }

  stage("Updating Note Accidentals");
  staff.Transpose(0);
  staff.AuditAccidentals(TAccidentalAudit::DropRedundant);
}

void FormatImportedSong(TMusicScore& score, const TMidiImportOptions& options) {
  // Goes downward so that detaching a staff does not shift those still to be checked. Staff 0 is
  // left out because it may be the conductor.
  for (int i = score.GetLastStaffIndex(); i >= 1; --i)
    if (HoldsNoNotes(*score.GetStaff(i)))
      score.DetachStaff(i);
  if (score.GetStaffCount() == 0) {
    // A file of which no track could be read still gives a score the editor can open.
    auto staff = std::make_unique<TMusicStaff>();
    staff->SetName(score.MakeUniqueStaffName());
    score.AddStaff(std::move(staff));
    return;
  }

  std::unique_ptr<TMusicStaff> conductor;
  if (HoldsNoNotes(*score.GetStaff(0))) {
    if (score.GetStaffCount() < 2)
      return;
    conductor = score.DetachStaff(0);
    // Two items are just the staff's opening and closing ones, so there is nothing to copy and the
    // staves are formatted without a conductor.
    if (conductor->GetItemCount() <= 2)
      conductor.reset();
  }
  if (conductor)
    conductor->RemoveRedundantItems();

  score.GetStaff(0)->SetBoundaries(-16, 10);

  // Lengths are evened out before formatting, so that the padding rests receive bar lines like the
  // rest of the staff. The conductor is already detached and its length does not count.
  int64_t longest = 0;
  for (int i = 0; i < score.GetStaffCount(); ++i)
    longest = std::max(longest, StaffLength(*score.GetStaff(i)));
  for (int i = 0; i < score.GetStaffCount(); ++i)
    PadWithRests(*score.GetStaff(i), longest);

  for (int i = 0; i < score.GetStaffCount(); ++i)
    FormatImportedStaff(*score.GetStaff(i), conductor.get(), i == 0, options);
}

// --- the whole import --------------------------------------------------------------------------------------

std::unique_ptr<TMusicScore> ImportMidiFile(const TMidiImportRequest& request, TMidiImportOptions& options) {
  TQMXBFStream file(FileRead, request.path);
  if (file.HasError()) {
    GetModelHost().ShowError(request.path, "There was a problem reading the file!");
    return nullptr;
  }
  {
    TModelStatusText status;
    status.Show("Specify the import options for file: " + request.path);
    if (request.askOptions && !request.askOptions(options))
      return nullptr;
  }

  // Created after the options dialog has closed, so the user does not answer it under a wait
  // cursor.
  TModelWaitCursor wait;
  auto score = std::make_unique<TMusicScore>(request.songInfo ? *request.songInfo : GetDefaultSongInfo());
  {
    // The stream's scope ends before formatting starts, which takes its status text away before
    // the formatting stages show theirs.
    TSMFImportStream stream(file, *score, options);
    stream.Read(); // whatever was read stays in the score
    file.Close();
  }
  FormatImportedSong(*score, options);
  return score;
}
