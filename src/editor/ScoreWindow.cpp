/*
 * Implements the window around one score: it creates the score, its undo history and the editing
 * control, and handles saving, reverting, exporting, printing and partition choice. The editing
 * control refers to the score and the undo history without owning them, so it is created after
 * both and deleted before either. Modified state lives in two places, the window and the control's
 * editing state: SetModified writes both, while SyncModified carries a change made in the control
 * up to the window. Commands arrive through EvCommand, which syncs that flag and clears the status
 * text afterwards. Which window is playing and which one the partition menu lists are shared
 * between windows, so activation, sizing, closing and destruction consult or reset them.
 */
#include "editor/ScoreWindow.h"

#include "editor/PrintDialog.h"

#include "editor/EntryState.h"
#include "editor/PartitionDialog.h"
#include "editor/ScoreBuilder.h"
#include "editor/ScoreEdit.h"
#include "editor/UndoActionMgr.h"
#include "midi/MidiExport.h"
#include "midi/MidiPlayer.h"
#include "ntn/MusicScore.h"
#include "ntn/MusicStaff.h"
#include "ntn/ScoreFile.h"
#include "platform/file/FileName.h"
#include "platform/owl/Application.h"
#include "platform/owl/CommandEnabler.h"
#include "platform/owl/GadgetWindow.h"
#include "platform/owl/Services.h"
#include "platform/win/SystemMetrics.h"
#include "shell/AppOptions.h"
#include "shell/Bitmaps.h"
#include "shell/MessageBox.h"
#include "shell/QuavermarkApp.h"
#include "shell/QuavermarkFrame.h"
#include "shell/StatusBar.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace {

// Does nothing when there is no frame status bar, so command handlers can call it unconditionally.
void ClearStatusText() {
  if (TMusicStatusBar* bar = GetFrameStatusBar())
    bar->ClearText();
}

// Keeps the trailing slash, so a file name can be appended directly: "/songs/a.qvr" gives
// "/songs/", and a name without a slash gives an empty string.
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string LastDirectory() {
  TQuavermarkApp* app = GetQuavermarkApp();
  return app ? app->GetSettings().GetLastDirectory() : std::string();
}

// Takes the path of the chosen file, not of a directory; DirectoryOf strips the name before it is
// stored.
void SetLastDirectory(const std::string& path) {
  if (TQuavermarkApp* app = GetQuavermarkApp())
    app->GetSettings().SetLastDirectory(DirectoryOf(path));
}

// A window's path that names a file on disk rather than a new song.
bool IsFilePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

// The save dialog on the proposal, with the hint in the status bar while it runs; the chosen path, empty
// when cancelled.
std::string RunSaveDialog(TWindow* owner, const TSaveProposal& proposal, TFileDialogRequest request, unsigned hint) {
  // The request is a copy, so the caller fills in only the filter, extension and title, and the
  // fields common to saving are set here.
  request.Kind = TFileDialogRequest::Save;
  request.OverwritePrompt = true;
  request.ShowHelp = true;
  request.FileName = proposal.name;
  // A proposal without a directory, as for a new song, starts in the directory last saved or
  // exported to.
  request.InitialDirectory = proposal.directory.empty() ? LastDirectory() : proposal.directory;
  TMusicStatusBar* bar = GetFrameStatusBar();
  if (bar)
    bar->SetHintId(hint);
  const std::string chosen = GetFileDialogService().Run(owner, request);
  // The hint is removed before the result is looked at, so a cancelled dialog does not leave it
  // standing.
  if (bar)
    bar->ClearHint();
  return chosen;
}

constexpr unsigned SaveAsHintId = 518;
constexpr unsigned ExportHintId = 519;

// The score window whose partitions the View menu lists; none at first and after it has gone.
TScoreWindow* PartitionMenuWindow = nullptr;

} // namespace

// Derives the name by the form of the path. A bracketed name loses its brackets: for "<Song 1>"
// the '>' is at index 7, so 6 characters from index 1 give "Song 1"; without a '>' the rest of the
// string is taken. An absolute path gives its title with ".qvr" and its own directory, and
// anything else is proposed unchanged.
TSaveProposal ProposeSaveName(const std::string& path) {
  if (!path.empty() && path[0] == '<') {
    const size_t close = path.find('>');
    return {path.substr(1, close == std::string::npos ? std::string::npos : close - 1), {}};
  }
  if (IsFilePath(path))
    return {FileTitle(path) + ".qvr", DirectoryOf(path)};
  return {path, {}};
}

// An untitled score gets an empty proposal, which leaves the name blank and lets RunSaveDialog
// fall back to the last directory.
TSaveProposal ProposeExportName(const std::string& path, bool untitled) {
  if (untitled)
    return {};
  return {FileTitle(path) + ".mid", DirectoryOf(path)};
}

// Without lead-in, play starts at the caret; otherwise the caret tick is ignored and play starts
// at a bar. The caret's own bar counts as the first lead-in measure, so 1 starts at barStartTick
// and 3 starts two bars earlier: 1920 - 2 * 480 = 960.
int PlayStartTick(int caretTick, int barStartTick, int barTicks, int leadInMeasures) {
  if (leadInMeasures <= 0)
    return std::max(caretTick, 0);
  // Computed in long long so that the product cannot overflow an int; a lead-in reaching back
  // before the score starts is cut to tick 0.
  const long long start = static_cast<long long>(barStartTick) - static_cast<long long>(leadInMeasures - 1) * barTicks;
  return static_cast<int>(std::max<long long>(start, 0));
}

// clang-format off
DEFINE_RESPONSE_TABLE1(TScoreWindow, TScoreDocument)
  EV_MESSAGE(WM_NEWSONGSETUP, EvNewSongSetup),
  EV_MESSAGE(WM_ENTERIDLE, EvEnterIdle),
  EV_MESSAGE(WM_MENUSELECT, EvMenuSelect),
  EV_REGISTERED(CommDlgHelpMessage, EvCommDlgHelp),
  EV_COMMAND(3, CmSave),
  EV_COMMAND(4, CmSaveAs),
  EV_COMMAND(6, CmRevert),
  EV_COMMAND_ENABLE(6, CeRevert),
  EV_COMMAND(7, CmClose),
  EV_COMMAND(9, CmExport),
  EV_COMMAND_ENABLE(9, CeNothingPlays),
  EV_COMMAND(10, CmInfo),
  EV_COMMAND(64, CmScoreBuilder),
  EV_COMMAND_ENABLE(64, CeNotPlayingHere),
  EV_COMMAND_RANGE(58, 63, CmPartition),
  EV_COMMAND_ENABLE_RANGE(58, 63, CePartition),
  EV_COMMAND(69, CmAuditScore),
  EV_COMMAND_ENABLE(69, CeNotPlayingHere),
  EV_COMMAND(11, CmPrint),
  EV_COMMAND_ENABLE(11, CeNotPlayingHere),
  EV_COMMAND(80, CmPlay),
  EV_COMMAND_ENABLE(80, CeNothingPlays),
END_RESPONSE_TABLE;
// clang-format on

TScoreWindow::TScoreWindow(TMDIClient& client, const std::string& path, std::unique_ptr<TMusicScore> score)
    : TScoreDocument(client, path), m_path(path), m_score(std::move(score)) {
  if (TMusicStatusBar* bar = GetFrameStatusBar())
    bar->SetText("Constructing Score Window");
  // A null score is replaced by an empty one, which then takes the new-song path below because it
  // has no staff.
  if (!m_score)
    m_score = std::make_unique<TMusicScore>(TSongInfo{});
  SetUntitled(false);
  // The base class version is called because the editing control, which this class's SetModified
  // also marks, has not been created yet.
  TScoreDocument::SetModified(false);
  if (m_score->GetStaffCount() == 0) {
    // Remembered beyond the constructor because SetupWindow has to set the untitled and modified
    // flags a second time.
    m_newSong = true;
    SetUntitled(true);
    TScoreDocument::SetModified(true);
    auto staff = std::make_unique<TMusicStaff>();
    staff->SetName(m_score->MakeUniqueStaffName());
    staff->SetBoundaries(-16, 10);
    m_score->AddStaff(std::move(staff));
  }
  m_undo = std::make_unique<TUndoActionMgr>(AppOptions[TOption::UndoLevels], UndoBlockSize);
  // The rectangle is only a starting size; SizeEditor fits the control to the client area once the
  // widgets exist.
  m_edit = new TScoreEdit(*m_score, *m_undo, this, EditId, m_score->GetSongInfo().title, TRect{0, 0, 40, 40});
}

TScoreWindow::~TScoreWindow() {
  // The editing control goes before the score and the undo history it works on.
  delete m_edit;
  m_edit = nullptr;
  // Only a score with a file goes into the history, since an untitled one has no path to reopen.
  if (!IsUntitled())
    if (TQuavermarkApp* app = GetQuavermarkApp())
      app->AddToHistory(m_path, m_score->GetSongInfo().title);
  // The shared pointers to this window are cleared here, or later comparisons and menu updates
  // would work with a deleted window.
  if (GetPlayingWindow() == this)
    SetPlayingWindow(nullptr);
  if (PartitionMenuWindow == this) {
    PartitionMenuWindow = nullptr;
    if (TQuavermarkFrame* frame = GetQuavermarkFrame())
      frame->UpdatePartitionMenu(nullptr, -1);
  }
}

void TScoreWindow::SetupWindow() {
  TScoreDocument::SetupWindow();
  GetWidget()->setWindowIcon(LoadIconResource(IDI_SCORE));
  SetCaption(m_path);
  // The frame clears the flags of every window it opens; a new song stays untitled and modified.
  if (m_newSong) {
    SetUntitled(true);
    SetModified(true);
  }
  ApplyTrackSizes();
  if (QWidget* widget = GetWidget())
    widget->resize(std::max(widget->width(), 640), std::max(widget->height(), 400));
  // A new window opens maximized when the one in front is.
  if (auto* client = dynamic_cast<TMDIClient*>(GetParent()))
    if (TMDIChild* front = client->GetActiveMDIChild(); front && front != this && front->IsMaximized())
      Show(SW_SHOWMAXIMIZED);
  SizeEditor();
  // Posted rather than called, so the Score Builder that its handler may open runs from the
  // message loop, after setup has returned.
  PostMessage(WM_NEWSONGSETUP);
}

std::string TScoreWindow::GetTitle() const {
  if (!m_path.empty() && m_path[0] == '<')
    return m_path;
  return FileTitle(m_path);
}

// Sets both flags together. Clearing only the window's flag would let the next SyncModified mark
// it modified again from the editing state.
void TScoreWindow::SetModified(bool modified) {
  TScoreDocument::SetModified(modified);
  if (m_edit)
    m_edit->GetState().SetModified(modified);
}

// Works one way only: it can mark the window modified but never clears it. The base class setter
// is enough because the editing state is already marked.
void TScoreWindow::SyncModified() {
  if (m_edit && m_edit->GetState().IsModified() && !IsModified())
    TScoreDocument::SetModified(true);
}

LRESULT TScoreWindow::EvNewSongSetup(WPARAM, LPARAM) {
  // Quarter notes to begin with (kept aside while a selection shows its own values).
  TEntryState& entry = TEntryState::Shared();
  (entry.selectionShown ? entry.saved : entry.values).duration = DurQuarter;
  // Paints the window before the Score Builder opens over it, since the dialog would otherwise
  // appear above an undrawn score.
  UpdateWindow();
  if (IsUntitled() && !IsImported()) {
    RunScoreBuilder(this, m_edit->GetState(), 0);
    SyncModified();
  }
  return 0;
}

// Sent to the owner while a dialog or menu waits for input; passing it on keeps the application's
// idle work running during that time.
LRESULT TScoreWindow::EvEnterIdle(WPARAM, LPARAM) {
  if (TApplication* app = GetApplication())
    app->IdleAction(0);
  return 0;
}

LRESULT TScoreWindow::EvMenuSelect(WPARAM wParam, LPARAM lParam) {
  TQuavermarkFrame* frame = GetQuavermarkFrame();
  return frame ? frame->SendMessage(WM_MENUSELECT, wParam, lParam) : 0;
}

LRESULT TScoreWindow::EvCommDlgHelp(WPARAM, LPARAM) {
  if (TMusicStatusBar* bar = GetFrameStatusBar())
    bar->ContextHelp();
  return 0;
}

// --- size, activation and focus

TRect TScoreWindow::InnerRect() const {
  const QWidget* inner = GetClientWidget();
  return inner ? TRect{0, 0, inner->width(), inner->height()} : TRect{};
}

// May be called repeatedly: the layout is created once, and the control is added only when the
// layout does not hold it yet. That is also how the replacement control made by CmRevert gets into
// the existing layout.
void TScoreWindow::SizeEditor() {
  QWidget* inner = GetClientWidget();
  QWidget* edit = m_edit->GetWidget();
  if (!inner || !edit)
    return;
  // The control follows every size of the area through a layout of its own.
  if (!inner->layout()) {
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
  }
  if (inner->layout()->indexOf(edit) < 0)
    inner->layout()->addWidget(edit);
  const TRect client = InnerRect();
  // Qt applies a changed layout later from its event loop, so the control is told the current size
  // directly.
  m_edit->EvSize(TSize{client.right, client.bottom});
}

void TScoreWindow::ApplyTrackSizes() {
  QWidget* widget = GetWidget();
  if (!widget)
    return;
  const int s = m_edit->GetStaffSize();
  int frameWidth = 0;
  if (TWindow* client = GetParent(); client && client->GetWidget())
    frameWidth = client->GetWidget()->width();
  // The minimum width is the larger of 20 staff sizes plus system metrics and half the client's
  // width. With a staff size of 10, metrics adding 150 and a client 1600 wide, that is max(350,
  // 800) = 800.
  const int minWidth = std::max(20 * s + GetSystemMetrics(SM_CXVSCROLL) + GetSystemMetrics(SM_CXMIN), frameWidth / 2);
  const int minHeight = 12 * s + GetSystemMetrics(SM_CYHSCROLL) + GetSystemMetrics(SM_CYMIN);
  widget->setMinimumSize(minWidth, minHeight);
  widget->setMaximumSize(2 * GetSystemMetrics(SM_CXSCREEN), 2 * GetSystemMetrics(SM_CYSCREEN));
}

// Sizing also decides whether the editor is live: the window must be the active child, not playing
// and not minimized. This is what wakes the editor when a minimized window is restored, as
// EvMDIActivate skips that case.
void TScoreWindow::EvMDISize(unsigned sizeType, const TSize& size) {
  TScoreDocument::EvMDISize(sizeType, size);
  if (sizeType == SIZE_RESTORED)
    ApplyTrackSizes();
  SizeEditor();
  SetEditorActive(IsActiveChild() && !IsPlayingWindow() && sizeType != SIZE_MINIMIZED);
}

void TScoreWindow::EvMDIActivate(TWindow* activated, TWindow* deactivated) {
  TScoreDocument::EvMDIActivate(activated, deactivated);
  // The handler also runs for the window losing activation, which only disables its control and
  // must not touch the status bar or the partition menu.
  if (activated != this) {
    m_edit->EnableWindow(false);
    return;
  }
  if (TMusicStatusBar* bar = GetFrameStatusBar())
    bar->ClearHint();
  if (IsPlayingWindow()) {
    if (TQuavermarkApp* app = GetQuavermarkApp(); app && GetFrameStatusBar())
      GetFrameStatusBar()->SetMessageText("Playing Buffer: %d", app->GetMidiPlayer().GetNextBlock() - 1);
  } else if (!WasMinimized()) {
    SetEditorActive(true);
  }
  // The menu is rebuilt only when another window's partitions, or none, were listed. The index
  // passed on is the current partition's place in the collected names, or -1 when it is not among
  // them.
  if (TQuavermarkFrame* frame = GetQuavermarkFrame(); frame && PartitionMenuWindow != this) {
    frame->ForEachScoreWindow(this, TScoreWindowAction::DeactivateEditor);
    PartitionMenuWindow = this;
    bool more = false;
    const std::vector<std::string> names = CollectPartitions(*m_score, more);
    const auto found = std::find(names.begin(), names.end(), m_edit->GetPartitionName());
    frame->UpdatePartitionMenu(m_score.get(), found == names.end() ? -1 : static_cast<int>(found - names.begin()));
  }
}

// Hands the focus on to the editing control, but only while that is active; otherwise the window
// keeps it.
void TScoreWindow::EvSetFocus() {
  if (m_edit->HasActiveLook())
    m_edit->SetFocus();
}

void TScoreWindow::SetEditorActive(bool active) {
  if (active) {
    m_edit->EnableWindow(true);
    m_edit->SetActiveLook(true);
    m_edit->SetFocus();
    return;
  }
  // Read before the control is disabled, because disabling it can take the focus away. The active
  // look is switched off before the window takes the focus, or EvSetFocus would pass it straight
  // back to the disabled control.
  const bool hadFocus = m_edit->HasFocus();
  m_edit->SetActiveLook(false);
  m_edit->EnableWindow(false);
  if (hadFocus)
    SetFocus();
}

void TScoreWindow::DeactivateEditor() { SetEditorActive(false); }

void TScoreWindow::ApplyBackground() {
  m_edit->ApplyColors();
  Invalidate();
}

void TScoreWindow::ApplyUndoDepth() { m_undo->SetLevels(AppOptions[TOption::UndoLevels]); }

bool TScoreWindow::IsPlayingWindow() const { return GetPlayingWindow() == this; }

// --- closing

bool TScoreWindow::CanClose() {
  // Play stops before the user can be asked about saving, and the flag is synced first so that the
  // base class's check sees edits known only to the control.
  if (IsPlayingWindow())
    if (TQuavermarkFrame* frame = GetQuavermarkFrame())
      frame->StopPlay();
  SyncModified();
  return TScoreDocument::CanClose();
}

void TScoreWindow::EvClose() {
  if (IsPlayingWindow())
    if (TQuavermarkFrame* frame = GetQuavermarkFrame())
      frame->StopPlay();
  // The window is out of its client's hands once it has closed (it is deleted later).
  const auto* client = dynamic_cast<TMDIClient*>(GetParent());
  TScoreDocument::EvClose();
  // The hint of the last window's menus goes with it.
  if (client && client->GetMDIChildren().empty())
    if (TMusicStatusBar* bar = GetFrameStatusBar())
      bar->ClearHint();
}

// Posted because EvCommand goes on using the window after this handler returns; the close happens
// later, from the message loop.
void TScoreWindow::CmClose() { PostMessage(WM_CLOSE); }

// --- saving

bool TScoreWindow::Save() {
  // Returns true only when the score has been written, so a cancelled dialog, a declined question
  // or a failed write all count as not saved.
  if (IsUntitled())
    return SaveAs();
  if (m_score->IsOlderFormat()) {
    const int answer = ShowMessage<MsgOlderFormatWarning>(this, m_path);
    // Not saved either way: No leaves the file in its older format, so a close must not take it as saved.
    if (answer != IDYES)
      return false;
  }
  if (TMusicStatusBar* bar = GetFrameStatusBar())
    bar->SetText("Saving %s...", m_path.c_str());
  // A failed backup does not by itself stop the save; the user may choose to go on without one.
  if (AppOptions[TOption::SaveBackups] && !MakeScoreBackup(m_path))
    if (ShowMessage<MsgBackupFailed>(this, m_path) != IDYES)
      return false;
  if (!WriteScoreFile(m_path, *m_score)) {
    ShowMessage<MsgFileSaveFailed>(this, m_path);
    return false;
  }
  SetModified(false);
  return true;
}

bool TScoreWindow::SaveAs() {
  TFileDialogRequest request;
  request.Filter = "QVR Files|*.QVR|";
  request.DefaultExtension = "QVR";
  const std::string chosen = RunSaveDialog(this, ProposeSaveName(m_path), request, SaveAsHintId);
  if (chosen.empty())
    return false;
  SetFilePath(chosen);
  // Must come before Save, which sends an untitled window back to SaveAs and would open the dialog
  // again.
  SetUntitled(false);
  SetLastDirectory(chosen);
  SetCaption(chosen);
  // The user has just chosen a file to write, so Save must not ask the older-format question as
  // well.
  m_score->SetOlderFormat(false);
  return Save();
}

void TScoreWindow::CmSave() {
  Save();
  ClearStatusText();
}

void TScoreWindow::CmSaveAs() {
  SaveAs();
  ClearStatusText();
}

void TScoreWindow::CmRevert() {
  if (!IsModified() || IsUntitled())
    return;
  if (MessageBox("Are you sure you want to revert back to the saved version?", "File Revert",
                 MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
    return;
  TQuavermarkFrame* frame = GetQuavermarkFrame();
  // The saved version is loaded before anything is torn down, so when loading fails the window
  // keeps its present score and edits.
  std::unique_ptr<TMusicScore> fresh = frame ? frame->LoadScore(m_path) : nullptr;
  if (!fresh)
    return;
  // The undo steps belong to the score being discarded and must not be applied to the fresh one.
  m_undo->Clear();
  const TRect client = InnerRect();
  TScoreEdit* old = m_edit;
  old->Destroy();
  m_edit = nullptr;
  delete old;
  // Assigning frees the old score, so the old control, which holds a reference to it, has to be
  // gone by now. The new control is then bound to the new score.
  m_score = std::move(fresh);
  m_edit = new TScoreEdit(*m_score, *m_undo, this, EditId, m_score->GetSongInfo().title, client);
  m_edit->Create();
  SizeEditor();
  SetEditorActive(true);
  // Comes last so that it clears the editing state of the new control along with the window's
  // flag.
  SetModified(false);
}

void TScoreWindow::CeRevert(TCommandEnabler& ce) {
  // The menu may open after an edit that has not reached the window's flag yet, so it is synced
  // before being tested.
  SyncModified();
  ce.Enable(IsModified() && !IsUntitled() && !GetPlayingWindow());
}

// Leaves the window's path and modified flag alone: exporting does not count as saving the score.
void TScoreWindow::CmExport() {
  TFileDialogRequest request;
  request.Title = "Export to Midi File";
  request.Filter = "MIDI Files (*.mid)|*.mid|";
  request.DefaultExtension = "mid";
  const std::string chosen = RunSaveDialog(this, ProposeExportName(m_path, IsUntitled()), request, ExportHintId);
  if (chosen.empty())
    return;
  SetLastDirectory(chosen);
  TMidiExportRequest exportRequest;
  exportRequest.path = chosen;
  exportRequest.score = m_score.get();
  ExportMidiFile(exportRequest);
}

// Disabled while any window plays, whereas CeNotPlayingHere looks only at this window.
void TScoreWindow::CeNothingPlays(TCommandEnabler& ce) { ce.Enable(GetPlayingWindow() == nullptr); }

void TScoreWindow::CeNotPlayingHere(TCommandEnabler& ce) { ce.Enable(!IsPlayingWindow()); }

void TScoreWindow::CmInfo() {
  if (TQuavermarkFrame* frame = GetQuavermarkFrame())
    if (frame->EditSongInfo(m_score->GetSongInfo()))
      SetModified(true);
  ClearStatusText();
}

void TScoreWindow::CmScoreBuilder() {
  RunScoreBuilder(this, m_edit->GetState(), 1);
  SyncModified();
}

// --- partitions

void TScoreWindow::CmPartition(unsigned id) {
  // The dialog starts from the current partition's name and may replace it; cancelling leaves the
  // control as it was.
  std::string name = m_edit->GetPartitionName();
  if (id == TQuavermarkFrame::MorePartitionsCommand) {
    if (!RunPartitionDialog(this, *m_score, name))
      return;
  } else {
    bool more = false;
    const std::vector<std::string> names = CollectPartitions(*m_score, more);
    // The menu position indexes a freshly collected list, so the first command picks names[0] and
    // the next names[1]. The list may have become shorter since the menu was built, and the
    // subtraction is unsigned, so one upper check rejects an id out of range on either side.
    const size_t item = id - TQuavermarkFrame::FirstPartitionCommand;
    if (item >= names.size())
      return;
    name = names[item];
  }
  m_edit->SelectPartition(name);
}

void TScoreWindow::CePartition(TCommandEnabler& ce) {
  ce.Enable(!IsPlayingWindow());
  bool more = false;
  const std::vector<std::string> names = CollectPartitions(*m_score, more);
  const std::string& current = m_edit->GetPartitionName();
  // When the current partition has no menu item of its own, the check mark goes to the item that
  // opens the dialog.
  const bool listed = std::find(names.begin(), names.end(), current) != names.end();
  if (ce.GetId() == TQuavermarkFrame::MorePartitionsCommand) {
    ce.SetCheck(listed ? 0 : 1);
    return;
  }
  const size_t item = ce.GetId() - TQuavermarkFrame::FirstPartitionCommand;
  ce.SetCheck(item < names.size() && names[item] == current ? 1 : 0);
}

namespace {

// What the print dialog may change of a score; a print that leaves it as it was does not modify the score.
struct TPrintSettings {
  TPageMargins margins;
  bool mirror;
  int size, labels, firstPage;
  bool titlePage;
  explicit TPrintSettings(const TMusicScore& score)
      : margins(score.GetMargins()), mirror(score.GetMirrorMargins()), size(score.GetPrintNotationSize()),
        labels(score.GetStaffLabelStyle()), firstPage(score.GetFirstPageNumber()), titlePage(score.GetTitlePage()) {}
  // Compares every field and also supplies the != used by CmPrint. A setting added to the struct
  // is compared automatically, but the constructor must read it from the score.
  bool operator==(const TPrintSettings&) const = default;
};

} // namespace

void TScoreWindow::CmPrint() {
  // Taken before the dialog can change the score and compared with a second snapshot afterwards,
  // so changing a setting and changing it back leaves the score unmodified.
  const TPrintSettings before(*m_score);
  TPrintRequest request;
  request.parent = this;
  request.score = m_score.get();
  request.partition = m_edit->GetPartitionName();
  request.showStatus = [](const std::string& text) {
    // The text goes through "%s" because a percent sign in it would otherwise be read as a format.
    if (TMusicStatusBar* bar = GetFrameStatusBar())
      bar->SetText("%s", text.c_str());
  };
  PrintScore(request);
  if (TPrintSettings(*m_score) != before)
    SetModified(true);
}

void TScoreWindow::CmAuditScore() {
  // Qt stacks override cursors, so this call needs the matching restore below; an early return
  // between them would leave the wait cursor on.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  if (TMusicStatusBar* bar = GetFrameStatusBar())
    bar->SetText("Auditing %s...", m_path.c_str());
  for (int i = 0; i < m_score->GetStaffCount(); ++i)
    m_score->GetStaff(i)->Audit();
  QGuiApplication::restoreOverrideCursor();
  // The audit works on the staves directly, so the control has to be redrawn explicitly.
  m_edit->Invalidate();
  m_edit->Refresh();
}

bool TScoreWindow::EvCommand(unsigned id) {
  const bool handled = TScoreDocument::EvCommand(id);
  // Runs after every command, handled or not, so an edit made by a command reaches the window's
  // flag without each handler having to sync it.
  SyncModified();
  ClearStatusText();
  return handled;
}

bool TScoreWindow::EvCommandEnable(TCommandEnabler& ce) { return TScoreDocument::EvCommandEnable(ce); }

// Ownership of the score passes to the new window; a null score or one without staves opens as a
// new, untitled song.
TScoreDocument* TScoreWindowFactory::NewScoreWindow(TMDIClient& client, const std::string& path,
                                                    std::unique_ptr<TMusicScore> score) {
  return new TScoreWindow(client, path, std::move(score));
}
