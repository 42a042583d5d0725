/*
 * Drives score windows and their editing control through their public calls and checks the
 * resulting state, files and pixels. Window tests build a score with ScoreOf, show it through the
 * fixture's Open and then work on the window or its editor; the tests of naming, start tick and
 * staff capacity call free functions and need no window. Modal dialogs are answered by a WhenOpen
 * handler set up before the call that opens them, and message boxes by a scripted service.
 * Options, entry values and the playing window are shared by the whole program, so a test sets
 * those it depends on before the call it checks.
 */
#include "editor/ScoreWindow.h"

#include "drawing/MusicFonts.h"
#include "drawing/ScoreDrawInfo.h"
#include "drawing/StaffDrawInfo.h"
#include "editor/EditUndo.h"
#include "editor/EntryState.h"
#include "editor/ItemPrototypes.h"
#include "editor/LyricsDialog.h"
#include "editor/NoteEntry.h"
#include "editor/ScoreBuilder.h"
#include "editor/ScoreEdit.h"
#include "editor/ZoomDialog.h"
#include "ntn/BarLineData.h"
#include "ntn/MusicScore.h"
#include "ntn/MusicStaff.h"
#include "ntn/NotatedItem.h"
#include "ntn/ScoreFile.h"
#include "platform/owl/Application.h"
#include "platform/owl/CommandEnabler.h"
#include "platform/owl/Services.h"
#include "shell/AppOptions.h"
#include "shell/QMXControls.h"
#include "shell/StatusBar.h"

#include "DialogDriver.h"
#include "ScoreWindowFixture.h"
#include "common/EventLoop.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Answers message boxes without showing them and records their captions. It is in force for
// exactly its own lifetime, so instances must end in the reverse order of their creation, as local
// objects do.
class TScriptedBoxes : public TMessageBoxService {
public:
  // SetMessageBoxService hands back the service it replaces, and the destructor puts that one
  // back.
  TScriptedBoxes() : m_previous(SetMessageBoxService(this)) {}
  ~TScriptedBoxes() override { SetMessageBoxService(m_previous); }
  int Show(TWindow*, const std::string& text, const std::string& caption, unsigned) override {
    Captions.push_back(caption);
    return Answer;
  }
  std::vector<std::string> Captions;
  // Read anew at each Show, so a test can change the answer between two saves with the same
  // object.
  int Answer = IDYES;

private:
  TMessageBoxService* m_previous;
};

// The sum of the durations of the staff's items before the index: the tick at which that item starts.
int TickBefore(const TMusicStaff& staff, int index) {
  int ticks = 0;
  // The item at the index is left out, so index 0 gives 0. The index may be at most the item
  // count.
  for (int i = 0; i < index; ++i)
    ticks += staff.GetItem(i)->GetDuration();
  return ticks;
}

// The window is created directly because Open runs the event loop before it returns, and the
// builder would then come up before the handler that cancels it is in place.
TEST_F(ScoreWindowTest, ANewSongIsUntitledModifiedWithOneStaffAndOpensTheBuilder) {
  bool builderOpened = false;
  // A value other than the expected 2, so the later check shows that the new window has set the
  // duration itself.
  TEntryState::Shared().values.duration = 4;
  auto* window = new TScoreWindow(*Client, "<SONG01>", std::make_unique<TMusicScore>(TSongInfo{}));
  ASSERT_TRUE(window->Create());
  // Queued after the window's own setup message, so it runs inside the builder's loop.
  WhenOpen<TScoreBuilderDlg>([&](TScoreBuilderDlg& dialog) {
    builderOpened = true;
    // Cancelling ends the builder's own loop, which lets the event loop below return to the test.
    dialog.EndDialog(IDCANCEL);
  });
  RunEventLoopUntil([&] { return builderOpened; }, 5000);
  EXPECT_TRUE(builderOpened);
  EXPECT_EQ(TEntryState::Shared().values.duration, 2) << "a new window enters quarter notes";
  EXPECT_TRUE(window->IsUntitled());
  EXPECT_TRUE(window->IsModified());
  ASSERT_EQ(window->GetScore()->GetStaffCount(), 1);
  const TMusicStaff& staff = *window->GetScore()->GetStaff(0);
  // rfind with start position 0 can match at the front alone, so a result of 0 means that the name
  // begins with the prefix.
  EXPECT_EQ(staff.GetName().rfind("Unnamed-", 0), 0u) << staff.GetName();
  EXPECT_EQ(staff.GetUpperBoundary(), -16);
  EXPECT_EQ(staff.GetLowerBoundary(), 10);
  EXPECT_EQ(window->GetTitle(), "<SONG01>");
}

TEST_F(ScoreWindowTest, AnImportedMidiFileOpensNoBuilder) {
  TScoreWindow* window = Open(ScoreOf({"Main"}, 2), "/midi/X.MID", true);
  // Time for a builder to appear if one had been queued, as it is for a new song; without the wait
  // the null check would pass too early.
  RunEventLoopFor(200);
  EXPECT_EQ(OpenDialog<TScoreBuilderDlg>(), nullptr);
  EXPECT_TRUE(window->IsUntitled());
  EXPECT_FALSE(window->IsModified());
}

// Angle brackets are dropped from a placeholder name, the .MID extension gives way to .qvr, and a
// name without an extension stays as it is. The directory keeps its trailing slash, so directory
// and name can simply be joined.
TEST(ScoreWindowNames, SaveAsProposals) {
  struct TCase {
    const char* path;
    const char* name;
    const char* directory;
  } cases[] = {
      {"<SONG03>", "SONG03", ""},
      {"/music/old/X.MID", "X.qvr", "/music/old/"},
      {"/music/Tune.qvr", "Tune.qvr", "/music/"},
      {"plain", "plain", ""},
  };
  for (const TCase& c : cases) {
    const TSaveProposal proposal = ProposeSaveName(c.path);
    EXPECT_EQ(proposal.name, c.name) << c.path;
    EXPECT_EQ(proposal.directory, c.directory) << c.path;
  }
  EXPECT_EQ(ProposeExportName("/music/Tune.qvr", false).name, "Tune.mid");
  // With the second argument true there is no proposal at all, unlike saving, where the same kind
  // of name yields SONG03.
  EXPECT_EQ(ProposeExportName("<SONG01>", true).name, "");
}

// A lead-in of 0 keeps the caret's tick; a lead-in of n from 1 up gives barStart - (n - 1) *
// barTicks, but not less than 0. For n = 3 that is 1536 - 2 * 384 = 768, while 384 - 2 * 384 is
// negative and becomes 0.
TEST(ScoreWindowPlay, StartTickFromLeadIn) {
  struct TCase {
    int caret, barStart, barTicks, leadIn, expected;
  } cases[] = {
      {1000, 768, 384, 0, 1000}, // at the insertion point
      {1000, 768, 384, 1, 768},  // the start of its bar
      {1000, 1536, 384, 3, 768}, // two bars earlier
      {1000, 384, 384, 3, 0},    // never before the start
      {0, 0, 384, 4, 0},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(PlayStartTick(c.caret, c.barStart, c.barTicks, c.leadIn), c.expected) << c.leadIn;
}

TEST_F(ScoreWindowTest, PlayStartsFromTheInsertionPointOrItsBar) {
  TScoreWindow* window = Open(ScoreOf({"Main"}, 4));
  TScoreEdit& edit = window->GetEditor();
  const TMusicStaff& staff = *edit.GetActiveStaff();
  // Bars of five items (four notes and a bar line): item 12 is the third note of the third bar.
  edit.SetCursor(13);
  // The search runs backwards from the caret. Bar lines stand at items 0, 5, 10 and 15, so from 13
  // it finds 10, the start of the caret's bar.
  const int barLine = staff.FindBar(13, -1);
  ASSERT_EQ(barLine, 10);
  const int barTicks = TickBefore(staff, 10) - TickBefore(staff, 5);
  AppOptions[TOption::PlayFromCaret] = 1;
  struct TCase {
    int leadIn, expected;
  } cases[] = {{0, TickBefore(staff, 13)}, {1, TickBefore(staff, 10)}, {2, TickBefore(staff, 5)}, {3, 0}, {4, 0}};
  for (const TCase& c : cases) {
    AppOptions[TOption::PlayLeadInMeasures] = c.leadIn;
    EXPECT_EQ(window->ComputePlayStart(), c.expected) << c.leadIn;
  }
  // With durations of zero all the expected ticks above would be 0 and the cases could not be told
  // apart.
  EXPECT_GT(barTicks, 0);
  AppOptions[TOption::PlayFromCaret] = 0;
  EXPECT_EQ(window->ComputePlayStart(), 0);
}

// Commands 80 and 9 go grey in both windows while one plays; the other four go grey in the playing
// window alone.
TEST_F(ScoreWindowTest, WhileAScorePlaysItsCommandsAreGrey) {
  TScoreWindow* playing = Open(ScoreOf({"Main"}, 2), "/songs/A.qvr");
  TScoreWindow* other = Open(ScoreOf({"Main"}, 2), "/songs/B.qvr");
  // All six commands must be enabled beforehand, or the grey state found later would prove nothing
  // about playing.
  for (TScoreWindow* w : {playing, other})
    for (unsigned id : {9u, 80u, 64u, 58u, 63u, 69u})
      EXPECT_TRUE(Enabled(*w, id)) << id;
  SetPlayingWindow(playing);
  for (TScoreWindow* w : {playing, other}) {
    EXPECT_FALSE(Enabled(*w, 80));
    EXPECT_FALSE(Enabled(*w, 9));
  }
  for (unsigned id : {64u, 58u, 63u, 69u}) {
    EXPECT_FALSE(Enabled(*playing, id)) << id;
    EXPECT_TRUE(Enabled(*other, id)) << id;
  }
}

// The names are chosen to trip a loose comparison: "Str" is a prefix of "Strings", and "strings"
// differs from it in case alone. Command 58 stands for the first partition, so 59 picks "Str" and
// makes that partition's staff the active one.
TEST_F(ScoreWindowTest, PartitionCheckMarksMatchExactly) {
  TScoreWindow* window = Open(ScoreOf({"Strings", "Str", "strings"}, 1));
  TScoreEdit& edit = window->GetEditor();
  EXPECT_EQ(edit.GetPartitionName(), "Strings");
  window->CmPartition(59);
  EXPECT_EQ(edit.GetPartitionName(), "Str");
  EXPECT_EQ(edit.GetActiveStaff(), window->Score().GetStaff(1));
  int check = -1;
  for (unsigned id : {58u, 59u, 60u, 63u}) {
    Enabled(*window, id, &check);
    EXPECT_EQ(check, id == 59 ? 1 : 0) << id;
  }
  // A name no staff has falls back to the first staff's partition.
  edit.SelectPartition("Nowhere");
  EXPECT_EQ(edit.GetPartitionName(), "Strings");
}

// Zooming in from 48 stops at 50 and zooming out from 4 stops at 2. A typed 7 is not used as it
// stands: it becomes 6 coming down from 12 and 8 coming up from 4, so the rounding follows the
// direction of the change. Typing the present size changes nothing and leaves the score
// unmodified.
TEST_F(ScoreWindowTest, ZoomSteps) {
  struct TCase {
    int present;
    unsigned command;
    int typed;
    int expected;
  } cases[] = {
      {48, CM_ZOOMIN, 0, 50}, {4, CM_ZOOMOUT, 0, 2}, {12, CM_ZOOM, 7, 6}, {4, CM_ZOOM, 7, 8}, {12, CM_ZOOM, 12, 12},
  };
  for (const TCase& c : cases) {
    auto score = ScoreOf({"Main", "Main", "Main", "Main"}, 3);
    score->SetScreenNotationSize(c.present);
    TScoreWindow* window = Open(std::move(score));
    TScoreEdit& edit = window->GetEditor();
    edit.SetCursor(3);
    // Scrolled down first, because a changed size must bring the vertical offset back to 0 while
    // the insertion point stays at item 3.
    edit.ScrollVertically(1000);
    if (c.command == CM_ZOOM)
      WhenOpen<TZoomDlg>([&](TZoomDlg& dialog) {
        static_cast<TEditNumber*>(dialog.GetControl(TZoomDlg::IdLevel))->SetValue(c.typed);
        Click(dialog, IDOK);
      });
    edit.CmZoom(c.command);
    EXPECT_EQ(window->GetScore()->GetScreenNotationSize(), c.expected) << c.present << " " << c.command;
    if (c.expected != c.present) {
      EXPECT_TRUE(window->IsModified());
      EXPECT_EQ(edit.GetState().GetInsertionPoint(), 3);
      EXPECT_EQ(edit.GetVerticalOffset(), 0);
      EXPECT_EQ(edit.GetStaffSize(), TMusicFonts::ScreenStaffSpace(c.expected));
    } else {
      EXPECT_FALSE(window->IsModified());
    }
    window->SetModified(false);
    window->CloseWindow();
    // The closed window's objects are deleted by a queued event. Running the loop here clears them
    // away before the next case; window and edit must not be used after this.
    RunEventLoopFor(10);
  }
}

// The insertion point stays within 1 and the last index, so it never stands before the opening bar
// line at item 0. With two bars the last index is 10, and a request for 50 ends there.
TEST_F(ScoreWindowTest, SetCursorKeepsToTheStaff) {
  TScoreWindow* window = Open(ScoreOf({"Main"}, 2));
  TScoreEdit& edit = window->GetEditor();
  const int last = edit.GetActiveStaff()->GetLastIndex();
  struct TCase {
    int index, expected;
  } cases[] = {{-5, 1}, {0, 1}, {4, 4}, {last, last}, {last + 40, last}};
  for (const TCase& c : cases) {
    edit.SetCursor(c.index);
    EXPECT_EQ(edit.GetState().GetInsertionPoint(), c.expected) << c.index;
    EXPECT_FALSE(edit.GetState().HasSelection());
  }
  edit.SetCursor(2);
  // The second argument extends: the anchor stays at 2 and the selection covers items 2, 3 and 4,
  // hence the count of 3.
  edit.SetCursor(5, true);
  EXPECT_EQ(edit.GetState().GetAnchor(), 2);
  EXPECT_EQ(edit.GetState().GetSelection().GetCount(), 3);
  // Moving without extending drops the selection and steps from the insertion point, 5 to 4, not
  // from the anchor.
  edit.MoveCursorBy(-1, false);
  EXPECT_FALSE(edit.GetState().HasSelection());
  EXPECT_EQ(edit.GetState().GetInsertionPoint(), 4);
}

// An empty staff reports 1 percent rather than 0, and 11990 items count as 100 percent.
TEST(ScoreEditStatus, CapacityPercent) {
  TMusicStaff empty;
  EXPECT_EQ(StaffCapacityPercent(empty), 1);
  TMusicStaff full;
  auto score = ScoreOf({"P"}, 1);
  const TMusicStaff& model = *score->GetStaff(0);
  std::vector<std::unique_ptr<TNotatedItem>> items;
  items.push_back(TNotatedItem::Clone(*model.GetItem(0)));
  // The staff is the opening bar line, 11988 copies of one note and the closing bar line. The loop
  // stops at 11989 items to leave room for the last one. Items are cloned because the model staff
  // keeps its own.
  while (items.size() < 11989)
    items.push_back(TNotatedItem::Clone(*model.GetItem(1)));
  items.push_back(TNotatedItem::Clone(*model.GetItem(model.GetLastIndex())));
  ASSERT_TRUE(full.SetItems(std::move(items)));
  ASSERT_EQ(full.GetItemCount(), 11990);
  EXPECT_EQ(StaffCapacityPercent(full), 100);
  full.SetPartition("Band");
  full.SetName("Horn");
  EXPECT_EQ(StaffStatusText(full), "[100%] Band:Horn");
}

// The comparison is strict: a step that left the first shown item unchanged would fail. Twenty
// bars give the twelve steps room before the end of the staff.
TEST_F(ScoreWindowTest, ALineStepScrollsAtLeastOneNote) {
  TScoreWindow* window = Open(ScoreOf({"Main"}, 20));
  TScoreEdit& edit = window->GetEditor();
  int first = edit.FirstShownItem();
  for (int step = 0; step < 12; ++step) {
    edit.EvHScroll(TScrollCode::LineDown);
    const int now = edit.FirstShownItem();
    EXPECT_GT(now, first) << step;
    first = now;
  }
  edit.EvHScroll(TScrollCode::LineUp);
  EXPECT_LT(edit.FirstShownItem(), first);
}

// A child process saves a large score over a small one and is killed after a varying delay.
// Whatever the moment, the file must read back as the complete old score with one staff or the
// complete new one with four.
TEST_F(ScoreWindowTest, ASaveKilledMidwayLeavesThePreviousFileWhole) {
  // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char dir[] = "/tmp/qv-scorewin-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/Big.qvr";
  auto small = ScoreOf({"Main"}, 1);
  ASSERT_TRUE(WriteScoreFile(path, *small));
  std::ifstream before(path, std::ios::binary);
  // The extra parentheses around the iterator keep the line from being parsed as a function
  // declaration.
  const std::string old((std::istreambuf_iterator<char>(before)), {});
  auto big = ScoreOf({"A", "B", "C", "D"}, 600);
  for (int delay : {0, 1, 3, 8}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      WriteScoreFile(path, *big);
      // _exit ends the child without running exit handlers or flushing buffers copied from the
      // parent, and keeps it from carrying on with the parent's tests.
      _exit(0);
    }
    usleep(static_cast<useconds_t>(delay * 1000));
    // SIGKILL cannot be caught, so the child gets no chance to tidy up. If it has already
    // finished, it remains as a zombie until waitpid and its process id is still valid.
    kill(child, SIGKILL);
    int status = 0;
    // The file is read after the child is gone, so no write can still be under way.
    waitpid(child, &status, 0);
    TScoreFileResult result;
    std::unique_ptr<TMusicScore> read = ReadScoreFile(path, result);
    ASSERT_TRUE(read) << "delay " << delay;
    const int staves = read->GetStaffCount();
    EXPECT_TRUE(staves == 1 || staves == 4) << staves;
    // Once a child has finished its save, later rounds start from the four-staff file; the byte
    // comparison therefore applies just while the old score is still there.
    if (staves == 1) {
      std::ifstream after(path, std::ios::binary);
      EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), old);
    }
  }
  std::system(("rm -rf " + std::string(dir)).c_str());
}

// The file on disk has one bar and the score in the window two, so the item counts tell which of
// them a file holds. The score is marked as being of an older format, which makes Save ask before
// it overwrites.
TEST_F(ScoreWindowTest, SaveAsksAboutOlderFilesAndKeepsABackup) {
  char dir[] = "/tmp/qv-scorewin-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/Old.qvr";
  auto first = ScoreOf({"Main"}, 1);
  ASSERT_TRUE(WriteScoreFile(path, *first));
  auto score = ScoreOf({"Main"}, 2);
  score->SetOlderFormat(true);
  TScoreWindow* window = Open(std::move(score), path);
  // Open clears the modified flag, so it is set again here; a refused save must leave it set.
  window->SetModified(true);
  TScriptedBoxes boxes;
  AppOptions[TOption::SaveBackups] = 1;
  for (int answer : {IDNO, IDCANCEL}) {
    boxes.Answer = answer;
    EXPECT_FALSE(window->Save()) << answer;
    EXPECT_TRUE(window->IsModified());
  }
  TScoreFileResult result;
  // After both refusals the file still holds the one-bar score.
  EXPECT_EQ(ReadScoreFile(path, result)->GetStaff(0)->GetItemCount(), first->GetStaff(0)->GetItemCount());
  boxes.Answer = IDYES;
  EXPECT_TRUE(window->Save());
  EXPECT_FALSE(window->IsModified());
  EXPECT_EQ(ReadScoreFile(path, result)->GetStaff(0)->GetItemCount(), window->GetScore()->GetStaff(0)->GetItemCount());
  // The backup holds what the file contained just before the confirmed save, the one-bar score.
  std::unique_ptr<TMusicScore> backup = ReadScoreFile(ScoreBackupPath(path), result);
  ASSERT_TRUE(backup);
  EXPECT_EQ(backup->GetStaff(0)->GetItemCount(), first->GetStaff(0)->GetItemCount());
  std::system(("rm -rf " + std::string(dir)).c_str());
}

TEST_F(ScoreWindowTest, ThePlayHighlightFollowsARepeatBack) {
  auto score = ScoreOf({"Main"}, 4);
  // Bars of four notes and a bar line: the bar line at item 5 sends play back to item 1 once.
  auto* close = dynamic_cast<TBarLineData*>(score->GetStaff(0)->GetItem(5));
  ASSERT_NE(close, nullptr);
  // The 2 is the number of times the bar is played in all, so there is one jump back.
  close->Set(BarLocalRepeatClose, 2);
  TScoreWindow* window = Open(std::move(score));
  TScoreEdit& edit = window->GetEditor();
  const int quarter = edit.GetActiveStaff()->GetItem(1)->GetDuration();
  ASSERT_GT(quarter, 0);
  edit.StartPlayHighlight(0);
  std::vector<int> played;
  for (int beat = 0; beat < 12; ++beat) {
    // Half a quarter is added so that each position falls in the middle of a beat, clear of the
    // boundary between two notes.
    edit.ShowPlayPosition(beat * quarter + quarter / 2);
    played.push_back(edit.GetPlayHighlight(0));
  }
  // Beats 0 to 3 and 4 to 7 both light items 1 to 4; beat 8 goes on after the bar line, at item 6.
  EXPECT_EQ(played, (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4, 6, 7, 8, 9}));
  edit.EndPlayHighlight();
  EXPECT_EQ(edit.GetPlayHighlight(0), -1);
}

// Compares a picture of the staff without a selection to one with items 2 to 4 selected: inside
// the selection's rectangle the colours must be inverted, and to the right of it pixels must be
// unchanged.
TEST_F(ScoreWindowTest, TheSelectionIsPaintedInvertedOverTheStaff) {
  TScoreWindow* window = Open(ScoreOf({"Main"}, 3));
  TScoreEdit& edit = window->GetEditor();
  edit.SetActiveLook(true);
  edit.SetCursor(2);
  const QImage plain = edit.GetWidget()->grab().toImage();
  edit.SetCursor(5, true);
  const QImage selected = edit.GetWidget()->grab().toImage();
  const TRect band = edit.SelectionRect(2, 5);
  ASSERT_LT(band.left, band.right);
  ASSERT_LT(band.top, band.bottom);
  int inverted = 0, same = 0, sampled = 0;
  // Samples every third pixel, one pixel in from the edges. A sample counts as inverted when both
  // its red and its green value are the complement of the plain picture's.
  for (int y = band.top + 1; y < band.bottom - 1; y += 3)
    for (int x = band.left + 1; x < band.right - 1; x += 3) {
      ++sampled;
      const QRgb a = plain.pixel(x, y), b = selected.pixel(x, y);
      inverted += (qRed(a) ^ 0xff) == qRed(b) && (qGreen(a) ^ 0xff) == qGreen(b) ? 1 : 0;
    }
  // The bound on the width keeps the reads inside the picture when the selection ends near its
  // right edge.
  for (int x = band.right + 2; x < band.right + 40 && x < plain.width(); ++x)
    same += plain.pixel(x, band.top + 2) == selected.pixel(x, band.top + 2) ? 1 : 0;
  EXPECT_EQ(inverted, sampled);
  EXPECT_GT(same, 0);
  // Collapsing the selection where it began paints the staff as it was.
  edit.SetCursor(2);
  EXPECT_EQ(edit.GetWidget()->grab().toImage(), plain);
}

TEST_F(ScoreWindowTest, GrowingTheWindowWhileScrolledDownPullsTheViewDown) {
  TScoreWindow* window = Open(ScoreOf({"Main", "Main", "Main", "Main", "Main", "Main"}, 2));
  TScoreEdit& edit = window->GetEditor();
  edit.EvSize(TSize{500, 150});
  edit.ScrollVertically(120);
  const int scrolled = edit.GetVerticalOffset();
  // The offset is negative when scrolled down. It must be beyond -60 so that growing by 50 does
  // not already reach 0, where the limit would hide the exact shift.
  ASSERT_LT(scrolled, -60);
  edit.EvSize(TSize{500, 200});
  // The view moves by the height gained: from an offset of -120, growing from 150 to 200 gives
  // -70.
  EXPECT_EQ(edit.GetVerticalOffset(), std::min(scrolled + 50, 0));
  edit.EvSize(TSize{500, 900});
  EXPECT_EQ(edit.GetVerticalOffset(), 0);
}

// Colour options are held to 0 through 5, so 9 is drawn as 5 and -3 as 0. A stored size of 0 or -8
// is used as 2 and zooms in to 6. A stored 200 is used as 50 and stays 200, because there is
// nothing larger to go to.
TEST_F(ScoreWindowTest, SizesAndColoursOutsideTheirRangesAreKeptInside) {
  AppOptions[TOption::ActiveStaffColor] = 9;
  AppOptions[TOption::InactiveStaffColor] = -3;
  // The size used, and the size stored after a zoom in from it (nothing changes when the size in use is
  // already the largest).
  struct TCase {
    int stored, used, zoomed;
  } cases[] = {{0, 2, 6}, {-8, 2, 6}, {200, 50, 200}, {12, 12, 16}};
  for (const TCase& c : cases) {
    auto score = ScoreOf({"Main", "Main"}, 1);
    score->SetScreenNotationSize(c.stored);
    TScoreWindow* window = Open(std::move(score));
    TScoreEdit& edit = window->GetEditor();
    EXPECT_EQ(edit.GetStaffSize(), TMusicFonts::ScreenStaffSpace(c.used)) << c.stored;
    edit.SetActiveLook(false);
    edit.SetActiveLook(true);
    EXPECT_EQ(edit.GetActiveLine()->GetColor(), 5);
    EXPECT_EQ(edit.GetLayout().GetStaffInfo(1)->GetColor(), 0);
    // A zoom through the command route of the control.
    edit.EvCommand(CM_ZOOMIN);
    EXPECT_EQ(window->GetScore()->GetScreenNotationSize(), c.zoomed) << c.stored;
    window->SetModified(false);
    window->CloseWindow();
    RunEventLoopFor(10);
  }
}

} // namespace

namespace {

TEST_F(ScoreWindowTest, TheLyricsCommandOpensTheDialogOnTheActiveStaffWhenNothingIsSelected) {
  TScoreWindow* window = Open(ScoreOf({"Main", "Bass"}, 2));
  TScoreEdit& edit = window->GetEditor();
  // Builds a fresh command state for each question, so no answer is left over from the one before.
  const auto enabled = [&edit] {
    TCommandState state(CmdLyrics);
    edit.EvCommandEnable(state);
    return state.Enabled;
  };
  edit.SetActiveLook(true);
  edit.SetCursor(2);
  EXPECT_TRUE(enabled());
  edit.SetCursor(4, true);
  EXPECT_FALSE(enabled()) << "with a selection";
  // Drops the selection first, so that the refusal that follows can come from the inactive look
  // alone.
  edit.SetCursor(4);
  edit.SetActiveLook(false);
  EXPECT_FALSE(enabled()) << "with the inactive look";
  edit.SetActiveLook(true);

  // The second staff is made active so that a dialog opened on the first staff would be noticed.
  ASSERT_TRUE(edit.SelectStaff(1));
  const TMusicStaff* opened = nullptr;
  WhenOpen<TMainLyricDlg>([&opened](TMainLyricDlg& dialog) {
    // Notes which staff object the dialog works on. The pointer is compared after the dialog has
    // closed, which holds because the staff belongs to the window's score.
    opened = &dialog.GetStaff();
    Click(dialog, IDCANCEL);
  });
  EXPECT_TRUE(edit.EvCommand(CmdLyrics));
  EXPECT_EQ(opened, window->GetScore()->GetStaff(1));
}

} // namespace
