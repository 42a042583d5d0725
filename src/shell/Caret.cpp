#include "shell/Caret.h"

#include "platform/owl/Caret.h"

TQMXCaret::TQMXCaret(int originX, int originY, int width, int height)
    : m_width(width), m_height(height), m_originX(originX), m_originY(originY) {}

TQMXCaret::~TQMXCaret() {
  if (m_window)
    DestroyCaret();
}

void TQMXCaret::Create() {
  if (!m_window)
    return;
  CreateCaret(*m_window, m_width, m_height);
  UpdatePosition();
}

bool TQMXCaret::Attach(TWindow& window) {
  if (m_window)
    return true;
  m_window = &window;
  Create();
  if (m_hideCount == 0)
    ShowBound(); // shown before the window came: the new system caret has to follow
  else
    Show();
  return true;
}

bool TQMXCaret::Detach() {
  if (m_window) {
    Hide();
    DestroyCaret();
    m_window = nullptr;
  }
  return false;
}

void TQMXCaret::Show() {
  // A Show without its Hide must not drive the count below zero: the next Hide would then leave the
  // caret on the screen.
  if (m_hideCount == 0)
    return;
  --m_hideCount;
  if (m_window && m_hideCount == 0)
    ShowBound();
}

void TQMXCaret::ShowBound() {
  ShowCaret(*m_window);
  UpdatePosition();
}

void TQMXCaret::Hide() {
  if (m_window && m_hideCount == 0)
    HideCaret(*m_window);
  ++m_hideCount;
}

void TQMXCaret::SetX(int x) {
  m_x = x;
  UpdatePosition();
}

void TQMXCaret::SetY(int y) {
  m_y = y;
  UpdatePosition();
}

void TQMXCaret::UpdatePosition() {
  if (m_window && m_hideCount == 0)
    SetCaretPos(m_x - m_originX, m_y - m_originY);
}
