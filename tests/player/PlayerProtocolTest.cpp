// The player's protocol: refusals, double buffering, notifications, Stop and unloading.
#include "PlayerFixture.h"

namespace {

// The tests call the library's entry points and check return values, the messages recorded at the
// ports and the posted notifications. Play starts the timer and asks for the next block, Load
// fills the one pending buffer, and the end of a block either switches to that buffer or reports
// the end of the song. Stop, or unloading, silences what still sounds. Time is moved by hand, so
// times are exact: tick 0 sounds 550 ms after Play, and 96 ticks last 250 ms.
TEST_F(PlayerTest, PlayRefusals) {
  TBlock good;
  good.NoteOn(0, 60).NoteOff(48, 60);
  TBlock empty;
  TBlock tooMany;
  tooMany.Get()->count = MidiBlockCapacity + 1;
  TBlock negative;
  negative.Get()->count = -1;

  PlayParams p = Params();
  EXPECT_EQ(0, m_play(&p, empty.Get()));
  EXPECT_EQ(0, m_play(&p, tooMany.Get()));
  EXPECT_EQ(0, m_play(&p, negative.Get()));
  EXPECT_EQ(0, m_play(&p, nullptr));
  EXPECT_EQ(0, m_play(nullptr, good.Get()));
  p.window = 0;
  EXPECT_EQ(0, m_play(&p, good.Get()));
  // Made anew, so that the zero window of the case before is not what refuses this one.
  p = Params();
  p.messageOffset = 0;
  EXPECT_EQ(0, m_play(&p, good.Get()));
  EXPECT_EQ(0, m_isPlaying());
  EXPECT_TRUE(m_timer.ActivePeriods().empty());

  ASSERT_TRUE(Play(good.Get()));
  EXPECT_EQ(1, m_isPlaying());
  EXPECT_FALSE(Play(good.Get())); // already playing
}

TEST_F(PlayerTest, RefusedTimerLeavesThePlayerStopped) {
  m_timer.SetRefuseEvents(true);
  TBlock b;
  b.NoteOn(0, 60).NoteOff(48, 60);
  EXPECT_FALSE(Play(b.Get()));
  EXPECT_EQ(0, m_isPlaying());
  EXPECT_TRUE(m_timer.ActivePeriods().empty());
  // Delivers whatever was posted, so a notification sent before the timer was refused would show
  // up here.
  m_queue.Pump();
  EXPECT_TRUE(m_notes.empty());
  m_timer.SetRefuseEvents(false);
  EXPECT_TRUE(Play(b.Get()));
}

TEST_F(PlayerTest, TimerPeriodIsRaisedUntilAccepted) {
  TBlock b;
  b.NoteOn(0, 60).NoteOff(48, 60);
  // The play below asks for 4, and 6 is the first period this range accepts.
  m_timer.SetPeriodRange(6, 50);
  ASSERT_TRUE(Play(b.Get(), 4));
  EXPECT_EQ((std::vector<unsigned>{6}), m_timer.ActivePeriods());
  m_stop();
  EXPECT_TRUE(m_timer.ActivePeriods().empty());
  // Period 0 keeps the one that worked.
  m_timer.SetPeriodRange(1, 50);
  // The range would now accept 1, so a period of 6 can only come from the earlier play.
  ASSERT_TRUE(Play(b.Get(), 0));
  EXPECT_EQ((std::vector<unsigned>{6}), m_timer.ActivePeriods());
  m_stop();

  m_timer.SetPeriodRange(51, 100);
  // The search upwards from 45 must end before it reaches 51, the first period that would be
  // accepted.
  EXPECT_FALSE(Play(b.Get(), 45));
  EXPECT_EQ(0, m_isPlaying());
  EXPECT_TRUE(m_timer.ActivePeriods().empty());
}

TEST_F(PlayerTest, PreRollGivesUpAfterTwentyAttempts) {
  TBlock b;
  b.Channel(0, MidiProgramChange, 0, 0, 5, 0).NoteOn(0, 60).NoteOff(48, 60);
  m_port0->RefuseNext(20);
  EXPECT_FALSE(Play(b.Get()));
  EXPECT_TRUE(m_timer.ActivePeriods().empty());
  EXPECT_EQ(0, m_isPlaying());
  // One refusal fewer leaves the twentieth attempt to succeed.
  m_port0->RefuseNext(19);
  EXPECT_TRUE(Play(b.Get()));
  // Time has not moved, so the one message is the program change, sent by Play itself; the note on
  // at the same tick waits for the timer.
  EXPECT_EQ(1u, m_port0->Sent().size());
}

TEST_F(PlayerTest, OneBlockSongNotifiesLoadThenEndEverySixtySeconds) {
  TBlock b;
  b.NoteOn(0, 60).NoteOff(192, 60);
  ASSERT_TRUE(Play(b.Get()));
  m_queue.Pump();
  ASSERT_EQ(1u, m_notes.size());
  EXPECT_EQ(PlayerNotifyLoadNext, m_notes[0].what);
  EXPECT_EQ(Start, m_notes[0].time);
  // 192 ticks last 500 ms, so the note off and the end come at 550 + 500 = 1050.
  Advance(1050);
  ASSERT_EQ(2u, m_notes.size());
  EXPECT_EQ(PlayerNotifyEnd, m_notes[1].what);
  EXPECT_EQ(Start + 1050, m_notes[1].time);
  EXPECT_EQ(2u, m_port0->Sent().size());
  Advance(120000);
  ASSERT_EQ(4u, m_notes.size());
  EXPECT_EQ(Start + 61050, m_notes[2].time);
  EXPECT_EQ(Start + 121050, m_notes[3].time);
  EXPECT_EQ(PlayerNotifyEnd, m_notes[3].what);
  EXPECT_EQ(4u, m_port0->Sent().size()); // the last record goes out again with each repeat
  m_stop();
  // Long enough for two more repeats, had Stop left the play running.
  Advance(120000);
  EXPECT_EQ(4u, m_notes.size());
}

TEST_F(PlayerTest, BlocksFlowThroughThePendingBuffer) {
  TBlock first, second, third;
  first.NoteOn(0, 60).NoteOff(96, 60);
  second.NoteOn(192, 62).NoteOff(288, 62);
  // Ticks count from the start of the song, not of the block: 384 ticks are 1000 ms, so this note
  // sounds at 550 + 1000 = 1550.
  third.NoteOn(384, 64).NoteOff(480, 64);
  ASSERT_TRUE(Play(first.Get()));
  EXPECT_EQ(1, m_load(second.Get()));
  EXPECT_EQ(0, m_load(third.Get())); // the pending buffer is still loaded
  Advance(800);                      // block 1 ends at 550 + 250: the switch
  ASSERT_EQ(2u, m_notes.size());
  EXPECT_EQ(PlayerNotifyLoadNext, m_notes[1].what);
  EXPECT_EQ(Start + 800, m_notes[1].time);
  EXPECT_EQ(1, m_load(third.Get()));
  Advance(1000);
  EXPECT_EQ((std::vector<uint32_t>{550, 800, 1050, 1300, 1550, 1800}), SentTimes(m_port0));
  ASSERT_EQ(4u, m_notes.size());
  EXPECT_EQ(PlayerNotifyLoadNext, m_notes[2].what);
  EXPECT_EQ(PlayerNotifyEnd, m_notes[3].what);
}

TEST_F(PlayerTest, RefusedLoadLeavesTheBuffersAlone) {
  TBlock first, second, rejected, bad;
  first.NoteOn(0, 60).NoteOff(96, 60);
  second.NoteOn(192, 62).NoteOff(288, 62);
  // Same ticks as second but note 99, so if this block replaced the pending one, the note would be
  // heard.
  rejected.NoteOn(192, 99).NoteOff(288, 99);
  bad.Get()->count = MidiBlockCapacity + 1;
  EXPECT_EQ(0, m_load(second.Get())); // not playing
  ASSERT_TRUE(Play(first.Get()));
  EXPECT_EQ(0, m_load(bad.Get()));
  TBlock empty;
  EXPECT_EQ(0, m_load(empty.Get()));
  EXPECT_EQ(0, m_load(nullptr));
  EXPECT_EQ(1, m_load(second.Get()));
  EXPECT_EQ(0, m_load(rejected.Get()));
  Advance(1500);
  for (const auto& s : m_port0->Sent())
    EXPECT_NE(99u, (s.message >> 8) & 0x7F);
  EXPECT_EQ(4u, m_port0->Sent().size());
}

TEST_F(PlayerTest, StopSilencesSoundingNotesOnceEach) {
  TBlock b;
  b.NoteOn(0, 60, 100, 0, 0)
      .NoteOn(0, 60, 100, 0, 3)
      .NoteOn(0, 64, 100, 1, 9)
      .NoteOn(0, 67, 100, 0, 0)
      .NoteOn(48, 67, 0, 0, 0) // velocity 0: a note off
      .NoteOn(48, 70)
      .NoteOff(48, 70)
      .NoteOn(5000, 72);
  ASSERT_TRUE(Play(b.Get()));
  // Tick 48 falls at 550 + 125 = 675 and has passed; tick 5000 is far ahead. Still sounding are
  // note 60 on channels 0 and 3 of port 0, and note 64 on channel 9 of port 1.
  Advance(800);
  m_port0->ClearSent();
  m_port1->ClearSent();
  m_port0->RefuseNext(5); // retried, not lost
  m_stop();
  EXPECT_EQ(0, m_isPlaying());
  EXPECT_EQ(0u, m_timer.EventCount());
  EXPECT_TRUE(m_timer.ActivePeriods().empty());
  std::vector<uint32_t> port0, port1;
  for (const auto& s : m_port0->Sent())
    port0.push_back(s.message);
  for (const auto& s : m_port1->Sent())
    port1.push_back(s.message);
  // Read from the low byte: 0x83 is a note off on channel 3, 0x3C is note 60, 0x40 the release
  // velocity.
  EXPECT_EQ((std::vector<uint32_t>{0x00403C80, 0x00403C83}), port0);
  EXPECT_EQ((std::vector<uint32_t>{0x00404089}), port1); // the device sees no port byte
  // Nothing after Stop, and a second Stop sends nothing more.
  Advance(10000);
  m_stop();
  EXPECT_EQ(2u, m_port0->Sent().size());
}

TEST_F(PlayerTest, StopGivesUpOnAPortThatStaysNotReady) {
  TBlock b;
  // Two notes sound on port 0 and one on port 1. Trying note 61 as well would push the refused
  // count past 1000.
  b.NoteOn(0, 60).NoteOn(0, 61).NoteOn(0, 62, 100, 1).NoteOn(5000, 72);
  ASSERT_TRUE(Play(b.Get()));
  Advance(600);
  m_port0->ClearSent();
  m_port1->ClearSent();
  m_port0->RefuseNext(1000000);
  m_stop();
  EXPECT_EQ(1000, m_port0->RefusedCount()); // one note's attempts, then the port is given up
  // Giving up is per port: the other one still gets its note off.
  EXPECT_EQ(1u, m_port1->Sent().size());
}

TEST_F(PlayerTest, UnloadingTheLibraryStopsAPlay) {
  TBlock b;
  b.NoteOn(0, 60).NoteOn(5000, 72);
  ASSERT_TRUE(Play(b.Get()));
  Advance(600);
  m_library.Free();
  // The pointer leads into the unloaded library, and TearDown would call through it.
  m_stop = nullptr;
  EXPECT_EQ(0u, m_timer.EventCount());
  const auto sent = m_port0->Sent();
  ASSERT_EQ(2u, sent.size());
  // The log was not cleared, so entry 0 is the note on and entry 1 the note off sent while
  // unloading.
  EXPECT_EQ(0x00403C80u, sent[1].message);
}

TEST_F(PlayerTest, ExportsTheEntryPointsByName) {
  for (const char* name : {"Play", "Load", "Stop", "IsPlaying", "GetSPP", "Conductor", "DllEntryPoint"})
    EXPECT_NE(nullptr, m_library.Find(name)) << name;
  auto entry = m_library.Find<TDllEntryPointProc>("DllEntryPoint");
  EXPECT_EQ(1, entry(nullptr, 1, nullptr));
  // A name that is not exported gives null, so the checks above can really fail.
  EXPECT_EQ(nullptr, m_library.Find("TSongPlayer"));
}

} // namespace
