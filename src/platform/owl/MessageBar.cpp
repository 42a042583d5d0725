/*
 * Draws a bar whose first gadget is a stretched message, with an optional hint over it and a
 * highlight line above. The hint is only a painting state: the gadgets keep their contents beneath
 * it and reappear when it is cleared. The line lies outside the client area, so the size, client
 * area and painting methods must agree on its one pixel. The status bar adds a common border style
 * and spacing.
 */
#include "platform/owl/MessageBar.h"

#include "platform/gdi/DC.h"
#include "platform/owl/PaintHelpers.h"
#include "platform/win/SysColors.h"

#include <QString>

TMessageBar::TMessageBar(TWindow* parent, const TFontDesc* font) : TGadgetWindow(parent, Horizontal, font) {
  auto* message = new TTextGadget(IDG_MESSAGE, TGadget::None, TTextGadget::Left, 10);
  message->WideAsPossible = true;
  TGadgetWindow::Insert(*message);
}

TTextGadget& TMessageBar::MessageGadget() const {
  // The message gadget is made by the constructor and never removed by the bars.
  return static_cast<TTextGadget&>(*GadgetWithId(IDG_MESSAGE));
}

void TMessageBar::SetText(const std::string& text) { MessageGadget().SetText(text); }

std::string TMessageBar::GetText() const { return MessageGadget().GetText(); }

// Null and "" differ: null brings the gadgets back, while an empty hint still covers them with a
// blank face.
void TMessageBar::SetHintText(const char* text) {
  const bool has = text != nullptr;
  const std::string hint = has ? text : "";
  if (has == m_hasHint && hint == m_hint)
    return;
  m_hasHint = has;
  m_hint = hint;
  Invalidate();
}

void TMessageBar::SetHighlightLine(bool on) {
  m_highlightLine = on;
  LayoutSession();
}

// With the line on, gadgets needing 22 pixels give a bar of 23, and EvNCCalcSize takes the extra
// row off the top again.
void TMessageBar::GetDesiredSize(TSize& size) {
  TGadgetWindow::GetDesiredSize(size);
  if (m_highlightLine)
    size.cy += 1;
}

void TMessageBar::EvNCCalcSize(TRect& clientRect) const {
  if (m_highlightLine)
    clientRect.top += 1;
}

void TMessageBar::EvNCPaint(TDC& dc, const TRect& windowRect) {
  if (m_highlightLine)
    FillSolidRect(dc, {windowRect.left, windowRect.top, windowRect.right, windowRect.top + 1},
                  GetSysTColor(COLOR_BTNHIGHLIGHT));
}

void TMessageBar::PaintGadgets(TDC& dc, bool erase, const TRect& rect) {
  if (!m_hasHint) {
    TGadgetWindow::PaintGadgets(dc, erase, rect);
    return;
  }
  // The hint covers every gadget, from the message text's left edge.
  const TRect inner = GetInnerClientRect();
  FillSolidRect(dc, inner, GetSysTColor(COLOR_BTNFACE));
  TDCStateSaver state(dc);
  dc.Select(GetFont());
  dc.SetBkMode(TBkMode::Transparent);
  dc.SetTextColor(GetSysTColor(COLOR_BTNTEXT));
  dc.SetTextAlign(TA_LEFT | TA_TOP);
  const std::u16string text = QString::fromStdString(m_hint).toStdU16String();
  // Centres the text: an inner area from 2 to 22 and text 14 high give 2 + (20 - 14) / 2 = 5.
  const int y = inner.top + (inner.bottom - inner.top - dc.GetTextExtent(text).cy) / 2;
  dc.TextOut(MessageGadget().GetInnerRect().left, y, text);
}

// --- status bar

TStatusBar::TStatusBar(TWindow* parent, TGadget::TBorderStyle borderStyle, const TFontDesc* font)
    : TMessageBar(parent, font), m_borderStyle(borderStyle) {
  MessageGadget().SetBorderStyle(borderStyle);
}

// Overwrites any border style the gadget already had.
void TStatusBar::Insert(TGadget& gadget, TPlacement placement, TGadget* sibling) {
  gadget.SetBorderStyle(m_borderStyle);
  TGadgetWindow::Insert(gadget, placement, sibling);
}

void TStatusBar::SetSpacing(int pixels) {
  m_spacing = pixels;
  LayoutSession();
}

void TStatusBar::PositionGadget(TGadget* previous, TGadget& next, TPoint& origin) {
  // The first gadget has no predecessor and gets no gap; with the default spacing, an origin of
  // 100 becomes 104.
  if (previous)
    origin.x += m_spacing;
}
