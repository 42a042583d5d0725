// The main window: a decorated MDI frame with the main menu, the status bar along the bottom and the tool
// bars along the top, holding the score windows in its MDI client. It owns the commands that open scores
// (New, Open, Import, the recent files, dropped files, the command line, the DDE server's Open), the Help
// menu, Save All and Exit, the rest of the start-up after the window is shown, the questions at exit, and
// the player library's notifications (next block, end of song, Stop). It also keeps two menu services for
// the score windows: the partitions listed in the View menu and the names of undo steps.
#pragma once

#include "platform/owl/DecoratedFrame.h"
#include "shell/DdeServer.h"
#include "shell/ScoreWindowAction.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class TMenuHelpKey;
class TDocumentFactory;
class TMusicScore;
class TMusicStatusBar;
struct TOptionsContext;
class TScoreDocument;
struct TSongInfo;

class TQuavermarkFrame : public TDecoratedMDIFrame, public TDdeCommandTarget {
public:
  static constexpr unsigned PlayerNotifyMessage = WM_USER + 101;
  static constexpr unsigned StartupMessage = WM_USER + 102;
  static constexpr unsigned PlayerMessageOffset = 101;
  static constexpr unsigned FirstPartitionCommand = 58;
  static constexpr unsigned MorePartitionsCommand = 63;
  static constexpr int MaxPartitionItems = 5;

  // The status bar goes along the bottom; the tool bars "File" and "Notes" go along the top.
  TQuavermarkFrame(const std::string& title, TMDIClient* client);
  ~TQuavermarkFrame() override;

  TMusicStatusBar& GetStatusBar() const { return *m_statusBar; }

  // --- operations for the score windows, the DDE server and the options
  void OpenFile(const std::string& path) override;
  // The score of a score file, or null after the box that says why not.
  std::unique_ptr<TMusicScore> LoadScore(const std::string& path);
  // The song information dialog over the block; true when it ended with OK (the block then holds the
  // edited texts).
  bool EditSongInfo(TSongInfo& block);
  void ForEachScoreWindow(TWindow* skip, TScoreWindowAction action);
  void StopPlay();
  // The View menu's partition items for the score (null: none) and its current partition.
  void UpdatePartitionMenu(const TMusicScore* score, int currentPartition);
  std::vector<TScoreDocument*> GetScoreWindows() const;
  // Number of untitled songs made so far.
  int GetUntitledCount() const { return m_untitledCount; }

  // --- the DDE server's target
  bool IsScorePlaying() const override;
  void RefuseWhilePlaying() override;
  void RunExitProcedure() override;

  // The exit procedure: stops playing, asks each modified score window; false when the user keeps the
  // program running.
  bool ExitProcedure();

  // --- commands
  void CmFileNew();
  void CmFileOpen();
  void CmFileImport();
  void CmHistory(unsigned id);
  void CmSaveAll();
  void CmExit();
  void CmAbout();
  // "Toolbar List": shows and hides the tool bars.
  void CmToolbars();
  void CmHelp(unsigned id);
  void CmStop() { StopPlay(); }
  void CeStop(TCommandEnabler& ce);
  void CeFileOpen(TCommandEnabler& ce);
  void CeSaveAll(TCommandEnabler& ce);
  // The options dialog with all its pages, over the application's settings, ports and player.
  void CmOptions();
  void CeOptions(TCommandEnabler& ce);
  // What the options pages act on: the application's settings, ports and player, and every score window.
  TOptionsContext GetOptionsContext();

  // --- messages
  void EvClose() override;
  void EvDropFiles(const std::vector<std::string>& paths) override;
  LRESULT EvEnterIdle(WPARAM source, LPARAM window);
  LRESULT EvMenuSelect(WPARAM wParam, LPARAM lParam);
  LRESULT EvSysColorChange(WPARAM, LPARAM);
  LRESULT EvCommDlgHelp(WPARAM, LPARAM);
  LRESULT EvPlayerNotify(WPARAM wParam, LPARAM);
  LRESULT StartupContinue(WPARAM, LPARAM);

  bool EvCommand(unsigned id) override;
  bool EvCommandEnable(TCommandEnabler& ce) override;

protected:
  void SetupWindow() override;
  void CleanupWindow() override;

private:
  void OpenCommandLineFiles();
  void RunFileDialog(bool import);
  void ShowScoreWindow(const std::string& path, std::unique_ptr<TMusicScore> score, bool imported);
  // Activates the score window that shows the file; false when none does.
  bool ActivateOpenWindow(const std::string& path);
  QMenu* FindViewMenu() const;

  TMusicStatusBar* m_statusBar; // a child window: the frame owns it
  QMenu* m_viewMenu = nullptr;
  int m_partitionItems = 0;
  int m_untitledCount = 0;
  bool m_ddeStarted = false;
  std::unique_ptr<TMenuHelpKey> m_menuHelpKey;

public:
  DECLARE_RESPONSE_TABLE(TQuavermarkFrame);
};

// The main frame, null before it exists and once its exit procedure has let it close.
TQuavermarkFrame* GetQuavermarkFrame();

// The hint id a menu selection leaves in the status bar: 0 for a popup or the system menu; the partition
// items share 58, the recent files 16, the tool bars' show/hide items 20310.
unsigned NormalizeMenuHint(unsigned id, unsigned flags);
// The partition items of the View menu for a score: its distinct group names in staff order (exact
// comparison), at most five, each cut to 10 characters; `more` says a sixth one exists.
std::vector<std::string> CollectPartitions(const TMusicScore& score, bool& more);
// The name of an undo step: for types 1 and 2 the text of the menu item (without "&", up to a tab or two
// dots in a row), for type 3 "Delete", "Chord Item Delete" or "Change Selection" by id, else "Action".
std::string UndoActionName(int type, unsigned id, const std::string& menuText);
// The same, reading the menu item from the main frame's menu bar.
std::string GetUndoActionName(int type, unsigned id);
// Whether the command-line arguments (after the program's name) ask that no file is opened ("/n", any
// letter case).
bool CommandLineSuppressesFiles(const std::vector<std::string>& arguments);
