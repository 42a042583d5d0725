// Records loaded one by one while the system timer plays: the loader and the timer's buffer switches run
// on two threads, and every record taken must reach the device once, in order.
#include "RelayFixture.h"

#include <chrono>
#include <thread>

namespace seqrelay {
namespace {

TEST(RealTimeSeqRelayLoad, RecordsLoadedDuringPlayArriveOnceInOrder) {
  constexpr int Records = 4000;
  // The clock stops on every event tick, one tick per timer step of 1 ms: eight records to a tick, so that
  // a buffer lasts 128 ms.
  constexpr int PerTick = 8;
  auto driver = std::make_unique<TRecordingMidiOutDriver>("Recorder");
  TRecordingMidiOutDriver* recorder = driver.get();
  std::vector<std::unique_ptr<TMidiOutDriver>> drivers;
  drivers.push_back(std::move(driver));
  InstallMidiOutDrivers(std::move(drivers));
  InstallMmTimerService(nullptr);
  HMIDIOUT device = 0;
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutOpen(&device, 0));
  TMidiPlayer::Init();
  TMidiPlayer::SetOutDevice(0, device);
  TMidiPlayer::SetTimerData(1, 1);

  // Record n > 0 carries n in a controller's number and value. The tempo record ahead of them (60000 bpm:
  // every step is due at once) keeps the pre-roll from sending them all before the timer starts.
  auto record = [](int n) {
    return n == 0 ? Tempo(0, 60000) : Channel(n / PerTick + 1, MidiControlChange, 0, 0, n & 127, n >> 7);
  };
  int next = 0;
  while (next < TMidiDataBuf::Capacity)
    ASSERT_TRUE(TMidiPlayer::Load(record(next++)));

  TPostedMessageQueue queue;
  bool ended = false;
  const HWND window = queue.Register([&](unsigned, WPARAM what, LPARAM) { ended |= what == TMidiPlayer::NotifyEnd; });
  ASSERT_TRUE(TMidiPlayer::Play(window, 101));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    if (next < Records && TMidiPlayer::Load(record(next)))
      ++next;
    else
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    queue.Pump();
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(Records, next);
  TMidiPlayer::Stop();
  TMidiPlayer::SetOutDevice(0, 0);
  TMidiPlayer::SetTimerData(2, 1);
  TMidiPlayer::Init();
  midiOutClose(device);

  const auto sent = recorder->Sent();
  InstallSystemMidiOutDrivers();
  // After the records, the reset of the port at Stop: two controllers on each of 16 channels.
  ASSERT_EQ(static_cast<size_t>(Records - 1 + 32), sent.size());
  for (int n = 1; n < Records; ++n) {
    ASSERT_EQ(DeviceBytes(record(n)), sent[n - 1].message) << "record " << n;
  }
}

} // namespace
} // namespace seqrelay
