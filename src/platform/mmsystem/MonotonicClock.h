// The monotonic clock the timer and the synthesizer's file renderer run on.
#pragma once

#include <cstdint>

// Nanoseconds on CLOCK_MONOTONIC.
int64_t MonotonicNanoseconds();
// Sleeps to an absolute CLOCK_MONOTONIC deadline (clock_nanosleep), resuming after signals.
void SleepUntilMonotonic(int64_t deadlineNanoseconds);
