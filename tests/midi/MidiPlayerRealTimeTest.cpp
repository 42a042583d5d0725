// The player binding on the real path: the library loaded from the bin folder, the system timer, and
//  - a recording device, with the notifications reaching a Qt receiver on the UI thread by posted message;
//  - the synthesizer rendering into a WAV file, with a two-staff score played to its end.
#include "midi/MidiManager.h"
#include "midi/MidiPlayer.h"
#include "ntn/MidiFileBuf.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicScore.h"
#include "ntn/MusicStaff.h"
#include "ntn/PatchData.h"
#include "ntn/RestNote.h"
#include "platform/mmsystem/FluidSynthDevice.h"
#include "platform/mmsystem/MmTimer.h"

#include "PortTestUtil.h"
#include "common/QtTestApp.h"
#include "common/TwoBlockSong.h"
#include "ntn/ScriptedHost.h"
#include "player/WavReader.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <thread>

namespace {

constexpr unsigned Offset = 101;

TEST(RealTimePlayerBinding, NotificationsReachTheWindowOnTheUiThread) {
  TTempConfigDir config;
  TFakeDevices fakes{"Recorder"};
  config.WriteIni("[MIDI Out Ports]\n0=Recorder\n");
  InstallMmTimerService(nullptr);
  TMidiManager ports;
  ports.SetActive(true);
  TMidiPlayer player(&ports);
  player.SetTimer(1, 1);

  // Two blocks of distinct notes within 10 ticks: the second block is loaded while the first plays.
  TMidiFileBuf song;
  ASSERT_TRUE(FillTwoBlockSong(song));
  const int events = MidiBlockCapacity + 1;
  ASSERT_EQ(1, song.GetLastUsed());

  QObject window;
  QEventLoop loop;
  TPostedMessageQueue queue;
  TQtMessagePump pump(queue, &window);
  const auto uiThread = std::this_thread::get_id();
  std::vector<WPARAM> received;
  bool allOnUiThread = true;
  bool loaded = false;
  const HWND hwnd = queue.Register([&](unsigned message, WPARAM what, LPARAM) {
    EXPECT_EQ(WM_USER + Offset, message);
    allOnUiThread = allOnUiThread && std::this_thread::get_id() == uiThread;
    received.push_back(what);
    if (what == PlayerNotifyLoadNext) {
      loaded = player.LoadNextBlock() || loaded;
    } else if (what == PlayerNotifyEnd) {
      player.StopSong();
      loop.quit();
    }
  });
  QTimer::singleShot(10000, &loop, &QEventLoop::quit); // the guard against a song that never ends

  ASSERT_TRUE(player.PlaySong(hwnd, Offset, &song));
  loop.exec();

  EXPECT_EQ((std::vector<WPARAM>{PlayerNotifyLoadNext, PlayerNotifyLoadNext, PlayerNotifyEnd}), received);
  EXPECT_TRUE(allOnUiThread);
  EXPECT_TRUE(loaded);
  EXPECT_FALSE(player.IsPlaying());
  const auto sent = fakes[0].Sent();
  ASSERT_GE(sent.size(), static_cast<size_t>(events));
  for (int i = 0; i < events; ++i) // every note of both blocks, in order, then the stop's note offs
    EXPECT_EQ((0x90u | i / 128) | (i % 128) << 8 | 100 << 16, sent[i].message) << i;
}

// A staff on its own channel and port with a patch, holding the given items.
std::unique_ptr<TMusicStaff> Staff(int channel, int port, int patch, std::vector<std::unique_ptr<TNotatedItem>> items) {
  auto staff = std::make_unique<TMusicStaff>();
  staff->SetChannel(channel);
  staff->SetPort(port);
  staff->SetPatch(TBankSelect::Off, 0, patch);
  for (auto& item : items)
    staff->PutItem(std::move(item), staff->GetLastIndex());
  return staff;
}

// Two bars of 4/4: an eighth note at the bar's start (first) or in its middle, rests elsewhere.
std::vector<std::unique_ptr<TNotatedItem>> TwoBars(bool first, int position) {
  std::vector<std::unique_ptr<TNotatedItem>> items;
  for (int bar = 0; bar < 2; ++bar) {
    if (!first)
      items.push_back(std::make_unique<TRestNote>(DurHalf));
    items.push_back(std::make_unique<TMusicNote>(position, DurEighth));
    items.push_back(std::make_unique<TRestNote>(DurEighth));
    items.push_back(std::make_unique<TRestNote>(DurQuarter));
    if (first)
      items.push_back(std::make_unique<TRestNote>(DurHalf));
  }
  return items;
}

// Milliseconds from the first step to a tick at 120 beats per minute, as the player computes them.
uint32_t DueMs(uint32_t ticks) {
  constexpr uint32_t Tempo = 500000;
  return (Tempo / 192 * ticks + (Tempo % 192) * ticks / 192) / 1000;
}

TEST(RealTimePlayerBinding, TwoStaffScorePlaysThroughThePlayerWithOnsetsWhereTheScorePutsThem) {
  TTempConfigDir config;
  TScriptedHost host;
  const auto wav = std::filesystem::temp_directory_path() / ("qv-binding-" + std::to_string(::getpid()) + ".wav");
  ::setenv("QV_SYNTH_WAV", wav.c_str(), 1);
  InstallMmTimerService(nullptr);
  InstallSystemMidiOutDrivers();
  // Piano on port 0, the synthesizer by name; pizzicato strings on port 1, the mapper (which plays on
  // the synthesizer too, through a handle of its own).
  config.WriteIni("[MIDI Out Ports]\n0=FluidSynth GM Synthesizer\n1=MIDI Mapper\n");

  TMusicScore score(TSongInfo{});
  score.AddStaff(Staff(0, 0, 1, TwoBars(true, 0)));
  score.AddStaff(Staff(1, 1, 46, TwoBars(false, 2)));
  TMidiFileBuf song;
  ASSERT_EQ(4, song.Allocate(4));
  score.BuildMidiSong(song);
  ASSERT_FALSE(song.IsEmpty());

  TMidiManager ports;
  ports.SetActive(true);
  const uint32_t fileStart = timeGetTime(); // the synthesizer opened: the file's first frame
  ASSERT_EQ(0u, ports.TestPorts());
  TMidiPlayer player(&ports);
  player.SetTimer(1, 1);

  TPostedMessageQueue queue;
  bool ended = false;
  const HWND window = queue.Register([&](unsigned, WPARAM what, LPARAM) {
    if (what == PlayerNotifyLoadNext)
      player.LoadNextBlock();
    if (what == PlayerNotifyEnd)
      ended = true;
  });
  const uint32_t before = timeGetTime();
  ASSERT_TRUE(player.PlaySong(window, Offset, &song));
  const uint32_t after = timeGetTime();
  for (int i = 0; i < 800 && !ended; ++i) {
    queue.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(ended);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  player.StopSong();
  ports.SetActive(false); // closing the synthesizer finishes the file
  ::unsetenv("QV_SYNTH_WAV");

  const TWavAudio audio = ReadWav(wav.string());
  std::filesystem::remove(wav);
  ASSERT_EQ(44100u, audio.rate);
  const int peak = PeakLevel(audio);
  ASSERT_GT(peak, 1000);
  const auto onsets = Onsets(audio, peak / 20);
  // Piano at the start of each bar, strings in its middle.
  const uint32_t ticks[] = {0, 384, 768, 1152};
  ASSERT_EQ(std::size(ticks), onsets.size());
  const double firstStep = (before + after) / 2.0 + 550 - fileStart;
  for (size_t i = 0; i < std::size(ticks); ++i) {
    const double heard = onsets[i] * 1000.0 / audio.rate;
    EXPECT_NEAR(firstStep + DueMs(ticks[i]), heard, 6.0) << "note " << i;
  }
}

} // namespace
