/*
 * Edits the active staff's lyrics in a tabbed dialog whose pages share the chosen line count
 * through TMainLyricDlg. The configuration page changes that count and enables the matching lyric
 * tabs, while the staff itself stays as it was until OK. On OK the configuration page must save
 * first, because it creates or removes the lines that the lyric pages then fill. The last lyric
 * page ends the save by having the host rebuild its staff views.
 */
#include "editor/LyricsDialog.h"

#include "editor/DialogLayout.h"
#include "editor/DialogText.h"
#include "editor/EditHost.h"
#include "editor/EditState.h"
#include "editor/EditUndo.h"
#include "editor/UndoActionMgr.h"
#include "ntn/Lyrics.h"
#include "ntn/MusicStaff.h"
#include "shell/QMXControls.h"
#include "shell/StatusHints.h"

#include <QDialog>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

// The lyric page's edit: the caret and selection it had when it lost the focus come back with the focus.
class TLyricEdit : public TPPMultilineEdit {
public:
  TLyricEdit(TWindow* parent, unsigned id, unsigned typedLimit) : TPPMultilineEdit(parent, id, typedLimit) {}
  void EvSetFocus() override { SetSelection(m_start, m_end); }
  void EvKillFocus() override { GetSelection(m_start, m_end); }

private:
  // Both are 0 until the edit first loses the focus, so the first visit starts with the caret
  // before the text.
  int m_start = 0;
  int m_end = 0;
};

// Edit text as the edit shows it: the line breaks of the model's text (CR LF) are the edit's line feeds.
std::string ToEditText(const std::string& cp1252) {
  std::string text = ToControlText(cp1252);
  // "a\r\nb" becomes "a\nb"; a carriage return left in would be an extra character in the edit.
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

} // namespace

// --- dialog

// clang-format off
DEFINE_RESPONSE_TABLE1(TMainLyricDlg, TPropertyDialog)
  EV_COMMAND(IDHELP, CmHelp),
END_RESPONSE_TABLE;
// clang-format on

TMainLyricDlg::TMainLyricDlg(TWindow* parent, TEditState& state)
    : TPropertyDialog(parent, ResourceId, 0, "Staff Lyrics"), m_state(state), m_staff(*state.GetActiveStaff()),
      m_openedCount(m_staff.GetLyrics() ? m_staff.GetLyrics()->GetCount() : 0),
      m_lineCount(std::min(m_openedCount, MaxLines)) {
  // The initialisers above run in the order the members are declared: m_staff, then m_openedCount,
  // which reads it, then m_lineCount, which reads that. Moving the members in the class would make
  // one read another before it is set.
  SetTabWidth(TabWidth);
  m_dataPage = new TLyricDataPage(this);
  AddTab("Confi&guration", m_dataPage, true);
  // All eight pages are made, used or not, so that a higher count only has to enable tabs. The
  // configuration page is tab 0, which puts line index n on tab n + 1.
  for (int index = 0; index < MaxLines; ++index) {
    m_lyricPages[static_cast<size_t>(index)] = new TLyricXPage(this, index);
    char title[16];
    std::snprintf(title, sizeof title, index == 0 ? "Lyric &%d" : "&%d", index + 1);
    AddTab(title, m_lyricPages[static_cast<size_t>(index)], index < m_lineCount);
  }
  AddStandardButtons(ButtonOk | ButtonCancel | ButtonHelp);
}

// With 10 lines on opening, m_lineCount starts at 8 and the answer is 10; choosing 5 gives 5.
// Going back to 8 before OK gives 10 again, since only the present count is compared.
int TMainLyricDlg::GetKeptLineCount() const {
  // A staff from a file may have more lines than the dialog can show; they stay unless the count changed.
  return m_openedCount > MaxLines && m_lineCount == MaxLines ? m_openedCount : m_lineCount;
}

void TMainLyricDlg::SetupWindow() {
  TPropertyDialog::SetupWindow();
  // The count is also the tab number of the last line in use: with 3 lines the dialog opens on tab
  // 3.
  if (m_lineCount > 0)
    SelectPage(m_lineCount);
}

void TMainLyricDlg::CmOk() {
  // Every control of every page agrees before anything is recorded, so a refused OK leaves no empty undo
  // step and no modified mark behind.
  if (!CanClose())
    return;
  RecordUndo(m_state, UndoStaffWide, CmdLyrics, 0);
  TPropertyDialog::CmOk();
  // A window still visible here means that the base class did not close the dialog, so the step
  // just recorded is taken back.
  if (GetWidget() && GetWidget()->isVisible())
    DropUndo(m_state);
}

void TMainLyricDlg::CmHelp() { ShowDialogHelp(ResourceId); }

// --- configuration page

// clang-format off
DEFINE_RESPONSE_TABLE1(TLyricDataPage, TQVRPropertyPage)
  EV_CHILD_NOTIFY(TLyricDataPage::IdLineCount, CBN_SELCHANGE, EvLineCount),
END_RESPONSE_TABLE;
// clang-format on

TLyricDataPage::TLyricDataPage(TMainLyricDlg* dialog) : TQVRPropertyPage(dialog, ResourceId), m_dialog(dialog) {
  m_count = new TQMXComboBox(this, IdLineCount, 25);
  m_reserved = new TEditNumber(this, IdReserved, MinReserved, MaxReserved);
}

void TLyricDataPage::SetupWindow() {
  TQVRPropertyPage::SetupWindow();
  // EvLineCount returns at once while this is set, so a notification raised by filling the list
  // cannot change the count or the reserved room.
  m_filling = true;
  m_count->ClearList();
  // This entry takes row 0, which makes the row number equal to the line count everywhere below.
  m_count->AddString("<None>");
  char text[32];
  for (int n = 1; n <= TMainLyricDlg::MaxLines; ++n) {
    std::snprintf(text, sizeof text, "%d Lyric Line%s", n, n == 1 ? "" : "s");
    m_count->AddString(text);
  }
  m_count->SetSelIndex(m_dialog->GetLineCount());
  m_filling = false;
  m_reserved->SetValue(std::abs(m_dialog->GetStaff().GetLowerBoundary()));
}

// Going from 2 lines to 4 with 16 positions reserved gives 16 + 2 * 4 = 24. The result is clamped
// to 8-60, so a change and its reverse need not cancel out: 58 goes to 60 for two more lines and
// back to 52.
void TLyricDataPage::EvLineCount() {
  const int count = m_count->GetSelIndex();
  if (m_filling || count < 0)
    return;
  const int old = m_dialog->GetLineCount();
  m_dialog->SetLineCount(count);
  for (int tab = 1; tab <= TMainLyricDlg::MaxLines; ++tab)
    EnablePage(tab, count >= tab);
  m_reserved->SetValue(std::clamp(m_reserved->GetValue() + (count - old) * PositionsPerLine, MinReserved, MaxReserved));
  Invalidate();
}

void TLyricDataPage::SaveData() {
  TMusicStaff& staff = m_dialog->GetStaff();
  const int count = m_dialog->GetKeptLineCount();
  if (count > 0) {
    if (!staff.GetLyrics())
      staff.SetLyrics(std::make_unique<TStaffLyrics>());
    TStaffLyrics& lyrics = *staff.GetLyrics();
    // Surplus lines go from the end, so the lines that stay keep their index, and with it their
    // page and text.
    while (lyrics.GetCount() > count)
      lyrics.Detach(lyrics.GetCount() - 1);
    while (lyrics.GetCount() < count)
      lyrics.Add(std::make_unique<TLyricText>());
  } else {
    staff.SetLyrics(nullptr);
  }
  staff.SetBoundaries(staff.GetUpperBoundary(), m_reserved->GetValue());
}

void TLyricDataPage::LayoutControls(QDialog& dialog) {
  auto* outer = new QVBoxLayout(&dialog);
  auto* grid = new QGridLayout;
  AddLabelledRow(*grid, 0, 0, "&Number of Lyric Lines:", *m_count);
  AddLabelledRow(*grid, 1, 0, "&Reserved Lower Staff Positions:", *m_reserved);
  grid->setColumnStretch(2, 1);
  outer->addLayout(grid);
  outer->addStretch();
}

// --- lyric page

TLyricXPage::TLyricXPage(TMainLyricDlg* dialog, int index)
    : TQVRPropertyPage(dialog, ResourceId), m_dialog(dialog), m_index(index) {
  m_edit = new TLyricEdit(this, IdText, TypedLimit);
  m_edit->DisableTransfer();
}

void TLyricXPage::SetupWindow() {
  TQVRPropertyPage::SetupWindow();
  // A page whose line does not exist yet starts empty, ready for the case that the count is
  // raised.
  m_edit->SetText({});
  const TStaffLyrics* lyrics = m_dialog->GetStaff().GetLyrics();
  if (const TLyricText* line = lyrics ? lyrics->GetLine(m_index) : nullptr)
    m_edit->SetText(ToEditText(line->PutToEdit()));
}

void TLyricXPage::SaveData() {
  TMusicStaff& staff = m_dialog->GetStaff();
  // The chosen count decides here, not the kept one: lines past the eighth have no page and keep
  // their text.
  if (m_index < m_dialog->GetLineCount() && staff.GetLyrics()) {
    if (TLyricText* line = staff.GetLyrics()->GetLine(m_index))
      line->GetFromEdit(SplitEditLines(FromControlText(m_edit->GetText())));
  }
  // Outside the test above, so that the rebuild does not depend on the eighth line being in use.
  if (m_index == TMainLyricDlg::MaxLines - 1)
    m_dialog->GetState().GetHost().RebuildStaffViews();
}

void TLyricXPage::LayoutControls(QDialog& dialog) {
  auto* outer = new QVBoxLayout(&dialog);
  QWidget* edit = m_edit->GetWidget();
  edit->setMinimumSize(360, 200);
  outer->addWidget(edit);
}

int CmLyrics(TWindow* parent, TEditState& state) {
  // The dialog's constructor dereferences the active staff, so this test must come before it.
  if (!state.GetActiveStaff())
    return 0;
  GetStatusHints().SetHintId(CmdLyrics);
  TMainLyricDlg dialog(parent, state);
  return dialog.Execute() == IDOK ? 1 : 0;
}
