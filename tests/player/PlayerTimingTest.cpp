// The player's clock with a hand-moved timer: pre-roll, step arithmetic, tempo records, pauses.
#include "PlayerFixture.h"

namespace {

TEST_F(PlayerTest, Tick192At120BpmIsDue500MsAfterTheFirstStep) {
  TBlock b;
  b.NoteOn(0, 60).NoteOn(192, 62).NoteOff(384, 60);
  ASSERT_TRUE(Play(b.Get()));
  Advance(549);
  EXPECT_TRUE(m_port0->Sent().empty());
  Advance(1);
  EXPECT_EQ((std::vector<uint32_t>{550}), SentTimes(m_port0));
  EXPECT_EQ(0, m_getSPP());
  // Steps of 48 ticks, 125 ms each at 120 bpm; the 2 ms timer reaches 675 at 676.
  Advance(125);
  EXPECT_EQ(0, m_getSPP());
  Advance(1);
  EXPECT_EQ(48, m_getSPP());
  Advance(374);
  EXPECT_EQ(192, m_getSPP());
  EXPECT_EQ((std::vector<uint32_t>{550, 1050}), SentTimes(m_port0));
  Advance(500);
  EXPECT_EQ((std::vector<uint32_t>{550, 1050, 1550}), SentTimes(m_port0));
}

TEST_F(PlayerTest, EventsGoOutOnTheFirstTimerTickAtOrAfterTheirDueTime) {
  // With a period of 4 ms the timer ticks at Start + 4k: 550 and 1050 fall between ticks.
  TBlock b;
  b.NoteOn(0, 60).NoteOn(192, 62).NoteOff(384, 60);
  ASSERT_TRUE(Play(b.Get(), 4));
  Advance(1600);
  EXPECT_EQ((std::vector<uint32_t>{552, 1052, 1552}), SentTimes(m_port0));
}

TEST_F(PlayerTest, DueTimesSurviveTheMillisecondWrap) {
  m_timer.SetTime(0xFFFFFFFFu - 700); // the first step is due before the wrap, tick 192 after it
  TBlock b;
  b.NoteOn(0, 60).NoteOn(192, 62).NoteOff(384, 60);
  ASSERT_TRUE(Play(b.Get()));
  Advance(1100);
  const auto sent = m_port0->Sent();
  ASSERT_EQ(2u, sent.size());
  EXPECT_EQ(0xFFFFFFFFu - 700 + 550, sent[0].time);
  EXPECT_EQ(500u, sent[1].time - sent[0].time);
}

TEST_F(PlayerTest, PreRollSendsLeadingSettingsBeforeTheTimer) {
  TBlock b;
  b.Channel(0, MidiProgramChange, 0, 0, 5, 0)
      .Channel(0, MidiProgramChange, 0, 1, 7, 0)
      .Channel(96, MidiControlChange, 0, 0, 7, 100)
      .NoteOn(192, 60)
      .NoteOff(384, 60);
  ASSERT_TRUE(Play(b.Get()));
  EXPECT_EQ((std::vector<uint32_t>{0, 0, 0}), SentTimes(m_port0)); // at once, whatever their ticks
  Advance(1050);
  EXPECT_EQ((std::vector<uint32_t>{0, 0, 0, 1050}), SentTimes(m_port0));
}

TEST_F(PlayerTest, TempoRecordAheadStopsThePreRoll) {
  TBlock b;
  b.Tempo(0, 60).Channel(0, MidiProgramChange, 0, 0, 5, 0).NoteOn(192, 60).NoteOff(384, 60);
  ASSERT_TRUE(Play(b.Get()));
  EXPECT_TRUE(m_port0->Sent().empty());
  Advance(550);
  EXPECT_EQ((std::vector<uint32_t>{550}), SentTimes(m_port0));
  Advance(1000); // at 60 bpm tick 192 is 1000 ms on
  EXPECT_EQ((std::vector<uint32_t>{550, 1550}), SentTimes(m_port0));
}

TEST_F(PlayerTest, TempoChangeCountsFromItsOwnTick) {
  TBlock b;
  // 192 ticks at 120 bpm (500 ms), then 60 bpm: tick 288 lies 500 ms after the change.
  b.NoteOn(0, 60).Tempo(192, 60).NoteOn(288, 62).NoteOff(480, 60);
  ASSERT_TRUE(Play(b.Get()));
  Advance(2550);
  EXPECT_EQ((std::vector<uint32_t>{550, 1550, 2550}), SentTimes(m_port0));
}

TEST_F(PlayerTest, SlowTempoKeepsItsArithmeticExact) {
  // 7 bpm is 8571428 us per quarter: 192 ticks last 8571 ms, not a multiple of the step.
  TBlock b;
  b.Tempo(0, 7).NoteOn(0, 60).NoteOn(192, 62).NoteOn(7680, 64).NoteOff(7681, 60);
  ASSERT_TRUE(Play(b.Get(), 1));
  Advance(550 + 8571 + 5);
  const auto times = SentTimes(m_port0);
  ASSERT_EQ(2u, times.size());
  EXPECT_EQ(550u + 8571, times[1]);
  // Forty quarters (342857.1 ms) pass the five-minute mark: the base moves to the step at tick 6768
  // (302142.8 ms, kept as 302142), and tick 7680 lies 40714 ms after it.
  Advance(342857 - 8571 - 5);
  ASSERT_EQ(3u, SentTimes(m_port0).size());
  EXPECT_EQ(550u + 302142 + 40714, SentTimes(m_port0)[2]);
}

TEST_F(PlayerTest, PauseHoldsTheSongPositionForItsSteps) {
  struct {
    int hold;
    uint32_t after; // when the note behind the pause goes out, relative to the pause's own time
  } cases[] = {{3, 375}, {1, 125}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hold);
    m_port0->ClearSent();
    TBlock b;
    b.NoteOn(0, 60).Pause(768, c.hold).NoteOn(768, 62).NoteOn(816, 64).NoteOff(1000, 60);
    const uint32_t played = m_timer.GetTime() - Start;
    ASSERT_TRUE(Play(b.Get(), 1));
    const uint32_t pauseAt = played + 550 + 2000; // tick 768 at 120 bpm
    Advance(pauseAt - (m_timer.GetTime() - Start));
    EXPECT_EQ(768, m_getSPP());
    if (c.hold > 0) {
      Advance(c.after - 1);
      EXPECT_EQ(768, m_getSPP());
      EXPECT_EQ(1u, m_port0->Sent().size());
    }
    Advance(c.after == 0 ? 0 : 1);
    auto times = SentTimes(m_port0);
    ASSERT_EQ(2u, times.size());
    EXPECT_EQ(pauseAt + c.after, times[1]);
    // The next note counts on from the end of the pause.
    Advance(125);
    times = SentTimes(m_port0);
    ASSERT_EQ(3u, times.size());
    EXPECT_EQ(pauseAt + c.after + 125, times[2]);
    EXPECT_EQ(816, m_getSPP());
    m_stop();
  }
}

TEST_F(PlayerTest, NotReadyDeviceStallsOnItsRecord) {
  TBlock b;
  b.NoteOn(0, 60).NoteOn(0, 61, 100, 1).NoteOn(192, 62).NoteOff(384, 60);
  ASSERT_TRUE(Play(b.Get()));
  m_port0->RefuseNext(3);
  Advance(550 + 6);
  // Retried on each timer tick; the record behind it (port 1) waits its turn.
  EXPECT_EQ((std::vector<uint32_t>{556}), SentTimes(m_port0));
  EXPECT_EQ((std::vector<uint32_t>{556}), SentTimes(m_port1));
  EXPECT_EQ(3, m_port0->RefusedCount());
  Advance(500);
  // The stall does not move the time base: tick 192 is on time.
  EXPECT_EQ((std::vector<uint32_t>{556, 1050}), SentTimes(m_port0));
}

TEST_F(PlayerTest, PortsBeyondEightKeepTheirOwnDevice) {
  PlayParams p = Params();
  p.hMidiOut[9] = m_handles[1];
  p.hMidiOut[1] = 0;
  TBlock b;
  b.NoteOn(0, 60, 100, 9).NoteOn(0, 61, 100, 1).NoteOff(48, 60, 9);
  ASSERT_EQ(1, m_play(&p, b.Get()));
  Advance(800);
  const auto sent = m_port1->Sent();
  ASSERT_EQ(2u, sent.size()); // port 1 has no device: silent
  EXPECT_EQ(0x00643C90u, sent[0].message);
  EXPECT_EQ(0x00003C80u, sent[1].message);
  EXPECT_TRUE(m_port0->Sent().empty());
}

} // namespace
