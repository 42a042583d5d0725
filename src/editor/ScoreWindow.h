// The score window: the document window of one open score. It owns the score, the score's undo history
// and the editing control that fills it, answers the file commands of one score (save, save as, revert,
// close, export, information, print), the choice of the partition shown, the score audit and play, and
// lets the editing control follow the play position.
#pragma once

#include "shell/ScoreDocument.h"

#include <memory>
#include <string>

class TCommandEnabler;
class TMusicScore;
class TScoreEdit;
class TUndoActionMgr;

// Message numbers of the score window.
inline constexpr unsigned WM_NEWSONGSETUP = WM_USER + 0x66;

// The name and the directory the save dialog starts with for a window's path: the text between the brackets
// of a new song's name (in the last-used directory), the file name with ".qvr" in the file's own directory
// for an imported file's full path, else the path unchanged (in the last-used directory). An empty
// directory means the last-used one.
struct TSaveProposal {
  std::string name;
  std::string directory;
};
TSaveProposal ProposeSaveName(const std::string& path);
// The same for the export dialog: the file name with ".mid" in the file's directory; empty for an untitled
// window.
TSaveProposal ProposeExportName(const std::string& path, bool untitled);

// The tick play starts at: the insertion point (lead-in 0), the start of its bar (1), or that start less
// lead-in - 1 bars of barTicks, never below 0.
int PlayStartTick(int caretTick, int barStartTick, int barTicks, int leadInMeasures);

class TScoreWindow : public TScoreDocument {
public:
  static constexpr unsigned EditId = 1;
  static constexpr int UndoBlockSize = 1000;

  // A score without staves gets one ("Unnamed-%03d", boundaries -16 and 10) and the window starts
  // untitled and modified.
  TScoreWindow(TMDIClient& client, const std::string& path, std::unique_ptr<TMusicScore> score);
  ~TScoreWindow() override;

  // --- document operations
  std::string GetTitle() const override;
  std::string GetFilePath() const override { return m_path; }
  void SetFilePath(const std::string& path) { m_path = path; }
  const TMusicScore* GetScore() const override { return m_score.get(); }
  TMusicScore& Score() { return *m_score; }
  TScoreEdit& GetEditor() const { return *m_edit; }
  TUndoActionMgr& GetUndo() const { return *m_undo; }
  void SetModified(bool modified = true) override;
  bool CanClose() override;
  bool Save() override;
  bool SaveAs() override;
  void DeactivateEditor() override;
  void ApplyBackground() override;
  void ApplyUndoDepth() override;
  void ShowPlayPosition(int tick) override;
  void EndPlayView() override;

  // --- commands
  void CmSave();
  void CmSaveAs();
  void CmRevert();
  void CeRevert(TCommandEnabler& ce);
  void CmClose();
  void CmExport();
  void CeNothingPlays(TCommandEnabler& ce);
  void CmInfo();
  void CmScoreBuilder();
  void CeNotPlayingHere(TCommandEnabler& ce);
  void CmPartition(unsigned id);
  void CePartition(TCommandEnabler& ce);
  void CmAuditScore();
  // The print dialog and job on this score; the score is marked modified only when its print settings
  // changed.
  void CmPrint();
  void CmPlay();
  bool EvCommand(unsigned id) override;
  bool EvCommandEnable(TCommandEnabler& ce) override;

  // --- play
  // The tick play starts at from the options PlayFromCaret and PlayLeadInMeasures.
  int ComputePlayStart() const;
  // Compiles the score and hands it to the player; true when this window now plays.
  bool StartPlay();
  void StartPlayView(int tick);
  void SetEditorActive(bool active);
  bool IsPlayingWindow() const;

  // --- messages
  LRESULT EvNewSongSetup(WPARAM, LPARAM);
  // A menu of this window (its system menu) has gone idle: the application's idle work goes on, so the
  // play position and the tool bars keep up while the menu is open.
  LRESULT EvEnterIdle(WPARAM source, LPARAM window);
  // A menu item of this window was selected: the frame shows its hint.
  LRESULT EvMenuSelect(WPARAM wParam, LPARAM lParam);
  // The Help button of a file dialog this window runs: help for the dialog's hint id.
  LRESULT EvCommDlgHelp(WPARAM, LPARAM);
  void EvMDIActivate(TWindow* activated, TWindow* deactivated) override;
  void EvMDISize(unsigned sizeType, const TSize& size) override;
  void EvSetFocus() override;
  void EvClose() override;

protected:
  void SetupWindow() override;

private:
  // The area inside the window's frame that the editing control fills.
  TRect InnerRect() const;
  void SizeEditor();
  // The smallest and largest size the user can give the window: room for 20 by 12 staff sizes (and at
  // least half the frame's width), at most twice the screen.
  void ApplyTrackSizes();
  void SyncModified();

  std::string m_path;
  std::unique_ptr<TMusicScore> m_score;
  std::unique_ptr<TUndoActionMgr> m_undo;
  TScoreEdit* m_edit; // a child window: the window owns it
  bool m_newSong = false;

public:
  DECLARE_RESPONSE_TABLE(TScoreWindow);
};

class TScoreWindowFactory : public TDocumentFactory {
public:
  TScoreDocument* NewScoreWindow(TMDIClient& client, const std::string& path,
                                 std::unique_ptr<TMusicScore> score) override;
};
