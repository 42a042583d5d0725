/*
 * Answers metric queries from a changeable table and sends beeps to a replaceable sink. The table
 * has no lock, while the sink is read and swapped under BeepMutex, since beeps may come from other
 * threads.
 */
#include "platform/win/SystemMetrics.h"

#include "platform/win/SysColors.h"
#include "platform/win/Version.h"

#include <array>
#include <cstdio>
#include <mutex>

namespace {

// Metrics of a 1024 x 768 screen with small fonts.
std::array<int, SM_SYSMETRICCOUNT> DefaultMetrics() {
  // The braces zero the array, so an index that isn't set below, such as 16, reads as 0.
  std::array<int, SM_SYSMETRICCOUNT> m{};
  m[SM_CXSCREEN] = 1024;
  m[SM_CYSCREEN] = 768;
  m[SM_CXVSCROLL] = 16;
  m[SM_CYHSCROLL] = 16;
  m[SM_CYCAPTION] = 19;
  m[SM_CXBORDER] = 1;
  m[SM_CYBORDER] = 1;
  m[SM_CXDLGFRAME] = 3;
  m[SM_CYDLGFRAME] = 3;
  m[SM_CYVTHUMB] = 16;
  m[SM_CXHTHUMB] = 16;
  m[SM_CXICON] = 32;
  m[SM_CYICON] = 32;
  m[SM_CXCURSOR] = 32;
  m[SM_CYCURSOR] = 32;
  m[SM_CYMENU] = 19;
  m[SM_CYVSCROLL] = 16;
  m[SM_CXHSCROLL] = 16;
  m[SM_CXMIN] = 112;
  m[SM_CYMIN] = 27;
  m[SM_CXSIZE] = 18;
  m[SM_CYSIZE] = 18;
  m[SM_CXFRAME] = 4;
  m[SM_CYFRAME] = 4;
  m[SM_CXEDGE] = 2;
  m[SM_CYEDGE] = 2;
  m[SM_CXSMICON] = 16;
  m[SM_CYSMICON] = 16;
  m[SM_CYSMCAPTION] = 15;
  m[SM_CXSMSIZE] = 13;
  m[SM_CYSMSIZE] = 13;
  return m;
}

std::array<int, SM_SYSMETRICCOUNT>& Metrics() {
  // Built at first use, so it is ready even for a call made during static initialisation.
  static std::array<int, SM_SYSMETRICCOUNT> metrics = DefaultMetrics();
  return metrics;
}

std::mutex& BeepMutex() {
  static std::mutex mutex;
  return mutex;
}

TBeepSink& Sink() {
  static TBeepSink sink;
  return sink;
}

} // namespace

int GetSystemMetrics(int index) {
  return index >= 0 && index < SM_SYSMETRICCOUNT ? Metrics()[static_cast<size_t>(index)] : 0;
}

void SetSystemMetric(int index, int value) {
  if (index >= 0 && index < SM_SYSMETRICCOUNT)
    Metrics()[static_cast<size_t>(index)] = value;
}

void ResetSystemMetrics() {
  Metrics() = DefaultMetrics();
  ResetSysColors();
  SetVersion(Windows95Version);
  SetBeepSink({});
}

void MessageBeep(unsigned type) {
  TBeepSink sink;
  {
    std::lock_guard lock(BeepMutex());
    // The sink is copied under the lock and called after it is released; a sink that itself beeps
    // or installs another would otherwise block on the mutex.
    sink = Sink();
  }
  if (sink) {
    sink(type);
    return;
  }
  // No sound service of our own: the terminal bell is what a Linux desktop rings for a refused key.
  std::fputc('\a', stderr);
  std::fflush(stderr);
}

TBeepSink SetBeepSink(TBeepSink sink) {
  std::lock_guard lock(BeepMutex());
  TBeepSink old = std::move(Sink());
  Sink() = std::move(sink);
  return old;
}

// The sink captures this, so the counter must outlive its installation. m_count is declared before
// m_previous and is therefore ready before the first beep can arrive.
TBeepCounter::TBeepCounter() : m_previous(SetBeepSink([this](unsigned) { ++m_count; })) {}

// Nested counters must end in reverse order, so that each puts back a sink that is still alive.
TBeepCounter::~TBeepCounter() { SetBeepSink(std::move(m_previous)); }
