// The lyrics dialog ("Staff Lyrics"): a configuration page with the number of lyric lines (none to
// eight) and the room they reserve below the staff, and one page per lyric line holding its text. The
// staff changes only on OK: first the line count and the room, then every line's text, after one undo
// step recorded for the whole change.
#pragma once

#include "shell/DialogBases.h"
#include "shell/PropertyDialog.h"

#include <array>

class TEditNumber;
class TEditState;
class TMusicStaff;
class TQMXComboBox;
class TLyricDataPage;
class TLyricXPage;

class TMainLyricDlg : public TPropertyDialog {
public:
  static constexpr unsigned ResourceId = 557;
  static constexpr int MaxLines = 8;
  static constexpr int TabWidth = 40;

  // On the editing state's active staff, which must exist.
  TMainLyricDlg(TWindow* parent, TEditState& state);

  TEditState& GetState() const { return m_state; }
  TMusicStaff& GetStaff() const { return m_staff; }
  // The line count chosen on the configuration page.
  int GetLineCount() const { return m_lineCount; }
  void SetLineCount(int count) { m_lineCount = count; }
  // The count the staff keeps: the chosen one, or the staff's own when it has more lines than the dialog
  // offers and the count was left as it opened.
  int GetKeptLineCount() const;
  TLyricDataPage* GetDataPage() const { return m_dataPage; }
  TLyricXPage* GetLyricPage(int index) const { return m_lyricPages.at(static_cast<size_t>(index)); }

  // Every page agrees first; then the undo step is recorded and the pages save, in tab order.
  void CmOk() override;
  void CmHelp();

protected:
  void SetupWindow() override;

private:
  TEditState& m_state;
  TMusicStaff& m_staff;
  int m_openedCount; // the staff's lyric lines when the dialog opened
  int m_lineCount;
  TLyricDataPage* m_dataPage;
  std::array<TLyricXPage*, MaxLines> m_lyricPages{};

public:
  DECLARE_RESPONSE_TABLE(TMainLyricDlg);
};

// "Confi&guration": the number of lyric lines and the reserved lower staff positions.
class TLyricDataPage : public TQVRPropertyPage {
public:
  static constexpr unsigned ResourceId = 555;
  static constexpr unsigned IdLineCount = 101;
  static constexpr unsigned IdReserved = 102;
  static constexpr int MinReserved = 8;
  static constexpr int MaxReserved = 60;
  static constexpr int PositionsPerLine = 4;

  explicit TLyricDataPage(TMainLyricDlg* dialog);

  // The count was chosen: lyric tabs 1..count enabled, the reserved room moved by four positions a line.
  void EvLineCount();
  // The staff takes the line count (lines added empty, surplus lines deleted, none: no lyrics) and the
  // reserved room as its lower boundary.
  void SaveData() override;

protected:
  void SetupWindow() override;
  void LayoutControls(QDialog& dialog) override;

private:
  TMainLyricDlg* m_dialog;
  TQMXComboBox* m_count;
  TEditNumber* m_reserved;
  bool m_filling = false;

public:
  DECLARE_RESPONSE_TABLE(TLyricDataPage);
};

// One lyric line's text. Its edit keeps its caret and selection while another page is shown.
class TLyricXPage : public TQVRPropertyPage {
public:
  static constexpr unsigned ResourceId = 556;
  static constexpr unsigned IdText = 101;
  static constexpr unsigned TypedLimit = 30000;

  TLyricXPage(TMainLyricDlg* dialog, int index);

  int GetIndex() const { return m_index; }
  TPPMultilineEdit* GetEdit() const { return m_edit; }
  // The line takes the edit's text when the line is within the chosen count; after the last page the
  // staff views are rebuilt.
  void SaveData() override;

protected:
  void SetupWindow() override;
  void LayoutControls(QDialog& dialog) override;

private:
  TMainLyricDlg* m_dialog;
  int m_index;
  TPPMultilineEdit* m_edit;
};

// The Lyrics command (37) of the editing control: the dialog on the active staff. 1 on OK.
int CmLyrics(TWindow* parent, TEditState& state);
