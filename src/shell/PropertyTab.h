// TPropertyTab: the tab strip of a property dialog, and TPropertyEntry, one of its tabs. The strip paints
// itself in fixed grey tones: raised tabs with the selected one a little taller and its title bold, tall
// tabs with two-line titles, and several rows that turn so the row of the selected tab always touches the
// page area. Each tab shows a page (PropertyDialog.h); the strip places the pages below its band, makes
// and destroys them as its style says, and selects tabs by mouse, by stepping and by the "&" mnemonic of
// a title.
//
// Layout (widths, rows, justification) and hit testing are plain functions of the entries and the strip's
// width; they work before and without the window.
#pragma once

#include "platform/gdi/GdiObjects.h"
#include "platform/owl/Controls.h"

#include <string>
#include <vector>

class TPropertyDialog;
class TPropertyPage;

// Tab style bits.
enum TPropertyTabStyle : unsigned {
  PTS_TALL = 0x01,          // tabs 32 pixels high, titles with a blank or a return may take two lines
  PTS_FIXEDWIDTH = 0x02,    // every tab is the minimum width; titles are not measured
  PTS_SELECTEDPEN = 0x04,   // the selected tab's edges in the selected pen
  PTS_HIDEDISABLED = 0x08,  // a disabled tab takes no room and cannot be hit or selected
  PTS_JUSTIFY = 0x10,       // each row's tabs fill the strip's width exactly
  PTS_MULTIROW = 0x20,      // several rows (sets PTS_JUSTIFY, clears PTS_HIDEDISABLED)
  PTS_KEEPWINDOWS = 0x40,   // pages that have a window already are left where they are at setup
  PTS_PAGESONDEMAND = 0x80, // a page's window is made when its tab is selected and destroyed when left
};

struct TPropertyEntry {
  std::string Title;             // "&" marks the mnemonic, "&&" is a literal "&"
  TPropertyPage* Page = nullptr; // not owned; two entries may share a page
  int Width = 0;                 // set by the layout
  bool Enabled = true;
};

// The tabs of one row, first and last index (inclusive).
struct TTabRow {
  int First = 0;
  int Last = -1;
};

// The mnemonic letter of a title, upper case, or 0: the letter after the first "&" that is not part of a
// "&&" pair.
char16_t TitleMnemonic(const std::string& title);

class TPropertyTab : public TControl {
public:
  static constexpr int DefaultMinTabWidth = 64;

  TPropertyTab(TPropertyDialog* dialog, unsigned style);
  ~TPropertyTab() override;

  // --- tabs
  void Add(const std::string& title, TPropertyPage* page, bool enabled);
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  const TPropertyEntry& GetEntry(int index) const { return m_entries.at(static_cast<size_t>(index)); }
  int GetCurrent() const { return m_current; }
  TPropertyPage* GetCurrentPage() const;
  unsigned GetStyle() const { return m_style; }
  int GetTabHeight() const { return m_tabHeight; }
  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  const std::vector<TTabRow>& GetRows() const { return m_rows; }
  // The row shown at each display position, position 0 being the one next to the page area.
  const std::vector<int>& GetRowOrder() const { return m_rowOrder; }

  // --- selection
  void SelectTab(int index);
  // From the current tab, +1 or -1 with wrap-around to the next tab that is shown and enabled.
  void StepTab(int direction);
  // True when it selected a tab; the current tab's own mnemonic is not handled here.
  bool SelectByMnemonic(unsigned character);
  void EnableTab(int index, bool enabled);
  bool IsTabEnabled(int index) const;
  bool IsTabShown(int index) const;
  void SetTabWidth(int pixels);
  void SetTabColor(TColor color);
  // True when OK may go on: the current page agrees to close, then every page with a window saves its data.
  bool ValidatePages();

  // --- layout
  // Widths, rows and justification for a strip of the given width (nothing below 2 pixels).
  void LayoutTabs(int stripWidth);
  int TabWidth(const TPropertyEntry& entry) const;
  void ComputeRows(int stripWidth);
  // The tab's rectangle (right and bottom inclusive, as the painting uses it); false when it is not shown.
  bool GetTabRect(int index, TRect& rect) const;
  // The tab under the point, -1 for none or a disabled one.
  int HitTest(const TPoint& point) const;
  TRect GetPageRect() const { return m_pageRect; }
  // The page area of a strip of the given size.
  TRect PageRectFor(const TSize& strip) const;
  // Where a row at a display position lies (bottom inclusive).
  TRect RowBand(int position, int stripWidth) const;

  // --- painting
  void Paint(TDC& dc, bool erase, const TRect& rect) override;
  void PaintStrip(TDC& dc, const TSize& strip, const TRect& update);

  void EvLButtonDown(unsigned modKeys, const TPoint& point) override;
  // The strip takes no double clicks: a quick second press is one more press.
  void EvLButtonDblClk(unsigned modKeys, const TPoint& point) override { EvLButtonDown(modKeys, point); }
  void EvSize(const TSize& size) override;

protected:
  QWidget* CreateControl(QWidget* parentWidget) override;
  bool PaintsItself() const override { return true; }
  void SetupWindow() override;

private:
  void ShowCurrentPage();
  void PlacePage(TPropertyPage& page);
  void DrawTab(TDC& dc, int x, int y, int width, bool frontRow, int index);
  int StripWidth() const;

  TPropertyDialog* m_dialog;
  std::vector<TPropertyEntry> m_entries;
  TFontDesc m_boldFont;
  TPen m_selectedPen;
  int m_current = 0;
  unsigned m_style;
  int m_tabHeight;
  int m_minTabWidth = DefaultMinTabWidth;
  TRect m_pageRect;
  std::vector<TTabRow> m_rows;
  std::vector<int> m_rowOrder;
  int m_layoutWidth = 0;
};
