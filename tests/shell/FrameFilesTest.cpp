/*
 * Checks how the main frame opens, imports, creates and saves song files, and what it tells the
 * user when a file cannot be used. Each test builds the application through the fixture, drives
 * the frame by direct calls or numeric commands, then reads what the probe windows and scripted
 * boxes recorded. The shared ProbeLog gives the order in which windows were made and saved, while
 * the factory keeps pointers to those windows for checking their flags. Answers to boxes and
 * dialogs must be set up before the call that shows them, because that call returns only when the
 * box or dialog is done.
 */
#include "FrameFixture.h"

#include "platform/owl/CommandEnabler.h"
#include "platform/owl/Controls.h"
#include "platform/owl/Dialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

namespace {

// Picks the paths of the windows made so far out of ProbeLog, oldest first. Entries such as "save
// ..." are skipped, and 7 is the length of "window ", so "window /x/a.qvr" gives "/x/a.qvr".
// Clearing ProbeLog empties this list too, though the windows stay open.
std::vector<std::string> Windows() {
  std::vector<std::string> opened;
  for (const std::string& line : ProbeLog)
    if (line.rfind("window ", 0) == 0)
      opened.push_back(line.substr(7));
  return opened;
}

// Answers the next modal dialog (the song information) with OK after typing a title, or with Cancel.
TDialog* OpenDialog() {
  // Visibility matters here, since a dialog that exists but is not shown must not be taken for the
  // one waiting for an answer.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* dialog = dynamic_cast<TDialog*>(TWindow::FromWidget(w)); dialog && w->isVisible())
      return dialog;
  return nullptr;
}

void AnswerNextDialog(int button, const std::string& title = {}) {
  // Call this before the command that opens the dialog. The command blocks in the dialog's own
  // event loop, and it is that loop which fires the zero timer. The title is captured by value
  // because this function has returned by then.
  QTimer::singleShot(0, [button, title] {
    TDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    if (!title.empty())
      dialog->GetWidget()->findChild<QLineEdit*>("id100")->setText(QString::fromStdString(title));
    // The button is found by its id, so IDOK and IDCANCEL serve directly as child ids.
    static_cast<TButton*>(dialog->ChildWithId(static_cast<unsigned>(button)))->Click();
  });
}

// Needs a file system that tells letter case apart. Otherwise "Song.qvr" would be the same file as
// "song.qvr" and the copy would just overwrite it.
TEST_F(TFrameTest, OpeningAPathTwiceActivatesItsWindowButAnotherLetterCaseOpensAnother) {
  Start();
  const std::string lower = ScoreCopy("scores/minimal.qvr", "song.qvr");
  const std::string upper = ScoreCopy("scores/minimal.qvr", "Song.qvr");
  const std::string other = ScoreCopy("scores/all-kinds.qvr", "other.qvr");
  Frame->OpenFile(lower);
  Frame->OpenFile(other);
  // The other window has to be in front first, or the next check would pass even if opening the
  // path again did nothing.
  ASSERT_EQ(Frame->GetClient()->GetActiveMDIChild(), Factory.Windows.at(1));
  Frame->OpenFile(lower);
  EXPECT_EQ(Frame->GetClient()->GetActiveMDIChild(), Factory.Windows.at(0));
  Frame->OpenFile(upper);
  // Four calls to OpenFile give three entries, since the second one for the lower-case path only
  // activates its window.
  EXPECT_EQ(Windows(), (std::vector<std::string>{lower, other, upper}));
  EXPECT_TRUE(Boxes.Shown.empty());
  EXPECT_FALSE(Factory.Windows.at(0)->IsUntitled());
  EXPECT_FALSE(Factory.Windows.at(0)->IsModified());
}

TEST_F(TFrameTest, AFileAlreadyOpenUnderAnotherNameIsActivatedNotOpenedAgain) {
  Start();
  const std::string song = ScoreCopy("scores/minimal.qvr", "song.qvr");
  const std::string other = ScoreCopy("scores/all-kinds.qvr", "other.qvr");
  // The directory has to exist for "sub/../song.qvr" to lead to the file, as the system looks up
  // "sub" before it follows "..".
  std::filesystem::create_directories(m_dir / "sub");
  std::filesystem::create_symlink(song, m_dir / "link.qvr");
  Frame->OpenFile(song);
  const std::string names[] = {
      PathIn("link.qvr"),        // a symbolic link to it
      PathIn("sub/../song.qvr"), // through ".."
      PathIn("./song.qvr"),      // through "."
      m_dir.string() + "//song.qvr",
  };
  for (const std::string& name : names) {
    // Brings the second window to the front again before each name, so that every pass proves a
    // real change of the active window. It is open already after the first pass and adds no entry
    // to the log.
    Frame->OpenFile(other);
    ASSERT_EQ(Frame->GetClient()->GetActiveMDIChild(), Factory.Windows.at(1)) << name;
    Frame->OpenFile(name);
    EXPECT_EQ(Frame->GetClient()->GetActiveMDIChild(), Factory.Windows.at(0)) << name;
  }
  EXPECT_EQ(Windows(), (std::vector<std::string>{song, other}));
}

TEST_F(TFrameTest, ARecentFileThatIsOpenThroughALinkIsActivated) {
  Start();
  const std::string song = ScoreCopy("scores/minimal.qvr", "song.qvr");
  std::filesystem::create_symlink(song, m_dir / "link.qvr");
  // The reverse of the test above: the window is opened under the link's name and the history
  // holds the real one.
  Frame->OpenFile(PathIn("link.qvr"));
  Frame->OpenFile(ScoreCopy("scores/minimal.qvr", "other.qvr"));
  App->AddToHistory(song, "song");
  // Command 16 is the first entry of the recent files, here the one just added.
  Frame->EvCommand(16);
  EXPECT_EQ(Windows(), (std::vector<std::string>{PathIn("link.qvr"), PathIn("other.qvr")}));
  EXPECT_EQ(Frame->GetClient()->GetActiveMDIChild(), Factory.Windows.at(0));
}

TEST_F(TFrameTest, AMidiFileIsImportedAsAnUntitledSongNamedAfterTheFile) {
  Start();
  const std::filesystem::path to = PathIn("tune.mid");
  std::filesystem::copy_file(std::filesystem::path(QV_FIXTURE_DIR) / "midi/format0-scale.mid", to);
  // The title is the file name without directory and extension, so "tune.mid" gives "tune".
  Frame->OpenFile(to.string());
  ASSERT_EQ(Factory.Windows.size(), 1u);
  EXPECT_TRUE(Factory.Windows[0]->IsUntitled());
  EXPECT_TRUE(Factory.Windows[0]->IsImported()); // no drive letter to tell it from a new song
  EXPECT_FALSE(Factory.Windows[0]->IsModified());
  EXPECT_STREQ(Factory.Windows[0]->Score->GetSongInfo().title, "tune");
  // A score opened after the import has neither flag, which shows that they belong to the single
  // window and do not carry over.
  Frame->OpenFile(ScoreCopy("scores/minimal.qvr", "song.qvr"));
  ASSERT_EQ(Factory.Windows.size(), 2u);
  EXPECT_FALSE(Factory.Windows[1]->IsImported());
  EXPECT_FALSE(Factory.Windows[1]->IsUntitled());
}

TEST_F(TFrameTest, AnUnknownTypeIsReportedWithItsExtensionAndNothingOpens) {
  Start();
  struct TCase {
    std::string Name;
    std::string Type;
  };
  // The type is the text after the last dot in capitals: "a.b.Doc" gives 'DOC', and "README",
  // which has no dot, gives an empty pair of quotes.
  for (const TCase& c : {TCase{"notes.txt", "'TXT'"}, TCase{"README", "''"}, TCase{"a.b.Doc", "'DOC'"}}) {
    // The box list grows over the whole test, so it is emptied to make the count of one hold for
    // this case alone.
    Boxes.Shown.clear();
    const std::string path = TextFile(c.Name);
    Frame->OpenFile(path);
    ASSERT_EQ(Boxes.Shown.size(), 1u) << c.Name;
    EXPECT_EQ(Boxes.Shown[0].Caption, "File Open");
    EXPECT_NE(Boxes.Shown[0].Text.find("File: " + path), std::string::npos);
    EXPECT_NE(Boxes.Shown[0].Text.find("the file type " + c.Type + ","), std::string::npos) << Boxes.Shown[0].Text;
  }
  EXPECT_TRUE(Factory.Windows.empty());
}

// Unlike a file of unknown type, a missing one gives neither a box nor a window.
TEST_F(TFrameTest, AFileThatCannotBeReadIsIgnoredWithoutAMessage) {
  Start();
  Frame->OpenFile(PathIn("missing.qvr"));
  EXPECT_TRUE(Boxes.Shown.empty());
  EXPECT_TRUE(Factory.Windows.empty());
}

TEST_F(TFrameTest, EachScoreFileFailureHasItsOwnMessageAndGivesNoWindow) {
  Start();
  struct TCase {
    const char* Fixture;
    const char* Expected; // a part of the box's text
  };
  const TCase cases[] = {
      {"scores/not-a-score.qvr", "This file failed to open."},
      {"scores/minor-7.qvr", "This is a version '"},
      {"scores/newer-generation.qvr", "created by an application newer than this one"},
      {"scores/product-other.qvr", "This file cannot be loaded into this application"},
      {"scores/truncated-in-items.qvr", "An error was detected while loading the file."},
  };
  for (const TCase& c : cases) {
    Boxes.Shown.clear();
    // The cases reuse one file name. ScoreCopy overwrites the copy of the case before, which works
    // as no window is left holding it.
    const std::string path = ScoreCopy(c.Fixture, "case.qvr");
    // LoadScore is called directly because its null result is part of what is checked; OpenFile is
    // not used for that here.
    EXPECT_EQ(Frame->LoadScore(path), nullptr) << c.Fixture;
    ASSERT_EQ(Boxes.Shown.size(), 1u) << c.Fixture;
    EXPECT_EQ(Boxes.Shown[0].Caption, "File Open");
    EXPECT_NE(Boxes.Shown[0].Text.find(c.Expected), std::string::npos) << c.Fixture << ": " << Boxes.Shown[0].Text;
    EXPECT_NE(Boxes.Shown[0].Text.find(path), std::string::npos);
  }
  EXPECT_TRUE(Factory.Windows.empty());
}

TEST_F(TFrameTest, AnOlderFormatLoadsWithoutAQuestion) {
  Start();
  EXPECT_NE(Frame->LoadScore(ScoreCopy("scores/minor-3.qvr", "old.qvr")), nullptr);
  EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(TFrameTest, TheCommandLineOpensItsFilesLastFirst) {
  // The files must exist before Start, since they are opened during the start-up.
  const std::string a = ScoreCopy("scores/minimal.qvr", "a.qvr");
  const std::string b = ScoreCopy("scores/all-kinds.qvr", "b.qvr");
  // The empty argument is passed over without a box or a window, and the rest is taken from the
  // end: b, then a.
  Start({a, "", b});
  EXPECT_EQ(Windows(), (std::vector<std::string>{b, a}));
  EXPECT_EQ(SysInfo().GetStatusText(), "Ready");
}

TEST_F(TFrameTest, SlashNOnTheCommandLineOpensNothing) {
  const std::string a = ScoreCopy("scores/minimal.qvr", "a.qvr");
  // The switch comes after the file name and still holds that file back, so the arguments are
  // searched as a whole before any file is opened.
  Start({a, "/N"});
  EXPECT_TRUE(Windows().empty());
}

TEST_F(TFrameTest, AMissingCommandLineFileAsksWhetherToGoOn) {
  const std::string a = ScoreCopy("scores/minimal.qvr", "a.qvr");
  const std::string missing = PathIn("gone.qvr");
  // Queued before Start, as the question is asked while the program starts.
  Boxes.Answers = {IDYES};
  Start({missing, a});
  // The last first: a opens, then the question about the missing one; Yes goes on.
  EXPECT_EQ(Windows(), (std::vector<std::string>{a}));
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Caption, "File Open Error");
  // The mask leaves just the button set, so an icon or default-button flag in the style does not
  // disturb the comparison.
  EXPECT_EQ(Boxes.Shown[0].Style & MB_TYPEMASK, MB_YESNO);
  EXPECT_NE(Boxes.Shown[0].Text.find("File " + missing + ":"), std::string::npos);
  EXPECT_TRUE(Frame->IsWindowVisible());
}

TEST_F(TFrameTest, NoToTheMissingFileQuestionEndsTheProgramAndOpensNoMore) {
  const std::string a = ScoreCopy("scores/minimal.qvr", "a.qvr");
  Boxes.Answers = {IDNO};
  // Start is not used, because it insists on a frame and runs the loop for a fixed short time.
  // Here the frame goes away during the start and Run has to return by itself.
  App = std::make_unique<TQuavermarkApp>("Quavermark Composer Zirud95", std::string(QV_BIN_DIR) + "/libqvmidi95.so");
  // The missing file stands last and is therefore tried first. After No, a is never reached, which
  // is why no window is logged.
  App->SetArguments({a, PathIn("gone.qvr")});
  App->SetDocumentFactory(&Factory);
  // The program's own loop, which ends when the frame has gone; 99 if it never does.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  guard.start(5000);
  EXPECT_EQ(App->Run(), 0);
  guard.stop();
  EXPECT_TRUE(Windows().empty());
  EXPECT_EQ(GetQuavermarkFrame(), nullptr);
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Caption, "File Open Error");
}

TEST_F(TFrameTest, NewSongsAreNumberedAndACancelledOneUsesNoNumber) {
  Start();
  // Each answer is queued just before its command and serves one dialog.
  AnswerNextDialog(IDOK, "First");
  Frame->CmFileNew();
  AnswerNextDialog(IDCANCEL);
  Frame->CmFileNew();
  AnswerNextDialog(IDOK);
  Frame->CmFileNew();
  // The second song was cancelled, so the third one takes number 02 and not 03.
  EXPECT_EQ(Windows(), (std::vector<std::string>{"<SONG01>", "<SONG02>"}));
  ASSERT_EQ(Factory.Windows.size(), 2u);
  EXPECT_STREQ(Factory.Windows[0]->Score->GetSongInfo().title, "First");
  EXPECT_FALSE(Factory.Windows[0]->IsImported()); // a new song: the window runs its score builder
}

TEST_F(TFrameTest, TheOpenAndImportDialogsRememberTheDirectoryAndEitherOpensByType) {
  Start();
  const std::string score = ScoreCopy("scores/minimal.qvr", "picked.qvr");
  FileDialogs.Answer = score;
  Frame->CmFileImport(); // a score chosen in the Import dialog is loaded
  ASSERT_EQ(FileDialogs.Requests.size(), 1u);
  EXPECT_EQ(FileDialogs.Requests[0].Title, "Import Midi File");
  EXPECT_EQ(FileDialogs.Requests[0].Filter, "MIDI Files|*.MID|");
  EXPECT_EQ(FileDialogs.Requests[0].FileName, "*.mid");
  EXPECT_EQ(Windows(), (std::vector<std::string>{score}));
  EXPECT_EQ(App->GetSettings().GetLastDirectory(), m_dir.string() + "/");
  // With the answer cleared the Open command adds no window, but its request is still recorded
  // with the directory remembered from the import.
  FileDialogs.Answer.clear();
  Frame->CmFileOpen();
  ASSERT_EQ(FileDialogs.Requests.size(), 2u);
  EXPECT_EQ(FileDialogs.Requests[1].Filter, "QVR Files|*.QVR|Song Files|*.QVR;*.QMX;*.MID|");
  EXPECT_EQ(FileDialogs.Requests[1].InitialDirectory, m_dir.string() + "/");
  EXPECT_EQ(Frame->GetStatusBar().GetHintId(), 0u);
  EXPECT_EQ(Windows().size(), 1u);
}

TEST_F(TFrameTest, ARecentFileOpenedAgainShowsItsWindow) {
  Start();
  const std::string path = ScoreCopy("scores/minimal.qvr", "recent.qvr");
  App->AddToHistory(path, "recent");
  Frame->EvCommand(16);
  // The second call finds the file open and activates it, so the log keeps one entry.
  Frame->EvCommand(16);
  EXPECT_EQ(Windows(), (std::vector<std::string>{path}));
  Frame->EvCommand(17); // a free entry
  EXPECT_EQ(Windows().size(), 1u);
  EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(TFrameTest, SaveAllSavesOnlyTheModifiedWindows) {
  Start();
  Frame->OpenFile(ScoreCopy("scores/minimal.qvr", "one.qvr"));
  Frame->OpenFile(ScoreCopy("scores/minimal.qvr", "two.qvr"));
  // Drops the two "window" entries, so that the log can be compared whole with the saves.
  ProbeLog.clear();
  Frame->EvCommand(5);
  EXPECT_TRUE(ProbeLog.empty());
  Factory.Windows[1]->SetModified();
  Frame->EvCommand(5);
  EXPECT_EQ(ProbeLog, (std::vector<std::string>{"save " + PathIn("two.qvr")}));
  // The flag is cleared by the window's own Save, which the frame called.
  EXPECT_FALSE(Factory.Windows[1]->IsModified());
}

TEST_F(TFrameTest, WhilePlayingFilesCannotBeDroppedOrOpenedByMenu) {
  Start();
  Frame->OpenFile(ScoreCopy("scores/minimal.qvr", "playing.qvr"));
  SetPlayingWindow(Factory.Windows[0]);
  const std::string other = ScoreCopy("scores/minimal.qvr", "dropped.qvr");
  // The drop is refused with a box, while the menu commands below are simply disabled.
  Frame->EvDropFiles({other});
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Caption, "Feature Unavailable");
  EXPECT_EQ(Windows().size(), 1u);
  for (unsigned id : {2u, 8u, 16u, 25u}) {
    TCommandState state(id);
    Frame->EvCommandEnable(state);
    EXPECT_FALSE(state.Enabled) << id;
  }
  // The same file is dropped again once nothing plays, which shows that playing was the sole
  // reason for the refusal.
  SetPlayingWindow(nullptr);
  Frame->EvDropFiles({other});
  EXPECT_EQ(Windows().size(), 2u);
}

} // namespace
