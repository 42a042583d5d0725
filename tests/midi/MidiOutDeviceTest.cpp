// One output device of the port manager: opening and closing, not-ready retries, the reset sweep and the
// patch caching that no device here supports.
#include "midi/MidiOutDevice.h"
#include "ntn/MidiFileBuf.h"

#include "PortTestUtil.h"
#include "ntn/ScriptedHost.h"

#include <chrono>

namespace {

// A closed device reports a send as done, so a caller does not keep retrying on a silent port.
TEST(MidiOutDevice, OpenCloseAndDeviceIds) {
  TFakeDevices fakes{"Zero", "One", "!Broken"};
  TMidiOutDevice device;
  EXPECT_FALSE(device.IsOpen());
  EXPECT_EQ(0, device.GetDeviceId());
  EXPECT_TRUE(device.TrySend(0x90)); // closed: counts as sent

  ASSERT_TRUE(device.Open(1));
  EXPECT_TRUE(device.IsOpen());
  EXPECT_NE(0u, device.GetHandle());
  EXPECT_EQ(1, device.GetDeviceId());
  EXPECT_TRUE(fakes[1].IsOpen());

  // Opening again closes first.
  ASSERT_TRUE(device.Open(0));
  EXPECT_FALSE(fakes[1].IsOpen());
  EXPECT_EQ(0, device.GetDeviceId());

  // The old device is closed before the new one is tried, and a failed open does not bring it
  // back: device 0 is closed as well. Id 3 lies past the three fakes.
  EXPECT_FALSE(device.Open(2));
  EXPECT_FALSE(device.IsOpen());
  EXPECT_FALSE(fakes[0].IsOpen());
  EXPECT_FALSE(device.Open(3));

  {
    TMidiOutDevice mapper;
    // The mapper has no fake of its own; opening it here opens device 0.
    ASSERT_TRUE(mapper.Open(MIDI_MAPPER));
    EXPECT_TRUE(fakes[0].IsOpen());
  }
  EXPECT_FALSE(fakes[0].IsOpen()); // destroying the device closed it
}

TEST(MidiOutDevice, TrySendFailsOnlyWhenNotReady) {
  TFakeDevices fakes{"Zero"};
  TMidiOutDevice device;
  ASSERT_TRUE(device.Open(0));
  // One refusal is used up by the first try, which is not recorded as sent. The message packs the
  // status in its low byte: 0x90 is a note on for channel 0, then key 0x3C and velocity 0x40.
  fakes[0].RefuseNext(1);
  EXPECT_FALSE(device.TrySend(0x00403C90));
  EXPECT_TRUE(device.TrySend(0x00403C90));
  ASSERT_EQ(1u, fakes[0].Sent().size());
  EXPECT_EQ(0x00403C90u, fakes[0].Sent()[0].message);
}

TEST(MidiOutDevice, SendRetriesWithAWaitAndGivesUpAfter1000Tries) {
  TFakeDevices fakes{"Zero"};
  TMidiOutDevice device;
  ASSERT_TRUE(device.Open(0));

  fakes[0].RefuseNext(3);
  EXPECT_TRUE(device.Send(0x00403C90));
  EXPECT_EQ(3, fakes[0].RefusedCount());
  EXPECT_EQ(1u, fakes[0].Sent().size());

  // More refusals than Send has tries, so the call must give up by itself. The refusal count runs
  // on from the 3 above and ends at 1003.
  fakes[0].RefuseNext(5000);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(device.Send(0x00403C80));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(3 + TMidiOutDevice::SendAttempts, fakes[0].RefusedCount());
  EXPECT_EQ(1u, fakes[0].Sent().size());
  // 999 waits between the 1000 tries: the device got time, not a burst of calls.
  EXPECT_GE(elapsed, (TMidiOutDevice::SendAttempts - 1) * TMidiOutDevice::RetryWait);
}

TEST(MidiOutDevice, ResetSweepsEveryChannelInOrder) {
  TFakeDevices fakes{"Zero"};
  TScriptedHost host;
  TMidiOutDevice device;
  device.Reset(); // closed: nothing, not even the cursor
  EXPECT_EQ(0, host.waitCount);
  ASSERT_TRUE(device.Open(0));
  fakes[0].RefuseNext(2); // retried, not lost
  device.Reset();

  std::vector<uint32_t> expected;
  // For each channel the sweep releases the sustain pedal, sets volume to 127, centres pan and
  // pitch bend, and then ends the notes from 0 to 127. Shifts bind tighter than the bitwise or, so
  // the note off for channel 2, note 60 is 0x3C82.
  for (uint32_t channel = 0; channel < 16; ++channel) {
    expected.push_back(0xB0 | channel | 64 << 8);
    expected.push_back(0xB0 | channel | 7 << 8 | 127 << 16);
    expected.push_back(0xB0 | channel | 10 << 8 | 64 << 16);
    expected.push_back(0xE0 | channel | 64 << 16);
    for (uint32_t note = 0; note < 128; ++note)
      expected.push_back(0x80 | channel | note << 8);
  }
  std::vector<uint32_t> sent;
  for (const auto& s : fakes[0].Sent())
    sent.push_back(s.message);
  ASSERT_EQ(16u * (4 + 128), sent.size());
  EXPECT_EQ(expected, sent);
  // One wait cursor covers the whole sweep, and the depth of 0 shows that it was taken back.
  EXPECT_EQ(1, host.waitCount);
  EXPECT_EQ(0, host.waitDepth);
}

TEST(MidiOutDevice, ResetEndsOnADeviceThatStaysNotReady) {
  TFakeDevices fakes{"Zero"};
  TMidiOutDevice device;
  ASSERT_TRUE(device.Open(0));
  // Without the early end, 2112 messages of 1000 tries each would hold the caller for over two
  // million tries.
  fakes[0].RefuseNext(1 << 30);
  device.Reset();
  EXPECT_EQ(TMidiOutDevice::SendAttempts, fakes[0].RefusedCount()); // one message given up, then the end
}

TEST(MidiOutDevice, PatchCachingOnADeviceWithoutCacheDoesNothing) {
  TFakeDevices fakes{"Zero"};
  TScriptedHost host;
  TMidiFileBuf song;
  ASSERT_EQ(1, song.Allocate(1));
  TMidiMessage program;
  // The song holds a program change, so there is a patch that could be cached. The call is made on
  // a closed device, on device 0 and on the mapper; in none of these does it show a message or
  // send anything.
  program.message.Init(MidiProgramChange, 0, 0, 5, 0);
  song.AddEvent(program);
  TMidiOutDevice device;
  device.CachePatches(0, song);
  ASSERT_TRUE(device.Open(0));
  device.CachePatches(0, song);
  ASSERT_TRUE(device.Open(MIDI_MAPPER));
  device.CachePatches(0, song);
  EXPECT_TRUE(host.informations.empty());
  EXPECT_TRUE(fakes[0].Sent().empty());
}

} // namespace
