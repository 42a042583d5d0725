// TTextExpression: free text (type 17) of at most 31 characters, in italic or bold.
#pragma once

#include "ntn/NotatedItem.h"

#include <string>

enum TTextStyle : int { TextItalic = 0, TextBold = 1 };

class TTextExpression : public TNotatedItem {
public:
  static constexpr int kMaxTextLength = 31;

  // Italic, width preserved; the text is cut to 31 characters.
  explicit TTextExpression(int position = 11, const std::string& text = {});
  explicit TTextExpression(TQMXStream& stream);

  TItemType GetItemType() const override { return ItemTextExpression; }

  // Line layout (MarkLayout.cpp).
  int Measure(TItemLine& line, const TItemPlacement& placement) const override;
  void Draw(TItemLine& line, const TItemPlacement& placement, int x) override;

  void Write(TQMXStream& stream) const override;
  int GetPosition() const override { return m_position; }
  void SetPosition(int position) override { m_position = static_cast<int8_t>(position); }

  // The display font: 0 italic, 1 bold; other values are not drawn.
  int GetTextStyle() const { return m_textStyle; }
  void SetTextStyle(int style) { m_textStyle = style & 0x0F; }
  bool DrawsBeyondWidth() const override { return !m_preserveWidth; }
  bool GetPreserveWidth() const { return m_preserveWidth; }
  void SetPreserveWidth(bool preserve) { m_preserveWidth = preserve; }
  // Code page 1252 bytes without a zero.
  const std::string& GetText() const { return m_text; }
  void SetText(const std::string& text);

private:
  int8_t m_position = 11;
  int m_textStyle = TextItalic; // 0..15
  bool m_preserveWidth = true;
  std::string m_text;
};
