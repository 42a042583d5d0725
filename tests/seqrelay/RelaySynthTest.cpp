// The whole real path: the system timer, the FluidSynth device rendering into a WAV file, two buffers in
// turn; the note onsets found in the audio must lie on their scheduled times.
#include "RelayFixture.h"
#include "player/SynthRecording.h"

#include <chrono>
#include <thread>

namespace seqrelay {
namespace {

constexpr int Notes = 8;
constexpr int Spacing = 96; // ticks: 250 ms at 120 bpm, 187 ms at 160 bpm

TEST(RealTimeSeqRelaySynth, TwoBuffersPlayOnScheduleThroughTheSynthesizer) {
  TSynthRecording recording("qv-seqrelay");
  ASSERT_EQ(MMSYSERR_NOERROR, recording.OpenResult());
  TMidiPlayer::Init();
  TMidiPlayer::SetOutDevice(0, recording.Device());
  TMidiPlayer::SetTimerData(1, 1);

  // Claves on the drum channel: a short, sharp sound. The first half at 120 bpm in Buf1, loaded before
  // Play; the second half at 160 bpm in Buf2, loaded once the play runs.
  std::vector<TMidiMessage> second;
  for (int i = 0; i < Notes; ++i) {
    const int32_t tick = i * Spacing;
    std::vector<TMidiMessage> records;
    if (i == Notes / 2)
      records.push_back(Tempo(tick, 160));
    records.push_back(NoteOn(tick, 75, 127, 0, 9));
    records.push_back(NoteOff(tick + 24, 75, 0, 9));
    for (const auto& r : records) {
      if (i < Notes / 2)
        ASSERT_TRUE(TMidiPlayer::Load(r));
      else
        second.push_back(r);
    }
  }
  // ms after the first step: 250 per note at 120 bpm; from tick 384 on, 96 ticks are 187.5 ms at
  // 160 bpm, counted from the tempo change and truncated.
  const std::vector<uint32_t> due = {0, 250, 500, 750, 1000, 1187, 1375, 1562};

  TPostedMessageQueue queue;
  int switches = 0;
  bool ended = false;
  const HWND window = queue.Register([&](unsigned, WPARAM what, LPARAM) {
    if (what == TMidiPlayer::NotifyLoadNext)
      ++switches;
    if (what == TMidiPlayer::NotifyEnd)
      ended = true;
  });
  const uint32_t before = timeGetTime();
  ASSERT_TRUE(TMidiPlayer::Play(window, 101));
  const uint32_t after = timeGetTime();
  for (const auto& r : second)
    ASSERT_TRUE(TMidiPlayer::Load(r));
  for (int i = 0; i < 400 && !ended; ++i) {
    queue.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(1, switches);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  TMidiPlayer::Stop();
  TMidiPlayer::SetOutDevice(0, 0);
  TMidiPlayer::SetTimerData(2, 1);

  recording.ExpectNotesOnSchedule(before, after, due);
}

} // namespace
} // namespace seqrelay
