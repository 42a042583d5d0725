// The player binding against a stub library that records its calls: the block protocol, refused blocks,
// empty songs, the parameter block's bytes, missing exports, a missing library and the timer settings.
#include "midi/MidiPlayer.h"
#include "midi/MidiManager.h"
#include "ntn/MidiFileBuf.h"

#include "PortTestUtil.h"
#include "stub/StubPlayer.h"

#include <cstring>
#include <filesystem>

namespace {

// The variant picks the stub build. The path starts from the module directory because the player
// refuses one that isn't absolute.
std::string StubPath(const char* variant) {
  return std::string(QV_TEST_MODULE_DIR) + "/libqvstubplayer-" + variant + ".so";
}

// The stub's log, through a handle of its own on the library the player loaded.
class TStubLog {
public:
  // This handle keeps the stub mapped after a player is gone, so a test can still read the counts
  // then, as the destruction test does. It works only while both handles reach the same loaded
  // copy, so the path must match the one given to the player.
  explicit TStubLog(const char* variant) : m_library(StubPath(variant)) {
    // If the export or the library is not there, m_log stays null. operator-> doesn't check for
    // that, so call IsLoaded first.
    auto log = m_library.Find<TStubPlayerLogProc>("StubPlayerLog");
    if (log) {
      m_log = log();
      *m_log = TStubPlayerLog{};
    }
  }
  TStubPlayerLog* operator->() const { return m_log; }
  bool IsLoaded() const { return m_log != nullptr; }

private:
  TSharedLibrary m_library;
  TStubPlayerLog* m_log = nullptr;
};

// A song of `blocks` used blocks of distinct notes.
void FillSong(TMidiFileBuf& song, int blocks) {
  ASSERT_EQ(blocks, song.Allocate(blocks));
  // Fills every block but the last and puts a single event in that one: 3 blocks take 2 *
  // MidiBlockCapacity + 1 events. One event fewer would leave the last block unused.
  const int events = (blocks - 1) * MidiBlockCapacity + 1;
  for (int i = 0; i < events; ++i) {
    TMidiMessage event;
    event.tick = i;
    event.message.Init(MidiNoteOn, 0, 0, i % 128, 100);
    // AddEvent returns true when something went wrong, hence ASSERT_FALSE.
    ASSERT_FALSE(song.AddEvent(event));
  }
  ASSERT_EQ(blocks - 1, song.GetLastUsed());
}

class MidiPlayerTest : public ::testing::Test {
protected:
  // A fatal failure in SetUp keeps the test body from running, so the tests may use m_log without
  // checking it.
  void SetUp() override { ASSERT_TRUE(m_log.IsLoaded()); }
  // Redirects the ini directory before a test builds a player, so timer settings come from an
  // empty private directory unless the test writes an ini.
  TTempConfigDir m_config;
  TStubLog m_log{"full"};
};

TEST_F(MidiPlayerTest, ThreeBlocksGiveTwoLoadsThenNothingIsLeft) {
  TMidiFileBuf song;
  FillSong(song, 3);
  TMidiPlayer player(nullptr, StubPath("full"));
  ASSERT_TRUE(player.PlaySong(5, 101, &song));
  EXPECT_EQ(1, m_log->playCalls);
  EXPECT_EQ(song.GetBlock(0), m_log->lastPlayBlock);
  // Play was handed block 0 itself, so the first one left to load is block 1.
  EXPECT_EQ(1, player.GetNextBlock());

  EXPECT_TRUE(player.LoadNextBlock()); // the notification after Play
  EXPECT_TRUE(player.LoadNextBlock()); // the one after the first switch
  EXPECT_TRUE(player.LoadNextBlock()); // nothing left: no call
  // Fatal, because the entries of loaded[] read below are meaningful only if both loads took
  // place.
  ASSERT_EQ(2, m_log->loadCalls);
  EXPECT_EQ(song.GetBlock(1), m_log->loaded[0]);
  EXPECT_EQ(song.GetBlock(2), m_log->loaded[1]);

  player.StopSong();
  EXPECT_EQ(1, m_log->stopCalls);
  // Stopping also drops the song. The next LoadNextBlock still returns true: true means that no
  // block was refused, not that one was loaded.
  EXPECT_EQ(0, player.GetNextBlock());
  EXPECT_TRUE(player.LoadNextBlock()); // no song
  EXPECT_EQ(2, m_log->loadCalls);
}

TEST_F(MidiPlayerTest, ARefusedBlockStaysNextAndIsOfferedAgain) {
  TMidiFileBuf song;
  FillSong(song, 3);
  TMidiPlayer player(nullptr, StubPath("full"));
  ASSERT_TRUE(player.PlaySong(5, 101, &song));
  // The stub logs a refused call too, so the refused block appears in loaded[0]. The player may
  // move its index on only after the library accepts the block.
  m_log->loadResult = 0;
  EXPECT_FALSE(player.LoadNextBlock());
  EXPECT_EQ(1, player.GetNextBlock());
  m_log->loadResult = 1;
  EXPECT_TRUE(player.LoadNextBlock());
  EXPECT_TRUE(player.LoadNextBlock());
  // Three calls for two blocks: block 1 refused, block 1 accepted, block 2 accepted.
  ASSERT_EQ(3, m_log->loadCalls);
  EXPECT_EQ(song.GetBlock(1), m_log->loaded[0]);
  EXPECT_EQ(song.GetBlock(1), m_log->loaded[1]); // the refused block again, not skipped
  EXPECT_EQ(song.GetBlock(2), m_log->loaded[2]);
}

TEST_F(MidiPlayerTest, AnEmptySongNeverReachesPlay) {
  TMidiPlayer player(nullptr, StubPath("full"));
  TMidiFileBuf unallocated;
  EXPECT_FALSE(player.PlaySong(5, 101, &unallocated));
  TMidiFileBuf empty;
  // Blocks are allocated but hold no events, which must count as empty just like the song without
  // blocks above and the null pointer below.
  empty.Allocate(4);
  EXPECT_FALSE(player.PlaySong(5, 101, &empty));
  EXPECT_FALSE(player.PlaySong(5, 101, nullptr));
  EXPECT_EQ(0, m_log->playCalls);
}

TEST_F(MidiPlayerTest, APlayThatTheLibraryRefusesReportsFalse) {
  TMidiFileBuf song;
  FillSong(song, 1);
  TMidiPlayer player(nullptr, StubPath("full"));
  m_log->playResult = 0;
  EXPECT_FALSE(player.PlaySong(5, 101, &song));
  // The call did reach the library, so the false comes from its answer and not from an early
  // return as with an empty song.
  EXPECT_EQ(1, m_log->playCalls);
}

TEST_F(MidiPlayerTest, TheParameterBlockCarriesTheOpenPortsTimerWindowAndOffset) {
  // Declared before the manager so that it is destroyed after it: the fake drivers stay installed
  // for as long as the manager exists.
  TFakeDevices fakes{"A", "B"};
  // The ini order differs from the device order, and slot 1 names a device that isn't installed,
  // so the test can tell slots from device numbers and shows that a gap stays a zero handle.
  m_config.WriteIni("[MIDI Out Ports]\n0=B\n1=Missing\n2=A\n");
  TMidiManager ports;
  TMidiFileBuf song;
  FillSong(song, 1);
  TMidiPlayer player(&ports, StubPath("full"));
  player.SetTimer(7, 3);

  // Ports closed: no handle at all.
  ASSERT_TRUE(player.PlaySong(0x12345678, 101, &song));
  for (uint32_t handle : m_log->lastParams.hMidiOut)
    EXPECT_EQ(0u, handle);

  // Swallows whatever activating the ports writes to stderr; the captured text is dropped on
  // purpose.
  testing::internal::CaptureStderr();
  ports.SetActive(true);
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(player.PlaySong(0x12345678, 101, &song));
  unsigned char expected[80] = {};
  // Writes a value lowest byte first, so 0x12345678 at offset 72 becomes 78 56 34 12. Handle slots
  // take four bytes each from offset 0, which puts slot 2 at offset 8; slot 1 and the other
  // untouched slots stay zero.
  auto put = [&](int offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
      expected[offset + i] = static_cast<unsigned char>(value >> (8 * i));
  };
  put(0, ports.GetDevice(0).GetHandle());
  put(8, ports.GetDevice(2).GetHandle());
  put(64, 7);
  put(68, 3);
  put(72, 0x12345678);
  put(76, 101);
  // The library reads this block as raw bytes, so a change of size must stop the build.
  static_assert(sizeof(PlayParams) == sizeof expected);
  unsigned char actual[80];
  std::memcpy(actual, &m_log->lastParams, sizeof actual);
  EXPECT_EQ(0, std::memcmp(expected, actual, sizeof expected));
  // Without this check the byte comparison would also pass if the port had never opened and both
  // sides held zero.
  EXPECT_NE(0u, ports.GetDevice(0).GetHandle());
  EXPECT_EQ(BuildPlayParams(&ports, 7, 3, 0x12345678, 101).hMidiOut[2], ports.GetDevice(2).GetHandle());
}

TEST_F(MidiPlayerTest, StatusCallsAndStoppingOnDestruction) {
  {
    TMidiPlayer player(nullptr, StubPath("full"));
    EXPECT_FALSE(player.IsPlaying());
    m_log->songPosition = 768;
    EXPECT_EQ(768, player.GetSongPosition());
  }
  EXPECT_EQ(0, m_log->stopCalls); // destroyed while not playing: no Stop
  {
    TMidiPlayer player(nullptr, StubPath("full"));
    // The destructor decides by the library's own playing state, since no song was started through
    // this player.
    m_log->isPlaying = 1;
    EXPECT_TRUE(player.IsPlaying());
  }
  EXPECT_EQ(1, m_log->stopCalls); // destroyed while playing
}

TEST_F(MidiPlayerTest, MissingExportsMakeTheirOperationsNoOps) {
  // This variant is a different library with a log of its own, so the fixture's m_log sees none of
  // these calls.
  TStubLog partial("partial");
  ASSERT_TRUE(partial.IsLoaded());
  TMidiFileBuf song;
  FillSong(song, 2);
  TMidiPlayer player(nullptr, StubPath("partial"));
  EXPECT_FALSE(player.PlaySong(5, 101, &song)); // no Play
  partial->isPlaying = 1;
  partial->songPosition = 96;
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_EQ(96, player.GetSongPosition());
  player.StopSong(); // no Stop: nothing happens
  EXPECT_TRUE(player.IsPlaying());
  // Cleared so that the player's destructor finds nothing playing at the end of the test.
  partial->isPlaying = 0;

  // A library with none of the exports: every operation gives its empty result.
  TMidiPlayer none(nullptr, std::string(QV_BIN_DIR) + "/libqvplatform.so");
  EXPECT_FALSE(none.PlaySong(5, 101, &song));
  EXPECT_FALSE(none.IsPlaying());
  EXPECT_EQ(0, none.GetSongPosition());
  EXPECT_TRUE(none.LoadNextBlock()); // no song: nothing to load
  none.StopSong();
}

TEST_F(MidiPlayerTest, ALibraryThatDoesNotLoadStopsTheConstructor) {
  try {
    TMidiPlayer player(nullptr, "/nonexistent/libqvmidi95.so");
    // Reached only if the constructor returned, because a throw goes straight to the handler.
    FAIL() << "no exception";
  } catch (const TXPlayerLibrary& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find("/nonexistent/libqvmidi95.so")) << e.what();
  }
}

TEST_F(MidiPlayerTest, OnlyAnAbsolutePathIsLoadedEvenWhenARelativeOneWouldFindALibrary) {
  // From the stub's own directory a bare name or a relative path would reach a loadable library.
  const std::filesystem::path before = std::filesystem::current_path();
  // The working directory belongs to the whole process, so it has to be put back before other
  // tests run.
  std::filesystem::current_path(QV_TEST_MODULE_DIR);
  for (const char* path : {"libqvstubplayer-full.so", "./libqvstubplayer-full.so", ""}) {
    try {
      TMidiPlayer player(nullptr, path);
      // Not fatal, so the loop finishes and the working directory is restored even after a
      // failure.
      ADD_FAILURE() << "loaded " << path;
    } catch (const TXPlayerLibrary& e) {
      EXPECT_NE(std::string::npos, std::string(e.what()).find("not an absolute path")) << e.what();
    }
  }
  std::filesystem::current_path(before);
  // The same library loads by its full path, which shows that the form of the path caused the
  // refusals above.
  TMidiPlayer player(nullptr, std::filesystem::absolute(StubPath("full")).string());
  EXPECT_FALSE(player.IsPlaying());
}

TEST_F(MidiPlayerTest, TheDefaultLibraryIsTheOneBesideTheProgram) {
  TMidiPlayer player(nullptr); // libqvmidi95.so in the bin folder, as the tests are
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(0, player.GetSongPosition());
}

TEST_F(MidiPlayerTest, TimerSettingsDefaultsAndRoundTrip) {
  int period = 0, resolution = 0;
  GetDefaultTimerData(period, resolution);
  EXPECT_EQ(4, period);
  EXPECT_EQ(2, resolution);
  TMidiPlayer player(nullptr, StubPath("full")); // no "MIDI Timer" section
  EXPECT_EQ(4, player.GetTimerPeriod());
  EXPECT_EQ(2, player.GetTimerResolution());

  player.SetTimer(9, 5);
  player.WriteSettings();
  EXPECT_NE(std::string::npos, m_config.ReadIni().find("Timer Period=9")) << m_config.ReadIni();
  // A second player built while the first still exists must get its values from the ini, so
  // WriteSettings has to have stored them by then.
  TMidiPlayer again(nullptr, StubPath("full"));
  EXPECT_EQ(9, again.GetTimerPeriod());
  EXPECT_EQ(5, again.GetTimerResolution());
}

TEST_F(MidiPlayerTest, TimerValuesFromTheIniAreClamped) {
  struct TCase {
    const char* period;
    const char* resolution;
    int expectedPeriod, expectedResolution;
  };
  // The period is held to 1..100 first, then the resolution to 1..period. So "-5"/"2" gives period
  // 1, which pulls the resolution down to 1, and "10"/"20" gives 10 and 10.
  const TCase cases[] = {
      {"0", "0", 1, 1},     {"-5", "2", 1, 1}, {"500", "3", 100, 3},
      {"10", "20", 10, 10}, {"6", "3", 6, 3},  {"100", "100", 100, 100},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.period) + "/" + c.resolution);
    // WriteIni replaces the whole file, so nothing of the previous case remains.
    m_config.WriteIni(std::string("[MIDI Timer]\nTimer Period=") + c.period + "\nTimer Resolution=" + c.resolution +
                      "\n");
    TMidiPlayer player(nullptr, StubPath("full"));
    EXPECT_EQ(c.expectedPeriod, player.GetTimerPeriod());
    EXPECT_EQ(c.expectedResolution, player.GetTimerResolution());
  }
}

} // namespace
