/*
 * Checks the status bar's texts, help lookup, clock, layout and pixels, together with the edge
 * lines drawn along it. The fixture installs a clock and a multimedia time that move only when a
 * test moves them, and keeps a base text on the shared status stack. Make builds the bar in a host
 * window; a test then acts on the bar or the stack and reads the gadgets or an image painted in
 * memory. The free functions for texts, help contexts and edges are tested with tables and need no
 * bar.
 */
#include "shell/StatusBar.h"

#include "platform/gdi/QtDC.h"
#include "platform/mmsystem/MmTimer.h"
#include "platform/owl/Services.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/Version.h"
#include "shell/AppOptions.h"
#include "shell/EdgeLines.h"
#include "shell/SysInfo.h"
#include "shell/ToolTip.h"

#include "FakeDesktop.h"
#include "common/EventLoop.h"
#include "common/QtWidgetsTestApp.h"

#include <QDir>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

// Installs itself when built and puts the former service back when destroyed, so objects of this
// kind must end in the reverse order of their making.
class TFakeClock : public TClockService {
public:
  TFakeClock() : m_previous(SetClockService(this)) {}
  ~TFakeClock() override { SetClockService(m_previous); }
  int64_t Now() override { return Seconds; }
  int64_t Seconds = 1'000'000;

private:
  TClockService* m_previous;
};

// The multimedia time, set by the test.
class TFakeMmTime : public TManualMmTimer {
public:
  TFakeMmTime() : m_previous(InstallMmTimerService(this)) {}
  ~TFakeMmTime() override { InstallMmTimerService(m_previous); }

private:
  TMmTimerService* m_previous;
};

class TRecordingHelp : public THelpService {
public:
  TRecordingHelp() : m_previous(SetHelpService(this)) {}
  ~TRecordingHelp() override { SetHelpService(m_previous); }
  // Records the command and its data but not the file, and answers as if the help had opened.
  bool WinHelp(TWindow*, const std::string& file, unsigned command, uint32_t data) override {
    Calls.push_back({command, data});
    return true;
  }
  struct TCall {
    unsigned Command;
    uint32_t Data;
    // Lets whole lists of calls be compared in a single EXPECT_EQ.
    friend bool operator==(const TCall&, const TCall&) = default;
  };
  std::vector<TCall> Calls;

private:
  THelpService* m_previous;
};

// The program's status bar in a host window, with the base status text "Ready".
struct StatusBar : ::testing::Test {
  void SetUp() override {
    ResetSystemMetrics();
    SetVersion(Windows95Version);
    ResetAppOptions();
    SysInfo().ResetStatus();
    // Pushed only onto an empty stack, so the base text cannot end up there twice.
    if (SysInfo().GetStatusCount() == 0)
      SysInfo().PushStatus("Ready");
    SetPlayingWindow(nullptr);
  }
  // Must come before Render and MessageText, which use Bar unchecked. The order matters inside as
  // well: the bar is asked for its height once its window exists, gets that height with the given
  // width, and is then laid out so that the gadgets have bounds.
  void Make(int width = 400) {
    Bar = new TMusicStatusBar(&Host);
    ASSERT_TRUE(Host.Create());
    TSize size;
    Bar->GetDesiredSize(size);
    Size = {width, size.cy};
    Bar->MoveWindow(0, 0, Size.cx, Size.cy);
    Bar->LayoutSession();
  }
  void TearDown() override {
    SetPlayingWindow(nullptr);
    SetVersion(Windows95Version);
  }
  // Paints the whole bar into memory, so the pixels do not depend on what the screen shows. The
  // saved file is for looking at; whether saving worked is not checked.
  QImage Render(const char* name) {
    TImageDC dc(Size.cx, Size.cy);
    Bar->Paint(dc, true, {0, 0, Size.cx, Size.cy});
    QImage image = dc.Image();
    QDir().mkpath(QV_TEST_OUTPUT_DIR);
    image.save(QString(QV_TEST_OUTPUT_DIR) + "/" + name + ".png");
    return image;
  }
  // Names the base class to get the text of the message field, which follows the status stack, and
  // not the hint that may lie over it.
  std::string MessageText() const { return Bar->TStatusBar::GetText(); }

  // Members are destroyed from the last to the first: the host goes with its bar before the two
  // fake times are taken out again.
  TFakeClock Clock;
  TFakeMmTime MmTime;
  TWindow Host{nullptr};
  TMusicStatusBar* Bar = nullptr; // owned by the host
  TSize Size;
};

TEST(StatusText, StartsWithOneBlankAndIsCutAt255) {
  // The limit of 255 bytes includes the leading blank: 254 letters just fit, and of 300 letters
  // 254 remain.
  struct TCase {
    std::string Argument;
    std::string Expected;
  } cases[] = {
      {"Ready", " Ready"},
      {"", " "},
      {"100%", " 100%"}, // the text is an argument, so its % is only a character
      {std::string(254, 'a'), " " + std::string(254, 'a')},
      {std::string(300, 'b'), " " + std::string(254, 'b')},
      // Cut between characters, never inside one: 253 letters and a two-byte letter would need 256 bytes.
      {std::string(253, 'c') + "\xC3\xA9", " " + std::string(253, 'c')},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(c.Expected, FormatStatus("%s", c.Argument.c_str())) << c.Argument.substr(0, 20);
  EXPECT_EQ(" [50%] Staff:Bar", FormatStatus("[%d%%] %s:%s", 50, "Staff", "Bar"));
}

TEST_F(StatusBar, EverySetterWritesALeadingBlank) {
  Make();
  Bar->SetMessageText("Playing Buffer: %d", 3);
  EXPECT_EQ(" Playing Buffer: 3", Bar->GetMessageGadget().GetText());
  Bar->SetClockText("%s", "x");
  EXPECT_EQ(" x", Bar->GetClockGadget().GetText());
  // SetText writes the hint that lies over the fields, not the message field, and so is read back
  // as hint text.
  Bar->SetText("%s", "Initiating halt procedures for MIDI play");
  EXPECT_EQ(" Initiating halt procedures for MIDI play", Bar->GetHintText());
}

TEST_F(StatusBar, AHintShowsItsFirstLineAndGivesTheSecondToTheTipOnlyWhileAButtonReports) {
  Make();
  TToolTip tip(std::make_unique<TFakeDesktop>());
  // Only the first two lines have a use; the third appears neither in the bar nor in the tip.
  Bar->SetHintText("A\nB\nC");
  EXPECT_EQ("A", Bar->GetHintText());
  EXPECT_EQ("", tip.GetText()); // a menu hint leaves the tip alone
  {
    THintReporting reporting;
    Bar->SetHintText("A\nB\nC");
    EXPECT_EQ("B", tip.GetText());
    // A hint of one line empties the tip, so the "B" of the hint before cannot stay behind.
    Bar->SetHintText("No line feed");
    EXPECT_EQ("No line feed", Bar->GetHintText());
    EXPECT_EQ("", tip.GetText());
    Bar->SetHintText("Start composing a new song\nNew File");
    EXPECT_EQ("New File", tip.GetText());
  }
  // Null removes the hint and empties the tip, even though no button is reporting any more.
  Bar->SetHintText(nullptr);
  EXPECT_FALSE(Bar->HasHintText());
  EXPECT_EQ("", tip.GetText());
}

TEST_F(StatusBar, AHintIsCutAt127Bytes) {
  Make();
  // The line feed lies at byte 200, beyond the cut, so the limit and not the line's end decides
  // the length here.
  Bar->SetHintText((std::string(200, 'h') + "\ntip").c_str());
  EXPECT_EQ(std::string(127, 'h'), Bar->GetHintText());
}

TEST_F(StatusBar, ClearingTheHintBringsBackTheStackText) {
  Make();
  EXPECT_EQ("Ready", MessageText());
  // The bar follows the stack by itself: neither the push nor the pop is followed by a call to the
  // bar.
  SysInfo().PushStatus("Saving...");
  EXPECT_EQ("Saving...", MessageText());
  SysInfo().PopStatus();
  Bar->SetText("%s", "Performing full reset on each port and channel...");
  ASSERT_TRUE(Bar->HasHintText());
  // Takes away only the hint. The stack was not touched by SetText, so its top text is there to
  // return to.
  Bar->ClearText();
  EXPECT_FALSE(Bar->HasHintText());
  EXPECT_EQ("Ready", MessageText());
}

TEST_F(StatusBar, HintIdZeroClearsAndContextHelpThenOpensTheContents) {
  Make();
  TRecordingHelp help;
  Bar->SetHintId(535);
  Bar->SetText("%s", "Clef");
  EXPECT_EQ(535u, Bar->GetHintId());
  // Zero drops the text along with the id.
  Bar->SetHintId(0);
  EXPECT_EQ(0u, Bar->GetHintId());
  EXPECT_FALSE(Bar->HasHintText());
  // Well beyond the two-second limit, so the request cannot be turned down for coming too soon.
  Clock.Seconds += 100;
  Bar->ContextHelp();
  EXPECT_EQ((std::vector<TRecordingHelp::TCall>{{HELP_CONTENTS, 0}}), help.Calls);
}

// Several hints may share one context: 17 and 25 both lead to 16, and 193, 204 and 206 to 192.
// Hints without a context of their own, such as 205, 529 or 0, come back unchanged.
TEST(StatusHelp, HintIdsMapToHelpContexts) {
  struct TCase {
    unsigned Hint;
    unsigned Context;
  } cases[] = {
      {17, 16},   {25, 16},   {16, 16},   {26, 26},     {193, 192}, {204, 192}, {206, 192}, {205, 205},
      {516, 2},   {517, 8},   {533, 8},   {518, 4},     {519, 9},   {530, 11},  {532, 11},  {531, 10},
      {534, 146}, {535, 145}, {536, 147}, {537, 148},   {538, 149}, {539, 144}, {540, 150}, {541, 152},
      {542, 151}, {544, 63},  {545, 64},  {546, 20304}, {547, 36},  {548, 157}, {549, 158}, {552, 66},
      {553, 66},  {555, 37},  {556, 37},  {558, 153},   {559, 154}, {560, 155}, {561, 156}, {562, 38},
      {529, 529}, {543, 543}, {554, 554}, {563, 563},   {2, 2},     {0, 0},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(c.Context, HelpContextOfHint(c.Hint)) << c.Hint;
}

TEST_F(StatusBar, ContextHelpOpensAtMostOncePerTwoSeconds) {
  Make();
  TRecordingHelp help;
  Clock.Seconds = 2'000'000;
  // Hint 20 belongs to context 16. Of the four requests, those at 0 and 2 seconds open help; the
  // repeat at 0 and the one at 1 second are dropped.
  Bar->SetHintId(20);
  Bar->ContextHelp();
  Bar->ContextHelp();
  Clock.Seconds += 1;
  Bar->ContextHelp();
  Clock.Seconds += 1; // two whole seconds after the accepted one
  Bar->ContextHelp();
  EXPECT_EQ((std::vector<TRecordingHelp::TCall>{{HELP_CONTEXT, 16}, {HELP_CONTEXT, 16}}), help.Calls);
  // A clock set back opens help again at once.
  Clock.Seconds -= 100;
  // The last accepted time now lies in the future. If that counted as too soon, help would stay
  // shut until the clock had caught up.
  Bar->ContextHelp();
  EXPECT_EQ(3u, help.Calls.size());
}

TEST(StatusClock, TimeOfDayAndPlayTimeTexts) {
  struct TCase {
    int Hour;
    int Minute;
    const char* Text;
  } cases[] = {{0, 5, "12:05 AM"}, {12, 0, "12:00 PM"}, {13, 7, " 1:07 PM"}, {11, 59, "11:59 AM"}, {23, 0, "11:00 PM"}};
  // Hours 0 and 12 are both written as 12, and an hour of one digit gets a blank in front, so the
  // texts keep one width.
  for (const TCase& c : cases)
    EXPECT_EQ(c.Text, TimeOfDayText(c.Hour, c.Minute));
  // 3725 seconds are 3600 + 2 * 60 + 5. Parts of a second are dropped, not rounded: 999
  // milliseconds still show zero.
  EXPECT_EQ("1:02:05", PlayTimeText(3725 * 1000));
  EXPECT_EQ("0:00:00", PlayTimeText(999));
  EXPECT_EQ("125:00:01", PlayTimeText(125u * 3600000 + 1000)); // no limit on the hours
}

TEST_F(StatusBar, TheClockShowsTheTimeOfDayOrThePlayTime) {
  std::tm local{};
  local.tm_year = 126;
  local.tm_mon = 11;
  local.tm_mday = 26;
  local.tm_hour = 13;
  local.tm_min = 7;
  // Leaves it to mktime to find out about daylight saving time, so 13:07 is the local time in
  // whatever zone the test runs.
  local.tm_isdst = -1;
  Clock.Seconds = static_cast<int64_t>(std::mktime(&local));
  Make();
  // Two blanks: one that every setter writes, and one that pads the single-digit hour.
  EXPECT_EQ("  1:07 PM", Bar->GetClockGadget().GetText());
  // Ten seconds are enough for a text showing minutes; during play the seconds count and the
  // interval drops to one second.
  EXPECT_EQ(10000u, Bar->GetClockInterval());

  // Play time is measured from the moment StartPlayClock is called. Starting at 5000 and not at 0
  // shows that the start is subtracted.
  MmTime.SetTime(5000);
  Bar->StartPlayClock();
  EXPECT_EQ(1000u, Bar->GetClockInterval());
  TWindow playing(nullptr);
  SetPlayingWindow(&playing);
  MmTime.SetTime(5000 + 3725 * 1000);
  // The timer handler is called directly, so the test need not wait for a real tick.
  Bar->EvTimer(TMusicStatusBar::ClockTimerId);
  EXPECT_EQ(" 1:02:05", Bar->GetClockGadget().GetText());

  SetPlayingWindow(nullptr);
  Bar->StopPlayClock();
  EXPECT_EQ(10000u, Bar->GetClockInterval());
  Bar->EvTimer(TMusicStatusBar::ClockTimerId);
  EXPECT_EQ("  1:07 PM", Bar->GetClockGadget().GetText());
}

TEST_F(StatusBar, TheShadingOptionChoosesTheFieldBorders) {
  for (int shading : {0, 1}) {
    // Set before the bar is built, and the borders are read without creating a window: the choice
    // is made in construction.
    AppOptions[TOption::StatusBarShading] = shading;
    TWindow host(nullptr);
    auto* bar = new TMusicStatusBar(&host);
    const TGadget::TBorderStyle expected = shading ? TGadget::Recessed : TGadget::Plain;
    EXPECT_EQ(expected, bar->GetBorderStyle());
    EXPECT_EQ(expected, bar->GetMessageGadget().GetBorderStyle());
    EXPECT_EQ(expected, bar->GetClockGadget().GetBorderStyle());
    // The message text has no border and no margins.
    EXPECT_EQ(TGadget::None, bar->FirstGadget()->GetBorderStyle());
    EXPECT_EQ(TMusicStatusBar::WindowId, bar->GetId());
  }
}

TEST_F(StatusBar, FieldsKeepTheirOrderAndTheBandAddsToTheDesiredSize) {
  Make();
  ASSERT_EQ(3u, Bar->NumGadgets());
  EXPECT_EQ(IDG_MESSAGE, Bar->GadgetAt(0)->GetId());
  EXPECT_EQ(TMusicStatusBar::MessageGadgetId, Bar->GadgetAt(1)->GetId());
  EXPECT_EQ(TMusicStatusBar::ClockGadgetId, Bar->GadgetAt(2)->GetId());
  // A gadget added later goes after the clock and keeps its own border.
  auto* extra = new TTextGadget(7, TGadget::Embossed, TTextGadget::Left, 4);
  Bar->Insert(*extra);
  EXPECT_EQ(extra, Bar->GadgetAt(3));
  EXPECT_EQ(TGadget::Embossed, extra->GetBorderStyle());
  // Remove hands the gadget back to the caller, who has to delete it. The bounds below are those
  // of the three original fields.
  delete Bar->Remove(*extra);

  const TRect message = Bar->GadgetAt(0)->GetBounds();
  const TRect clock = Bar->GadgetAt(2)->GetBounds();
  EXPECT_EQ(4, message.left);
  EXPECT_EQ(2 + 2, message.top); // the two-pixel band, then the top margin
  EXPECT_EQ(Size.cx - 4, clock.right);
  EXPECT_EQ(Size.cy - 3, clock.bottom);
}

TEST_F(StatusBar, PixelsOfBothLooks) {
  struct TLook {
    uint32_t Version;
    const char* Name;
    QRgb Top;
  } looks[] = {{Windows95Version, "status-bar-new-shell", qRgb(128, 128, 128)},
               {Windows31Version, "status-bar-old-shell", qRgb(0, 0, 0)}};
  for (const TLook& look : looks) {
    // Comes before Make, since the band along the top and the colours depend on the version.
    SetVersion(look.Version);
    AppOptions[TOption::StatusBarShading] = 1;
    Make();
    Bar->SetMessageText("%s", "Score1:Staff 1");
    const QImage image = Render(look.Name);
    // The etched line along the top: shadow (new shell) or window frame (old), then the highlight.
    EXPECT_EQ(look.Top, image.pixel(0, 0)) << look.Name;
    // The line must reach the last column, not just the area of the fields.
    EXPECT_EQ(look.Top, image.pixel(Size.cx - 1, 0)) << look.Name;
    EXPECT_EQ(qRgb(255, 255, 255), image.pixel(Size.cx / 2, 1)) << look.Name;
    EXPECT_EQ(qRgb(192, 192, 192), image.pixel(Size.cx / 2, 2)) << look.Name;
    // The recessed fields: shadow at the top left, highlight at the bottom right.
    for (const TGadget* field : {Bar->GadgetAt(1), Bar->GadgetAt(2)}) {
      // The right and bottom of the bounds lie outside the field, so its last pixel is one less in
      // both directions.
      const TRect b = field->GetBounds();
      EXPECT_EQ(qRgb(128, 128, 128), image.pixel(b.left, b.top)) << look.Name;
      EXPECT_EQ(qRgb(255, 255, 255), image.pixel(b.right - 1, b.bottom - 1)) << look.Name;
      EXPECT_EQ(qRgb(192, 192, 192), image.pixel(b.left + 1, b.top + 1)) << look.Name;
    }
    // Some dark text inside the message field.
    const TRect m = Bar->GadgetAt(1)->GetInnerRect();
    // Below 64 only text can be meant: the darkest part of the recessed frame is 128 and the face
    // is 192.
    bool dark = false;
    for (int y = m.top; y < m.bottom; ++y)
      for (int x = m.left; x < m.right; ++x)
        dark = dark || qGray(image.pixel(x, y)) < 64;
    EXPECT_TRUE(dark) << look.Name;
    // The same host is used for the next look, so the old bar and the host's window must go before
    // Make runs again.
    delete Bar;
    Host.Destroy();
  }
}

TEST_F(StatusBar, AHintCoversTheFieldsInThePicture) {
  AppOptions[TOption::StatusBarShading] = 1;
  Make();
  Bar->SetText("%s", "Open an existing song file");
  const QImage image = Render("status-bar-hint");
  const TRect b = Bar->GadgetAt(2)->GetBounds();
  // With shading on, this corner would be the shadow grey 128 if the hint did not lie over it.
  EXPECT_EQ(qRgb(192, 192, 192), image.pixel(b.left, b.top)); // the clock's border is covered
}

// A text's ink may reach a pixel past its field (descenders of small type). When the text changes, what the
// bar repaints (and the screen takes from it) must cover all of the old text, or its descenders stay.
TEST_F(StatusBar, ANewMessageLeavesNothingOfTheOld) {
  AppOptions[TOption::StatusBarShading] = 1;
  Make();
  Host.GetWidget()->show();
  ASSERT_TRUE(RunEventLoopUntil([&] { return Bar->GetWidget()->isVisible(); }));
  SysInfo().PushStatus("Press the Ctrl key to prevent docking: by the gypsy's quay");
  const QImage before = Render("status-bar-long-message");
  struct TRepaints : QObject {
    QRegion region;
    // Adds up the areas of all paint events and returns false, so the bar still receives and
    // handles them.
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint)
        region += static_cast<QPaintEvent*>(event)->region();
      return false;
    }
  } repaints;
  // Lets the painting caused by the push finish before the filter is installed; otherwise its
  // region would be counted and could hide a repaint that is too small.
  RunEventLoopFor(20);
  Bar->GetWidget()->installEventFilter(&repaints);
  SysInfo().PopStatus();
  ASSERT_TRUE(RunEventLoopUntil([&] { return !repaints.region.isEmpty(); }));
  // The new text may be painted in more than one event, so the loop runs a little longer after the
  // first.
  RunEventLoopFor(20);
  const QImage after = Render("status-bar-message-back");
  // The screen keeps its old pixels outside the repainted region.
  QImage shown = before;
  QPainter painter(&shown);
  // Builds what the screen would show: the new picture inside the repainted area and the old one
  // everywhere else. A pixel that differs from a full new picture is left over from the old
  // message.
  painter.setClipRegion(repaints.region);
  painter.drawImage(0, 0, after);
  painter.end();
  int stale = 0;
  for (int y = 0; y < Size.cy; ++y)
    for (int x = 0; x < Size.cx; ++x)
      stale += shown.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
  EXPECT_EQ(0, stale);
}

TEST_F(StatusBar, ThePlainLookDrawsFramesInTheWindowFrameColour) {
  AppOptions[TOption::StatusBarShading] = 0;
  Make();
  const QImage image = Render("status-bar-plain");
  const TRect b = Bar->GadgetAt(1)->GetBounds();
  // Both opposite corners have the same colour, unlike the recessed look with its shadow and
  // highlight.
  EXPECT_EQ(qRgb(0, 0, 0), image.pixel(b.left, b.top));
  EXPECT_EQ(qRgb(0, 0, 0), image.pixel(b.right - 1, b.bottom - 1));
}

TEST(EdgeLines, LinesAndInsetsOfBothLooks) {
  ResetSystemMetrics();
  struct TCase {
    uint32_t Version;
    unsigned Flags;
    TRect Inset;
  } cases[] = {
      {Windows95Version, EdgeTop | EdgeEtched, {0, 2, 10, 10}},
      {Windows31Version, EdgeTop | EdgeEtched, {0, 1, 10, 10}},
      {Windows95Version, EdgeLeft | EdgeRight | EdgeBottom, {2, 0, 8, 8}},
      {Windows95Version, 0, {0, 0, 10, 10}},
  };
  for (const TCase& c : cases) {
    SetVersion(c.Version);
    TRect r{0, 0, 10, 10};
    GetEdgeInsets(nullptr, r, c.Flags, TEdgeInsetMode::Normal);
    EXPECT_EQ(c.Inset, r) << c.Version << " " << c.Flags;
  }
  SetVersion(Windows95Version);
  TRect station{0, 0, 10, 10};
  // In this mode the top and bottom edges take no height. The station gives up two pixels at its
  // left instead.
  GetEdgeInsets(nullptr, station, EdgeTop | EdgeBottom, TEdgeInsetMode::EmptyStation);
  EXPECT_EQ((TRect{2, 0, 10, 10}), station);

  // Etched left and right edges on the new shell: shadow then highlight on the left, shadow one pixel in
  // from the right with the highlight outside it.
  TImageDC dc(6, 4);
  DrawEdgeLines(dc, {0, 0, 6, 4}, EdgeLeft | EdgeRight | EdgeEtched);
  // In a width of 6 the left pair fills columns 0 and 1 and the right pair columns 4 and 5, so the
  // pairs do not touch.
  const QImage& image = dc.Image();
  EXPECT_EQ(qRgb(128, 128, 128), image.pixel(0, 1));
  EXPECT_EQ(qRgb(255, 255, 255), image.pixel(1, 1));
  EXPECT_EQ(qRgb(128, 128, 128), image.pixel(4, 1));
  EXPECT_EQ(qRgb(255, 255, 255), image.pixel(5, 1));
}

} // namespace
