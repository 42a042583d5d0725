/*
 * Reads and waits on CLOCK_MONOTONIC in nanoseconds, so a deadline is simply a reading plus an
 * interval.
 */
#include "platform/mmsystem/MonotonicClock.h"

#include <cerrno>
#include <ctime>

int64_t MonotonicNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

void SleepUntilMonotonic(int64_t deadlineNanoseconds) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(deadlineNanoseconds / 1000000000);
  ts.tv_nsec = static_cast<long>(deadlineNanoseconds % 1000000000);
  // The deadline is absolute, so a wait interrupted by a signal restarts with the same ts and does
  // not grow longer.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}
