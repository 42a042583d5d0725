/*
 * Stateless string helpers that build a version text, check a text for being one number and cut
 * blanks off either end.
 */
#include "shell/TextUtil.h"

std::string FormatVersionString(unsigned version, int stage, int letter) {
  std::string text = std::to_string(version / 256) + "." + std::to_string(version % 256);
  if (letter >= 1 && letter <= 26)
    text += static_cast<char>('a' + letter - 1);
  if (stage == static_cast<int>(TVersionStage::Alpha))
    text += " Alpha";
  else if (stage == static_cast<int>(TVersionStage::Beta))
    text += " Beta";
  return text;
}

bool IsNumericText(std::string_view text, bool decimals) {
  bool digit = false;
  bool point = false;
  bool sign = false;
  bool blankAfter = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      if (blankAfter)
        return false;
      digit = true;
    } else if (c == ' ' || c == '\t') {
      // Blanks ahead of the number are skipped, even behind a sign, so "- 5" passes. Behind a
      // digit or point they close it: "1 2" fails at the 2.
      blankAfter = blankAfter || digit || point;
    } else if (c == '+' || c == '-') {
      if (digit || sign)
        return false;
      sign = true;
    } else if (c == '.') {
      if (!decimals || point)
        return false;
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

void TrimLeadingBlanks(std::string& text) { text.erase(0, text.find_first_not_of(" \t")); }

void TrimTrailingBlanks(std::string& text) {
  const size_t last = text.find_last_not_of(" \t");
  // A text of blanks alone gives npos and is emptied from 0; "ab " has its last character at 1 and
  // is cut from 2.
  text.erase(last == std::string::npos ? 0 : last + 1);
}
