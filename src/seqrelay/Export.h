// What libseqrelay.so exports: its classes, in the namespace seqrelay. Everything else in the library,
// the timing engine it shares with the player library among it, stays hidden.
#pragma once

#define SEQRELAY_EXPORT __attribute__((visibility("default")))
