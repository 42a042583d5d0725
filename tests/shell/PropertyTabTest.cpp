/*
 * Checks the tab strip's arithmetic, selection rules, page handling and pixels. Layout tests call
 * LayoutTabs with a width of their own on a sheet without a window, then read widths, rows and
 * rectangles. Tests that need page windows call Create first and Destroy at the end, and painting
 * tests draw the strip into an in-memory image. The order of the calls that pages and sheet
 * receive is compared through SheetLog, which outlives a test and is therefore cleared before each
 * one.
 */
#include "PropertySheetFixture.h"

#include "platform/gdi/QtDC.h"
#include "platform/win/SysColors.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/Version.h"

#include "common/QtWidgetsTestApp.h"

#include <QDir>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Titles(int count) {
  std::vector<std::string> titles;
  for (int i = 0; i < count; ++i)
    titles.push_back("Tab " + std::to_string(i));
  return titles;
}

std::vector<int> Widths(const TPropertyTab& tab) {
  std::vector<int> widths;
  for (int i = 0; i < tab.GetCount(); ++i)
    widths.push_back(tab.GetEntry(i).Width);
  return widths;
}

std::vector<std::pair<int, int>> Rows(const TPropertyTab& tab) {
  std::vector<std::pair<int, int>> rows;
  for (const TTabRow& row : tab.GetRows())
    rows.emplace_back(row.First, row.Last);
  return rows;
}

class PropertyTab : public ::testing::Test {
protected:
  void SetUp() override { SheetLog().clear(); }
};

} // namespace

// Justifying shares the difference between strip and tabs equally and leaves the remainder to the
// last tab: 3 tabs of 40 in 130 have 10 free, 3 each and 4 for the last, giving 43, 43, 44; 3 tabs
// of 50 in 140 lose 3, 3 and 4.
TEST_F(PropertyTab, FixedWidthRowsAndJustification) {
  struct TCase {
    const char* name;
    unsigned style;
    int minWidth;
    int count;
    int stripWidth;
    std::vector<std::pair<int, int>> rows;
    std::vector<int> widths;
  };
  // With tabs of 64 in 150, two take 128 and a third would reach 192, so it opens a new row; the
  // 22 left over make each tab 75, and the lone fifth is stretched to 150. Tabs of 200 are cut to
  // 150, one to a row. These cases leave out PTS_JUSTIFY because PTS_MULTIROW brings it along.
  const TCase cases[] = {
      {"one row, not justified, overflowing", PTS_FIXEDWIDTH, 64, 3, 150, {{0, 2}}, {64, 64, 64}},
      {"10 pixels free over 3 tabs", PTS_FIXEDWIDTH | PTS_JUSTIFY, 40, 3, 130, {{0, 2}}, {43, 43, 44}},
      {"10 pixels short over 3 tabs", PTS_FIXEDWIDTH | PTS_JUSTIFY, 50, 3, 140, {{0, 2}}, {47, 47, 46}},
      {"rows end before the tab that reaches the width",
       PTS_FIXEDWIDTH | PTS_MULTIROW,
       64,
       5,
       150,
       {{0, 1}, {2, 3}, {4, 4}},
       {75, 75, 75, 75, 150}},
      {"a tab wider than the strip has a row of its own; more than four rows",
       PTS_FIXEDWIDTH | PTS_MULTIROW,
       200,
       6,
       150,
       {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}},
       {150, 150, 150, 150, 150, 150}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLoggingSheet sheet(c.style);
    sheet.AddPages(Titles(c.count));
    sheet.SetTabWidth(c.minWidth);
    sheet.Tab->LayoutTabs(c.stripWidth);
    EXPECT_EQ(Rows(*sheet.Tab), c.rows);
    EXPECT_EQ(Widths(*sheet.Tab), c.widths);
    EXPECT_EQ(sheet.Tab->GetRowOrder().size(), c.rows.size());
  }
}

// Asking for several rows adds PTS_JUSTIFY and drops PTS_HIDEDISABLED, so the style read back is
// not the one passed in.
TEST_F(PropertyTab, MultiRowStyleJustifiesAndShowsDisabledTabs) {
  TLoggingSheet sheet(PTS_MULTIROW | PTS_HIDEDISABLED);
  EXPECT_EQ(sheet.Tab->GetStyle(), unsigned(PTS_MULTIROW | PTS_JUSTIFY));
}

TEST_F(PropertyTab, MeasuredWidthsUseThePinnedBoldFont) {
  TLoggingSheet sheet(0);
  sheet.AddTab("File", nullptr);
  sheet.AddTab("Synthesizer Settings", nullptr);
  sheet.AddTab("Tempo && Dynamics Marks", nullptr);
  sheet.AddTab("Tempo & Dynamics Marks", nullptr);
  sheet.Tab->LayoutTabs(600);
  // A short title keeps the minimum; a long one is its bold width and 7 pixels. The numbers are those of
  // Liberation Sans Bold at 11 pixels, which every machine measures alike.
  EXPECT_EQ(sheet.Tab->GetEntry(0).Width, 64);
  EXPECT_EQ(sheet.Tab->GetEntry(1).Width, 115);
  EXPECT_EQ(sheet.Tab->GetEntry(2).Width, 144);
  // "&&" measures as one ampersand, a single "&" as nothing.
  EXPECT_GT(sheet.Tab->GetEntry(2).Width, sheet.Tab->GetEntry(3).Width);
}

TEST_F(PropertyTab, TallTitlesWrapOntoTwoLinesAndForcedBreaksEnd) {
  TLoggingSheet sheet(PTS_TALL);
  sheet.AddTab("Staff Lyrics Configuration Page", nullptr);
  sheet.AddTab("One\rTwo\rThree", nullptr); // three lines whatever the width
  sheet.AddTab("Plain", nullptr);
  sheet.Tab->LayoutTabs(600);
  EXPECT_EQ(sheet.Tab->GetTabHeight(), 32);
  TLoggingSheet wide(0);
  wide.AddTab("Staff Lyrics Configuration Page", nullptr);
  wide.Tab->LayoutTabs(600);
  // Two lines make the tab narrower than the one-line title, and the width grows in steps of 8 from 64.
  EXPECT_LT(sheet.Tab->GetEntry(0).Width, wide.Tab->GetEntry(0).Width);
  // Wrapped widths are 64 + 8n + 7, such as 71, 79 or 87; taking off both constants must leave a
  // multiple of 8.
  EXPECT_EQ((sheet.Tab->GetEntry(0).Width - 7 - 64) % 8, 0);
  EXPECT_GE(sheet.Tab->GetEntry(1).Width, 64);
  // Three forced lines never become two, however wide the tab gets, so the widening must end by
  // another rule than the title fitting.
  EXPECT_LT(sheet.Tab->GetEntry(1).Width, 200);
  EXPECT_EQ(sheet.Tab->GetEntry(2).Width, 64);
}

TEST_F(PropertyTab, SelectingARowMovesItNextToThePage) {
  TLoggingSheet sheet(PTS_FIXEDWIDTH | PTS_MULTIROW);
  sheet.AddPages(Titles(7));
  sheet.Tab->LayoutTabs(150); // rows {0,1} {2,3} {4,5} {6}
  ASSERT_EQ(sheet.Tab->GetRowCount(), 4);
  EXPECT_EQ(sheet.Tab->GetRowOrder(), (std::vector<int>{0, 1, 2, 3}));
  sheet.Tab->SelectTab(5);
  // Position 0 is the row beside the page. Tab 5 is in row 2, which changes places with row 0; the
  // other rows keep theirs.
  EXPECT_EQ(sheet.Tab->GetRowOrder(), (std::vector<int>{2, 1, 0, 3}));
  TRect rect;
  ASSERT_TRUE(sheet.Tab->GetTabRect(5, rect));
  // Bands are 22 high and position 0 is the lowest of four, so the top is 3 * 22 = 66. Tab 5 is
  // second in its row and starts at 75; right and bottom are one less than 75 + 75 and 66 + 22.
  EXPECT_EQ(rect, (TRect{75, 66, 149, 87})); // the bottom band of four
  ASSERT_TRUE(sheet.Tab->GetTabRect(0, rect));
  EXPECT_EQ(rect.top, 22); // row 0 went to where row 2 was
  sheet.Tab->SelectTab(6);
  // Row 3 swaps with row 2, which was beside the page; the swap starts from the present order, not
  // from the first one.
  EXPECT_EQ(sheet.Tab->GetRowOrder(), (std::vector<int>{3, 1, 0, 2}));
  sheet.Tab->SelectTab(7 - 1); // the current tab: nothing turns
  EXPECT_EQ(sheet.Tab->GetRowOrder(), (std::vector<int>{3, 1, 0, 2}));
}

TEST_F(PropertyTab, SelectionAsksTheCurrentPageFirst) {
  TLoggingSheet sheet(PTS_FIXEDWIDTH);
  std::vector<TLoggingPage*> pages = sheet.AddPages(Titles(3));
  sheet.Tab->EnableTab(2, false);

  sheet.Tab->SelectTab(0); // the current tab
  sheet.Tab->SelectTab(2); // a disabled tab
  sheet.Tab->SelectTab(7); // no such tab
  sheet.Tab->SelectTab(-1);
  EXPECT_TRUE(SheetLog().empty());

  pages[0]->Agrees = false;
  sheet.Tab->SelectTab(1);
  EXPECT_EQ(sheet.Tab->GetCurrent(), 0);
  EXPECT_EQ(SheetLog(), (std::vector<std::string>{"can-close:0"}));

  SheetLog().clear();
  pages[0]->Agrees = true;
  sheet.Tab->SelectTab(1);
  EXPECT_EQ(sheet.Tab->GetCurrent(), 1);
  // The order matters: the page being left agrees, the sheet learns the new index, and the new
  // page is activated last.
  EXPECT_EQ(SheetLog(), (std::vector<std::string>{"can-close:0", "selected:1", "activated:1"}));
}

TEST_F(PropertyTab, SteppingWrapsAndSkipsDisabledTabs) {
  TLoggingSheet sheet(PTS_FIXEDWIDTH);
  sheet.AddPages(Titles(4));
  sheet.Tab->EnableTab(2, false);
  sheet.Tab->SelectTab(1);
  sheet.Tab->StepTab(1);
  // From 1 the step passes over disabled tab 2. The next one wraps from 3 to 0, and the step back
  // wraps from 0 to 3.
  EXPECT_EQ(sheet.Tab->GetCurrent(), 3);
  sheet.Tab->StepTab(1);
  EXPECT_EQ(sheet.Tab->GetCurrent(), 0);
  sheet.Tab->StepTab(-1);
  EXPECT_EQ(sheet.Tab->GetCurrent(), 3);
  sheet.Tab->EnableTab(0, false);
  sheet.Tab->EnableTab(1, false);
  SheetLog().clear();
  sheet.Tab->StepTab(1); // a full circle back to the current tab
  EXPECT_EQ(sheet.Tab->GetCurrent(), 3);
  EXPECT_TRUE(SheetLog().empty());
}

TEST_F(PropertyTab, MnemonicsSkipDoubledAmpersands) {
  // Ampersands are read in pairs from the left: in "&&&x" the first two are one literal ampersand
  // and the third marks x. The result is upper case, and 0 means no mnemonic, as when nothing
  // follows the ampersand.
  const std::pair<const char*, char16_t> cases[] = {
      {"&Editor", u'E'}, {"&&Fish &tank", u'T'}, {"Fish && chips", 0}, {"Trailing&", 0}, {"&", 0},
      {"", 0},           {"Mi&di", u'D'},        {"&&&x", u'X'},
  };
  for (const auto& [title, mnemonic] : cases)
    EXPECT_EQ(TitleMnemonic(title), mnemonic) << title;

  TLoggingSheet sheet(PTS_FIXEDWIDTH);
  sheet.AddTab("&Editor", nullptr);
  sheet.AddTab("&&Fish &Tank", nullptr);
  sheet.AddTab("Mi&di", nullptr);
  sheet.AddTab("Trailing&", nullptr);
  sheet.AddTab("&Off", nullptr, false);
  EXPECT_FALSE(sheet.Tab->SelectByMnemonic('e')); // the current tab's: left to the page
  EXPECT_FALSE(sheet.Tab->SelectByMnemonic('f'));
  EXPECT_FALSE(sheet.Tab->SelectByMnemonic('o')); // disabled
  EXPECT_EQ(sheet.Tab->GetCurrent(), 0);
  EXPECT_TRUE(sheet.Tab->SelectByMnemonic('t'));
  EXPECT_EQ(sheet.Tab->GetCurrent(), 1);
  EXPECT_TRUE(sheet.Tab->SelectByMnemonic('D'));
  EXPECT_EQ(sheet.Tab->GetCurrent(), 2);
}

TEST_F(PropertyTab, HiddenDisabledTabsTakeNoRoomAndHitTestingSkipsDisabledOnes) {
  TLoggingSheet hiding(PTS_FIXEDWIDTH | PTS_HIDEDISABLED);
  hiding.AddPages(Titles(3));
  hiding.Tab->LayoutTabs(300);
  hiding.Tab->EnableTab(1, false);
  TRect rect;
  EXPECT_FALSE(hiding.Tab->GetTabRect(1, rect));
  ASSERT_TRUE(hiding.Tab->GetTabRect(2, rect));
  // Disabling the tab lays the strip out again without another LayoutTabs call: tab 2 moves into
  // tab 1's place, from 64 to 64 + 64 - 1.
  EXPECT_EQ(rect, (TRect{64, 0, 127, 21}));
  EXPECT_EQ(hiding.Tab->HitTest({70, 10}), 2);

  TLoggingSheet showing(PTS_FIXEDWIDTH);
  showing.AddPages(Titles(3));
  showing.Tab->LayoutTabs(300);
  showing.Tab->EnableTab(1, false);
  EXPECT_EQ(showing.Tab->HitTest({70, 10}), -1); // the disabled tab is there, but not hit
  EXPECT_EQ(showing.Tab->HitTest({130, 10}), 2);
  EXPECT_EQ(showing.Tab->HitTest({63, 10}), -1); // a tab's last column is outside its rectangle
  EXPECT_EQ(showing.Tab->HitTest({250, 10}), -1);
  EXPECT_EQ(showing.Tab->HitTest({10, 30}), -1);
}

TEST_F(PropertyTab, AnEmptyStripIndexesNothing) {
  TLoggingSheet sheet(PTS_MULTIROW);
  sheet.Tab->LayoutTabs(200);
  EXPECT_EQ(sheet.Tab->GetRowCount(), 1);
  EXPECT_EQ(sheet.Tab->GetCurrentPage(), nullptr);
  sheet.Tab->SelectTab(0);
  sheet.Tab->StepTab(1);
  EXPECT_FALSE(sheet.Tab->SelectByMnemonic('a'));
  EXPECT_TRUE(sheet.Tab->ValidatePages());
  TImageDC dc(200, 100);
  sheet.Tab->PaintStrip(dc, {200, 100}, {0, 0, 200, 100});
  // The image starts out white, so black in the last pixel shows that the page frame is drawn even
  // without tabs.
  EXPECT_EQ(dc.Image().pixelColor(199, 99), QColor(0, 0, 0));
}

TEST_F(PropertyTab, PagesMadeOnDemandSaveAndComeBack) {
  TLoggingSheet sheet(PTS_PAGESONDEMAND);
  std::vector<TLoggingPage*> pages = sheet.AddPages({"&One", "&Two"});
  ASSERT_TRUE(sheet.Create());
  ASSERT_TRUE(pages[0]->IsCreated());
  EXPECT_FALSE(pages[1]->IsCreated());
  EXPECT_EQ(SheetLog(), (std::vector<std::string>{"selected:0", "activated:0"}));
  pages[0]->Value->SetText("kept");

  SheetLog().clear();
  sheet.SelectPage(1);
  // Leaving a page under this style saves it before its window goes, as the edit's text would be
  // lost with the window; Data carries it until the page is made again.
  EXPECT_EQ(SheetLog(), (std::vector<std::string>{"can-close:0", "save:0", "selected:1", "activated:1"}));
  EXPECT_FALSE(pages[0]->IsCreated());
  EXPECT_TRUE(pages[1]->IsCreated());
  EXPECT_STREQ(pages[0]->Data, "kept");

  sheet.SelectPage(0);
  ASSERT_TRUE(pages[0]->IsCreated());
  EXPECT_EQ(pages[0]->Value->GetText(), "kept");
  // The page sits in the page area below the band.
  const QRect g = pages[0]->GetWidget()->geometry();
  EXPECT_EQ(g.top(), 23);
  EXPECT_EQ(g.left(), 1);
  sheet.Destroy();
}

TEST_F(PropertyTab, TwoTabsSharingAPageOnlyMoveTheHighlight) {
  TLoggingSheet sheet(PTS_PAGESONDEMAND);
  auto* shared = new TLoggingPage(&sheet, 0);
  sheet.AddTab("First", shared);
  sheet.AddTab("Second", shared);
  ASSERT_TRUE(sheet.Create());
  QWidget* window = shared->GetWidget();
  SheetLog().clear();
  sheet.SelectPage(1);
  EXPECT_EQ(sheet.Tab->GetCurrent(), 1);
  EXPECT_EQ(shared->GetWidget(), window);
  // The selected entry carries the tab index 1, the activated entry the page's Number 0. There is
  // no save and no new window, since the page left is also the page entered.
  EXPECT_EQ(SheetLog(), (std::vector<std::string>{"can-close:0", "selected:1", "activated:0"}));
  sheet.Destroy();
}

TEST_F(PropertyTab, ValidationAsksTheCurrentPageThenSavesEveryPageWithAWindow) {
  TLoggingSheet sheet(0);
  std::vector<TLoggingPage*> pages = sheet.AddPages({"A", "B", "C"});
  ASSERT_TRUE(sheet.Create());
  SheetLog().clear();
  pages[0]->Agrees = false;
  // Only the current page is asked, and its refusal stops everything before the first save. Once
  // it agrees, all three pages are saved, for with style 0 Create gave each a window.
  EXPECT_FALSE(sheet.Tab->ValidatePages());
  EXPECT_EQ(SheetLog(), (std::vector<std::string>{"can-close:0"}));
  SheetLog().clear();
  pages[0]->Agrees = true;
  EXPECT_TRUE(sheet.Tab->ValidatePages());
  EXPECT_EQ(SheetLog(), (std::vector<std::string>{"can-close:0", "save:0", "save:1", "save:2"}));
  sheet.Destroy();
}

// The strip's pixels: fixed grey tones whatever the look and the system colours.
TEST_F(PropertyTab, StripPaintsTheSameInBothLooks) {
  // The button face is set to red so that using it would break the fixed greys checked below;
  // comparing the two looks alone would miss it, as both are painted with the same red.
  const auto paint = [](unsigned major) {
    SetWindowsVersion(major, major == 3 ? 10 : 0);
    SetSysColor(COLOR_BTNFACE, RGB(200, 0, 0)); // not used by the strip
    TLoggingSheet sheet(PTS_FIXEDWIDTH);
    sheet.AddTab("&Editor", nullptr);
    sheet.AddTab("File", nullptr);
    sheet.AddTab("Midi", nullptr, false);
    sheet.Tab->LayoutTabs(240);
    TImageDC dc(240, 80);
    sheet.Tab->PaintStrip(dc, {240, 80}, {0, 0, 240, 80});
    ResetSystemMetrics();
    return dc.Image().copy();
  };
  const QImage newLook = paint(4);
  const QImage oldLook = paint(3);
  EXPECT_EQ(newLook, oldLook);
  newLook.save(QDir(QV_TEST_OUTPUT_DIR).filePath("property-tab-strip.png"));

  const QColor white(255, 255, 255), black(0, 0, 0), dark(128, 128, 128), light(192, 192, 192);
  const QImage& i = newLook;
  // The selected tab (0..63) rises to the top with a white top edge and a rounded corner.
  EXPECT_EQ(i.pixelColor(10, 0), white);
  EXPECT_EQ(i.pixelColor(0, 2), white);
  EXPECT_EQ(i.pixelColor(0, 0), white); // outside the rounded corner: not painted, the dialog shows
  EXPECT_EQ(i.pixelColor(62, 5), dark);
  EXPECT_EQ(i.pixelColor(63, 5), black);
  // The unselected tab (64..127) starts two pixels lower, cleaned above.
  EXPECT_EQ(i.pixelColor(80, 0), light);
  EXPECT_EQ(i.pixelColor(80, 2), white);
  // The page's top edge runs under unselected tabs and past the last one, not under the selected tab.
  EXPECT_EQ(i.pixelColor(80, 22), white);
  EXPECT_EQ(i.pixelColor(230, 22), white);
  EXPECT_EQ(i.pixelColor(30, 22), light);
  EXPECT_EQ(i.pixelColor(230, 10), light);
  // The page frame: white left, black and dark grey right and bottom, light grey inside.
  EXPECT_EQ(i.pixelColor(0, 50), white);
  EXPECT_EQ(i.pixelColor(239, 50), black);
  EXPECT_EQ(i.pixelColor(238, 50), dark);
  EXPECT_EQ(i.pixelColor(100, 79), black);
  EXPECT_EQ(i.pixelColor(100, 78), dark);
  EXPECT_EQ(i.pixelColor(100, 50), light);
  // Titles (smoothed): black on the enabled tabs, grey on the disabled one.
  const auto count = [&](int left, int right, int darkest, int lightest) {
    int n = 0;
    for (int y = 3; y < 21; ++y)
      for (int x = left; x < right; ++x)
        n += i.pixelColor(x, y).red() >= darkest && i.pixelColor(x, y).red() <= lightest;
    return n;
  };
  EXPECT_GT(count(3, 60, 0, 40), 10);
  EXPECT_GT(count(67, 124, 0, 40), 10);
  EXPECT_EQ(count(131, 188, 0, 120), 0);
  EXPECT_GT(count(131, 188, 121, 160), 10);
}

TEST_F(PropertyTab, SelectedPenStyleDrawsTheSelectedEdgesInTheTabColour) {
  TLoggingSheet sheet(PTS_FIXEDWIDTH | PTS_SELECTEDPEN);
  sheet.AddTab("One", nullptr);
  sheet.AddTab("Two", nullptr);
  sheet.SetTabColor(TColor(0, 0, 255));
  sheet.Tab->LayoutTabs(200);
  TImageDC dc(200, 60);
  sheet.Tab->PaintStrip(dc, {200, 60}, {0, 0, 200, 60});
  const QImage& i = dc.Image();
  EXPECT_EQ(i.pixelColor(10, 0), QColor(0, 0, 255));
  EXPECT_EQ(i.pixelColor(0, 10), QColor(0, 0, 255));
  // Without PTS_SELECTEDPEN this column is dark grey and the top edge white; with it the top, left
  // and right edges take the colour given to SetTabColor.
  EXPECT_EQ(i.pixelColor(62, 10), QColor(0, 0, 255));
  EXPECT_EQ(i.pixelColor(80, 2), QColor(255, 255, 255)); // the other tab keeps white
}
