/*
 * Carries out Program Manager's command strings as files of a freedesktop menu. Execute parses the
 * whole text before it runs the first command, so a malformed text changes nothing. A group
 * becomes a .directory and a .menu file, an item a .desktop file, and a shared category ties the
 * items to their group. CreateGroup and ShowGroup set m_currentGroup, which AddItem and DeleteItem
 * need. File names are derived from the group and the description, so a later deletion finds the
 * files without any record of them.
 */
#include "install/ProgmanCommands.h"

#include "platform/file/FileReplace.h"

#include <cctype>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A name that is safe and stable in a file name: lower-case letters and digits, everything else '-'.
std::string Slug(const std::string& text) {
  // One '-' stands for each other byte: "QVR Help" gives "qvr-help". '_' is replaced too, which
  // keeps it free as the separator between group and item in ItemFile.
  std::string out;
  for (unsigned char c : text)
    out.push_back(std::isalnum(c) ? static_cast<char>(std::tolower(c)) : '-');
  return out;
}

} // namespace

// Keeps a value on one line of the entry file; a raw newline would end the value and let the rest
// be read as another key.
std::string DesktopEntryValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
    case '\\':
      out += "\\\\";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    default:
      // The remaining control bytes are dropped. The cast keeps bytes from 0x80 up, which are
      // negative where char is signed.
      if (static_cast<unsigned char>(c) >= 0x20)
        out.push_back(c);
    }
  }
  return out;
}

// Meant for text between tags: quotes pass unchanged, and control bytes, newlines and tabs
// included, are dropped.
std::string XmlEscapedText(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (static_cast<unsigned char>(c) >= 0x20)
      out.push_back(c);
  }
  return out;
}

namespace {

// The group's menu and its items' entries must carry the same category, so both take it from here:
// "Quavermark Composer 1.3" gives "X-Quavermark-quavermark-composer-1-3".
std::string Category(const std::string& group) { return "X-Quavermark-" + Slug(group); }

bool WriteText(const fs::path& path, const std::string& text) {
  std::error_code ignored;
  fs::create_directories(path.parent_path(), ignored);
  return ReplaceFileContents(path.string(), text) == TReplaceResult::Replaced;
}

// The regular file test matters because a directory usually has execute permission as well.
bool IsExecutableFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

// Reads [Name(argument,...)] groups; the parentheses may be missing. [AddItem("/a/qvr",QVR Help)]
// gives the name AddItem with the arguments /a/qvr and QVR Help. Blank text gives an empty list,
// not nullopt.
std::optional<std::vector<TProgmanCommand>> ParseProgmanCommands(const std::string& text) {
  std::vector<TProgmanCommand> commands;
  size_t at = 0;
  auto skipSpaces = [&] {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
      ++at;
  };
  for (skipSpaces(); at < text.size(); skipSpaces()) {
    if (text[at++] != '[')
      return std::nullopt;
    TProgmanCommand command;
    skipSpaces();
    while (at < text.size() && std::isalnum(static_cast<unsigned char>(text[at])))
      command.name.push_back(text[at++]);
    skipSpaces();
    if (command.name.empty() || at >= text.size())
      return std::nullopt;
    if (text[at] == '(') {
      ++at;
      for (;;) {
        skipSpaces();
        std::string argument;
        if (at < text.size() && text[at] == '"') {
          // Quoted text runs to the next '"' and is taken as it stands, commas and brackets
          // included; there is no escape for a quote inside it.
          const size_t close = text.find('"', at + 1);
          if (close == std::string::npos)
            return std::nullopt;
          argument = text.substr(at + 1, close - at - 1);
          at = close + 1;
          skipSpaces();
        } else {
          // An unquoted argument ends at ',' or ')' and loses its outer spaces. "()" therefore
          // gives one empty argument, which Run refuses.
          while (at < text.size() && text[at] != ',' && text[at] != ')')
            argument.push_back(text[at++]);
          while (!argument.empty() && std::isspace(static_cast<unsigned char>(argument.back())))
            argument.pop_back();
        }
        if (at >= text.size())
          return std::nullopt;
        command.arguments.push_back(argument);
        if (text[at++] == ')')
          break;
        // Reached with another character only after a quoted argument, as in "a"b.
        if (text[at - 1] != ',')
          return std::nullopt;
      }
      skipSpaces();
    }
    if (at >= text.size() || text[at++] != ']')
      return std::nullopt;
    commands.push_back(std::move(command));
  }
  return commands;
}

// The inverse of the parser's argument reading: quotes are added where it would split or trim the
// text, so a,b is sent as "a,b". A text holding '"' cannot be expressed and gives nullopt.
std::optional<std::string> ProgmanArgument(const std::string& text) {
  if (text.find('"') != std::string::npos)
    return std::nullopt;
  const bool plain = !text.empty() && text.find_first_of(",()[]") == std::string::npos &&
                     !std::isspace(static_cast<unsigned char>(text.front())) &&
                     !std::isspace(static_cast<unsigned char>(text.back()));
  return plain ? text : "\"" + text + "\"";
}

// Each argument is quoted, so a path with spaces stays one argument. '%' is doubled because a
// single one begins a field code in an Exec line.
std::string DesktopExecLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty())
      line.push_back(' ');
    line.push_back('"');
    for (char c : argument) {
      if (c == '"' || c == '`' || c == '$')
        line += std::string("\\") + c;
      else if (c == '\\')
        line += "\\\\\\\\"; // a quoted backslash, then the string value's escape of each
      else if (c == '%')
        line += "%%";
      else if (static_cast<unsigned char>(c) >= 0x20)
        line.push_back(c);
    }
    line.push_back('"');
  }
  return line;
}

TDesktopMenuShell::TDesktopMenuShell(fs::path applications, fs::path directories, fs::path menus)
    : m_applications(std::move(applications)), m_directories(std::move(directories)), m_menus(std::move(menus)) {}

fs::path TDesktopMenuShell::GroupDirectoryFile(const std::string& group) const {
  return m_directories / ("quavermark-" + Slug(group) + ".directory");
}

fs::path TDesktopMenuShell::GroupMenuFile(const std::string& group) const {
  return m_menus / ("quavermark-" + Slug(group) + ".menu");
}

fs::path TDesktopMenuShell::ItemFile(const std::string& group, const std::string& description) const {
  return m_applications / ("quavermark-" + Slug(group) + "_" + Slug(description) + ".desktop");
}

bool TDesktopMenuShell::Execute(const std::string& commandText) {
  const auto commands = ParseProgmanCommands(commandText);
  if (!commands)
    return false;
  bool all = true;
  // Run stands before `&& all` so that the commands after a failed one are still carried out.
  for (const TProgmanCommand& command : *commands)
    all = Run(command) && all;
  return all;
}

bool TDesktopMenuShell::Run(const TProgmanCommand& command) {
  const auto& arguments = command.arguments;
  // Names match in any case. An argument count outside the range counts as no match, so the
  // command falls through to the final false.
  auto is = [&command](const char* name, size_t least, size_t most) {
    if (command.arguments.size() < least || command.arguments.size() > most || command.name.size() != strlen(name))
      return false;
    for (size_t i = 0; i < command.name.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(command.name[i])) !=
          std::tolower(static_cast<unsigned char>(name[i])))
        return false;
    return true;
  };
  if (!arguments.empty() && arguments[0].empty())
    return false;
  if (is("CreateGroup", 1, 2))
    return CreateGroup(arguments[0]);
  // The group becomes the current one even when its menu file does not exist and the answer is
  // false.
  if (is("ShowGroup", 2, 2)) {
    m_currentGroup = arguments[0];
    return fs::exists(GroupMenuFile(arguments[0]));
  }
  // Only the path and the description are used; up to six further arguments are accepted and
  // ignored.
  if (is("AddItem", 2, 8))
    return AddItem(arguments[0], arguments[1]);
  if (is("DeleteItem", 1, 1)) {
    std::error_code ignored;
    if (!m_currentGroup.empty())
      fs::remove(ItemFile(m_currentGroup, arguments[0]), ignored);
    // Tells whether a group was current, not whether the item's file existed.
    return !m_currentGroup.empty();
  }
  if (is("DeleteGroup", 1, 1))
    return DeleteGroup(arguments[0]);
  return false;
}

bool TDesktopMenuShell::CreateGroup(const std::string& group) {
  m_currentGroup = group;
  const std::string directory = "[Desktop Entry]\nType=Directory\nName=" + DesktopEntryValue(group) + "\n";
  const std::string menu = "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                           " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
                           "<Menu>\n"
                           "  <Name>Applications</Name>\n"
                           "  <Menu>\n"
                           "    <Name>" +
                           XmlEscapedText(group) +
                           "</Name>\n"
                           "    <Directory>" +
                           GroupDirectoryFile(group).filename().string() +
                           "</Directory>\n"
                           "    <Include>\n"
                           "      <Category>" +
                           Category(group) +
                           "</Category>\n"
                           "    </Include>\n"
                           "  </Menu>\n"
                           "</Menu>\n";
  // The menu refers to the .directory file, so it is written second and only when the first write
  // succeeded. ShowGroup and DeleteGroup take the menu file as the sign that the group exists.
  return WriteText(GroupDirectoryFile(group), directory) && WriteText(GroupMenuFile(group), menu);
}

bool TDesktopMenuShell::AddItem(const std::string& path, const std::string& description) {
  if (m_currentGroup.empty() || description.empty())
    return false;
  // A program is started directly; anything else, such as a README.TXT, is handed to xdg-open.
  const std::string exec = IsExecutableFile(path) ? DesktopExecLine({path}) : DesktopExecLine({"xdg-open", path});
  const std::string entry = "[Desktop Entry]\nType=Application\nName=" + DesktopEntryValue(description) +
                            "\nExec=" + exec + "\nCategories=" + Category(m_currentGroup) + ";\n";
  return WriteText(ItemFile(m_currentGroup, description), entry);
}

bool TDesktopMenuShell::DeleteGroup(const std::string& group) {
  std::error_code ignored;
  // The closing '_' keeps a group "App 1" from taking the items of "App 13" along.
  const std::string prefix = "quavermark-" + Slug(group) + "_";
  for (const auto& entry : fs::directory_iterator(m_applications, ignored))
    if (entry.path().filename().string().rfind(prefix, 0) == 0)
      fs::remove(entry.path(), ignored);
  // Looked up before the removal, since the answer is whether there was a group to delete.
  const bool existed = fs::exists(GroupMenuFile(group));
  fs::remove(GroupMenuFile(group), ignored);
  fs::remove(GroupDirectoryFile(group), ignored);
  if (m_currentGroup == group)
    m_currentGroup.clear();
  return existed;
}
