// The dialogs of Transpose Staff and Goto, run modally offscreen and driven through their controls by id:
// what OK gives back, what the number edits refuse, how the warning steps through the conflict chords in
// the editor, and where it goes beside the caret. Each dialog is also saved as an image under the
// build's test-output folder, to be looked at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

#include "editor/EditFixture.h"
#include "editor/GotoDialog.h"
#include "editor/StaffToolCommands.h"
#include "editor/TransposeDialog.h"
#include "ntn/MusicStaff.h"
#include "platform/owl/Services.h"
#include "shell/QMXControls.h"

namespace {

int RunWith(TDialog& dialog, std::function<void()> act) {
  QTimer::singleShot(0, [act] { act(); });
  return dialog.Execute();
}

void Grab(TDialog& dialog, const std::string& name) {
  QDir().mkpath(QV_TEST_OUTPUT_DIR);
  dialog.GetWidget()->grab().save(QDir(QV_TEST_OUTPUT_DIR).filePath(QString::fromStdString(name)));
}

void Click(TDialog& dialog, unsigned id) { static_cast<TButton*>(dialog.GetControl(id))->Click(); }

TEST(TransposeDialog, OkGivesTheSemitonesAndTheUpdateFlag) {
  TTransposeChoice choice;
  TTransposeDlg dialog(nullptr, choice);
  const int result = RunWith(dialog, [&] {
    auto* semitones = static_cast<TEditNumber*>(dialog.GetControl(IdTransposeSemitones));
    auto* update = static_cast<TCheckBox*>(dialog.GetControl(IdTransposeUpdate));
    EXPECT_EQ(semitones->GetText(), "0");
    EXPECT_EQ(update->GetCheck(), BF_CHECKED);
    semitones->SetText("-7");
    update->SetCheck(BF_UNCHECKED);
    Grab(dialog, "transpose-dialog.png");
    Click(dialog, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(choice.semitones, -7);
  EXPECT_EQ(choice.update, 0);
}

TEST(TransposeDialog, AValueBeyondAnOctaveIsRefusedAndCancelKeepsTheChoice) {
  TScriptedMessageBoxes boxes;
  TTransposeChoice choice{2, 1};
  TTransposeDlg dialog(nullptr, choice);
  const int result = RunWith(dialog, [&] {
    static_cast<TEditNumber*>(dialog.GetControl(IdTransposeSemitones))->SetText("13");
    Click(dialog, IDOK);
    EXPECT_EQ(boxes.Shown.size(), 1u);
    EXPECT_TRUE(dialog.GetWidget()->isVisible()) << "the dialog stays open";
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(choice.semitones, 2);
  EXPECT_EQ(choice.update, 1);
}

class TransposeWarning : public ::testing::Test {
protected:
  TransposeWarning() : fx(NewScore()) {}

  void NoteAt(int position) {
    fx.state.SetCaretPosition(position);
    ASSERT_TRUE(fx.entry.DoCommand(CmdInsertNote));
  }
  // E, F and G flat: two minor seconds in a row.
  void ConflictChord() {
    NoteAt(4);
    fx.state.SetCaretPosition(3);
    ASSERT_TRUE(fx.entry.DoCommand(CmdInsertChordMember));
    fx.entry.DoCommand(CmdFlat);
    fx.state.SetCaretPosition(2);
    ASSERT_TRUE(fx.entry.DoCommand(CmdInsertChordMember));
  }

  TEditFixture fx;
};

TEST_F(TransposeWarning, ShowNextChordSelectsTheSecondChordThenDisablesItself) {
  ConflictChord();
  NoteAt(0);
  ConflictChord();
  fx.state.SetCursor(1);
  TTransposeConflicts conflicts(fx.state, fx.entryState, fx.Staff().FindTransposeConflict(-1), 2);
  TTransposeWarnDlg dialog(nullptr, conflicts, 100);
  const int result = RunWith(dialog, [&] {
    TControl* next = dialog.GetControl(IdShowNextChord);
    EXPECT_EQ(fx.state.GetAnchor(), 1) << "the first chord is shown";
    EXPECT_EQ(fx.state.GetInsertionPoint(), 2);
    EXPECT_TRUE(next->IsWindowEnabled());
    Grab(dialog, "transpose-warning.png");
    Click(dialog, IdShowNextChord);
    EXPECT_EQ(fx.state.GetAnchor(), 3);
    EXPECT_EQ(fx.state.GetInsertionPoint(), 4);
    EXPECT_FALSE(next->IsWindowEnabled()) << "no chord after the second";
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(conflicts.GetShown(), 3);
  EXPECT_EQ(fx.state.GetAnchor(), 3) << "the chord stays selected";
}

TEST_F(TransposeWarning, ProceedIsOk) {
  ConflictChord();
  TTransposeConflicts conflicts(fx.state, fx.entryState, fx.Staff().FindTransposeConflict(-1), 2);
  TTransposeWarnDlg dialog(nullptr, conflicts, 700);
  const int result = RunWith(dialog, [&] {
    EXPECT_FALSE(dialog.GetControl(IdShowNextChord)->IsWindowEnabled()) << "one chord only";
    Click(dialog, IDOK);
  });
  EXPECT_EQ(result, IDOK);
}

TEST(TransposeWarningPlace, BesideTheCaretAndOnTheScreen) {
  struct TCase {
    int caretY;
    TSize dialog;
    TPoint place;
  };
  const TSize screen{1000, 800};
  const TCase cases[] = {
      {100, {200, 100}, {400, 400}}, // upper half: centred in the space below the caret
      {400, {200, 100}, {400, 550}}, // the middle counts as the upper half
      {401, {200, 100}, {400, 150}}, // lower half: centred in the space above it
      {700, {200, 100}, {400, 300}}, //
      {450, {200, 500}, {400, 10}},  // no room above: near the top
      {300, {200, 600}, {400, 190}}, // no room below: near the bottom
      {100, {1200, 900}, {-100, 0}}, // taller than the screen: its caption stays on it
  };
  for (const TCase& c : cases) {
    const TPoint place = TransposeWarningPlace(screen, c.dialog, c.caretY);
    EXPECT_EQ(place.x, c.place.x) << c.caretY;
    EXPECT_EQ(place.y, c.place.y) << c.caretY;
  }
}

TEST(GotoDialog, ShowsTheProposedBarAndTakesValuesUpTo5001) {
  int value = 7;
  TGotoDlg* shown = nullptr;
  int32_t buffer = value;
  TGotoDlg dialog(nullptr, buffer, 1, 1 + kGotoBarSpan);
  shown = &dialog;
  TScriptedMessageBoxes boxes;
  const int result = RunWith(dialog, [&] {
    auto* edit = static_cast<TEditNumber*>(shown->GetControl(IdMeasureNumber));
    EXPECT_EQ(edit->GetText(), "7");
    Grab(*shown, "goto-dialog.png");
    edit->SetText("5002");
    Click(*shown, IDOK);
    EXPECT_EQ(boxes.Shown.size(), 1u) << "above the range";
    edit->SetText("5001");
    Click(*shown, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(buffer, 5001);
}

TEST(GotoDialog, CancelLeavesTheValue) {
  int value = 12;
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "dialog562" && w->isVisible())
        w->close();
  });
  EXPECT_FALSE(RunGotoDialog(nullptr, value, 10, 5010));
  EXPECT_EQ(value, 12);
}

} // namespace
