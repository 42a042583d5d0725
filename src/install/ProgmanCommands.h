// Program Manager's command language as the installer and the uninstaller speak it, and what the commands
// do on a Linux desktop: a program group becomes a freedesktop menu (a directory entry and a merged menu
// file), an item a desktop entry in that menu.
//   "[CreateGroup(name)]"       makes the group (or keeps it) and makes it the current group
//   "[ShowGroup(name,n)]"       makes the group the current group; nothing is shown
//   "[AddItem(path,description)]"   adds a desktop entry to the current group: an executable file is
//                               started, any other file opened with xdg-open
//   "[DeleteItem(description)]" removes that entry of the current group (no error when there is none)
//   "[DeleteGroup(name)]"       removes the group with all its entries
// Several commands may follow each other in one string. An argument may be written in double quotes to hold
// commas and parentheses.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct TProgmanCommand {
  std::string name;
  std::vector<std::string> arguments;
  bool operator==(const TProgmanCommand&) const = default;
};

// The commands of `text`; nullopt when it is not a well-formed command string.
std::optional<std::vector<TProgmanCommand>> ParseProgmanCommands(const std::string& text);

// `text` as one argument of a command: as it is, or in double quotes when it holds ',', '(', ')', '[' or
// ']' or begins or ends with a blank; nullopt when it holds '"', which no argument can carry.
std::optional<std::string> ProgmanArgument(const std::string& text);

// A desktop entry's string value: backslashes and line breaks escaped, other control characters dropped,
// so that no value can start a new key.
std::string DesktopEntryValue(const std::string& text);
// Text for an XML element: '&', '<' and '>' escaped, control characters dropped.
std::string XmlEscapedText(const std::string& text);

// The Exec value of a desktop entry that runs `arguments`: each argument quoted, with '"', '`', '$' and '\'
// escaped inside the quotes, '%' doubled, and the string value's own backslash escape applied on top.
std::string DesktopExecLine(const std::vector<std::string>& arguments);

// Carries out Program Manager commands on a freedesktop menu tree: desktop entries in `applications`
// (".../share/applications"), directory entries in `directories` (".../share/desktop-directories") and merged
// menu files in `menus` (".../menus/applications-merged"). Every file written is ours: named
// "quavermark-<group>" and "quavermark-<group>_<item>" (letters and digits kept, everything else '-'), so
// deleting never reaches another program's entries.
class TDesktopMenuShell {
public:
  TDesktopMenuShell(std::filesystem::path applications, std::filesystem::path directories, std::filesystem::path menus);

  // True when every command was understood and carried out.
  bool Execute(const std::string& commandText);

  std::filesystem::path GroupDirectoryFile(const std::string& group) const;
  std::filesystem::path GroupMenuFile(const std::string& group) const;
  std::filesystem::path ItemFile(const std::string& group, const std::string& description) const;

private:
  bool Run(const TProgmanCommand& command);
  bool CreateGroup(const std::string& group);
  bool AddItem(const std::string& path, const std::string& description);
  bool DeleteGroup(const std::string& group);

  std::filesystem::path m_applications, m_directories, m_menus;
  std::string m_currentGroup;
};
