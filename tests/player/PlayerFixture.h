// Loads libqvmidi95.so from the bin folder for each test, as the editor does, on the fake devices, timer
// and notification window of PlayDevicesFixture.h.
#pragma once

#include "PlayDevicesFixture.h"
#include "midi/PlayerLayouts.h"
#include "platform/win/SharedLibrary.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Builds song blocks and plays them through functions looked up by name in the loaded library.
// TBlock fills a TMidiSongEventBuf by chained calls, and PlayerTest hands it to the library with
// PlayParams that point at the base fixture's devices and window. Setup runs devices and timer
// first, library second; teardown runs in reverse.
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
    // Records stay in the order of the calls; nothing sorts them by tick.
    m_block->records[m_block->count++] = m;
    return *this;
  }
  TMidiSongEventBuf* Get() { return m_block.get(); }

private:
  std::unique_ptr<TMidiSongEventBuf> m_block;
};

class PlayerTest : public PlayDevicesTest {
protected:
  void SetUp() override {
    PlayDevicesTest::SetUp();
    // An ASSERT in the base SetUp returns only from that function, so a fatal failure there has to
    // be noticed here.
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(m_library.Load(PlayerLibraryPath())) << m_library.GetError();
    m_play = m_library.Find<TPlayProc>("Play");
    m_load = m_library.Find<TLoadProc>("Load");
    m_stop = m_library.Find<TStopProc>("Stop");
    m_isPlaying = m_library.Find<TIsPlayingProc>("IsPlaying");
    m_getSPP = m_library.Find<TGetSPPProc>("GetSPP");
    ASSERT_TRUE(m_play && m_load && m_stop && m_isPlaying && m_getSPP);
  }

  void TearDown() override {
    // Null when SetUp failed before the lookup, or when a test unloaded the library itself and
    // cleared the pointer.
    if (m_stop)
      m_stop();
    // Unloading may still stop a play and send note offs, so the timer and ports must outlive the
    // library.
    m_library.Free();
    PlayDevicesTest::TearDown();
  }

  // Returned by value, so a test can spoil one field and leave the rest valid.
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

  TSharedLibrary m_library;
  TPlayProc m_play = nullptr;
  TLoadProc m_load = nullptr;
  TStopProc m_stop = nullptr;
  TIsPlayingProc m_isPlaying = nullptr;
  TGetSPPProc m_getSPP = nullptr;
};
