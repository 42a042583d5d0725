// A song buffer for emission tests and readable views of what it holds.
#pragma once

#include <string>
#include <vector>

#include "ntn/MidiFileBuf.h"
#include "ntn/MidiMessage.h"

// A buffer with one block, compiled for playback (meta events off) unless told otherwise.
struct TEventFixture {
  TMidiFileBuf buffer;
  explicit TEventFixture(bool metaEvents = false) {
    buffer.Allocate(1);
    buffer.SetMetaEvents(metaEvents);
  }

  std::vector<TMidiMessage> Events() const {
    std::vector<TMidiMessage> events;
    if (const TSingleMidiBuf* block = buffer.GetBlock(0))
      events.assign(block->records, block->records + block->ValidCount());
    return events;
  }
};

// One line per event: "tick cc ch=1 port=2 7=90", "tick pc ch=0 5", "tick bend 0 64", "tick tempo 120",
// "tick pause 4", "tick key -1", "tick time 3/2".
inline std::string Describe(const TMidiMessage& event) {
  const TRawEventMidi& m = event.message;
  std::string text = std::to_string(event.tick) + " ";
  switch (m.GetClass()) {
  case MidiClassTempo: {
    const uint32_t micros = TRawEventTempo(m).GetQNoteMicrosecs();
    return text + "tempo " + std::to_string(micros ? 60000000 / micros : 0);
  }
  case MidiClassPause:
    return text + "pause " + std::to_string(TRawEventPause(m).GetHoldCount());
  case MidiClassKeySig:
    return text + "key " + std::to_string(TRawEventKeySig(m).GetSharpsOrFlats());
  case MidiClassTimeSig:
    return text + "time " + std::to_string(TRawEventTimeSig(m).GetNumerator()) + "/" +
           std::to_string(TRawEventTimeSig(m).GetDenominatorCode());
  default:
    break;
  }
  const std::string where = " ch=" + std::to_string(m.GetChannel()) + " port=" + std::to_string(m.GetPort()) + " ";
  switch (m.GetCommand()) {
  case MidiControlChange:
    return text + "cc" + where + std::to_string(m.GetData1()) + "=" + std::to_string(m.GetData2());
  case MidiProgramChange:
    return text + "pc" + where + std::to_string(m.GetData1());
  case MidiPitchBend:
    return text + "bend" + where + std::to_string(m.GetData1()) + " " + std::to_string(m.GetData2());
  default:
    return text + "cmd" + std::to_string(m.GetCommand()) + where + std::to_string(m.GetData1()) + " " +
           std::to_string(m.GetData2());
  }
}

inline std::vector<std::string> Describe(const std::vector<TMidiMessage>& events) {
  std::vector<std::string> lines;
  for (const TMidiMessage& event : events)
    lines.push_back(Describe(event));
  return lines;
}
