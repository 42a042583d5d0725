// The score builder ("Score Builder"): the staves of a score as a list with one row per staff, and buttons
// that add, remove, edit and mute a staff and choose its instrument, with the score's bar-number style
// and first bar number. Staff changes reach the score at once, so once anything has changed the builder
// can no longer be cancelled: every way of closing it then ends it as "Done" does, and the score window
// drops its undo history (its steps name staves by index, and those no longer match).
#pragma once

#include "shell/DialogBases.h"

#include <cstdint>
#include <string>

class TEditState;
class TEditNumber;
class TMusicScore;
class TMusicStaff;
class TQMXComboBox;
class TScoreBuilderDlg;

// A staff's row: "partition:name", then mute "Y"/"N", port and channel (1-based, two digits), the patch
// as three digits or "---", and the transposition with its sign, separated by tabs. Code page 1252.
std::string FormatStaffRow(const TMusicStaff& staff);

// The list of the builder: rows shown as columns at the tab stops, the space key toggling mute.
class TScoreListBox : public TListBox {
public:
  // The tab stops in dialog units (a quarter of the average character width).
  static constexpr int TabStops[] = {126, 149, 174, 199, 222};

  TScoreListBox(TScoreBuilderDlg* builder, unsigned id, TMusicScore& score);

  // Every row built again; the selection stays at its index, clamped to the rows.
  void Refill();
  // The selected row (row 0 when none) built again and selected.
  void RefreshRow();
  // The staff of the selected row, 0 when nothing is selected.
  int GetSelectedStaff() const;
  bool HasSelection() const { return GetSelIndex() >= 0; }

  void EvChar(unsigned character, unsigned repeatCount, unsigned flags) override;

protected:
  QWidget* CreateControl(QWidget* parentWidget) override;
  void SetupWindow() override;

private:
  TScoreBuilderDlg* m_builder;
  TMusicScore& m_score;
};

// The bar-number settings as the builder's controls transfer them.
struct TScoreBuilderData {
  int32_t BarNumberStyle;
  int32_t FirstBarNumber;
};

class TScoreBuilderDlg : public TMCTDialog {
public:
  static constexpr unsigned ResourceId = 545;
  static constexpr unsigned IdList = 101;
  static constexpr unsigned IdBarNumberStyle = 102;
  static constexpr unsigned IdFirstBar = 103;
  static constexpr unsigned IdMute = 110;
  static constexpr unsigned IdInstrument = 111;
  static constexpr unsigned IdNew = 112;
  static constexpr unsigned IdRemove = 113;
  static constexpr unsigned IdEdit = 114;

  // allowCancel: 1 from the menu command, 0 for a new song (Cancel disabled from the start).
  TScoreBuilderDlg(TWindow* parent, TEditState& state, int allowCancel);

  TScoreListBox* GetList() const { return m_list; }
  bool IsCancelAllowed() const { return m_cancelAllowed; }

  void CmMute();
  void CmInstrument();
  void CmNew();
  void CmRemove();
  void CmEdit();
  // Cancel, Escape and the close box: the dialog ends as cancelled only while nothing has changed;
  // afterwards they end it as "Done".
  void CmCancel();
  void EvClose() override;
  // "Done": the bar-number settings go to the score, then the dialog ends.
  void CloseWindow(int returnValue = IDOK) override;

protected:
  void SetupWindow() override;
  void LayoutControls(QDialog& dialog) override;

private:
  enum class TChange { Row, List };
  void AfterChange(TChange change, const std::string& partition = {});
  void DisableCancel();
  // The staff of the selected row; null when no row is selected.
  TMusicStaff* SelectedStaff() const;

  TEditState& m_state;
  TMusicScore& m_score;
  bool m_cancelAllowed;
  TScoreBuilderData m_data;
  TScoreListBox* m_list;
  TQMXComboBox* m_barNumberStyle;
  TEditNumber* m_firstBar;

public:
  DECLARE_RESPONSE_TABLE(TScoreBuilderDlg);
};

// Runs the builder on the window's score. On "Done" the undo history is cleared, the score marked
// modified and the staff views rebuilt. allowCancel: 1 from the command, 0 for a new song. 1 on "Done".
int RunScoreBuilder(TWindow* parent, TEditState& state, int allowCancel);
