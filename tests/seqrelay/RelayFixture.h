// The older play library on the fake devices, timer and notification window of the player's tests, its
// ports 0 and 1 on devices 0 and 1. The player is one per process: each test starts from TMidiPlayer::Init.
#pragma once

#include "player/PlayDevicesFixture.h"
#include "seqrelay/MidiPlayer.h"

#include <gtest/gtest.h>

#include <vector>

namespace seqrelay {

inline TMidiMessage Channel(int32_t tick, int command, int port, int channel, int data1, int data2) {
  TMidiMessage m;
  m.Init(tick, TRawEventMidi().Init(command, port, channel, data1, data2));
  return m;
}

inline TMidiMessage NoteOn(int32_t tick, int note, int velocity = 100, int port = 0, int channel = 0) {
  return Channel(tick, MidiNoteOn, port, channel, note, velocity);
}

inline TMidiMessage NoteOff(int32_t tick, int note, int port = 0, int channel = 0) {
  return Channel(tick, MidiNoteOff, port, channel, note, 0);
}

inline TMidiMessage Tempo(int32_t tick, int bpm) {
  TMidiMessage m;
  m.Init(tick, TRawEventTempo().Init(bpm));
  return m;
}

class RelayTest : public PlayDevicesTest {
protected:
  void SetUp() override {
    PlayDevicesTest::SetUp();
    if (HasFatalFailure())
      return;
    TMidiPlayer::Init();
    TMidiPlayer::SetTimerData(2, 1);
    for (int port = 0; port < 16; ++port)
      TMidiPlayer::SetOutDevice(port, 0);
    TMidiPlayer::SetOutDevice(0, m_handles[0]);
    TMidiPlayer::SetOutDevice(1, m_handles[1]);
  }

  void TearDown() override {
    TMidiPlayer::Stop();
    TMidiPlayer::Init();
    PlayDevicesTest::TearDown();
  }

  // Loads each record with TMidiPlayer::Load; every one must be taken.
  static void LoadAll(const std::vector<TMidiMessage>& records) {
    for (const TMidiMessage& r : records)
      ASSERT_TRUE(TMidiPlayer::Load(r)) << "tick " << r.tick;
  }

  bool Play() { return TMidiPlayer::Play(m_window, Offset); }

  struct TSentAt {
    uint32_t message;
    uint32_t time; // relative to Start
    bool operator==(const TSentAt&) const = default;
  };

  std::vector<TSentAt> Sent(const TRecordingMidiOutDriver* port) const {
    std::vector<TSentAt> out;
    for (const auto& s : port->Sent())
      out.push_back({s.message, s.time - Start});
    return out;
  }
};

// The message a device sees for a record: the low three bytes.
inline uint32_t DeviceBytes(const TMidiMessage& record) { return record.message.GetValue() & 0xFFFFFF; }

} // namespace seqrelay
