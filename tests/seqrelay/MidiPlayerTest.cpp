// The older player on fake devices and a hand-moved timer: loading, refusals, two buffers in turn, the end
// notification, Stop, Init and sending outside a song.
#include "RelayFixture.h"

namespace seqrelay {
namespace {

TEST_F(RelayTest, LoadFillsBuf1ThenBuf2AndRefusesThe2049thRecord) {
  for (int i = 0; i < 2 * TMidiDataBuf::Capacity; ++i)
    ASSERT_TRUE(TMidiPlayer::Load(NoteOn(i, i & 127))) << i;
  EXPECT_FALSE(TMidiPlayer::Load(NoteOn(5000, 1)));
  EXPECT_TRUE(TMidiPlayer::Buf1.IsFull());
  EXPECT_TRUE(TMidiPlayer::Buf2.IsFull());
  EXPECT_EQ(0, TMidiPlayer::Buf1.GetData(0)->tick);
  EXPECT_EQ(1024, TMidiPlayer::Buf2.GetData(0)->tick);
  EXPECT_EQ(&TMidiPlayer::Buf2, TMidiPlayer::ActiveBuf.load());
  EXPECT_FALSE(TMidiPlayer::Load(TMidiPlayer::Buf1)); // the buffer form has nowhere to go either
}

TEST_F(RelayTest, PlayRefusals) {
  // An empty Buf1 is refused before the timer is touched, even with Buf2 ready.
  ASSERT_TRUE(TMidiPlayer::Buf2.Add(NoteOn(0, 60)));
  EXPECT_FALSE(Play());
  EXPECT_EQ(0, m_timer.BeginCalls());
  EXPECT_EQ(0u, m_timer.EventCount());

  LoadAll({NoteOn(0, 60), NoteOff(96, 60)});
  EXPECT_FALSE(TMidiPlayer::Play(0, Offset));
  EXPECT_FALSE(TMidiPlayer::Play(m_window, 0));
  EXPECT_EQ(0, m_timer.BeginCalls());
  EXPECT_FALSE(TMidiPlayer::Playing);

  ASSERT_TRUE(Play());
  EXPECT_TRUE(TMidiPlayer::Playing);
  EXPECT_TRUE(TMidiPlayer::Buf1.IsInUse());
  EXPECT_EQ(WM_USER + Offset, TMidiPlayer::ConductorMsgID);
  EXPECT_EQ(m_window, TMidiPlayer::ConductorMsgHWND);
  EXPECT_NE(0u, TMidiPlayer::ConductorTimerID);
  // Playing already: refused, and no second timer or period.
  EXPECT_FALSE(Play());
  EXPECT_EQ(1u, m_timer.EventCount());
  EXPECT_EQ(1u, m_timer.ActivePeriods().size());
  m_queue.Pump();
  EXPECT_TRUE(m_notes.empty()); // no notification at the start
}

TEST_F(RelayTest, RefusedTimerOrDeviceLeavesThePlayerStopped) {
  LoadAll({Channel(0, MidiProgramChange, 0, 0, 5, 0), NoteOn(0, 60), NoteOff(96, 60)});
  m_timer.SetRefuseEvents(true);
  EXPECT_FALSE(Play());
  EXPECT_FALSE(TMidiPlayer::Playing);
  EXPECT_FALSE(TMidiPlayer::Buf1.IsInUse());
  EXPECT_TRUE(m_timer.ActivePeriods().empty());
  m_timer.SetRefuseEvents(false);

  m_port0->RefuseNext(20); // the pre-roll's 20 attempts
  EXPECT_FALSE(Play());
  EXPECT_TRUE(m_timer.ActivePeriods().empty());
  EXPECT_TRUE(Play());
}

TEST_F(RelayTest, TimerPeriodIsRaisedUntilAcceptedAndKept) {
  LoadAll({NoteOn(0, 60), NoteOff(96, 60)});
  TMidiPlayer::SetTimerData(4, 1);
  m_timer.SetPeriodRange(6, 50);
  ASSERT_TRUE(Play());
  EXPECT_EQ((std::vector<unsigned>{6}), m_timer.ActivePeriods());
  unsigned period = 0, resolution = 0;
  TMidiPlayer::GetTimerData(period, resolution);
  EXPECT_EQ(6u, period);
  EXPECT_EQ(1u, resolution);
  // A new period set while playing is for the next play: Stop ends the one in force.
  TMidiPlayer::SetTimerData(9, 1);
  TMidiPlayer::Stop();
  EXPECT_TRUE(m_timer.ActivePeriods().empty());

  m_timer.SetPeriodRange(51, 100);
  EXPECT_FALSE(Play());
  EXPECT_TRUE(m_timer.ActivePeriods().empty());
}

TEST_F(RelayTest, TwoBuffersPlayEveryEventInOrderAtItsTime) {
  // Buf1 is filled before Play, Buf2 right after it; when the player moves on to Buf2 the client refills
  // Buf1, and so on: the records flow into whichever buffer is not playing.
  LoadAll({NoteOn(0, 60), Channel(0, MidiControlChange, 1, 2, 7, 90), NoteOff(96, 60)});
  const std::vector<std::vector<TMidiMessage>> later = {
      {NoteOn(192, 62), NoteOff(288, 62), NoteOn(288, 64, 100, 1, 3)},
      {Tempo(384, 60), NoteOff(384, 64, 1, 3), NoteOn(480, 65)},
  };
  size_t next = 0;
  m_onNote = [&](unsigned what) {
    if (what == TMidiPlayer::NotifyLoadNext && next < later.size())
      LoadAll(later[next++]);
  };
  ASSERT_TRUE(Play());
  LoadAll(later[next++]);
  EXPECT_TRUE(TMidiPlayer::Buf2.IsReady());
  EXPECT_FALSE(TMidiPlayer::Buf2.IsInUse());

  Advance(550);
  EXPECT_EQ(500000u, TMidiPlayer::QNoteMicrosecs.load());
  Advance(500); // tick 192 at 1050: the player is on Buf2
  EXPECT_EQ(&TMidiPlayer::Buf2, TMidiPlayer::ActiveBuf.load());
  EXPECT_TRUE(TMidiPlayer::Buf2.IsInUse());
  EXPECT_FALSE(TMidiPlayer::Buf2.Add(NoteOn(1000, 1))); // a buffer in use takes nothing
  EXPECT_EQ(192, TMidiPlayer::SPP.load());
  Advance(3000);

  // 96 ticks last 250 ms at 120 bpm; from tick 384 on, at 60 bpm, 500 ms.
  EXPECT_EQ((std::vector<TSentAt>{{DeviceBytes(NoteOn(0, 60)), 550},
                                  {DeviceBytes(NoteOff(96, 60)), 800},
                                  {DeviceBytes(NoteOn(192, 62)), 1050},
                                  {DeviceBytes(NoteOff(288, 62)), 1300},
                                  {DeviceBytes(NoteOn(480, 65)), 2050}}),
            Sent(m_port0));
  EXPECT_EQ((std::vector<TSentAt>{{DeviceBytes(Channel(0, MidiControlChange, 1, 2, 7, 90)), 550},
                                  {DeviceBytes(NoteOn(288, 64, 100, 1, 3)), 1300},
                                  {DeviceBytes(NoteOff(384, 64, 1, 3)), 1550}}),
            Sent(m_port1));
  EXPECT_EQ(1000000u, TMidiPlayer::QNoteMicrosecs.load());
  EXPECT_EQ(480, TMidiPlayer::SPP.load());
  EXPECT_EQ(480, TMidiPlayer::NextEventSPP.load());
  EXPECT_EQ(TMidiPlayer::Buf1.GetData(2), TMidiPlayer::ActiveMsg.load()); // the last record played

  // Switches at the end of Buf1 (800) and of Buf2 (1300), the end after the last record (2050).
  ASSERT_EQ(3u, m_notes.size());
  EXPECT_EQ(TMidiPlayer::NotifyLoadNext, m_notes[0].what);
  EXPECT_EQ(Start + 800, m_notes[0].time);
  EXPECT_EQ(TMidiPlayer::NotifyLoadNext, m_notes[1].what);
  EXPECT_EQ(Start + 1300, m_notes[1].time);
  EXPECT_EQ(TMidiPlayer::NotifyEnd, m_notes[2].what);
  EXPECT_EQ(Start + 2050, m_notes[2].time);
  EXPECT_TRUE(TMidiPlayer::Buf1.IsEmpty()); // played and freed
  EXPECT_TRUE(TMidiPlayer::Buf2.IsEmpty());
}

TEST_F(RelayTest, AtTheEndThePlayerLooksForAReadyBufferEverySixtySeconds) {
  LoadAll({NoteOn(0, 60), NoteOff(96, 60)});
  ASSERT_TRUE(Play());
  Advance(800);
  ASSERT_EQ(1u, m_notes.size());
  EXPECT_EQ(TMidiPlayer::NotifyEnd, m_notes[0].what);
  Advance(30000);
  ASSERT_TRUE(TMidiPlayer::Load(NoteOn(192, 62))); // into Buf2, the buffer not playing
  Advance(30000 - 1);
  EXPECT_EQ(2u, m_port0->Sent().size());
  Advance(10);
  // At 60800 the last record goes out again, then the player moves on to Buf2 and catches up at once.
  // Buf2's one record is its last: the end again.
  ASSERT_EQ(3u, m_notes.size());
  EXPECT_EQ(TMidiPlayer::NotifyLoadNext, m_notes[1].what);
  EXPECT_EQ(Start + 60800, m_notes[1].time);
  EXPECT_EQ(TMidiPlayer::NotifyEnd, m_notes[2].what);
  EXPECT_EQ(Start + 60804, m_notes[2].time);
  const auto sent = Sent(m_port0);
  ASSERT_EQ(4u, sent.size());
  EXPECT_EQ((TSentAt{DeviceBytes(NoteOff(96, 60)), 60800}), sent[2]);
  EXPECT_EQ((TSentAt{DeviceBytes(NoteOn(192, 62)), 60804}), sent[3]);
  EXPECT_EQ(&TMidiPlayer::Buf2, TMidiPlayer::ActiveBuf.load());
}

TEST_F(RelayTest, LoadOfABufferCopiesItIntoTheOneNotPlaying) {
  TMidiDataBuf second;
  second.Add(NoteOn(192, 62));
  second.Add(NoteOff(288, 62));
  LoadAll({NoteOn(0, 60), NoteOff(96, 60)});
  ASSERT_TRUE(Play());
  EXPECT_TRUE(TMidiPlayer::Load(second));
  EXPECT_EQ(2, TMidiPlayer::Buf2.GetItemCount());
  EXPECT_TRUE(TMidiPlayer::Buf1.IsInUse());
  EXPECT_EQ(2, TMidiPlayer::Buf1.GetItemCount());
  Advance(1400);
  EXPECT_EQ(4u, m_port0->Sent().size());
  EXPECT_EQ(1300u, Sent(m_port0)[3].time);
}

TEST_F(RelayTest, StopSilencesNotesThenResetsEachPortAndFreesTheBuffer) {
  LoadAll({NoteOn(0, 60, 100, 0, 0), NoteOn(0, 60, 100, 0, 3), NoteOn(0, 64, 100, 1, 9), NoteOn(0, 67),
           NoteOn(48, 67, 0), NoteOn(5000, 72)});
  ASSERT_TRUE(Play());
  Advance(800);
  m_port0->ClearSent();
  m_port1->ClearSent();
  TMidiPlayer::Stop();
  EXPECT_FALSE(TMidiPlayer::Playing);
  EXPECT_EQ(0u, m_timer.EventCount());
  EXPECT_TRUE(m_timer.ActivePeriods().empty());
  EXPECT_FALSE(TMidiPlayer::Buf1.IsInUse());
  EXPECT_TRUE(TMidiPlayer::Buf1.IsReady()); // not played to the end: Play starts it again

  // The note offs (velocity 64, once per sounding note and channel), then the device's reset: sustain
  // off and all notes off on every channel.
  auto expected = [](std::vector<uint32_t> noteOffs) {
    for (uint32_t channel = 0; channel < 16; ++channel)
      for (uint32_t controller : {64u, 123u})
        noteOffs.push_back(0xB0 | channel | (controller << 8));
    return noteOffs;
  };
  std::vector<uint32_t> port0, port1;
  for (const auto& s : m_port0->Sent())
    port0.push_back(s.message);
  for (const auto& s : m_port1->Sent())
    port1.push_back(s.message);
  EXPECT_EQ(expected({0x00403C80, 0x00403C83}), port0);
  EXPECT_EQ(expected({0x00404089}), port1);

  // Nothing more after Stop, and a second Stop sends nothing.
  Advance(10000);
  TMidiPlayer::Stop();
  EXPECT_EQ(port0.size(), m_port0->Sent().size());
  ASSERT_TRUE(Play());
  EXPECT_EQ(&TMidiPlayer::Buf1, TMidiPlayer::ActiveBuf.load());
}

TEST_F(RelayTest, InitSendsTheEndNotificationAndClearsEverything) {
  struct {
    const char* name;
    bool windowStops;
  } cases[] = {{"window stops", true}, {"window ignores it", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_notes.clear();
    LoadAll({NoteOn(0, 60), NoteOff(96, 60), NoteOn(5000, 61)});
    ASSERT_TRUE(TMidiPlayer::Load(NoteOn(10, 62)));
    ASSERT_TRUE(Play());
    ASSERT_TRUE(TMidiPlayer::Load(NoteOn(6000, 63))); // Buf2
    Advance(600);
    bool playingWhenTold = false;
    m_onNote = [&](unsigned what) {
      playingWhenTold = TMidiPlayer::Playing;
      if (what == TMidiPlayer::NotifyEnd && c.windowStops)
        TMidiPlayer::Stop();
    };
    TMidiPlayer::Init(); // the window's answer arrives inside Init, without a pump
    ASSERT_EQ(1u, m_notes.size());
    EXPECT_EQ(TMidiPlayer::NotifyEnd, m_notes[0].what);
    EXPECT_TRUE(playingWhenTold);
    m_onNote = nullptr;

    EXPECT_FALSE(TMidiPlayer::Playing);
    EXPECT_EQ(0u, m_timer.EventCount());
    EXPECT_TRUE(TMidiPlayer::Buf1.IsEmpty());
    EXPECT_TRUE(TMidiPlayer::Buf2.IsEmpty());
    EXPECT_FALSE(TMidiPlayer::Buf1.IsInUse());
    EXPECT_EQ(0, TMidiPlayer::SPP.load());
    EXPECT_EQ(0, TMidiPlayer::NextEventSPP.load());
    EXPECT_EQ(nullptr, TMidiPlayer::ActiveMsg.load());
    EXPECT_EQ(nullptr, TMidiPlayer::ActiveBuf.load());
    EXPECT_EQ(0u, TMidiPlayer::ConductorTimerID);
    EXPECT_EQ(0u, TMidiPlayer::ConductorMsgID);
    EXPECT_EQ(0u, TMidiPlayer::ConductorMsgHWND);
    EXPECT_FALSE(TMidiPlayer::PrePlay()); // nothing to pre-roll
    m_queue.Pump();
    EXPECT_EQ(1u, m_notes.size());
  }
}

TEST_F(RelayTest, PrePlaySendsLeadingSettingsBeforeTheTimer) {
  LoadAll({Channel(0, MidiProgramChange, 0, 0, 5, 0), Channel(96, MidiControlChange, 0, 0, 7, 100), NoteOn(192, 60),
           NoteOff(384, 60)});
  ASSERT_TRUE(Play());
  EXPECT_EQ((std::vector<TSentAt>{{DeviceBytes(Channel(0, MidiProgramChange, 0, 0, 5, 0)), 0},
                                  {DeviceBytes(Channel(96, MidiControlChange, 0, 0, 7, 100)), 0}}),
            Sent(m_port0));
  EXPECT_EQ(192, TMidiPlayer::NextEventSPP.load());
  EXPECT_EQ(TMidiPlayer::Buf1.GetData(2), TMidiPlayer::ActiveMsg.load());
  Advance(1050);
  EXPECT_EQ(1050u, Sent(m_port0).back().time);
}

TEST_F(RelayTest, SendGoesToThePortsDeviceAndItsNotesAreSilencedAtStop) {
  EXPECT_TRUE(TRawEventMidi(NoteOn(0, 70, 90, 1, 2).message).Send());
  EXPECT_TRUE(TRawEventMidi(NoteOn(0, 71, 90, 5, 2).message).Send()); // no device: counts as sent
  m_port0->RefuseNext(1);
  EXPECT_FALSE(TRawEventMidi(NoteOn(0, 72).message).Send());
  EXPECT_EQ((std::vector<TSentAt>{{0x005A4692, 0}}), Sent(m_port1));
  EXPECT_TRUE(m_port0->Sent().empty());

  LoadAll({NoteOn(0, 60), NoteOn(5000, 61)});
  ASSERT_TRUE(Play());
  Advance(600);
  ASSERT_TRUE(TRawEventMidi(NoteOn(0, 73, 90, 1, 4).message).Send()); // while playing
  m_port1->ClearSent();
  TMidiPlayer::Stop();
  ASSERT_FALSE(m_port1->Sent().empty());
  EXPECT_EQ(0x00404984u, m_port1->Sent()[0].message); // note off 73 on channel 4, before the reset
}

TEST_F(RelayTest, DevicesByPort) {
  EXPECT_EQ(m_handles[1], TMidiPlayer::GetOutDevice(1));
  EXPECT_EQ(m_handles[1], TMidiPlayer::OutDevice[1]);
  TMidiPlayer::SetOutDevice(9, m_handles[1]);
  TMidiPlayer::SetOutDevice(16, m_handles[0]); // no such port: ignored
  TMidiPlayer::SetOutDevice(-1, m_handles[0]);
  EXPECT_EQ(m_handles[1], TMidiPlayer::GetOutDevice(9));
  EXPECT_EQ(0u, TMidiPlayer::GetOutDevice(16));
  TMidiPlayer::ReleaseOutDevices();
  EXPECT_EQ(m_handles[1], TMidiPlayer::GetOutDevice(9)); // the client closes its devices itself

  LoadAll({NoteOn(0, 60, 100, 9), NoteOff(48, 60, 9)});
  ASSERT_TRUE(Play());
  Advance(700);
  ASSERT_EQ(2u, m_port1->Sent().size());
  EXPECT_EQ(0x00643C90u, m_port1->Sent()[0].message);
}

TEST_F(RelayTest, WepStopsARunningPlay) {
  LoadAll({NoteOn(0, 60), NoteOn(5000, 61)});
  ASSERT_TRUE(Play());
  Advance(600);
  EXPECT_EQ(1, WEP(0));
  EXPECT_FALSE(TMidiPlayer::Playing);
  EXPECT_EQ(0u, m_timer.EventCount());
  EXPECT_EQ(0x00403C80u, m_port0->Sent()[1].message);
  EXPECT_EQ(1, WEP(0));
}

} // namespace
} // namespace seqrelay
