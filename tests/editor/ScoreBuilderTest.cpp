/*
 * Drives the score builder dialog through its real widgets and checks the list rows, the score,
 * the undo history and what the host is told. A script passed to RunWith works the open dialog and
 * copies what it sees into locals, which are compared after the dialog has closed. Each script
 * therefore ends with the click that closes it. Nested staff and patch dialogs are answered by
 * handlers registered with WhenOpen before the click that opens them. The score, undo manager and
 * host belong to the fixture, so the dialog's edits can be read from them afterwards.
 */
#include "editor/ScoreBuilder.h"
#include "editor/EditHost.h"
#include "editor/EditState.h"
#include "editor/EditUndo.h"
#include "editor/PatchDialog.h"
#include "editor/PatchList.h"
#include "editor/StaffDialog.h"
#include "editor/UndoActionMgr.h"
#include "ntn/MusicScore.h"

#include "DialogDriver.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Records the calls the editor makes on its host, in order, so that tests can check both that a
// call came and what it followed. Partition names are appended to their entry, giving for example
// "partition:Brass".
class TBuilderHost : public TEditHost {
public:
  void Refresh() override { log.push_back("refresh"); }
  void RebuildStaffViews() override { log.push_back("rebuild"); }
  void SelectPartition(const std::string& partition) override { log.push_back("partition:" + partition); }
  std::vector<std::string> log;
};

class ScoreBuilderTest : public ::testing::Test {
protected:
  void SetUp() override { PatchListCache().SetPath({}); }

  std::vector<std::string> Rows(const TScoreBuilderDlg& dialog) {
    return ItemsOf(WidgetOf<QListWidget>(dialog, TScoreBuilderDlg::IdList));
  }
  bool CancelEnabled(const TScoreBuilderDlg& dialog) { return WidgetOf<QPushButton>(dialog, IDCANCEL)->isEnabled(); }
  void SelectRow(const TScoreBuilderDlg& dialog, int row) {
    WidgetOf<QListWidget>(dialog, TScoreBuilderDlg::IdList)->setCurrentRow(row);
  }

  // The third name is Latin-1, where \xe9 is a single byte. List rows and message texts come back
  // in UTF-8, so expectations on them spell it "Café", while StaffNames is compared with the raw
  // byte. The score, host and undo manager must stay declared before the state, which is
  // constructed from them.
  std::unique_ptr<TMusicScore> score = ScoreOfStaves({"Flute", "Oboe", "Caf\xe9"});
  TBuilderHost host;
  TUndoActionMgr undo{10};
  TEditState state{*score, undo, host};
};

TEST_F(ScoreBuilderTest, TheListShowsARowPerStaff) {
  score->GetStaff(1)->SetMuted(true);
  TScoreBuilderDlg dialog(nullptr, state, 1);
  std::vector<std::string> rows;
  int selected = -1;
  RunWith(dialog, [&] {
    rows = Rows(dialog);
    selected = WidgetOf<QListWidget>(dialog, TScoreBuilderDlg::IdList)->currentRow();
    Click(dialog, IDCANCEL);
  });
  // A row reads partition:name, mute as Y or N, port, channel and patch, separated by tabs, with
  // one more column after them. Port and channel are shown counting from one, so a stored 0
  // appears as 01; a staff without a chosen patch shows three dashes.
  EXPECT_EQ(rows, (std::vector<std::string>{"Standard:Flute\tN\t01\t01\t---\t+0", "Standard:Oboe\tY\t01\t01\t---\t+0",
                                            "Standard:Café\tN\t01\t01\t---\t+0"}));
  EXPECT_EQ(selected, 0);
}

// Passing 0 as the last constructor argument opens the builder with Cancel already disabled; the
// tests that pass 1 start with it enabled.
TEST_F(ScoreBuilderTest, ANewSongOpensWithCancelDisabledAndRemoveNeedsTwoStaves) {
  auto single = ScoreOfStaves({"Piano"});
  TEditState newSong(*single, undo, host);
  TScriptedMessageBoxes boxes;
  TScoreBuilderDlg dialog(nullptr, newSong, 0);
  // Locals start with the value the test does not expect, so a script that never ran would fail
  // the test instead of passing unnoticed.
  bool cancel = true, remove = true;
  RunWith(dialog, [&] {
    cancel = CancelEnabled(dialog);
    remove = WidgetOf<QPushButton>(dialog, TScoreBuilderDlg::IdRemove)->isEnabled();
    // Called directly because a click on the disabled button would not reach the handler. With one
    // staff left the handler itself must return before it asks for confirmation.
    dialog.CmRemove();
    Click(dialog, IDOK);
  });
  EXPECT_FALSE(cancel);
  EXPECT_FALSE(remove);
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_EQ(single->GetStaffCount(), 1);
}

TEST_F(ScoreBuilderTest, SpaceInTheListTogglesTheSelectedStaffsMute) {
  TScoreBuilderDlg dialog(nullptr, state, 1);
  std::vector<std::string> once, twice;
  bool cancel = true;
  RunWith(dialog, [&] {
    SelectRow(dialog, 1);
    QWidget* list = WidgetOf<QListWidget>(dialog, TScoreBuilderDlg::IdList);
    Key(list, Qt::Key_Space, QStringLiteral(" "));
    once = Rows(dialog);
    // A single mute toggle is enough to take Cancel away for the rest of the session's first
    // change.
    cancel = CancelEnabled(dialog);
    Key(list, Qt::Key_Space, QStringLiteral(" "));
    twice = Rows(dialog);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(once[1], "Standard:Oboe\tY\t01\t01\t---\t+0");
  EXPECT_EQ(once[0], "Standard:Flute\tN\t01\t01\t---\t+0");
  EXPECT_EQ(twice[1], "Standard:Oboe\tN\t01\t01\t---\t+0");
  EXPECT_FALSE(cancel);
  // Mute and instrument changes rebuild their row only: the view keeps its partition.
  EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "partition:"), 0);
}

TEST_F(ScoreBuilderTest, MuteWithNothingSelectedDoesNothing) {
  TScoreBuilderDlg dialog(nullptr, state, 1);
  bool cancel = false;
  RunWith(dialog, [&] {
    // Qt's clearSelection() leaves the current row where it was, here row 0, so the mute command
    // has to go by the selection; going by the current row would mute the flute.
    WidgetOf<QListWidget>(dialog, TScoreBuilderDlg::IdList)->clearSelection();
    Click(dialog, TScoreBuilderDlg::IdMute);
    cancel = CancelEnabled(dialog);
    Click(dialog, IDCANCEL);
  });
  for (int i = 0; i < score->GetStaffCount(); ++i)
    EXPECT_FALSE(score->GetStaff(i)->IsMuted()) << i;
  EXPECT_TRUE(cancel);
}

TEST_F(ScoreBuilderTest, NewThenCancelLeavesScoreAndBuilderAsTheyWere) {
  TScoreBuilderDlg dialog(nullptr, state, 1);
  bool keptPosition = false, cancel = false;
  int staffCount = 0;
  std::vector<std::string> rows;
  RunWith(dialog, [&] {
    // The click on New does not return until the staff dialog has closed, so the handler that
    // closes it has to be registered first.
    WhenOpen<TSongPartDlg>([&](TSongPartDlg& staffDialog) {
      keptPosition = staffDialog.KeepsPosition();
      staffCount = score->GetStaffCount();
      Click(staffDialog, IDCANCEL);
    });
    Click(dialog, TScoreBuilderDlg::IdNew);
    // Both the button and the dialog's own answer must still allow Cancel: a new staff that was
    // cancelled does not count as a change.
    cancel = CancelEnabled(dialog) && dialog.IsCancelAllowed();
    rows = Rows(dialog);
    Click(dialog, IDCANCEL);
  });
  EXPECT_TRUE(keptPosition);
  EXPECT_EQ(staffCount, 4); // the new staff is in the score while its dialog is open
  EXPECT_EQ(StaffNames(*score), (std::vector<std::string>{"Flute", "Oboe", "Caf\xe9"}));
  EXPECT_TRUE(cancel);
  EXPECT_EQ(rows.size(), 3u);
  EXPECT_TRUE(host.log.empty());
}

TEST_F(ScoreBuilderTest, NewThenOkKeepsADefaultStaffAndShowsItsPartition) {
  // Staff 2 uses port 3, channel 5 and staff 0 uses port 3, channel 6. The new staff is expected
  // on port 3, channel 7: one past the highest channel in use there, not one past the last
  // staff's, which would collide with staff 0. Its row then reads 04 and 08.
  score->GetStaff(2)->SetPort(3);
  score->GetStaff(2)->SetChannel(5);
  score->GetStaff(0)->SetPort(3);
  score->GetStaff(0)->SetChannel(6);
  TScoreBuilderDlg dialog(nullptr, state, 1);
  std::vector<std::string> rows;
  bool cancel = true;
  RunWith(dialog, [&] {
    WhenOpen<TSongPartDlg>([](TSongPartDlg& staffDialog) {
      WidgetOf<QComboBox>(staffDialog, TSongPartDlg::IdPartition)->setEditText("Brass");
      Click(staffDialog, IDOK);
    });
    Click(dialog, TScoreBuilderDlg::IdNew);
    rows = Rows(dialog);
    cancel = CancelEnabled(dialog);
    Click(dialog, IDOK);
  });
  ASSERT_EQ(score->GetStaffCount(), 4);
  const TMusicStaff& added = *score->GetStaff(3);
  EXPECT_EQ(added.GetName(), "Unnamed-000");
  EXPECT_EQ(added.GetPort(), 3);
  EXPECT_EQ(added.GetChannel(), 7);
  EXPECT_EQ(added.GetUpperBoundary(), -10);
  EXPECT_EQ(added.GetLowerBoundary(), 10);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3], "Brass:Unnamed-000\tN\t04\t08\t---\t+0");
  EXPECT_FALSE(cancel);
  ASSERT_FALSE(host.log.empty());
  EXPECT_EQ(host.log.front(), "partition:Brass");
}

TEST_F(ScoreBuilderTest, EditThenCancelStillDisablesCancel) {
  TScoreBuilderDlg dialog(nullptr, state, 1);
  bool cancel = true;
  int editedRow = -1;
  RunWith(dialog, [&] {
    SelectRow(dialog, 2);
    WhenOpen<TSongPartDlg>([&](TSongPartDlg& staffDialog) {
      editedRow = WidgetOf<QComboBox>(staffDialog, TSongPartDlg::IdPosition)->currentIndex();
      Click(staffDialog, IDCANCEL);
    });
    Click(dialog, TScoreBuilderDlg::IdEdit);
    // Joined with "or", so the later check for false needs both the button and the dialog to
    // refuse Cancel. Unlike New, Edit counts as a change even if its dialog is cancelled.
    cancel = CancelEnabled(dialog) || dialog.IsCancelAllowed();
    Click(dialog, IDOK);
  });
  EXPECT_EQ(editedRow, 2);
  EXPECT_FALSE(cancel);
}

TEST_F(ScoreBuilderTest, EditMovingAStaffRefillsTheList) {
  TScoreBuilderDlg dialog(nullptr, state, 1);
  std::vector<std::string> rows;
  RunWith(dialog, [&] {
    SelectRow(dialog, 2);
    WhenOpen<TSongPartDlg>([](TSongPartDlg& staffDialog) {
      // Position 0 moves the last staff to the front and shifts the other two down by one, so
      // updating only the edited row would leave the list out of step with the score.
      Choose(staffDialog, TSongPartDlg::IdPosition, 0);
      Click(staffDialog, IDOK);
    });
    Click(dialog, TScoreBuilderDlg::IdEdit);
    rows = Rows(dialog);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(StaffNames(*score), (std::vector<std::string>{"Caf\xe9", "Flute", "Oboe"}));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "Standard:Café\tN\t01\t01\t---\t+0");
}

TEST_F(ScoreBuilderTest, RemoveAsksFirstAndStopsAtOneStaff) {
  TScriptedMessageBoxes boxes;
  // Answers are used in order, one per Remove click: the first refuses and leaves three staves,
  // the next two confirm and bring the count to two and then one.
  boxes.Answers = {IDCANCEL, IDOK, IDOK};
  TScoreBuilderDlg dialog(nullptr, state, 1);
  std::vector<std::string> afterNo, afterYes;
  bool removeAtTwo = false, removeAtOne = true;
  RunWith(dialog, [&] {
    SelectRow(dialog, 1);
    Click(dialog, TScoreBuilderDlg::IdRemove);
    afterNo = StaffNames(*score);
    Click(dialog, TScoreBuilderDlg::IdRemove);
    afterYes = StaffNames(*score);
    removeAtTwo = WidgetOf<QPushButton>(dialog, TScoreBuilderDlg::IdRemove)->isEnabled();
    // No row is selected again here. After Oboe is gone the selection rests on the staff that
    // followed it, as the third message shows by naming Café.
    Click(dialog, TScoreBuilderDlg::IdRemove);
    removeAtOne = WidgetOf<QPushButton>(dialog, TScoreBuilderDlg::IdRemove)->isEnabled();
    Click(dialog, IDOK);
  });
  EXPECT_EQ(afterNo, (std::vector<std::string>{"Flute", "Oboe", "Caf\xe9"}));
  EXPECT_EQ(afterYes, (std::vector<std::string>{"Flute", "Caf\xe9"}));
  EXPECT_TRUE(removeAtTwo);
  EXPECT_FALSE(removeAtOne);
  EXPECT_EQ(score->GetStaffCount(), 1);
  ASSERT_EQ(boxes.Shown.size(), 3u);
  EXPECT_EQ(boxes.Shown[0].Text,
            "Part: Oboe\n\nDo you really wish to delete this part?\nWarning: This cannot be undone later.");
  EXPECT_EQ(boxes.Shown[0].Caption, "Part Deletion Confirmation");
  EXPECT_EQ(boxes.Shown[0].Style, MB_OKCANCEL | MB_ICONQUESTION);
  // The length counts bytes: six for "Part: ", three for "Caf", two for the accented letter in
  // UTF-8 and one for the line break make 12.
  EXPECT_EQ(boxes.Shown[2].Text.substr(0, 12), "Part: Café\n");
}

TEST_F(ScoreBuilderTest, TheInstrumentShowsInTheRow) {
  TScoreBuilderDlg dialog(nullptr, state, 1);
  std::vector<std::string> rows;
  RunWith(dialog, [&] {
    SelectRow(dialog, 0);
    WhenOpen<TPatchDlg>([](TPatchDlg& patches) {
      WidgetOf<QListWidget>(patches, TPatchDlg::IdPatchList)->setCurrentRow(5);
      Click(patches, IDOK);
    });
    Click(dialog, TScoreBuilderDlg::IdInstrument);
    rows = Rows(dialog);
    Click(dialog, IDOK);
  });
  // The patch number equals the row in the patch list and is shown as stored, padded to three
  // digits: row 5 gives 005, without the one added to port and channel.
  EXPECT_EQ(score->GetStaff(0)->GetPatch(), 5);
  EXPECT_EQ(rows[0], "Standard:Flute\tN\t01\t01\t005\t+0");
}

// Every way of closing the builder after a change ends it as "Done", so the undo history (whose steps name
// staves by index) goes with it.
TEST_F(ScoreBuilderTest, ClosingAfterAChangeTakesTheDonePath) {
  const struct {
    const char* how;
    bool change;
    int result;
  } cases[] = {{"escape", true, 1}, {"close box", true, 1}, {"cancel command", true, 1},
               {"done", false, 1},  {"escape", false, 0},   {"cancel command", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.how << (c.change ? " after a change" : ""));
    host.log.clear();
    undo.Clear();
    // Plants one undo step, so the count after closing tells whether the history was dropped (0)
    // or kept (1).
    RecordUndo(state, UndoStaffWide, CmdLyrics, 0);
    state.SetModified(false);
    score->SetBarNumberStyle(0);
    ASSERT_EQ(undo.GetUndoCount(), 1);
    WhenOpen<TScoreBuilderDlg>([&](TScoreBuilderDlg& dialog) {
      // The style is picked in every case but reaches the score only on the Done path. By itself
      // it does not count as a change: Escape without the mute click still returns 0 and leaves
      // the style at 0.
      Choose(dialog, TScoreBuilderDlg::IdBarNumberStyle, 2);
      if (c.change)
        Click(dialog, TScoreBuilderDlg::IdMute);
      const std::string how = c.how;
      if (how == "escape")
        Key(dialog.GetWidget(), Qt::Key_Escape);
      else if (how == "close box")
        dialog.GetWidget()->close();
      else if (how == "cancel command")
        dialog.SendMessage(WM_COMMAND, MakeCommandParam(IDCANCEL, 0), 0);
      else
        Click(dialog, IDOK);
    });
    EXPECT_EQ(RunScoreBuilder(nullptr, state, 1), c.result);
    EXPECT_EQ(undo.GetUndoCount(), c.result ? 0 : 1);
    EXPECT_EQ(state.IsModified(), c.result == 1);
    EXPECT_EQ(score->GetBarNumberStyle(), c.result ? 2 : 0);
    // Only the last two entries matter, rebuild and then refresh, since the change itself may log
    // calls earlier. The size is tested first because size() - 2 would wrap around on a shorter
    // log.
    EXPECT_EQ(host.log.size() >= 2 && host.log[host.log.size() - 2] == "rebuild" && host.log.back() == "refresh",
              c.result == 1);
    // The cases share one score, and the mute click toggles, so staff 0 is put back before the
    // next round.
    score->GetStaff(0)->SetMuted(false);
  }
}

TEST_F(ScoreBuilderTest, TheFirstBarNumberIsCheckedAndStoredOnDone) {
  score->SetBarNumberStart(1);
  TScriptedMessageBoxes boxes;
  TScoreBuilderDlg dialog(nullptr, state, 1);
  bool openAfterDone = false;
  std::string shown;
  RunWith(dialog, [&] {
    auto* first = WidgetOf<QLineEdit>(dialog, TScoreBuilderDlg::IdFirstBar);
    shown = first->text().toStdString();
    // 1001 is refused with a message and the builder stays open; 1000 is accepted by the same
    // dialog, which puts the upper limit at 1000. The single message box shows that the second
    // Done raised no complaint.
    first->setText("1001");
    Click(dialog, IDOK);
    openAfterDone = IsOpen(dialog);
    first->setText("1000");
    Click(dialog, IDOK);
  });
  EXPECT_EQ(shown, "1");
  EXPECT_TRUE(openAfterDone);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(score->GetBarNumberStart(), 1000);
}

} // namespace
