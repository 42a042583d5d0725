// MIDI emission of notes, chords and rest chords: note-on and note-off times with the shortening by
// articulation and style, accents, tie chains, ties that nothing takes up, and the validity of every data
// byte.
#include "ntn/BarLineData.h"
#include "ntn/ChordData.h"
#include "ntn/ClefData.h"
#include "ntn/KeyData.h"
#include "ntn/MidiFileBuf.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicRunningData.h"
#include "ntn/MusicStaff.h"
#include "ntn/RestChord.h"
#include "ntn/RestNote.h"
#include "ntn/StaffWalk.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace {

constexpr uint16_t TieOut = AttrMask(AttrTieOut);
constexpr uint16_t TieIn = AttrMask(AttrTieIn);
constexpr uint16_t Staccato = AttrMask(AttrStaccato);
constexpr uint16_t Tenuto = AttrMask(AttrTenuto);
constexpr uint16_t SlurOut = AttrMask(AttrSlurOut);
constexpr uint16_t Accent = AttrMask(AttrAccent);

struct TEvent {
  int tick;
  int key;
  int velocity; // 0: the note ends
  bool operator==(const TEvent& other) const {
    return std::tie(tick, key, velocity) == std::tie(other.tick, other.key, other.velocity);
  }
};

std::ostream& operator<<(std::ostream& out, const TEvent& e) {
  return out << "{" << e.tick << ", " << e.key << ", " << e.velocity << "}";
}

std::vector<TMidiMessage> Records(const TMidiFileBuf& buffer) {
  std::vector<TMidiMessage> records;
  for (int i = 0; i <= buffer.GetLastUsed(); ++i)
    for (int j = 0; j < buffer.GetBlock(i)->ValidCount(); ++j)
      records.push_back(buffer.GetBlock(i)->records[j]);
  return records;
}

// Every record is a note-on with valid data bytes; every sounding note ends, no earlier than it starts.
void ExpectWellFormed(const std::vector<TMidiMessage>& records) {
  std::map<int, std::vector<int>> sounding; // key -> start ticks
  for (const TMidiMessage& r : records) {
    ASSERT_TRUE(r.message.IsNoteOn());
    EXPECT_LE(r.message.GetData1(), 127);
    EXPECT_LE(r.message.GetData2(), 127);
    if (r.message.GetData2() > 0) {
      sounding[r.message.GetData1()].push_back(r.tick);
    } else if (!sounding[r.message.GetData1()].empty()) {
      EXPECT_GE(r.tick, sounding[r.message.GetData1()].front());
      sounding[r.message.GetData1()].erase(sounding[r.message.GetData1()].begin());
    }
  }
  for (const auto& [key, starts] : sounding)
    EXPECT_TRUE(starts.empty()) << "key " << key << " never ends";
}

// Plays a staff as the song compilation does: the playback walk emits every item on every visit.
std::vector<TEvent> Play(TMusicStaff& staff, TMusicRunningData running = TMusicRunningData()) {
  TMidiFileBuf buffer;
  EXPECT_EQ(buffer.Allocate(2), 2);
  TStaffWalk walk(staff, running);
  walk.Run([&](TNotatedItem& item, int) { item.EmitMidi(running, buffer); });
  const std::vector<TMidiMessage> records = Records(buffer);
  ExpectWellFormed(records);
  std::vector<TEvent> events;
  for (const TMidiMessage& r : records)
    events.push_back({r.tick, r.message.GetData1(), r.message.GetData2()});
  return events;
}

template <class... Items> std::unique_ptr<TMusicStaff> StaffOf(Items... items) {
  auto staff = std::make_unique<TMusicStaff>();
  (staff->PutItem(std::move(items), staff->GetLastIndex()), ...);
  return staff;
}

std::unique_ptr<TNotatedItem> N(int position, uint16_t attributes = 0, int accidental = AccNone,
                                int code = DurQuarter) {
  return std::make_unique<TMusicNote>(position, code, attributes, accidental);
}

} // namespace

TEST(NoteMidi, SoundingLengthsByArticulationAndStyle) {
  struct TCase {
    int code;
    uint16_t attributes;
    int style;
    int length;
  };
  const TCase cases[] = {
      {DurQuarter, 0, 0, 160},
      {DurQuarter, Staccato, 0, 48},
      {DurQuarter, Staccato | SlurOut, 0, 120},
      {DurQuarter, Tenuto, 0, 192},
      {DurHalf, 0, 0, 336},
      {DurEighth, 0, 0, 94},
      {DurEighth, Staccato, 0, 32},
      {DurSixteenth, Staccato, 0, 32}, // below 96: two thirds
      {DurEighth, Staccato | SlurOut, 0, 68},
      {DurQuarter, SlurOut, 0, 192},
      {DurQuarter, 0, StyleLegato, 192},
      {DurQuarter, 0, StyleStaccato, 48},
      {DurQuarter, Tenuto, StyleStaccato, 192},
      {DurQuarter, SlurOut, StyleStaccato, 192},
  };
  for (const TCase& c : cases) {
    TMusicNote note(0, c.code, c.attributes);
    EXPECT_EQ(note.GetSoundingLength(c.style), c.length) << c.code << "/" << c.attributes << "/" << c.style;
  }
}

TEST(NoteMidi, ANoteSoundsOnItsChannelWithTheRunningVelocity) {
  struct TCase {
    uint16_t attributes;
    int velocity, sounds;
  };
  const TCase cases[] = {{0, 110, 110}, {Accent, 110, 127}, {Accent, 80, 112}, {0, 1, 1}};
  for (const TCase& c : cases) {
    TMusicRunningData running;
    running.SetChannel(9);
    running.SetPort(3);
    running.SetVelocity(c.velocity);
    running.AddTime(96);
    TMusicNote note(-1, DurQuarter, c.attributes);
    TMidiFileBuf buffer;
    buffer.Allocate(1);
    note.EmitMidi(running, buffer);
    const std::vector<TMidiMessage> records = Records(buffer);
    ASSERT_EQ(records.size(), 2u);
    for (const TMidiMessage& r : records) {
      EXPECT_TRUE(r.message.IsNoteOn());
      EXPECT_EQ(r.message.GetChannel(), 9);
      EXPECT_EQ(r.message.GetPort(), 3);
      EXPECT_EQ(r.message.GetData1(), 72);
    }
    EXPECT_EQ(records[0].tick, 96);
    EXPECT_EQ(records[0].message.GetData2(), c.sounds) << c.velocity;
    EXPECT_EQ(records[1].tick, 96 + 160);
    EXPECT_EQ(records[1].message.GetData2(), 0);
  }
}

TEST(NoteMidi, RestsAreSilentAndRestChordsSoundTheirChordPart) {
  auto rest = std::make_unique<TRestChord>(DurEighth);
  rest->SetChordPart(std::make_unique<TMusicNote>(6, DurQuarter, AttrMask(AttrRestChordMember)));
  auto staff = StaffOf(std::make_unique<TRestNote>(), std::move(rest), N(6));
  // The rest chord lasts its eighth; its note sounds a quarter from where the rest starts.
  EXPECT_EQ(Play(*staff), (std::vector<TEvent>{{192, 60, 110}, {288, 60, 110}, {352, 60, 0}, {448, 60, 0}}));
}

TEST(NoteMidi, ATieChainSoundsOnce) {
  auto staff = StaffOf(N(0, TieOut), N(0, TieIn | TieOut), N(0, TieIn));
  EXPECT_EQ(Play(*staff), (std::vector<TEvent>{{0, 71, 110}, {384 + 160, 71, 0}}));
  // An accidental carries to the tied note in the same bar, so the pitch is the same and the tie holds.
  auto sharp = StaffOf(N(-4, TieOut, AccSharp), N(-4, TieIn));
  EXPECT_EQ(Play(*sharp), (std::vector<TEvent>{{0, 78, 110}, {192 + 160, 78, 0}}));
  // Other items between do not cut the tie.
  auto between = StaffOf(N(1, TieOut), std::make_unique<TClefData>(ClefTreble), N(-1), N(1, TieIn));
  EXPECT_EQ(Play(*between), (std::vector<TEvent>{{0, 69, 110}, {192, 72, 110}, {352, 72, 0}, {384 + 160, 69, 0}}));
}

TEST(NoteMidi, ChordMembersTieOneByOne) {
  auto first = std::make_unique<TChordData>();
  auto second = std::make_unique<TChordData>();
  for (auto [position, tied] : {std::pair{6, true}, std::pair{4, false}}) {
    std::unique_ptr<TMusicNote> a = std::make_unique<TMusicNote>(position, DurQuarter, tied ? TieOut : 0);
    std::unique_ptr<TMusicNote> b = std::make_unique<TMusicNote>(position, DurQuarter, tied ? TieIn : 0);
    ASSERT_TRUE(first->AddNote(a));
    ASSERT_TRUE(second->AddNote(b));
  }
  auto staff = StaffOf(std::move(first), std::move(second));
  // C4 holds over both chords; E4 sounds twice.
  EXPECT_EQ(Play(*staff), (std::vector<TEvent>{
                              {0, 60, 110}, {0, 64, 110}, {160, 64, 0}, {192, 64, 110}, {352, 60, 0}, {352, 64, 0}}));
}

// A tie that the next note at its position does not take up still ends its sound, and that note sounds by
// itself.
TEST(NoteMidi, ATieNothingTakesUpStillEnds) {
  struct TCase {
    const char* name;
    std::unique_ptr<TMusicStaff> staff;
    std::vector<TEvent> events;
  };
  TCase cases[] = {
      {"next note without tie in",
       StaffOf(N(0, TieOut), N(0)),
       {{0, 71, 110}, {160, 71, 0}, {192, 71, 110}, {352, 71, 0}}},
      {"next note at another pitch",
       StaffOf(N(0, TieOut), N(0, TieIn, AccSharp)),
       {{0, 71, 110}, {160, 71, 0}, {192, 72, 110}, {352, 72, 0}}},
      {"end of the staff", StaffOf(N(0, TieOut)), {{0, 71, 110}, {160, 71, 0}}},
      {"only other positions follow",
       StaffOf(N(0, TieOut), N(2), N(-2)),
       {{0, 71, 110}, {160, 71, 0}, {192, 67, 110}, {352, 67, 0}, {384, 74, 110}, {544, 74, 0}}},
      {"a tie in with nothing before it", StaffOf(N(0, TieIn)), {{0, 71, 110}, {160, 71, 0}}},
  };
  for (TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Play(*c.staff), c.events);
  }
}

TEST(NoteMidi, AHeldTieEndsAtTheNextNoteThatDoesNotTakeItUp) {
  // What play order leaves behind, as at a repeat: a tie held at position 0 when an untied note arrives.
  TMusicRunningData running;
  ASSERT_TRUE(running.HoldTie(0, 70));
  running.AddTime(384);
  TMidiFileBuf buffer;
  buffer.Allocate(1);
  TMusicNote(0).EmitMidi(running, buffer);
  const std::vector<TMidiMessage> records = Records(buffer);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(std::tuple(records[0].tick, records[0].message.GetData1(), records[0].message.GetData2()),
            std::tuple(384, 70, 0));
  EXPECT_EQ(records[1].message.GetData1(), 71);
  EXPECT_EQ(running.TakeHeldTie(0), -1);

  // Outside a walk a note cannot look ahead, so it ends by itself.
  TMidiFileBuf alone;
  alone.Allocate(1);
  TMusicRunningData fresh;
  TMusicNote(0, DurQuarter, TieOut).EmitMidi(fresh, alone);
  ExpectWellFormed(Records(alone));
  EXPECT_EQ(Records(alone).size(), 2u);
  EXPECT_EQ(fresh.TakeHeldTie(0), -1);
}

TEST(NoteMidi, EveryDataByteIsValid) {
  TMusicRunningData running;
  running.SetVelocity(127);
  running.SetTransposition(24);
  auto high = StaffOf(N(-120, Accent, AccDoubleSharp), N(-60), N(120, 0, AccDoubleFlat));
  TMusicRunningData down;
  down.SetTransposition(-24);
  auto low = StaffOf(N(120, 0, AccDoubleFlat), N(60));
  for (const TEvent& e : Play(*high, running)) {
    EXPECT_GE(e.key, 0);
    EXPECT_LE(e.key, 127);
  }
  const std::vector<TEvent> lows = Play(*low, down);
  ASSERT_FALSE(lows.empty());
  EXPECT_EQ(lows.front().key, 0);
}

// The note taking a tie up must follow within a bounded number of items, so playback never scans a whole
// staff for each tied note; a partner beyond it sounds by itself.
TEST(NoteMidi, ATiePartnerFarAwayIsNotLookedFor) {
  for (int between : {250, 300}) {
    auto staff = StaffOf(N(0, TieOut));
    for (int i = 0; i < between; ++i)
      staff->PutItem(std::make_unique<TRestNote>(DurSixtyFourth), staff->GetLastIndex());
    staff->PutItem(N(0, TieIn), staff->GetLastIndex());
    const std::vector<TEvent> events = Play(*staff);
    const int partner = 192 + 12 * between;
    if (between == 250)
      EXPECT_EQ(events, (std::vector<TEvent>{{0, 71, 110}, {partner + 160, 71, 0}}));
    else
      EXPECT_EQ(events, (std::vector<TEvent>{{0, 71, 110}, {160, 71, 0}, {partner, 71, 110}, {partner + 160, 71, 0}}));
  }
}

// A staff played as a whole: the clef, the key and the bar's accidentals decide the pitches.
TEST(NoteMidi, ClefKeyAndBarAccidentalsDecideThePitches) {
  auto staff = StaffOf(std::make_unique<TClefData>(ClefBass), std::make_unique<TKeyData>(0, 1u << 1), N(2),
                       N(-2, 0, AccSharp), N(5, 0, AccNone, DurEighth), std::make_unique<TBarLineData>(BarSingle),
                       N(-2), N(2, 0, AccNatural), N(-5, Tenuto));
  std::vector<int> keys;
  for (const TEvent& e : Play(*staff))
    if (e.velocity > 0)
      keys.push_back(e.key);
  // B flat, F sharp, F sharp an octave lower; after the bar line F, B natural, and the B above natural too.
  EXPECT_EQ(keys, (std::vector<int>{46, 54, 42, 53, 47, 59}));
}
