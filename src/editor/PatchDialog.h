// The patch dialog ("Sound (Instrument) Patch"): a MIDI program with an optional bank select, chosen from
// the 128 programs shown numbered from 1, from 0, or named by one of the user's patch lists
// (PatchList.h). It edits a patch information record; the patch item, the staff dialog and the score
// builder run it.
#pragma once

#include "editor/PatchInfo.h"
#include "shell/DialogBases.h"

class TCheckBox;
class TEditNumber;
class TListBox;
class TQMXComboBox;
class TPatchData;

class TPatchDlg : public TMCTDialog {
public:
  static constexpr unsigned ResourceId = 548;
  static constexpr unsigned IdBankSelect = 100;
  static constexpr unsigned IdBank = 101;
  static constexpr unsigned IdPatchList = 102;
  static constexpr unsigned IdListType = 103;

  // The record is read at setup (a value out of range shows clamped) and written only on OK.
  TPatchDlg(TWindow* parent, TPatchInfo& info);

  // The list type changed: the list is refilled in the new type, the same entry (patch) selected.
  void EvListType();
  // OK: the bank's range check, then the record takes the box, the bank and the selected entry.
  void CloseWindow(int returnValue = IDOK) override;

protected:
  void SetupWindow() override;
  void LayoutControls(QDialog& dialog) override;

private:
  void FillPatches(int type);

  TPatchInfo& m_info;
  TCheckBox* m_bankSelect;
  TEditNumber* m_bank;
  TListBox* m_patches;
  TQMXComboBox* m_listType;
  bool m_filling = false;

public:
  DECLARE_RESPONSE_TABLE(TPatchDlg);
};

// Runs the patch dialog on the record; with noCentre it opens where its layout puts it. 1 on OK, else 0.
int RunPatchDialog(TWindow* parent, TPatchInfo& info, bool noCentre);
// The patch item's bank select, bank and patch through the dialog; stored back on OK. 1 on OK, else 0.
int EditPatch(TWindow* parent, TPatchData& item, bool noCentre);
