// The print dialog, its margins dialog and the preview, driven through their controls by id over a
// printer with chosen metrics.
#include "DialogDriver.h"
#include "PrintFixture.h"

#include "drawing/ScoreDrawInfo.h"
#include "editor/PrintDialog.h"
#include "editor/PrintPreview.h"
#include "editor/PrinterSource.h"
#include "platform/owl/Services.h"
#include "shell/QMXControls.h"

#include <QDir>
#include <QImage>
#include <QPicture>

namespace {

// Puts itself in place as the program's printer source for as long as it lives and restores the
// one before it at the end. Nested sources therefore have to go in the reverse order of their
// creation, which block scope ensures.
class TFakePrinterSource : public TPrinterSource {
public:
  explicit TFakePrinterSource(TPrinterMetrics metrics) : Metrics(metrics) { m_previous = SetPrinterSource(this); }
  ~TFakePrinterSource() override { SetPrinterSource(m_previous); }
  std::unique_ptr<TPrintDevice> DefaultPrinter() override {
    // No device stands for a system without a default printer. ChoosePrinter ignores this flag, so
    // a test can start without a printer and then pick one.
    if (!HasDefault)
      return nullptr;
    return std::make_unique<TFakePrinter>(Metrics);
  }
  std::unique_ptr<TPrintDevice> ChoosePrinter(TWindow*) override { return std::make_unique<TFakePrinter>(Metrics); }
  // Read each time a printer is made, so a change here takes effect with the next dialog and not
  // in a device already handed out.
  TPrinterMetrics Metrics;
  bool HasDefault = true;

private:
  TPrinterSource* m_previous;
};

std::string TextOf(const TDialog& dialog, unsigned id) {
  // The cast is unchecked, so the id must belong to a static text control.
  return static_cast<TStatic*>(dialog.GetControl(id))->GetText();
}

bool Enabled(const TDialog& dialog, unsigned id) { return dialog.GetControl(id)->IsWindowEnabled(); }

// Runs the action inside the dialog, then cancels it when it is still open.
template <class TDialogClass> void RunThenCancel(TDialogClass& dialog, const std::function<void(TDialogClass&)>& act) {
  RunWith(dialog, [&] {
    act(dialog);
    // The action may have closed the dialog itself with OK; cancelling is for the case in which it
    // did not, since the modal run would otherwise not return.
    if (IsOpen(dialog))
      dialog.EndDialog(IDCANCEL);
  });
}

class TPrintDialogTest : public TPrintFixture {
protected:
  // Opens the dialog on the score for the partition, runs the action inside it, then cancels.
  void Open(TMusicScore& score, const std::string& partition, const std::function<void(TPianoPrintDlg&)>& act) {
    // The dialog gets its score from the shared print state rather than as an argument, so this
    // has to be set before the dialog is built. The state outlives the dialog, which lets tests
    // read the results afterwards.
    PrintState().score = &score;
    TPianoPrintDlg dialog(nullptr, partition);
    RunThenCancel(dialog, act);
  }
  // Records the message boxes for the whole test, so the count adds up over several dialogs unless
  // the test clears it.
  TScriptedMessageBoxes m_boxes;
};

TEST_F(TPrintDialogTest, OpensWithThePartitionsStavesSelected) {
  TFakePrinterSource source(LetterMetrics());
  auto score = MakePrintScore(3, 8);
  // The middle staff leaves the "Piano" partition, so opening on that name has to select rows 0
  // and 2 and skip row 1.
  score->GetStaff(1)->SetPartition("Strings");
  Open(*score, "Piano", [](TPianoPrintDlg& d) {
    auto* list = static_cast<TListBox*>(d.GetControl(TPianoPrintDlg::IdStaves));
    EXPECT_EQ((std::vector<int>{0, 2}), list->GetSelIndexes());
    EXPECT_EQ("Strings:Staff2", list->GetString(1));
    EXPECT_EQ("Fake Printer", TextOf(d, TPianoPrintDlg::IdPrinterName));
    EXPECT_TRUE(Enabled(d, IDOK));
    EXPECT_TRUE(Enabled(d, TPianoPrintDlg::IdPreview));
    EXPECT_FALSE(Enabled(d, TPianoPrintDlg::IdFromPage));
    EXPECT_FALSE(Enabled(d, TPianoPrintDlg::IdFirstNumber));
  });
  Open(*score, "piano", [](TPianoPrintDlg& d) {
    EXPECT_TRUE(static_cast<TListBox*>(d.GetControl(TPianoPrintDlg::IdStaves))->GetSelIndexes().empty())
        << "the partition's name is compared with its letter case";
    // With no staff selected there is nothing to print or preview, but the margins can still be
    // set.
    EXPECT_FALSE(Enabled(d, IDOK));
    EXPECT_FALSE(Enabled(d, TPianoPrintDlg::IdPreview));
    EXPECT_TRUE(Enabled(d, TPianoPrintDlg::IdMargins));
    EXPECT_EQ("-", TextOf(d, TPianoPrintDlg::IdSystemHeight));
  });
}

TEST_F(TPrintDialogTest, WithoutAPrinterOnlyThePrinterSetupIsLeft) {
  TFakePrinterSource source(LetterMetrics());
  source.HasDefault = false;
  auto score = MakePrintScore(1, 4);
  Open(*score, "Piano", [](TPianoPrintDlg& d) {
    for (unsigned id : {unsigned(IDOK), unsigned(TPianoPrintDlg::IdPreview), unsigned(TPianoPrintDlg::IdMargins),
                        unsigned(TPianoPrintDlg::IdStaves), unsigned(TPianoPrintDlg::IdNotationSize),
                        unsigned(TPianoPrintDlg::IdTitlePage)})
      EXPECT_FALSE(Enabled(d, id)) << id;
    EXPECT_TRUE(Enabled(d, TPianoPrintDlg::IdPrinterSetup));
    // Choosing a printer inside the open dialog has to enable OK again without reopening it.
    Click(d, TPianoPrintDlg::IdPrinterSetup);
    EXPECT_TRUE(Enabled(d, IDOK));
    EXPECT_EQ("Fake Printer", TextOf(d, TPianoPrintDlg::IdPrinterName));
  });
}

TEST_F(TPrintDialogTest, StatisticsFollowTheSystemAndTheArea) {
  auto score = MakePrintScore(3, 8);
  // Find the system's height on a letter page first.
  int h = 0;
  {
    // The block ends this source before the loop below installs its own.
    TFakePrinterSource source(LetterMetrics());
    Open(*score, "Piano", [&](TPianoPrintDlg&) { h = PrintState().layout->GetTotalHeight(); });
  }
  ASSERT_GT(h, 0);
  struct {
    int areaHeight; // vertRes with margins of 0.5 inch
    bool titlePage;
    // Expected texts, worked out with h as the system's height. For an area of 10h the system
    // takes 10%, the cover page holds (1 - 0.14 - 0.05) * 10 = 8.1, cut to 8, and the other pages
    // 10 * 0.9 = 9. For an area of h the results are below one, which is shown as "<1".
    std::string height, cover, others;
  } const cases[] = {
      {h * 10, true, "10%", std::to_string(static_cast<int>((1 - 0.14f - 0.05) * h * 10 / h)),
       std::to_string(static_cast<int>(h * 10 * 0.9 / h))},
      {h * 10, false, "10%", "N/A", std::to_string(static_cast<int>(h * 10 * 0.9 / h))},
      {h, true, "100%", "<1", "<1"},
  };
  for (const auto& c : cases) {
    TPrinterMetrics m = LetterMetrics();
    // The two half-inch margins take 300 units each, so adding 600 leaves exactly the wanted area
    // height.
    m.vertRes = c.areaHeight + 600;
    TFakePrinterSource source(m);
    score->SetTitlePage(c.titlePage);
    Open(*score, "Piano", [&](TPianoPrintDlg& d) {
      ASSERT_EQ(c.areaHeight, PrintState().areaHeight);
      EXPECT_EQ(c.height, TextOf(d, TPianoPrintDlg::IdSystemHeight));
      EXPECT_EQ(c.cover, TextOf(d, TPianoPrintDlg::IdCoverPage));
      EXPECT_EQ(c.others, TextOf(d, TPianoPrintDlg::IdOtherPages));
    });
  }
  // An area lower than two staves: staves are added while the height is below the area, so the system
  // passes 100% and the third staff is left out.
  TPrinterMetrics m = LetterMetrics();
  m.vertRes = h / 2 + 600;
  TFakePrinterSource source(m);
  Open(*score, "Piano", [&](TPianoPrintDlg& d) {
    // stoi stops at the percent sign, so the text can be read as a number.
    const int shown = std::stoi(TextOf(d, TPianoPrintDlg::IdSystemHeight));
    EXPECT_GT(shown, 100);
    EXPECT_LT(PrintState().layout->GetVisibleCount(), 3);
    EXPECT_EQ("<1", TextOf(d, TPianoPrintDlg::IdOtherPages));
  });
}

TEST_F(TPrintDialogTest, PageRangeIsCheckedAndRaised) {
  TFakePrinterSource source(LetterMetrics());
  auto score = MakePrintScore(1, 4);
  Open(*score, "Piano", [&](TPianoPrintDlg& d) {
    auto* from = static_cast<TEditNumber*>(d.GetControl(TPianoPrintDlg::IdFromPage));
    auto* to = static_cast<TEditNumber*>(d.GetControl(TPianoPrintDlg::IdToPage));
    static_cast<TCheckBox*>(d.GetControl(TPianoPrintDlg::IdAllPages))->SetCheck(BF_UNCHECKED);
    static_cast<TCheckBox*>(d.GetControl(TPianoPrintDlg::IdPages))->SetCheck(BF_CHECKED);
    from->SetValue(3);
    to->SetValue(2);
    // A range from 3 to 2 is refused on OK: the message appears and the dialog stays open for a
    // correction.
    Click(d, IDOK);
    EXPECT_TRUE(IsOpen(d));
    ASSERT_EQ(1u, m_boxes.Shown.size());
    EXPECT_EQ("Page range is not valid", m_boxes.Shown[0].Text);
    EXPECT_EQ("Page Range", m_boxes.Shown[0].Caption);
    from->SetValue(5);
    // The handler is called directly and raises the last page to the first: with 5 and 2 the last
    // becomes 5. This happens on a change of the fields, whereas OK does not repair a range but
    // rejects it.
    d.EvPages();
    EXPECT_EQ(5, to->GetValue());
    EXPECT_TRUE(Enabled(d, TPianoPrintDlg::IdFromPage));
    Click(d, IDOK);
    EXPECT_FALSE(IsOpen(d));
  });
  // The accepted range stays in the print state after the dialog has closed, where the preview and
  // the print job find it.
  EXPECT_EQ(5, PrintState().fromPage);
  EXPECT_EQ(5, PrintState().toPage);
}

TEST_F(TPrintDialogTest, MarginsLeavingNoAreaAreResetWithAMessage) {
  TFakePrinterSource source(LetterMetrics());
  auto score = MakePrintScore(1, 4);
  // Two margins of 10 inches are more than the width or the height of a letter sheet, so no area
  // is left and the reset must step in.
  score->GetMargins() = {10, 10, 10, 10};
  score->SetMirrorMargins(true);
  Open(*score, "Piano", [&](TPianoPrintDlg& d) {
    ASSERT_EQ(1u, m_boxes.Shown.size());
    EXPECT_EQ("Print Margins Error", m_boxes.Shown[0].Caption);
    EXPECT_EQ("Printer margins were out of range. They have been reset.", m_boxes.Shown[0].Text);
    EXPECT_EQ(0.5f, score->GetMargins().top);
    EXPECT_EQ(0.5f, score->GetMargins().outside);
    // The reset replaces the margins but leaves the mirror setting alone.
    EXPECT_TRUE(score->GetMirrorMargins());
    // The printable width of 4800 less two margins of half an inch, 300 units each, gives 4200.
    EXPECT_EQ(4800 - 600, PrintState().areaWidth);
    EXPECT_TRUE(Enabled(d, IDOK));
  });
  // A sheet too small even for half-inch margins: the printer is given up, not divided by.
  TPrinterMetrics tiny = LetterMetrics();
  // Half-inch margins need 600 units of height and the sheet has 500, so the area is still
  // negative after the reset.
  tiny.vertRes = 500;
  source.Metrics = tiny;
  // Without this the message of the first dialog would be counted with those of the second.
  m_boxes.Shown.clear();
  Open(*score, "Piano", [&](TPianoPrintDlg& d) {
    EXPECT_EQ(2u, m_boxes.Shown.size());
    EXPECT_FALSE(PrintState().printer);
    EXPECT_FALSE(Enabled(d, IDOK));
    EXPECT_EQ("-", TextOf(d, TPianoPrintDlg::IdOtherPages));
  });
}

TEST_F(TPrintDialogTest, NotationSizeOutsideTheListIsClamped) {
  TFakePrinterSource source(LetterMetrics());
  auto score = MakePrintScore(1, 4);
  // The list runs from 5 to 40, so a stored 60 opens as 40 and a stored 2 as 5. A size's index is
  // the size less 5: 16 stands at index 11, and index 20 below means 25.
  for (const auto& [stored, shown] : {std::pair{60, 40}, std::pair{2, 5}, std::pair{16, 16}}) {
    score->SetPrintNotationSize(stored);
    // A structured binding cannot be captured by a lambda in C++17, so "shown" is copied into a
    // capture of its own.
    Open(*score, "Piano", [&, shown = shown](TPianoPrintDlg& d) {
      auto* size = static_cast<TComboBox*>(d.GetControl(TPianoPrintDlg::IdNotationSize));
      EXPECT_EQ(shown - 5, size->GetSelIndex());
      EXPECT_EQ(std::to_string(shown), size->GetText());
      size->SetSelIndex(20);
      d.EvNotationSize();
      EXPECT_EQ(25, PrintState().notationSize);
      Click(d, IDOK);
    });
    // The new size reaches the score on OK; until then the dialog keeps it in the print state.
    EXPECT_EQ(25, score->GetPrintNotationSize());
  }
}

TEST_F(TPrintDialogTest, MarginsDialogTransfersTheMarginsAndMirrorFlag) {
  auto score = MakePrintScore(1, 4);
  score->GetMargins() = {1.0f, 0.6f, 0.4f, 2.0f};
  TPrintMarginsDlg* seen = nullptr;
  // Queued before EditPageMargins, which runs its dialog modally. The pointer kept in "seen"
  // serves as proof that the dialog opened and is compared with null, not followed, once the
  // dialog has closed.
  WhenOpen<TPrintMarginsDlg>([&](TPrintMarginsDlg& d) {
    seen = &d;
    auto* top = static_cast<TEditRealNumber*>(d.GetControl(101));
    EXPECT_FLOAT_EQ(1.0f, top->GetValue());
    EXPECT_FLOAT_EQ(2.0f, static_cast<TEditRealNumber*>(d.GetControl(104))->GetValue());
    top->SetValue(1.4f);
    static_cast<TCheckBox*>(d.GetControl(105))->SetCheck(BF_CHECKED);
    Click(d, IDOK);
  });
  EXPECT_EQ(1, EditPageMargins(nullptr, *score));
  ASSERT_TRUE(seen);
  EXPECT_NEAR(1.4f, score->GetMargins().top, 1e-5);
  // An untouched margin must come through the transfer in both directions unchanged.
  EXPECT_FLOAT_EQ(0.6f, score->GetMargins().inside);
  EXPECT_TRUE(score->GetMirrorMargins());
}

// The preview over a prepared state: its pages, its buttons.
class TPrintPreviewTest : public TPrintFixture {
protected:
  void Preview(const std::function<void(TPrintPreviewDlg&)>& act) {
    // The dialog takes just a parent window; the score, layout and page range come from the shared
    // print state, so a test has to call Prepare first.
    TPrintPreviewDlg dialog(nullptr);
    RunThenCancel(dialog, act);
  }
  TScriptedMessageBoxes m_boxes;
};

TEST_F(TPrintPreviewTest, OnePageScoreOpensWithNextGrey) {
  auto score = MakePrintScore(1, 4);
  Prepare(*score);
  Preview([](TPrintPreviewDlg& d) {
    EXPECT_EQ(1, d.GetPage());
    EXPECT_TRUE(d.IsEnded());
    EXPECT_FALSE(Enabled(d, TPrintPreviewDlg::IdNext));
    EXPECT_TRUE(Enabled(d, TPrintPreviewDlg::IdStart));
    EXPECT_FALSE(d.GetPicture().isNull());
    // No copy command is installed in this test, so the button answers with a message.
    Click(d, TPrintPreviewDlg::IdCopy);
  });
  ASSERT_EQ(1u, m_boxes.Shown.size());
  EXPECT_EQ("Feature Unavailable", m_boxes.Shown[0].Caption);
}

TEST_F(TPrintPreviewTest, StepsThroughTheRangeAndBackToTheStart) {
  auto score = MakePrintScore(2, 60);
  Prepare(*score);
  PrintState().fromPage = 2;
  PrintState().toPage = 3;
  Preview([](TPrintPreviewDlg& d) {
    EXPECT_EQ(2, d.GetPage());
    // This QByteArray constructor copies the bytes, so the second page's drawing is kept while the
    // dialog goes on to other pages.
    const QByteArray second(d.GetPicture().data(), static_cast<int>(d.GetPicture().size()));
    EXPECT_TRUE(Enabled(d, TPrintPreviewDlg::IdNext));
    Click(d, TPrintPreviewDlg::IdNext);
    EXPECT_EQ(3, d.GetPage());
    // Next stays enabled on the last page of the range. The end is noticed one step later, on page
    // 4, which is empty and disables the button.
    EXPECT_TRUE(Enabled(d, TPrintPreviewDlg::IdNext));
    // Painting replays the page shown, scaled into the pane, and does not move on.
    QWidget* pane = d.GetControl(TPrintPreviewDlg::IdPane)->GetWidget();
    pane->resize(600, 700);
    const QImage shot = pane->grab().toImage();
    EXPECT_EQ(3, d.GetPage());
    // QImage does not create missing directories when it saves, so the output directory is made
    // first.
    QDir().mkpath(QV_TEST_OUTPUT_DIR);
    shot.save(QString(QV_TEST_OUTPUT_DIR) + "/print-preview-page3.png");
    // Counts the dark pixels, those with a grey value below 100. Requiring more than one in a
    // hundred tells a drawn page from a blank pane without depending on exact pixels.
    int ink = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        ink += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(ink, shot.width() * shot.height() / 100) << "the page's staves stand in the pane";
    Click(d, TPrintPreviewDlg::IdNext);
    EXPECT_EQ(4, d.GetPage());
    EXPECT_TRUE(d.IsEnded()) << "after the range: an empty sheet";
    EXPECT_FALSE(Enabled(d, TPrintPreviewDlg::IdNext));
    Click(d, TPrintPreviewDlg::IdStart);
    EXPECT_EQ(2, d.GetPage());
    EXPECT_TRUE(Enabled(d, TPrintPreviewDlg::IdNext));
    // Start must draw the page again exactly as before, so no state from the later pages may carry
    // over into it.
    EXPECT_EQ(second, QByteArray(d.GetPicture().data(), static_cast<int>(d.GetPicture().size())));
  });
}

TEST_F(TPrintPreviewTest, RangePastTheEndGreysStartNextAndCopy) {
  auto score = MakePrintScore(1, 4);
  Prepare(*score);
  PrintState().fromPage = 3;
  PrintState().toPage = 5;
  Preview([](TPrintPreviewDlg& d) {
    // Page 0 means that no page was reached. Start is disabled as well, since going back to the
    // start would find the same empty range.
    EXPECT_EQ(0, d.GetPage());
    for (unsigned id : {TPrintPreviewDlg::IdStart, TPrintPreviewDlg::IdNext, TPrintPreviewDlg::IdCopy})
      EXPECT_FALSE(Enabled(d, id)) << id;
    EXPECT_TRUE(Enabled(d, IDCANCEL));
  });
}

TEST_F(TPrintPreviewTest, CopyHandsThePageToTheVariantsCopy) {
  auto score = MakePrintScore(2, 60);
  Prepare(*score);
  TRecordingDC copied(600);
  TPreviewCopyRequest got;
  // The callback gets the page as a request with a draw function, and here it draws into a
  // recorder made for 600 units per inch, so the lines can be compared with a printed page.
  SetPreviewCopyCommand([&](TWindow*, const TPreviewCopyRequest& page) {
    got = page;
    page.draw(copied);
  });
  Preview([](TPrintPreviewDlg& d) {
    Click(d, TPrintPreviewDlg::IdNext);
    Click(d, TPrintPreviewDlg::IdCopy);
    Click(d, TPrintPreviewDlg::IdNext);
    // The preview opens on page 1, the first Next shows page 2, which is copied, and the second
    // Next must reach 3. A copy that moved the page counter would end elsewhere.
    EXPECT_EQ(3, d.GetPage()) << "the copy left the preview where it was";
  });
  // The command is shared by the program and refers to local variables of this test, so it must be
  // removed before they go out of scope.
  SetPreviewCopyCommand({});
  EXPECT_EQ(PrintState().areaWidth, got.width);
  EXPECT_EQ(600, got.pixelsPerInchX);
  // Page 2 drawn with its corner at 0, 0: the same page as printed, shifted by the area's offsets.
  TFakePrinter& printer = static_cast<TFakePrinter&>(*PrintState().printer);
  TQuietJobHost host;
  // Limits the job to page 2, the one that was copied, so the printer ends up with a single page
  // to compare.
  PrintState().fromPage = PrintState().toPage = 2;
  ASSERT_EQ(TPrintJobResult::Printed, RunPrintJob(host));
  ASSERT_EQ(1u, printer.Pages.size());
  EXPECT_EQ(printer.Pages[0]->Lines().size(), copied.Lines().size());
  EXPECT_FALSE(copied.Lines().empty());
  // The number of lines is equal but their coordinates are not, because the printed page includes
  // the offsets and the copy starts at 0, 0.
  EXPECT_NE(printer.Pages[0]->Lines(), copied.Lines());
}

TEST(PrintPreviewPane, KeepsTheSheetsProportions) {
  // The pane is the largest one with the sheet's shape that fits, with fractions cut off.
  // Portrait: 5100 * 660 / 6600 = 510 wide. Landscape in a width of 600: 600 * 5100 / 6600 =
  // 463.6, so 463 high. With aspect 2 to 1 the sheet counts as 10200 wide, and 1000 * 6600 / 10200
  // gives 647. An area without width gives an empty pane.
  struct {
    int physW, physH, ax, ay, w, h;
    TSize pane;
  } const cases[] = {
      {5100, 6600, 1, 1, 1000, 660, {510, 660}},  // portrait: as high as the area
      {6600, 5100, 1, 1, 1000, 660, {854, 660}},  // landscape
      {6600, 5100, 1, 1, 600, 660, {600, 463}},   // landscape in a narrow area: as wide as the area
      {5100, 6600, 2, 1, 1000, 660, {1000, 647}}, // unequal aspect: the sheet is twice as wide
      {5100, 6600, 1, 1, 0, 660, {0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.pane, PreviewPaneSize(c.physW, c.physH, c.ax, c.ay, c.w, c.h)) << c.physW << "x" << c.physH;
}

} // namespace
