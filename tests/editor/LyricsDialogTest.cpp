/*
 * Runs the lyrics dialog on a one-staff score and checks what it shows, stores, refuses and
 * undoes. Each test prepares the staff's lyrics and boundaries, then acts on the open dialog from
 * a callback that copies values into locals, which are checked once the dialog has closed. Tab 0
 * holds the line count and the reserved room, and the tabs after it hold one lyric line each. The
 * score, undo manager and host are shared through the edit state, so one OK can be followed into
 * all three.
 */
#include "editor/LyricsDialog.h"
#include "editor/EditHost.h"
#include "editor/EditState.h"
#include "editor/EditUndo.h"
#include "editor/UndoActionMgr.h"
#include "ntn/Lyrics.h"
#include "ntn/MusicScore.h"
#include "shell/StatusHints.h"

#include "DialogDriver.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

// Counts rebuild requests, so a test can tell that one OK asks for exactly one.
class TLyricsHost : public TEditHost {
public:
  void RebuildStaffViews() override { ++rebuilds; }
  int rebuilds = 0;
};

class TRecordingHints : public TStatusHints {
public:
  // Installs itself as the current status hints and keeps the one it replaces, which the
  // destructor puts back. Later tests therefore do not reach a destroyed recorder.
  TRecordingHints() : m_previous(SetStatusHints(this)) {}
  ~TRecordingHints() override { SetStatusHints(m_previous); }
  void SetHintId(unsigned id) override { ids.push_back(id); }
  void ContextHelp() override {}
  void ClearHint() override {}
  // Declared before m_previous, so the vector is already built when the constructor registers this
  // object.
  std::vector<unsigned> ids;

private:
  TStatusHints* m_previous;
};

class LyricsDialogTest : public ::testing::Test {
protected:
  TMusicStaff& Staff() { return *score->GetStaff(0); }
  // Gives the staff these lines of text.
  void SetLines(std::initializer_list<const char*> lines) {
    // An empty list still gives the staff a lyrics object, with no lines in it, rather than none
    // at all.
    auto lyrics = std::make_unique<TStaffLyrics>();
    for (const char* text : lines) {
      auto line = std::make_unique<TLyricText>();
      line->GetFromEdit({text});
      lyrics->Add(std::move(line));
    }
    Staff().SetLyrics(std::move(lyrics));
  }
  // A staff without lyrics and one with zero lines both give an empty vector; a test that must
  // tell them apart checks GetLyrics itself. Each stored line comes back ending in "\r\n".
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    if (const TStaffLyrics* lyrics = Staff().GetLyrics())
      for (int i = 0; i < lyrics->GetCount(); ++i)
        lines.push_back(lyrics->GetLine(i)->PutToEdit());
    return lines;
  }
  static QPlainTextEdit* EditOf(const TMainLyricDlg& dialog, int line) {
    return WidgetOf<QPlainTextEdit>(*dialog.GetLyricPage(line), TLyricXPage::IdText);
  }
  static std::vector<bool> EnabledTabs(const TMainLyricDlg& dialog) {
    std::vector<bool> enabled;
    for (int tab = 0; tab <= TMainLyricDlg::MaxLines; ++tab)
      enabled.push_back(dialog.Tab->IsTabEnabled(tab));
    return enabled;
  }

  // The state refers to the score, the undo manager and the host, so it must stay declared after
  // them: members are built in this order and destroyed in reverse.
  std::unique_ptr<TMusicScore> score = ScoreOfStaves({"Voice"});
  TLyricsHost host;
  TUndoActionMgr undo{10};
  TEditState state{*score, undo, host};
};

TEST_F(LyricsDialogTest, AStaffWithoutLyricsOpensOnTheConfigurationWithTheLyricTabsDisabled) {
  TMainLyricDlg dialog(nullptr, state);
  std::vector<std::string> counts;
  int count = -1, current = -1;
  std::vector<bool> enabled;
  RunWith(dialog, [&] {
    // The row index equals the number of lines, with row 0 for none.
    auto* combo = WidgetOf<QComboBox>(*dialog.GetDataPage(), TLyricDataPage::IdLineCount);
    counts = ItemsOf(combo);
    count = combo->currentIndex();
    current = dialog.Tab->GetCurrent();
    enabled = EnabledTabs(dialog);
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(counts,
            (std::vector<std::string>{"<None>", "1 Lyric Line", "2 Lyric Lines", "3 Lyric Lines", "4 Lyric Lines",
                                      "5 Lyric Lines", "6 Lyric Lines", "7 Lyric Lines", "8 Lyric Lines"}));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(current, 0);
  EXPECT_EQ(enabled, (std::vector<bool>{true, false, false, false, false, false, false, false, false}));
  // The ampersand marks the tab's keyboard mnemonic, here the line's digit.
  EXPECT_EQ(dialog.Tab->GetEntry(1).Title, "Lyric &1");
  EXPECT_EQ(dialog.Tab->GetEntry(8).Title, "&8");
}

// Each line added or removed moves the reserved room by 4, held within 8 to 60. From 12, two new
// lines give 20; from 56 they would give 64 and stop at 60. Going from three lines to one takes 30
// to 22, and dropping the only line takes 10 to 6, raised to 8.
TEST_F(LyricsDialogTest, ChoosingALineCountEnablesItsTabsAndMovesTheReservedRoom) {
  const struct {
    int lower;
    std::initializer_list<const char*> lines;
    int chosen;
    const char* reserved;
  } cases[] = {{12, {}, 2, "20"}, {56, {}, 2, "60"}, {30, {"a", "b", "c"}, 1, "22"}, {10, {"a"}, 0, "8"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lower << " to " << c.chosen);
    Staff().SetBoundaries(-12, c.lower);
    SetLines(c.lines);
    TMainLyricDlg dialog(nullptr, state);
    std::vector<bool> enabled;
    std::string reserved;
    RunWith(dialog, [&] {
      // With lyrics present the dialog opens on a lyric tab, so the configuration page is selected
      // first.
      dialog.SelectPage(0);
      Choose(*dialog.GetDataPage(), TLyricDataPage::IdLineCount, c.chosen);
      enabled = EnabledTabs(dialog);
      reserved = WidgetOf<QLineEdit>(*dialog.GetDataPage(), TLyricDataPage::IdReserved)->text().toStdString();
      Click(dialog, IDCANCEL);
    });
    for (int tab = 1; tab <= TMainLyricDlg::MaxLines; ++tab)
      EXPECT_EQ(enabled[tab], tab <= c.chosen) << tab;
    EXPECT_EQ(reserved, c.reserved);
    EXPECT_EQ(Staff().GetLowerBoundary(), c.lower); // cancelled: the staff as it was
  }
}

TEST_F(LyricsDialogTest, AStaffWithThreeLinesOpensOnTheThirdTab) {
  SetLines({"one", "two", "three"});
  TMainLyricDlg dialog(nullptr, state);
  int current = -1;
  std::string third;
  RunWith(dialog, [&] {
    current = dialog.Tab->GetCurrent();
    third = EditOf(dialog, 2)->toPlainText().toStdString();
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(current, 3);
  EXPECT_EQ(third, "three\n");
}

// Starting from 24, keeping one of three lines removes two and gives 24 - 8 = 16; keeping none
// gives 24 - 12 = 12. The text typed for the second line is dropped with it.
TEST_F(LyricsDialogTest, FewerLinesDeleteTheLastOnesWithTheirTextAndNoneDeletesTheLyrics) {
  for (const int chosen : {1, 0}) {
    SCOPED_TRACE(chosen);
    SetLines({"one", "two", "three"});
    Staff().SetBoundaries(-12, 24);
    // Both rounds share the fixture's host, so the count from the first must be cleared.
    host.rebuilds = 0;
    TMainLyricDlg dialog(nullptr, state);
    const int result = RunWith(dialog, [&] {
      EditOf(dialog, 0)->setPlainText("first line");
      EditOf(dialog, 1)->setPlainText("kept in the page only");
      dialog.SelectPage(0);
      Choose(*dialog.GetDataPage(), TLyricDataPage::IdLineCount, chosen);
      Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    if (chosen == 1)
      EXPECT_EQ(Lines(), (std::vector<std::string>{"first line\r\n"}));
    else
      EXPECT_EQ(Staff().GetLyrics(), nullptr);
    EXPECT_EQ(Staff().GetLowerBoundary(), chosen == 1 ? 16 : 12);
    EXPECT_EQ(Staff().GetUpperBoundary(), -12);
    EXPECT_EQ(host.rebuilds, 1);
  }
}

TEST_F(LyricsDialogTest, NewLinesAreAddedAndTakeTheirPagesText) {
  SetLines({"one"});
  TMainLyricDlg dialog(nullptr, state);
  RunWith(dialog, [&] {
    dialog.SelectPage(0);
    Choose(*dialog.GetDataPage(), TLyricDataPage::IdLineCount, 3);
    EditOf(dialog, 2)->setPlainText("three lit-tle words\n\nand more");
    Click(dialog, IDOK);
  });
  // The second line was added but never typed in, so it is stored as a lone line end. Inner blank
  // lines are kept, and each "\n" from the edit becomes "\r\n".
  EXPECT_EQ(Lines(), (std::vector<std::string>{"one\r\n", "\r\n", "three lit-tle words\r\n\r\nand more\r\n"}));
}

TEST_F(LyricsDialogTest, TextCrossesTheEditInCodePage1252) {
  SetLines({"Caf\xe9 au lait"});
  TMainLyricDlg dialog(nullptr, state);
  std::string shown;
  RunWith(dialog, [&] {
    shown = EditOf(dialog, 0)->toPlainText().toStdString();
    EditOf(dialog, 0)->setPlainText(QString::fromUtf8("Crè-me brû-lée €5"));
    Click(dialog, IDOK);
  });
  EXPECT_EQ(shown, "Café au lait\n");
  // The e and the 5 are written as \x65 and \x35 because a hex escape swallows any hex digits that
  // follow it. The euro sign is byte 80 in code page 1252.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Cr\xe8-me br\xfb-l\xe9\x65 \x80\x35\r\n"}));
}

TEST_F(LyricsDialogTest, ARefusedOkLeavesNoUndoStepAndTheStepRestoresTheLyrics) {
  SetLines({"one", "two"});
  Staff().SetBoundaries(-12, 20);
  TScriptedMessageBoxes boxes;
  TMainLyricDlg dialog(nullptr, state);
  // These start with values opposite to the expected ones, so a callback that never runs fails the
  // test.
  int undoAfterRefusal = -1;
  bool modifiedAfterRefusal = true;
  RunWith(dialog, [&] {
    dialog.SelectPage(0);
    WidgetOf<QLineEdit>(*dialog.GetDataPage(), TLyricDataPage::IdReserved)->setText("70");
    Click(dialog, IDOK);
    // Read between the two clicks, since the second OK adds a step of its own.
    undoAfterRefusal = undo.GetUndoCount();
    modifiedAfterRefusal = state.IsModified();
    WidgetOf<QLineEdit>(*dialog.GetDataPage(), TLyricDataPage::IdReserved)->setText("40");
    // Choosing one line instead of two takes 4 off the 40 just typed, which gives the 36 expected
    // below.
    Choose(*dialog.GetDataPage(), TLyricDataPage::IdLineCount, 1);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(undoAfterRefusal, 0);
  EXPECT_FALSE(modifiedAfterRefusal);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"one\r\n"}));
  EXPECT_EQ(Staff().GetLowerBoundary(), 36);
  EXPECT_EQ(undo.GetUndoCount(), 1);
  EXPECT_TRUE(state.IsModified());

  ASSERT_TRUE(CmUndo(state));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"one\r\n", "two\r\n"}));
  EXPECT_EQ(Staff().GetLowerBoundary(), 20);
}

// The list ends at eight, so ten lines show as row 8. Since that row is not touched, OK must not
// cut the staff to eight: the eighth line takes its new text and the tenth survives.
TEST_F(LyricsDialogTest, LinesBeyondTheEighthStayWhenTheCountIsLeftAlone) {
  SetLines({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
  TMainLyricDlg dialog(nullptr, state);
  int count = -1;
  RunWith(dialog, [&] {
    count = WidgetOf<QComboBox>(*dialog.GetDataPage(), TLyricDataPage::IdLineCount)->currentIndex();
    EditOf(dialog, 7)->setPlainText("eight");
    Click(dialog, IDOK);
  });
  EXPECT_EQ(count, 8);
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[7], "eight\r\n");
  EXPECT_EQ(lines[9], "10\r\n");
}

// The limit of 30000 holds for typing, not for SetText. Once 32766 characters are set, an
// insertion is dropped, but a deletion still works and leaves 32765.
TEST_F(LyricsDialogTest, TheEditTakes30000TypedCharactersAndLongerSetText) {
  SetLines({"x"});
  TMainLyricDlg dialog(nullptr, state);
  int typed = 0, typedMore = 0, set = 0, setThenTyped = 0, setThenDeleted = 0;
  RunWith(dialog, [&] {
    TPPMultilineEdit& edit = *dialog.GetLyricPage(0)->GetEdit();
    auto* widget = EditOf(dialog, 0);
    widget->clear();
    widget->textCursor().insertText(QString(30000, QLatin1Char('a')));
    typed = static_cast<int>(widget->toPlainText().size());
    widget->textCursor().insertText(QStringLiteral("bc"));
    typedMore = static_cast<int>(widget->toPlainText().size());
    edit.SetText(std::string(32766, 'z'));
    set = static_cast<int>(widget->toPlainText().size());
    QTextCursor cursor = widget->textCursor();
    cursor.setPosition(10);
    cursor.insertText(QStringLiteral("q"));
    setThenTyped = static_cast<int>(widget->toPlainText().size());
    cursor.deletePreviousChar();
    setThenDeleted = static_cast<int>(widget->toPlainText().size());
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(typed, 30000);
  EXPECT_EQ(typedMore, 30000);
  EXPECT_EQ(set, 32766);
  EXPECT_EQ(setThenTyped, 32766);
  EXPECT_EQ(setThenDeleted, 32765);
}

TEST_F(LyricsDialogTest, AnEditGetsItsSelectionBackWithTheFocus) {
  SetLines({"one two three"});
  TMainLyricDlg dialog(nullptr, state);
  int start = -1, end = -1;
  RunWith(dialog, [&] {
    auto* widget = EditOf(dialog, 0);
    QTextCursor cursor = widget->textCursor();
    // Positions 4 to 7 select "two". Moving to the end while the focus is away drops that
    // selection, so finding it again proves that it was restored on focus in.
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    widget->setTextCursor(cursor);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(widget, &out);
    widget->moveCursor(QTextCursor::End);
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(widget, &in);
    start = widget->textCursor().selectionStart();
    end = widget->textCursor().selectionEnd();
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(start, 4);
  EXPECT_EQ(end, 7);
}

TEST_F(LyricsDialogTest, TheLyricsCommandRunsTheDialogOnTheActiveStaffWithItsHint) {
  TRecordingHints hints;
  SetLines({"la"});
  // Must be set up before CmLyrics, which returns only after the dialog has closed, and again for
  // the second run.
  WhenOpen<TMainLyricDlg>([](TMainLyricDlg& dialog) {
    EditOf(dialog, 0)->setPlainText("lo");
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(CmLyrics(nullptr, state), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"la\r\n"}));
  EXPECT_EQ(undo.GetUndoCount(), 0);
  // Checked before the second run, so the list holds just the hints of a single command.
  EXPECT_EQ(hints.ids, (std::vector<unsigned>{37}));

  WhenOpen<TMainLyricDlg>([](TMainLyricDlg& dialog) {
    EditOf(dialog, 0)->setPlainText("lo");
    Click(dialog, IDOK);
  });
  EXPECT_EQ(CmLyrics(nullptr, state), 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"lo\r\n"}));
  EXPECT_EQ(undo.GetUndoCount(), 1);
}

} // namespace
