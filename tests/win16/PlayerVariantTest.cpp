// The 16-bit player binding: the records it hands over, the library it binds (libqvmidi.so, upper-case
// exports) and a song played through it on a recording device under a hand-moved timer.
#include "midi/MidiManager.h"
#include "midi/MidiPlayer.h"
#include "midi/PlayerLayouts.h"
#include "ntn/MidiFileBuf.h"
#include "platform/mmsystem/MidiOutDevices.h"
#include "platform/mmsystem/MmTimer.h"
#include "platform/mmsystem/RecordingMidiOut.h"
#include "platform/win/SharedLibrary.h"
#include "platform/win/Version.h"

#include "common/TempConfigDir.h"
#include "common/TwoBlockSong.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The player's notifications are expected as WM_USER plus this number.
constexpr unsigned Offset = 101;

std::string VariantLibrary() { return std::string(QV_BIN_DIR) + "/libqvmidi.so"; }

TEST(PlayerVariantLayout, NarrowedRecordsHaveTheFieldsAtTheirOffsets) {
  PlayParams wide{};
  // Each port gets a different value, so swapped or shifted handles would show.
  for (int port = 0; port < 16; ++port)
    wide.hMidiOut[port] = static_cast<uint32_t>(port + 1);
  wide.timerPeriod = 6;
  wide.timerResolution = 3;
  wide.window = 0x1234;
  wide.messageOffset = 101;
  const PlayParams16 narrow = NarrowPlayParams(wide);
  uint8_t bytes[sizeof narrow];
  // Copied to plain bytes, the record is checked by position and not by field name, which is what
  // a library built separately depends on.
  std::memcpy(bytes, &narrow, sizeof narrow);
  auto word = [&](int offset) { return static_cast<unsigned>(bytes[offset] | bytes[offset + 1] << 8); };
  for (int port = 0; port < 16; ++port)
    EXPECT_EQ(static_cast<unsigned>(port + 1), word(2 * port));
  // Sixteen handles of two bytes fill offsets 0 to 0x1F, so the period starts at 0x20 and the
  // other fields follow two bytes apart.
  EXPECT_EQ(6u, word(0x20));
  EXPECT_EQ(3u, word(0x22));
  EXPECT_EQ(0x1234u, word(0x24));
  EXPECT_EQ(101u, word(0x26));

  // The comparison covers the whole record, so a field lost or changed on the way there and back
  // would be noticed.
  const PlayParams back = WidenPlayParams(narrow);
  EXPECT_EQ(0, std::memcmp(&back, &wide, sizeof wide));

  auto block = std::make_unique<TMidiSongEventBuf>();
  block->count = 2;
  block->records[0].tick = 7;
  block->records[0].message.Init(MidiNoteOn, 0, 0, 60, 100);
  block->records[1].tick = 0x10000; // ticks keep their 32 bits in both forms
  auto narrowBlock = std::make_unique<TMidiSongEventBuf16>();
  NarrowBlock(*block, *narrowBlock);
  uint8_t head[10];
  std::memcpy(head, narrowBlock.get(), sizeof head);
  EXPECT_EQ(2, head[0] | head[1] << 8);
  EXPECT_EQ(7, head[2]); // the first record's tick right behind the count
  const auto* narrowBytes = reinterpret_cast<const uint8_t*>(narrowBlock.get());
  // The records start at byte 2 without padding behind the 16-bit count, and each one has the same
  // bytes in both forms. The second is therefore one record size further on.
  EXPECT_EQ(0, std::memcmp(narrowBytes + 2 + sizeof(TMidiMessage), &block->records[1], sizeof(TMidiMessage)));

  auto wideAgain = std::make_unique<TMidiSongEventBuf>();
  WidenBlock(*narrowBlock, *wideAgain);
  EXPECT_EQ(2, wideAgain->count);
  // Only the two records the count covers are compared; nothing is claimed about the rest of the
  // block.
  EXPECT_EQ(0, std::memcmp(wideAgain->records, block->records, 2 * sizeof(TMidiMessage)));
}

TEST(PlayerVariantLayout, ValuesTheNarrowFieldsCannotHoldAreNotWrappedIntoOthers) {
  PlayParams wide{};
  wide.window = 0x10001; // would wrap to window 1
  // Cut to 16 bits this would become handle 5. A value that does not fit has to turn into 0
  // instead, so that no other port is addressed by mistake.
  wide.hMidiOut[3] = 0x20005;
  const PlayParams16 narrow = NarrowPlayParams(wide);
  EXPECT_EQ(0, narrow.window);
  EXPECT_EQ(0, narrow.hMidiOut[3]);

  auto block = std::make_unique<TMidiSongEventBuf>();
  auto narrowBlock = std::make_unique<TMidiSongEventBuf16>();
  // A count outside the range has to stay recognisable as such: cutting it down to the capacity
  // would make a bad block look like a full one.
  for (const int32_t count : {-1, MidiBlockCapacity + 1}) {
    block->count = count;
    NarrowBlock(*block, *narrowBlock);
    EXPECT_GT(narrowBlock->count, MidiBlockCapacity) << count; // a count the player refuses
  }
}

TEST(PlayerVariantLibrary, ExportsOnlyTheUpperCaseNames) {
  TSharedLibrary library;
  ASSERT_TRUE(library.Load(VariantLibrary())) << library.GetError();
  for (const char* name : {"PLAY", "LOAD", "STOP", "ISPLAYING", "GETSPP", "CONDUCTOR", "WEP"})
    EXPECT_NE(nullptr, library.Find(name)) << name;
  // The lookup depends on the case of the letters, so code that asks for the mixed-case names
  // finds nothing in this library.
  for (const char* name : {"Play", "Load", "Stop", "IsPlaying", "GetSPP", "Conductor", "DllEntryPoint"})
    EXPECT_EQ(nullptr, library.Find(name)) << name;
}

TEST(PlayerVariantLibrary, RefusesBlocksWithoutRecordsOrBeyondTheCapacity) {
  TSharedLibrary library;
  ASSERT_TRUE(library.Load(VariantLibrary())) << library.GetError();
  // The type given here is not checked against the export; it has to match the library's real
  // signature and the 16-bit records.
  const auto play = library.Find<TPlayProc16>("PLAY");
  const auto wep = library.Find<TWepProc>("WEP");
  ASSERT_TRUE(play && wep);
  PlayParams16 params{};
  // The window is not zero, so that the refusals in the loop come from the record count.
  params.window = 1;
  params.messageOffset = Offset;
  auto block = std::make_unique<TMidiSongEventBuf16>();
  for (const uint16_t count : {uint16_t{0}, uint16_t{MidiBlockCapacity + 1}, uint16_t{0xFFFF}}) {
    block->count = count;
    EXPECT_EQ(0, play(&params, block.get())) << count;
  }
  EXPECT_EQ(0, play(nullptr, block.get()));
  EXPECT_EQ(1, wep(0));
}

// Processor flags and the timer defaults they give.
struct TProcessorCase {
  uint32_t flags;
  int period;
  int resolution;
};

class TimerDefaultsByProcessor : public ::testing::TestWithParam<TProcessorCase> {
protected:
  // The flags are global to the process, so they are put back for the tests that run afterwards.
  void TearDown() override { SetWinFlags(DefaultWinFlags); }
};

TEST_P(TimerDefaultsByProcessor, GiveThePeriodAndResolution) {
  SetWinFlags(GetParam().flags);
  // Zero is not expected in any case, so a value the call leaves unset would be seen.
  int period = 0;
  int resolution = 0;
  GetDefaultTimerData(period, resolution);
  EXPECT_EQ(GetParam().period, period);
  EXPECT_EQ(GetParam().resolution, resolution);
}

// With both CPU flags set the 486 decides, giving 4 and 2; a 386 alone gives 6 and 3. A 286 and a
// machine without flags share 2 and 1.
INSTANTIATE_TEST_SUITE_P(Processors, TimerDefaultsByProcessor,
                         ::testing::Values(TProcessorCase{DefaultWinFlags, 4, 2},
                                           TProcessorCase{WF_PMODE | WF_CPU486 | WF_CPU386, 4, 2},
                                           TProcessorCase{WF_PMODE | WF_CPU386 | WF_ENHANCED, 6, 3},
                                           TProcessorCase{WF_PMODE | WF_CPU286, 2, 1}, TProcessorCase{0, 2, 1}));

// A recording device as port 0 (named in the ini file) and a timer moved by hand.
class PlayerVariant : public TTempConfigDir {
protected:
  static constexpr uint32_t Start = 100000;

  void SetUp() override {
    // The base comes first because WriteFile below needs its temporary directory.
    TTempConfigDir::SetUp();
    auto recorder = std::make_unique<TRecordingMidiOutDriver>("Recorder");
    // The plain pointer is taken before the driver is moved away. The installed list owns the
    // driver, so the pointer is good only while that list is installed.
    m_recorder = recorder.get();
    std::vector<std::unique_ptr<TMidiOutDriver>> drivers;
    drivers.push_back(std::move(recorder));
    InstallMidiOutDrivers(std::move(drivers));
    // The name in the ini file has to be the one given to the driver, or port 0 would not lead to
    // the recorder.
    WriteFile("QVR.INI", "[MIDI Out Ports]\n0=Recorder\n");
    InstallMmTimerService(&m_timer);
  }
  void TearDown() override {
    // The service is withdrawn first, since the timer is a member and ends with the fixture.
    // Replacing the drivers then makes m_recorder unusable.
    InstallMmTimerService(nullptr);
    InstallSystemMidiOutDrivers();
    SetWinFlags(DefaultWinFlags);
    TTempConfigDir::TearDown();
  }

  TManualMmTimer m_timer{Start};
  TRecordingMidiOutDriver* m_recorder = nullptr;
};

TEST_F(PlayerVariant, ASongOfTwoBlocksPlaysThroughTheVariantLibraryToItsEnd) {
  TMidiManager ports;
  ports.SetActive(true);
  TMidiPlayer player(&ports);
  // With a period of one millisecond, each Advance(1) in the loop below moves the time by one full
  // timer period.
  player.SetTimer(1, 1);

  // More notes than a block holds: the second block goes through LOAD while the first plays.
  TMidiFileBuf song;
  ASSERT_TRUE(FillTwoBlockSong(song));
  // One event more than the capacity, so the second block holds a single note.
  const int events = MidiBlockCapacity + 1;

  TPostedMessageQueue queue;
  std::vector<WPARAM> received;
  const HWND window = queue.Register([&](unsigned message, WPARAM what, LPARAM) {
    EXPECT_EQ(WM_USER + Offset, message);
    received.push_back(what);
    // The handler answers as the program's window would: it supplies the next block on request and
    // stops the song at the end message, which is what ends the loop below.
    if (what == PlayerNotifyLoadNext)
      EXPECT_TRUE(player.LoadNextBlock());
    else if (what == PlayerNotifyEnd)
      player.StopSong();
  });

  ASSERT_TRUE(player.PlaySong(window, Offset, &song));
  EXPECT_TRUE(player.IsPlaying());
  // The limit of 5000 steps ends the test if the end message never comes. The messages are pumped
  // after every step so that a request is answered before time moves on.
  for (int ms = 0; ms < 5000 && player.IsPlaying(); ++ms) {
    m_timer.Advance(1);
    queue.Pump();
  }

  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ((std::vector<WPARAM>{PlayerNotifyLoadNext, PlayerNotifyLoadNext, PlayerNotifyEnd}), received);
  const auto sent = m_recorder->Sent();
  // Stopping may send more messages behind the notes, so the number is a lower bound.
  ASSERT_GE(sent.size(), static_cast<size_t>(events));
  // The channel is i / 128 and the note i % 128, with velocity 100. For i = 130 that is channel 1
  // and note 2, packed as 0x640291.
  for (int i = 0; i < events; ++i) // every note of both blocks in order, then the stop's note offs
    EXPECT_EQ((0x90u | i / 128) | (i % 128) << 8 | 100 << 16, sent[i].message) << i;
}

TEST_F(PlayerVariant, AWindowTheSixteenBitFieldCannotHoldIsRefusedBeforeTheLibrary) {
  TMidiPlayer player(nullptr);
  TMidiFileBuf song;
  // The song is given one valid event, so that the refusal below is due to the window and not to
  // an empty song.
  ASSERT_EQ(1, song.Allocate(1));
  TMidiMessage event;
  event.message.Init(MidiNoteOn, 0, 0, 60, 100);
  ASSERT_FALSE(song.AddEvent(event));
  EXPECT_FALSE(player.PlaySong(0x10001, Offset, &song)); // would be window 1 once cut to 16 bits
  EXPECT_FALSE(player.IsPlaying());
}

TEST_F(PlayerVariant, ABindingOnA386StartsWithTheTimerSixAndThree) {
  // The flags have to be set before the player is built, because it takes its timer defaults at
  // construction.
  SetWinFlags(WF_PMODE | WF_CPU386 | WF_ENHANCED);
  TMidiPlayer player(nullptr);
  EXPECT_EQ(6, player.GetTimerPeriod());
  EXPECT_EQ(3, player.GetTimerResolution());
}

} // namespace
