#include "ntn/TextExpression.h"

#include "ntn/QMXStream.h"

#include <algorithm>

namespace {

constexpr int kPreserveWidthBit = 0x10;

} // namespace

TTextExpression::TTextExpression(int position, const std::string& text) : m_position(static_cast<int8_t>(position)) {
  SetText(text);
}

TTextExpression::TTextExpression(TQMXStream& stream) {
  const uint16_t word = stream.ReadShort();
  m_textStyle = word & 0x0F;
  m_preserveWidth = (word & kPreserveWidthBit) != 0;
  SetPosition(HighByteSigned(word));
  // Keeps 31 characters and skips the rest up to the zero byte; a failing stream ends the string.
  m_text = stream.ReadString(kMaxTextLength);
}

void TTextExpression::Write(TQMXStream& stream) const {
  TNotatedItem::Write(stream);
  stream.WriteShort(PackHighByte(m_textStyle | (m_preserveWidth ? kPreserveWidthBit : 0), m_position));
  stream.WriteString(m_text);
}

void TTextExpression::SetText(const std::string& text) {
  // The text ends at a zero byte, as in the record, and keeps at most 31 characters.
  m_text = text.substr(0, std::min(text.find('\0'), static_cast<size_t>(kMaxTextLength)));
}
