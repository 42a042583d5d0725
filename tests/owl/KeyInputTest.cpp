// Key strokes as a window's key handlers see them: the characters a Windows keyboard types, and the
// modifiers of the key being handled.
#include "platform/owl/Keys.h"
#include "platform/owl/Window.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each row goes through KeyInputFromQt alone, with no window. The expected character can differ
// from the event's text: Delete carries 0x7f but must give 0, and Ctrl+Backspace carries the same
// \b as Backspace but must give 127.
TEST(KeyInput, CharactersAreThoseOfAWindowsKeyboard) {
  struct TCase {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* text; // as X11 gives it
    // A virtual key of 0 is expected for the grave accent, which is told by its character 96
    // alone.
    unsigned virtualKey, character;
  } cases[] = {
      {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", VK_BACK, 8},
      {"Ctrl+Backspace", Qt::Key_Backspace, Qt::ControlModifier, "\b", VK_BACK, 127},
      {"Delete", Qt::Key_Delete, Qt::NoModifier, "\x7f", VK_DELETE, 0},
      {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, "\x7f", VK_DELETE, 0},
      {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t", VK_TAB, 9},
      {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "", VK_TAB, 9},
      {"Enter", Qt::Key_Return, Qt::NoModifier, "\r", VK_RETURN, 13},
      {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", VK_RETURN, 13},
      {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, "\r", VK_RETURN, 10},
      {"Space", Qt::Key_Space, Qt::NoModifier, " ", VK_SPACE, 32},
      {"grave accent", Qt::Key_QuoteLeft, Qt::NoModifier, "`", 0, 96},
      {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, "\x1a", 'Z', 26},
  };
  for (const TCase& c : cases) {
    // Latin-1 turns each byte into one character, so control codes such as 0x1a reach the event
    // unchanged.
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, QString::fromLatin1(c.text));
    const TKeyInput input = KeyInputFromQt(event);
    EXPECT_EQ(input.VirtualKey, c.virtualKey) << c.what;
    EXPECT_EQ(input.Character, c.character) << c.what;
  }
}

// Records the modifiers its handlers find while each key is handled.
class TModifierProbe : public TWindow {
public:
  TModifierProbe() : TWindow(nullptr) {}
  void EvKeyDown(unsigned key, unsigned, unsigned) override { Seen.push_back("down:" + Describe()); }
  void EvChar(unsigned ch, unsigned, unsigned) override { Seen.push_back("char:" + Describe()); }
  std::vector<std::string> Seen;

private:
  // Reads the modifiers at the moment of the call, so it has to run inside a handler. The order is
  // fixed as Shift, Control, Alt, with a dash for a key not held.
  static std::string Describe() {
    const TModifierKeys keys = GetMessageModifiers();
    return std::string(keys.Shift ? "S" : "-") + (keys.Control ? "C" : "-") + (keys.Alt ? "A" : "-");
  }
};

TEST(KeyInput, HandlersReadTheModifiersOfTheirOwnKey) {
  TModifierProbe probe;
  ASSERT_TRUE(probe.Create());
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
  } strokes[] = {
      {Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier, ""},
      {Qt::Key_Left, Qt::NoModifier, ""},
      {Qt::Key_Backspace, Qt::AltModifier, "\b"},
  };
  for (const auto& s : strokes) {
    QKeyEvent event(QEvent::KeyPress, s.key, s.modifiers, QString::fromLatin1(s.text));
    // sendEvent delivers before it returns, so no event loop has to run before Seen is checked.
    QCoreApplication::sendEvent(probe.GetWidget(), &event);
  }
  // The second stroke shows that Shift and Control do not linger from the first. Only Backspace
  // adds a char entry, after its down entry and with the same Alt.
  EXPECT_EQ(probe.Seen, (std::vector<std::string>{"down:SC-", "down:---", "down:--A", "char:--A"}));
}

} // namespace
