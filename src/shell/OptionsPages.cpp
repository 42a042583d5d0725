/*
 * Builds two property pages that edit program options, one for the editor and one for files. A
 * page's constructor creates its controls and binds them to its m_data buffer. On a Set transfer
 * the page fills m_data from AppOptions and the base class passes it to the controls; on the way
 * back the base class runs first, then the page stores m_data and tells the owner through
 * PageApplied. LayoutControls arranges the existing controls, finding check boxes by id and group
 * boxes by creation order.
 */
#include "shell/OptionsPages.h"

#include "ntn/NameLists.h"
#include "shell/AppOptions.h"
#include "shell/DialogLayout.h"
#include "shell/OptionsDialog.h"
#include "shell/QMXControls.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Name-list runs: zero-terminated texts ended by an empty one.
constexpr const char* BackgroundNames = "White\0Lt Gray\0Gray\0Dk Gray\0Black\0";
constexpr const char* HeaderInfoNames = "Exclude\0Track 0\0Track 1\0";
constexpr int ScoreColorList = 0;
constexpr unsigned ComboTextLimit = 25;

// Any nonzero option shows as checked, so a stored 5 would come back from OptionOf as 1.
uint16_t CheckOf(int32_t option) { return option ? BF_CHECKED : BF_UNCHECKED; }
// Only BF_CHECKED counts as on; any other state, including an indeterminate one, stores 0.
int32_t OptionOf(uint16_t check) { return check == BF_CHECKED ? 1 : 0; }

// The id must be that of a check box already created on the page; for a widget of another class
// the cast gives null.
QCheckBox* CheckBoxWidget(TDialog& page, unsigned id) {
  return qobject_cast<QCheckBox*>(page.GetControl(id)->GetWidget());
}

} // namespace

TOptionsPage::TOptionsPage(TMainOptionsDlg* owner, unsigned resourceId)
    : TQVRPropertyPage(owner, resourceId), m_owner(owner) {}

void TOptionsPage::SetupWindow() {
  TQVRPropertyPage::SetupWindow();
  if (!m_owner->Applied)
    return;
  if (auto* cancel = dynamic_cast<TButton*>(GetControl(IDCANCEL)))
    cancel->SetText("Close");
}

// --- Editor page

TEditOptionsData GetEditOptions() {
  TEditOptionsData data{};
  data.Background = AppOptions[TOption::ScoreWinColor];
  data.PlayHighlight = AppOptions[TOption::NotePlayColor];
  data.ActiveStaff = AppOptions[TOption::ActiveStaffColor];
  data.InactiveStaff = AppOptions[TOption::InactiveStaffColor];
  data.RtMouseSetsInsPt = CheckOf(AppOptions[TOption::RtMouseSetsInsPt]);
  data.SmartInsertionPt = CheckOf(AppOptions[TOption::SmartInsertionPt]);
  data.PersistentNoteTools = CheckOf(AppOptions[TOption::PersistentNoteTools]);
  data.UndoLevels = AppOptions[TOption::UndoLevels];
  return data;
}

std::vector<TScoreWindowAction> StoreEditOptions(const TEditOptionsData& data) {
  // Both comparisons must come before the assignments below, which overwrite the old values they
  // need. For example, undo levels going from 20 to 50 with the same colours returns
  // ApplyUndoDepth alone, and unchanged data returns an empty list.
  const bool colorsChanged = data.Background != AppOptions[TOption::ScoreWinColor] ||
                             data.PlayHighlight != AppOptions[TOption::NotePlayColor] ||
                             data.ActiveStaff != AppOptions[TOption::ActiveStaffColor] ||
                             data.InactiveStaff != AppOptions[TOption::InactiveStaffColor];
  const bool undoChanged = data.UndoLevels != AppOptions[TOption::UndoLevels];
  AppOptions[TOption::ScoreWinColor] = data.Background;
  AppOptions[TOption::NotePlayColor] = data.PlayHighlight;
  AppOptions[TOption::ActiveStaffColor] = data.ActiveStaff;
  AppOptions[TOption::InactiveStaffColor] = data.InactiveStaff;
  AppOptions[TOption::RtMouseSetsInsPt] = OptionOf(data.RtMouseSetsInsPt);
  AppOptions[TOption::SmartInsertionPt] = OptionOf(data.SmartInsertionPt);
  AppOptions[TOption::PersistentNoteTools] = OptionOf(data.PersistentNoteTools);
  AppOptions[TOption::UndoLevels] = data.UndoLevels;
  std::vector<TScoreWindowAction> actions;
  if (undoChanged)
    actions.push_back(TScoreWindowAction::ApplyUndoDepth);
  if (colorsChanged)
    actions.push_back(TScoreWindowAction::ApplyBackground);
  return actions;
}

TEditOptionsDlg::TEditOptionsDlg(TMainOptionsDlg* owner) : TOptionsPage(owner, ResourceId) {
  // Group boxes are created in the order LayoutControls indexes them: colours first, settings
  // second.
  new TGroupBox(this, UnusedControlId, "Editor Colors");
  m_colors[0] = new TQMXComboBox(this, 101, ComboTextLimit, BackgroundNames);
  // Ids 102 to 104 share one colour name list, while the background above has its own five names.
  for (unsigned i = 1; i < 4; ++i)
    m_colors[i] = new TQMXComboBox(this, 101 + i, ComboTextLimit, GetNameList(ScoreColorList));
  new TGroupBox(this, UnusedControlId, "Settings");
  new TCheckBox(this, 105, "&Rt Mouse Sets Insertion Pt");
  new TCheckBox(this, 106, "&Smart Insertion Point");
  new TCheckBox(this, 107, "&Persistent Note Tools");
  m_undoLevels = new TEditNumber(this, 108, 2, 100);
  AddStandardButtons(ButtonOk | ButtonCancel | ButtonHelp);
  // The fields of m_data follow the creation order of the controls: four combo boxes, three check
  // boxes, then the undo number. Keep both orders the same when adding a control.
  SetTransferBuffer(&m_data);
}

void TEditOptionsDlg::TransferData(TTransferDirection direction) {
  if (direction == TTransferDirection::Set) {
    m_data = GetEditOptions();
    TOptionsPage::TransferData(direction);
    return;
  }
  // The base class has to fill m_data from the controls before it is stored; otherwise the
  // previous values would be written back.
  TOptionsPage::TransferData(direction);
  // StoreEditOptions runs once, before the loop body, so the options are already updated when a
  // window action runs. They are stored even when the context has no ForEachScoreWindow callback.
  for (const TScoreWindowAction action : StoreEditOptions(m_data))
    if (Owner().GetContext().ForEachScoreWindow)
      Owner().GetContext().ForEachScoreWindow(action);
  Owner().PageApplied();
}

void TEditOptionsDlg::LayoutControls(QDialog& dialog) {
  const std::vector<TGroupBox*> boxes = GroupBoxesOf(*this);

  auto* colors = new QGridLayout;
  const char* labels[4] = {"&Background:", "&Play Highlight:", "&Active Staff:", "&Inactive Staff:"};
  for (int i = 0; i < 4; ++i) {
    colors->addWidget(BuddyLabel(labels[i], *m_colors[i]), i, 0);
    colors->addWidget(m_colors[i]->GetWidget(), i, 1);
  }
  colors->setColumnStretch(1, 1);

  auto* settings = new QGridLayout;
  // The id gives the row: 105 goes to row 0 and 107 to row 2, each across both columns, which
  // leaves row 3 for the undo levels.
  for (unsigned id = 105; id <= 107; ++id)
    settings->addWidget(CheckBoxWidget(*this, id), static_cast<int>(id - 105), 0, 1, 2);
  settings->addWidget(BuddyLabel("&Undo Levels:", *m_undoLevels), 3, 0);
  settings->addWidget(NumberField(*m_undoLevels), 3, 1);
  settings->setColumnStretch(1, 1);

  auto* page = new QVBoxLayout(&dialog);
  page->addWidget(FilledGroupBox(*boxes.at(0), colors));
  page->addWidget(FilledGroupBox(*boxes.at(1), settings));
  // The stretch takes up spare height, keeping the group boxes at the top and the buttons at the
  // bottom.
  page->addStretch();
  page->addLayout(StandardButtonRow(*this));
}

// --- File page

TFileOptionsDlg::TFileOptionsDlg(TMainOptionsDlg* owner) : TOptionsPage(owner, ResourceId) {
  new TGroupBox(this, UnusedControlId, "Save Options");
  new TCheckBox(this, 101, "&Create Backups");
  new TGroupBox(this, UnusedControlId, "MIDI File Export Options");
  new TCheckBox(this, 120, "&Export per track signature");
  m_headerInfo = new TQMXComboBox(this, 121, ComboTextLimit, HeaderInfoNames);
  AddStandardButtons(ButtonOk | ButtonCancel | ButtonHelp);
  SetTransferBuffer(&m_data);
}

void TFileOptionsDlg::TransferData(TTransferDirection direction) {
  if (direction == TTransferDirection::Set) {
    m_data.SaveBackups = CheckOf(AppOptions[TOption::SaveBackups]);
    m_data.SMFExportTrkSigs = CheckOf(AppOptions[TOption::SMFExportTrkSigs]);
    m_data.SMFExportHdrInfo = AppOptions[TOption::SMFExportHdrInfo];
    TOptionsPage::TransferData(direction);
    return;
  }
  TOptionsPage::TransferData(direction);
  // No old values are compared here: this page issues no score window actions, only PageApplied.
  AppOptions[TOption::SaveBackups] = OptionOf(m_data.SaveBackups);
  AppOptions[TOption::SMFExportTrkSigs] = OptionOf(m_data.SMFExportTrkSigs);
  AppOptions[TOption::SMFExportHdrInfo] = m_data.SMFExportHdrInfo;
  Owner().PageApplied();
}

void TFileOptionsDlg::LayoutControls(QDialog& dialog) {
  const std::vector<TGroupBox*> boxes = GroupBoxesOf(*this);

  auto* save = new QVBoxLayout;
  save->addWidget(CheckBoxWidget(*this, 101));

  auto* exportOptions = new QGridLayout;
  exportOptions->addWidget(CheckBoxWidget(*this, 120), 0, 0, 1, 2);
  exportOptions->addWidget(BuddyLabel("Header &Info:", *m_headerInfo), 1, 0);
  exportOptions->addWidget(m_headerInfo->GetWidget(), 1, 1);
  exportOptions->setColumnStretch(1, 1);

  auto* page = new QVBoxLayout(&dialog);
  page->addWidget(FilledGroupBox(*boxes.at(0), save));
  page->addWidget(FilledGroupBox(*boxes.at(1), exportOptions));
  page->addStretch();
  page->addLayout(StandardButtonRow(*this));
}
