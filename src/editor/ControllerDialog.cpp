/*
 * Edits a multi-point controller item through a buffer: EditController fills a
 * ControllerDialogData from the item, the dialog's controls exchange their values with it, and the
 * item is written only after OK. Choosing another kind in the combo box resets the step, the
 * points and the scroll bar ranges to that kind's defaults. The value texts beside the bars are
 * not part of the buffer and are redrawn from the bars' positions. While the controls are being
 * filled, m_setUp holds back the handling of their notifications.
 */
#include "editor/ControllerDialog.h"

#include "editor/ItemDialogControls.h"
#include "editor/ItemDialogs.h"
#include "ntn/GenericControl.h"
#include "ntn/NameLists.h"

#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Each row of controls has consecutive ids, so point i has its offset at 120 + i, its bar at 130 +
// i and its value text at 140 + i. The boxes start with the second point, so point i has box 110 +
// i - 1.
constexpr unsigned kKindCombo = 100;
constexpr unsigned kModeCombo = 101;
constexpr unsigned kUnitCombo = 102;
constexpr unsigned kStepEdit = 103;
constexpr unsigned kScaleLeft = 105;
constexpr unsigned kFirstUsedBox = 110;
constexpr unsigned kFirstOffset = 120;
constexpr unsigned kFirstScroll = 130;
constexpr unsigned kFirstValue = 140;
// The middle of the pitch bend range 0 to 16383, shown to the user as 0.
constexpr int kPitchBendCentre = 8192;

struct TScale {
  const char* Left;
  const char* Centre;
  const char* Right;
};

TScale ScaleOf(int kind) {
  switch (kind) {
  case CtrlTempo:
    return {"1", "120", "240"};
  case CtrlPan:
    return {"0", "Center", "127"};
  case CtrlPitchBend:
    return {"Down", "Center", "Up"};
  default:
    return {"0", "64", "127"};
  }
}

unsigned Id(unsigned first, int index) { return first + static_cast<unsigned>(index); }

} // namespace

void SetControllerDefaults(ControllerDialogData& data, int kind) {
  data.Kind = kind;
  data.SweepStep = 1;
  // Lowest value, highest value and starting position; the cases below change only what differs
  // for their kind.
  TScrollBarData values{0, 127, 64};
  switch (kind) {
  case CtrlTempo:
    values = {1, 240, 120};
    data.SweepStep = 2;
    break;
  case CtrlBreath:
    values.Position = 0;
    data.SweepStep = 8;
    break;
  case CtrlPitchBend:
    values = {0, 16383, kPitchBendCentre};
    data.SweepStep = 32;
    break;
  default:
    break;
  }
  for (uint16_t& used : data.Used)
    used = BF_UNCHECKED;
  for (int i = 0; i < ControllerDialogData::kPoints; ++i) {
    // The first point may start at once, while a later one lies at least 1 after the point before
    // it. The offset edits have the same lower limits.
    data.Offsets[i] = i == 0 ? 0 : 1;
    data.Values[i] = values;
  }
}

// clang-format off
DEFINE_RESPONSE_TABLE1(TControllerDlg, TMCTDialog)
  EV_CHILD_NOTIFY(kKindCombo, CBN_SELCHANGE, EvKindChanged),
END_RESPONSE_TABLE;
// clang-format on

TControllerDlg::TControllerDlg(TWindow* parent, ControllerDialogData& data)
    : TMCTDialog(parent, 549, "MIDI Multi-Point Controller"), m_data(data) {
  // The controls are created in the order of the fields of ControllerDialogData, and the transfer
  // relies on that order. A control added, removed or moved here needs the same change in the
  // struct. The static texts have no field there.
  new TItemComboBox(this, kKindCombo, 25, GetNameList(16));
  new TItemComboBox(this, kModeCombo, 25, GetNameList(17));
  new TItemComboBox(this, kUnitCombo, 25, GetNameList(5));
  new TEditNumber(this, kStepEdit, 1, kMaxStoredValue);
  for (int i = 0; i < ControllerDialogData::kPoints - 1; ++i) {
    char label[24];
    // Box 0 belongs to the second point, so it reads "Setting 2:" with the digit as its mnemonic.
    std::snprintf(label, sizeof label, "Setting &%d:", i + 2);
    new TCheckBox(this, Id(kFirstUsedBox, i), label);
  }
  for (int i = 0; i < ControllerDialogData::kPoints; ++i)
    new TEditNumber(this, Id(kFirstOffset, i), i == 0 ? 0 : 1, kMaxStoredValue);
  for (int i = 0; i < ControllerDialogData::kPoints; ++i)
    new TScrollBar(this, Id(kFirstScroll, i));
  for (int i = 0; i < ControllerDialogData::kPoints; ++i)
    new TQMXStatic(this, Id(kFirstValue, i), 16);
  for (int i = 0; i < 3; ++i)
    new TQMXStatic(this, Id(kScaleLeft, i), 16);
  AddStandardButtons(ButtonOk | ButtonCancel | ButtonHelp);
  // The buffer is the caller's own object, held by reference, so it must outlive the dialog.
  SetTransferBuffer(&m_data);
}

std::string TControllerDlg::ValueText(int kind, int position) {
  // A pitch bend position of 0 reads "-8192", 8192 reads "0" and 16383 reads "8191"; other kinds
  // show the position itself.
  return std::to_string(kind == CtrlPitchBend ? position - kPitchBendCentre : position);
}

void TControllerDlg::SetupWindow() {
  // Selecting first rows while the lists are filled could otherwise look like a change of kind and
  // replace the item's points with defaults. The labels are drawn once, after the transfer.
  m_setUp = false;
  TMCTDialog::SetupWindow();
  m_setUp = true;
  ShowLabels();
}

int TControllerDlg::ShownKind() const {
  const auto* combo = dynamic_cast<TComboBox*>(GetControl(kKindCombo));
  // The row index serves as the kind, so the list's order has to agree with the Ctrl constants.
  const int kind = combo ? combo->GetSelIndex() : -1;
  return kind < 0 ? m_data.Kind : kind;
}

void TControllerDlg::LayoutControls(QDialog& dialog) {
  auto* outer = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  outer->addLayout(form);
  AddControlRow(*form, "&Controller:", *GetControl(kKindCombo));
  AddControlRow(*form, "&Style:", *GetControl(kModeCombo));
  AddControlRow(*form, "&Time Offset Multiplier (Used with the Setting Offset values):", *GetControl(kUnitCombo));
  AddControlRow(*form, "&Linear Sweep Contour (Setting step value during sweep):", *GetControl(kStepEdit));

  auto* group = new QGroupBox(QStringLiteral("Settings"), &dialog);
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(QStringLiteral("Offset"), group), 0, 1);
  auto* scale = new QHBoxLayout;
  scale->addWidget(GetControl(kScaleLeft)->GetWidget());
  scale->addStretch();
  scale->addWidget(GetControl(kScaleLeft + 1)->GetWidget());
  scale->addStretch();
  scale->addWidget(GetControl(kScaleLeft + 2)->GetWidget());
  grid->addLayout(scale, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Value"), group), 0, 3);
  // Row 0 of the grid holds the headings, so point i goes into row i + 1.
  for (int i = 0; i < ControllerDialogData::kPoints; ++i) {
    TControl& offset = *GetControl(Id(kFirstOffset, i));
    if (i == 0) {
      auto* label = new QLabel(QStringLiteral("&Initial:"), group);
      label->setBuddy(offset.GetWidget());
      grid->addWidget(label, i + 1, 0);
    } else {
      grid->addWidget(GetControl(Id(kFirstUsedBox, i - 1))->GetWidget(), i + 1, 0);
    }
    auto* offsetRow = new QHBoxLayout;
    offsetRow->addWidget(offset.GetWidget());
    offsetRow->addSpacing(18); // the spin button
    grid->addLayout(offsetRow, i + 1, 1);
    QWidget* bar = GetControl(Id(kFirstScroll, i))->GetWidget();
    bar->setMinimumWidth(220);
    grid->addWidget(bar, i + 1, 2);
    QWidget* value = GetControl(Id(kFirstValue, i))->GetWidget();
    // The width is fixed for the longest text, so the column does not shift as a bar moves.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("-00000")));
    grid->addWidget(value, i + 1, 3);
  }
  outer->addWidget(group);
  AddButtonRow(*outer, *this);
  AttachSpinButtons(*this);
}

void TControllerDlg::ShowValue(int point) {
  const auto* bar = dynamic_cast<TScrollBar*>(GetControl(Id(kFirstScroll, point)));
  // The position comes from the bar, since the buffer is brought up to date only by a transfer.
  if (auto* value = dynamic_cast<TQMXStatic*>(GetControl(Id(kFirstValue, point))); value && bar)
    value->SetText(ValueText(ShownKind(), bar->GetPosition()));
}

void TControllerDlg::ShowLabels() {
  for (int i = 0; i < ControllerDialogData::kPoints; ++i)
    ShowValue(i);
  const TScale scale = ScaleOf(ShownKind());
  dynamic_cast<TStatic&>(*GetControl(kScaleLeft)).SetText(scale.Left);
  dynamic_cast<TStatic&>(*GetControl(kScaleLeft + 1)).SetText(scale.Centre);
  dynamic_cast<TStatic&>(*GetControl(kScaleLeft + 2)).SetText(scale.Right);
}

void TControllerDlg::EvKindChanged() {
  const auto* combo = dynamic_cast<TComboBox*>(GetControl(kKindCombo));
  const int kind = combo ? combo->GetSelIndex() : -1;
  // Choosing the kind already in the buffer keeps the points as entered. This comparison has to
  // come before the transfer below, which stores the new kind in the buffer.
  if (!m_setUp || kind < 0 || kind == m_data.Kind)
    return;
  // Brings the mode and time unit the user has chosen into the buffer. SetControllerDefaults
  // leaves those two alone, so the transfer back shows them unchanged; without this step they
  // would fall back to older values.
  TransferData(TTransferDirection::Get);
  SetControllerDefaults(m_data, kind);
  TransferData(TTransferDirection::Set);
  ShowLabels();
}

bool TControllerDlg::EvChildNotify(unsigned id, unsigned code) {
  if (!m_setUp)
    return false;
  // Moving a bar changes only the text of its own point, so the other labels are left as they are.
  if (code == SBN_POSITION && id >= kFirstScroll && id < Id(kFirstScroll, ControllerDialogData::kPoints)) {
    ShowValue(static_cast<int>(id - kFirstScroll));
    return true;
  }
  return TMCTDialog::EvChildNotify(id, code);
}

bool TControllerDlg::CanClose() {
  // Compares neighbouring boxes: i = 1 sets box 111, Setting 3, against box 110, Setting 2, and i
  // = 2 does the same for Settings 4 and 3. EditController stops at the first unchecked box, so a
  // setting after a gap would be lost.
  for (int i = 1; i < ControllerDialogData::kPoints - 1; ++i) {
    auto& later = dynamic_cast<TCheckBox&>(*GetControl(Id(kFirstUsedBox, i)));
    auto& earlier = dynamic_cast<TCheckBox&>(*GetControl(Id(kFirstUsedBox, i - 1)));
    if (later.GetCheck() == BF_CHECKED && earlier.GetCheck() != BF_CHECKED) {
      char text[96];
      std::snprintf(text, sizeof text, "Setting %d cannot be enabled unless Setting %d is also enabled", i + 2, i + 1);
      MessageBox(text, "Discontinuous Settings Used", MB_ICONEXCLAMATION | MB_OK);
      earlier.SetFocus();
      return false;
    }
  }
  return TMCTDialog::CanClose();
}

int EditController(TWindow* parent, TGenericControl& controller) {
  ControllerDialogData data{};
  // The defaults come first because they supply the bar ranges for the kind and the values shown
  // for unused points. The item then overrides the positions and offsets of the points it uses.
  SetControllerDefaults(data, controller.GetKind());
  data.Mode = controller.GetMode();
  data.TimeUnit = controller.GetTimeUnit();
  data.SweepStep = controller.GetSweepStep();
  for (int i = 0; i < ControllerDialogData::kPoints; ++i) {
    if (i > 0)
      data.Used[i - 1] = controller.IsPointUsed(i) ? BF_CHECKED : BF_UNCHECKED;
    if (controller.IsPointUsed(i)) {
      data.Offsets[i] = controller.GetPointOffset(i);
      data.Values[i].Position = controller.GetPointValue(i);
    }
  }
  TControllerDlg dialog(parent, data);
  if (dialog.Execute() != IDOK)
    return 0;
  // Nothing has touched the item up to here, so leaving the dialog by any way other than OK keeps
  // it as it was.
  controller.SetKind(data.Kind);
  controller.SetMode(data.Mode);
  controller.SetTimeUnit(data.TimeUnit);
  controller.SetSweepStep(data.SweepStep);
  // Old points are cleared first, or those whose boxes are now unchecked would remain in the item.
  controller.ClearPoints();
  // The first point has no box and is written in every case.
  controller.SetPoint(0, data.Offsets[0], data.Values[0].Position);
  for (int i = 1; i < ControllerDialogData::kPoints && data.Used[i - 1] == BF_CHECKED; ++i)
    controller.SetPoint(i, data.Offsets[i], data.Values[i].Position);
  return 1;
}
