/*
 * Turns the text of a DDE execute into a list of commands, each an index and a path.
 * ParseDdeCommands cuts the text at its first NUL and lets ParseDdeCommand peel off one command at
 * a time, going on with the remainder it returns. That remainder is a view into the caller's text;
 * only the paths are copied.
 */
#include "shell/DdeCommand.h"

#include <cctype>

namespace {

std::string_view TrimmedBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos)
    return {};
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

bool StartsWithKeyword(std::string_view text, std::string_view keyword) {
  if (text.size() < keyword.size())
    return false;
  for (size_t i = 0; i < keyword.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(keyword[i])))
      return false;
  return true;
}

} // namespace

void TrimBlanks(std::string& text) { text = std::string(TrimmedBlanks(text)); }

bool ParseDdeCommand(std::string_view text, int& index, std::string& path, std::string_view& rest) {
  index = kDdeCommandInvalid;
  text = TrimmedBlanks(text);
  if (text.empty() || text.front() != '[')
    return false;
  text.remove_prefix(1);
  // The position here becomes the command's index, so the order must match kDdeCommandOpen (0) and
  // kDdeCommandTest (1).
  static constexpr std::string_view keywords[] = {"Open(", "Test("};
  int found = kDdeCommandInvalid;
  for (int i = 0; i < 2 && found == kDdeCommandInvalid; ++i)
    if (StartsWithKeyword(text, keywords[i]))
      found = i;
  if (found == kDdeCommandInvalid)
    return false;
  text.remove_prefix(keywords[found].size());
  // "[Open(a(1).mid)]" gives "a(1).mid", because the inner ")" is not followed by "]".
  const size_t close = text.find(")]");
  if (close == std::string_view::npos)
    return false;
  index = found;
  path.assign(text.substr(0, close));
  rest = text.substr(close + 2);
  return true;
}

std::optional<std::vector<TDdeCommand>> ParseDdeCommands(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<TDdeCommand> commands;
  do {
    TDdeCommand command;
    std::string_view rest;
    if (!ParseDdeCommand(text, command.index, command.path, rest))
      return std::nullopt;
    commands.push_back(std::move(command));
    text = TrimmedBlanks(rest);
  } while (!text.empty() && text.front() == '[');
  return commands;
}
