// The system caret: one blinking block per program, owned by one window at a time. CreateCaret gives it
// to a window, hidden; ShowCaret and HideCaret nest (the caret shows while every HideCaret has been
// matched by a ShowCaret after the creation's own hiding); SetCaretPos moves it in the window's client
// coordinates; DestroyCaret takes it away. Calls naming a window that does not own the caret do nothing
// and return false.
#pragma once

#include "platform/gdi/GdiObjects.h"

class TWindow;

bool CreateCaret(TWindow& window, int width, int height);
bool DestroyCaret();
bool ShowCaret(TWindow& window);
bool HideCaret(TWindow& window);
bool SetCaretPos(int x, int y);
bool GetCaretPos(TPoint& point);

// What the caret is now, for tests: its owner (null when there is none), whether it is shown, where and
// how big it is.
struct TCaretState {
  const TWindow* Owner = nullptr;
  bool Shown = false;
  TPoint Position{0, 0};
  TSize Size{0, 0};
};
TCaretState GetCaretState();

// The blink interval in milliseconds.
inline constexpr int CaretBlinkTime = 530;
