// What the tests of both play libraries stand on: recording devices 0 and 1, opened; a hand-moved timer
// from Start; a notification window whose messages Advance delivers as time moves on.
#pragma once

#include "platform/mmsystem/MidiOutDevices.h"
#include "platform/mmsystem/MmTimer.h"
#include "platform/mmsystem/RecordingMidiOut.h"
#include "platform/win/PostMessage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class PlayDevicesTest : public ::testing::Test {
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
      if (m_onNote)
        m_onNote(static_cast<unsigned>(w));
    });
  }

  void TearDown() override {
    InstallMmTimerService(nullptr);
    InstallSystemMidiOutDrivers();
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
  // Called with each notification's wParam as it is delivered.
  std::function<void(unsigned)> m_onNote;
};
