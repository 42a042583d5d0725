// Compiling scores into the song buffer: the staves side by side in tick order, their set-up events,
// muted staves, repeats, any number of staves, a full buffer, and the filtered walk of one staff.
#include "ntn/BarLineData.h"
#include "ntn/MidiFileBuf.h"
#include "ntn/MidiMessage.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicRunningData.h"
#include "ntn/MusicScore.h"
#include "ntn/MusicStaff.h"
#include "ntn/PatchData.h"
#include "ntn/RestNote.h"
#include "ntn/ScoreFile.h"
#include "ntn/TempoData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ntn/EventFixture.h"
#include "ntn/ScriptedHost.h"

namespace {

// Blocks are visited from 0 through GetLastUsed() inclusive, skipping a null block, and the first
// ValidCount() records of each are appended. Nothing is sorted here, so the tests that check tick
// order on the result are checking the order in the buffer itself.
std::vector<TMidiMessage> AllEvents(const TMidiFileBuf& buffer) {
  std::vector<TMidiMessage> events;
  for (int i = 0; i <= buffer.GetLastUsed(); ++i)
    if (const TSingleMidiBuf* block = buffer.GetBlock(i))
      events.insert(events.end(), block->records, block->records + block->ValidCount());
  return events;
}

// A note-on with a second data byte of 0 ends a note in MIDI, so it does not count as sounding.
bool IsSounding(const TMidiMessage& event) { return event.message.IsNoteOn() && event.message.GetData2() > 0; }

// The ticks at which notes start on a channel.
std::vector<int> NoteStarts(const std::vector<TMidiMessage>& events, int channel) {
  // Ticks keep the buffer's order and notes that start together give repeated ticks. The port is
  // not compared, so staves on the same channel of different ports would be counted together.
  std::vector<int> ticks;
  for (const TMidiMessage& event : events)
    if (IsSounding(event) && event.message.GetChannel() == channel)
      ticks.push_back(event.tick);
  return ticks;
}

// The descriptions of the channel's events that are not notes.
std::vector<std::string> Controls(const std::vector<TMidiMessage>& events, int channel) {
  // An event outside the channel class, such as a tempo, has no channel to compare and is listed
  // whatever channel is asked for. A tempo sent by one staff therefore shows up in the list of
  // every other channel too.
  std::vector<std::string> lines;
  for (const TMidiMessage& event : events)
    if (event.message.GetClass() != MidiClassChannel ||
        (event.message.GetChannel() == channel && !event.message.IsNoteOn() && !event.message.IsNoteOff()))
      lines.push_back(Describe(event));
  return lines;
}

// A staff on a channel with the items before its closing bar line.
std::unique_ptr<TMusicStaff> StaffOf(int channel, std::vector<std::unique_ptr<TNotatedItem>> items) {
  // A new staff already ends in a bar line, and putting an item at the last index pushes that bar
  // line back by one. The index is asked for again on each pass, so the items keep the order of
  // the vector and the bar line stays last.
  auto staff = std::make_unique<TMusicStaff>();
  staff->SetChannel(channel);
  for (auto& item : items)
    staff->PutItem(std::move(item), staff->GetLastIndex());
  return staff;
}

// The notes are owned by the returned vector and move into one staff, so each staff needs a call
// of its own. A different position gives a staff a pitch that can be told from the others.
std::vector<std::unique_ptr<TNotatedItem>> Quarters(int count, int position = 0) {
  std::vector<std::unique_ptr<TNotatedItem>> items;
  for (int i = 0; i < count; ++i)
    items.push_back(std::make_unique<TMusicNote>(position, DurQuarter));
  return items;
}

// Gives the start ticks of equal notes: a quarter lasts 192 ticks, so Every(192, 5) is 0, 192,
// 384, 576, 768.
std::vector<int> Every(int step, int count, int from = 0) {
  std::vector<int> ticks;
  for (int i = 0; i < count; ++i)
    ticks.push_back(from + i * step);
  return ticks;
}

// Twelve, two and five quarters make the shorter staves run out while the longest goes on, so a
// finished staff must neither stop the others nor lose its own last notes.
TEST(ScoreMidi, StavesOfDifferentLengthsCompileToTheirEndsInTickOrder) {
  // Installed before the compilation so that the waits begun and ended by BuildMidiSong are
  // counted here.
  TScriptedHost host;
  TMusicScore score(TSongInfo{});
  score.AddStaff(StaffOf(0, Quarters(12)));
  score.AddStaff(StaffOf(1, Quarters(2, 2)));
  score.AddStaff(StaffOf(2, Quarters(5, -2)));
  TMidiFileBuf buffer;
  buffer.Allocate(4);
  score.BuildMidiSong(buffer);

  EXPECT_FALSE(buffer.IsOverflow());
  const std::vector<TMidiMessage> events = AllEvents(buffer);
  // The comparison is strict, so events of several staves at the same tick count as sorted in
  // whatever order they stand.
  EXPECT_TRUE(std::is_sorted(events.begin(), events.end(),
                             [](const TMidiMessage& a, const TMidiMessage& b) { return a.tick < b.tick; }));
  EXPECT_EQ(NoteStarts(events, 0), Every(192, 12));
  EXPECT_EQ(NoteStarts(events, 1), Every(192, 2));
  EXPECT_EQ(NoteStarts(events, 2), Every(192, 5));
  // Every note that starts also ends.
  const auto ends = std::count_if(events.begin(), events.end(), [](const TMidiMessage& e) {
    return (e.message.IsNoteOn() && e.message.GetData2() == 0) || e.message.IsNoteOff();
  });
  EXPECT_EQ(ends, 12 + 2 + 5);
  EXPECT_EQ(Controls(events, 1), (std::vector<std::string>{"0 cc ch=1 port=0 7=127", "0 cc ch=1 port=0 10=64"}));
  // The running data stays at the point where the walk stopped, here the end of the twelfth
  // quarter, 2304.
  EXPECT_EQ(score.GetStaff(0)->GetRunningData().GetTime(), 12 * 192);
  // A depth of 0 with a count of at least 1 means a wait was begun and each one was ended again.
  EXPECT_EQ(host.waitDepth, 0);
  EXPECT_GE(host.waitCount, 1);
}

// StartMidi is called directly on a staff outside a score, so the buffer holds set-up events and
// no notes. Patches count from 1 and 0 means none: patch 3 is sent as program 2 and 128 as 127.
// The bank goes out as controller 0 ahead of the program, and bank 9 is left out when bank select
// is off. A volume or pan of -1 sends nothing, while a pan of 0 is a real value and is sent.
TEST(ScoreMidi, StaffSetUpSendsPatchVolumeAndPanOnlyWhenSet) {
  struct TCase {
    const char* what;
    TBankSelect bankSelect;
    int bank, patch, volume, pan;
    std::vector<std::string> expected;
  };
  const TCase cases[] = {
      {"defaults", TBankSelect::Off, 0, 0, 127, 64, {"0 cc ch=5 port=2 7=127", "0 cc ch=5 port=2 10=64"}},
      {"no volume, no pan", TBankSelect::Off, 0, 0, -1, -1, {}},
      {"patch with bank",
       TBankSelect::On,
       9,
       3,
       100,
       -1,
       {"0 cc ch=5 port=2 0=9", "0 pc ch=5 port=2 2", "0 cc ch=5 port=2 7=100"}},
      {"patch without bank", TBankSelect::Off, 9, 128, -1, 0, {"0 pc ch=5 port=2 127", "0 cc ch=5 port=2 10=0"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TMusicStaff staff;
    staff.SetChannel(5);
    staff.SetPort(2);
    staff.SetPatch(c.bankSelect, c.bank, c.patch);
    staff.SetVolume(c.volume);
    staff.SetPan(c.pan);
    staff.SetTransposition(3);
    TEventFixture song;
    TMusicRunningData running;
    staff.StartMidi(song.buffer, running);
    EXPECT_EQ(Describe(song.Events()), c.expected);
    EXPECT_EQ(running.GetChannel(), 5);
    EXPECT_EQ(running.GetPort(), 2);
    // Transposition produces no event of its own; it is handed on in the running data.
    EXPECT_EQ(running.GetTransposition(), 3);
    EXPECT_EQ(running.GetTime(), 0);
  }
}

// Muting drops the staff's own patch 7, which would have been program 6 at tick 0, but keeps patch
// 20 from the item, sent as program 19. The silent first quarter still takes its 192 ticks, which
// is why the tempo and that patch both fall at 192.
TEST(ScoreMidi, MutedStaffSendsItsControlsButNoNotesAndNoStaffPatch) {
  std::vector<std::unique_ptr<TNotatedItem>> items;
  items.push_back(std::make_unique<TMusicNote>(0, DurQuarter));
  items.push_back(std::make_unique<TTempoData>(-11, 90));
  items.push_back(std::make_unique<TPatchData>(TBankSelect::Off, 0, 20));
  items.push_back(std::make_unique<TMusicNote>(2, DurHalf));
  auto muted = StaffOf(4, std::move(items));
  muted->SetMuted(true);
  muted->SetPatch(TBankSelect::Off, 0, 7);
  muted->SetVolume(80);
  TMusicScore score(TSongInfo{});
  score.AddStaff(std::move(muted));
  score.AddStaff(StaffOf(6, Quarters(3)));
  TMidiFileBuf buffer;
  buffer.Allocate(2);
  score.BuildMidiSong(buffer);

  const std::vector<TMidiMessage> events = AllEvents(buffer);
  EXPECT_TRUE(NoteStarts(events, 4).empty());
  // Stricter than NoteStarts: a note-on of zero velocity on the muted channel would fail here as
  // well.
  const auto onChannel4 = std::count_if(events.begin(), events.end(), [](const TMidiMessage& e) {
    return e.message.GetClass() == MidiClassChannel && e.message.GetChannel() == 4 && e.message.IsNoteOn();
  });
  EXPECT_EQ(onChannel4, 0);
  EXPECT_EQ(Controls(events, 4), (std::vector<std::string>{"0 cc ch=4 port=0 7=80", "0 cc ch=4 port=0 10=64",
                                                           "192 tempo 90", "192 pc ch=4 port=0 19"}));
  EXPECT_EQ(NoteStarts(events, 6), Every(192, 3));
}

// The first quarter ends at 192. The section, a quarter and a half, starts notes at 192 and 384
// and ends at 768; its second pass starts them at 768 and 960 and ends at 1344, where the last
// quarter begins. The bar lines take no time.
TEST(ScoreMidi, LocalRepeatPlaysItsSectionAgainLater) {
  std::vector<std::unique_ptr<TNotatedItem>> items;
  items.push_back(std::make_unique<TMusicNote>(4, DurQuarter));
  items.push_back(std::make_unique<TBarLineData>(BarLocalRepeatOpen, 1));
  items.push_back(std::make_unique<TMusicNote>(0, DurQuarter));
  items.push_back(std::make_unique<TMusicNote>(1, DurHalf));
  items.push_back(std::make_unique<TBarLineData>(BarLocalRepeatClose, 2));
  items.push_back(std::make_unique<TMusicNote>(2, DurQuarter));
  TMusicScore score(TSongInfo{});
  score.AddStaff(StaffOf(0, std::move(items)));
  TMidiFileBuf buffer;
  buffer.Allocate(1);
  score.BuildMidiSong(buffer);

  const std::vector<TMidiMessage> events = AllEvents(buffer);
  // Section of 576 ticks from tick 192, played twice.
  EXPECT_EQ(NoteStarts(events, 0), (std::vector<int>{0, 192, 384, 768, 960, 1344}));
  // Start ticks alone would not show which notes are heard in the second pass, so the pitches are
  // compared: entries 1 and 2 are the first pass, 3 and 4 the second.
  std::vector<int> pitches;
  for (const TMidiMessage& e : events)
    if (IsSounding(e))
      pitches.push_back(e.message.GetData1());
  ASSERT_EQ(pitches.size(), 6u);
  EXPECT_EQ(pitches[1], pitches[3]);
  EXPECT_EQ(pitches[2], pitches[4]);
}

// The staves hold 1, 2 or 3 quarters in turn, 100 staves of each, so 600 notes are expected. Their
// starts and ends make 1200 events, more than one block holds, hence the four blocks.
TEST(ScoreMidi, AnyNumberOfStavesIsCompiled) {
  constexpr int kStaves = 300;
  TMusicScore score(TSongInfo{});
  for (int i = 0; i < kStaves; ++i) {
    // The last staff plays a pitch of its own.
    auto staff = StaffOf(i % 16, Quarters(1 + i % 3, i == kStaves - 1 ? -20 : 0));
    // Sixteen channels on sixteen ports give 256 pairs, so staves from 256 on share a pair with an
    // earlier one. That is why the last staff is recognised by its pitch and not by its channel.
    staff->SetPort(i / 16 % 16);
    // With volume and pan at -1 and no patch set, the buffer holds nothing but note events.
    staff->SetVolume(-1);
    staff->SetPan(-1);
    score.AddStaff(std::move(staff));
  }
  TMidiFileBuf buffer;
  buffer.Allocate(4);
  score.BuildMidiSong(buffer);
  ASSERT_FALSE(buffer.IsOverflow());
  const std::vector<TMidiMessage> events = AllEvents(buffer);
  int expectedNotes = 0;
  for (int i = 0; i < kStaves; ++i)
    expectedNotes += 1 + i % 3;
  EXPECT_EQ(std::count_if(events.begin(), events.end(), IsSounding), expectedNotes);
  // The last staff, beyond any fixed table of 255, played all its notes.
  const int common = std::find_if(events.begin(), events.end(), IsSounding)->message.GetData1();
  const int last = kStaves - 1;
  EXPECT_EQ(std::count_if(events.begin(), events.end(),
                          [&](const TMidiMessage& e) { return IsSounding(e) && e.message.GetData1() != common; }),
            1 + last % 3);
}

// The staves take turns, each walked through one window of ticks before the next is. The overflow
// can thus leave them at different times, but no further apart than one window.
TEST(ScoreMidi, FullBufferStopsTheCompilationAfterTheWindowThatOverflowed) {
  TMusicScore score(TSongInfo{});
  constexpr int kNotes = 3000;
  for (int channel = 0; channel < 3; ++channel)
    score.AddStaff(StaffOf(channel, Quarters(kNotes)));
  TMidiFileBuf buffer;
  buffer.Allocate(1);
  score.BuildMidiSong(buffer);

  ASSERT_TRUE(buffer.IsOverflow());
  // Events that come after the block is full are dropped, so the count is exactly one block's
  // capacity.
  EXPECT_EQ(AllEvents(buffer).size(), static_cast<size_t>(MidiBlockCapacity));
  // Six events a quarter note over three staves fill 1024 records within about 170 quarters: the walks
  // stopped together, within one window of each other, long before the end.
  int64_t earliest = INT64_MAX, latest = 0;
  for (int s = 0; s < score.GetStaffCount(); ++s) {
    const int64_t time = score.GetStaff(s)->GetRunningData().GetTime();
    earliest = std::min(earliest, time);
    latest = std::max(latest, time);
  }
  // 170 quarters are 32640 ticks and the bound is 38400, which leaves room for the window in
  // progress; a full walk would reach 576000.
  EXPECT_LE(latest, 200 * 192);
  EXPECT_LE(latest - earliest, TMusicScore::kMidiWindowTicks);
  EXPECT_TRUE(buffer.IsOverflow());
}

// An item that takes no time and sends a sweep of a controller, counting how often it is asked.
class TSweep : public TNotatedItem {
public:
  static constexpr int kEvents = 50;
  // The counter belongs to the caller and must outlive the item.
  explicit TSweep(int* emitted) : m_emitted(emitted) {}
  TItemType GetItemType() const override { return ItemController; }
  void EmitMidi(TMusicRunningData& running, TMidiFileBuf& buffer) override {
    // Counted before the events are added, so the call during which the buffer overflows is
    // included. The loop does not look at the buffer's state: stopping is left to the walk that
    // calls this.
    ++*m_emitted;
    for (int value = 0; value < kEvents; ++value) {
      TMidiMessage event;
      event.tick = static_cast<int32_t>(running.GetTime());
      event.message.Init(MidiControlChange, running.GetPort(), running.GetChannel(), 1, value);
      buffer.AddEvent(event);
    }
  }

private:
  int* m_emitted;
};

// Sweeps that take no time never bring a staff to its window's end: the compilation stops as soon as the
// buffer overflows, in the middle of the window, and walks no other staff.
TEST(ScoreMidi, AnOverflowStopsTheCompilationAtOnce) {
  // Declared before the score, whose items keep pointers to these counters.
  int first = 0, second = 0;
  TMusicScore score(TSongInfo{});
  for (int* emitted : {&first, &second}) {
    std::vector<std::unique_ptr<TNotatedItem>> items;
    for (int i = 0; i < 1000; ++i)
      items.push_back(std::make_unique<TSweep>(emitted));
    score.AddStaff(StaffOf(0, std::move(items)));
  }
  TMidiFileBuf buffer;
  buffer.Allocate(1);
  score.BuildMidiSong(buffer);
  ASSERT_TRUE(buffer.IsOverflow());
  // Twenty sweeps add 1000 events, which with the few set-up events still fit in 1024 records. The
  // twenty-first overflows, giving 1024 / 50 + 1 = 21 calls out of 1000.
  EXPECT_EQ(first, MidiBlockCapacity / TSweep::kEvents + 1);
  EXPECT_EQ(second, 0);
}

// Modes 0 and 1 let through just the listed kinds, while -1 lets through everything except them,
// so -1 with an empty list emits the whole staff.
TEST(ScoreMidi, FilteredWalkEmitsOnlyTheChosenKinds) {
  std::vector<std::unique_ptr<TNotatedItem>> items;
  items.push_back(std::make_unique<TPatchData>(TBankSelect::Off, 0, 10));
  items.push_back(std::make_unique<TMusicNote>(0, DurQuarter));
  items.push_back(std::make_unique<TTempoData>(-11, 60));
  items.push_back(std::make_unique<TMusicNote>(0, DurQuarter));
  auto staff = StaffOf(3, std::move(items));
  struct TCase {
    int mode;
    std::vector<int> types;
    int notes;
    std::vector<std::string> controls;
  };
  const TCase cases[] = {
      {0, {ItemPatch}, 0, {"0 pc ch=3 port=0 9"}},
      {1, {ItemNote, ItemTempo}, 2, {"192 tempo 60"}},
      {-1, {ItemNote}, 0, {"0 pc ch=3 port=0 9", "192 tempo 60"}},
      {-1, {}, 2, {"0 pc ch=3 port=0 9", "192 tempo 60"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.mode);
    TEventFixture song;
    TMusicRunningData running;
    // Takes the place of StartMidi: the running data is made ready for this staff without sending
    // volume or pan, so the expected lists hold item events alone. Fresh running data and a fresh
    // buffer let the same staff be walked again from tick 0 in each case.
    staff->ResetRunningData(running);
    staff->EmitMidiFiltered(song.buffer, running, c.mode, c.types);
    const std::vector<TMidiMessage> events = song.Events();
    EXPECT_EQ(static_cast<int>(NoteStarts(events, 3).size()), c.notes);
    EXPECT_EQ(Controls(events, 3), c.controls);
    // Every item moves the walk and the time, whether it emitted or not.
    EXPECT_EQ(running.GetTime(), 2 * 192);
  }
}

// A score read from a file, with every item kind on a muted staff and a melody under lyrics.
TEST(ScoreMidi, ScoreFromAFileCompilesInTickOrder) {
  TScoreFileResult result;
  auto score = ReadScoreFile(std::string(QV_FIXTURE_DIR) + "/scores/all-kinds.qvr", result);
  ASSERT_TRUE(score);
  TMidiFileBuf buffer;
  buffer.Allocate(4);
  score->BuildMidiSong(buffer);
  // Checked first, because a cut-off buffer would make the note counts below meaningless.
  ASSERT_FALSE(buffer.IsOverflow());
  const std::vector<TMidiMessage> events = AllEvents(buffer);
  EXPECT_TRUE(std::is_sorted(events.begin(), events.end(),
                             [](const TMidiMessage& a, const TMidiMessage& b) { return a.tick < b.tick; }));
  // The muted bass staff (channel 9) sounds nothing but sends its item patch and controls.
  EXPECT_TRUE(NoteStarts(events, 9).empty());
  // The list also takes in events without a channel from other staves, so single lines are looked
  // for instead of comparing the whole list.
  const std::vector<std::string> bass = Controls(events, 9);
  EXPECT_NE(std::find(bass.begin(), bass.end(), "0 cc ch=9 port=2 7=90"), bass.end());
  EXPECT_TRUE(
      std::none_of(bass.begin(), bass.end(), [](const std::string& line) { return line == "0 pc ch=9 port=2 32"; }));
  // The melody (channel 3) plays its seven notes after its staff patch.
  EXPECT_EQ(NoteStarts(events, 3).size(), 7u);
  const std::vector<std::string> melody = Controls(events, 3);
  ASSERT_FALSE(melody.empty());
  // Program 52 is patch 53 counted from 0, on the staff's own port 1.
  EXPECT_NE(std::find(melody.begin(), melody.end(), "0 pc ch=3 port=1 52"), melody.end());
}

} // namespace
