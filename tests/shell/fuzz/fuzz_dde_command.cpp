// The DDE server's command parser on any execute text: every path it gives must lie inside the text, and
// one command parsed alone must agree with the first of the whole text.
#include "shell/DdeCommand.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto commands = ParseDdeCommands(text);
  if (!commands)
    return 0;
  if (commands->empty())
    std::abort();
  size_t total = 0;
  for (const TDdeCommand& command : *commands) {
    if (command.index != kDdeCommandOpen && command.index != kDdeCommandTest)
      std::abort();
    total += command.path.size() + 8; // "[Open(" and ")]" around each path
  }
  if (total > size)
    std::abort();
  int index = kDdeCommandInvalid;
  std::string path;
  std::string_view rest;
  if (!ParseDdeCommand(text.substr(0, text.find('\0')), index, path, rest) || index != commands->front().index ||
      path != commands->front().path)
    std::abort();
  std::string trimmed(text);
  TrimBlanks(trimmed);
  return 0;
}
