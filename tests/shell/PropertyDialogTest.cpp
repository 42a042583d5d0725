/*
 * Puts a tabbed dialog with three pages, OK and Cancel through closing, keys, layout, page lookup
 * and painting. Tests of closing and keys go through RunWith, which queues a lambda that plays the
 * user and then runs the dialog until it ends; what the lambda notes down is checked after the
 * run. The other tests stay outside that loop, and those that call Create also call Destroy. The
 * pages report to the shared SheetLog.
 */
#include "PropertySheetFixture.h"

#include "common/QtWidgetsTestApp.h"
#include "shell/QMXControls.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A sheet as the program's dialogs build it: pages, OK and Cancel.
class TButtonSheet : public TLoggingSheet {
public:
  explicit TButtonSheet(unsigned style) : TLoggingSheet(style) {
    Pages = AddPages({"&One", "&Two", "T&hree"});
    new TButton(this, IDOK, "OK", true);
    new TButton(this, IDCANCEL, "Cancel");
  }
  // The rectangle is a reference, so taking Shrink off its bottom shortens the strip itself;
  // AdjustedTo keeps the outcome for comparison with the real widget.
  void AdjustTabRect(TRect& rect) override {
    rect.bottom -= Shrink;
    AdjustedTo = rect;
  }
  void CmCancel() override {
    Cancelled = true;
    TLoggingSheet::CmCancel();
  }
  std::vector<TLoggingPage*> Pages;
  bool Cancelled = false;
  int Shrink = 0;
  TRect AdjustedTo;
};

// Both timers are set before Execute because it returns only when the dialog has ended. The result
// -2 equals neither IDOK nor IDCANCEL, so a run that timed out cannot match an expected button.
int RunWith(TDialog& dialog, std::function<void()> act) {
  QTimer::singleShot(0, [act] { act(); });
  QTimer::singleShot(5000, [&dialog] { dialog.EndDialog(-2); }); // a test that hangs fails instead
  return dialog.Execute();
}

void Click(TDialog& dialog, unsigned id) {
  if (auto* button = dynamic_cast<TButton*>(dialog.GetControl(id)))
    button->Click();
}

// sendEvent delivers at once and straight to the widget, whatever has the focus; anything the
// widget posts in answer is still waiting when this returns.
void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QCoreApplication::sendEvent(widget, &release);
}

// An Alt stroke as Qt delivers it: the shortcut question first, then the key press unless it was taken.
bool AltKey(QWidget* widget, int key, const QString& text) {
  QKeyEvent override(QEvent::ShortcutOverride, key, Qt::AltModifier, text);
  // Starts out refused, so isAccepted() at the end is true only if a handler claimed the stroke.
  override.ignore();
  QCoreApplication::sendEvent(widget, &override);
  // The press follows even when the stroke was claimed, so a test can also see that no letter
  // reaches the edit.
  QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier, text);
  QCoreApplication::sendEvent(widget, &press);
  return override.isAccepted();
}

class PropertyDialog : public ::testing::Test {
protected:
  void SetUp() override { SheetLog().clear(); }
};

} // namespace

TEST_F(PropertyDialog, OkSavesEveryPageAndEndsTheRun) {
  TButtonSheet sheet(0);
  const int result = RunWith(sheet, [&] {
    sheet.Pages[1]->Value->SetText("two");
    SheetLog().clear();
    Click(sheet, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_STREQ(sheet.Pages[1]->Data, "two");
  // The first four entries are the strip's validation: the current page is asked, then all are
  // saved. The last three come from closing, which asks each page again.
  const std::vector<std::string> expected = {"can-close:0", "save:0",      "save:1",     "save:2",
                                             "can-close:0", "can-close:1", "can-close:2"};
  EXPECT_EQ(SheetLog(), expected);
}

// Cancel ends the run although page 0 still refuses, so it does not depend on that page's consent.
// The empty Data shows that neither the refused OK nor the Cancel saved.
TEST_F(PropertyDialog, APageThatRefusesKeepsTheDialogOpen) {
  TButtonSheet sheet(0);
  bool stillOpen = false;
  const int result = RunWith(sheet, [&] {
    sheet.Pages[0]->Agrees = false;
    Click(sheet, IDOK);
    stillOpen = sheet.GetWidget() && sheet.GetWidget()->isVisible();
    Click(sheet, IDCANCEL);
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(sheet.Pages[0]->Data[0], '\0');
}

TEST_F(PropertyDialog, EnterAndEscapeInAPageCloseTheDialog) {
  const std::pair<int, int> cases[] = {{Qt::Key_Return, IDOK}, {Qt::Key_Escape, IDCANCEL}};
  for (const auto& [key, expected] : cases) {
    TButtonSheet sheet(0);
    const int result = RunWith(sheet, [&, key = key] {
      const QString text = key == Qt::Key_Return ? QStringLiteral("\r") : QStringLiteral("\x1b");
      Key(sheet.Pages[0]->Value->GetWidget(), key, Qt::NoModifier, text);
    });
    EXPECT_EQ(result, expected);
  }
}

TEST_F(PropertyDialog, EscapeInAMultilineEditCancels) {
  TButtonSheet sheet(0);
  auto* lyrics = new TPPMultilineEdit(sheet.Pages[0], 120, 200);
  lyrics->DisableTransfer(); // the page's buffer holds its first edit only
  bool cancelledAtOnce = true;
  const int result = RunWith(sheet, [&] {
    lyrics->SetText("la la");
    Key(lyrics->GetWidget(), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    cancelledAtOnce = sheet.Cancelled;
  });
  // The edit took the key and posted the page its Cancel, which reached the dialog afterwards.
  EXPECT_FALSE(cancelledAtOnce);
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(PropertyDialog, AltWithATabsMnemonicSelectsIt) {
  TButtonSheet sheet(0);
  // The start values differ from what is expected, so a skipped step shows. afterO and oTaken
  // belong to the second Alt+H, sent when tab 2 is already current.
  int afterT = -1, afterH = -1, afterO = -1;
  bool tTaken = false, oTaken = true;
  std::string typed;
  RunWith(sheet, [&] {
    QWidget* edit = sheet.Pages[0]->Value->GetWidget();
    tTaken = AltKey(edit, Qt::Key_T, QStringLiteral("t"));
    afterT = sheet.Tab->GetCurrent();
    typed = sheet.Pages[0]->Value->GetText();
    afterH = (AltKey(sheet.Pages[1]->Value->GetWidget(), Qt::Key_H, QStringLiteral("h")), sheet.Tab->GetCurrent());
    // The current tab's own mnemonic is left to the page's controls.
    oTaken = AltKey(sheet.Pages[2]->Value->GetWidget(), Qt::Key_H, QStringLiteral("h"));
    afterO = sheet.Tab->GetCurrent();
    Click(sheet, IDCANCEL);
  });
  EXPECT_TRUE(tTaken);
  EXPECT_EQ(afterT, 1);
  EXPECT_EQ(typed, "");
  EXPECT_EQ(afterH, 2);
  EXPECT_FALSE(oTaken);
  EXPECT_EQ(afterO, 2);
}

TEST_F(PropertyDialog, TheStripFillsTheDialogAboveTheButtons) {
  TButtonSheet sheet(0);
  sheet.Shrink = 10;
  ASSERT_TRUE(sheet.Create());
  const QWidget* dialog = sheet.GetWidget();
  const QRect strip = sheet.Tab->GetWidget()->geometry();
  const QWidget* ok = sheet.GetControl(IDOK)->GetWidget();
  const QWidget* cancel = sheet.GetControl(IDCANCEL)->GetWidget();
  EXPECT_EQ(strip.topLeft(), QPoint(8, 8));
  // QRect::right() is the last column inside, so width - 9 leaves a margin of 8: in a width of 300
  // it is 291, and 292 to 299 stay free.
  EXPECT_EQ(strip.right(), dialog->width() - 9);
  EXPECT_EQ(sheet.AdjustedTo.bottom, strip.bottom() + 1);
  EXPECT_EQ(cancel->geometry().right(), dialog->width() - 9);
  EXPECT_LT(ok->geometry().right(), cancel->geometry().left());
  EXPECT_GT(ok->geometry().top(), strip.bottom() + 10);
  // The pages fill the page area inside the frame.
  const QRect page = sheet.Pages[0]->GetWidget()->geometry();
  // These are the strip's coordinates: a 22-pixel band and one frame line lie above the page, one
  // frame column to its left. Width - 3 allows for that column and two at the right; the bottom
  // likewise leaves two rows.
  EXPECT_EQ(page.topLeft(), QPoint(1, 23));
  EXPECT_EQ(page.width(), strip.width() - 3);
  EXPECT_EQ(page.bottom(), strip.height() - 3);
  sheet.Destroy();
}

TEST_F(PropertyDialog, PagesAreVisitedInTabOrder) {
  TButtonSheet sheet(0);
  std::vector<int> visited;
  // The callback answers false for the first two pages and the walk still goes on. No windows are
  // needed for it.
  EXPECT_TRUE(sheet.ForEachPage([&](TPropertyPage& page) {
    visited.push_back(static_cast<TLoggingPage&>(page).Number);
    return visited.size() == 3;
  }));
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(sheet.FirstPageThat([](TPropertyPage& page) { return static_cast<TLoggingPage&>(page).Number > 0; }),
            sheet.Pages[1]);
  EXPECT_EQ(sheet.FirstPageThat([](TPropertyPage&) { return false; }), nullptr);
}

TEST_F(PropertyDialog, PagesForwardToTheStrip) {
  TButtonSheet sheet(0);
  ASSERT_TRUE(sheet.Create());
  TLoggingPage& page = *sheet.Pages[0];
  page.EnablePage(1, false);
  EXPECT_FALSE(page.IsPageEnabled(1));
  page.NextPage();
  EXPECT_EQ(sheet.Tab->GetCurrent(), 2);
  // Steps from the strip's current tab 2, not from this page's own tab 0, and passes over disabled
  // tab 1.
  page.PrevPage();
  EXPECT_EQ(sheet.Tab->GetCurrent(), 0);
  page.SelectPage(2);
  EXPECT_EQ(sheet.Tab->GetCurrent(), 2);
  sheet.Destroy();
}

TEST_F(PropertyDialog, DescendantsGetTheStockFont) {
  TButtonSheet sheet(0);
  ASSERT_TRUE(sheet.Create());
  SetDescendantFonts(sheet);
  EXPECT_EQ(sheet.Pages[2]->Value->GetWidget()->font().family(), "Liberation Sans");
  EXPECT_EQ(sheet.GetControl(IDOK)->GetWidget()->font().pixelSize(), 11);
  sheet.Destroy();
}

TEST_F(PropertyDialog, ADialogWithPagesAndNumberFieldsOnTheScreen) {
  TButtonSheet sheet(PTS_PAGESONDEMAND);
  (new TEditNumber(sheet.Pages[0], 110, 1, 16))->DisableTransfer(); // the page buffer holds its first edit
  ASSERT_TRUE(sheet.Create());
  SetDescendantFonts(sheet);
  sheet.GetWidget()->show();
  QCoreApplication::processEvents();
  const QImage shot = sheet.GetWidget()->grab().toImage();
  shot.save(QDir(QV_TEST_OUTPUT_DIR).filePath("property-dialog.png"));
  // The strip's band is painted where it was placed: the selected tab's white top edge at the top.
  EXPECT_EQ(shot.pixelColor(8 + 10, 8), QColor(255, 255, 255));
  // Strip x 80 lies in the second tab, which starts two rows lower, so the top row is plain grey
  // there.
  EXPECT_EQ(shot.pixelColor(8 + 80, 8), QColor(192, 192, 192));
  sheet.Destroy();
}
