/*
 * Runs the key signature dialog on two letter masks and writes them to the key only after OK. The
 * masks are the state and the controls show it: a click on a letter changes that letter's bits
 * directly, while a chosen list row is turned into masks by KeyOfRow and then drawn by ShowMasks.
 * A chosen key locks the letters until the first row is chosen again.
 */
#include "editor/KeySigDialog.h"

#include "editor/ItemDialogControls.h"
#include "editor/ItemDialogs.h"
#include "ntn/KeyData.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kLetters = 7;
enum TLetterRow { RowSharp = 0, RowFlat = 1, RowNatural = 2 };

// The index is the list row that KeyOfRow decodes, so an entry cannot be moved or added without
// changing the row ranges there.
constexpr const char* kKeyNames[TKeySigDlg::kKeyRows] = {
    "User Defined",  "C Major",       "G Major",       "D Major",      "A Major",      "E Major",       "B Major",
    "F Sharp Major", "C Sharp Major", "F Major",       "B Flat Major", "E Flat Major", "A Flat Major",  "D Flat Major",
    "G Flat Major",  "C Flat Major",  "a minor",       "e minor",      "b minor",      "f sharp minor", "c sharp minor",
    "g sharp minor", "d sharp minor", "a sharp minor", "d minor",      "g minor",      "c minor",       "f minor",
    "b flat minor",  "e flat minor",  "a flat minor",
};

// For letter 2 (C) and RowFlat this is 100 + 2 * 3 + 1 = 107. EvLetterClicked undoes it by
// dividing by 3, so the row values must stay 0 to 2.
unsigned RadioId(int letter, TLetterRow row) {
  return TKeySigDlg::kFirstRadio + static_cast<unsigned>(letter * 3 + row);
}

// The mask of the first count letters of the order.
uint16_t LeadingLetters(const int (&order)[kLetters], int count) {
  // A count of 0 leaves the mask empty, as for C Major; the second loop bound keeps a count above
  // 7 from reading past the order.
  uint16_t mask = 0;
  for (int i = 0; i < count && i < kLetters; ++i)
    mask = static_cast<uint16_t>(mask | 1u << order[i]);
  return mask;
}

} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(TKeySigDlg, TItemDialog)
  EV_COMMAND_RANGE(TKeySigDlg::kFirstRadio, TKeySigDlg::kLastRadio, EvLetterClicked),
  EV_CHILD_NOTIFY(TKeySigDlg::kKeyList, LBN_SELCHANGE, EvKeyChosen),
END_RESPONSE_TABLE;
// clang-format on

TKeySigDlg::TKeySigDlg(TWindow* parent, uint16_t sharps, uint16_t flats)
    : TItemDialog(parent, 534, "Key Signature", {}), m_sharps(sharps), m_flats(flats) {
  // The masks are the dialog's own state, not transferred fields.
  (new TListBox(this, kKeyList, "&Key:"))->DisableTransfer();
  for (unsigned id = kFirstRadio; id <= kLastRadio; ++id)
    (new TRadioButton(this, id, ""))->DisableTransfer();
}

bool TKeySigDlg::KeyOfRow(int row, uint16_t& sharps, uint16_t& flats) {
  // Rows 1-8 and 16-23 count 0 to 7 sharps, rows 9-15 and 24-30 1 to 7 flats.
  int sharpCount = 0;
  int flatCount = 0;
  // Row 3 (D Major) gives 2 sharps, row 20 (c sharp minor) 4 sharps and row 10 (B Flat Major) 2
  // flats. At most one count is above zero, so a listed key never mixes sharps and flats. On false
  // the outputs are left as they were.
  if (row >= 1 && row <= 8)
    sharpCount = row - 1;
  else if (row >= 9 && row <= 15)
    flatCount = row - 8;
  else if (row >= 16 && row <= 23)
    sharpCount = row - 16;
  else if (row >= 24 && row <= 30)
    flatCount = row - 23;
  else
    return false;
  sharps = LeadingLetters(kSharpsOrder, sharpCount);
  flats = LeadingLetters(kFlatsOrder, flatCount);
  return true;
}

void TKeySigDlg::SetupWindow() {
  TItemDialog::SetupWindow();
  auto* list = Control<TListBox>(kKeyList);
  for (const char* name : kKeyNames)
    list->AddString(name);
  // The list opens on "User Defined" whatever the masks hold: they are not matched to a key, so
  // the letters must start unlocked.
  list->SetSelIndex(0);
  ShowMasks();
  EnableLetters(true);
}

void TKeySigDlg::LayoutControls(QDialog& dialog) {
  auto* outer = new QVBoxLayout(&dialog);
  auto* top = new QHBoxLayout;
  outer->addLayout(top);
  auto* keys = new QVBoxLayout;
  auto* keysLabel = new QLabel(QStringLiteral("&Key:"), &dialog);
  keysLabel->setBuddy(GetControl(kKeyList)->GetWidget());
  keys->addWidget(keysLabel);
  keys->addWidget(GetControl(kKeyList)->GetWidget());
  top->addLayout(keys);

  auto* group = new QGroupBox(QStringLiteral("User Defined Key Signature"), &dialog);
  auto* grid = new QGridLayout(group);
  const char* rowNames[] = {"Sharp", "Flat", "Natural"};
  for (int row = 0; row < 3; ++row)
    grid->addWidget(new QLabel(QString::fromUtf8(rowNames[row]), group), row + 1, 0);
  for (int letter = 0; letter < kLetters; ++letter) {
    grid->addWidget(new QLabel(QString(QChar(u'A' + letter)), group), 0, letter + 1, Qt::AlignHCenter);
    // Each letter's three radios exclude each other, and only each other.
    auto* letterGroup = new QButtonGroup(group);
    for (TLetterRow row : {RowSharp, RowFlat, RowNatural}) {
      auto* button = qobject_cast<QAbstractButton*>(GetControl(RadioId(letter, row))->GetWidget());
      letterGroup->addButton(button);
      grid->addWidget(button, row + 1, letter + 1, Qt::AlignHCenter);
    }
  }
  grid->setRowStretch(4, 1); // the letters at the top of their box, however long the list is
  top->addWidget(group);
  AddButtonRow(*outer, *this);
}

void TKeySigDlg::ShowMasks() {
  for (int letter = 0; letter < kLetters; ++letter) {
    const unsigned bit = 1u << letter;
    const TLetterRow checked = (m_sharps & bit) ? RowSharp : (m_flats & bit) ? RowFlat : RowNatural;
    // The checked one first: its group then clears the others.
    Control<TRadioButton>(RadioId(letter, checked))->SetCheck(BF_CHECKED);
    for (TLetterRow row : {RowSharp, RowFlat, RowNatural})
      if (row != checked)
        Control<TRadioButton>(RadioId(letter, row))->SetCheck(BF_UNCHECKED);
  }
}

void TKeySigDlg::EnableLetters(bool enable) {
  for (unsigned id = kFirstRadio; id <= kLastRadio; ++id)
    GetControl(id)->EnableWindow(enable);
}

// The letter loses both bits before one is set, so a click never leaves it sharp and flat at once,
// and the natural needs no case of its own: it is the state with neither bit. Id 107 gives letter
// 2 and row 1, so bit 0x04 goes into the flats.
void TKeySigDlg::EvLetterClicked(unsigned id) {
  const int letter = static_cast<int>(id - kFirstRadio) / 3;
  const int row = static_cast<int>(id - kFirstRadio) % 3;
  const auto bit = static_cast<uint16_t>(1u << letter);
  m_sharps = static_cast<uint16_t>(m_sharps & ~bit);
  m_flats = static_cast<uint16_t>(m_flats & ~bit);
  if (Control<TRadioButton>(id)->GetCheck() != BF_CHECKED)
    return;
  if (row == RowSharp)
    m_sharps = static_cast<uint16_t>(m_sharps | bit);
  else if (row == RowFlat)
    m_flats = static_cast<uint16_t>(m_flats | bit);
}

void TKeySigDlg::EvKeyChosen() {
  const int row = Control<TListBox>(kKeyList)->GetSelIndex();
  // Row 0 only unlocks the letters. The masks keep the key chosen last, which can then be altered
  // letter by letter.
  if (row == 0) {
    EnableLetters(true);
    return;
  }
  uint16_t sharps = 0;
  uint16_t flats = 0;
  if (!KeyOfRow(row, sharps, flats))
    return;
  m_sharps = sharps;
  m_flats = flats;
  ShowMasks();
  EnableLetters(false);
}

int EditKeySig(TWindow* parent, TKeyData& key) {
  TKeySigDlg dialog(parent, key.GetSharps(), key.GetFlats());
  if (dialog.Execute() != IDOK)
    return 0;
  // The masks live in the dialog object, not in its controls, so they can still be read after
  // Execute has returned.
  key.SetSharps(dialog.GetSharps());
  key.SetFlats(dialog.GetFlats());
  return 1;
}
