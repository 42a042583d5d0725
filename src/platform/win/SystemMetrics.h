// System metrics (a fixed table with the defaults of a Windows 95 desktop, so drawing comes out the same on
// every machine) and the system beep. System colours are in SysColors.h, the Windows version (the look) in
// Version.h. Tests change single metrics with SetSystemMetric and put the table back with
// ResetSystemMetrics. UI thread only, apart from MessageBeep.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

enum TSysMetric : int {
  SM_CXSCREEN = 0,
  SM_CYSCREEN = 1,
  SM_CXVSCROLL = 2,
  SM_CYHSCROLL = 3,
  SM_CYCAPTION = 4,
  SM_CXBORDER = 5,
  SM_CYBORDER = 6,
  SM_CXDLGFRAME = 7,
  SM_CYDLGFRAME = 8,
  SM_CYVTHUMB = 9,
  SM_CXHTHUMB = 10,
  SM_CXICON = 11,
  SM_CYICON = 12,
  SM_CXCURSOR = 13,
  SM_CYCURSOR = 14,
  SM_CYMENU = 15,
  SM_CYVSCROLL = 20,
  SM_CXHSCROLL = 21,
  SM_CXMIN = 28,
  SM_CYMIN = 29,
  SM_CXSIZE = 30,
  SM_CYSIZE = 31,
  SM_CXFRAME = 32,
  SM_CYFRAME = 33,
  SM_CXEDGE = 45,
  SM_CYEDGE = 46,
  SM_CXSMICON = 49,
  SM_CYSMICON = 50,
  SM_CYSMCAPTION = 51,
  SM_CXSMSIZE = 52,
  SM_CYSMSIZE = 53,
  SM_SYSMETRICCOUNT = 54,
};

int GetSystemMetrics(int index); // 0 for an index outside the table
void SetSystemMetric(int index, int value);
// The metrics, the system colours, the version and the beep sink as at start.
void ResetSystemMetrics();

// The system beep of the given sound type (-1 the default beep). Calls the installed sink (a test's
// counter, or the application's desktop beep), else rings the terminal bell. Safe from any thread.
using TBeepSink = std::function<void(unsigned type)>;
void MessageBeep(unsigned type);
// Installs the sink every beep goes to and returns the one it replaces; an empty sink restores the default.
TBeepSink SetBeepSink(TBeepSink sink);

// For tests: counts the beeps while it lives (and rings nothing), then puts the previous sink back.
class TBeepCounter {
public:
  TBeepCounter();
  ~TBeepCounter();
  TBeepCounter(const TBeepCounter&) = delete;
  TBeepCounter& operator=(const TBeepCounter&) = delete;
  int Count() const { return m_count; }

private:
  std::atomic<int> m_count{0};
  TBeepSink m_previous;
};
