// The editing control's keys and commands, driven as a user drives them: key events sent to the control's
// widget pass the application's accelerator filter (the program's table) first, then reach the control's
// own key handlers.
#include "editor/ScoreEdit.h"

#include "editor/Clipboard.h"
#include "editor/EditState.h"
#include "editor/EditUndo.h"
#include "editor/EntryState.h"
#include "editor/GotoDialog.h"
#include "editor/ItemPrototypes.h"
#include "editor/NoteEntry.h"
#include "editor/ScoreWindow.h"
#include "editor/StaffToolCommands.h"
#include "editor/UndoActionMgr.h"
#include "ntn/MusicScore.h"
#include "ntn/MusicStaff.h"
#include "platform/owl/Application.h"
#include "platform/owl/CommandEnabler.h"
#include "platform/owl/MdiWindows.h"
#include "platform/win/SystemMetrics.h"
#include "resources/Accelerators.h"
#include "shell/AppOptions.h"

#include "EditorFrameTest.h"
#include "common/EventLoop.h"
#include "common/StaffText.h"
#include "ntn/StaffFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace {

// A key stroke as the keyboard gives it to Qt.
struct TStroke {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
  const char* text;
};

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
const Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

const TStroke Enter{"Enter", Qt::Key_Return, kNone, "\r"};
const TStroke KeypadEnter{"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r"};
const TStroke CtrlEnter{"Ctrl+Enter", Qt::Key_Return, kCtrl, "\r"};
const TStroke Space{"Space", Qt::Key_Space, kNone, " "};
const TStroke Tab{"Tab", Qt::Key_Tab, kNone, "\t"};
const TStroke Backspace{"Backspace", Qt::Key_Backspace, kNone, "\b"};
const TStroke CtrlBackspace{"Ctrl+Backspace", Qt::Key_Backspace, kCtrl, "\b"};
const TStroke Delete{"Delete", Qt::Key_Delete, kNone, "\x7f"};
const TStroke Up{"Up", Qt::Key_Up, kNone, ""};
const TStroke Down{"Down", Qt::Key_Down, kNone, ""};
const TStroke CtrlUp{"Ctrl+Up", Qt::Key_Up, kCtrl, ""};
const TStroke CtrlDown{"Ctrl+Down", Qt::Key_Down, kCtrl, ""};
const TStroke CtrlShiftUp{"Ctrl+Shift+Up", Qt::Key_Up, kCtrlShift, ""};
const TStroke CtrlShiftDown{"Ctrl+Shift+Down", Qt::Key_Down, kCtrlShift, ""};
const TStroke ShiftLeft{"Shift+Left", Qt::Key_Left, kShift, ""};
const TStroke CtrlZ{"Ctrl+Z", Qt::Key_Z, kCtrl, "\x1a"};
const TStroke CtrlY{"Ctrl+Y", Qt::Key_Y, kCtrl, "\x19"};
const TStroke AltBackspace{"Alt+Backspace", Qt::Key_Backspace, kAlt, "\b"};
const TStroke ShiftAltBackspace{"Shift+Alt+Backspace", Qt::Key_Backspace, kAlt | kShift, "\b"};

TStroke Typed(const char* text) {
  const char c = text[0];
  const int key = c >= 'a' && c <= 'z' ? Qt::Key_A + (c - 'a') : c;
  return {text, key, kNone, text};
}

// One staff per partition name, each of `bars` bars of four quarter notes on the middle line.
std::unique_ptr<TMusicScore> ScoreOf(std::initializer_list<const char*> partitions, int bars) {
  auto score = std::make_unique<TMusicScore>(TSongInfo{});
  int n = 0;
  for (const char* partition : partitions) {
    auto staff = MakeStaff();
    for (int b = 0; b < bars; ++b) {
      if (b > 0)
        Append(*staff, Bar());
      for (int q = 0; q < 4; ++q)
        Append(*staff, Note(0));
    }
    staff->SetName("Staff" + std::to_string(++n));
    staff->SetPartition(partition);
    staff->Audit();
    score->AddStaff(std::move(staff));
  }
  return score;
}

std::unique_ptr<TMusicScore> EmptyScore() {
  auto score = std::make_unique<TMusicScore>(TSongInfo{});
  auto staff = MakeStaff();
  staff->SetName("Melody");
  staff->SetPartition("Main");
  score->AddStaff(std::move(staff));
  return score;
}

class ScoreEditKeysTest : public TEditorFrameTest {
protected:
  void SetUp() override {
    TEntryState::Shared() = TEntryState();
    TItemPrototypes::Shared().Reset();
    App.SetAccelerators(MainMenuAccelerators());
    TEditorFrameTest::SetUp();
  }
  void TearDown() override {
    TEditorFrameTest::TearDown();
    TEntryState::Shared() = TEntryState();
  }

  TScoreEdit& Open(std::unique_ptr<TMusicScore> score) {
    Window = new TScoreWindow(*Client, "/songs/Keys.qvr", std::move(score));
    Window->SetUntitled(false);
    Window->SetModified(false);
    EXPECT_TRUE(Window->Create());
    Window->GetWidget()->resize(800, 450);
    RunEventLoopFor(30);
    TScoreEdit& edit = Window->GetEditor();
    Frame->GetWidget()->activateWindow();
    edit.SetFocus();
    EXPECT_TRUE(RunEventLoopUntil([&] { return edit.HasFocus(); }));
    return edit;
  }
  TScoreEdit& Edit() { return Window->GetEditor(); }
  TEditState& State() { return Edit().GetState(); }
  TMusicStaff& Staff() { return *State().GetActiveStaff(); }
  TEntryValues& Entry() { return TEntryState::Shared().values; }

  // The stroke as the keyboard sends it to the focused control: press, then release.
  void Press(const TStroke& stroke) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << stroke.name;
    QKeyEvent press(QEvent::KeyPress, stroke.key, stroke.modifiers, QString::fromLatin1(stroke.text));
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, stroke.key, stroke.modifiers, QString::fromLatin1(stroke.text));
    QCoreApplication::sendEvent(target, &release);
  }
  void PressTimes(const TStroke& stroke, int times) {
    for (int i = 0; i < times; ++i)
      Press(stroke);
  }
  // The insertion point at `point` with the selection reaching back to the anchor.
  void Place(int point, int anchor, int caret = 0) {
    Edit().SetCursor(anchor);
    Edit().SetCursor(point, true);
    State().SetCaretPosition(caret);
  }
  TCommandState Ask(unsigned id) {
    TCommandState state(id);
    Frame->EvCommandEnable(state);
    return state;
  }
  std::string Text() { return StaffText(Staff(), {.pitches = true}); }

  TScoreWindow* Window = nullptr;
};

// Items of the three bars: 0 the opening bar line, 1-4 notes, 5 a bar line, 6-9 notes, 10 a bar line,
// 11-14 notes, 15 the closing bar line.
TEST_F(ScoreEditKeysTest, KeysMoveTheInsertionPointTheSelectionAndTheCaret) {
  Open(ScoreOf({"Main"}, 3));
  ASSERT_EQ(Staff().GetLastIndex(), 15);
  struct TCase {
    TStroke stroke;
    int point, anchor, caret;             // before
    int wantPoint, wantAnchor, wantCaret; // after
  } cases[] = {
      {{"Left", Qt::Key_Left, kNone, ""}, 7, 7, 0, 6, 6, 0},
      {{"Left with a selection", Qt::Key_Left, kNone, ""}, 7, 9, 0, 7, 7, 0},
      {{"Shift+Left", Qt::Key_Left, kShift, ""}, 7, 7, 0, 6, 7, 0},
      {{"Left at 1", Qt::Key_Left, kNone, ""}, 1, 1, 0, 1, 1, 0},
      {{"Right", Qt::Key_Right, kNone, ""}, 7, 7, 0, 8, 8, 0},
      {{"Right with a selection", Qt::Key_Right, kNone, ""}, 7, 4, 0, 7, 7, 0},
      {{"Shift+Right", Qt::Key_Right, kShift, ""}, 7, 7, 0, 8, 7, 0},
      {{"Home", Qt::Key_Home, kNone, ""}, 7, 9, 0, 1, 1, 0},
      {{"Shift+Home", Qt::Key_Home, kShift, ""}, 7, 9, 0, 1, 9, 0},
      {{"End", Qt::Key_End, kNone, ""}, 7, 7, 0, 15, 15, 0},
      {{"Shift+End", Qt::Key_End, kShift, ""}, 7, 3, 0, 15, 3, 0},
      {{"Ctrl+Left in a bar", Qt::Key_Left, kCtrl, ""}, 8, 8, 0, 6, 6, 0},
      {{"Ctrl+Left at a bar's start", Qt::Key_Left, kCtrl, ""}, 11, 11, 0, 6, 6, 0},
      {{"Ctrl+Left in the first bar", Qt::Key_Left, kCtrl, ""}, 6, 6, 0, 1, 1, 0},
      {{"Ctrl+Left at 1", Qt::Key_Left, kCtrl, ""}, 1, 1, 0, 1, 1, 0},
      {{"Ctrl+Shift+Left", Qt::Key_Left, kCtrlShift, ""}, 8, 8, 0, 6, 8, 0},
      {{"Ctrl+Right before a bar line", Qt::Key_Right, kCtrl, ""}, 5, 5, 0, 11, 11, 0},
      {{"Ctrl+Right in a bar", Qt::Key_Right, kCtrl, ""}, 2, 2, 0, 6, 6, 0},
      {{"Ctrl+Right in the last bar", Qt::Key_Right, kCtrl, ""}, 12, 12, 0, 15, 15, 0},
      {{"Ctrl+Shift+Right", Qt::Key_Right, kCtrlShift, ""}, 2, 2, 0, 6, 2, 0},
      {{"Up", Qt::Key_Up, kNone, ""}, 7, 9, 0, 7, 7, -1},
      {{"Down", Qt::Key_Down, kNone, ""}, 7, 7, 3, 7, 7, 4},
      {{"Ctrl+Up", Qt::Key_Up, kCtrl, ""}, 7, 9, 0, 7, 7, -7},
      {{"Ctrl+Down", Qt::Key_Down, kCtrl, ""}, 7, 7, 0, 7, 7, 7},
      {{"Ctrl+Up near the top", Qt::Key_Up, kCtrl, ""}, 7, 7, -28, 7, 7, -30},
      {{"Ctrl+Down near the bottom", Qt::Key_Down, kCtrl, ""}, 7, 7, 26, 7, 7, 30},
      {{"Up at the top", Qt::Key_Up, kNone, ""}, 7, 7, -30, 7, 7, -30},
      // Shift+Up is Stem Up by accelerator; Page Up on the only line changes nothing.
      {{"Shift+Up", Qt::Key_Up, kShift, ""}, 7, 7, 0, 7, 7, 0},
      {{"Page Up", Qt::Key_PageUp, kNone, ""}, 7, 9, 2, 7, 9, 2},
      {{"Alt+Left", Qt::Key_Left, kAlt, ""}, 7, 7, 0, 7, 7, 0},
  };
  for (const TCase& c : cases) {
    Place(c.point, c.anchor, c.caret);
    Press(c.stroke);
    EXPECT_EQ(State().GetInsertionPoint(), c.wantPoint) << c.stroke.name;
    EXPECT_EQ(State().GetAnchor(), c.wantAnchor) << c.stroke.name;
    EXPECT_EQ(State().GetCaretPosition(), c.wantCaret) << c.stroke.name;
  }
  EXPECT_EQ(Entry().stem, TStemSetting::Up);
  EXPECT_EQ(State().GetUndo().GetUndoCount(), 0);
}

TEST_F(ScoreEditKeysTest, AMelodyWithChordsRestsAndBarLinesFromTheKeyboard) {
  Open(EmptyScore());
  PressTimes(Up, 2);
  Press(Enter);      // a quarter on position -2
  Press(CtrlUp);     // an octave higher: -9
  Press(CtrlEnter);  // ... added to it as a chord member
  Press(Typed("4")); // eighths
  Press(Down);       // the caret collapses the chord's place: -8
  Press(Typed("9")); // a sharp, for the next note only
  Press(KeypadEnter);
  Press(Space);      // an eighth rest
  Press(Tab);        // a bar line
  Press(Typed("2")); // a half
  Press(Typed(".")); // dotted, for one note
  Press(Enter);
  Press(Enter);
  EXPECT_EQ(Text(), "| cq[-2,-9] e@-8# re | h.@-8 h@-8 ||");
  EXPECT_EQ(Entry().accidental, TEntryState::kAccidentalNone);
  EXPECT_TRUE(Window->IsModified());
  EXPECT_EQ(State().GetInsertionPoint(), Staff().GetLastIndex());
  EXPECT_TRUE(Edit().HasFocus()) << "Tab and Enter stay with the control";

  // Ctrl+Backspace takes the member at the caret's position out of the chord, Backspace the item before
  // the insertion point, Delete the item at it.
  Edit().SetCursor(2);
  State().SetCaretPosition(-9);
  Press(CtrlBackspace);
  EXPECT_EQ(Text(), "| q@-2 e@-8# re | h.@-8 h@-8 ||");
  Edit().SetCursor(4);
  Press(Backspace);
  EXPECT_EQ(Text(), "| q@-2 e@-8# | h.@-8 h@-8 ||");
  Edit().SetCursor(1);
  TBeepCounter beeps;
  Press(Delete);
  EXPECT_EQ(Text(), "| e@-8# | h.@-8 h@-8 ||");
  EXPECT_EQ(beeps.Count(), 0) << "the Delete key types no character";

  // Every step undoes from the keyboard and comes back again.
  const int steps = State().GetUndo().GetUndoCount();
  ASSERT_EQ(steps, 10);
  PressTimes(CtrlZ, steps);
  EXPECT_EQ(Text(), "| ||");
  EXPECT_FALSE(Ask(CmdUndo).Enabled);
  PressTimes(CtrlY, steps);
  EXPECT_EQ(Text(), "| e@-8# | h.@-8 h@-8 ||");
}

TEST_F(ScoreEditKeysTest, WithASelectionTheEntryKeysOnlyBeep) {
  Open(ScoreOf({"Main"}, 2));
  Place(3, 1);
  const std::string before = Text();
  for (const TStroke& stroke : {Enter, KeypadEnter, CtrlEnter, Space, Tab, CtrlBackspace}) {
    TBeepCounter beeps;
    Press(stroke);
    EXPECT_EQ(beeps.Count(), 1) << stroke.name;
    EXPECT_EQ(Text(), before) << stroke.name;
    EXPECT_EQ(State().GetInsertionPoint(), 3) << stroke.name;
    EXPECT_EQ(State().GetAnchor(), 1) << stroke.name;
  }
  EXPECT_EQ(State().GetUndo().GetUndoCount(), 0);
  EXPECT_FALSE(Window->IsModified());
  EXPECT_TRUE(Edit().HasFocus());
}

TEST_F(ScoreEditKeysTest, CtrlShiftUpMovesTheSelectedNotesOrChangesTheEntryDuration) {
  Open(ScoreOf({"Main"}, 2));
  // Without a selection: the next longer duration, the next shorter one downward; whole wraps to the
  // thirty-second.
  struct TCase {
    int from;
    TStroke stroke;
    int want;
  } cycles[] = {
      {2, CtrlShiftUp, 1},
      {0, CtrlShiftUp, 5},
      {2, CtrlShiftDown, 3},
      {5, CtrlShiftDown, 0},
  };
  for (const TCase& c : cycles) {
    Entry().duration = c.from;
    Press(c.stroke);
    EXPECT_EQ(Entry().duration, c.want) << c.stroke.name << " from " << c.from;
  }
  EXPECT_EQ(State().GetUndo().GetUndoCount(), 0);

  // With a selection: its notes one position up, as one step that undo takes back.
  Place(3, 1);
  Press(CtrlShiftUp);
  EXPECT_EQ(Text(), "| q@-1 q@-1 q@0 q@0 | q@0 q@0 q@0 q@0 ||");
  EXPECT_EQ(Ask(CmdUndo).Text, "&Undo Change Selection\tCtrl+Z");
  PressTimes(CtrlShiftDown, 2);
  EXPECT_EQ(Text(), "| q@1 q@1 q@0 q@0 | q@0 q@0 q@0 q@0 ||");
  EXPECT_EQ(State().GetInsertionPoint(), 3);
  EXPECT_EQ(State().GetAnchor(), 1);
  PressTimes(CtrlZ, 3);
  EXPECT_EQ(Text(), "| q@0 q@0 q@0 q@0 | q@0 q@0 q@0 q@0 ||");

  // A move that would take a note off the staff positions is refused with a beep and leaves no step.
  Staff().GetItem(1)->GetNote(0)->SetPosition(-128);
  ASSERT_EQ(Staff().GetItem(1)->GetNote(0)->GetPosition(), -128);
  Place(3, 1);
  const int steps = State().GetUndo().GetUndoCount();
  TBeepCounter beeps;
  Press(CtrlShiftUp);
  EXPECT_EQ(beeps.Count(), 1);
  EXPECT_EQ(State().GetUndo().GetUndoCount(), steps);
  EXPECT_EQ(Staff().GetItem(1)->GetNote(0)->GetPosition(), -128);
  EXPECT_EQ(Staff().GetItem(2)->GetNote(0)->GetPosition(), 0);
}

TEST_F(ScoreEditKeysTest, UndoAndRedoFromTheKeysAndTheMenu) {
  Open(EmptyScore());
  EXPECT_FALSE(Ask(CmdUndo).Enabled);
  EXPECT_EQ(Ask(CmdUndo).Text, "&Undo\tCtrl+Z");
  EXPECT_FALSE(Ask(CmdRedo).Enabled);
  EXPECT_EQ(Ask(CmdRedo).Text, "Re&do\tCtrl+Y");
  Press(Enter);
  Press(Tab);
  EXPECT_TRUE(Ask(CmdUndo).Enabled);
  EXPECT_EQ(Ask(CmdUndo).Text, "&Undo Bar Line\tCtrl+Z");

  struct TCase {
    const char* what;
    std::function<void()> act;
    const char* text;
    const char* undoText;
    const char* redoText;
  } cases[] = {
      {"Ctrl+Z", [&] { Press(CtrlZ); }, "| q@0 ||", "&Undo Note\tCtrl+Z", "Redo Bar Line\tCtrl+Y"},
      {"Alt+Backspace", [&] { Press(AltBackspace); }, "| ||", "&Undo\tCtrl+Z", "Redo Note\tCtrl+Y"},
      {"Ctrl+Y", [&] { Press(CtrlY); }, "| q@0 ||", "&Undo Note\tCtrl+Z", "Redo Bar Line\tCtrl+Y"},
      {"Shift+Alt+Backspace", [&] { Press(ShiftAltBackspace); }, "| q@0 | ||", "&Undo Bar Line\tCtrl+Z",
       "Re&do\tCtrl+Y"},
      {"Edit Undo", [&] { Frame->EvCommand(CmdUndo); }, "| q@0 ||", "&Undo Note\tCtrl+Z", "Redo Bar Line\tCtrl+Y"},
      {"Edit Redo", [&] { Frame->EvCommand(CmdRedo); }, "| q@0 | ||", "&Undo Bar Line\tCtrl+Z", "Re&do\tCtrl+Y"},
  };
  for (const TCase& c : cases) {
    c.act();
    EXPECT_EQ(Text(), c.text) << c.what;
    EXPECT_EQ(Ask(CmdUndo).Text, c.undoText) << c.what;
    EXPECT_EQ(Ask(CmdRedo).Text, c.redoText) << c.what;
  }
  // Alt+Backspace is undo alone: the character it types never reaches the control as a Backspace.
  PressTimes(AltBackspace, 3);
  EXPECT_EQ(Text(), "| ||");

  // A new step forgets the redo side.
  Press(Space);
  EXPECT_FALSE(Ask(CmdRedo).Enabled);
  EXPECT_EQ(Ask(CmdUndo).Text, "&Undo Rest\tCtrl+Z");
  // The inactive control offers neither.
  Edit().SetActiveLook(false);
  EXPECT_FALSE(Ask(CmdUndo).Enabled);
  EXPECT_EQ(Ask(CmdUndo).Text, "&Undo\tCtrl+Z");
}

TEST_F(ScoreEditKeysTest, TheEntryStateShowsTheSelectionAndComesBackWhenItGoes) {
  Open(ScoreOf({"Main"}, 1));
  Edit().SetCursor(3);
  Press(Typed("4")); // eighths to enter
  Press(Typed("9")); // a sharp pending
  PressTimes(ShiftLeft, 2);
  // The two quarters selected: their duration and no accidental.
  EXPECT_EQ(Entry().duration, 2);
  EXPECT_EQ(Entry().accidental, TEntryState::kAccidentalNone);
  EXPECT_EQ(Ask(CmdWhole + 2).Check, TCommandEnabler::Checked);
  EXPECT_EQ(Ask(CmdWhole + 3).Check, TCommandEnabler::Unchecked);
  // Left collapses the selection: the entry state is the one chosen before.
  Press({"Left", Qt::Key_Left, kNone, ""});
  EXPECT_FALSE(State().HasSelection());
  EXPECT_EQ(Entry().duration, 3);
  EXPECT_EQ(Entry().accidental, 0);
  EXPECT_EQ(Ask(CmdWhole + 3).Check, TCommandEnabler::Checked);
}

TEST_F(ScoreEditKeysTest, CommandsAndEnablersReachTheControl) {
  Open(ScoreOf({"Main"}, 1));
  struct TCase {
    unsigned id;
    bool withoutSelection, withSelection;
  } cases[] = {
      {CmdCut, false, true},        {CmdCopy, false, true},       {CmdClear, false, true},
      {CmdLyrics, true, false},     {CmdGoto, true, true},        {CmdEditSelection, false, false},
      {CmdInsertNote, true, false}, {CmdInsertRest, true, false}, {CmdInsertChordMember, true, false},
      {CmdInsertBar, true, false},  {CmdInsertClef, true, false}, {CmdInsertController, true, false},
      {CmdLongerValue, true, true}, {CmdReset, true, true},       {CmdWhole, true, true},
      {CmdBeam, false, false},      {CmdSlur, true, true},        {CmdAutoBeam, true, true},
      {CmdAuditStaff, true, true},  {CmdAuditStems, true, true},  {CmdTranspose, true, true},
  };
  for (const TCase& c : cases) {
    Place(2, 2);
    EXPECT_EQ(Ask(c.id).Enabled, c.withoutSelection) << c.id;
    Place(3, 1);
    EXPECT_EQ(Ask(c.id).Enabled, c.withSelection) << c.id;
  }
  // Zoom has no enabler of its own; the control handles it, so it is enabled.
  EXPECT_TRUE(Ask(CM_ZOOMIN).Enabled);
  // The Eighth command through the frame makes the selected notes eighths.
  Frame->EvCommand(CmdWhole + 3);
  EXPECT_EQ(Text(), "| e@0 e@0 q@0 q@0 ||");
  // Eighths can be beamed: the selection's entry state says so.
  EXPECT_TRUE(Ask(CmdBeam).Enabled);
  EXPECT_EQ(Ask(CmdWhole + 3).Check, TCommandEnabler::Checked);
  EXPECT_TRUE(Window->IsModified());
}

TEST_F(ScoreEditKeysTest, PageKeysAndCtrlHomeEndChangeTheLine) {
  Open(ScoreOf({"Main", "Main", "Main"}, 1));
  ASSERT_EQ(Edit().GetActiveLineIndex(), 0);
  struct TCase {
    TStroke stroke;
    int wantLine;
  } cases[] = {
      {{"Page Up on the first line", Qt::Key_PageUp, kNone, ""}, 0},
      {{"Page Down", Qt::Key_PageDown, kNone, ""}, 1},
      {{"Shift+Page Down", Qt::Key_PageDown, kShift, ""}, 2},
      {{"Page Down on the last line", Qt::Key_PageDown, kNone, ""}, 2},
      {{"Ctrl+Page Up", Qt::Key_PageUp, kCtrl, ""}, 1},
      {{"Ctrl+Home", Qt::Key_Home, kCtrl, ""}, 0},
      {{"Ctrl+End", Qt::Key_End, kCtrl, ""}, 2},
      {{"Ctrl+Shift+Home", Qt::Key_Home, kCtrlShift, ""}, 0},
  };
  for (const TCase& c : cases) {
    Press(c.stroke);
    EXPECT_EQ(Edit().GetActiveLineIndex(), c.wantLine) << c.stroke.name;
    EXPECT_EQ(State().GetActiveStaffIndex(), c.wantLine) << c.stroke.name;
    EXPECT_EQ(State().GetCaretPosition(), 0) << c.stroke.name;
  }
}

} // namespace
