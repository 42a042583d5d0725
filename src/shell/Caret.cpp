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
  --m_hideCount;
  if (m_window && m_hideCount == 0) {
    ShowCaret(*m_window);
    UpdatePosition();
  }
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
