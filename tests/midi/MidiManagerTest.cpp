// The port manager: the port list in the ini file, opening the ports as a group and retrying the ones
// that failed, the lists of the options page and the staff dialog, and the handles for the player.
#include "midi/MidiManager.h"
#include "ntn/MidiFileBuf.h"

#include "PortTestUtil.h"
#include "ntn/ScriptedHost.h"

namespace {

// The name an ALSA sequencer port has: "client:port", longer than MIDIOUTCAPS holds.
const std::string LongName = "Midi Through:Midi Through Port-0 with a long name";

// Google Test builds a new fixture for each test, so one test's ini file does not reach the next.
// The manager reads the port list in its constructor: a test writes the ini before creating the
// manager, or calls ReadSettings afterwards.
class MidiManagerTest : public ::testing::Test {
protected:
  TTempConfigDir m_config;
};

// Key 2 is absent, so reading stops there and "D" under key 3 is not picked up. An index past the
// list gives an empty name, and reading the list opens no device.
TEST_F(MidiManagerTest, ThePortListEndsAtTheFirstMissingKey) {
  TFakeDevices fakes{"A", "B", "D"};
  m_config.WriteIni("[MIDI Out Ports]\n0=A\n1=B\n3=D\n");
  TMidiManager ports;
  EXPECT_EQ(2, ports.GetCount());
  EXPECT_EQ("A", ports.GetPortName(0));
  EXPECT_EQ("B", ports.GetPortName(1));
  EXPECT_EQ("", ports.GetPortName(2));
  EXPECT_FALSE(ports.IsActive());
  EXPECT_FALSE(fakes[0].IsOpen());
}

TEST_F(MidiManagerTest, ThePortListEndsAtAnEmptyValueAndAfter16Names) {
  TFakeDevices fakes{"A"};
  m_config.WriteIni("[MIDI Out Ports]\n0=A\n1=\n2=A\n");
  TMidiManager ports;
  EXPECT_EQ(1, ports.GetCount());

  // Keys 0 to 19 are written, and the names under 16 to 19 are dropped. ReadSettings replaces the
  // list read before: the count goes from 1 to 16, not to 17.
  std::string ini = "[MIDI Out Ports]\n";
  for (int i = 0; i < 20; ++i)
    ini += std::to_string(i) + "=Port " + std::to_string(i) + "\n";
  m_config.WriteIni(ini);
  ports.ReadSettings();
  EXPECT_EQ(16, ports.GetCount());
  EXPECT_EQ("Port 15", ports.GetPortName(15));
}

TEST_F(MidiManagerTest, WriteSettingsRoundTripsAndAnEmptyListReadsBackAsNoPorts) {
  TFakeDevices fakes{"A", LongName};
  TMidiManager ports;
  EXPECT_EQ(0, ports.GetCount());
  ports.SetPortsFromList(TNameList{LongName, "A"});
  ports.WriteSettings();
  TMidiManager again;
  ASSERT_EQ(2, again.GetCount());
  EXPECT_EQ(LongName, again.GetPortName(0)); // never cut
  EXPECT_EQ("A", again.GetPortName(1));

  // Writing an empty list must still clear the old entries, or the next start would bring the
  // removed ports back. The section heading stays with no keys under it, which reads back as zero
  // ports.
  ports.SetPortsFromList(TNameList{});
  ports.WriteSettings();
  const std::string ini = m_config.ReadIni();
  EXPECT_NE(std::string::npos, ini.find("[MIDI Out Ports]")) << ini;
  EXPECT_EQ(std::string::npos, ini.find(LongName)) << ini; // the section was replaced, not added to
  again.ReadSettings();
  EXPECT_EQ(0, again.GetCount());
}

TEST_F(MidiManagerTest, FindDeviceWalksFromTheMapperAndMatchesWholeNamesExactly) {
  TFakeDevices fakes{"Synth", LongName, "Synth"};
  int id = 99;
  EXPECT_TRUE(TMidiManager::FindDevice("MIDI Mapper", id));
  EXPECT_EQ(MIDI_MAPPER, id);
  EXPECT_TRUE(TMidiManager::FindDevice("Synth", id));
  EXPECT_EQ(0, id); // the first of two
  EXPECT_TRUE(TMidiManager::FindDevice(LongName, id));
  EXPECT_EQ(1, id);
  // The marker value shows that a failed search leaves the caller's id alone. The 31 characters
  // are what a MIDIOUTCAPS name field holds before its terminator, so a name cut to that length
  // must not pass for the whole one.
  id = 99;
  EXPECT_FALSE(TMidiManager::FindDevice(LongName.substr(0, 31), id));
  EXPECT_FALSE(TMidiManager::FindDevice("synth", id));
  EXPECT_FALSE(TMidiManager::FindDevice("", id));
  EXPECT_EQ(99, id);
}

// Ports follow the order of the ini file, not that of the devices: port 0 holds the long name and
// so gets device id 1. "Unused" is in no port and stays closed.
TEST_F(MidiManagerTest, SetActiveOpensTheConfiguredPortsAndALongNameMatchesAgain) {
  TFakeDevices fakes{"A", LongName, "Unused"};
  m_config.WriteIni("[MIDI Out Ports]\n0=" + LongName + "\n1=A\n2=MIDI Mapper\n");
  TMidiManager ports;
  ports.SetActive(true);
  EXPECT_TRUE(ports.IsActive());
  EXPECT_TRUE(fakes[1].IsOpen());
  EXPECT_TRUE(fakes[0].IsOpen());
  EXPECT_FALSE(fakes[2].IsOpen());
  EXPECT_EQ(1, ports.GetDevice(0).GetDeviceId());
  EXPECT_EQ(0u, ports.TestPorts());
  ports.SetActive(false);
  EXPECT_FALSE(fakes[0].IsOpen());
  EXPECT_FALSE(fakes[1].IsOpen());
}

// The exclamation mark makes a fake that is listed as "Broken" but refuses to open. The open
// counts tell a real reopening from a call that changed nothing.
TEST_F(MidiManagerTest, SetActiveTwiceReopensOnlyWhenAPortFailed) {
  TFakeDevices fakes{"A", "B", "!Broken"};
  m_config.WriteIni("[MIDI Out Ports]\n0=A\n1=B\n");
  TMidiManager ports;
  ports.SetActive(true);
  ports.SetActive(true);
  EXPECT_EQ(1, fakes[0].OpenCount()); // all open: not reopened
  EXPECT_EQ(1, fakes[1].OpenCount());

  ports.SetPortsFromList(TNameList{"A", "Broken", "B"}); // inactive in between, active again after
  EXPECT_TRUE(ports.IsActive());
  EXPECT_EQ(2, fakes[0].OpenCount());
  ports.SetActive(true); // port 1 failed: everything closes and reopens
  EXPECT_EQ(3, fakes[0].OpenCount());
  EXPECT_EQ(3, fakes[1].OpenCount());
  EXPECT_TRUE(fakes[0].IsOpen());
  EXPECT_TRUE(fakes[1].IsOpen());
  // This index is a port, not a device: port 1 is "Broken", while fakes[1] is "B", which sits on
  // port 2.
  EXPECT_FALSE(ports.GetDevice(1).IsOpen());

  ports.SetActive(false);
  ports.SetActive(false);
  EXPECT_FALSE(ports.IsActive());
  EXPECT_FALSE(fakes[0].IsOpen());
}

// Bit n stands for port n counted from 0, so "Missing" on port 1 and "Broken" on port 2 give
// 0b0110. The reported text counts from 1 and calls them ports 2 and 3. Ports 0 and 3 share device
// "A", and both count as working.
TEST_F(MidiManagerTest, TestPortsSetsABitPerFailingPortAndKeepsTheState) {
  TFakeDevices fakes{"A", "!Broken"};
  m_config.WriteIni("[MIDI Out Ports]\n0=A\n1=Missing\n2=Broken\n3=A\n");
  TMidiManager ports;
  // The capture spans the test while inactive, the activation and the test while active, so a
  // report repeated by a later attempt would show up in the text.
  testing::internal::CaptureStderr();
  EXPECT_EQ(0b0110u, ports.TestPorts());
  EXPECT_FALSE(ports.IsActive());
  EXPECT_FALSE(fakes[0].IsOpen());
  ports.SetActive(true);
  EXPECT_EQ(0b0110u, ports.TestPorts());
  EXPECT_TRUE(ports.IsActive());
  EXPECT_TRUE(fakes[0].IsOpen()); // the ports that open still play
  const std::string reported = testing::internal::GetCapturedStderr();
  // Each failing port is named once, however often it is tried.
  EXPECT_EQ(std::string("MIDI port 2: the device \"Missing\" is not on this system; the port stays silent.\n"
                        "MIDI port 3: the device \"Broken\" does not open; the port stays silent.\n"),
            reported);
}

// The bits follow the positions in the list passed in: items 1 and 3 fail, which gives 0b1010. The
// list is only tried, so the manager keeps its single configured port.
TEST_F(MidiManagerTest, TestPortListTriesTheItemsAndLeavesThePortsAsTheyWere) {
  TFakeDevices fakes{"A", "!Broken", "C"};
  m_config.WriteIni("[MIDI Out Ports]\n0=C\n");
  TMidiManager ports;
  ports.SetActive(true);
  EXPECT_EQ(0b1010u, ports.TestPortList(TNameList{"A", "Broken", "C", "Missing"}));
  EXPECT_FALSE(fakes[0].IsOpen());
  EXPECT_EQ(1, fakes[0].OpenCount());
  EXPECT_TRUE(ports.IsActive());
  EXPECT_TRUE(fakes[2].IsOpen()); // the configured port is open again
  EXPECT_EQ(1, ports.GetCount());

  TNameList many;
  // Items 17 to 19 would fail if they were tried, so a mask of 0 shows that the trial stopped
  // before them.
  for (int i = 0; i < 20; ++i)
    many.AddString(i < 17 ? "A" : "Missing");
  EXPECT_EQ(0u, ports.TestPortList(many)); // only the first 16 items are tried
}

// Selected names keep the port order, and "Gone" stays among them although no device has that
// name, so a device that is absent for now does not lose its port. Devices not in use go to the
// other list after the mapper. Both lists are emptied first.
TEST_F(MidiManagerTest, FillDeviceListsSplitsTheDevicesByTheirUse) {
  TFakeDevices fakes{"A", LongName, "C"};
  m_config.WriteIni("[MIDI Out Ports]\n0=C\n1=Gone\n2=A\n");
  TMidiManager ports;
  TNameList available{"stale"}, selected{"stale"};
  ports.FillDeviceLists(available, selected);
  EXPECT_EQ((std::vector<std::string>{"MIDI Mapper", LongName}), available.items);
  EXPECT_EQ((std::vector<std::string>{"C", "Gone", "A"}), selected.items);
}

TEST_F(MidiManagerTest, FillPortNamesGivesSixteenEntries) {
  TFakeDevices fakes{"A"};
  m_config.WriteIni("[MIDI Out Ports]\n0=A\n1=B\n2=C\n");
  TMidiManager ports;
  TNameList combo;
  ports.FillPortNames(combo);
  // "B" and "C" appear although no such devices exist: the names come from the port list, not from
  // the devices. The remaining 13 entries are filled with the placeholder.
  std::vector<std::string> expected{"A", "B", "C"};
  expected.resize(16, "<Unavailable>");
  EXPECT_EQ(expected, combo.items);
}

TEST_F(MidiManagerTest, PortHandlesOnlyWhileActive) {
  TFakeDevices fakes{"A", "B"};
  m_config.WriteIni("[MIDI Out Ports]\n0=B\n1=Missing\n2=A\n");
  TMidiManager ports;
  uint32_t handles[16];
  // The value 7 marks entries the manager has not written. Once active, a port that failed to open
  // gets 0, while entries past the last configured port keep their 7.
  std::fill(std::begin(handles), std::end(handles), 7u);
  ports.GetPortHandles(handles);
  EXPECT_EQ(7u, handles[0]); // inactive: untouched
  testing::internal::CaptureStderr();
  ports.SetActive(true);
  testing::internal::GetCapturedStderr();
  ports.GetPortHandles(handles);
  EXPECT_EQ(ports.GetDevice(0).GetHandle(), handles[0]);
  EXPECT_NE(0u, handles[0]);
  EXPECT_EQ(0u, handles[1]);
  EXPECT_EQ(ports.GetDevice(2).GetHandle(), handles[2]);
  EXPECT_NE(handles[0], handles[2]);
  for (int i = 3; i < 16; ++i)
    EXPECT_EQ(7u, handles[i]) << i;
}

TEST_F(MidiManagerTest, ResetAndPatchCachingOnlyWhileActive) {
  TFakeDevices fakes{"A", "B"};
  m_config.WriteIni("[MIDI Out Ports]\n0=A\n1=B\n");
  TScriptedHost host;
  TMidiManager ports;
  ports.ResetPorts();
  EXPECT_TRUE(fakes[0].Sent().empty());
  ports.SetActive(true);
  ports.ResetPorts();
  // Each of the 16 channels gets 4 controller and pitch bend messages plus 128 note offs, 132 in
  // all, so a port receives 2112 messages.
  EXPECT_EQ(16u * 132, fakes[0].Sent().size());
  EXPECT_EQ(16u * 132, fakes[1].Sent().size());
  EXPECT_EQ(3, host.waitCount); // the sweep's, with each port's nested in it
  EXPECT_EQ(0, host.waitDepth);
  TMidiFileBuf song;
  song.Allocate(1);
  ports.CachePatches(song);
  EXPECT_TRUE(host.informations.empty());
}

TEST_F(MidiManagerTest, DestroyingTheManagerClosesItsPorts) {
  TFakeDevices fakes{"A"};
  m_config.WriteIni("[MIDI Out Ports]\n0=A\n");
  {
    TMidiManager ports;
    ports.SetActive(true);
    EXPECT_TRUE(fakes[0].IsOpen());
  }
  EXPECT_FALSE(fakes[0].IsOpen());
}

// The machine's own devices: the synthesizer first, then the ALSA sequencer's ports by their whole
// "client:port" names, each found and opened again by the name the port list keeps.
TEST_F(MidiManagerTest, SystemDevicesMatchByTheirWholeNames) {
  // This test installs the real drivers instead of fakes, so what it can check depends on the
  // machine it runs on.
  InstallSystemMidiOutDrivers();
  std::string name;
  ASSERT_TRUE(GetMidiOutDeviceName(0, name));
  EXPECT_EQ("FluidSynth GM Synthesizer", name);
  const int count = static_cast<int>(midiOutGetNumDevs());
  if (!std::filesystem::exists("/dev/snd/seq")) {
    EXPECT_EQ(1, count);
    GTEST_SKIP() << "no ALSA sequencer on this machine (/dev/snd/seq): only the synthesizer";
  }
  std::string ini = "[MIDI Out Ports]\n";
  // Device 0, the synthesizer, is skipped, and device id goes under key id - 1. The keys must
  // start at 0 without a gap, because reading ends at the first missing one: with 3 devices, ids 1
  // and 2 become ports 0 and 1.
  for (int id = 1; id < count && id <= TMidiManager::MaxPorts; ++id) {
    ASSERT_TRUE(GetMidiOutDeviceName(id, name));
    EXPECT_NE(std::string::npos, name.find(':')) << name;
    ini += std::to_string(id - 1) + "=" + name + "\n";
  }
  m_config.WriteIni(ini);
  TMidiManager ports;
  // The unary plus passes the constant as a plain int value, as std::min takes its arguments by
  // reference and needs both of one type.
  EXPECT_EQ(std::min(count - 1, +TMidiManager::MaxPorts), ports.GetCount());
  EXPECT_EQ(0u, ports.TestPorts());
}

} // namespace
