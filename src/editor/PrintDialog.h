// The print dialog ("Score Print"): which staves form a system, which pages, numbering, title page,
// notation size and staff labels; from it the margins, another printer and the preview. The margins
// dialog and the cancel dialog of the job are here too, and the three commands a score window gives.
#pragma once

#include "shell/DialogBases.h"

#include <functional>
#include <string>

class TMusicScore;
class TCheckBox;
class TQMXComboBox;
class TQMXMultiSelListBox;
class TQMXStatic;
class TEditNumber;
class TRadioButton;

class TPianoPrintDlg : public TMCTDialog {
public:
  static constexpr unsigned ResourceId = 532;
  enum : unsigned {
    IdStaves = 100,
    IdSystemHeight = 101,
    IdCoverPage = 102,
    IdOtherPages = 103,
    IdAllPages = 104,
    IdPages = 105,
    IdFromPage = 106,
    IdToPage = 107,
    IdNumberFrom = 108,
    IdFirstNumber = 109,
    IdNotationSize = 110,
    IdPrinterName = 111,
    IdPrinterSetup = 112,
    IdPreview = 113,
    IdTitlePage = 114,
    IdStaffLabels = 115,
    IdMargins = 116,
  };

  // The score is the print state's; the default printer becomes the state's printer.
  TPianoPrintDlg(TWindow* parent, const std::string& partition);

  void LoadControls();
  void StoreControls();
  void MeasurePrinter();
  void UpdateButtons();
  void ShowSystemStatistics();
  bool CanClose() override;
  void CloseWindow(int returnValue = IDOK) override;

  void EvAllPages();
  void EvPages();
  void EvPageNumberFrom();
  void EvTitlePage();
  void EvStaffSelection();
  void EvNotationSize();
  void CmPrinterSetup();
  void CmPreview();
  void CmMargins();

protected:
  void SetupWindow() override;
  void LayoutControls(QDialog& dialog) override;

private:
  void Disable(unsigned id);
  // No usable printer: Print and Preview stay grey until the printer setup gives one.
  void GiveUpPrinter();
  std::string m_partition;
  bool m_loading = false;
  TQMXMultiSelListBox* m_staves;
  TRadioButton* m_allPages;
  TRadioButton* m_pages;
  TEditNumber* m_from;
  TEditNumber* m_to;
  TCheckBox* m_numberFrom;
  TEditNumber* m_firstNumber;
  TCheckBox* m_titlePage;
  TQMXComboBox* m_size;
  TQMXComboBox* m_labels;
  TQMXStatic* m_printerName;
  TQMXStatic* m_systemHeight;
  TQMXStatic* m_coverPage;
  TQMXStatic* m_otherPages;

public:
  DECLARE_RESPONSE_TABLE(TPianoPrintDlg);
};

// The margins dialog ("Score Print Page Metrics") on a copy of the score's margins and mirror flag.
struct TPageMarginsData {
  float top, inside, outside, bottom;
  uint16_t mirror;
};
class TPrintMarginsDlg : public TMCTDialog {
public:
  static constexpr unsigned ResourceId = 554;
  TPrintMarginsDlg(TWindow* parent, TPageMarginsData& data);

protected:
  void LayoutControls(QDialog& dialog) override;
};
// Runs the margins dialog on the score's margins; 1 when OK changed them in the score.
int EditPageMargins(TWindow* parent, TMusicScore& score);

// The job's modeless cancel dialog: the song title and Cancel.
class TPrintCancelDialog : public TMCTDialog {
public:
  static constexpr unsigned ResourceId = 530;
  explicit TPrintCancelDialog(TWindow* parent);
  void SetTitle(const std::string& title);
  void CmCancel();

protected:
  void SetupWindow() override;

private:
  TStatic* m_title;

public:
  DECLARE_RESPONSE_TABLE(TPrintCancelDialog);
};

// What a score window gives a print command: the window the dialogs belong to, the score, the name of
// the partition its editing control shows, and the status bar's text.
struct TPrintRequest {
  TWindow* parent = nullptr;
  TMusicScore* score = nullptr;
  std::string partition;
  std::function<void(const std::string&)> showStatus;
};

// The Print command: the print dialog, then the job on the chosen printer.
void PrintScore(const TPrintRequest& request);
// The Print Preview command: the print dialog with its preview open over it; after the preview the user
// may print from the dialog.
void PreviewScore(const TPrintRequest& request);
