#include "platform/win/SystemMetrics.h"

#include <array>
#include <cstdio>
#include <mutex>

namespace {

// The colours of the Windows 95 standard scheme.
constexpr std::array<COLORREF, COLOR_SYSCOLORCOUNT> DefaultColors = {
    RGB(192, 192, 192), // scroll bar
    RGB(0, 128, 128),   // desktop
    RGB(0, 0, 128),     // active caption
    RGB(128, 128, 128), // inactive caption
    RGB(192, 192, 192), // menu
    RGB(255, 255, 255), // window
    RGB(0, 0, 0),       // window frame
    RGB(0, 0, 0),       // menu text
    RGB(0, 0, 0),       // window text
    RGB(255, 255, 255), // caption text
    RGB(192, 192, 192), // active border
    RGB(192, 192, 192), // inactive border
    RGB(128, 128, 128), // application workspace
    RGB(0, 0, 128),     // highlight
    RGB(255, 255, 255), // highlight text
    RGB(192, 192, 192), // button face
    RGB(128, 128, 128), // button shadow
    RGB(128, 128, 128), // gray text
    RGB(0, 0, 0),       // button text
    RGB(192, 192, 192), // inactive caption text
    RGB(255, 255, 255), // button highlight
    RGB(0, 0, 0),       // 3-D dark shadow
    RGB(223, 223, 223), // 3-D light
    RGB(0, 0, 0),       // tool-tip text
    RGB(255, 255, 225), // tool-tip background
};

// Metrics of a 1024 x 768 screen with small fonts.
std::array<int, SM_SYSMETRICCOUNT> DefaultMetrics() {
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

struct TSystemState {
  std::array<COLORREF, COLOR_SYSCOLORCOUNT> colors = DefaultColors;
  std::array<int, SM_SYSMETRICCOUNT> metrics = DefaultMetrics();
  unsigned major = 4;
  unsigned minor = 0;
  uint32_t platformBits = 0; // the high word of the version word (bit 31: the Windows 95 family)
};

TSystemState& State() {
  static TSystemState state;
  return state;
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

COLORREF GetSysColor(int index) {
  return index >= 0 && index < COLOR_SYSCOLORCOUNT ? State().colors[static_cast<size_t>(index)] : 0;
}

int GetSystemMetrics(int index) {
  return index >= 0 && index < SM_SYSMETRICCOUNT ? State().metrics[static_cast<size_t>(index)] : 0;
}

void SetSysColor(int index, COLORREF color) {
  if (index >= 0 && index < COLOR_SYSCOLORCOUNT)
    State().colors[static_cast<size_t>(index)] = color;
}

void SetSystemMetric(int index, int value) {
  if (index >= 0 && index < SM_SYSMETRICCOUNT)
    State().metrics[static_cast<size_t>(index)] = value;
}

uint32_t GetVersion() {
  return (State().major & 0xFF) | ((State().minor & 0xFF) << 8) | (State().platformBits & 0xFFFF0000u);
}

void SetVersion(uint32_t version) {
  State().major = version & 0xFF;
  State().minor = (version >> 8) & 0xFF;
  State().platformBits = version & 0xFFFF0000u;
}

void SetWindowsVersion(unsigned major, unsigned minor) {
  State().major = major;
  State().minor = minor;
}

bool IsNewShell() { return (GetVersion() & 0xFF) >= 4; }

void ResetSystemMetrics() {
  State() = TSystemState{};
  SetBeepSink({});
}

void MessageBeep(unsigned type) {
  TBeepSink sink;
  {
    std::lock_guard lock(BeepMutex());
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

TBeepCounter::TBeepCounter() : m_previous(SetBeepSink([this](unsigned) { ++m_count; })) {}

TBeepCounter::~TBeepCounter() { SetBeepSink(std::move(m_previous)); }
