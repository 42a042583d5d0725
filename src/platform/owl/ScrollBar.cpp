/*
 * Keeps a range and a position that can be set before the Qt scroll bar exists, and hands them to
 * it on creation. After that the setters update both, and Qt's change signal writes the position
 * back and notifies the parent.
 */
#include "platform/owl/ScrollBar.h"

#include <QScrollBar>

#include <algorithm>
#include <cstring>

namespace {
QScrollBar* BarOf(const TWindow& window) { return qobject_cast<QScrollBar*>(window.GetWidget()); }
} // namespace

TScrollBar::TScrollBar(TWindow* parent, unsigned id, bool horizontal) : TControl(parent, id), m_horizontal(horizontal) {
  EnableTransfer();
}

QWidget* TScrollBar::CreateControl(QWidget* parentWidget) {
  auto* bar = new QScrollBar(m_horizontal ? Qt::Horizontal : Qt::Vertical, parentWidget);
  // Range first: Qt's default range ends at 99 and would cut a position of 100.
  bar->setRange(m_state.LowValue, m_state.HighValue);
  bar->setValue(m_state.Position);
  // Connected after the initial values, so creating the bar notifies nobody.
  QObject::connect(bar, &QScrollBar::valueChanged, bar, [this](int value) {
    m_state.Position = value;
    Notify(SBN_POSITION);
  });
  return bar;
}

// Ends given as (100, 0) become 0 to 100, and a position of 120 drops to 100.
void TScrollBar::SetRange(int32_t low, int32_t high) {
  m_state.LowValue = std::min(low, high);
  m_state.HighValue = std::max(low, high);
  m_state.Position = std::clamp(m_state.Position, m_state.LowValue, m_state.HighValue);
  if (QScrollBar* bar = BarOf(*this))
    bar->setRange(m_state.LowValue, m_state.HighValue);
}

void TScrollBar::GetRange(int32_t& low, int32_t& high) const {
  low = m_state.LowValue;
  high = m_state.HighValue;
}

void TScrollBar::SetPosition(int32_t position) {
  m_state.Position = std::clamp(position, m_state.LowValue, m_state.HighValue);
  if (QScrollBar* bar = BarOf(*this))
    bar->setValue(m_state.Position);
}

int32_t TScrollBar::GetPosition() const {
  if (QScrollBar* bar = BarOf(*this))
    return bar->value();
  return m_state.Position;
}

size_t TScrollBar::Transfer(void* buffer, TTransferDirection direction) {
  TScrollBarData data;
  if (direction == TTransferDirection::Get) {
    GetRange(data.LowValue, data.HighValue);
    data.Position = GetPosition();
    std::memcpy(buffer, &data, sizeof data);
  } else {
    std::memcpy(&data, buffer, sizeof data);
    // The range must precede the position: loading 200 to 300 with position 250 over 0 to 100
    // would otherwise end at 200.
    SetRange(data.LowValue, data.HighValue);
    SetPosition(data.Position);
  }
  return sizeof data;
}
