// The Editor and File pages of the options dialog. Each page shows the options it edits when it is set up
// and stores them when it is left or the dialog is accepted: into AppOptions, the options saved, and the
// open score windows told about what changed.
#pragma once

#include "shell/DialogBases.h"

#include <cstdint>
#include <vector>

class TMainOptionsDlg;
class TQMXComboBox;
class TEditNumber;
enum class TScoreWindowAction : int;

// The Editor page's fields, in the order of its controls.
struct TEditOptionsData {
  int32_t Background;    // ScoreWinColor
  int32_t PlayHighlight; // NotePlayColor
  int32_t ActiveStaff;   // ActiveStaffColor
  int32_t InactiveStaff; // InactiveStaffColor
  uint16_t RtMouseSetsInsPt;
  uint16_t SmartInsertionPt;
  uint16_t PersistentNoteTools;
  int32_t UndoLevels;
};

// The Editor page's fields as the options hold them.
TEditOptionsData GetEditOptions();
// Stores the fields into AppOptions and returns what every score window must do about it: the new undo
// depth when the undo levels changed, then the new colours when any colour changed.
std::vector<TScoreWindowAction> StoreEditOptions(const TEditOptionsData& data);

// A page of the options dialog. Set up after the dialog stored a page, it shows "Close" on its Cancel
// button: Cancel cannot take back what was stored.
class TOptionsPage : public TQVRPropertyPage {
public:
  TOptionsPage(TMainOptionsDlg* owner, unsigned resourceId);

protected:
  void SetupWindow() override;
  TMainOptionsDlg& Owner() const { return *m_owner; }

private:
  TMainOptionsDlg* m_owner;
};

class TEditOptionsDlg : public TOptionsPage {
public:
  static constexpr unsigned ResourceId = 563;
  explicit TEditOptionsDlg(TMainOptionsDlg* owner);
  void TransferData(TTransferDirection direction) override;

protected:
  void LayoutControls(QDialog& dialog) override;

private:
  TEditOptionsData m_data{};
  TQMXComboBox* m_colors[4];
  TEditNumber* m_undoLevels;
};

// The File page's fields, in the order of its controls.
struct TFileOptionsData {
  uint16_t SaveBackups;
  uint16_t SMFExportTrkSigs;
  int32_t SMFExportHdrInfo;
};

class TFileOptionsDlg : public TOptionsPage {
public:
  static constexpr unsigned ResourceId = 564;
  explicit TFileOptionsDlg(TMainOptionsDlg* owner);
  void TransferData(TTransferDirection direction) override;

protected:
  void LayoutControls(QDialog& dialog) override;

private:
  TFileOptionsData m_data{};
  TQMXComboBox* m_headerInfo;
};
