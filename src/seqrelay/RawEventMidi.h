// The event record classes of the older play library: the record and its message views are the model's
// (ntn/MidiMessage.h); the library adds sending a message at once, outside any song.
#pragma once

#include "ntn/MidiMessage.h"
#include "seqrelay/Export.h"

namespace seqrelay {

using ::TMidiMessage;
using ::TRawEventKeySig;
using ::TRawEventPause;
using ::TRawEventTempo;
using ::TRawEventTimeSig;

// A message that can be sent. Any record's message converts to it.
class SEQRELAY_EXPORT TRawEventMidi : public ::TRawEventMidi {
public:
  TRawEventMidi() = default;
  TRawEventMidi(const ::TRawEventMidi& message) : ::TRawEventMidi(message) {}

  // Sends the message to the device that TMidiPlayer holds for its port (the low nibble of the top byte),
  // with the note tracking of a play, so that TMidiPlayer::Stop silences what it started. A port without a
  // device counts as sent; false only when the device is not ready.
  bool Send() const;
};

static_assert(sizeof(TRawEventMidi) == 4);

} // namespace seqrelay
