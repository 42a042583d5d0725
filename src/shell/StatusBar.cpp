/*
 * Shows hints, a message field and a clock in the main status bar, and turns the current hint id
 * into a help topic. Formatted text goes through FormatStatus, which adds the leading blank and
 * limits the length, and then into a field or over the bar as a hint. Text from the status stack
 * skips that step. One timer drives the clock, and each update tests the shared playing window to
 * choose between play time and time of day. SetPlayingWindow and StartPlayClock are separate
 * calls, and a correct play time needs both.
 */
#include "shell/StatusBar.h"

#include "platform/mmsystem/MmSystem.h"
#include "platform/owl/Application.h"
#include "platform/owl/FrameWindow.h"
#include "platform/owl/Services.h"
#include "shell/AppOptions.h"
#include "shell/EdgeLines.h"
#include "shell/SysInfo.h"
#include "shell/ToolTip.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace {

TWindow* PlayingWindow = nullptr;

// The path is built on first use, not during static start-up, and the returned reference lets
// SetHelpFilePath replace it.
std::string& HelpFile() {
  static std::string path = TModule::ProgramDirectory() + "QVR.HLP";
  return path;
}

// Cuts the text to at most `limit` bytes without splitting a UTF-8 character.
void CutText(std::string& text, size_t limit) {
  if (text.size() <= limit)
    return;
  // text[end] is the first byte to go. While it is a continuation byte (10xxxxxx) the cut moves
  // back to the lead byte, which is dropped too: with limit 127 and a two-byte character at 126
  // and 127, the result has 126 bytes.
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  text.resize(end);
}

const TFontDesc& StatusBarFont() {
  // Static, so the address given to the base constructor stays valid after that call.
  static const TFontDesc font = TGadgetWindowFont(8, false, false);
  return font;
}

TGadget::TBorderStyle ShadingStyle() {
  return AppOptions[TOption::StatusBarShading] != 0 ? TGadget::Recessed : TGadget::Plain;
}

} // namespace

TWindow* GetPlayingWindow() { return PlayingWindow; }
void SetPlayingWindow(TWindow* window) { PlayingWindow = window; }
const std::string& GetHelpFilePath() { return HelpFile(); }
void SetHelpFilePath(const std::string& path) { HelpFile() = path; }

std::string FormatStatus(TStatusFormat format, ...) {
  va_list args;
  va_start(args, format);
  // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
  // real formatting.
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format.Get(), copy);
  va_end(copy);
  std::string text = " ";
  // A formatting error (negative) or an empty result leaves just the blank.
  if (length > 0) {
    // The extra byte takes the NUL that vsnprintf writes; the resize below removes it again.
    std::string formatted(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(formatted.data(), formatted.size(), format.Get(), args);
    formatted.resize(static_cast<size_t>(length));
    text += formatted;
  }
  va_end(args);
  CutText(text, TMusicStatusBar::MaxText);
  return text;
}

unsigned HelpContextOfHint(unsigned hintId) {
  if (hintId >= 17 && hintId <= 25)
    hintId = 16; // the recent-file entries share one context
  if ((hintId >= 193 && hintId <= 204) || hintId == 206)
    return 192;
  struct TMapping {
    unsigned First;
    unsigned Last;
    unsigned Context;
  };
  static constexpr TMapping Dialogs[] = {
      {516, 516, 2},   {517, 517, 8},     {533, 533, 8},   {518, 518, 4},   {519, 519, 9},   {530, 530, 11},
      {532, 532, 11},  {531, 531, 10},    {534, 534, 146}, {535, 535, 145}, {536, 536, 147}, {537, 537, 148},
      {538, 538, 149}, {539, 539, 144},   {540, 540, 150}, {541, 541, 152}, {542, 542, 151}, {544, 544, 63},
      {545, 545, 64},  {546, 546, 20304}, {547, 547, 36},  {548, 548, 157}, {549, 549, 158}, {552, 553, 66},
      {555, 556, 37},  {558, 558, 153},   {559, 559, 154}, {560, 560, 155}, {561, 561, 156}, {562, 562, 38},
  };
  // Both ends of a range count, so 552 and 553 both give 66. An id outside the table, including
  // the 16 set above, falls through and is returned as it is.
  for (const TMapping& m : Dialogs)
    if (hintId >= m.First && hintId <= m.Last)
      return m.Context;
  return hintId;
}

std::string TimeOfDayText(int hour, int minute) {
  // The half is chosen before the hour is reduced. Hour 12 becomes 0 and then 12 again, still PM;
  // hour 0 becomes 12 AM; hour 13 becomes 1 PM.
  const char* half = hour < 12 ? "AM" : "PM";
  if (hour >= 12)
    hour -= 12;
  if (hour == 0)
    hour = 12;
  char text[32];
  std::snprintf(text, sizeof text, "%2d:%02d %s", hour, minute, half);
  return text;
}

std::string PlayTimeText(uint32_t elapsed) {
  // Seconds within the current hour: 3725000 ms is 3725 s, which leaves 125, shown as 02:05 after
  // the hour 1.
  const unsigned seconds = (elapsed / 1000) % 3600;
  char text[32];
  std::snprintf(text, sizeof text, "%u:%02u:%02u", elapsed / 3600000, seconds / 60, seconds % 60);
  return text;
}

// --- the flat status bar

TStatusBar95::TStatusBar95(TWindow* parent, TGadget::TBorderStyle borderStyle, const TFontDesc* font)
    : TStatusBar(parent, borderStyle, font), EdgeFlags(EdgeTop | EdgeEtched) {
  SetHighlightLine(false);
  SetMargins(TMargins(TMargins::Pixels, 4, 4, 2, 3));
  TGadget& message = *FirstGadget();
  message.SetBorderStyle(TGadget::None);
  message.SetMargins(TMargins(TMargins::Pixels, 0, 0, 0, 0));
}

// Counts back from the end past the mode indicators: with four gadgets, two of them indicators,
// the sibling is index 1. If there are only indicators, the sibling stays null.
void TStatusBar95::Insert(TGadget& gadget, TPlacement placement, TGadget* sibling) {
  if (!sibling && NumGadgets() > NumModeIndicators())
    sibling = GadgetAt(NumGadgets() - NumModeIndicators() - 1);
  // The gadget window's own insert: the status bar's would give the gadget the bar's border style.
  TGadgetWindow::Insert(gadget, placement, sibling);
}

void TStatusBar95::GetDesiredSize(TSize& size) {
  TStatusBar::GetDesiredSize(size);
  // The rectangle is only a probe. What GetEdgeInsets takes off its sides is the room the edges
  // need, whatever the bar's real size.
  const TRect outer{0, 0, 1000, 1000};
  TRect inner = outer;
  GetEdgeInsets(this, inner, EdgeFlags, TEdgeInsetMode::Normal);
  size.cx += inner.left + (outer.right - inner.right);
  size.cy += inner.top + (outer.bottom - inner.bottom);
}

// Keeps two pixels at the top out of the client area, so that EvNCPaint has a strip the gadgets do
// not cover.
void TStatusBar95::EvNCCalcSize(TRect& clientRect) const { clientRect.top += 2; }

void TStatusBar95::EvNCPaint(TDC& dc, const TRect& windowRect) {
  TRect r = windowRect;
  GetEdgeInsets(this, r, 0, TEdgeInsetMode::Normal);
  DrawEdgeLines(dc, r, EdgeFlags);
}

void TStatusBar95::SetHintText(const char* text) {
  TToolTip* tip = GetToolTip();
  if (!text) {
    if (tip)
      tip->SetText(nullptr);
    TStatusBar::SetHintText(nullptr);
    return;
  }
  std::string copy = text;
  // The cut comes before the split, so both parts share the 127 bytes and a long bar text shortens
  // the tip.
  CutText(copy, MaxHintText);
  std::string tipText;
  const size_t feed = copy.find('\n');
  if (feed != std::string::npos) {
    tipText = copy.substr(feed + 1);
    copy.resize(feed);
    const size_t next = tipText.find('\n');
    if (next != std::string::npos)
      tipText.resize(next);
  }
  // A hint without a line feed sets an empty tip, which replaces the one from the hint before.
  if (tip && ToolbarHintReporting() != 0)
    tip->SetText(tipText.c_str());
  TStatusBar::SetHintText(copy.c_str());
}

// --- the program's status bar

int64_t TMusicStatusBar::s_lastHelpTime = 0;

TMusicStatusBar::TMusicStatusBar(TWindow* parent) : TStatusBar95(parent, ShadingStyle(), &StatusBarFont()) {
  SetId(WindowId);
  // The shading option is read only during construction; a later change does not reach these
  // gadgets.
  const TGadget::TBorderStyle style = ShadingStyle();
  m_messageGadget = new TTextGadget(MessageGadgetId, style, TTextGadget::Left, 28);
  Insert(*m_messageGadget);
  m_clockGadget = new TTextGadget(ClockGadgetId, style, TTextGadget::Center, 8);
  Insert(*m_clockGadget);
  // Must come before ShowStatus, which does nothing while no bar is registered. Both gadgets must
  // exist by then as well.
  SysInfo().RegisterStatusBar(this);
  // The stack's top entry ("Ready" at first) is the message text from the start.
  SysInfo().ShowStatus(false);
}

TMusicStatusBar::~TMusicStatusBar() { SysInfo().UnregisterStatusBar(this); }

void TMusicStatusBar::SetupWindow() {
  TStatusBar95::SetupWindow();
  ClearText();
  // Fills the clock now; the first timer tick is ten seconds away.
  UpdateClock();
  StartClockTimer(10000);
  if (m_clockInterval == 0)
    GetMessageBoxService().Show(nullptr,
                                "Unable to secure a system timer. Timer functions\nwill not operate in this session.",
                                "System Resource Error", MB_TASKMODAL | MB_ICONSTOP | MB_OK);
}

void TMusicStatusBar::CleanupWindow() {
  // The timer belongs to the window, so it is stopped before the base class cleans up.
  KillTimer(ClockTimerId);
  m_clockInterval = 0;
  TStatusBar95::CleanupWindow();
}

void TMusicStatusBar::StartClockTimer(unsigned interval) {
  KillTimer(ClockTimerId);
  // An interval of 0 records that no timer is running, which SetupWindow tests.
  m_clockInterval = SetTimer(ClockTimerId, interval) ? interval : 0;
}

void TMusicStatusBar::EvTimer(unsigned id) {
  if (id == ClockTimerId)
    UpdateClock();
}

void TMusicStatusBar::ShowText(const std::string& text) {
  SetHintText(text.c_str());
  UpdateWindow();
}

void TMusicStatusBar::ShowMessageText(const std::string& text) {
  m_messageGadget->SetText(text);
  UpdateWindow();
}

void TMusicStatusBar::ClearText() {
  SetHintText(nullptr);
  UpdateWindow();
}

// Only records the id; the hint's text is set separately. An id of 0 also clears the text.
void TMusicStatusBar::SetHintId(unsigned id) {
  if (id == 0) {
    ClearHint();
    return;
  }
  m_hintId = id;
}

void TMusicStatusBar::ClearHint() {
  m_hintId = 0;
  ClearText();
}

unsigned TMusicStatusBar::HelpContextOf() const { return HelpContextOfHint(m_hintId); }

void TMusicStatusBar::ContextHelp() {
  const int64_t now = GetClockService().Now();
  // With the last help at 100, calls at 100 and 101 are ignored and 102 opens help. If the clock
  // was set back, now is below the last time and help opens at once. The time is static, so it
  // holds across bars.
  if (now >= s_lastHelpTime && now < s_lastHelpTime + 2)
    return;
  s_lastHelpTime = now;
  const unsigned context = HelpContextOf();
  TApplication* app = GetApplicationObject();
  TWindow* main = app ? app->GetMainWindow() : nullptr;
  // Failures of the help viewer are not reported.
  if (context != 0)
    WinHelp(main, GetHelpFilePath(), HELP_CONTEXT, context);
  else
    WinHelp(main, GetHelpFilePath(), HELP_CONTENTS, 0);
}

void TMusicStatusBar::StartPlayClock() {
  StartClockTimer(1000);
  // The start is taken from the same millisecond counter that UpdateClock reads.
  m_playStartTime = timeGetTime();
}

void TMusicStatusBar::StopPlayClock() { StartClockTimer(10000); }

void TMusicStatusBar::UpdateClock() {
  if (GetPlayingWindow()) {
    // The unsigned difference stays correct when the millisecond counter wraps past zero during
    // play.
    SetClockText("%s", PlayTimeText(timeGetTime() - m_playStartTime).c_str());
  } else {
    const std::time_t now = static_cast<std::time_t>(GetClockService().Now());
    std::tm local{};
    localtime_r(&now, &local);
    SetClockText("%s", TimeOfDayText(local.tm_hour, local.tm_min).c_str());
  }
  UpdateWindow();
}

// Qualified because the SetText template of this class hides the base's and accepts only constant
// formats.
void TMusicStatusBar::SetStatusText(const std::string& text) { TStatusBar::SetText(text); }
