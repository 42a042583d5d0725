// The frame's file commands: opening a file by its type, loading score files, new songs, the Open and
// Import dialogs, the recent files, dropped files and Save All.
#include "shell/QuavermarkFrame.h"

#include "midi/MidiImport.h"
#include "ntn/CodePage1252.h"
#include "ntn/MusicScore.h"
#include "ntn/NameLists.h"
#include "ntn/ScoreFile.h"
#include "platform/file/FileName.h"
#include "platform/owl/Services.h"
#include "shell/FileUtil.h"
#include "shell/MessageBox.h"
#include "shell/QuavermarkApp.h"
#include "shell/ScoreDocument.h"
#include "shell/SongInfoDialog.h"
#include "shell/StatusBar.h"
#include "shell/TextUtil.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned OpenHintId = 516;
constexpr unsigned ImportHintId = 517;

// The extension of the path's file name with its dot, upper-cased; "." when there is none.
std::string UpperExtension(const std::string& path) {
  // The name's start is found apart from the title, so a dot in a directory is not taken for an
  // extension: "/a.b/song.mid" gives ".MID" and "/a.b/song" gives ".".
  const std::string title = FileTitle(path);
  const size_t nameStart = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
  std::string extension = path.substr(nameStart + title.size());
  // The lone dot keeps the substr(1) in OpenFile valid; the message then gets an empty extension.
  if (extension.empty())
    return ".";
  // The character goes in as unsigned because toupper is undefined for negative values, which
  // bytes of a UTF-8 name can have.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return extension;
}

// One set of options, made at the first import and shared by all later ones in the process.
TMidiImportOptions& ImportOptions() {
  static TMidiImportOptions options;
  return options;
}

} // namespace

// The list is a copy of borrowed pointers: the windows stay owned elsewhere, and callers can walk
// it while the client's own list of children changes. Children of other kinds are left out, and
// without a client it is empty.
std::vector<TScoreDocument*> TQuavermarkFrame::GetScoreWindows() const {
  std::vector<TScoreDocument*> windows;
  if (!GetClient())
    return windows;
  for (TMDIChild* child : GetClient()->GetMDIChildren())
    if (auto* score = dynamic_cast<TScoreDocument*>(child))
      windows.push_back(score);
  return windows;
}

// A file already open is shown, not opened a second time: two windows on one file would each save over
// the other's changes.
bool TQuavermarkFrame::ActivateOpenWindow(const std::string& path) {
  for (TScoreDocument* window : GetScoreWindows())
    if (window->IsFile(path)) {
      // The window already in front is not activated again, which spares it the activation
      // messages.
      if (GetClient()->GetActiveMDIChild() != window)
        GetClient()->SetActiveMDIChild(window);
      return true;
    }
  return false;
}

// The open window is looked for first, then the extension picks the importer or the score reader.
// Both lead to ShowScoreWindow with a score, or to no window when the score is null.
void TQuavermarkFrame::OpenFile(const std::string& path) {
  if (ActivateOpenWindow(path))
    return;
  // An unreadable path ends here without a message.
  if (!IsReadableFile(path))
    return;
  const std::string extension = UpperExtension(path);
  std::unique_ptr<TMusicScore> score;
  bool imported = false;
  if (extension == ".MID") {
    m_statusBar->SetText("Importing file: %s", path.c_str());
    TMidiImportRequest request;
    request.path = path;
    score = ImportMidiFile(request, ImportOptions());
    if (score) {
      TSongInfo& info = score->GetSongInfo();
      // The file name is the system's UTF-8; the song's texts are code page 1252.
      const std::string title = Utf16ToCp1252(QString::fromStdString(FileTitle(path)).toStdU16String());
      // The size limit cuts a long title and always leaves a terminating zero. The text is one
      // byte a character by now, so the cut cannot split one.
      std::snprintf(info.title, sizeof info.title, "%s", title.c_str());
    }
    imported = true;
  } else if (extension == ".QMX" || extension == ".QVR") {
    m_statusBar->SetText("Loading file: %s", path.c_str());
    score = LoadScore(path);
  } else {
    ShowMessage<MsgUnknownFileType>(this, path, extension.substr(1));
    return;
  }
  if (score)
    ShowScoreWindow(path, std::move(score), imported);
  // The loading is over, whichever way it went ("Loading file" would stay after a DDE open otherwise).
  m_statusBar->ClearText();
}

// Takes over the score: on an early return it is freed here, otherwise it passes to the new
// window.
void TQuavermarkFrame::ShowScoreWindow(const std::string& path, std::unique_ptr<TMusicScore> score, bool imported) {
  TQuavermarkApp* app = GetQuavermarkApp();
  if (!app || !app->GetDocumentFactory() || !GetClient())
    return;
  TScoreDocument* window = app->GetDocumentFactory()->NewScoreWindow(*GetClient(), path, std::move(score));
  if (!window)
    return;
  // An imported score has no score file yet: untitled, and marked as imported so that the window does
  // not take it for a new song.
  window->SetUntitled(imported);
  window->SetImported(imported);
  // The flags are set before Create, so they already hold while the window is being set up.
  window->SetModified(false);
  window->Create();
}

// Each result without a score shows its own message here, so callers only test for null and must
// not report the failure again.
std::unique_ptr<TMusicScore> TQuavermarkFrame::LoadScore(const std::string& path) {
  TScoreFileResult result;
  std::unique_ptr<TMusicScore> score = ReadScoreFile(path, result);
  switch (result.code) {
  case ScoreFileCurrent:
  case ScoreFileOlder:
    // A good result code alone is not enough: without a score it is reported as a failed open.
    if (score)
      return score;
    ShowMessage<MsgFileOpenFailed>(this, path);
    return nullptr;
  case ScoreFileNewerFormat:
    ShowMessage<MsgFileNewerVersion>(this, path,
                                     FormatVersionString(static_cast<unsigned>(result.version), result.versionPart, 0));
    return nullptr;
  case ScoreFileNewerApp:
    ShowMessage<MsgFileFromNewerApplication>(this, path);
    return nullptr;
  case ScoreFileForeign:
    ShowMessage<MsgFileNotForThisApplication>(this, path);
    return nullptr;
  case ScoreFileReadError:
    // The reader has already let go of what it had read.
    ShowMessage<MsgFileLoadError>(this, path);
    return nullptr;
  default:
    ShowMessage<MsgFileOpenFailed>(this, path);
    return nullptr;
  }
}

bool TQuavermarkFrame::EditSongInfo(TSongInfo& block) { return TSongInfoDlg(this, block).Execute() == IDOK; }

// The dialog works on a copy of the default song information, so Cancel changes neither the
// defaults nor the count of untitled songs.
void TQuavermarkFrame::CmFileNew() {
  TSongInfo block = GetDefaultSongInfo();
  if (!EditSongInfo(block))
    return;
  ++m_untitledCount;
  char path[24];
  // A count of 7 gives "<SONG07>" and 100 gives "<SONG100>"; the buffer holds even the longest
  // int. The angle brackets mark a name that stands in for a path until the song is saved.
  std::snprintf(path, sizeof path, "<SONG%02d>", m_untitledCount);
  TQuavermarkApp* app = GetQuavermarkApp();
  if (!app || !app->GetDocumentFactory() || !GetClient())
    return;
  TScoreDocument* window =
      app->GetDocumentFactory()->NewScoreWindow(*GetClient(), path, std::make_unique<TMusicScore>(block));
  if (window)
    window->Create();
}

// Open and Import differ only in the request and the hint. The chosen file goes through OpenFile
// either way, so its extension decides how it is read, not the command used.
void TQuavermarkFrame::RunFileDialog(bool import) {
  TQuavermarkApp* app = GetQuavermarkApp();
  if (!app)
    return;
  TFileDialogRequest request;
  request.Kind = TFileDialogRequest::Open;
  request.FileMustExist = true;
  request.InitialDirectory = app->GetSettings().GetLastDirectory();
  if (import) {
    request.Title = "Import Midi File";
    request.Filter = "MIDI Files|*.MID|";
    request.DefaultExtension = "MID";
    request.FileName = "*.mid";
  } else {
    request.Filter = "QVR Files|*.QVR|Song Files|*.QVR;*.QMX;*.MID|";
    request.DefaultExtension = "QVR";
    request.FileName = "*.qvr";
  }
  // The hint stays up while the dialog runs and must be cleared before the empty-path return, or
  // Cancel would leave it standing.
  m_statusBar->SetHintId(import ? ImportHintId : OpenHintId);
  const std::string path = GetFileDialogService().Run(this, request);
  m_statusBar->ClearHint();
  if (path.empty())
    return;
  const size_t slash = path.rfind('/');
  // The final slash is kept: "/songs/a.qvr" stores "/songs/". A cancelled dialog leaves the last
  // directory as it was.
  if (slash != std::string::npos)
    app->GetSettings().SetLastDirectory(path.substr(0, slash + 1));
  OpenFile(path);
}

void TQuavermarkFrame::CmFileOpen() { RunFileDialog(false); }

void TQuavermarkFrame::CmFileImport() { RunFileDialog(true); }

void TQuavermarkFrame::CmHistory(unsigned id) {
  TQuavermarkApp* app = GetQuavermarkApp();
  if (!app)
    return;
  // Command id 16 stands for entry 0, 17 for entry 1 and so on; an empty entry is ignored.
  const std::string path = app->GetHistoryEntry(static_cast<int>(id) - 16);
  if (path.empty())
    return;
  if (ActivateOpenWindow(path))
    return;
  m_statusBar->SetText("Loading file: %s", path.c_str());
  // Unlike OpenFile, this reads the entry as a score file whatever its extension, and a file that
  // is gone gets a message from LoadScore.
  if (std::unique_ptr<TMusicScore> score = LoadScore(path))
    ShowScoreWindow(path, std::move(score), false);
}

void TQuavermarkFrame::CmSaveAll() { ForEachScoreWindow(nullptr, TScoreWindowAction::SaveModified); }

// Runs one action on every score window but `skip`; null skips none. A new action needs its own
// case here, since there is no default.
void TQuavermarkFrame::ForEachScoreWindow(TWindow* skip, TScoreWindowAction action) {
  for (TScoreDocument* window : GetScoreWindows()) {
    if (window == skip)
      continue;
    switch (action) {
    case TScoreWindowAction::DeactivateEditor:
      window->DeactivateEditor();
      break;
    case TScoreWindowAction::SaveModified:
      // Unmodified windows are left alone, so their files are not rewritten. The result of Save is
      // not looked at: one failure does not stop the rest.
      if (window->IsModified())
        window->Save();
      break;
    case TScoreWindowAction::ApplyBackground:
      window->ApplyBackground();
      break;
    case TScoreWindowAction::ApplyUndoDepth:
      window->ApplyUndoDepth();
      break;
    }
  }
}

void TQuavermarkFrame::RefuseWhilePlaying() {
  MessageBox("Files cannot be dropped into this application while it is playing a score.", "Feature Unavailable",
             MB_OK | MB_ICONINFORMATION);
}

void TQuavermarkFrame::EvDropFiles(const std::vector<std::string>& paths) {
  // The whole drop is refused while a score plays, before any file is opened.
  if (IsScorePlaying()) {
    RefuseWhilePlaying();
    return;
  }
  // Files open in the order given, and one that fails does not keep the following ones from
  // opening.
  for (const std::string& path : paths)
    OpenFile(path);
  m_statusBar->ClearText();
}
