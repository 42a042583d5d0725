// The older play library with fake devices on ports 0 and 1, a hand-moved timer and a notification window
// whose messages the test pumps. The player is one per process: each test starts from TMidiPlayer::Init.
#pragma once

#include "platform/mmsystem/MidiOutDevices.h"
#include "platform/mmsystem/MmTimer.h"
#include "platform/mmsystem/RecordingMidiOut.h"
#include "platform/win/PostMessage.h"
#include "seqrelay/MidiPlayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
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

class RelayTest : public ::testing::Test {
protected:
  static constexpr uint32_t Start = 100000;
  static constexpr unsigned Offset = 77;

  void SetUp() override {
    auto port0 = std::make_unique<TRecordingMidiOutDriver>("Port Zero");
    auto port1 = std::make_unique<TRecordingMidiOutDriver>("Port One");
    m_port0 = port0.get();
    m_port1 = port1.get();
    std::vector<std::unique_ptr<TMidiOutDriver>> drivers;
    drivers.push_back(std::move(port0));
    drivers.push_back(std::move(port1));
    InstallMidiOutDrivers(std::move(drivers));
    ASSERT_EQ(MMSYSERR_NOERROR, midiOutOpen(&m_handles[0], 0));
    ASSERT_EQ(MMSYSERR_NOERROR, midiOutOpen(&m_handles[1], 1));
    InstallMmTimerService(&m_timer);

    m_window = m_queue.Register([this](unsigned message, WPARAM w, LPARAM l) {
      EXPECT_EQ(WM_USER + Offset, message);
      EXPECT_EQ(0, l);
      m_notes.push_back({static_cast<unsigned>(w), m_timer.GetTime()});
      if (m_onNote)
        m_onNote(static_cast<unsigned>(w));
    });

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
    InstallMmTimerService(nullptr);
    InstallSystemMidiOutDrivers();
  }

  // Loads each record with TMidiPlayer::Load; every one must be taken.
  static void LoadAll(const std::vector<TMidiMessage>& records) {
    for (const TMidiMessage& r : records)
      ASSERT_TRUE(TMidiPlayer::Load(r)) << "tick " << r.tick;
  }

  bool Play() { return TMidiPlayer::Play(m_window, Offset); }

  // Moves time on, delivering the notifications as they are posted.
  void Advance(uint32_t ms) {
    for (uint32_t i = 0; i < ms; ++i) {
      m_timer.Advance(1);
      m_queue.Pump();
    }
  }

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

  struct TNote {
    unsigned what;
    uint32_t time;
  };

  TManualMmTimer m_timer{Start};
  TRecordingMidiOutDriver* m_port0 = nullptr;
  TRecordingMidiOutDriver* m_port1 = nullptr;
  HMIDIOUT m_handles[2] = {};
  TPostedMessageQueue m_queue;
  HWND m_window = 0;
  std::vector<TNote> m_notes;
  std::function<void(unsigned)> m_onNote;
};

// The message a device sees for a record: the low three bytes.
inline uint32_t DeviceBytes(const TMidiMessage& record) { return record.message.GetValue() & 0xFFFFFF; }

} // namespace seqrelay
