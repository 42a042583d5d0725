// Virtual key codes and one key stroke as the window handlers and the accelerator translator see it.
#pragma once

class QKeyEvent;

inline constexpr unsigned VK_BACK = 0x08;
inline constexpr unsigned VK_TAB = 0x09;
inline constexpr unsigned VK_RETURN = 0x0D;
inline constexpr unsigned VK_SHIFT = 0x10;
inline constexpr unsigned VK_CONTROL = 0x11;
inline constexpr unsigned VK_MENU = 0x12;
inline constexpr unsigned VK_ESCAPE = 0x1B;
inline constexpr unsigned VK_SPACE = 0x20;
inline constexpr unsigned VK_PRIOR = 0x21;
inline constexpr unsigned VK_NEXT = 0x22;
inline constexpr unsigned VK_END = 0x23;
inline constexpr unsigned VK_HOME = 0x24;
inline constexpr unsigned VK_LEFT = 0x25;
inline constexpr unsigned VK_UP = 0x26;
inline constexpr unsigned VK_RIGHT = 0x27;
inline constexpr unsigned VK_DOWN = 0x28;
inline constexpr unsigned VK_INSERT = 0x2D;
inline constexpr unsigned VK_DELETE = 0x2E;
// '0'..'9' and 'A'..'Z' are their own codes.
inline constexpr unsigned VK_F1 = 0x70; // F2..F12 follow
inline constexpr unsigned VK_ADD = 0x6B;
inline constexpr unsigned VK_SUBTRACT = 0x6D;

struct TKeyInput {
  unsigned VirtualKey = 0; // 0 for a key without a code here
  unsigned Character = 0;  // the typed character (Unicode), 0 when the key types none
  bool Shift = false;
  bool Control = false;
  bool Alt = false;
};

// The key stroke of a Qt key event. The keypad's Enter is VK_RETURN, as on the main keyboard; the keypad's
// digits and signs keep the characters they type.
TKeyInput KeyInputFromQt(const QKeyEvent& event);

// The modifier keys as the key message being handled found them, as the window manager's key state
// answers while a message is handled (a handler reads Shift and Ctrl of its own key, not of a later one);
// outside a key message, as the keyboard holds them now.
struct TModifierKeys {
  bool Shift = false;
  bool Control = false;
  bool Alt = false;
};
TModifierKeys GetMessageModifiers();

// Held by the window bridge while a key message is handled; nested messages keep their own.
class TMessageModifiersScope {
public:
  explicit TMessageModifiersScope(const TKeyInput& key);
  TMessageModifiersScope(const TMessageModifiersScope&) = delete;
  TMessageModifiersScope& operator=(const TMessageModifiersScope&) = delete;
  ~TMessageModifiersScope();

private:
  TModifierKeys m_keys;
  const TModifierKeys* m_previous;
};
