// The whole real path: the library loaded by path, the system timer, the FluidSynth device rendering
// into a WAV file; the note onsets found in the audio must lie on their scheduled times.
#include "PlayerFixture.h"
#include "SynthRecording.h"

#include <chrono>
#include <thread>

namespace {

constexpr int Notes = 8;
constexpr int Spacing = 96; // ticks: 250 ms at 120 bpm, 187 ms at 160 bpm

TEST(RealTimePlayerSynth, OnsetsInTheRenderedAudioMatchTheSchedule) {
  TSynthRecording recording("qv-player");
  ASSERT_EQ(MMSYSERR_NOERROR, recording.OpenResult());

  TSharedLibrary library(PlayerLibraryPath());
  ASSERT_TRUE(library.IsLoaded()) << library.GetError();
  auto play = library.Find<TPlayProc>("Play");
  auto load = library.Find<TLoadProc>("Load");
  auto stop = library.Find<TStopProc>("Stop");
  ASSERT_TRUE(play && load && stop);

  // Claves on the drum channel: a short, sharp sound. Half the notes at 120 bpm, then 160 bpm, and the
  // second half in a second block, so that the switch is on the real path too.
  TBlock first, second;
  for (int i = 0; i < Notes; ++i) {
    TBlock& b = i < Notes / 2 ? first : second;
    const int32_t tick = i * Spacing;
    if (i == Notes / 2)
      b.Tempo(tick, 160);
    b.NoteOn(tick, 75, 127, 0, 9).NoteOff(tick + 24, 75, 0, 9);
  }
  // ms after the first step: 250 per note at 120 bpm; from tick 384 on, 96 ticks are 187.5 ms at
  // 160 bpm, counted from the tempo change and truncated.
  const std::vector<uint32_t> due = {0, 250, 500, 750, 1000, 1187, 1375, 1562};

  TPostedMessageQueue queue;
  int loads = 0;
  bool ended = false;
  const HWND window = queue.Register([&](unsigned, WPARAM what, LPARAM) {
    if (what == PlayerNotifyLoadNext && loads++ == 0) {
      EXPECT_EQ(1, load(second.Get()));
    }
    if (what == PlayerNotifyEnd)
      ended = true;
  });
  PlayParams params{};
  params.hMidiOut[0] = recording.Device();
  params.timerPeriod = 1;
  params.timerResolution = 1;
  params.window = window;
  params.messageOffset = 101;
  const uint32_t before = timeGetTime();
  ASSERT_EQ(1, play(&params, first.Get()));
  const uint32_t after = timeGetTime();
  for (int i = 0; i < 400 && !ended; ++i) {
    queue.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(ended);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  stop();

  recording.ExpectNotesOnSchedule(before, after, due);
}

} // namespace
