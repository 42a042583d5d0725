/*
 * Moves the MIDI settings between the controls, the option table, the port manager and the player.
 * On the options page, m_data stands between AppOptions and the number and combo controls, while
 * the two device lists go straight to and from the port manager through TListBoxNameList. CanClose
 * tries the chosen devices, and TransferData stores the values and sets the ports. The timer
 * dialog uses neither AppOptions nor a transfer buffer: it reads the player when it opens and
 * writes to it on OK.
 */
#include "shell/MidiOptionsDialog.h"

#include "midi/MidiManager.h"
#include "midi/MidiPlayer.h"
#include "shell/AppOptions.h"
#include "shell/DialogLayout.h"
#include "shell/ListBoxNameList.h"
#include "shell/OptionsDialog.h"
#include "shell/OptionsPages.h"
#include "shell/QMXControls.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The order of these entries is what PlayStartOfSelection and PlaySelectionOf convert, and
// PlaySelectionCount must match their number.
constexpr const char* PlayNames = "from beginning\0from insertion point\0from current measure\0"
                                  "from 1 measure back\0from 2 measures back\0from 3 measures back\0";
constexpr int PlaySelectionCount = 6;
constexpr const char* PortUsageNames = "While Active\0While Playing\0Always\0";
// The position of "While Playing" in PortUsageNames; it has to follow any reordering of that list.
constexpr int WhilePlaying = 1;
constexpr unsigned ComboTextLimit = 32;

} // namespace

// The lead-in is one more than the measures back: "from current measure" is selection 2 and gives
// {1, 1}, and "from 1 measure back" is 3 and gives {1, 2}. A selection past the end counts as the
// last, {1, 4}.
TPlayStart PlayStartOfSelection(int selection) {
  if (selection <= 0)
    return {0, 0};
  return {1, std::min(selection, PlaySelectionCount - 1) - 1};
}

// Stored values outside the list are pulled into it: with FromCaret set, a lead-in of 9 selects
// entry 5 and a negative one entry 1.
int PlaySelectionOf(TPlayStart start) {
  if (!start.FromCaret)
    return 0;
  return std::clamp(start.LeadInMeasures + 1, 1, PlaySelectionCount - 1);
}

std::string DeviceFailureText(const TMidiNameList& list, unsigned failed) {
  std::string text = "The following devices failed to open properly:\n";
  // Bit i stands for the item at position i, so a mask of 5 names the first and third devices. The
  // list must therefore be in the order in which it was tested.
  for (int i = 0; i < list.GetCount() && i < TMidiManager::MaxPorts; ++i)
    if (failed & (1u << i))
      text += "\n\t" + list.GetString(i);
  text += "\n\nThis problem must be corrected before proceeding.";
  return text;
}

// --- Midi page

// clang-format off
DEFINE_RESPONSE_TABLE1(TMidiOptionsDlg, TOptionsPage)
  EV_CHILD_NOTIFY(110, LBN_SELCHANGE, EvListChanged),
  EV_CHILD_NOTIFY(111, LBN_SELCHANGE, EvListChanged),
  EV_CHILD_NOTIFY(110, LBN_DBLCLK, CmAddDevice),
  EV_CHILD_NOTIFY(111, LBN_DBLCLK, CmRemoveDevice),
  EV_COMMAND(120, CmAddDevice),
  EV_COMMAND(121, CmRemoveDevice),
  EV_COMMAND(122, CmTimer),
END_RESPONSE_TABLE;
// clang-format on

TMidiOptionsDlg::TMidiOptionsDlg(TMainOptionsDlg* owner) : TOptionsPage(owner, ResourceId) {
  new TGroupBox(this, UnusedControlId, "MIDI Play Back Options");
  m_buffers = new TEditNumber(this, 101, 2, 1024);
  m_play = new TQMXComboBox(this, 102, ComboTextLimit, PlayNames);
  m_portUsage = new TQMXComboBox(this, 103, ComboTextLimit, PortUsageNames);
  new TGroupBox(this, UnusedControlId, "Midi Device Ports");
  m_available = new TListBox(this, 110, "&Available Devices:");
  m_used = new TListBox(this, 111, "&Devices Used by Play Back:");
  // The lists go to and come from the port manager, not the page's fields.
  m_available->DisableTransfer();
  m_used->DisableTransfer();
  m_add = new TButton(this, 120, "--->&>");
  m_remove = new TButton(this, 121, "&<<---");
  new TButton(this, 122, "&Timer..");
  AddStandardButtons(ButtonOk | ButtonCancel | ButtonHelp);
  // The fields of m_data must stay in the order in which the edit field and the two combo boxes
  // are created above.
  SetTransferBuffer(&m_data);
}

void TMidiOptionsDlg::SetupWindow() {
  // The base set-up comes first because UpdateButtons reads the counts and selections of the list
  // boxes.
  TOptionsPage::SetupWindow();
  UpdateButtons();
}

void TMidiOptionsDlg::TransferData(TTransferDirection direction) {
  TListBoxNameList available(*m_available);
  TListBoxNameList used(*m_used);
  TMidiManager* ports = Owner().GetContext().Ports;
  // To fill the page, m_data is loaded before the base class copies it to the controls. Any other
  // direction stores the page, so there the base call has to come first to bring the controls'
  // values into m_data.
  if (direction == TTransferDirection::Set) {
    m_data.Buffers = AppOptions[TOption::MidiPlayBuffers];
    m_data.PlaySelection =
        PlaySelectionOf({AppOptions[TOption::PlayFromCaret], AppOptions[TOption::PlayLeadInMeasures]});
    m_data.PortUsage = AppOptions[TOption::MidiPortUsage];
    TOptionsPage::TransferData(direction);
    if (ports)
      ports->FillDeviceLists(available, used);
    return;
  }
  TOptionsPage::TransferData(direction);
  AppOptions[TOption::MidiPlayBuffers] = m_data.Buffers;
  const TPlayStart start = PlayStartOfSelection(m_data.PlaySelection);
  AppOptions[TOption::PlayFromCaret] = start.FromCaret;
  AppOptions[TOption::PlayLeadInMeasures] = start.LeadInMeasures;
  AppOptions[TOption::MidiPortUsage] = m_data.PortUsage;
  if (ports) {
    ports->SetPortsFromList(used);
    // "While Active" and "Always" switch the ports on at once; "While Playing" switches them off
    // here. The ports are set from the list before that.
    ports->SetActive(m_data.PortUsage != WhilePlaying);
  }
  // Saves the options, so it has to follow the assignments to AppOptions above.
  Owner().PageApplied();
  if (ports)
    ports->WriteSettings();
}

bool TMidiOptionsDlg::CanClose() {
  TMidiManager* ports = Owner().GetContext().Ports;
  const TListBoxNameList used(*m_used);
  // Without a port manager there is nothing to try, and the page may close.
  const unsigned failed = ports ? ports->TestPortList(used) : 0;
  if (failed == 0)
    return TOptionsPage::CanClose();
  MessageBox(DeviceFailureText(used, failed), "Device Failure", MB_ICONINFORMATION | MB_OK);
  m_used->SetFocus();
  return false;
}

void TMidiOptionsDlg::UpdateButtons() {
  // A device past the 16th would have no port to play on: the used list is full at 16.
  m_add->EnableWindow(m_available->GetSelIndex() >= 0 && m_used->GetCount() < MaxUsedDevices);
  m_remove->EnableWindow(m_used->GetSelIndex() >= 0);
}

void TMidiOptionsDlg::EvListChanged() { UpdateButtons(); }

void TMidiOptionsDlg::MoveDevice(TListBox& from, TListBox& to) {
  const int index = from.GetSelIndex();
  if (index < 0)
    return;
  // The whole name: a device is found again only by the name it reports.
  const std::string name = from.GetString(index);
  from.DeleteString(index);
  // With no selection left, the UpdateButtons call below disables this list's arrow button until
  // another device is picked.
  from.SetSelIndex(-1);
  to.AddString(name);
  UpdateButtons();
}

void TMidiOptionsDlg::CmAddDevice() {
  // The limit is tested again because a double click in the available list gets here without going
  // through the Add button.
  if (m_used->GetCount() < MaxUsedDevices)
    MoveDevice(*m_available, *m_used);
}

void TMidiOptionsDlg::CmRemoveDevice() { MoveDevice(*m_used, *m_available); }

void TMidiOptionsDlg::CmTimer() {
  // Values accepted in the timer dialog go to the player at once, so cancelling the options page
  // afterwards does not take them back.
  TMidiAdvConfigDlg timer(this, Owner().GetContext().Player);
  TMCTDialog::ExecuteInPlace(timer);
}

void TMidiOptionsDlg::LayoutControls(QDialog& dialog) {
  // The boxes are used by position below, with the play back group at 0 and the device group at 1,
  // so the constructor's order of creation matters.
  const std::vector<TGroupBox*> boxes = GroupBoxesOf(*this);

  auto* playBack = new QGridLayout;
  playBack->addWidget(BuddyLabel("&Buffers:", *m_buffers), 0, 0);
  playBack->addWidget(NumberField(*m_buffers), 0, 1);
  playBack->addWidget(BuddyLabel("&Play:", *m_play), 1, 0);
  playBack->addWidget(m_play->GetWidget(), 1, 1);
  playBack->addWidget(BuddyLabel("Port &Usage:", *m_portUsage), 2, 0);
  playBack->addWidget(m_portUsage->GetWidget(), 2, 1);
  playBack->setColumnStretch(1, 1);

  // Three columns: the lists in 0 and 2 share the spare width, and the arrow buttons between them
  // keep their own.
  auto* devices = new QGridLayout;
  devices->addWidget(BuddyLabel(m_available->GetLabel(), *m_available), 0, 0);
  devices->addWidget(BuddyLabel(m_used->GetLabel(), *m_used), 0, 2);
  devices->addWidget(m_available->GetWidget(), 1, 0);
  auto* arrows = new QVBoxLayout;
  arrows->addStretch();
  arrows->addWidget(m_add->GetWidget());
  arrows->addWidget(m_remove->GetWidget());
  arrows->addStretch();
  devices->addLayout(arrows, 1, 1);
  devices->addWidget(m_used->GetWidget(), 1, 2);
  devices->setColumnStretch(0, 1);
  devices->setColumnStretch(2, 1);

  // The constructor keeps no pointer to this button, so it is looked up by its id.
  QWidget* timer = GetControl(122)->GetWidget();
  auto* timerRow = new QHBoxLayout;
  timerRow->addStretch();
  timerRow->addWidget(timer);
  devices->addLayout(timerRow, 2, 0, 1, 3);

  auto* page = new QVBoxLayout(&dialog);
  page->addWidget(FilledGroupBox(*boxes.at(0), playBack));
  page->addWidget(FilledGroupBox(*boxes.at(1), devices));
  page->addLayout(StandardButtonRow(*this));
}

// --- MIDI timer

// clang-format off
DEFINE_RESPONSE_TABLE1(TMidiAdvConfigDlg, TMCTDialog)
  EV_COMMAND(110, CmSuggest),
END_RESPONSE_TABLE;
// clang-format on

TMidiAdvConfigDlg::TMidiAdvConfigDlg(TWindow* parent, TMidiPlayer* player)
    : TMCTDialog(parent, ResourceId, "Configure MIDI Timer"), m_player(player) {
  m_period = new TEditNumber(this, 101, 1, 50);
  m_resolution = new TEditNumber(this, 102, 1, 25);
  new TButton(this, 110, "&Suggest Values");
  AddStandardButtons(ButtonOk | ButtonCancel | ButtonHelp);
}

void TMidiAdvConfigDlg::SetupWindow() {
  TMCTDialog::SetupWindow();
  int period = 0;
  int resolution = 0;
  // Without a player the fields start from the same default values that Suggest Values fills in.
  if (m_player) {
    period = m_player->GetTimerPeriod();
    resolution = m_player->GetTimerResolution();
  } else {
    GetDefaultTimerData(period, resolution);
  }
  m_period->SetValue(period);
  m_resolution->SetValue(resolution);
}

// Changes just the two fields; the player keeps its timer until the dialog is closed with OK.
void TMidiAdvConfigDlg::CmSuggest() {
  int period = 0;
  int resolution = 0;
  GetDefaultTimerData(period, resolution);
  m_period->SetValue(period);
  m_resolution->SetValue(resolution);
  m_period->SetFocus();
}

void TMidiAdvConfigDlg::CloseWindow(int returnValue) {
  if (returnValue == IDOK) {
    // Asked before the values are read, and a refusal leaves the dialog open with the player
    // unchanged. Closing with another result skips both the check and the storing.
    if (!CanClose())
      return;
    if (m_player) {
      // The timer is set before the settings are written, so that the new values are the ones
      // saved.
      m_player->SetTimer(m_period->GetValue(), m_resolution->GetValue());
      m_player->WriteSettings();
    }
  }
  EndDialog(returnValue);
}

void TMidiAdvConfigDlg::LayoutControls(QDialog& dialog) {
  auto* fields = new QGridLayout;
  fields->addWidget(BuddyLabel("Timer Period (milliseconds)", *m_period), 0, 0);
  fields->addWidget(NumberField(*m_period), 0, 1);
  fields->addWidget(BuddyLabel("Timer Resolution (milliseconds)", *m_resolution), 1, 0);
  fields->addWidget(NumberField(*m_resolution), 1, 1);
  auto* suggestRow = new QHBoxLayout;
  suggestRow->addWidget(GetControl(110)->GetWidget());
  suggestRow->addStretch();
  auto* outer = new QVBoxLayout(&dialog);
  outer->addLayout(fields);
  outer->addLayout(suggestRow);
  outer->addLayout(StandardButtonRow(*this));
}
