/*
 * Keeps the one print state and derives the page geometry, the fonts and the layout of a system
 * from it. The printer's metrics have to be in the state first; the printable area follows from
 * them and the score's margins, and the page fonts and the layout are then sized by that area's
 * height. The functions share the state through PrintState(), so a changed margin, printer or
 * notation size takes effect when the later steps run again.
 */
#include "editor/PrintState.h"

#include "drawing/MusicFonts.h"
#include "drawing/ScoreDrawInfo.h"
#include "ntn/MusicScore.h"

#include <algorithm>

TPrintState& PrintState() {
  static TPrintState state;
  return state;
}

void ResetPrintState() {
  TPrintState& s = PrintState();
  // The assignment below replaces members in declaration order, the printer before the fonts and
  // layout measured on it, so those are released first.
  FreePageFonts();
  FreePrintLayout();
  s = TPrintState{};
}

void TakePrinterMetrics(const TPrinterMetrics& m) {
  TPrintState& s = PrintState();
  // With a 0 here PreviewPaneSize would return an empty size and the preview would stay blank.
  s.aspectX = m.aspectX == 0 ? 1 : m.aspectX;
  s.aspectY = m.aspectY == 0 ? 1 : m.aspectY;
  s.horzRes = m.horzRes;
  s.vertRes = m.vertRes;
  // A printer that tells no sheet size is taken as printing on all of it.
  s.physWidth = m.physWidth > 0 ? m.physWidth : m.horzRes;
  s.physHeight = m.physHeight > 0 ? m.physHeight : m.vertRes;
  s.offsetX = m.offsetX;
  s.offsetY = m.offsetY;
  s.dpiX = m.dpiX;
  s.dpiY = m.dpiY;
}

bool ComputePrintableArea() {
  TPrintState& s = PrintState();
  if (!s.score)
    return false;
  const TPageMargins& margins = s.score->GetMargins();
  // Margins are inches times dots per inch, with fractions dropped. 2400 pixels across at 300 dpi,
  // inside 1.0 and outside 0.5, give left 300, right 2250 and a width of 1950.
  const int right = s.horzRes - static_cast<int>(s.dpiX * margins.outside);
  const int left = static_cast<int>(s.dpiX * margins.inside);
  const int bottom = s.vertRes - static_cast<int>(s.dpiY * margins.bottom);
  const int top = static_cast<int>(s.dpiY * margins.top);
  // An empty area is refused as well as a negative one: every page figure divides by its height.
  if (right <= left || bottom <= top)
    return false;
  s.areaLeft = left;
  s.areaTop = top;
  s.areaWidth = right - left;
  s.areaHeight = bottom - top;
  return true;
}

int PageLeftOffset(int page) {
  const TPrintState& s = PrintState();
  if (s.zeroOffsets)
    return 0;
  int n = page;
  // A first page number of 0 means no renumbering. Numbered from 4, page 1 counts as 4 and is
  // mirrored: 2400 - 1950 - 300 puts its left edge at 150, the outside margin.
  if (s.firstPageNumber != 0)
    n += s.firstPageNumber - 1;
  if (s.score && s.score->GetMirrorMargins() && n % 2 == 0)
    return s.horzRes - s.areaWidth - s.areaLeft;
  return s.areaLeft;
}

int PageTopOffset() { return PrintState().zeroOffsets ? 0 : PrintState().areaTop; }

void CreatePrintLayout() {
  TPrintState& s = PrintState();
  s.layout.reset();
  if (!s.printer || !s.score)
    return;
  TDC& dc = s.printer->GetMeasureDC();
  if (s.printFonts)
    s.printFonts->SetSize(dc, s.notationSize);
  else
    s.printFonts = std::make_unique<TMusicFonts>(dc, s.notationSize);
  s.layout = std::make_unique<TScoreDrawInfo>(*s.score, *s.printFonts, 5);
  BuildPrintSystem();
}

void FreePrintLayout() {
  TPrintState& s = PrintState();
  // The layout was built over the fonts, so it goes before them.
  s.layout.reset();
  s.printFonts.reset();
}

void BuildPrintSystem() {
  TPrintState& s = PrintState();
  if (!s.layout)
    return;
  const TMusicFontsMeasureScope scope(*s.printFonts);
  s.layout->AddStaffListToHeight(s.staves.data(), static_cast<int>(s.staves.size()), 0, s.areaHeight);
}

namespace {

TFontDesc PageFont(int areaHeight, float fraction, int weight) {
  TFontDesc font;
  font.face = "Times New Roman";
  // An area 2530 pixels high gives -101, -50 and -25 for the title, author and small fonts.
  font.height = -static_cast<int>(areaHeight * fraction);
  font.weight = weight;
  font.outPrecision = TOutPrecision::TrueType;
  font.family = TFontFamily::Roman;
  return font;
}

} // namespace

void CreatePageFonts() {
  TPrintState& s = PrintState();
  s.titleFont = PageFont(s.areaHeight, 0.04f, 700);
  s.authorFont = PageFont(s.areaHeight, 0.02f, 400);
  s.smallFont = PageFont(s.areaHeight, 0.01f, 400);
}

void FreePageFonts() {
  TPrintState& s = PrintState();
  s.titleFont.reset();
  s.authorFont.reset();
  s.smallFont.reset();
}
