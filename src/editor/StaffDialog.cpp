/*
 * Lets the user edit one staff of a score and writes the settings back together on OK. The
 * constructor creates the controls and a clamped working copy of the patch, SetupWindow fills the
 * lists and shows the staff's values, and CloseWindow checks the input before Store copies it to
 * the staff. Most lists are filled in value order, so a row index is the stored value itself or
 * differs from it by a fixed offset; the filling in SetupWindow and the reading in Store must
 * therefore change together. The port names come from one source shared by the whole program,
 * which has to be set before a dialog opens.
 */
#include "editor/StaffDialog.h"

#include "editor/DialogLayout.h"
#include "editor/DialogText.h"
#include "editor/PatchDialog.h"
#include "midi/MidiManager.h"
#include "ntn/MusicScore.h"
#include "ntn/PatchData.h"
#include "shell/QMXControls.h"
#include "shell/TextUtil.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Also the offset between a transposition and its row in the list, so both directions of that
// conversion depend on it.
constexpr int MinTransposition = -24;
constexpr int MaxTransposition = 24;
// Limits for both vertical sizes, which the dialog shows as positive numbers.
constexpr int MinRoom = 8;
constexpr int MaxRoom = 60;
constexpr const char* DefaultPosition = "<Default Position>";
constexpr const char* EndOfScore = "<End of Score>";
constexpr const char* NameProblem = "Staff Definition Problem";

// A local static is built on first use, so the source can be set at any point of start-up. Until
// then it is an empty function, which SetupWindow tests for.
TPortNameSource& PortNameSource() {
  static TPortNameSource source;
  return source;
}

} // namespace

std::string FormatTransposition(int semitones) {
  char text[16];
  std::snprintf(text, sizeof text, "%c%d", semitones < 0 ? '-' : '+', semitones < 0 ? -semitones : semitones);
  return text;
}

// Patch 0 stands for no patch, so the bank reads "Off" then even with bank select on: bank 5 shows
// "5" with patch 12 but "Off" with patch 0.
std::string FormatBankSelect(const TPatchInfo& info) {
  return info.bankSelect && info.patch != 0 ? std::to_string(info.bank) : std::string("Off");
}

std::string FormatPatchSelect(const TPatchInfo& info) {
  return info.patch == 0 ? std::string("<None>") : std::to_string(info.patch);
}

// Changes name in place, and the caller stores that result. The length is cut before the blanks
// go, so three blanks followed by 24 characters leave 21.
TStaffNameCheck CheckStaffName(const TMusicScore& score, int staffIndex, std::string& name) {
  if (name.size() > TMusicStaff::kNameSize - 1)
    name.resize(TMusicStaff::kNameSize - 1);
  TrimLeadingBlanks(name);
  TrimTrailingBlanks(name);
  if (name.empty())
    return TStaffNameCheck::Empty;
  for (int i = 0; i < score.GetStaffCount(); ++i)
    if (i != staffIndex && score.GetStaff(i)->GetName() == name)
      return TStaffNameCheck::InUse;
  return TStaffNameCheck::Accepted;
}

int MoveStaffToPosition(TMusicScore& score, int index, int position) {
  // Entries index and index + 1 both describe the place the staff already has, before itself or
  // before its successor.
  if (position == index || position == index + 1 || index < 0 || index >= score.GetStaffCount())
    return index;
  std::unique_ptr<TMusicStaff> staff = score.DetachStaff(index);
  // Detaching moves the later staves down one index, so a target behind the staff shifts too. In A
  // B C D, moving B (1) to entry 3 inserts at 2 and gives A C B D; the end entry 4 becomes 3 and
  // gives A C D B.
  if (position > index)
    --position;
  score.InsertStaff(std::move(staff), position);
  return std::min(std::max(position, 0), score.GetLastStaffIndex());
}

void SetPortNameSource(TPortNameSource source) { PortNameSource() = std::move(source); }

// clang-format off
DEFINE_RESPONSE_TABLE1(TSongPartDlg, TMCTDialog)
  EV_COMMAND(TSongPartDlg::IdInstrument, CmInstrument),
END_RESPONSE_TABLE;
// clang-format on

TSongPartDlg::TSongPartDlg(TWindow* parent, TMusicScore& score, int staffIndex)
    : TMCTDialog(parent, ResourceId, "Staff Specification"), m_score(score), m_staff(*score.GetStaff(staffIndex)),
      m_index(staffIndex),
      m_patch(ClampPatchInfo({m_staff.GetBankSelect() ? 1 : 0, m_staff.GetBank(), m_staff.GetPatch()})) {
  m_name = new TQMXEdit(this, IdName, TMusicStaff::kNameSize);
  m_partition = new TComboBox(this, IdPartition, TMusicStaff::kPartitionSize, {}, true);
  m_position = new TQMXComboBox(this, IdPosition, 25);
  m_style = new TQMXComboBox(this, IdStyle, 50);
  m_upper = new TEditNumber(this, IdUpper, MinRoom, MaxRoom);
  m_lower = new TEditNumber(this, IdLower, MinRoom, MaxRoom);
  m_device = new TQMXComboBox(this, IdDevice, 50);
  m_channel = new TQMXComboBox(this, IdChannel, 4);
  m_muted = new TCheckBox(this, IdMuted, "&Muted (Ignore Part)");
  m_bankSelect = new TQMXStatic(this, IdBankSelect, 5);
  m_patchSelect = new TQMXStatic(this, IdPatchSelect, 5);
  m_transposition = new TQMXComboBox(this, IdTransposition, 4);
  // Volume and pan accept -1 besides the MIDI range 0 to 127, and Store passes it on unchanged.
  m_volume = new TEditNumber(this, IdVolume, -1, 127);
  m_pan = new TEditNumber(this, IdPan, -1, 127);
  // No member keeps this button; LayoutControls finds it by its id.
  new TButton(this, IdInstrument, "&Instrument...");
  AddStandardButtons(ButtonOk | ButtonCancel | ButtonHelp);
}

void TSongPartDlg::SetupWindow() {
  TMCTDialog::SetupWindow();
  TNameVector ports;
  if (PortNameSource())
    PortNameSource()(ports);
  // Every port gets a row even when names run short, which keeps the row index equal to the port
  // number.
  for (int port = 0; port < TMidiManager::MaxPorts; ++port)
    m_device->AddString(port < ports.GetCount() ? ports.GetString(port) : TMidiManager::UnavailablePort);
  m_name->SetText(ToControlText(m_staff.GetName()));

  // Row i stands for staff i, with the staff's own row shown as the default. For staff 1 of three
  // the rows are staff 0, the default, staff 2 and the end, and leaving the default selected moves
  // nothing.
  for (int i = 0; i < m_score.GetStaffCount(); ++i)
    m_position->AddString(i == m_index ? DefaultPosition : ToControlText(m_score.GetStaff(i)->GetName()));
  m_position->AddString(EndOfScore);
  m_position->SetSelIndex(m_index);

  for (const std::string& partition : m_score.FillGroupList())
    m_partition->AddString(ToControlText(partition));
  m_partition->SetText(ToControlText(m_staff.GetPartition()));

  for (const std::string& style : TMusicScore::FillStaffStyles())
    m_style->AddString(ToControlText(style));
  m_style->SetSelIndex(static_cast<int>(m_staff.GetStyle()));
  // The upper boundary is stored negative and the lower positive: -16 and 10 show as 16 and 10,
  // and Store puts the minus sign back.
  m_upper->SetValue(std::abs(m_staff.GetUpperBoundary()));
  m_lower->SetValue(std::abs(m_staff.GetLowerBoundary()));
  char channel[16];
  // The labels run from 01 to 16 but the stored channel is the row index, so "10" is channel 9.
  for (int i = 1; i <= 16; ++i) {
    std::snprintf(channel, sizeof channel, "%02d", i);
    m_channel->AddString(channel);
  }
  m_device->SetSelIndex(m_staff.GetPort());
  m_channel->SetSelIndex(m_staff.GetChannel());
  m_muted->SetCheck(m_staff.IsMuted() ? BF_CHECKED : BF_UNCHECKED);
  ShowPatch();
  for (int semitones = MinTransposition; semitones <= MaxTransposition; ++semitones)
    m_transposition->AddString(FormatTransposition(semitones));
  // Transposition -3 selects row -3 + 24 = 21, and Store turns 21 back into -3.
  m_transposition->SetSelIndex(m_staff.GetTransposition() - MinTransposition);
  m_volume->SetValue(m_staff.GetVolume());
  m_pan->SetValue(m_staff.GetPan());
}

void TSongPartDlg::ShowPatch() {
  m_bankSelect->SetText(FormatBankSelect(m_patch));
  m_patchSelect->SetText(FormatPatchSelect(m_patch));
}

// Works on a second copy, so cancelling the patch dialog leaves m_patch as it was. An accepted
// patch is clamped again and reaches the staff only in Store.
void TSongPartDlg::CmInstrument() {
  TPatchInfo edited = m_patch;
  if (RunPatchDialog(this, edited, false)) {
    m_patch = ClampPatchInfo(edited);
    ShowPatch();
  }
}

// Each refusal returns before EndDialog and before the staff is touched, so the dialog stays open
// with the input intact.
void TSongPartDlg::CloseWindow(int returnValue) {
  if (!CanClose())
    return;
  std::string name = FromControlText(m_name->GetText());
  switch (CheckStaffName(m_score, m_index, name)) {
  case TStaffNameCheck::Empty:
    MessageBox("Please specify a name for this staff.", NameProblem, MB_OK | MB_ICONEXCLAMATION);
    m_name->SetFocus();
    return;
  case TStaffNameCheck::InUse:
    MessageBox("The specified staff name is already in use. Please give it a unique name.", NameProblem,
               MB_OK | MB_ICONEXCLAMATION);
    m_name->SetFocus();
    return;
  case TStaffNameCheck::Accepted:
    break;
  }
  // Takes the name as CheckStaffName cut and trimmed it, not the raw text of the field.
  m_staff.SetName(name);
  Store();
  EndDialog(returnValue);
}

void TSongPartDlg::Store() {
  m_staff.SetPartition(FromControlText(m_partition->GetText()));
  // A negative selection index, as with no row selected, falls back to row 0 here and in the other
  // lists below.
  m_staff.SetStyle(static_cast<TStaffStyle>(std::max(m_style->GetSelIndex(), 0)));
  m_staff.SetBoundaries(-m_upper->GetValue(), m_lower->GetValue());
  m_staff.SetPort(std::max(m_device->GetSelIndex(), 0));
  m_staff.SetChannel(std::max(m_channel->GetSelIndex(), 0));
  m_staff.SetMuted(m_muted->GetCheck() == BF_CHECKED);
  m_staff.SetPatch(m_patch.bankSelect ? TBankSelect::On : TBankSelect::Off, m_patch.bank, m_patch.patch);
  m_staff.SetTransposition(std::max(m_transposition->GetSelIndex(), 0) + MinTransposition);
  m_staff.SetVolume(m_volume->GetValue());
  m_staff.SetPan(m_pan->GetValue());
  // The move comes last because m_index keeps the old place; nothing may use it as this staff's
  // index afterwards.
  MoveStaffToPosition(m_score, m_index, m_position->GetSelIndex());
}

void TSongPartDlg::LayoutControls(QDialog& dialog) {
  // The lists are filled after the layout: wide enough for a staff name or a device name.
  for (TControl* combo : std::initializer_list<TControl*>{m_position, m_style, m_device, m_partition})
    if (auto* widget = qobject_cast<QComboBox*>(combo->GetWidget())) {
      // Under this policy the width follows the minimum length of 18 characters, so longer entries
      // added later do not widen the dialog.
      widget->setMinimumContentsLength(18);
      widget->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
  auto* outer = new QVBoxLayout(&dialog);
  auto* grid = new QGridLayout;
  outer->addLayout(grid);
  AddLabelledRow(*grid, 0, 0, "&Name:", *m_name);
  AddLabelledRow(*grid, 1, 0, "&Partition:", *m_partition);
  AddLabelledRow(*grid, 2, 0, "P&osition:", *m_position);
  AddLabelledRow(*grid, 3, 0, "&Style:", *m_style);
  grid->addWidget(new QLabel(QStringLiteral("Vertical Size:"), &dialog), 4, 0, 1, 2);
  AddLabelledRow(*grid, 5, 0, "&Upper:", *m_upper);
  AddLabelledRow(*grid, 6, 0, "&Lower:", *m_lower);

  AddLabelledRow(*grid, 0, 2, "&Device:", *m_device);
  AddLabelledRow(*grid, 1, 2, "&Channel:", *m_channel);
  // The check box carries its own caption, so it spans the label and field columns.
  grid->addWidget(m_muted->GetWidget(), 2, 2, 1, 2);
  AddLabelledRow(*grid, 3, 2, "Bank Select:", *m_bankSelect);
  AddLabelledRow(*grid, 4, 2, "Patch Select:", *m_patchSelect);
  grid->addWidget(GetControl(IdInstrument)->GetWidget(), 5, 3);
  AddLabelledRow(*grid, 6, 2, "&Transposition:", *m_transposition);
  AddLabelledRow(*grid, 7, 0, "P&art Volume:", *m_volume);
  AddLabelledRow(*grid, 8, 0, "St&ereo Pan:", *m_pan);
  AddButtonRow(*outer, *this, {IDOK, IDCANCEL, IDHELP});
}

int RunStaffDialog(TWindow* parent, TMusicScore& score, int staffIndex, bool noCentre) {
  // Must come before the dialog is built, since its constructor dereferences the staff. A missing
  // staff gives 0, the same as a cancelled dialog.
  if (!score.GetStaff(staffIndex))
    return 0;
  TSongPartDlg dialog(parent, score, staffIndex);
  const int result = noCentre ? TMCTDialog::ExecuteInPlace(dialog) : dialog.Execute();
  return result == IDOK ? 1 : 0;
}
