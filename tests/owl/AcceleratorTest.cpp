/*
 * Checks how key strokes become command ids, first as plain data and then through a running
 * application. Hand-built strokes are matched against a table, and Qt key events are converted to
 * the same stroke form. The fixture then gives the application a table of its own and sends Qt key
 * events to widgets. A key that fired a command shows up in RouteLog as the path the command took,
 * while a key that fired none reaches the editing window and shows up in its Keys.
 */
#include "TestWindows.h"

#include "common/KeyStrokes.h"
#include "platform/owl/Accelerators.h"

#include <QDialog>
#include <QKeyEvent>

namespace {

using TLog = std::vector<std::string>;

// Near-identical entries make a match on too little pick the wrong id: '+' gives 109 but 48 with
// Alt, 'B' gives 144 but 'b' 1440, and Alt+Backspace gives 40 but 41 when Shift is down too.
const TAccelTable Table = {
    {TAccelKind::Control, 'N', FCONTROL, 1},
    {TAccelKind::VirtualKey, VK_DELETE, FSHIFT, 32},
    {TAccelKind::VirtualKey, VK_DELETE, FCONTROL, 35},
    {TAccelKind::VirtualKey, VK_BACK, FALT, 40},
    {TAccelKind::VirtualKey, VK_BACK, FSHIFT | FALT, 41},
    {TAccelKind::Character, '+', FALT, 48},
    {TAccelKind::Character, '+', 0, 109},
    {TAccelKind::Character, '7', 0, 96},
    {TAccelKind::Character, 'B', 0, 144},
    {TAccelKind::Character, 'b', 0, 1440},
    {TAccelKind::VirtualKey, VK_RETURN, 0, 128},
    {TAccelKind::VirtualKey, VK_RETURN, FCONTROL, 130},
    {TAccelKind::VirtualKey, VK_UP, FSHIFT, 111},
    {TAccelKind::VirtualKey, VK_F1 + 8, FCONTROL, 68},
};

TEST(Accelerators, TranslatesEachKindOfEntry) {
  struct TCase {
    const char* What;
    TKeyInput Key;
    unsigned Command; // 0: none
  };
  // Ctrl with a letter types that letter's place in the alphabet, so N, the 14th, types 14. Shift
  // does not change that character, which is why both strokes must find the entry for 'N'.
  TKeyInput ctrlN = VirtualKeyStroke('N', false, true);
  ctrlN.Character = 14;
  TKeyInput ctrlShiftN = ctrlN;
  ctrlShiftN.Shift = true;
  const TCase cases[] = {
      {"Ctrl+N", ctrlN, 1},
      {"Ctrl+Shift+N types the same control character", ctrlShiftN, 1},
      {"N alone", TypedKey('n'), 0},
      {"Shift+Delete", VirtualKeyStroke(VK_DELETE, true), 32},
      {"Ctrl+Delete", VirtualKeyStroke(VK_DELETE, false, true), 35},
      {"Delete alone", VirtualKeyStroke(VK_DELETE), 0},
      {"Alt+Backspace", VirtualKeyStroke(VK_BACK, false, false, true), 40},
      {"Shift+Alt+Backspace", VirtualKeyStroke(VK_BACK, true, false, true), 41},
      {"typed +", TypedKey('+', true), 109},
      {"Alt with typed +", TypedKey('+', true, true), 48},
      {"typed 7", TypedKey('7'), 96},
      {"Ctrl+7 types no character entry",
       [] {
         // The character stays '7', so only the Control state keeps this stroke from matching
         // entry 96.
         auto k = TypedKey('7');
         k.Control = true;
         return k;
       }(),
       0},
      {"B", TypedKey('B', true), 144},
      {"b", TypedKey('b'), 1440},
      {"Enter", VirtualKeyStroke(VK_RETURN), 128},
      {"Ctrl+Enter", VirtualKeyStroke(VK_RETURN, false, true), 130},
      {"Shift+Up", VirtualKeyStroke(VK_UP, true), 111},
      {"Up", VirtualKeyStroke(VK_UP), 0},
      {"Ctrl+F9", VirtualKeyStroke(VK_F1 + 8, false, true), 68},
  };
  for (const TCase& c : cases) {
    // A missing result counts as 0, which cannot hide a wrong match because no entry in the table
    // has the id 0.
    const auto command = TranslateAccelerator(Table, c.Key);
    EXPECT_EQ(c.Command, command.value_or(0)) << c.What;
  }
}

// Qt has separate codes for the keypad's Enter and the main Return key, and both must end as
// VK_RETURN for one table entry to serve them. A letter fills both halves of the stroke: the
// virtual key and the typed character.
TEST(Accelerators, QtKeysBecomeKeyStrokes) {
  QKeyEvent keypadEnter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier, "\r");
  EXPECT_EQ(VK_RETURN, KeyInputFromQt(keypadEnter).VirtualKey);
  QKeyEvent keypadPlus(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, "+");
  EXPECT_EQ(unsigned('+'), KeyInputFromQt(keypadPlus).Character);
  QKeyEvent shiftB(QEvent::KeyPress, Qt::Key_B, Qt::ShiftModifier, "B");
  const TKeyInput b = KeyInputFromQt(shiftB);
  EXPECT_EQ(unsigned('B'), b.VirtualKey);
  EXPECT_EQ(unsigned('B'), b.Character);
  EXPECT_TRUE(b.Shift);
}

// Keys sent to the focused editing window pass the application's key filter first.
void Press(QWidget* target, int key, Qt::KeyboardModifiers mods, const QString& text) {
  // The event is delivered, application filters included, before sendEvent returns, so a test can
  // compare RouteLog and Keys straight after a press.
  QKeyEvent e(QEvent::KeyPress, key, mods, text);
  QCoreApplication::sendEvent(target, &e);
}

class AcceleratorFilter : public ::testing::Test {
protected:
  void SetUp() override {
    Tree.App.SetAccelerators({
        {TAccelKind::Character, 'B', 0, 4},        // the frame handles 4
        {TAccelKind::Character, 'b', 0, 7},        // nobody handles 7: disabled
        {TAccelKind::VirtualKey, VK_RETURN, 0, 1}, // the editing window handles 1
        {TAccelKind::Character, '+', 0, 2},        // the child
        {TAccelKind::Character, '+', FALT, 4},
    });
    // RouteLog is not part of the tree, so what earlier tests left in it has to go before a test
    // compares it.
    RouteLog.clear();
  }
  TWindowTree Tree;
};

TEST_F(AcceleratorFilter, TypedCharactersMatchCaseSensitively) {
  QWidget* edit = Tree.Edit->GetWidget();
  Press(edit, Qt::Key_B, Qt::ShiftModifier, "B");
  EXPECT_EQ((TLog{"child:pass", "frame:4"}), RouteLog);
  EXPECT_TRUE(Tree.Edit->Keys.empty()); // the key became the command, nothing else

  RouteLog.clear();
  Press(edit, Qt::Key_B, Qt::NoModifier, "b");
  EXPECT_TRUE(RouteLog.empty()); // 7 is disabled, so its key is only a key
  // 66 is 'B', the virtual key for either case of the letter; 98 is the typed 'b'.
  EXPECT_EQ((TLog{"down:66", "char:98"}), Tree.Edit->Keys);
}

TEST_F(AcceleratorFilter, KeypadEnterPlusAndAltPlus) {
  QWidget* edit = Tree.Edit->GetWidget();
  Press(edit, Qt::Key_Enter, Qt::KeypadModifier, "\r");
  Press(edit, Qt::Key_Plus, Qt::ShiftModifier, "+");
  Press(edit, Qt::Key_Plus, Qt::ShiftModifier | Qt::AltModifier, "+");
  // The plain '+' entry stands before the Alt one in the table, so the last press would give 2
  // instead of 4 if Alt were ignored.
  EXPECT_EQ((TLog{"edit:1", "child:pass", "child:2", "child:pass", "frame:4"}), RouteLog);
  EXPECT_TRUE(Tree.Edit->Keys.empty());
}

TEST_F(AcceleratorFilter, NothingFiresWhileAModalDialogIsOpen) {
  QDialog dialog(Tree.Frame->GetWidget());
  dialog.setModal(true);
  dialog.show();
  // Without a modal dialog really up, the silence checked below would prove nothing.
  ASSERT_EQ(&dialog, QApplication::activeModalWidget());
  Press(Tree.Edit->GetWidget(), Qt::Key_B, Qt::ShiftModifier, "B");
  Press(&dialog, Qt::Key_B, Qt::ShiftModifier, "B");
  EXPECT_TRUE(RouteLog.empty());
  dialog.hide();
  // The same key fires again once the dialog is hidden, which shows that the dialog was what held
  // it back.
  Press(Tree.Edit->GetWidget(), Qt::Key_B, Qt::ShiftModifier, "B");
  EXPECT_EQ((TLog{"child:pass", "frame:4"}), RouteLog);
}

TEST_F(AcceleratorFilter, KeysOutsideTheMainFrameAreNotTranslated) {
  QWidget floating; // a floating tool window, say
  floating.show();
  Press(&floating, Qt::Key_B, Qt::ShiftModifier, "B");
  EXPECT_TRUE(RouteLog.empty());
}

} // namespace
