/*
 * Lays out and draws one page of a score: page number, title block and systems. DrawPage takes its
 * position from the start items in the print state and leaves moving them on to its caller. It
 * does the layout even when nothing is drawn, because the next page's start depends on it.
 * ComputeSystemBand spreads the systems over the height, and DrawPageHeader adds the title block
 * on page 1 when the title page is on.
 */
#include "editor/PrintPage.h"

#include "drawing/MusicFonts.h"
#include "drawing/ScoreDrawInfo.h"
#include "editor/PrintState.h"
#include "ntn/CodePage1252.h"
#include "ntn/MusicScore.h"
#include "platform/gdi/DC.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace {

int TextWidth(TDC& measure, const TFontDesc& font, const std::u16string& text) {
  const TFontSelection selection(measure, font);
  return measure.GetTextExtent(text).cx;
}

void DrawText(TDC& dc, const TFontDesc& font, int x, int y, const std::u16string& text) {
  const TFontSelection selection(dc, font);
  dc.TextOut(x, y, text);
}

// A full field has no terminating zero, so its size bounds the length.
std::u16string FieldText(const char* field, size_t size) {
  return Cp1252ToUtf16(std::string(field, strnlen(field, size)));
}

} // namespace

TSystemBand ComputeSystemBand(int areaHeight, int systemHeight, bool titlePage) {
  TSystemBand band;
  band.bottom = static_cast<int>(areaHeight * SystemBandBottom);
  band.top = titlePage ? static_cast<int>(areaHeight * CoverBand) : static_cast<int>(areaHeight * SystemBandTop);
  // Leaves count at 0 and avoids a division by zero.
  if (systemHeight <= 0)
    return band;
  // At least one system is placed, even if it is too tall. An area of 6000 without title page
  // gives a band from 300 to 5700; systems of 1300 fit 4 times, and the 200 left over make 5 gaps
  // of 40. One system of 6000 gets a gap of -300 and so starts at 0.
  band.count = std::max(1, (band.bottom - band.top) / systemHeight);
  band.gap = (band.bottom - (systemHeight * band.count + band.top)) / (band.count + 1);
  return band;
}

void DrawPageHeader(TDC& dc) {
  TPrintState& s = PrintState();
  if (!s.score || !s.printer || !s.titleFont)
    return;
  TDC& measure = s.printer->GetMeasureDC();
  const TDCStateSaver saver(dc);
  dc.SetBkMode(TBkMode::Transparent);
  dc.SetBkColor(TColor{255, 255, 255});
  dc.SetTextColor(TColor{0, 0, 0});
  const TSongInfo& info = s.score->GetSongInfo();
  const int left = PageLeftOffset(1);

  const std::u16string title = FieldText(info.title, sizeof info.title);
  const int titleWidth = TextWidth(measure, *s.titleFont, title);
  // A title wider than the area starts at the left edge instead of being centred.
  const int titleX = titleWidth < s.areaWidth ? left + (s.areaWidth - titleWidth) / 2 : left;
  DrawText(dc, *s.titleFont, titleX, static_cast<int>(PageTopOffset() + s.areaHeight * TitleLine), title);

  const std::u16string author = FieldText(info.author, sizeof info.author);
  const int authorWidth = TextWidth(measure, *s.authorFont, author);
  DrawText(dc, *s.authorFont, static_cast<int>(left + s.areaWidth - authorWidth - s.dpiX * AuthorInsetInches),
           static_cast<int>(PageTopOffset() + s.areaHeight * AuthorLine), author);

  std::vector<std::u16string> notices;
  for (const std::u16string& notice :
       {FieldText(info.copyright1, sizeof info.copyright1), FieldText(info.copyright2, sizeof info.copyright2)}) {
    // Empty notices are dropped, so a single one stands on the bottom line.
    if (!notice.empty())
      notices.push_back(notice);
  }
  const int k = static_cast<int>(notices.size());
  for (int j = 0; j < k; ++j) {
    const std::u16string& notice = notices[static_cast<size_t>(j)];
    const int width = TextWidth(measure, *s.smallFont, notice);
    // Counts lines up from the bottom: in an area of 6000, two notices stand at 5880 and 5940
    // below the top offset.
    const int y = static_cast<int>(PageTopOffset() + s.areaHeight - (k - j) * s.areaHeight * CopyrightLineHeight);
    DrawText(dc, *s.smallFont, left + (s.areaWidth - width) / 2, y, notice);
  }
}

int DrawPage(TDC* dc, int p) {
  TPrintState& s = PrintState();
  if (!s.printer || !s.layout || !s.printFonts || !s.score)
    return 0;
  const bool inRange = p >= std::min(s.fromPage, s.toPage) && p <= std::max(s.fromPage, s.toPage);
  if (p > s.toPage)
    return 0;
  const bool draws = inRange && dc != nullptr;
  TDC& printer = s.printer->GetMeasureDC();
  TScoreDrawInfo& layout = *s.layout;
  TMusicFonts& fonts = *s.printFonts;

  if (s.firstPageNumber != 0 && inRange) {
    // With first number 5, page 3 is numbered 7. Number 1 is not printed.
    const int n = s.firstPageNumber + p - 1;
    if (n > 1 && draws && s.authorFont) {
      const std::u16string text = Cp1252ToUtf16(std::to_string(n));
      const int width = TextWidth(printer, *s.authorFont, text);
      // With mirrored margins, even numbers stand on the left; the printed number decides, not the
      // page count.
      const int x =
          s.score->GetMirrorMargins() && n % 2 == 0 ? PageLeftOffset(p) : PageLeftOffset(p) + s.areaWidth - width;
      const TDCStateSaver saver(*dc);
      dc->SetBkMode(TBkMode::Transparent);
      DrawText(*dc, *s.authorFont, x, PageTopOffset() + 1, text);
    }
  }

  const int right = static_cast<int>(s.areaWidth * SystemBandRight);
  const int left = static_cast<int>(s.areaWidth * SystemBandLeft);
  const int lineWidth = right - left;
  const int mode = s.score->GetStaffLabelStyle();
  int labelWidth = 0;
  if (mode != LabelsNone) {
    const TMusicFontsPaintScope scope(fonts, printer);
    labelWidth = layout.GetNameWidth();
  }

  const bool titlePage = s.titlePage && p == 1;
  if (titlePage && draws)
    DrawPageHeader(*dc);
  const int h = layout.GetTotalHeight();
  if (h <= 0)
    return 0;
  const TSystemBand band = ComputeSystemBand(s.areaHeight, h, titlePage);

  int y = band.top;
  for (int i = 0; i < band.count; ++i) {
    y += band.gap;
    const int systemTop = PageTopOffset() + y;
    int x = PageLeftOffset(p) + left;
    int w = 0;
    // The top system has labels on page 1 in every mode but none, and on later pages unless only
    // the first system is labelled. Lower systems have them only in the all systems mode.
    if (i == 0)
      w = (p == 1 || mode != LabelsFirstSystem) ? labelWidth : 0;
    else
      w = mode == LabelsAllSystems ? labelWidth : 0;
    {
      const TMusicFontsPaintScope scope(fonts, printer);
      // The first system begins at the page's start items; each later one continues after the
      // system before it.
      if (i == 0)
        layout.LayoutPrintFrom(s.startItems, lineWidth);
      else
        layout.LayoutNextSystem(lineWidth);
      // Labels take their width from the staves, so every system ends at the same right edge.
      layout.LayoutPage(lineWidth - w);
    }
    if (draws) {
      const TMusicFontsPaintScope scope(fonts, *dc, printer);
      if (w > 0) {
        layout.DrawStaffNames(x, systemTop, w);
        x += w;
      }
      layout.DrawStaves(TDrawBand{PageLeftOffset(p) + right, 0, INT_MAX}, x, systemTop);
    }
    // Music remains while any staff of the system has items left, not only the first.
    if (!layout.HasMoreToPrint())
      return 0;
    y += h;
  }
  return 1;
}
