// Output devices on the ALSA sequencer: one per port that accepts writes from other clients, named
// "client:port" ("Midi Through:Midi Through Port-0"). A machine without a sequencer (no /dev/snd/seq) has
// none.
#pragma once

#include "platform/mmsystem/MidiOutDevices.h"

#include <memory>
#include <vector>

std::vector<std::unique_ptr<TMidiOutDriver>> EnumerateAlsaSeqDrivers();
