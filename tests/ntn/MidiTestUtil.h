// Event records for tests of the MIDI event code.
#pragma once

#include "ntn/MidiMessage.h"

#include <cstdint>

// A channel message record at a tick.
inline TMidiMessage ChannelEvent(int32_t tick, int command, int port, int channel, int data1, int data2) {
  TMidiMessage m;
  m.tick = tick;
  m.message.Init(command, port, channel, data1, data2);
  return m;
}
