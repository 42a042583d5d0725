/*
 * Runs the score's print commands: the print dialog, the margins dialog and the cancel dialog
 * shown while pages print, all sharing the single state behind PrintState(). RunPrint resets that
 * state, sets the score, runs the print dialog and, after IDOK, runs the page job before
 * EndPrinting clears the state again. A new printer or new margins go through MeasurePrinter,
 * which rebuilds the area, layout and page fonts and ends in UpdateButtons to refresh buttons and
 * figures. Page range, page number and label style reach the state or score through StoreControls,
 * after CanClose has agreed; staves, size and title page enter the state as they change.
 */
#include "editor/PrintDialog.h"

#include "drawing/ScoreDrawInfo.h"
#include "editor/DialogLayout.h"
#include "editor/DialogText.h"
#include "editor/PrintJob.h"
#include "editor/PrintPreview.h"
#include "editor/PrintState.h"
#include "editor/PrinterSource.h"
#include "ntn/CodePage1252.h"
#include "ntn/ModelHost.h"
#include "ntn/MusicScore.h"
#include "platform/gdi/DC.h"
#include "platform/owl/Application.h"
#include "platform/owl/FrameWindow.h"
#include "platform/owl/Services.h"
#include "shell/Bitmaps.h"
#include "shell/CheckListBox.h"
#include "shell/MessageBox.h"
#include "shell/QMXControls.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// The order matches TStaffLabelMode, because the row index is stored in the score as its label
// style.
const char* const kLabelModes[] = {"None", "First System", "Top Systems", "All Systems"};

// The title may fill its array with no terminating zero, so the length is bounded by the array
// size.
std::string SongTitle(const TMusicScore& score) {
  const TSongInfo& info = score.GetSongInfo();
  return std::string(info.title, strnlen(info.title, sizeof info.title));
}

// Null without an application object, so callers test the result before use.
TWindow* MainWindow() {
  TApplication* app = GetApplicationObject();
  return app ? app->GetMainWindow() : nullptr;
}

} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(TPianoPrintDlg, TMCTDialog)
  EV_CHILD_NOTIFY(TPianoPrintDlg::IdAllPages, BN_CLICKED, EvAllPages),
  EV_CHILD_NOTIFY(TPianoPrintDlg::IdPages, BN_CLICKED, EvPages),
  EV_CHILD_NOTIFY(TPianoPrintDlg::IdNumberFrom, BN_CLICKED, EvPageNumberFrom),
  EV_CHILD_NOTIFY(TPianoPrintDlg::IdTitlePage, BN_CLICKED, EvTitlePage),
  EV_CHILD_NOTIFY(TPianoPrintDlg::IdStaves, LBN_SELCHANGE, EvStaffSelection),
  EV_CHILD_NOTIFY(TPianoPrintDlg::IdNotationSize, CBN_SELCHANGE, EvNotationSize),
  EV_COMMAND(TPianoPrintDlg::IdPrinterSetup, CmPrinterSetup),
  EV_COMMAND(TPianoPrintDlg::IdPreview, CmPreview),
  EV_COMMAND(TPianoPrintDlg::IdMargins, CmMargins),
END_RESPONSE_TABLE;
// clang-format on

TPianoPrintDlg::TPianoPrintDlg(TWindow* parent, const std::string& partition)
    : TMCTDialog(parent, ResourceId, "Score Print"), m_partition(partition) {
  m_staves = new TQMXMultiSelListBox(this, IdStaves, IDB_CHECKMARK, 16, 16);
  m_allPages = new TRadioButton(this, IdAllPages, "&All Pages");
  m_pages = new TRadioButton(this, IdPages, "Pa&ges:");
  m_from = new TEditNumber(this, IdFromPage, 1, 10000);
  m_to = new TEditNumber(this, IdToPage, 1, 10000);
  m_numberFrom = new TCheckBox(this, IdNumberFrom, "Page Number &From");
  m_firstNumber = new TEditNumber(this, IdFirstNumber, 1, 10000);
  m_titlePage = new TCheckBox(this, IdTitlePage, "&Title Page Info");
  m_size = new TQMXComboBox(this, IdNotationSize, 20);
  m_labels = new TQMXComboBox(this, IdStaffLabels, 40);
  new TButton(this, IdPrinterSetup, "P&rinter...");
  m_printerName = new TQMXStatic(this, IdPrinterName, 100);
  new TButton(this, IDOK, "&Print", true);
  new TButton(this, IdPreview, "Pre&view");
  new TButton(this, IdMargins, "&Margins...");
  AddStandardButtons(ButtonCancel | ButtonHelp);
  m_systemHeight = new TQMXStatic(this, IdSystemHeight, 20);
  m_coverPage = new TQMXStatic(this, IdCoverPage, 20);
  m_otherPages = new TQMXStatic(this, IdOtherPages, 20);

  TPrintState& s = PrintState();
  // ShowSystemStatistics divides by areaHeight, so it starts at a nonzero value.
  s.areaHeight = 1;
  // LoadControls turns the size into a list row by subtracting MinNotationSize, so a size outside
  // the range must not get into the state.
  s.notationSize = std::clamp(s.score->GetPrintNotationSize(), MinNotationSize, MaxNotationSize);
  s.titlePage = s.score->GetTitlePage();
  s.firstPageNumber = s.score->GetFirstPageNumber();
  FreePrintLayout();
  // There may be no default printer; SetupWindow and MeasurePrinter both test for null.
  s.printer = GetPrinterSource().DefaultPrinter();
}

void TPianoPrintDlg::LayoutControls(QDialog& dialog) {
  // The number edits' spin buttons are the dialog's own children beside their edits, so every control
  // stands in one grid of the dialog; the groups are headings.
  auto* top = new QVBoxLayout(&dialog);
  auto* grid = new QGridLayout;
  top->addLayout(grid);
  // Headings cover columns 1 to 4, since column 0 belongs to the staff list. The texts carry
  // padding blanks, which are trimmed here.
  auto heading = [&](const char* text, int row) {
    auto* label = new QLabel(QString::fromUtf8(text).trimmed(), &dialog);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    grid->addWidget(label, row, 1, 1, 4);
  };
  auto edit = [&](TWindow& control, int row, int column) {
    auto* cell = new QHBoxLayout;
    cell->addWidget(control.GetWidget());
    cell->addSpacing(20); // the spin button
    grid->addLayout(cell, row, column);
  };
  auto* stavesLabel = new QLabel("&Select Staves for System:", &dialog);
  stavesLabel->setBuddy(m_staves->GetWidget());
  grid->addWidget(stavesLabel, 0, 0);
  // The list spans rows 1 to 14 and so stands beside all the option groups, whose last row is 13.
  grid->addWidget(m_staves->GetWidget(), 1, 0, 14, 1);

  heading(" Print How Much ", 0);
  grid->addWidget(m_allPages->GetWidget(), 1, 1, 1, 4);
  grid->addWidget(m_pages->GetWidget(), 2, 1);
  edit(*m_from, 2, 2);
  grid->addWidget(new QLabel("To", &dialog), 2, 3);
  edit(*m_to, 2, 4);

  heading(" Other Options ", 3);
  grid->addWidget(m_numberFrom->GetWidget(), 4, 1, 1, 2);
  edit(*m_firstNumber, 4, 3);
  grid->addWidget(m_titlePage->GetWidget(), 5, 1, 1, 4);
  AddLabelledRow(*grid, 6, 1, "&Notation Size: (in points)", *m_size);
  AddLabelledRow(*grid, 7, 1, "Staff &Labels:", *m_labels);

  heading("Single System Print Metrics", 8);
  AddLabelledRow(*grid, 9, 1, "System Height:", *m_systemHeight);
  grid->addWidget(new QLabel("Systems on a Page:", &dialog), 10, 1, 1, 2);
  AddLabelledRow(*grid, 11, 1, "Cover Page:", *m_coverPage);
  AddLabelledRow(*grid, 12, 1, "Other Pages:", *m_otherPages);

  grid->addWidget(GetControl(IdPrinterSetup)->GetWidget(), 13, 1);
  grid->addWidget(m_printerName->GetWidget(), 13, 2, 1, 3);
  // Spare width goes to the staff list, where long partition and staff names need it.
  grid->setColumnStretch(0, 1);
  AddButtonRow(*top, *this, {IDOK, IdPreview, IdMargins, IDCANCEL, IDHELP});
}

// The base call comes first because the controls must exist before LoadControls fills them.
void TPianoPrintDlg::SetupWindow() {
  TMCTDialog::SetupWindow();
  if (PrintState().printer)
    m_printerName->SetText(PrintState().printer->GetDeviceName());
  LoadControls();
}

// Fills every control from the state and the score, then has MeasurePrinter prepare the printer.
// List events are ignored while m_loading is set; the UpdateButtons calls in MeasurePrinter make
// up for them.
void TPianoPrintDlg::LoadControls() {
  TPrintState& s = PrintState();
  TMusicScore& score = *s.score;
  // Filling the lists selects their first rows on the way: those are not the user's choices.
  m_loading = true;
  m_size->ClearList();
  m_size->AddNumbers(MinNotationSize, MaxNotationSize, 1);
  // Row 0 is MinNotationSize, so the row is the distance from it.
  m_size->SetSelIndex(s.notationSize - MinNotationSize);
  m_from->SetValue(1);
  m_to->SetValue(1);
  m_numberFrom->SetCheck(BF_UNCHECKED);
  m_firstNumber->SetValue(1);
  // Zero means that pages carry no number; the edit then shows 1 but stays disabled.
  if (s.firstPageNumber != 0) {
    m_firstNumber->SetValue(s.firstPageNumber);
    m_numberFrom->SetCheck(BF_CHECKED);
  }
  m_firstNumber->EnableWindow(s.firstPageNumber > 0);
  m_labels->ClearList();
  for (const char* mode : kLabelModes)
    m_labels->AddString(mode);
  // A stored style outside the four rows is taken as the nearest one: 7 selects "All Systems".
  m_labels->SetSelIndex(std::clamp(score.GetStaffLabelStyle(), 0, 3));
  m_allPages->SetCheck(BF_CHECKED);
  m_pages->SetCheck(BF_UNCHECKED);
  m_from->EnableWindow(false);
  m_to->EnableWindow(false);
  m_titlePage->SetCheck(s.titlePage ? BF_CHECKED : BF_UNCHECKED);

  m_staves->ClearList();
  // One row is added per staff in score order, so a row index is also the staff index that
  // ShowSystemStatistics puts into the state.
  for (int i = 0; i < score.GetStaffCount(); ++i) {
    const TMusicStaff& staff = *score.GetStaff(i);
    m_staves->AddString(ToControlText(staff.GetPartition() + ":" + staff.GetName()));
  }
  // Preselects all staves of the partition given to the constructor. If none matches, nothing is
  // selected and UpdateButtons leaves Print and Preview disabled.
  for (int i = 0; i < score.GetStaffCount(); ++i) {
    if (score.GetStaff(i)->GetPartition() == m_partition)
      m_staves->SetSelected(i, true);
  }
  // Must be cleared before the user can act, or EvStaffSelection and EvNotationSize would go on
  // ignoring the lists.
  m_loading = false;
  MeasurePrinter();
}

// Rebuilds all that depends on the printer or the margins. It needs the score in the state and may
// end with no printer at all, when the device cannot copy bitmaps or its page leaves no printable
// area.
void TPianoPrintDlg::MeasurePrinter() {
  TPrintState& s = PrintState();
  FreePageFonts();
  // Sets the buttons for the early return below, where there is no printer to measure.
  UpdateButtons();
  if (!s.printer)
    return;
  const TPrinterMetrics metrics = s.printer->GetMetrics();
  if (!metrics.canBitBlt) {
    GiveUpPrinter();
    return;
  }
  {
    // The scope ends the wait cursor before the error box further down can open.
    const TModelWaitCursor wait;
    TakePrinterMetrics(metrics);
    // The first attempt uses the score's own margins. If they leave no area, the defaults are
    // written into the score itself, not into a copy, and the area is computed again below.
    if (!ComputePrintableArea()) {
      ShowMessage<MsgPrintMarginsReset>(this);
      s.score->GetMargins() = TPageMargins{};
    }
  }
  if (!ComputePrintableArea()) {
    // Even half-inch margins leave nothing of this sheet: the printer cannot be used.
    MessageBox("The printer's page is too small to print on.", "Print Margins Error", MB_OK | MB_ICONINFORMATION);
    GiveUpPrinter();
    return;
  }
  const TModelWaitCursor wait;
  CreatePrintLayout();
  CreatePageFonts();
  // Comes after the layout is made, because the system figures are read from it.
  UpdateButtons();
}

void TPianoPrintDlg::GiveUpPrinter() {
  // The printer goes first: UpdateButtons below decides what to disable by whether it is null.
  PrintState().printer.reset();
  FreePrintLayout();
  m_printerName->SetText("");
  UpdateButtons();
}

void TPianoPrintDlg::Disable(unsigned id) {
  TControl* control = GetControl(id);
  if (!control)
    return;
  // A disabled control cannot take keys, so the focus moves to Cancel first; UpdateButtons does
  // not disable Cancel.
  if (control->HasFocus())
    GetControl(IDCANCEL)->SetFocus();
  control->EnableWindow(false);
}

// Enables everything first and then disables what does not apply, so the result depends only on
// the current printer and selection and not on earlier calls. It also rebuilds the system through
// ShowSystemStatistics.
void TPianoPrintDlg::UpdateButtons() {
  const bool printer = PrintState().printer != nullptr;
  for (unsigned id : {unsigned(IDOK), unsigned(IdPreview), unsigned(IdMargins), unsigned(IdStaves),
                      unsigned(IdNotationSize), unsigned(IdTitlePage)})
    GetControl(id)->EnableWindow(true);
  // Printing needs both a printer and at least one staff; the other controls need only the
  // printer.
  if (m_staves->GetSelIndexes().empty() || !printer) {
    Disable(IDOK);
    Disable(IdPreview);
  }
  if (!printer) {
    for (unsigned id : {unsigned(IdMargins), unsigned(IdStaves), unsigned(IdNotationSize), unsigned(IdTitlePage)})
      Disable(id);
  }
  ShowSystemStatistics();
}

// Does more than show figures: it copies the selected staves into the state and rebuilds the print
// system from them. A changed selection takes effect for preview and printing through this call.
void TPianoPrintDlg::ShowSystemStatistics() {
  TPrintState& s = PrintState();
  // The dashes stay wherever the method returns early: no printer or layout, no staff selected, or
  // a height that is not positive.
  m_systemHeight->SetText("-");
  m_coverPage->SetText("-");
  m_otherPages->SetText("-");
  if (!s.printer || !s.layout)
    return;
  std::vector<int> rows = m_staves->GetSelIndexes();
  // A system takes at most 255 staves; selected rows beyond that are dropped.
  if (rows.size() > 255)
    rows.resize(255);
  s.staves = rows;
  BuildPrintSystem();
  if (rows.empty())
    return;
  const int h = s.layout->GetTotalHeight();
  if (h <= 0 || s.areaHeight <= 0)
    return;
  // The product is formed in 64 bits, since a height times 100 could overflow an int. A system
  // 1300 high on an area of 6000 shows 21%.
  m_systemHeight->SetTextF("%d%%", static_cast<int>(int64_t{h} * 100 / s.areaHeight));
  if (s.titlePage) {
    // The cover page loses the title band at the top and 0.05 of the area at the bottom, the same
    // band that ComputeSystemBand uses for a title page.
    const int cover = static_cast<int>((1 - CoverBand - 0.05) * s.areaHeight / h);
    if (cover == 0)
      m_coverPage->SetText("<1");
    else
      m_coverPage->SetTextF("%d", cover);
  } else {
    m_coverPage->SetText("N/A");
  }
  // Other pages use 0.9 of the area, from 0.05 to 0.95. With an area of 6000 and a system of 1300,
  // 5400 / 1300 gives 4. "<1" marks a system taller than the band, of which ComputeSystemBand
  // still places one on a page.
  const int others = static_cast<int>(s.areaHeight * 0.9 / h);
  if (others == 0)
    m_otherPages->SetText("<1");
  else
    m_otherPages->SetTextF("%d", others);
}

void TPianoPrintDlg::EvAllPages() {
  const bool pages = m_allPages->GetCheck() != BF_CHECKED;
  m_from->EnableWindow(pages);
  m_to->EnableWindow(pages);
}

void TPianoPrintDlg::EvPages() {
  const bool pages = m_allPages->GetCheck() != BF_CHECKED;
  // Raises the end to the start when the range is backwards: from 5 to 1 becomes 5 to 5. Values
  // typed afterwards are checked in CanClose.
  if (pages && m_to->GetValue() < m_from->GetValue())
    m_to->SetValue(m_from->GetValue());
  m_from->EnableWindow(pages);
  m_to->EnableWindow(pages);
}

void TPianoPrintDlg::EvPageNumberFrom() { m_firstNumber->EnableWindow(m_numberFrom->GetCheck() == BF_CHECKED); }

void TPianoPrintDlg::EvTitlePage() {
  // Goes into the state at once, because the cover page figure in UpdateButtons reads it from
  // there.
  PrintState().titlePage = m_titlePage->GetCheck() == BF_CHECKED;
  UpdateButtons();
}

void TPianoPrintDlg::EvStaffSelection() {
  if (!m_loading)
    UpdateButtons();
}

void TPianoPrintDlg::EvNotationSize() {
  if (m_loading)
    return;
  // A size outside the list's range is taken as its nearest end.
  const int size = std::clamp(m_size->GetNumber(), MinNotationSize, MaxNotationSize);
  TPrintState& s = PrintState();
  // The same size again needs no new layout.
  if (size == s.notationSize)
    return;
  s.notationSize = size;
  // The layout is made for one notation size, so it is rebuilt before UpdateButtons reads its
  // height.
  CreatePrintLayout();
  UpdateButtons();
}

// Call only after CanClose has agreed, since the page range is stored unchecked. The range stays
// in the print state; label style, size, title page and first number also go into the score.
void TPianoPrintDlg::StoreControls() {
  TPrintState& s = PrintState();
  // The defaults stand for all pages without numbers: 1 to INT_MAX, so the job ends where the
  // music does.
  s.fromPage = 1;
  s.toPage = INT_MAX;
  s.firstPageNumber = 0;
  if (m_allPages->GetCheck() != BF_CHECKED) {
    s.fromPage = m_from->GetValue();
    s.toPage = m_to->GetValue();
  }
  if (m_numberFrom->GetCheck() == BF_CHECKED)
    s.firstPageNumber = m_firstNumber->GetValue();
  TMusicScore& score = *s.score;
  // An index below zero, meaning no selected row, is stored as style 0, no labels.
  score.SetStaffLabelStyle(std::max(0, m_labels->GetSelIndex()));
  score.SetPrintNotationSize(s.notationSize);
  score.SetTitlePage(s.titlePage);
  score.SetFirstPageNumber(s.firstPageNumber);
}

// Agrees only to a valid page range and a present printer, and asks about a title that is too
// wide. Printing and preview both pass through here.
bool TPianoPrintDlg::CanClose() {
  TPrintState& s = PrintState();
  if (m_allPages->GetCheck() != BF_CHECKED && m_to->GetValue() < m_from->GetValue()) {
    MessageBox("Page range is not valid", "Page Range", MB_OK | MB_ICONINFORMATION);
    m_from->SetFocus();
    return false;
  }
  if (!s.printer)
    return false;
  // The title is measured with the printer's context and title font, as DrawPageHeader does, so
  // the warning matches the page. A title exactly as wide as the area still fits.
  if (s.titlePage && s.titleFont) {
    TDC& measure = s.printer->GetMeasureDC();
    const TFontSelection font(measure, *s.titleFont);
    const std::string title = SongTitle(*s.score);
    if (measure.GetTextExtent(Cp1252ToUtf16(title)).cx > s.areaWidth &&
        MessageBox("The song title will not fit within the specified margins.\n\nProceed?", ToControlText(title),
                   MB_YESNO | MB_ICONINFORMATION) == IDNO)
      return false;
  }
  return TMCTDialog::CanClose();
}

void TPianoPrintDlg::CloseWindow(int returnValue) {
  if (!CanClose())
    return;
  // The controls are read while the dialog still exists; RunPrint then compares the return value
  // with IDOK.
  StoreControls();
  EndDialog(returnValue);
}

void TPianoPrintDlg::CmPreview() {
  if (!CanClose())
    return;
  // The preview works from the state, so the controls are stored first. The score has these
  // options from here on, whatever the user does after the preview.
  StoreControls();
  TPrintPreviewDlg preview(this);
  preview.Execute();
}

void TPianoPrintDlg::CmMargins() {
  // The printable area depends on the margins, so it is measured again, but only if OK was
  // pressed.
  if (EditPageMargins(this, *PrintState().score))
    MeasurePrinter();
}

void TPianoPrintDlg::CmPrinterSetup() {
  FreePageFonts();
  if (std::unique_ptr<TPrintDevice> chosen = GetPrinterSource().ChoosePrinter(this)) {
    // The layout was made for the old printer, so it is freed before that printer is replaced.
    FreePrintLayout();
    PrintState().printer = std::move(chosen);
    m_printerName->SetText(PrintState().printer->GetDeviceName());
  }
  // Runs even if no printer was chosen, because the page fonts were freed above and must be made
  // again.
  MeasurePrinter();
}

TPrintMarginsDlg::TPrintMarginsDlg(TWindow* parent, TPageMarginsData& data)
    : TMCTDialog(parent, ResourceId, "Score Print Page Metrics") {
  // Ids 101 to 104 follow the fields of TPageMarginsData: top, inside, outside, bottom. The
  // transfer fills the fields in this order, so controls, fields and labels must change together.
  for (unsigned i = 0; i < 4; ++i)
    new TEditRealNumber(this, 101 + i, 0, 20, 0.2f);
  auto* mirror = new TCheckBox(this, 105, "&Mirror Margins (Double-Sided Print)");
  mirror->EnableTransfer();
  AddStandardButtons(ButtonOk | ButtonCancel | ButtonHelp);
  // The dialog keeps using the caller's data, which must therefore outlive it.
  SetTransferBuffer(&data);
}

void TPrintMarginsDlg::LayoutControls(QDialog& dialog) {
  auto* top = new QVBoxLayout(&dialog);
  auto* heading = new QLabel("Margins", &dialog);
  QFont font = heading->font();
  font.setBold(true);
  heading->setFont(font);
  top->addWidget(heading);
  auto* grid = new QGridLayout;
  top->addLayout(grid);
  const char* const labels[] = {"Top of Page:", "Inside Edge:", "Outside Edge:", "Bottom of Page:"};
  for (unsigned i = 0; i < 4; ++i)
    AddLabelledRow(*grid, static_cast<int>(i), 0, labels[i], *GetControl(101 + i));
  top->addWidget(GetControl(105)->GetWidget());
  top->addWidget(new QLabel("*Note: All values are in inches", &dialog));
  AddButtonRow(*top, *this, {IDOK, IDCANCEL, IDHELP});
}

int EditPageMargins(TWindow* parent, TMusicScore& score) {
  const TPageMargins& m = score.GetMargins();
  // The dialog edits a copy, so anything but OK leaves the score untouched.
  TPageMarginsData data{m.top, m.inside, m.outside, m.bottom, uint16_t(score.GetMirrorMargins() ? 1 : 0)};
  TPrintMarginsDlg dialog(parent, data);
  if (dialog.Execute() != IDOK)
    return 0;
  score.GetMargins() = TPageMargins{data.top, data.inside, data.outside, data.bottom};
  score.SetMirrorMargins(data.mirror == BF_CHECKED);
  return 1;
}

// clang-format off
DEFINE_RESPONSE_TABLE1(TPrintCancelDialog, TMCTDialog)
  EV_COMMAND(IDCANCEL, CmCancel),
END_RESPONSE_TABLE;
// clang-format on

TPrintCancelDialog::TPrintCancelDialog(TWindow* parent) : TMCTDialog(parent, ResourceId, "Score Print") {
  new TGroupBox(this, 11, " Printing ");
  m_title = new TStatic(this, 10, "");
  new TButton(this, IDCANCEL, "Cancel", true);
}

void TPrintCancelDialog::SetupWindow() {
  TMCTDialog::SetupWindow();
  // The job runs waiting events between pages. With the main window disabled, the user cannot
  // change or close the score in the middle of it.
  if (TWindow* main = MainWindow())
    main->EnableWindow(false);
}

void TPrintCancelDialog::SetTitle(const std::string& title) { m_title->SetText(ToControlText(title)); }

// Serves the user's Cancel and also the normal end of a job, when RunPrint calls it to close the
// dialog. It sets the cancelled flag in both cases.
void TPrintCancelDialog::CmCancel() {
  PrintState().cancelled = true;
  if (TWindow* main = MainWindow()) {
    // The main window is enabled before the dialog ends, so that it can take the focus.
    main->EnableWindow(true);
    main->SetFocus();
  }
  EndDialog(IDCANCEL);
}

namespace {

// Between pages: the events waiting run (the cancel dialog's Cancel among them).
class TDialogJobHost : public TPrintJobHost {
public:
  explicit TDialogJobHost(const TPrintRequest& request) : m_request(request) {}
  void ShowPrintingPage(int page) override {
    // Calling an empty std::function would throw, so a request without a status callback shows
    // nothing.
    if (m_request.showStatus)
      m_request.showStatus("Printing Page " + std::to_string(page));
  }
  bool AbortProc() override {
    // The flag is read again after the events have run, because one of them may be CmCancel.
    if (!PrintState().cancelled)
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !PrintState().cancelled;
  }

private:
  const TPrintRequest& m_request;
};

void EndPrinting() {
  TPrintState& s = PrintState();
  s.printer.reset();
  FreePageFonts();
  FreePrintLayout();
  s.score = nullptr;
}

// Does nothing without a score. Otherwise each path ends in EndPrinting, so the state keeps no
// pointer to the score after the command.
void RunPrint(const TPrintRequest& request, bool previewFirst) {
  if (!request.score)
    return;
  ResetPrintState();
  TPrintState& s = PrintState();
  s.score = request.score;
  int result = 0;
  {
    TPianoPrintDlg dialog(request.parent, request.partition);
    // The zero timer fires once an event loop runs, so the preview opens over the dialog that
    // Execute shows.
    if (previewFirst)
      QTimer::singleShot(0, [&dialog] { dialog.CmPreview(); });
    result = dialog.Execute();
  }
  if (result != IDOK) {
    EndPrinting();
    return;
  }
  auto* cancel = new TPrintCancelDialog(request.parent);
  // With a parent the dialog is left to it as a child and this pointer stays empty; without one it
  // is deleted at the end of the function.
  std::unique_ptr<TPrintCancelDialog> owned(request.parent ? nullptr : cancel);
  cancel->Create();
  cancel->SetTitle(SongTitle(*request.score));
  cancel->Show(SW_SHOW);
  TDialogJobHost host(request);
  const TPrintJobResult job = RunPrintJob(host);
  // If the user has cancelled, CmCancel has already run; otherwise this call closes the dialog and
  // enables the main window.
  if (!s.cancelled)
    cancel->CmCancel();
  // CmCancel sets the flag after a finished job too, so it is cleared here.
  s.cancelled = false;
  if (job == TPrintJobResult::NothingInRange)
    GetMessageBoxService().Show(request.parent,
                                "The score ends before page " + std::to_string(s.fromPage) + ": nothing was printed.",
                                "Score Print", MB_OK | MB_ICONINFORMATION);
  EndPrinting();
}

} // namespace

void PrintScore(const TPrintRequest& request) { RunPrint(request, false); }

void PreviewScore(const TPrintRequest& request) { RunPrint(request, true); }
