// The main frame's status bar: the message area (the frame's state text such as "Ready", or a hint over
// it), a 28-character field for the active score window's state, and an 8-character clock showing the
// time of day, or the play time while a score plays. It is also where context help starts: menu items,
// buttons and dialogs record their hint id here, and F1 or a Help button turns it into a help context.
//
// TStatusBar95 gives the framework's status bar the flat look (an etched line along the top, drawn in a
// two-pixel band above the gadgets) and splits hint texts "status\ntip" between the bar and the tool tip.
// TMusicStatusBar adds the two fields, the clock, the formatting setters and the hint-to-help mapping.
#pragma once

#include "platform/owl/MessageBar.h"
#include "shell/StatusTarget.h"

#include <cstdint>
#include <string>

class TStatusBar95 : public TStatusBar {
public:
  TStatusBar95(TWindow* parent, TGadget::TBorderStyle borderStyle, const TFontDesc* font = nullptr);

  // Which edges the band draws (top, etched); never changed.
  const uint16_t EdgeFlags;

  // Without a sibling the gadget goes after the last gadget that is not a mode indicator. The gadget keeps
  // its own border style.
  void Insert(TGadget& gadget, TPlacement placement = After, TGadget* sibling = nullptr) override;
  // The framework's size, grown by the edge insets of the band.
  void GetDesiredSize(TSize& size) override;
  // Null clears the hint (and the tool tip's text). Otherwise the text, cut to 127 bytes, is split at its
  // first line feed: the part before it is shown in the bar; the part after it, up to the next line feed,
  // goes to the tool tip, but only while a tool-bar button reports its hint.
  void SetHintText(const char* text) override;

  // The length of the working copy of a hint.
  static constexpr size_t MaxHintText = 127;

protected:
  void EvNCCalcSize(TRect& clientRect) const override;
  void EvNCPaint(TDC& dc, const TRect& windowRect) override;
};

// A printf format that is part of the program: only a literal (or another constant) can be one, so no
// text from a file or the user can ever be read as a format.
class TStatusFormat {
public:
  consteval TStatusFormat(const char* format) : m_format(format) {}
  const char* Get() const { return m_format; }

private:
  const char* m_format;
};

class TMusicStatusBar : public TStatusBar95, public TStatusTextTarget {
public:
  static constexpr unsigned WindowId = 32040;
  static constexpr int MessageGadgetId = 101;
  static constexpr int ClockGadgetId = 102;
  static constexpr unsigned ClockTimerId = 1;
  // Every formatted text is at most this long, the leading blank included.
  static constexpr size_t MaxText = 255;

  // Border style from the option StatusBarShading (recessed when set, plain when not); registers with
  // the status-text stack.
  explicit TMusicStatusBar(TWindow* parent);
  ~TMusicStatusBar() override;

  // Each formats one blank followed by the printf result, at most MaxText bytes in all. The outside text
  // a caller shows goes in as an argument ("%s"), never as the format.
  // SetText: the hint text, shown over the message area, then a repaint at once.
  template <typename... TArgs> void SetText(TStatusFormat format, TArgs... args) {
    ShowText(FormatStatus(format, args...));
  }
  // The message field, then a repaint at once.
  template <typename... TArgs> void SetMessageText(TStatusFormat format, TArgs... args) {
    ShowMessageText(FormatStatus(format, args...));
  }
  template <typename... TArgs> void SetClockText(TStatusFormat format, TArgs... args) {
    m_clockGadget->SetText(FormatStatus(format, args...));
  }
  // Clears the hint text so the message text shows again; repaints at once.
  void ClearText();

  // A non-zero id becomes the hint id; 0 is ClearHint.
  void SetHintId(unsigned id);
  void ClearHint();
  unsigned GetHintId() const { return m_hintId; }
  unsigned HelpContextOf() const;
  // Opens help for the hint id, at most once in two seconds of the clock service.
  void ContextHelp();

  // The clock: the play time every second from now, or the time of day every 10 s.
  void StartPlayClock();
  void StopPlayClock();
  void UpdateClock();
  void EvTimer(unsigned id) override;

  const TTextGadget& GetMessageGadget() const { return *m_messageGadget; }
  const TTextGadget& GetClockGadget() const { return *m_clockGadget; }
  unsigned GetClockInterval() const { return m_clockInterval; }

  // The status-text stack's entry point: the message text as it is.
  void SetStatusText(const std::string& text) override;
  void RepaintNow() override { UpdateWindow(); }

protected:
  void SetupWindow() override;
  void CleanupWindow() override;

private:
  void StartClockTimer(unsigned interval);
  void ShowText(const std::string& text);
  void ShowMessageText(const std::string& text);

  TTextGadget* m_messageGadget; // owned by the bar
  TTextGadget* m_clockGadget;   // owned by the bar
  uint32_t m_playStartTime = 0;
  unsigned m_hintId = 0;
  unsigned m_clockInterval = 0;
  static int64_t s_lastHelpTime;
};

// One blank, then the printf result; at most TMusicStatusBar::MaxText bytes, cut between characters.
std::string FormatStatus(TStatusFormat format, ...);
// The help context of a hint id: the recent-file entries share one, the help commands the contents'
// context, each dialog its command's; any other id is its own context.
unsigned HelpContextOfHint(unsigned hintId);
// "12:05 AM", " 1:07 PM": the time of day in the 12-hour form.
std::string TimeOfDayText(int hour, int minute);
// "1:02:05": hours without a limit, minutes and seconds.
std::string PlayTimeText(uint32_t elapsedMilliseconds);

// The score window that is playing, null when none plays: set by the score window when play begins,
// cleared by the frame's stop. The clock shows the play time while it is set.
TWindow* GetPlayingWindow();
void SetPlayingWindow(TWindow* window);

// The help file the program's help calls name (beside the program at first).
const std::string& GetHelpFilePath();
void SetHelpFilePath(const std::string& path);
