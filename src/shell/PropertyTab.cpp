/*
 * Lays out, paints and switches the tabs of a property dialog. LayoutTabs measures the entries,
 * ComputeRows breaks them into rows, and justification then spreads the leftover pixels; painting
 * and hit testing only read the results. Mouse presses, stepping and mnemonics all end in
 * SelectTab, which the current page can refuse, and which turns the rows and swaps pages through
 * ShowCurrentPage. EvSize drives the layout and sets the rectangle the pages are placed in.
 * m_rowOrder maps display positions to indices into m_rows, so the two must keep the same length.
 */
#include "shell/PropertyTab.h"

#include "platform/owl/PaintHelpers.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/DrawText.h"
#include "shell/DrawUtil.h"
#include "shell/PropertyDialog.h"

#include <QString>
#include <QWidget>

#include <algorithm>

namespace {

const TColor Black(0, 0, 0);
const TColor White(255, 255, 255);
const TColor DarkGray(128, 128, 128);
const TColor LightGray(192, 192, 192);

constexpr int TallTabHeight = 32;
constexpr int TabHeight = 22;
// Room beside a measured title.
constexpr int TitlePadding = 7;
// A tall tab's title is measured in a box this high; three lines or more (36 pixels) make it wider.
constexpr int TallMeasureHeight = 12;
constexpr int TallTooHigh = 36;
constexpr int TallWidthStep = 8;

std::u16string ToUtf16(const std::string& text) { return QString::fromStdString(text).toStdU16String(); }

// A run of one-pixel lines through the points.
void Line(TDC& dc, const TPen& pen, std::initializer_list<TPoint> points) {
  // At least one point is required: the first is read before the end is tested.
  TPenSelection selection(dc, pen);
  auto p = points.begin();
  dc.MoveTo(p->x, p->y);
  for (++p; p != points.end(); ++p)
    dc.LineTo(p->x, p->y);
}

void Line(TDC& dc, TColor color, std::initializer_list<TPoint> points) {
  Line(dc, TPen{TPenStyle::Solid, 1, color}, points);
}

// Right and bottom are exclusive, so rectangles that only touch do not meet: one ending at y 22
// and one starting at y 22 give false.
bool Meets(const TRect& a, const TRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

char16_t TitleMnemonic(const std::string& title) {
  // Going through QString makes the scan run over UTF-16 units rather than the bytes of the title,
  // so a letter outside ASCII is compared and upper-cased whole.
  const QString text = QString::fromStdString(title);
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'&')
      continue;
    if (i + 1 >= text.size())
      return 0; // a title ending in "&" has none
    if (text[i + 1] == u'&') {
      ++i; // "&&" is a literal ampersand
      continue;
    }
    return text[i + 1].toUpper().unicode();
  }
  return 0;
}

TPropertyTab::TPropertyTab(TPropertyDialog* dialog, unsigned style)
    : TControl(dialog, static_cast<unsigned>(-1)), m_dialog(dialog), m_style(style) {
  // With PTS_HIDEDISABLED cleared, IsTabShown is true for every valid index in a multi-row strip,
  // so enabling or disabling a tab never moves tabs between rows.
  if (m_style & PTS_MULTIROW)
    m_style = (m_style | PTS_JUSTIFY) & ~PTS_HIDEDISABLED;
  m_tabHeight = (m_style & PTS_TALL) ? TallTabHeight : TabHeight;
  m_boldFont = GetStockFont(TStockFont::AnsiVar);
  m_boldFont.weight = 700;
  m_selectedPen = TPen{TPenStyle::Solid, 1, Black};
  // One empty row stands in until the first layout. GetRowCount is thus at least 1, and the page
  // area starts below one band even without tabs.
  m_rows = {TTabRow{0, -1}};
  m_rowOrder = {0};
}

TPropertyTab::~TPropertyTab() = default;

QWidget* TPropertyTab::CreateControl(QWidget* parentWidget) {
  auto* widget = new QWidget(parentWidget);
  // One pixel is below the minimum LayoutTabs accepts, so this provisional size cannot produce a
  // layout.
  widget->resize(1, 1);
  return widget;
}

// --- tabs

void TPropertyTab::Add(const std::string& title, TPropertyPage* page, bool enabled) {
  m_entries.push_back(TPropertyEntry{title, page, 0, enabled});
}

// Null when there are no tabs, and also when the current entry has no page; callers have to test
// for it.
TPropertyPage* TPropertyTab::GetCurrentPage() const {
  const int current = std::max(m_current, 0);
  return current < GetCount() ? m_entries[static_cast<size_t>(current)].Page : nullptr;
}

bool TPropertyTab::IsTabEnabled(int index) const {
  return index >= 0 && index < GetCount() && m_entries[static_cast<size_t>(index)].Enabled;
}

bool TPropertyTab::IsTabShown(int index) const {
  if (index < 0 || index >= GetCount())
    return false;
  return (m_style & PTS_HIDEDISABLED) ? m_entries[static_cast<size_t>(index)].Enabled : true;
}

void TPropertyTab::SetTabWidth(int pixels) {
  m_minTabWidth = pixels;
  // A stored width of 2 or more means a layout has been made; before that the new minimum simply
  // waits for the first one.
  if (m_layoutWidth >= 2)
    LayoutTabs(m_layoutWidth);
  Invalidate();
}

void TPropertyTab::SetTabColor(TColor color) {
  m_selectedPen = TPen{TPenStyle::Solid, 1, color};
  Invalidate();
}

// --- selection

void TPropertyTab::SelectTab(int index) {
  const int current = std::max(m_current, 0);
  if (index < 0 || index >= GetCount() || index == current)
    return;
  // A tab that cannot be clicked cannot be chosen any other way either.
  if (!IsTabEnabled(index) || !IsTabShown(index))
    return;
  // The old page is asked before anything changes, so a refusal leaves selection, rows and windows
  // as they were.
  TPropertyPage* oldPage = GetCurrentPage();
  if (oldPage && !oldPage->CanClose())
    return;
  TPropertyPage* newPage = m_entries[static_cast<size_t>(index)].Page;
  // When both tabs share one page it must stay up, so it is neither hidden nor destroyed. On
  // demand, SaveData has to come before Destroy, while the page still has its window.
  if (oldPage && newPage != oldPage && oldPage->IsCreated()) {
    if (m_style & PTS_PAGESONDEMAND) {
      oldPage->SaveData();
      oldPage->Destroy();
    } else {
      oldPage->Show(SW_HIDE);
    }
  }
  // Brings the chosen tab's row to position 0 by swapping it with the row there; the others keep
  // their places. With order {0, 1, 2}, selecting a tab in row 2 gives {2, 1, 0}. Widths and row
  // contents stay the same, so no new layout is needed.
  if (m_style & PTS_MULTIROW) {
    for (size_t row = 0; row < m_rows.size(); ++row) {
      if (index < m_rows[row].First || index > m_rows[row].Last)
        continue;
      const auto position = std::find(m_rowOrder.begin(), m_rowOrder.end(), static_cast<int>(row));
      if (position != m_rowOrder.begin() && position != m_rowOrder.end())
        std::iter_swap(m_rowOrder.begin(), position);
    }
  }
  // Must be set before ShowCurrentPage, which finds its page through m_current.
  m_current = index;
  Invalidate();
  ShowCurrentPage();
  if (m_dialog)
    m_dialog->PageSelected(index);
  if (newPage)
    newPage->PageActivated();
}

void TPropertyTab::StepTab(int direction) {
  const int count = GetCount();
  if (count == 0 || direction == 0)
    return;
  const int current = std::min(std::max(m_current, 0), count - 1);
  // Stepping back is adding count - 1 modulo count, which avoids negative indices: with 4 tabs,
  // from tab 0, (0 + 3) % 4 is 3. The walk ends when it is back at the current tab, so a strip
  // with no other usable tab does nothing.
  const int step = direction > 0 ? 1 : count - 1;
  for (int i = (current + step) % count; i != current; i = (i + step) % count) {
    if (IsTabShown(i) && IsTabEnabled(i)) {
      // Only the first usable tab is tried; if the current page refuses to close, the search does
      // not go on to the next.
      SelectTab(i);
      return;
    }
  }
}

bool TPropertyTab::SelectByMnemonic(unsigned character) {
  const char16_t wanted = QChar(static_cast<char16_t>(character)).toUpper().unicode();
  // Refusing 0 matters because TitleMnemonic returns 0 for a title without a mnemonic, and such
  // titles would otherwise match.
  if (character == 0 || character > 0xFFFF)
    return false;
  // When several enabled tabs share a letter the first one wins, and if that is the current tab
  // the later ones are not tried.
  for (int i = 0; i < GetCount(); ++i) {
    if (!IsTabEnabled(i) || TitleMnemonic(m_entries[static_cast<size_t>(i)].Title) != wanted)
      continue;
    if (i == std::max(m_current, 0))
      return false; // the page's own controls may take the key
    SelectTab(i);
    return true;
  }
  return false;
}

// Disabling the current tab does not move the selection; its page stays up.
void TPropertyTab::EnableTab(int index, bool enabled) {
  if (index < 0 || index >= GetCount() || m_entries[static_cast<size_t>(index)].Enabled == enabled)
    return;
  m_entries[static_cast<size_t>(index)].Enabled = enabled;
  if ((m_style & PTS_HIDEDISABLED) && m_layoutWidth >= 2)
    LayoutTabs(m_layoutWidth);
  Invalidate();
}

// Only the current page is asked to close, since SelectTab has already asked every page it left.
// Nothing is saved if it refuses.
bool TPropertyTab::ValidatePages() {
  if (TPropertyPage* page = GetCurrentPage(); page && !page->CanClose())
    return false;
  std::vector<TPropertyPage*> saved;
  for (const TPropertyEntry& entry : m_entries) {
    // Entries may share a page, so the list of saved pages keeps SaveData to one call for each
    // page.
    if (!entry.Page || !entry.Page->IsCreated() || std::find(saved.begin(), saved.end(), entry.Page) != saved.end())
      continue;
    entry.Page->SaveData();
    saved.push_back(entry.Page);
  }
  return true;
}

// --- layout

int TPropertyTab::TabWidth(const TPropertyEntry& entry) const {
  if (m_style & PTS_FIXEDWIDTH)
    return m_minTabWidth;
  // A screen DC lets titles be measured before the window exists. The bold font is used for every
  // tab because the selected one is drawn bold, so selecting a tab needs no new widths.
  auto dc = TDC::CreateScreenDC();
  TFontSelection font(*dc, m_boldFont);
  const std::u16string title = ToUtf16(entry.Title);
  int width;
  if ((m_style & PTS_TALL) && entry.Title.find_first_of(" \r") != std::string::npos) {
    // Wider and wider until the title takes at most two lines. Once the box is as wide as the title's
    // widest forced line, only its own line breaks remain, and widening stops.
    TRect unbroken{0, 0, 0, TallMeasureHeight};
    DrawText(*dc, title, unbroken, DT_CALCRECT);
    int w = m_minTabWidth;
    while (true) {
      // The box is rebuilt on each pass because DT_CALCRECT writes the measured size back into it.
      // With a minimum of 64 and a widest forced line of 100, the widths tried are 64, 72 and so
      // on, up to 104 at the latest.
      TRect box{0, 0, w, TallMeasureHeight};
      DrawText(*dc, title, box, DT_CALCRECT | DT_WORDBREAK);
      if (box.bottom - box.top < TallTooHigh || w >= unbroken.right)
        break;
      w += TallWidthStep;
    }
    width = w + TitlePadding;
  } else {
    TRect box{0, 0, 0, 0};
    DrawText(*dc, title, box, DT_CALCRECT | DT_SINGLELINE);
    width = box.right - box.left + TitlePadding;
  }
  return std::max(width, m_minTabWidth);
}

// Uses the widths LayoutTabs has just measured, before justification. Hidden tabs count as 0 wide
// and stay inside a row's index range, so the rows together cover all entries without gaps.
void TPropertyTab::ComputeRows(int stripWidth) {
  const size_t oldCount = m_rows.size();
  m_rows.clear();
  const int count = GetCount();
  if (!(m_style & PTS_MULTIROW)) {
    m_rows.push_back({0, count - 1});
  } else {
    int first = 0;
    while (first < count) {
      int next = first;
      int total = 0;
      while (next < count) {
        const int width = IsTabShown(next) ? m_entries[static_cast<size_t>(next)].Width : 0;
        // A row must stay narrower than the strip: three tabs of 64 share a strip of 200, but at
        // 192 the third would reach the full width and starts the next row.
        if (total + width >= stripWidth) {
          if (next == first)
            ++next; // a tab as wide as the strip has a row of its own
          break;
        }
        total += width;
        ++next;
      }
      m_rows.push_back({first, next - 1});
      first = next;
    }
    if (m_rows.empty())
      m_rows.push_back({0, -1});
  }
  // While the number of rows is unchanged the display order survives a new layout; otherwise it
  // starts again from row 0 nearest the page.
  if (m_rows.size() != oldCount) {
    m_rowOrder.resize(m_rows.size());
    for (size_t i = 0; i < m_rowOrder.size(); ++i)
      m_rowOrder[i] = static_cast<int>(i);
  }
  // The selected tab's row touches the page.
  for (size_t row = 0; row < m_rows.size(); ++row) {
    if (m_current < m_rows[row].First || m_current > m_rows[row].Last)
      continue;
    const auto position = std::find(m_rowOrder.begin(), m_rowOrder.end(), static_cast<int>(row));
    if (position != m_rowOrder.end())
      std::iter_swap(m_rowOrder.begin(), position);
  }
}

void TPropertyTab::LayoutTabs(int stripWidth) {
  if (stripWidth < 2)
    return;
  m_layoutWidth = stripWidth;
  // Measuring afresh each time drops the pixels an earlier justification added, so they do not
  // pile up over repeated layouts.
  for (TPropertyEntry& entry : m_entries)
    entry.Width = TabWidth(entry);
  ComputeRows(stripWidth);
  if (!(m_style & PTS_JUSTIFY))
    return;
  for (const TTabRow& row : m_rows) {
    int shown = 0;
    int extra = stripWidth;
    for (int i = row.First; i <= row.Last; ++i) {
      if (IsTabShown(i)) {
        ++shown;
        extra -= m_entries[static_cast<size_t>(i)].Width;
      }
    }
    for (int i = row.First; i <= row.Last && extra != 0 && shown != 0; ++i) {
      if (!IsTabShown(i))
        continue;
      // Dividing what is left by the tabs still to come puts rounding remainders on the later
      // tabs, and the sum is exact. Three tabs of 64 in a strip of 200 leave 8 pixels, shared as
      // 2, 3 and 3. In a single row that is too wide, extra is negative and the tabs shrink.
      const int share = extra / shown;
      m_entries[static_cast<size_t>(i)].Width += share;
      extra -= share;
      --shown;
    }
  }
}

// Positions count upwards from the page. With 3 rows of 22 pixels, position 0 spans 44 to 65 and
// position 2 spans 0 to 21.
TRect TPropertyTab::RowBand(int position, int stripWidth) const {
  const int top = m_tabHeight * (GetRowCount() - position - 1);
  return {0, top, stripWidth - 1, top + m_tabHeight - 1};
}

bool TPropertyTab::GetTabRect(int index, TRect& rect) const {
  if (index < 0 || index >= GetCount())
    return false;
  const int stripWidth = StripWidth();
  for (size_t row = 0; row < m_rows.size(); ++row) {
    if (index < m_rows[row].First || index > m_rows[row].Last)
      continue;
    if (m_style & PTS_MULTIROW) {
      const auto position = std::find(m_rowOrder.begin(), m_rowOrder.end(), static_cast<int>(row));
      rect = RowBand(static_cast<int>(position - m_rowOrder.begin()), stripWidth);
    } else {
      rect = {0, 0, stripWidth - 1, m_tabHeight * GetRowCount() - 1};
    }
    int left = 0;
    for (int i = m_rows[row].First; i < index; ++i)
      if (IsTabShown(i))
        left += m_entries[static_cast<size_t>(i)].Width;
    rect.left = left;
    rect.right = left + m_entries[static_cast<size_t>(index)].Width - 1;
    // The rectangle is filled in even for a hidden tab; only the result tells the two cases apart.
    return IsTabShown(index);
  }
  return false;
}

// A disabled tab gives -1 just like empty space, and SelectTab ignores negative indices, so
// EvLButtonDown can pass the result straight on.
int TPropertyTab::HitTest(const TPoint& point) const {
  for (int i = 0; i < GetCount(); ++i) {
    TRect r;
    if (!GetTabRect(i, r))
      continue;
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
      return IsTabEnabled(i) ? i : -1;
  }
  return -1;
}

// The margins leave room for the frame PaintStrip draws. A 300 by 200 strip with one row of 22
// gives left 1, top 23, right 298, bottom 198.
TRect TPropertyTab::PageRectFor(const TSize& strip) const {
  return {1, m_tabHeight * GetRowCount() + 1, strip.cx - 2, strip.cy - 2};
}

// Falls back on the width of the last layout, so tab rectangles can be computed without a window.
int TPropertyTab::StripWidth() const { return GetWidget() ? GetWidget()->width() : m_layoutWidth; }

// --- window

void TPropertyTab::SetupWindow() {
  TControl::SetupWindow();
  for (const TPropertyEntry& entry : m_entries) {
    TPropertyPage* page = entry.Page;
    if (!page)
      continue;
    if (!page->IsCreated()) {
      page->SetParent(this);
    } else if (!(m_style & PTS_KEEPWINDOWS)) {
      page->SetParent(this);
      // Qt hides a widget when its parent changes, so the pages moved here stay out of sight until
      // ShowCurrentPage shows the current one.
      page->GetWidget()->setParent(GetWidget(), Qt::Widget);
    }
    if (!(m_style & PTS_PAGESONDEMAND) && !page->IsCreated()) {
      page->Create();
      page->Show(SW_HIDE);
    }
  }
  // Tab 0 remains current when no tab is both shown and enabled. Its page is then still shown, but
  // neither PageSelected nor PageActivated is called.
  m_current = 0;
  for (int i = 0; i < GetCount(); ++i) {
    if (IsTabShown(i) && IsTabEnabled(i)) {
      m_current = i;
      if (m_dialog)
        m_dialog->PageSelected(i);
      if (TPropertyPage* page = m_entries[static_cast<size_t>(i)].Page)
        page->PageActivated();
      break;
    }
  }
  if (GetCount() > 0)
    ShowCurrentPage();
}

// Does nothing for a page without a window; ShowCurrentPage places it once created. The clamp to 0
// covers strips too small for a page area, where the rectangle turns inside out.
void TPropertyTab::PlacePage(TPropertyPage& page) {
  if (page.IsCreated())
    page.MoveWindow(m_pageRect.left, m_pageRect.top, std::max(m_pageRect.right - m_pageRect.left, 0),
                    std::max(m_pageRect.bottom - m_pageRect.top, 0));
}

void TPropertyTab::ShowCurrentPage() {
  TPropertyPage* page = GetCurrentPage();
  if (!page)
    return;
  if ((m_style & PTS_PAGESONDEMAND) && !page->IsCreated())
    page->Create();
  PlacePage(*page);
  page->Show(SW_SHOW);
  // The focus goes to the page's first control in tab order.
  for (TWindow* child : page->GetChildren()) {
    QWidget* widget = child->GetWidget();
    if (widget && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)) {
      widget->setFocus(Qt::TabFocusReason);
      break;
    }
  }
}

// Order matters: the layout settles the row count, the row count sets the top of the page area,
// and the pages are then moved into it.
void TPropertyTab::EvSize(const TSize& size) {
  LayoutTabs(size.cx);
  m_pageRect = PageRectFor(size);
  for (TWindow* child : GetChildren())
    if (auto* page = dynamic_cast<TPropertyPage*>(child))
      PlacePage(*page);
  Invalidate();
}

void TPropertyTab::EvLButtonDown(unsigned modKeys, const TPoint& point) { SelectTab(HitTest(point)); }

// --- painting

void TPropertyTab::Paint(TDC& dc, bool erase, const TRect& rect) {
  const TRect client = GetClientRect();
  PaintStrip(dc, {client.right - client.left, client.bottom - client.top}, rect);
}

void TPropertyTab::PaintStrip(TDC& dc, const TSize& strip, const TRect& update) {
  const int w = strip.cx;
  const int h = strip.cy;
  const int rows = GetRowCount();
  // The frame and fill start below the first band whatever the row count, so with several rows
  // they also cover bands further down. The rows must therefore be painted afterwards.
  if (Meets(update, {0, m_tabHeight, w, h})) {
    Line(dc, White, {{0, m_tabHeight}, {0, h}});
    Line(dc, Black, {{0, h - 1}, {w - 1, h - 1}, {w - 1, m_tabHeight - 1}});
    Line(dc, DarkGray, {{1, h - 2}, {w - 2, h - 2}, {w - 2, m_tabHeight}});
    FillSolidRect(dc, {1, m_tabHeight + 1, w - 2, h - 2}, LightGray);
  }
  // The extra pixel takes in the line under the front row, which lies just below the last band.
  if (!Meets(update, {0, 0, w, m_tabHeight * rows + 1}))
    return;
  const TDCStateSaver saver(dc);
  dc.SetBkMode(TBkMode::Transparent);
  for (int position = 0; position < rows; ++position) {
    const TTabRow& row = m_rows[static_cast<size_t>(m_rowOrder[static_cast<size_t>(position)])];
    const int top = (rows - 1 - position) * m_tabHeight;
    const bool front = position == 0;
    const int base = top + m_tabHeight;
    int x = 0;
    for (int i = row.First; i <= row.Last; ++i) {
      if (!IsTabShown(i))
        continue;
      const int width = m_entries[static_cast<size_t>(i)].Width;
      DrawTab(dc, x, top, width, front, i);
      // The white line is the page area's top edge, drawn after the tab because DrawTab fills over
      // it. The selected tab gets none, so its face runs into the page without a break.
      if (front && i != m_current) {
        Line(dc, White, {{x, base}, {x + width, base}});
        Line(dc, LightGray, {{x, base - 1}, {x + width, base - 1}});
      }
      x += width;
    }
    // Clears the band to the right of the last tab and, in the front row, carries the page's top
    // edge on to the end of the strip.
    if (x < w) {
      FillSolidRect(dc, {x, top, w, base}, LightGray);
      if (front)
        Line(dc, White, {{x, base}, {w, base}});
    }
  }
}

void TPropertyTab::DrawTab(TDC& dc, int x, int y, int width, bool frontRow, int index) {
  const bool selected = index == m_current;
  const int f = frontRow ? 1 : 0;
  // An unselected tab starts 2 pixels lower and its side edges stop 2 pixels higher, which makes
  // the selected one look raised.
  const int t = selected ? y : y + 2;
  const int d = selected ? 0 : 2;
  const int bottom = y + m_tabHeight;
  const bool ownPen = selected && (m_style & PTS_SELECTEDPEN);

  // In the front row the fill goes one pixel further down, over the page's top edge.
  FillSolidRect(dc, {x + 1, t + 1, x + width - 2, bottom + f}, LightGray);
  const TPen white{TPenStyle::Solid, 1, White};
  const TPen darkGray{TPenStyle::Solid, 1, DarkGray};
  Line(dc, ownPen ? m_selectedPen : white, {{x, bottom - d}, {x, t + 2}, {x + 2, t}, {x + width - 2, t}});
  Line(dc, ownPen ? m_selectedPen : darkGray, {{x + width - 2, t + 1}, {x + width - 2, bottom - d + 1}});
  Line(dc, Black, {{x + width - 1, t + 2}, {x + width - 1, bottom - d + 1}});
  // Paints over the places where the taller selected outline runs, so a tab that has just lost the
  // selection leaves no traces of it.
  if (!selected) {
    Line(dc, LightGray, {{x, y + 3}, {x, y + 2}, {x + 2, y}, {x + width - 1, y}, {x + width - 1, y + 4}});
    Line(dc, LightGray, {{x + width - 2, y + 1}, {x + width - 2, y + 3}});
  }

  const TPropertyEntry& entry = m_entries[static_cast<size_t>(index)];
  TFontSelection font(dc, selected ? m_boldFont : GetStockFont(TStockFont::AnsiVar));
  dc.SetTextColor(entry.Enabled ? Black : DarkGray);
  // The two adjustments balance: the text box ends at the tab's bottom in front and back rows
  // alike.
  TRect text{x + 2, t + 2, x + width - 3, bottom + f - 1 + (frontRow ? 0 : 1)};
  const std::u16string title = ToUtf16(entry.Title);
  // Measured on a copy, as DT_CALCRECT overwrites the rectangle and the real one is still needed
  // for drawing.
  TRect measured = text;
  DrawText(dc, title, measured, DT_CALCRECT | DT_CENTER | DT_WORDBREAK);
  // More than 16 pixels is taken as more than one line. Other titles go the single-line way,
  // because DT_VCENTER works only together with DT_SINGLELINE.
  if ((m_style & PTS_TALL) && measured.bottom - measured.top > 16)
    DrawText(dc, title, text, DT_CENTER | DT_WORDBREAK);
  else
    DrawText(dc, title, text, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
}
