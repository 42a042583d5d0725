// Message bars and status bars: gadget windows along the bottom of a frame whose first gadget is the
// message text, stretched over all free width.
//
// A message bar has three layers of text: the message (SetText, what the program's state is), and over it
// a hint (SetHintText, what a menu item or a button under the mouse would do). While a hint is set it is
// painted across the whole bar, on the button face; clearing it shows the gadgets again.
#pragma once

#include "platform/owl/GadgetWindow.h"

// The id of the message gadget.
inline constexpr int IDG_MESSAGE = 0;

class TMessageBar : public TGadgetWindow {
public:
  explicit TMessageBar(TWindow* parent = nullptr, const TFontDesc* font = nullptr);

  // The message text (taken as it is, never as a format).
  virtual void SetText(const std::string& text);
  std::string GetText() const;
  // The hint text; null clears it. Repaints when it changes.
  virtual void SetHintText(const char* text);
  bool HasHintText() const { return m_hasHint; }
  const std::string& GetHintText() const { return m_hint; }

  // A one-pixel highlight line along the top of the bar (on at first).
  void SetHighlightLine(bool on);
  bool GetHighlightLine() const { return m_highlightLine; }

  void PaintGadgets(TDC& dc, bool erase, const TRect& rect) override;
  // The gadget window's size and the highlight line.
  void GetDesiredSize(TSize& size) override;

protected:
  void EvNCCalcSize(TRect& clientRect) const override;
  void EvNCPaint(TDC& dc, const TRect& windowRect) override;
  TTextGadget& MessageGadget() const;

private:
  std::string m_hint;
  bool m_hasHint = false;
  bool m_highlightLine = true;
};

class TStatusBar : public TMessageBar {
public:
  // The border style is given to every gadget the bar's own Insert adds, the message gadget included.
  explicit TStatusBar(TWindow* parent = nullptr, TGadget::TBorderStyle borderStyle = TGadget::Recessed,
                      const TFontDesc* font = nullptr);

  // Gives the gadget the bar's border style, then inserts it; without a sibling it goes last.
  void Insert(TGadget& gadget, TPlacement placement = After, TGadget* sibling = nullptr) override;
  TGadget::TBorderStyle GetBorderStyle() const { return m_borderStyle; }
  // The space between two gadgets, in pixels.
  void SetSpacing(int pixels);
  int GetSpacing() const { return m_spacing; }
  // The keyboard mode indicators (caps lock and the like) at the end of the bar: this bar has none.
  unsigned NumModeIndicators() const { return 0; }

protected:
  void PositionGadget(TGadget* previous, TGadget& next, TPoint& origin) override;

private:
  TGadget::TBorderStyle m_borderStyle;
  int m_spacing = 4;
};
