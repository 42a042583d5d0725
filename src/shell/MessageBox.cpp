/*
 * Builds a message from consecutive string table entries and shows it through the message box
 * service. The variadic forms wrap their arguments in a va_list for xMBLMessage, which checks that
 * the strings exist before FormatMessageText joins and formats them.
 */
#include "shell/MessageBox.h"

#include "platform/owl/Services.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr size_t TitleLimit = 63;
constexpr size_t TextLimit = 511;
constexpr size_t BlockPerText = 510;

// The bytes of a cut text end on a whole character.
void TrimPartialCharacter(std::string& text) {
  size_t end = text.size();
  size_t start = end;
  while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
    --start;
  if (start == 0)
    return;
  const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
  const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  // A text ending in E2 82 has two bytes of a character whose lead byte asks for three, so both
  // are dropped.
  if (end - (start - 1) < need)
    text.resize(start - 1);
}

} // namespace

std::string FormatMessageText(unsigned firstTextId, unsigned count, va_list args) {
  std::string joined;
  for (unsigned i = 0; i < count; ++i) {
    const std::optional<std::string_view> text = LoadString(firstTextId + i);
    if (!text)
      return {};
    joined.append(text->substr(0, TextLimit));
  }
  // One block holds the joined template and the formatted text after it; what does not fit is cut.
  const size_t block = BlockPerText * count;
  // Also keeps the unsigned subtraction below from wrapping. One string of 100 bytes leaves 510 -
  // 101 = 409 bytes for the result, its terminator included.
  if (joined.size() + 1 >= block)
    return {};
  std::vector<char> result(block - (joined.size() + 1));
  va_list copy;
  va_copy(copy, args);
  const int written = std::vsnprintf(result.data(), result.size(), joined.c_str(), copy);
  va_end(copy);
  if (written < 0)
    return {};
  std::string text(result.data());
  // vsnprintf returns the length the full text would have had, so a value that reaches the buffer
  // size means the text was cut.
  if (static_cast<size_t>(written) >= result.size())
    TrimPartialCharacter(text);
  return text;
}

int xMBLMessage(TWindow* owner, unsigned style, unsigned titleId, unsigned firstTextId, unsigned count, va_list args) {
  const std::optional<std::string_view> title = LoadString(titleId);
  if (!title || count == 0)
    return 0;
  // Checked here because an empty result from FormatMessageText does not tell a missing string
  // from a text that is empty or could not be formatted.
  for (unsigned i = 0; i < count; ++i)
    if (!LoadString(firstTextId + i))
      return 0;
  const std::string text = FormatMessageText(firstTextId, count, args);
  return GetMessageBoxService().Show(owner, text, std::string(title->substr(0, TitleLimit)), style);
}

int MBLMessage(TWindow* owner, unsigned style, unsigned titleId, unsigned textId, ...) {
  va_list args;
  va_start(args, textId);
  const int result = xMBLMessage(owner, style, titleId, textId, 1, args);
  va_end(args);
  return result;
}

int MBLMessageN(TWindow* owner, unsigned style, unsigned titleId, unsigned firstTextId, unsigned count, ...) {
  va_list args;
  va_start(args, count);
  const int result = xMBLMessage(owner, style, titleId, firstTextId, count, args);
  va_end(args);
  return result;
}
