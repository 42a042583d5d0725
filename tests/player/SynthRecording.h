// The software synthesizer (device 0) rendering in real time into a temporary WAV file, on the machine's
// own timer, and the note onsets heard in what it rendered.
#pragma once

#include "WavReader.h"
#include "platform/mmsystem/MidiOutDevices.h"
#include "platform/mmsystem/MmSystem.h"
#include "platform/mmsystem/MmTimer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

class TSynthRecording {
public:
  // Installs the machine's timer and devices and opens the synthesizer into a file named after `name`.
  explicit TSynthRecording(const std::string& name)
      : m_path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".wav")) {
    ::setenv("QV_SYNTH_WAV", m_path.c_str(), 1);
    InstallMmTimerService(nullptr);
    InstallSystemMidiOutDrivers();
    m_openResult = midiOutOpen(&m_device, 0);
    m_fileStart = timeGetTime();
  }
  ~TSynthRecording() {
    Close();
    std::filesystem::remove(m_path);
  }
  TSynthRecording(const TSynthRecording&) = delete;
  TSynthRecording& operator=(const TSynthRecording&) = delete;

  MMRESULT OpenResult() const { return m_openResult; }
  HMIDIOUT Device() const { return m_device; }
  // The file's first frame on the clock of timeGetTime, within a millisecond.
  uint32_t FileStart() const { return m_fileStart; }

  // Closes the synthesizer, which ends the file, and returns the times (ms from the file's start) at which
  // the sound rises above a twentieth of its peak after at least 100 ms below it. Empty, with a failure
  // reported, when the file is not 44.1 kHz audio or holds no sound.
  std::vector<double> OnsetTimes() {
    Close();
    const TWavAudio audio = ReadWav(m_path.string());
    if (audio.rate != 44100) {
      ADD_FAILURE() << "no 44.1 kHz audio in " << m_path;
      return {};
    }
    const int peak = PeakLevel(audio);
    if (peak <= 1000) {
      ADD_FAILURE() << "no sound in " << m_path << " (peak " << peak << ")";
      return {};
    }
    std::vector<double> times;
    for (size_t frame : Onsets(audio, peak / 20))
      times.push_back(frame * 1000.0 / audio.rate);
    return times;
  }

  // Closes the synthesizer and checks that one onset is heard per note, each within 5 ms of its time:
  // due[i] ms after the first step, which a play library schedules 550 ms after a Play that read the clock
  // between `before` and `after`.
  void ExpectNotesOnSchedule(uint32_t before, uint32_t after, const std::vector<uint32_t>& due) {
    const std::vector<double> heard = OnsetTimes();
    ASSERT_EQ(due.size(), heard.size());
    const double firstStep = (before + after) / 2.0 + 550 - m_fileStart;
    for (size_t i = 0; i < due.size(); ++i)
      EXPECT_NEAR(firstStep + due[i], heard[i], 5.0) << "note " << i;
  }

private:
  void Close() {
    if (!m_device)
      return;
    midiOutClose(m_device);
    m_device = 0;
    ::unsetenv("QV_SYNTH_WAV");
    InstallSystemMidiOutDrivers();
  }

  std::filesystem::path m_path;
  MMRESULT m_openResult = MMSYSERR_ERROR;
  HMIDIOUT m_device = 0;
  uint32_t m_fileStart = 0;
};
