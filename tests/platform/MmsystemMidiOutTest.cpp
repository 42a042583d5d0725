/*
 * Exercises the midiOut functions, first over recording drivers that keep what reaches them, then
 * over the system's own table with the software synthesizer in slot zero. The table of drivers is
 * shared by the whole process: a device number is an index into it, and replacing it invalidates
 * open handles. The fixture therefore installs its drivers before each test and the system's again
 * afterwards. The synthesizer tests steer it by environment variables, which they set before
 * installing the drivers and clear at the end.
 */
#include "platform/mmsystem/FluidSynthDevice.h"
#include "platform/mmsystem/MidiOutDevices.h"
#include "platform/mmsystem/RecordingMidiOut.h"
#include "player/WavReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

// Two fake devices, the second of which cannot be opened; the machine's devices come back afterwards.
class MidiOutTable : public ::testing::Test {
protected:
  void SetUp() override {
    auto first = std::make_unique<TRecordingMidiOutDriver>("First Device");
    auto broken = std::make_unique<TRecordingMidiOutDriver>("Broken Device", MMSYSERR_ALLOCATED);
    // Taken before the move, because the table owns the driver from then on. The pointer must not
    // be used once a test has installed other drivers.
    m_first = first.get();
    std::vector<std::unique_ptr<TMidiOutDriver>> drivers;
    drivers.push_back(std::move(first));
    drivers.push_back(std::move(broken));
    InstallMidiOutDrivers(std::move(drivers));
  }
  void TearDown() override { InstallSystemMidiOutDrivers(); }

  TRecordingMidiOutDriver* m_first = nullptr;
};

TEST_F(MidiOutTable, CountAndCapabilities) {
  EXPECT_EQ(2u, midiOutGetNumDevs());
  MIDIOUTCAPS caps;
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutGetDevCaps(1, &caps, sizeof caps));
  EXPECT_STREQ("Broken Device", caps.szPname);
  EXPECT_EQ(0u, caps.dwSupport & MIDICAPS_CACHE);
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutGetDevCaps(MIDI_MAPPER, &caps, sizeof caps));
  EXPECT_STREQ("MIDI Mapper", caps.szPname);
  // Two devices make 0 and 1 the valid numbers. MIDI_MAPPER is -1 and is accepted as a special
  // case, while -2 and 2 are out of range.
  EXPECT_EQ(MMSYSERR_BADDEVICEID, midiOutGetDevCaps(2, &caps, sizeof caps));
  EXPECT_EQ(MMSYSERR_BADDEVICEID, midiOutGetDevCaps(-2, &caps, sizeof caps));
  // A buffer even one byte short of the structure is refused, as a null one is.
  EXPECT_EQ(MMSYSERR_INVALPARAM, midiOutGetDevCaps(0, &caps, sizeof caps - 1));
  EXPECT_EQ(MMSYSERR_INVALPARAM, midiOutGetDevCaps(0, nullptr, sizeof caps));
}

TEST_F(MidiOutTable, LongNamesAreCutTo31CharactersInTheCapabilitiesOnly) {
  // The name field has room for 32 characters with its terminating zero, hence 31.
  // GetMidiOutDeviceName is the way to the full name.
  const std::string longName = "Midi Through:Midi Through Port-0 (a long one)";
  std::vector<std::unique_ptr<TMidiOutDriver>> drivers;
  drivers.push_back(std::make_unique<TRecordingMidiOutDriver>(longName));
  InstallMidiOutDrivers(std::move(drivers));
  MIDIOUTCAPS caps;
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutGetDevCaps(0, &caps, sizeof caps));
  EXPECT_EQ(longName.substr(0, 31), caps.szPname);
  std::string name;
  ASSERT_TRUE(GetMidiOutDeviceName(0, name));
  EXPECT_EQ(longName, name);
  ASSERT_TRUE(GetMidiOutDeviceName(MIDI_MAPPER, name));
  EXPECT_EQ("MIDI Mapper", name);
  EXPECT_FALSE(GetMidiOutDeviceName(1, name));
  EXPECT_FALSE(GetMidiOutDeviceName(-2, name));
}

TEST_F(MidiOutTable, OpenSendCloseAndHandleLifetime) {
  HMIDIOUT a = 0, b = 0, mapper = 0;
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutOpen(&a, 0));
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutOpen(&mapper, MIDI_MAPPER));
  EXPECT_NE(0u, a);
  EXPECT_NE(a, mapper);
  EXPECT_EQ(1, m_first->OpenCount()); // one open device, two handles
  // A start value that is no device number shows that the call really writes the id. The mapper's
  // handle reports device 0, which it was mapped to.
  int id = -5;
  EXPECT_EQ(MMSYSERR_NOERROR, midiOutGetID(mapper, &id));
  EXPECT_EQ(0, id);

  // The top byte (port and class of an event record) never reaches the device.
  EXPECT_EQ(MMSYSERR_NOERROR, midiOutShortMsg(a, 0x4B403C90));
  // Just one message is refused. The caller sees MIDIERR_NOTREADY and may send it again, and the
  // refused attempt does not appear among the sent ones.
  m_first->RefuseNext(1);
  EXPECT_EQ(MIDIERR_NOTREADY, midiOutShortMsg(mapper, 0x00403C80));
  EXPECT_EQ(MMSYSERR_NOERROR, midiOutShortMsg(mapper, 0x00403C80));
  auto sent = m_first->Sent();
  ASSERT_EQ(2u, sent.size());
  EXPECT_EQ(0x00403C90u, sent[0].message);
  EXPECT_EQ(0x00403C80u, sent[1].message);

  // The driver's own error comes back from the open, and the handle stays 0.
  EXPECT_EQ(MMSYSERR_ALLOCATED, midiOutOpen(&b, 1));
  EXPECT_EQ(0u, b);
  EXPECT_EQ(MMSYSERR_BADDEVICEID, midiOutOpen(&b, 2));
  // A nonzero third argument, the callback in the Windows call, is not supported.
  EXPECT_EQ(MMSYSERR_NOTSUPPORTED, midiOutOpen(&b, 0, 1234));

  // The device stays open until its last handle is closed, but a closed handle is dead at once,
  // even while the other still works.
  EXPECT_EQ(MMSYSERR_NOERROR, midiOutClose(a));
  EXPECT_TRUE(m_first->IsOpen());
  EXPECT_EQ(MMSYSERR_INVALHANDLE, midiOutShortMsg(a, 0x90));
  EXPECT_EQ(MMSYSERR_INVALHANDLE, midiOutClose(a));
  EXPECT_EQ(MMSYSERR_NOERROR, midiOutClose(mapper));
  EXPECT_FALSE(m_first->IsOpen());
  EXPECT_EQ(MMSYSERR_INVALHANDLE, midiOutShortMsg(0, 0x90));
}

TEST_F(MidiOutTable, ResetSilencesEveryChannel) {
  HMIDIOUT h = 0;
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutOpen(&h, 0));
  EXPECT_EQ(MMSYSERR_NOERROR, midiOutReset(h));
  const auto sent = m_first->Sent();
  ASSERT_EQ(32u, sent.size());
  // Each channel takes two messages in a row. The status is in the low byte, the controller in the
  // next, and the value 0 above it: channel 3 gives 0x40B3 at index 6 and 0x7BB3 at index 7.
  for (uint32_t channel = 0; channel < 16; ++channel) {
    EXPECT_EQ(0xB0u | channel | (64u << 8), sent[2 * channel].message);      // sustain off
    EXPECT_EQ(0xB0u | channel | (123u << 8), sent[2 * channel + 1].message); // all notes off
  }
  uint16_t patches[128] = {};
  EXPECT_EQ(MMSYSERR_NOTSUPPORTED, midiOutCachePatches(h, 0, patches, MIDI_CACHE_BESTFIT));
  // With no valid handle the error is about the handle, not about the missing support.
  EXPECT_EQ(MMSYSERR_INVALHANDLE, midiOutCacheDrumPatches(0, 0, patches, MIDI_CACHE_BESTFIT));
  midiOutClose(h);
}

TEST_F(MidiOutTable, ReplacingTheDevicesInvalidatesHandles) {
  HMIDIOUT h = 0;
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutOpen(&h, 0));
  InstallMidiOutDrivers({});
  EXPECT_EQ(0u, midiOutGetNumDevs());
  EXPECT_EQ(MMSYSERR_INVALHANDLE, midiOutShortMsg(h, 0x90));
  // With an empty table the mapper has nothing to map to, which is reported as no driver rather
  // than as a bad device number.
  EXPECT_EQ(MMSYSERR_NODRIVER, midiOutOpen(&h, MIDI_MAPPER));
}

TEST(RealTimeMidiOut, SynthesizerIsAlwaysDeviceZero) {
  InstallSystemMidiOutDrivers();
  // Further devices depend on the machine, so only the first one is checked.
  ASSERT_GE(midiOutGetNumDevs(), 1u);
  MIDIOUTCAPS caps;
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutGetDevCaps(0, &caps, sizeof caps));
  EXPECT_STREQ("FluidSynth GM Synthesizer", caps.szPname);
  EXPECT_EQ(MOD_SWSYNTH, caps.wTechnology);
}

TEST(RealTimeMidiOut, SynthesizerPlaysIntoAWavFile) {
  // The process id keeps runs going on at the same time from writing the same file.
  const auto path = std::filesystem::temp_directory_path() / ("qv-synth-" + std::to_string(::getpid()) + ".wav");
  ::setenv("QV_SYNTH_WAV", path.c_str(), 1);
  InstallSystemMidiOutDrivers();
  HMIDIOUT h = 0;
  ASSERT_EQ(MMSYSERR_NOERROR, midiOutOpen(&h, 0));
  // This silence is longer than the 80 ms examined below, which leaves 20 ms of margin before the
  // note.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(MMSYSERR_NOERROR, midiOutShortMsg(h, 0x007F3C90)); // middle C, full velocity
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  midiOutShortMsg(h, 0x00003C80);
  // The device is closed before the file is read, so that the recording is finished by then.
  EXPECT_EQ(MMSYSERR_NOERROR, midiOutClose(h));
  ::unsetenv("QV_SYNTH_WAV");
  // Installed again with the variable cleared, so later tests do not inherit drivers made while it
  // was set.
  InstallSystemMidiOutDrivers();

  const TWavAudio audio = ReadWav(path.string());
  std::filesystem::remove(path);
  EXPECT_EQ(44100u, audio.rate);
  // About 0.4 s of audio: silence first, then the note.
  ASSERT_GT(audio.Frames(), 44100u * 3 / 10);
  // 3528 frames. The check above guarantees more than 13230, so the loop sees both the silence and
  // the note.
  const size_t leading = 44100 * 8 / 100; // the first 80 ms, before the note
  int leadingPeak = 0, peak = 0;
  for (size_t i = 0; i < audio.Frames(); ++i) {
    int& p = i < leading ? leadingPeak : peak;
    p = std::max(p, audio.Level(i));
  }
  EXPECT_LE(leadingPeak, 4); // the synthesizer's dither only
  EXPECT_GT(peak, 1000);
}

TEST(RealTimeMidiOut, MissingSoundFontMakesTheSynthesizerFailToOpen) {
  ::setenv("QV_SYNTH_SOUNDFONT", "/nonexistent/none.sf2", 1);
  InstallSystemMidiOutDrivers();
  HMIDIOUT h = 0;
  // The missing file has to show up as an error of the open, with no handle given out.
  EXPECT_EQ(MMSYSERR_NODRIVER, midiOutOpen(&h, 0));
  EXPECT_EQ(0u, h);
  ::unsetenv("QV_SYNTH_SOUNDFONT");
}

} // namespace
