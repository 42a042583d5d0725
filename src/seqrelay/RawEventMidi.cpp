/*
 * Passes the message's packed value to the library's single engine.
 */
#include "seqrelay/RawEventMidi.h"

#include "seqrelay/RelayEngine.h"

namespace seqrelay {

bool TRawEventMidi::Send() const { return TheRelayEngine().Send(GetValue()); }

} // namespace seqrelay
