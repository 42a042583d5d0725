// System colours, system metrics, the Windows version the program believes it runs on, and the beep.
//
// The values are one fixed table with the defaults of a Windows 95 desktop, so drawing comes out the same
// on every machine. The version decides the look: version 4 and later is the "new shell" (etched edges,
// system-drawn small captions), version 3 the older one. Tests switch it with SetWindowsVersion and
// change single colours or metrics with SetSysColor / SetSystemMetric; ResetSystemMetrics restores the
// table. UI thread only, apart from MessageBeep.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

using COLORREF = uint32_t; // 0x00BBGGRR

constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr unsigned GetRValue(COLORREF c) { return c & 0xFF; }
constexpr unsigned GetGValue(COLORREF c) { return (c >> 8) & 0xFF; }
constexpr unsigned GetBValue(COLORREF c) { return (c >> 16) & 0xFF; }

enum TSysColor : int {
  COLOR_SCROLLBAR = 0,
  COLOR_BACKGROUND = 1,
  COLOR_ACTIVECAPTION = 2,
  COLOR_INACTIVECAPTION = 3,
  COLOR_MENU = 4,
  COLOR_WINDOW = 5,
  COLOR_WINDOWFRAME = 6,
  COLOR_MENUTEXT = 7,
  COLOR_WINDOWTEXT = 8,
  COLOR_CAPTIONTEXT = 9,
  COLOR_ACTIVEBORDER = 10,
  COLOR_INACTIVEBORDER = 11,
  COLOR_APPWORKSPACE = 12,
  COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14,
  COLOR_BTNFACE = 15,
  COLOR_BTNSHADOW = 16,
  COLOR_GRAYTEXT = 17,
  COLOR_BTNTEXT = 18,
  COLOR_INACTIVECAPTIONTEXT = 19,
  COLOR_BTNHIGHLIGHT = 20,
  COLOR_3DDKSHADOW = 21,
  COLOR_3DLIGHT = 22,
  COLOR_INFOTEXT = 23,
  COLOR_INFOBK = 24,
  COLOR_SYSCOLORCOUNT = 25,
};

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

COLORREF GetSysColor(int index); // 0 for an index outside the table
int GetSystemMetrics(int index); // 0 for an index outside the table
void SetSysColor(int index, COLORREF color);
void SetSystemMetric(int index, int value);

// The version word as GetVersion gives it: major version in the low byte, minor in the next (4.0 at first).
uint32_t GetVersion();
void SetWindowsVersion(unsigned major, unsigned minor);
// Replaces the whole version word, the platform bits of its high word included (bit 31 set: the Windows 95
// family rather than NT).
void SetVersion(uint32_t version);
// Version 4 or later.
bool IsNewShell();

// The table, the version and the beep sink as at start.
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
