/*
 * Formats text in two passes: measure, then write.
 */
#include "install/MessageText.h"

#include <cstdarg>
#include <cstdio>

std::string FormatMessageText(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list again;
  // Measuring uses up the first list.
  va_copy(again, arguments);
  const int size = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  // A negative size (formatting error) gives empty text.
  std::string text(size > 0 ? size : 0, '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}
