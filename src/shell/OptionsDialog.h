// The options dialog "Quavermark Composer Options": one tabbed dialog with the pages Editor, File and
// Midi (OptionsPages.h, MidiOptionsDialog.h) over the option table AppOptions. Pages are made when their
// tab is chosen; leaving a tab stores that page's values at once (they are saved and in force), and OK
// stores the page on show. A page set up after something was stored shows "Close" on its Cancel button,
// because Cancel no longer undoes everything.
//
// How the frame uses it:
//   CmOptions (command 36):  RunOptionsDialog(frame, OptionsAllPages, context)
//   the play command, when no port is chosen or one fails: RunOptionsDialog(frame, OptionsMidiPage, context)
// where the context names the application's settings, ports and player and how the frame reaches every
// score window.
#pragma once

#include "shell/DialogBases.h"
#include "shell/ScoreWindowAction.h"

#include <functional>

class TAppSettings;
class TMidiManager;
class TMidiPlayer;
class TEditOptionsDlg;
class TFileOptionsDlg;
class TMidiOptionsDlg;

// Which pages can be chosen: a tab whose bit is clear is shown disabled.
inline constexpr unsigned OptionsEditorPage = 1;
inline constexpr unsigned OptionsFilePage = 2;
inline constexpr unsigned OptionsMidiPage = 4;
inline constexpr unsigned OptionsAllPages = 255;

// What the pages act on besides AppOptions. Every member may be left empty: a page then skips that step
// (tests, or a program started without ports).
struct TOptionsContext {
  TAppSettings* Settings = nullptr; // saved each time a page stores its values
  TMidiManager* Ports = nullptr;    // the device lists and the ports of the Midi page
  TMidiPlayer* Player = nullptr;    // the timer settings of the MIDI timer dialog
  std::function<void(TScoreWindowAction)> ForEachScoreWindow;
};

class TMainOptionsDlg : public TPropertyDialog {
public:
  static constexpr unsigned ResourceId = 569;
  static constexpr unsigned TabStyle = PTS_PAGESONDEMAND;
  static constexpr int MinTabWidth = 120;

  TMainOptionsDlg(TWindow* parent, unsigned pageMask, const TOptionsContext& context);
  ~TMainOptionsDlg() override;

  const TOptionsContext& GetContext() const { return m_context; }
  // Set by every page when it stores its values.
  bool Applied = false;
  // What a page does after it stored its values: the applied flag, then the options saved.
  void PageApplied();

  TEditOptionsDlg* GetEditPage() const { return m_editPage; }
  TFileOptionsDlg* GetFilePage() const { return m_filePage; }
  TMidiOptionsDlg* GetMidiPage() const { return m_midiPage; }

  // OK has asked the page on show and stored it before the dialog closes (CmOk); asking the page again
  // would open the MIDI devices of the Midi page a second time, after its ports were set.
  bool CanClose() override { return true; }

protected:
  void LayoutControls(QDialog& dialog) override;

private:
  TOptionsContext m_context;
  TEditOptionsDlg* m_editPage;
  TFileOptionsDlg* m_filePage;
  TMidiOptionsDlg* m_midiPage;
};

// The status hint of the options command while the dialog runs; the dialog modally; the hint cleared.
// Returns how the dialog ended (IDOK, IDCANCEL).
int RunOptionsDialog(TWindow* parent, unsigned pageMask, const TOptionsContext& context);
