/*
 * Runs a dialog that lists a score's staves and applies staff changes to the score at once. A
 * command handler changes the score and then calls AfterChange, which brings the list, the buttons
 * and, for changes beyond a single row, the editor's active staff into line. The bar-number
 * settings take another path: they wait in m_data and reach the score in CloseWindow.
 * RunScoreBuilder wraps the dialog and updates the editor once it ends with IDOK. Rows and
 * headings are drawn by the same tab-stop code, which keeps the columns aligned.
 */
#include "editor/ScoreBuilder.h"

#include "editor/DialogLayout.h"
#include "editor/DialogText.h"
#include "editor/EditHost.h"
#include "editor/EditState.h"
#include "editor/PatchDialog.h"
#include "editor/StaffDialog.h"
#include "editor/UndoActionMgr.h"
#include "ntn/MusicScore.h"
#include "ntn/NameLists.h"
#include "ntn/PatchData.h"
#include "shell/QMXControls.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int BarNumberStyleList = 28;
// Limits both the number field and the value it starts with: a stored first bar of 1200 shows as
// 1000, and Done then writes 1000 back.
constexpr int MaxFirstBar = 1000;
constexpr int NewStaffUpper = -10;
constexpr int NewStaffLower = 10;
// Six fields for five tab stops, as the first starts at the left edge. The order must match the
// fields of FormatStaffRow.
constexpr const char* Headings = "Partition:Staff\tMute\tPort\tChnl\tPatch\tTrans";

// The tab stops in pixels for a font: dialog units are a quarter of the average character width.
std::vector<int> TabStopPixels(const QFontMetrics& metrics) {
  std::vector<int> stops;
  // At an average character width of 8 pixels the stops 126, 149, 174, 199 and 222 become 252,
  // 298, 348, 398 and 444.
  for (int units : TScoreListBox::TabStops)
    stops.push_back(units * metrics.averageCharWidth() / 4);
  return stops;
}

// Draws tab-separated text with each field starting at its tab stop, as a list box with tab stops does.
void DrawTabbedText(QPainter& painter, const QRect& rect, const QString& text) {
  const std::vector<int> stops = TabStopPixels(painter.fontMetrics());
  const QStringList fields = text.split(QLatin1Char('\t'));
  for (qsizetype i = 0; i < fields.size(); ++i) {
    // Field i starts at stop i - 1. The index is capped at the last stop, so with five stops both
    // field 5 and a surplus field 6 would start at the fifth.
    const int left = rect.left() + (i == 0 ? 0 : stops[static_cast<size_t>(std::min<qsizetype>(i, stops.size()) - 1)]);
    // A field ends where the next one starts, so a long staff name is clipped instead of running
    // into the mute column. The last field gets the rest of the row.
    const int right = i + 1 < fields.size() && static_cast<size_t>(i) < stops.size()
                          ? rect.left() + stops[static_cast<size_t>(i)]
                          : rect.right();
    // In a narrow row the right edge can lie left of the field's start; the width is then 0 rather
    // than negative.
    painter.drawText(QRect(left, rect.top(), std::max(right - left, 0), rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, fields[i]);
  }
}

class TTabbedRowDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    // Cleared in the local copy, so the style does not draw the text as well, under the aligned
    // columns.
    item.text.clear();
    // The background and the selection as the style draws them; the text at the tab stops over it.
    QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    // The view uses this painter for its other rows too, so the pen must not leak out of this one.
    painter->save();
    painter->setPen(
        option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    DrawTabbedText(*painter, option.rect.adjusted(2, 0, -2, 0), text);
    painter->restore();
  }
};

// The column headings above the list, at the list's tab stops.
class THeadingRow : public QWidget {
public:
  THeadingRow(QWidget* list, QWidget* parent) : QWidget(parent), m_list(list) {
    setMinimumHeight(fontMetrics().height() + 2);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setFont(m_list->font());
    // Both geometries are relative to the dialog, so their difference is the list's left edge in
    // this widget's own coordinates.
    const int inset = m_list->geometry().left() - geometry().left() + 4;
    DrawTabbedText(painter, rect().adjusted(inset, 0, 0, 0), QString::fromLatin1(Headings));
  }

private:
  QWidget* m_list;
};

} // namespace

std::string FormatStaffRow(const TMusicStaff& staff) {
  char patch[8] = "---";
  // Patch 0 stands for no patch and keeps the dashes; patch 7 becomes "007".
  if (staff.GetPatch() != 0)
    std::snprintf(patch, sizeof patch, "%03d", staff.GetPatch());
  char row[96];
  // Port and channel are stored from 0 and shown from 1: port 0 and channel 9 read "01" and "10".
  // Text beyond 95 characters is cut from the end of the row.
  std::snprintf(row, sizeof row, "%s:%s\t%c\t%02d\t%02d\t%s\t%s", staff.GetPartition().c_str(), staff.GetName().c_str(),
                staff.IsMuted() ? 'Y' : 'N', staff.GetPort() + 1, staff.GetChannel() + 1, patch,
                FormatTransposition(staff.GetTransposition()).c_str());
  return row;
}

// --- list

TScoreListBox::TScoreListBox(TScoreBuilderDlg* builder, unsigned id, TMusicScore& score)
    : TListBox(builder, id), m_builder(builder), m_score(score) {
  // The rows come from the score, and m_data has no field for them, so the list stays out of the
  // dialog's transfer.
  DisableTransfer();
}

QWidget* TScoreListBox::CreateControl(QWidget* parentWidget) {
  QWidget* widget = TListBox::CreateControl(parentWidget);
  auto* list = static_cast<QListWidget*>(widget);
  // A view does not take ownership of its delegate; the list as parent is what deletes it.
  list->setItemDelegate(new TTabbedRowDelegate(list));
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const std::vector<int> stops = TabStopPixels(list->fontMetrics());
  // Leaves eight average characters for the transposition after the last stop: 444 + 64 = 508
  // pixels at a width of 8.
  list->setMinimumWidth(stops.back() + list->fontMetrics().averageCharWidth() * 8);
  list->setMinimumHeight(list->fontMetrics().height() * 10);
  return widget;
}

void TScoreListBox::SetupWindow() {
  TListBox::SetupWindow();
  Refill();
}

void TScoreListBox::Refill() {
  // Read before ClearList drops the selection. No selection (-1) becomes row 0, and after the last
  // of five staves is removed, row 4 becomes 3. The inner max keeps the upper bound from falling
  // below 0 for an empty score, which std::clamp does not allow.
  const int selected = std::clamp(GetSelIndex(), 0, std::max(m_score.GetStaffCount() - 1, 0));
  ClearList();
  for (int i = 0; i < m_score.GetStaffCount(); ++i)
    AddString(ToControlText(FormatStaffRow(*m_score.GetStaff(i))));
  SetSelIndex(selected);
}

void TScoreListBox::RefreshRow() {
  const int row = GetSelectedStaff();
  auto* list = qobject_cast<QListWidget*>(GetWidget());
  const TMusicStaff* staff = m_score.GetStaff(row);
  // The row must exist both in the score and in the list, since GetSelectedStaff returns 0 even
  // when there are no rows.
  if (!list || !staff || row >= list->count())
    return;
  list->item(row)->setText(QString::fromStdString(ToControlText(FormatStaffRow(*staff))));
  SetSelIndex(row);
}

int TScoreListBox::GetSelectedStaff() const { return std::max(GetSelIndex(), 0); }

void TScoreListBox::EvChar(unsigned character, unsigned repeatCount, unsigned flags) {
  // The space is used up here; other characters go on to the list's normal handling.
  if (character == ' ' && m_builder)
    m_builder->CmMute();
  else
    DefaultProcessing();
}

// --- builder

// clang-format off
DEFINE_RESPONSE_TABLE1(TScoreBuilderDlg, TMCTDialog)
  EV_COMMAND(IDCANCEL, CmCancel),
  EV_COMMAND(TScoreBuilderDlg::IdMute, CmMute),
  EV_COMMAND(TScoreBuilderDlg::IdInstrument, CmInstrument),
  EV_COMMAND(TScoreBuilderDlg::IdNew, CmNew),
  EV_COMMAND(TScoreBuilderDlg::IdRemove, CmRemove),
  EV_COMMAND(TScoreBuilderDlg::IdEdit, CmEdit),
  EV_CHILD_NOTIFY(TScoreBuilderDlg::IdList, LBN_DBLCLK, CmEdit),
END_RESPONSE_TABLE;
// clang-format on

TScoreBuilderDlg::TScoreBuilderDlg(TWindow* parent, TEditState& state, int allowCancel)
    : TMCTDialog(parent, ResourceId, "Score Builder"), m_state(state), m_score(state.GetScore()),
      m_cancelAllowed(allowCancel != 0), m_data{m_score.GetBarNumberStyle(),
                                                std::clamp(m_score.GetBarNumberStart(), 0, MaxFirstBar)} {
  m_list = new TScoreListBox(this, IdList, m_score);
  m_barNumberStyle = new TQMXComboBox(this, IdBarNumberStyle, 15, GetNameList(BarNumberStyleList));
  m_firstBar = new TEditNumber(this, IdFirstBar, 0, MaxFirstBar);
  new TButton(this, IDOK, "Done", true);
  new TButton(this, IDCANCEL, "Cancel");
  new TButton(this, IdNew, "&New...");
  new TButton(this, IdRemove, "&Remove");
  new TButton(this, IdEdit, "&Edit...");
  new TButton(this, IdMute, "&Mute Staff");
  new TButton(this, IdInstrument, "&Instrument...");
  new TButton(this, IDHELP, "&Help");
  // The fields of m_data stand in the order in which the combo box and the number field are
  // created above; a transfer buffer depends on that order.
  SetTransferBuffer(&m_data);
}

void TScoreBuilderDlg::SetupWindow() {
  TMCTDialog::SetupWindow();
  if (!m_cancelAllowed)
    GetControl(IDCANCEL)->EnableWindow(false);
  // A score keeps at least one staff; CmRemove checks the same limit.
  GetControl(IdRemove)->EnableWindow(m_score.GetStaffCount() > 1);
}

void TScoreBuilderDlg::DisableCancel() {
  // Disabling the button alone would not be enough: the close box still reaches CmCancel, which
  // decides by this flag.
  m_cancelAllowed = false;
  if (TControl* cancel = GetControl(IDCANCEL))
    cancel->EnableWindow(false);
}

// Called after a change has reached the score. TChange::Row is for a change inside the selected
// staff, where one row is rewritten; TChange::List is for staves added, removed or possibly moved,
// where the whole list is rebuilt.
void TScoreBuilderDlg::AfterChange(TChange change, const std::string& partition) {
  if (change != TChange::Row) {
    // The editing control's staff may have gone or moved; it stays on a staff that exists.
    if (m_state.GetActiveStaffIndex() > m_score.GetLastStaffIndex())
      m_state.SetActiveStaff(m_score.GetLastStaffIndex());
    m_state.GetHost().SelectPartition(partition);
  }
  GetControl(IdRemove)->EnableWindow(m_score.GetStaffCount() > 1);
  DisableCancel();
  if (change == TChange::Row)
    m_list->RefreshRow();
  else
    m_list->Refill();
}

TMusicStaff* TScoreBuilderDlg::SelectedStaff() const {
  // GetSelectedStaff gives 0 for no selection, so without this test a command would act on the
  // first staff.
  return m_list->HasSelection() ? m_score.GetStaff(m_list->GetSelectedStaff()) : nullptr;
}

void TScoreBuilderDlg::CmMute() {
  TMusicStaff* staff = SelectedStaff();
  if (!staff)
    return;
  staff->SetMuted(!staff->IsMuted());
  AfterChange(TChange::Row);
}

void TScoreBuilderDlg::CmInstrument() {
  TMusicStaff* staff = SelectedStaff();
  if (!staff)
    return;
  // The patch dialog edits this copy, so cancelling it leaves the staff and the Cancel button as
  // they were.
  TPatchInfo info{staff->GetBankSelect() ? 1 : 0, staff->GetBank(), staff->GetPatch()};
  if (!RunPatchDialog(this, info, false))
    return;
  staff->SetPatch(info.bankSelect ? TBankSelect::On : TBankSelect::Off, info.bank, info.patch);
  AfterChange(TChange::Row);
}

void TScoreBuilderDlg::CmNew() {
  auto created = std::make_unique<TMusicStaff>();
  // AddStaff takes over ownership, and the staff dialog may move the staff. This pointer still
  // identifies it, so the cancel path can look its index up afresh.
  TMusicStaff* staff = created.get();
  staff->SetName(m_score.MakeUniqueStaffName());
  const int port = m_score.GetLastStaffPort();
  staff->SetPort(port);
  // The channel is chosen before the new staff joins the score, so its own default channel does
  // not count as taken.
  staff->SetChannel(m_score.NextFreeChannel(port));
  staff->SetBoundaries(NewStaffUpper, NewStaffLower);
  m_score.AddStaff(std::move(created));
  // The dialog works on a staff of the score by index, so the staff had to be added before the
  // user confirms it. AfterChange runs on success alone, which leaves the builder cancellable
  // after a cancelled New.
  if (RunStaffDialog(this, m_score, m_score.GetLastStaffIndex(), true)) {
    AfterChange(TChange::List, staff->GetPartition());
    return;
  }
  // Cancelled: the staff goes again, and the builder is as it was.
  m_score.DetachStaff(m_score.IndexOfStaff(staff));
}

void TScoreBuilderDlg::CmRemove() {
  if (m_score.GetStaffCount() < 2)
    return;
  const int index = m_list->GetSelectedStaff();
  const TMusicStaff* staff = m_score.GetStaff(index);
  if (!staff)
    return;
  const std::string text = "Part: " + ToControlText(staff->GetName()) +
                           "\n\nDo you really wish to delete this part?\nWarning: This cannot be undone later.";
  if (MessageBox(text, "Part Deletion Confirmation", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
    return;
  m_score.DetachStaff(index);
  AfterChange(TChange::List);
}

void TScoreBuilderDlg::CmEdit() {
  if (!SelectedStaff())
    return;
  // The result is not used: the list is rebuilt and Cancel disabled whichever way the staff dialog
  // ends.
  RunStaffDialog(this, m_score, m_list->GetSelectedStaff(), true);
  // The staff dialog may have renamed or moved the staff even though nothing else changed.
  AfterChange(TChange::List);
}

void TScoreBuilderDlg::CmCancel() {
  if (m_cancelAllowed)
    EndDialog(IDCANCEL);
  else
    CloseWindow(IDOK);
}

void TScoreBuilderDlg::EvClose() { CmCancel(); }

void TScoreBuilderDlg::CloseWindow(int returnValue) {
  // The controls must pass CanClose before their values are transferred; a refusal leaves the
  // score's settings untouched and the dialog open.
  if (!CanClose())
    return;
  TransferData(TTransferDirection::Get);
  m_score.SetBarNumberStyle(m_data.BarNumberStyle);
  m_score.SetBarNumberStart(m_data.FirstBarNumber);
  // Ends with IDOK whatever returnValue holds, and RunScoreBuilder updates the editor on that
  // result.
  EndDialog(IDOK);
}

void TScoreBuilderDlg::LayoutControls(QDialog& dialog) {
  auto* outer = new QHBoxLayout(&dialog);
  auto* left = new QVBoxLayout;
  outer->addLayout(left, 1);
  // The heading row is a plain widget made here, because it needs the list's widget for its font
  // and position.
  left->addWidget(new THeadingRow(m_list->GetWidget(), &dialog));
  left->addWidget(m_list->GetWidget(), 1);
  auto* numbers = new QGridLayout;
  AddLabelledRow(*numbers, 0, 0, "Measure Numbers:", *m_barNumberStyle);
  AddLabelledRow(*numbers, 0, 2, "Starting At:", *m_firstBar);
  // The empty column after the two label and control pairs takes the spare width, so they stay
  // together on the left.
  numbers->setColumnStretch(4, 1);
  left->addLayout(numbers);
  auto* buttons = new QVBoxLayout;
  for (unsigned id :
       {unsigned(IDOK), unsigned(IDCANCEL), IdNew, IdRemove, IdEdit, IdMute, IdInstrument, unsigned(IDHELP)})
    buttons->addWidget(GetControl(id)->GetWidget());
  buttons->addStretch();
  outer->addLayout(buttons);
}

int RunScoreBuilder(TWindow* parent, TEditState& state, int allowCancel) {
  TScoreBuilderDlg dialog(parent, state, allowCancel);
  // Any other result means that no staff change was kept and the bar-number settings were not
  // written, so the editor needs no update.
  if (dialog.Execute() != IDOK)
    return 0;
  // Runs after every Done, even one without changes, as the bar-number settings are written back
  // each time.
  state.GetUndo().Clear();
  state.SetModified(true);
  // The views are rebuilt for the new set of staves before the refresh, which would otherwise work
  // with the old ones.
  state.GetHost().RebuildStaffViews();
  state.GetHost().Refresh();
  return 1;
}
