// The page geometry, the printed page and the print job, on a printer with chosen metrics that records
// each page.
#include "PrintFixture.h"

#include "drawing/MusicFonts.h"
#include "drawing/ScoreDrawInfo.h"
#include "editor/PrintJob.h"
#include "editor/PrintPage.h"

#include <algorithm>
#include <climits>

namespace {

// One row gives the resolution, the margins in inches and the area expected from them. The margins
// are written top, inside, outside, bottom: row two turns 1.0 into top 600, 0.25 into left 150,
// and 0.75 and 2.0 into what is taken off at the right and the foot. The last four fields count
// only when ok is true.
struct TAreaCase {
  int horzRes, vertRes, dpi;
  TPageMargins margins;
  bool ok;
  int left, top, width, height;
};

TEST_F(TPrintFixture, PrintableAreaIsMeasuredFromThePrintableEdges) {
  const TAreaCase cases[] = {
      {4800, 6300, 600, {0.5f, 0.5f, 0.5f, 0.5f}, true, 300, 300, 4200, 5700},
      {4800, 6300, 600, {1.0f, 0.25f, 0.75f, 2.0f}, true, 150, 600, 4200, 4500},
      // Truncation of each product: 300 * 0.3 = 89.99.. as a float.
      {2400, 3150, 300, {0.3f, 0.3f, 0.3f, 0.3f}, true, 90, 90, 2220, 2970},
      {5100, 6600, 600, {10, 10, 10, 10}, false, 0, 0, 0, 0},
      // Margins that leave exactly nothing are refused too: the page figures divide by the height.
      {4800, 6300, 600, {5.25f, 0.5f, 0.5f, 5.25f}, false, 0, 0, 0, 0},
      {4800, 6300, 600, {0.5f, 4.0f, 4.0f, 0.5f}, false, 0, 0, 0, 0},
  };
  // The margins are read through the score held in the state, so one score serves every row and
  // only its margins change.
  TMusicScore score(TSongInfo{});
  PrintState().score = &score;
  for (const TAreaCase& c : cases) {
    TPrinterMetrics m;
    m.horzRes = c.horzRes;
    m.vertRes = c.vertRes;
    m.dpiX = m.dpiY = c.dpi;
    TakePrinterMetrics(m);
    score.GetMargins() = c.margins;
    TPrintState& s = PrintState();
    // Values no row expects, so a figure left over from the previous row cannot pass for a new
    // one. The height gets its own marker, 1, because it is the field checked after a refusal.
    s.areaLeft = s.areaTop = s.areaWidth = -7;
    s.areaHeight = 1;
    EXPECT_EQ(c.ok, ComputePrintableArea()) << c.margins.top << " " << c.margins.inside;
    if (c.ok) {
      EXPECT_EQ(c.left, s.areaLeft);
      EXPECT_EQ(c.top, s.areaTop);
      EXPECT_EQ(c.width, s.areaWidth);
      EXPECT_EQ(c.height, s.areaHeight);
    } else {
      EXPECT_EQ(1, s.areaHeight) << "a refused area leaves the state as it was";
    }
  }
}

// With only the resolution filled in, the sheet takes the size of the printable area and both
// aspects become 1.
TEST_F(TPrintFixture, MetricsWithoutSheetOrAspectFallBack) {
  TPrinterMetrics m;
  m.horzRes = 1000;
  m.vertRes = 2000;
  TakePrinterMetrics(m);
  EXPECT_EQ(1000, PrintState().physWidth);
  EXPECT_EQ(2000, PrintState().physHeight);
  EXPECT_EQ(1, PrintState().aspectX);
  EXPECT_EQ(1, PrintState().aspectY);
}

TEST_F(TPrintFixture, MirrorMarginsPutTheOutsideMarginLeftOnEvenPages) {
  auto score = MakePrintScore(1, 4);
  score->GetMargins() = {0.5f, 1.0f, 0.5f, 0.5f}; // inside 600, outside 300 pixels
  score->SetMirrorMargins(true);
  Prepare(*score);
  TPrintState& s = PrintState();
  ASSERT_EQ(600, s.areaLeft);
  // 4800 printable pixels less 300 outside and 600 inside leave 3900. The width is the same on odd
  // and even pages; only the left edge moves.
  ASSERT_EQ(4800 - 300 - 600, s.areaWidth);
  struct {
    int firstNumber, page, left;
  } const cases[] = {
      {0, 1, 600}, {0, 2, 300}, {0, 3, 600}, {2, 1, 300}, {2, 2, 600}, {1, 2, 300}, {5, 1, 600}, {5, 2, 300},
  };
  // The side follows the printed number, first number + page - 1, not the position in the job:
  // first 2, page 1 is number 2 and takes the outside margin, 300. A first number of 0 counts as
  // 1, so page 1 is still odd and starts at 600.
  for (const auto& c : cases) {
    s.firstPageNumber = c.firstNumber;
    EXPECT_EQ(c.left, PageLeftOffset(c.page)) << "first number " << c.firstNumber << " page " << c.page;
  }
  // Without mirroring the inside margin stays left even on an even number.
  score->SetMirrorMargins(false);
  s.firstPageNumber = 2;
  EXPECT_EQ(600, PageLeftOffset(1));
  EXPECT_EQ(300, PageTopOffset());
}

// The band runs from 5% of the area, or 14% below a title, down to 95%. For 3000 and 700 that is
// 2700 pixels: three systems fit, and the 600 left over are shared by four gaps, one before each
// system and one after the last, giving 150. With a title, 330 / 4 truncates to 82. The count
// never drops below one for a system with height, so 2900 in 2700 gives (2700 - 2900) / 2 = -100.
TEST(PrintPageBand, SystemsAndEqualGapsFillTheBand) {
  struct {
    int area, system;
    bool title;
    int top, count, gap;
  } const cases[] = {
      {3000, 700, false, 150, 3, 150},
      {3000, 700, true, 420, 3, 82},
      // A system taller than the band: one a page, running past it.
      {3000, 2900, false, 150, 1, -100},
      {3000, 2700, false, 150, 1, 0},
  };
  for (const auto& c : cases) {
    const TSystemBand band = ComputeSystemBand(c.area, c.system, c.title);
    EXPECT_EQ(c.top, band.top);
    EXPECT_EQ(2850, band.bottom);
    EXPECT_EQ(c.count, band.count) << c.system;
    EXPECT_EQ(c.gap, band.gap) << c.system;
  }
  const TSystemBand band = ComputeSystemBand(3000, 700, false);
  std::vector<int> tops;
  // The gap comes before each system and the system's height after it: 150 + 150 = 300, then 300 +
  // 700 + 150 = 1150, then 2000. The last system ends at 2700, one gap above the bottom at 2850.
  for (int i = 0, y = band.top; i < band.count; ++i, y += 700)
    tops.push_back(y += band.gap);
  EXPECT_EQ((std::vector<int>{300, 1150, 2000}), tops);
  EXPECT_EQ(0, ComputeSystemBand(3000, 0, false).count) << "an empty system lays out nothing";
}

// Prints the whole range onto the fake printer.
TPrintJobResult PrintAll(int* pages = nullptr) {
  // The range is taken from fromPage and toPage in the print state, so a test that wants part of
  // the score sets them before calling.
  TQuietJobHost host;
  return RunPrintJob(host, pages);
}

TEST_F(TPrintFixture, PageNumbersFollowTheFirstNumberAndSkipPageOne) {
  auto score = MakePrintScore(2, 150);
  // Set before Prepare, which copies the title page flag into the state.
  score->SetTitlePage(false);
  score->SetMirrorMargins(true);
  TFakePrinter& printer = Prepare(*score);
  TPrintState& s = PrintState();
  // Has to follow Prepare, which overwrites the first number with the score's own.
  s.firstPageNumber = 5;
  s.fromPage = 3;
  s.toPage = 4;
  int printed = 0;
  ASSERT_EQ(TPrintJobResult::Printed, PrintAll(&printed));
  ASSERT_EQ(2, printed);
  ASSERT_EQ(2u, printer.Pages.size());
  // Page 3 is number 7 (odd: right end of the area), page 4 number 8 (even, mirrored: the left end).
  const auto seven = TextAt(*printer.Pages[0], "7");
  const auto eight = TextAt(*printer.Pages[1], "8");
  ASSERT_NE(-1, seven.first);
  ASSERT_NE(-1, eight.first);
  EXPECT_EQ(s.areaTop + 1, seven.second);
  EXPECT_GT(seven.first, s.areaLeft + s.areaWidth / 2);
  // Only the start of the text is recorded, not its width, so the right-hand number is bounded
  // rather than matched to an exact x.
  EXPECT_LE(seven.first, PageLeftOffset(3) + s.areaWidth);
  EXPECT_EQ(PageLeftOffset(4), eight.first);

  // Numbering from 1: page 1 has no number, page 2 carries "2".
  printer.Pages.clear();
  s.firstPageNumber = 1;
  s.fromPage = 1;
  s.toPage = 2;
  ASSERT_EQ(TPrintJobResult::Printed, PrintAll());
  ASSERT_EQ(2u, printer.Pages.size());
  const std::vector<std::string> first = TextsOf(*printer.Pages[0]);
  EXPECT_EQ(first.end(), std::find(first.begin(), first.end(), "1"));
  EXPECT_EQ(PageLeftOffset(2), TextAt(*printer.Pages[1], "2").first) << "mirrored: even numbers stand left";
}

TEST_F(TPrintFixture, PagesBeforeTheRangeAreLaidOutUnseen) {
  auto score = MakePrintScore(2, 60);
  TFakePrinter& printer = Prepare(*score);
  ASSERT_EQ(TPrintJobResult::Printed, PrintAll());
  const size_t all = printer.Pages.size();
  ASSERT_GE(all, 3u) << "the fixture must run to three pages";
  // Copies, because clearing Pages below destroys the recorders that own these lines.
  std::vector<std::string> pageTwo = printer.Pages[1]->Lines();
  std::vector<std::string> pageThree = printer.Pages[2]->Lines();
  EXPECT_EQ("QVR:Test Song", printer.DocName);
  EXPECT_TRUE(printer.Ended);

  printer.Pages.clear();
  PrintState().fromPage = 2;
  PrintState().toPage = 3;
  int printed = 0;
  ASSERT_EQ(TPrintJobResult::Printed, PrintAll(&printed));
  EXPECT_EQ(2, printed);
  ASSERT_EQ(2u, printer.Pages.size());
  // Equal output shows that page 1 was laid out although it was not printed: page 2 can only start
  // at the right bar once the systems before it have been passed.
  EXPECT_EQ(pageTwo, printer.Pages[0]->Lines());
  EXPECT_EQ(pageThree, printer.Pages[1]->Lines());

  // A range after the last page is refused before any document starts.
  printer.Pages.clear();
  // Docs keeps counting over all jobs on this printer, so the refused job is judged by the count
  // not moving.
  const int docs = printer.Docs;
  PrintState().fromPage = static_cast<int>(all) + 1;
  PrintState().toPage = static_cast<int>(all) + 3;
  EXPECT_EQ(TPrintJobResult::NothingInRange, PrintAll());
  EXPECT_EQ(docs, printer.Docs);
  EXPECT_TRUE(printer.Pages.empty());

  // The last page itself still prints.
  PrintState().fromPage = static_cast<int>(all);
  // toPage still lies two or more pages beyond the end, so the range is cut at the last page and
  // one page comes out.
  EXPECT_EQ(TPrintJobResult::Printed, PrintAll(&printed));
  EXPECT_EQ(1, printed);
}

TEST_F(TPrintFixture, CancelAfterAPageAbortsTheDocument) {
  auto score = MakePrintScore(2, 60);
  TFakePrinter& printer = Prepare(*score);
  struct THost : TPrintJobHost {
    std::vector<int> shown;
    int allowed = 2;
    void ShowPrintingPage(int page) override { shown.push_back(page); }
    // With allowed at 2 the first call leaves 1 and lets the job go on, the second leaves 0 and
    // stops it. Page 2 has been finished by then, which is why two pages are counted as printed.
    bool AbortProc() override { return --allowed > 0; }
  } host;
  int printed = 0;
  EXPECT_EQ(TPrintJobResult::Cancelled, RunPrintJob(host, &printed));
  EXPECT_EQ(2, printed);
  EXPECT_EQ((std::vector<int>{1, 2}), host.shown);
  EXPECT_TRUE(printer.Aborted);
  EXPECT_FALSE(printer.Ended);
  EXPECT_TRUE(PrintState().cancelled);

  // The cancelled flag is still set from the run above, yet a document that cannot start must be
  // reported as Failed, not Cancelled.
  printer.FailStartDoc = true;
  EXPECT_EQ(TPrintJobResult::Failed, PrintAll());
}

TEST_F(TPrintFixture, JobNameIsBounded) {
  EXPECT_EQ("noname", PrintJobName());
  TSongInfo info{};
  std::memset(info.title, 'T', sizeof info.title); // no terminating zero in the caller's block
  TMusicScore score(info);
  PrintState().score = &score;
  // One byte of the full title gives way to the terminating zero, so the name carries one T fewer
  // than the block holds.
  EXPECT_EQ("QVR:" + std::string(sizeof info.title - 1, 'T'), PrintJobName());
}

// The systems of a page are the drawing code's own output, placed at the band's positions.
TEST_F(TPrintFixture, PageSystemsAreTheScreenDrawingAtTheBandPositions) {
  auto score = MakePrintScore(2, 40);
  score->SetTitlePage(false);
  TFakePrinter& printer = Prepare(*score);
  TPrintState& s = PrintState();
  TRecordingDC page(600);
  // A result of 1 means more of the score follows this page; 0 means it ended here.
  ASSERT_EQ(1, DrawPage(&page, 1));

  // A second layout, built apart from the one in the state but measured on the same device and at
  // the same size, so that line breaks fall in the same places.
  TMusicFonts fonts(printer.GetMeasureDC(), s.notationSize);
  TScoreDrawInfo layout(*score, fonts, 5);
  layout.AddStaff(0);
  layout.AddStaff(1);
  const TSystemBand band = ComputeSystemBand(s.areaHeight, layout.GetTotalHeight(), false);
  ASSERT_GE(band.count, 2);
  // Each edge is truncated before subtracting, to match the pixel edges used for drawing.
  // Truncating the difference can be one off: 10.6 and 1.7 give 10 - 1 = 9, but 8.9 gives 8.
  const int lineWidth =
      static_cast<int>(s.areaWidth * SystemBandRight) - static_cast<int>(s.areaWidth * SystemBandLeft);
  const int left = PageLeftOffset(1) + static_cast<int>(s.areaWidth * SystemBandLeft);
  TRecordingDC expected(600);
  int y = band.top;
  for (int i = 0; i < band.count; ++i) {
    y += band.gap;
    const TMusicFontsPaintScope scope(fonts, expected, printer.GetMeasureDC());
    // The first system starts at item 0 of both staves. Later ones carry on from where the layout
    // stopped, so the systems must be made in page order.
    if (i == 0)
      layout.LayoutPrintFrom(std::vector<int>(2, 0), lineWidth);
    else
      layout.LayoutNextSystem(lineWidth);
    layout.LayoutPage(lineWidth);
    layout.DrawStaves(TDrawBand{PageLeftOffset(1) + static_cast<int>(s.areaWidth * SystemBandRight), 0, INT_MAX}, left,
                      s.areaTop + y);
    y += layout.GetTotalHeight();
  }
  EXPECT_EQ(expected.Lines(), page.Lines());
}

TEST_F(TPrintFixture, TopSystemLabelsStandBeforeEachPagesFirstSystem) {
  auto score = MakePrintScore(1, 250);
  score->SetTitlePage(false);
  struct {
    int mode;
    std::vector<int> labelsPerPage; // of the first three pages
  } const cases[] = {
      {LabelsNone, {0, 0, 0}},
      {LabelsFirstSystem, {1, 0, 0}},
      {LabelsTopSystems, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    score->SetStaffLabelStyle(c.mode);
    // Each round gets a new printer with no pages, prepared after the style is set because Prepare
    // creates the layout.
    TFakePrinter& printer = Prepare(*score);
    ASSERT_EQ(TPrintJobResult::Printed, PrintAll());
    ASSERT_GE(printer.Pages.size(), 3u);
    for (size_t p = 0; p < 3; ++p) {
      const std::vector<std::string> texts = TextsOf(*printer.Pages[p]);
      EXPECT_EQ(c.labelsPerPage[p], std::count(texts.begin(), texts.end(), "Staff1")) << c.mode << " page " << p + 1;
    }
  }
  score->SetStaffLabelStyle(LabelsAllSystems);
  TFakePrinter& printer = Prepare(*score);
  ASSERT_EQ(1, DrawPage(printer.StartPage(), 1));
  const std::vector<std::string> texts = TextsOf(*printer.Pages[0]);
  // How many systems fit on the page is not fixed here, so more than one label is enough to tell
  // this style from LabelsTopSystems.
  EXPECT_GT(std::count(texts.begin(), texts.end(), "Staff1"), 1);
}

TEST_F(TPrintFixture, TitlePageCarriesTitleAuthorAndTheNoticesAtTheFoot) {
  auto score = MakePrintScore(1, 4);
  // A reference into the score: the edits here, and the long title set after Prepare, show up in
  // the next page drawn.
  TSongInfo& info = score->GetSongInfo();
  info.author[0] = 0;
  std::strcpy(info.copyright2, "(c) Second");
  TFakePrinter& printer = Prepare(*score);
  TPrintState& s = PrintState();
  TRecordingDC page(600);
  EXPECT_EQ(0, DrawPage(&page, 1)) << "the score ends on its first page";
  const auto title = TextAt(page, "Test Song");
  ASSERT_NE(-1, title.first);
  EXPECT_EQ(static_cast<int>(s.areaTop + s.areaHeight * TitleLine), title.second);
  const auto notice = TextAt(page, "(c) Second");
  ASSERT_NE(-1, notice.first);
  // A lone second notice stands on the lowest line, one line height above the foot of the area.
  EXPECT_EQ(static_cast<int>(s.areaTop + s.areaHeight - s.areaHeight * CopyrightLineHeight), notice.second);
  const std::vector<std::string> texts = TextsOf(page, "Times New Roman");
  // Blank texts are left out of the count, so an empty author or notice does not matter even if it
  // is drawn as an empty string.
  EXPECT_EQ(2, std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return !t.empty(); }))
      << "the title and the one notice";
  // A title wider than the area starts at its left edge.
  std::memset(info.title, 'W', sizeof info.title - 1);
  TRecordingDC wide(600);
  DrawPage(&wide, 1);
  // Centring so wide a title would put its start left of the area, so its x is held at the page's
  // left offset.
  EXPECT_EQ(PageLeftOffset(1), TextAt(wide, std::string(sizeof info.title - 1, 'W')).first);
  (void)printer;
}

} // namespace
