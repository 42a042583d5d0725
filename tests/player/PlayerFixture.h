// Loads libqvmidi95.so from the bin folder for each test, as the editor does, and gives it fake devices,
// a hand-moved timer and a notification window whose messages the test pumps.
#pragma once

#include "midi/PlayerLayouts.h"
#include "platform/mmsystem/MidiOutDevices.h"
#include "platform/mmsystem/MmTimer.h"
#include "platform/mmsystem/RecordingMidiOut.h"
#include "platform/win/PostMessage.h"
#include "platform/win/SharedLibrary.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

inline std::string PlayerLibraryPath() { return std::string(QV_BIN_DIR) + "/libqvmidi95.so"; }

// A block built record by record.
class TBlock {
public:
  TBlock() : m_block(std::make_unique<TMidiSongEventBuf>()) {}
  TBlock& Channel(int32_t tick, int command, int port, int channel, int data1, int data2) {
    TMidiMessage m;
    m.tick = tick;
    m.message.Init(command, port, channel, data1, data2);
    return Add(m);
  }
  TBlock& NoteOn(int32_t tick, int note, int velocity = 100, int port = 0, int channel = 0) {
    return Channel(tick, MidiNoteOn, port, channel, note, velocity);
  }
  TBlock& NoteOff(int32_t tick, int note, int port = 0, int channel = 0) {
    return Channel(tick, MidiNoteOff, port, channel, note, 0);
  }
  TBlock& Tempo(int32_t tick, int bpm) {
    TMidiMessage m;
    m.tick = tick;
    m.message = TRawEventTempo().Init(bpm);
    return Add(m);
  }
  TBlock& Pause(int32_t tick, int hold) {
    TMidiMessage m;
    m.tick = tick;
    m.message = TRawEventPause().Init(hold);
    return Add(m);
  }
  TBlock& Add(const TMidiMessage& m) {
    m_block->records[m_block->count++] = m;
    return *this;
  }
  TMidiSongEventBuf* Get() { return m_block.get(); }

private:
  std::unique_ptr<TMidiSongEventBuf> m_block;
};

class PlayerTest : public ::testing::Test {
protected:
  static constexpr uint32_t Start = 100000;
  static constexpr unsigned Offset = 101;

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
    });

    ASSERT_TRUE(m_library.Load(PlayerLibraryPath())) << m_library.GetError();
    m_play = m_library.Find<TPlayProc>("Play");
    m_load = m_library.Find<TLoadProc>("Load");
    m_stop = m_library.Find<TStopProc>("Stop");
    m_isPlaying = m_library.Find<TIsPlayingProc>("IsPlaying");
    m_getSPP = m_library.Find<TGetSPPProc>("GetSPP");
    ASSERT_TRUE(m_play && m_load && m_stop && m_isPlaying && m_getSPP);
  }

  void TearDown() override {
    if (m_stop)
      m_stop();
    m_library.Free();
    InstallMmTimerService(nullptr);
    InstallSystemMidiOutDrivers();
  }

  PlayParams Params(unsigned period = 2, unsigned resolution = 1) const {
    PlayParams p{};
    p.hMidiOut[0] = m_handles[0];
    p.hMidiOut[1] = m_handles[1];
    p.timerPeriod = period;
    p.timerResolution = resolution;
    p.window = m_window;
    p.messageOffset = Offset;
    return p;
  }

  bool Play(const TMidiSongEventBuf* block, unsigned period = 2) {
    const PlayParams p = Params(period);
    return m_play(&p, block) == 1;
  }

  // Moves time on, delivering the notifications as they are posted.
  void Advance(uint32_t ms) {
    for (uint32_t i = 0; i < ms; ++i) {
      m_timer.Advance(1);
      m_queue.Pump();
    }
  }

  // Times (relative to Start) at which the port received each message.
  std::vector<uint32_t> SentTimes(const TRecordingMidiOutDriver* port) const {
    std::vector<uint32_t> out;
    for (const auto& s : port->Sent())
      out.push_back(s.time - Start);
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
  TSharedLibrary m_library;
  TPlayProc m_play = nullptr;
  TLoadProc m_load = nullptr;
  TStopProc m_stop = nullptr;
  TIsPlayingProc m_isPlaying = nullptr;
  TGetSPPProc m_getSPP = nullptr;
};
