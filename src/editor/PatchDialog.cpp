/*
 * Edits a patch record in a dialog that can show its programs under several kinds of names. Setup
 * fills the controls from a clamped copy, and the caller's record changes only when the dialog
 * closes with a valid bank. The names and the current list type come from the shared patch list
 * cache, so switching the type here also sets what the next dialog shows. In the patch list, the
 * row number is the patch number.
 */
#include "editor/PatchDialog.h"

#include "editor/DialogLayout.h"
#include "editor/DialogText.h"
#include "editor/PatchList.h"
#include "ntn/PatchData.h"
#include "shell/QMXControls.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

// clang-format off
DEFINE_RESPONSE_TABLE1(TPatchDlg, TMCTDialog)
  EV_CHILD_NOTIFY(TPatchDlg::IdListType, CBN_SELCHANGE, EvListType),
END_RESPONSE_TABLE;
// clang-format on

TPatchDlg::TPatchDlg(TWindow* parent, TPatchInfo& info)
    : TMCTDialog(parent, ResourceId, "Sound (Instrument) Patch"), m_info(info) {
  m_bankSelect = new TCheckBox(this, IdBankSelect, "Send Patch Bank Select:");
  m_bank = new TEditNumber(this, IdBank, 0, TPatchInfo::MaxBank);
  m_patches = new TListBox(this, IdPatchList, "Patch Name:");
  m_listType = new TQMXComboBox(this, IdListType, 60);
  AddStandardButtons(ButtonOk | ButtonCancel | ButtonHelp);
}

void TPatchDlg::FillPatches(int type) {
  TNameVector names;
  FillPatchList(names, type);
  m_patches->ClearList();
  for (const std::string& name : names.Names)
    m_patches->AddString(ToControlText(name));
}

void TPatchDlg::SetupWindow() {
  TMCTDialog::SetupWindow();
  // Filling the combo reports selection changes that are not the user's choice.
  m_filling = true;
  // This must come before GetListType below: the first use reads the lists, which can move the
  // current type from 0 to the first named list.
  TNameVector types;
  FillListTypes(types);
  m_listType->ClearList();
  for (const std::string& name : types.Names)
    m_listType->AddString(ToControlText(name));
  const TPatchInfo shown = ClampPatchInfo(m_info);
  const int type = PatchListCache().GetListType();
  FillPatches(type);
  m_bankSelect->SetCheck(shown.bankSelect ? BF_CHECKED : BF_UNCHECKED);
  m_bank->SetValue(shown.bank);
  // The row can be selected only after FillPatches, which clears the list. Patch 0 selects the
  // "<None>" row and patch 5 the fifth program under it.
  m_patches->SetSelIndex(shown.patch);
  m_listType->SetSelIndex(type);
  m_filling = false;
}

void TPatchDlg::EvListType() {
  const int type = m_listType->GetSelIndex();
  // Stops on changes made during setup, on an empty selection (negative index) and when the
  // current type is picked again, which would refill the list for nothing.
  if (m_filling || type < 0 || type == PatchListCache().GetListType())
    return;
  // Read before the refill clears the list. The same row means the same patch in each type, so
  // putting it back keeps the user's choice.
  const int selected = m_patches->GetSelIndex();
  PatchListCache().SetListType(type);
  // The type is read back from the cache because SetListType ignores one out of range.
  FillPatches(PatchListCache().GetListType());
  m_patches->SetSelIndex(selected);
}

void TPatchDlg::CloseWindow(int returnValue) {
  // A refused check leaves the dialog open and the record as it was.
  if (!CanClose())
    return;
  m_info.bankSelect = m_bankSelect->GetCheck() == BF_CHECKED ? 1 : 0;
  m_info.bank = m_bank->GetValue();
  // No selection is "<None>"; the list never holds more entries than there are patches.
  m_info.patch = std::clamp(m_patches->GetSelIndex(), 0, TPatchInfo::MaxPatch);
  EndDialog(returnValue);
}

void TPatchDlg::LayoutControls(QDialog& dialog) {
  auto* outer = new QVBoxLayout(&dialog);
  auto* bankRow = new QHBoxLayout;
  bankRow->addWidget(m_bankSelect->GetWidget());
  bankRow->addWidget(m_bank->GetWidget());
  bankRow->addStretch();
  outer->addLayout(bankRow);
  auto* patchLabel = new QLabel(QStringLiteral("Patch Name:"), &dialog);
  patchLabel->setBuddy(m_patches->GetWidget());
  outer->addWidget(patchLabel);
  m_patches->GetWidget()->setMinimumSize(220, 240);
  outer->addWidget(m_patches->GetWidget(), 1);
  auto* typeLabel = new QLabel(QStringLiteral("Patch List Type:"), &dialog);
  typeLabel->setBuddy(m_listType->GetWidget());
  outer->addWidget(typeLabel);
  outer->addWidget(m_listType->GetWidget());
  AddButtonRow(*outer, *this, {IDOK, IDCANCEL, IDHELP});
}

int RunPatchDialog(TWindow* parent, TPatchInfo& info, bool noCentre) {
  TPatchDlg dialog(parent, info);
  const int result = noCentre ? TMCTDialog::ExecuteInPlace(dialog) : dialog.Execute();
  return result == IDOK ? 1 : 0;
}

int EditPatch(TWindow* parent, TPatchData& item, bool noCentre) {
  // The dialog works on this copy, so a cancelled edit leaves the item untouched.
  TPatchInfo info{item.IsBankSelect() ? 1 : 0, item.GetBank(), item.GetPatch()};
  if (!RunPatchDialog(parent, info, noCentre))
    return 0;
  item.SetPatch(info.bankSelect ? TBankSelect::On : TBankSelect::Off, info.bank, info.patch);
  return 1;
}
