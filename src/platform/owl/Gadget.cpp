/*
 * Measures, places and paints gadgets within the window that holds them. Sizes build outwards from
 * the contents: GetDesiredSize adds borders and margins, and GetInnerRect takes the same amounts
 * off the bounds again, so the two must stay in agreement. Changing borders or margins asks the
 * window for a new layout, while changes of bounds, state or text just ask for a repaint. Without
 * a window these requests do nothing, so a gadget can be set up before it is inserted.
 */
#include "platform/owl/Gadget.h"

#include "platform/gdi/DC.h"
#include "platform/owl/GadgetWindow.h"
#include "platform/owl/PaintHelpers.h"
#include "platform/win/SysColors.h"
#include "platform/win/SystemMetrics.h"

#include <QString>

#include <algorithm>

TBorders TMargins::InPixels(int fontHeight) const {
  switch (Units) {
  case Pixels:
    return {Left, Top, Right, Bottom};
  // With a font 13 pixels high, 2 units give (26 + 4) / 8 = 3 pixels; the added 4 is half the
  // divisor, which does the rounding.
  case LayoutUnits:
    // A layout unit is an eighth of the font's height, rounded to the nearest pixel.
    return {(Left * fontHeight + 4) / 8, (Top * fontHeight + 4) / 8, (Right * fontHeight + 4) / 8,
            (Bottom * fontHeight + 4) / 8};
  case BorderUnits: {
    const int x = GetSystemMetrics(SM_CXBORDER);
    const int y = GetSystemMetrics(SM_CYBORDER);
    return {Left * x, Top * y, Right * x, Bottom * y};
  }
  }
  return {};
}

// --- gadget

TGadget::TGadget(int id, TBorderStyle borderStyle) : m_id(id) {
  // Gadgets start with no margins at all, whatever the unit.
  m_margins = TMargins(TMargins::Pixels, 0, 0, 0, 0);
  // Called from the constructor, this runs TGadget's own version even if a derived class overrides
  // it. No window is set yet, so no layout is triggered.
  SetBorderStyle(borderStyle);
}

TGadget::~TGadget() = default;

void TGadget::SetBorderStyle(TBorderStyle style) {
  m_borderStyle = style;
  const int width = style == None ? 0 : style == Embossed ? 2 : 1;
  SetBorders({width, width, width, width});
}

void TGadget::SetBorders(const TBorders& borders) {
  m_borders = borders;
  if (m_window)
    m_window->LayoutSession();
}

void TGadget::SetMargins(const TMargins& margins) {
  m_margins = margins;
  if (m_window)
    m_window->LayoutSession();
}

// Before insertion the font height counts as 0, which turns margins in layout units into 0 pixels.
// A size asked for then is smaller than the one in the window.
TBorders TGadget::MarginsInPixels() const { return m_margins.InPixels(m_window ? m_window->GetFontHeight() : 0); }

void TGadget::GetDesiredSize(TSize& size) {
  const TBorders margins = MarginsInPixels();
  size.cx = m_borders.Left + m_borders.Right + margins.Left + margins.Right;
  size.cy = m_borders.Top + m_borders.Bottom + margins.Top + margins.Bottom;
}

void TGadget::SetBounds(const TRect& bounds) {
  if (bounds == m_bounds)
    return;
  m_bounds = bounds;
  Invalidate();
}

TRect TGadget::GetInnerRect() const {
  const TBorders margins = MarginsInPixels();
  TRect r = m_bounds;
  r.left += m_borders.Left + margins.Left;
  r.top += m_borders.Top + margins.Top;
  r.right -= m_borders.Right + margins.Right;
  r.bottom -= m_borders.Bottom + margins.Bottom;
  // Keeps the rectangle from turning inside out when the gadget is too small for its edges: bounds
  // from 10 to 13 with borders of 2 give left 12 and right 11, so right becomes 12 and the width
  // 0.
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  return r;
}

bool TGadget::PtIn(const TPoint& p) const {
  // The right and bottom edges are outside, so two gadgets that share an edge never both claim a
  // point on it.
  return p.x >= m_bounds.left && p.x < m_bounds.right && p.y >= m_bounds.top && p.y < m_bounds.bottom;
}

void TGadget::SetEnabled(bool enabled) {
  if (enabled == m_enabled)
    return;
  m_enabled = enabled;
  Invalidate();
}

void TGadget::Paint(TDC& dc) { PaintBorder(dc); }

void TGadget::PaintBorder(TDC& dc) {
  if (m_borderStyle == None)
    return;
  const TRect& b = m_bounds;
  const TBorders& w = m_borders;
  auto sides = [&](TColor topLeft, TColor bottomRight, const TBorders& width, const TRect& r) {
    // The order decides the corners: the bottom and right strips are filled last, so the top right
    // and bottom left corners take the bottomRight colour.
    FillSolidRect(dc, {r.left, r.top, r.right, r.top + width.Top}, topLeft);
    FillSolidRect(dc, {r.left, r.top, r.left + width.Left, r.bottom}, topLeft);
    FillSolidRect(dc, {r.left, r.bottom - width.Bottom, r.right, r.bottom}, bottomRight);
    FillSolidRect(dc, {r.right - width.Right, r.top, r.right, r.bottom}, bottomRight);
  };
  const TColor shadow = GetSysTColor(COLOR_BTNSHADOW);
  const TColor highlight = GetSysTColor(COLOR_BTNHIGHLIGHT);
  switch (m_borderStyle) {
  case Plain: {
    const TColor frame = GetSysTColor(COLOR_WINDOWFRAME);
    sides(frame, frame, w, b);
    break;
  }
  case Raised:
    sides(highlight, shadow, w, b);
    break;
  case Recessed:
    sides(shadow, highlight, w, b);
    break;
  case Embossed: {
    // An etched line: shadow outside, highlight one pixel inside, on each side.
    const TBorders one{1, 1, 1, 1};
    sides(shadow, highlight, one, b);
    // Two rings of one pixel fill the width of 2 that SetBorderStyle gives this style; m_borders
    // is not consulted here.
    sides(highlight, shadow, one, {b.left + 1, b.top + 1, b.right - 1, b.bottom - 1});
    break;
  }
  case None:
    break;
  }
}

void TGadget::Invalidate() {
  if (m_window)
    m_window->InvalidateGadget(*this, false);
}

void TGadget::Update() {
  if (m_window)
    m_window->InvalidateGadget(*this, true);
}

void TGadget::LButtonDown(unsigned, const TPoint&) {
  if (m_trackMouse && m_window)
    m_window->GadgetSetCapture(*this);
}

void TGadget::LButtonUp(unsigned, const TPoint&) {
  if (m_trackMouse && m_window)
    m_window->GadgetReleaseCapture(*this);
}

// --- text gadget

TTextGadget::TTextGadget(int id, TBorderStyle borderStyle, TAlign align, unsigned numChars, const std::string& text)
    : TGadget(id, borderStyle), m_text(text), m_align(align), m_numChars(numChars) {
  // The arguments run left, right, top, bottom, unlike the order in TBorders, so this means 2
  // units at each side and none above or below. It replaces the zero margins set by the base
  // constructor.
  SetMargins(TMargins(TMargins::LayoutUnits, 2, 2, 0, 0));
}

void TTextGadget::SetText(const std::string& text) {
  if (text == m_text)
    return;
  // The desired size depends on m_numChars and not on the text, so new text needs a repaint but no
  // layout.
  m_text = text;
  Invalidate();
}

void TTextGadget::GetDesiredSize(TSize& size) {
  TGadget::GetDesiredSize(size);
  TGadgetWindow* window = GetGadgetWindow();
  if (!window)
    return;
  // Measuring happens outside painting, so it uses a screen device context with the window's font
  // selected. If "x" is 7 pixels wide, 10 characters add 70 to the width.
  auto dc = TDC::CreateScreenDC();
  TFontSelection font(*dc, window->GetFont());
  // The average character of a Windows font is about as wide as its "x".
  size.cx += static_cast<int>(m_numChars) * dc->GetTextExtent(u"x").cx;
  size.cy += window->GetFontHeight();
}

void TTextGadget::Paint(TDC& dc) {
  PaintBorder(dc);
  const TRect inner = GetInnerRect();
  // Clears the old text, which the transparent background mode below would leave showing. It comes
  // before the early return so that an empty text erases the previous one.
  FillSolidRect(dc, inner, GetSysTColor(COLOR_BTNFACE));
  TGadgetWindow* window = GetGadgetWindow();
  if (m_text.empty() || !window)
    return;
  TDCStateSaver state(dc);
  dc.Select(window->GetFont());
  dc.SetBkMode(TBkMode::Transparent);
  dc.SetTextColor(GetSysTColor(GetEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  dc.SetTextAlign(TA_LEFT | TA_TOP);
  // The device context does not clip, so a text too wide for the gadget loses its last characters.
  std::u16string text = QString::fromStdString(m_text).toStdU16String();
  const int room = inner.right - inner.left;
  while (!text.empty() && dc.GetTextExtent(text).cx > room)
    text.pop_back();
  // Measured again after the cut, so the alignment fits what is really drawn. Centred in a room of
  // 60, a text 41 wide starts 9 pixels in.
  const TSize extent = dc.GetTextExtent(text);
  int x = inner.left;
  if (m_align == Center)
    x = inner.left + (room - extent.cx) / 2;
  else if (m_align == Right)
    x = inner.right - extent.cx;
  const int y = inner.top + (inner.bottom - inner.top - extent.cy) / 2;
  dc.TextOut(x, y, text);
}

// --- separator

TSeparatorGadget::TSeparatorGadget(int size) : TGadget(0, None), m_size(size) {}

void TSeparatorGadget::GetDesiredSize(TSize& size) {
  TGadget::GetDesiredSize(size);
  TGadgetWindow* window = GetGadgetWindow();
  // The space goes along the direction in which the window lines up its gadgets; without a window
  // it counts as width.
  if (window && window->GetDirection() == TGadgetWindow::Vertical)
    size.cy += m_size;
  else
    size.cx += m_size;
}
