// The execute commands of the editor's DDE server: "[Open(path)]" opens a file, "[Test(path)]" opens it and
// then runs the exit procedure. The keyword ignores letter case; the path runs to the first ")]", so a path
// may hold parentheses; blanks (spaces, not tabs) around a command are ignored. Several commands may follow
// one another ("[Open(a)][Open(b)]"); text after the last one that does not start with '[' is ignored.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kDdeCommandInvalid = -1;
inline constexpr int kDdeCommandOpen = 0;
inline constexpr int kDdeCommandTest = 1;

// Removes leading and trailing blanks in place.
void TrimBlanks(std::string& text);

// Parses the command at the start of `text` (after any blanks). True when it is valid: then `index` is
// kDdeCommandOpen or kDdeCommandTest, `path` its path (possibly empty) and `rest` the text after its closing
// bracket. Otherwise `index` is kDdeCommandInvalid.
bool ParseDdeCommand(std::string_view text, int& index, std::string& path, std::string_view& rest);

struct TDdeCommand {
  int index = kDdeCommandInvalid;
  std::string path;
  bool operator==(const TDdeCommand&) const = default;
};

// Every command of an execute's text (which ends at its first NUL), in order; nullopt when there is none or
// one of them is not valid, so that nothing of a bad text is carried out.
std::optional<std::vector<TDdeCommand>> ParseDdeCommands(std::string_view text);
