// The tool tip: the one small popup that shows the short name of the tool-bar button under the mouse.
// A button gives it its rectangle (SetTool) when the mouse enters it; the status bar gives it the tip part
// of the button's hint (SetText). It waits, shows itself below the button, polls the mouse while shown and
// hides when the mouse leaves the button, a window takes the mouse, or the text is cleared.
//
// Timing: a new text shows after 600 ms, or after 50 ms when the last tip was hidden less than 600 ms ago
// (moving from one button to the next); while shown the mouse is polled every 200 ms. The window never
// takes the focus or the mouse.
#pragma once

#include "platform/owl/Window.h"

#include <cstdint>
#include <memory>

// What the tool tip reads of the desktop; a test gives its own.
class TToolTipDesktop {
public:
  virtual ~TToolTipDesktop() = default;
  // Milliseconds of the system's tick count.
  virtual uint32_t TickCount() = 0;
  // The mouse pointer in screen coordinates.
  virtual TPoint CursorPos() = 0;
  // Whether some window has taken the mouse.
  virtual bool MouseCaptured() = 0;
  // The screen the tip is shown on.
  virtual TSize ScreenSize() = 0;
};

// The desktop of the running program: the multimedia time, Qt's pointer and screen, the windows' capture.
std::unique_ptr<TToolTipDesktop> CreateSystemToolTipDesktop();

inline constexpr unsigned WM_NCHITTEST = 0x0084;
inline constexpr LRESULT HTTRANSPARENT = -1;

class TToolTip : public TWindow {
public:
  static constexpr unsigned TimerId = 1000;
  static constexpr unsigned ShowDelay = 600;
  static constexpr unsigned QuickShowDelay = 50;
  static constexpr unsigned PollInterval = 200;
  // The longest text measured and drawn.
  static constexpr size_t MaxText = 127;

  // Creates the hidden window at once. Without a desktop the system's is used. The tool tip made last is
  // the program's (GetToolTip) until it goes.
  explicit TToolTip(std::unique_ptr<TToolTipDesktop> desktop = nullptr);
  ~TToolTip() override;

  // The tool's rectangle and, optionally, where to show the tip, in screen coordinates; a font or null
  // for the tip's own.
  void SetTool(const TRect& tool, const TRect* placement = nullptr, const TFontDesc* font = nullptr);
  // Hides the tip and, for a non-empty text, starts the delay. The same text again changes nothing; null
  // and "" clear it.
  void SetText(const char* text);
  const std::string& GetText() const { return GetCaption(); }
  // Sizes, places and shows the window, without taking the focus.
  void Show();
  void StopTimer();
  // The delay the timer runs with now, 0 when it does not run.
  unsigned GetTimerDelay() const { return m_timerDelay; }
  bool IsShown() const { return IsWindowVisible(); }
  // The tool's rectangle the tip was last given (screen coordinates).
  const TRect& GetTool() const { return m_tool; }

  void EvTimer(unsigned id) override;
  // The tip lets the mouse through to whatever is under it.
  LRESULT EvNCHitTest(WPARAM, LPARAM) { return HTTRANSPARENT; }
  void Paint(TDC& dc, bool erase, const TRect& rect) override;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;

private:
  void StartTimer(unsigned delay);
  const TFontDesc& TextFont() const;

  std::unique_ptr<TToolTipDesktop> m_desktop;
  unsigned m_timerDelay = 0;
  uint32_t m_lastHide = 0;
  bool m_hasFont = false;
  TFontDesc m_font;
  TRect m_tool;
  TRect m_placement;
  bool m_placeBelowTool = true;

public:
  DECLARE_RESPONSE_TABLE(TToolTip);
};

// The program's tool tip, or null.
TToolTip* GetToolTip();

// Where the tip goes: below the tool (left-aligned with it, a third of the cursor's height and two
// borders down), above it when it would leave the bottom of the screen, and moved left to end at the
// tool's right edge when it would leave the right of the screen; with a placement rectangle, one pixel
// left of its corner.
TPoint PlaceToolTip(const TRect& tool, const TRect* placement, TSize tipSize, TSize screen, int cursorHeight,
                    int borderHeight);
// The delay before a new text shows, given the time now and when the tip was last hidden.
unsigned ToolTipDelay(uint32_t now, uint32_t lastHide);

// How many tool-bar buttons report their hint right now. Only while one does does the status bar hand the
// second line of a hint to the tool tip, so menu hints leave it alone. A button raises it around its hint
// command with a THintReporting scope.
int ToolbarHintReporting();
class THintReporting {
public:
  THintReporting();
  ~THintReporting();
  THintReporting(const THintReporting&) = delete;
  THintReporting& operator=(const THintReporting&) = delete;
};
