#include "platform/owl/Keys.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace {

unsigned VirtualKeyOf(int key) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return static_cast<unsigned>('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_A && key <= Qt::Key_Z)
    return static_cast<unsigned>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
    return VK_F1 + static_cast<unsigned>(key - Qt::Key_F1);
  switch (key) {
  case Qt::Key_Backspace:
    return VK_BACK;
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
    return VK_TAB;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    return VK_RETURN;
  case Qt::Key_Shift:
    return VK_SHIFT;
  case Qt::Key_Control:
    return VK_CONTROL;
  case Qt::Key_Alt:
    return VK_MENU;
  case Qt::Key_Escape:
    return VK_ESCAPE;
  case Qt::Key_Space:
    return VK_SPACE;
  case Qt::Key_PageUp:
    return VK_PRIOR;
  case Qt::Key_PageDown:
    return VK_NEXT;
  case Qt::Key_End:
    return VK_END;
  case Qt::Key_Home:
    return VK_HOME;
  case Qt::Key_Left:
    return VK_LEFT;
  case Qt::Key_Up:
    return VK_UP;
  case Qt::Key_Right:
    return VK_RIGHT;
  case Qt::Key_Down:
    return VK_DOWN;
  case Qt::Key_Insert:
    return VK_INSERT;
  case Qt::Key_Delete:
    return VK_DELETE;
  default:
    return 0;
  }
}

} // namespace

TKeyInput KeyInputFromQt(const QKeyEvent& event) {
  TKeyInput input;
  input.VirtualKey = VirtualKeyOf(event.key());
  const Qt::KeyboardModifiers mods = event.modifiers();
  input.Shift = mods & Qt::ShiftModifier;
  input.Control = mods & Qt::ControlModifier;
  input.Alt = mods & Qt::AltModifier;
  const QString text = event.text();
  if (!text.isEmpty()) {
    const char32_t c = text.toUcs4().value(0);
    // Qt gives Ctrl+letter as a control character; the character handlers see it the same way.
    input.Character = static_cast<unsigned>(c);
  } else if (input.Control && input.VirtualKey >= 'A' && input.VirtualKey <= 'Z' && !input.Alt) {
    input.Character = input.VirtualKey - 'A' + 1;
  }
  // The characters a Windows keyboard types where X11's differ: Enter is a carriage return (a line feed
  // with Ctrl), Backspace a backspace (with Ctrl the delete character 127), Tab a tab also with Shift, and
  // the Delete key types nothing (X11 gives it the delete character).
  switch (event.key()) {
  case Qt::Key_Enter:
  case Qt::Key_Return:
    input.Character = input.Control ? 10 : 13;
    break;
  case Qt::Key_Backspace:
    input.Character = input.Control ? 127 : 8;
    break;
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
    input.Character = input.Control ? 0 : 9;
    break;
  case Qt::Key_Delete:
    input.Character = 0;
    break;
  default:
    break;
  }
  return input;
}

namespace {

const TModifierKeys* MessageModifiers = nullptr;

} // namespace

TModifierKeys GetMessageModifiers() {
  if (MessageModifiers)
    return *MessageModifiers;
  const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
  return {bool(mods & Qt::ShiftModifier), bool(mods & Qt::ControlModifier), bool(mods & Qt::AltModifier)};
}

TMessageModifiersScope::TMessageModifiersScope(const TKeyInput& key)
    : m_keys{key.Shift, key.Control, key.Alt}, m_previous(MessageModifiers) {
  MessageModifiers = &m_keys;
}

TMessageModifiersScope::~TMessageModifiersScope() { MessageModifiers = m_previous; }
