/*
 * Keeps the file types in the registration database and mirrors them in the Linux desktop's own
 * files. The Register and Unregister functions change only the database; ExportFileTypes then
 * reads it back and writes or removes desktop entries, defaults and the MIME package to match. It
 * therefore has to be called after any change, and calling it again with an unchanged database
 * leads to the same files. What belongs to an installation is recognised by its command's path,
 * and what belongs to us on the desktop by the "quavermark-" file name prefix.
 */
#include "install/FileTypes.h"

#include "install/ProgmanCommands.h"
#include "platform/file/FileReplace.h"
#include "platform/win/Profile.h"
#include "platform/win/Registry.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultApplications = "Default Applications";

struct TVerb {
  std::string name;    // "open"
  std::string command; // the command's value
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Registry key names do not depend on case, so the prefix is compared without it, for ASCII
// letters only.
bool StartsWithKey(const std::string& path, const std::string& prefix) {
  if (path.size() < prefix.size())
    return false;
  for (size_t index = 0; index < prefix.size(); ++index)
    if (Lower(path[index]) != Lower(prefix[index]))
      return false;
  return true;
}

// The verbs of a file type's class ("qvcomposer") that have a command.
std::vector<TVerb> Verbs(const std::string& fileClass) {
  const std::string shell = fileClass + "\\shell\\";
  std::vector<TVerb> verbs;
  // Picks the verbs out of a walk over all values. For "qvcomposer\shell\open\command" the rest is
  // "open\command": the slash is at 4 and the size is 12 = 4 + 8, the length of "\command". Keys
  // such as "open\ddeexec\topic" fail the test, as does anything below the command key.
  for (const auto& [key, value] : RegEnumAllValues(HKEY_CLASSES_ROOT)) {
    if (!StartsWithKey(key, shell))
      continue;
    const std::string rest = key.substr(shell.size());
    const size_t slash = rest.find('\\');
    if (slash != std::string::npos && StartsWithKey(rest.substr(slash), "\\command") && rest.size() == slash + 8)
      verbs.push_back({rest.substr(0, slash), value});
  }
  return verbs;
}

// The program a command runs: the command without its " %1".
std::string CommandProgram(const std::string& command) {
  // "/opt/QVR13/qvupdate %1" gives "/opt/QVR13/qvupdate". Score editors are registered without the
  // argument, so their command comes back unchanged.
  const std::string argument = " %1";
  if (command.size() > argument.size() &&
      command.compare(command.size() - argument.size(), argument.size(), argument) == 0)
    return command.substr(0, command.size() - argument.size());
  return command;
}

bool Set(const std::string& key, const std::string& value) {
  return RegSetValue(HKEY_CLASSES_ROOT, key, REG_SZ, value) == ERROR_SUCCESS;
}

// The command holds no "%1", because the file's name reaches the editor through the DDE command
// instead. Writing stops at the first value that fails.
bool RegisterVerb(const std::string& verbKey, const std::string& program, const char* service) {
  return Set(verbKey + "\\command", program) && Set(verbKey + "\\ddeexec", "[Open(%1)]") &&
         Set(verbKey + "\\ddeexec\\Application", service) && Set(verbKey + "\\ddeexec\\topic", "System");
}

bool PointsInto(const std::string& fileClass, const std::string& target) {
  for (const TVerb& verb : Verbs(fileClass)) {
    const std::string program = CommandProgram(verb.command);
    // The program must lie directly in `target`, which has to end with '/'. For "/opt/QVR13/" the
    // program "/opt/QVR13/qvr" matches, but "/opt/QVR13/old/qvr" and "/opt/QVR132/qvr" do not. The
    // size test comes first, so the part after the prefix is not empty.
    if (program.size() > target.size() && program.compare(0, target.size(), target) == 0 &&
        program.find('/', target.size()) == std::string::npos)
      return true;
  }
  return false;
}

void Unregister(const std::string& extension, const std::string& fileClass, const std::string& target) {
  // This must be asked before anything is deleted, since the answer comes from the very keys that
  // go.
  if (!PointsInto(fileClass, target))
    return;
  RegDeleteKey(HKEY_CLASSES_ROOT, fileClass);
  std::string value;
  // The extension may have been given to another program's class since; then it is left alone.
  if (RegQueryValue(HKEY_CLASSES_ROOT, extension, value) == ERROR_SUCCESS && value == fileClass)
    RegDeleteKey(HKEY_CLASSES_ROOT, extension);
}

// A desktop entry's file name for a verb of a class: letters and digits kept, the rest '-'.
std::string DesktopFileName(const std::string& fileClass, const std::string& verb) {
  // "open" of "qvcomposer" gives "quavermark-qvcomposer.desktop", and "Open With 16 Bit Version"
  // gives "quavermark-qvcomposer-open-with-16-bit-version.desktop". The name depends on class and
  // verb alone, so a later export finds and overwrites the same file.
  std::string name = "quavermark-" + fileClass;
  if (verb != "open") {
    name += "-";
    for (char c : verb)
      name += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? Lower(c) : '-';
  }
  return name + ".desktop";
}

struct TFileType {
  const char* extension;
  const char* fileClass;
  const char* mimeType;
  const char* pattern;
};
constexpr TFileType kFileTypes[] = {
    {".qvr", "qvcomposer", kScoreMimeType, "*.qvr"},
    {".upg", "qvupgrade", kUpdateMimeType, "*.upg"},
};

// Empty when the extension is not registered or belongs to another class. ExportFileTypes takes
// both cases as a type we no longer hold.
std::string ClassOf(const TFileType& type) {
  std::string value;
  if (RegQueryValue(HKEY_CLASSES_ROOT, type.extension, value) != ERROR_SUCCESS)
    return {};
  return value == type.fileClass ? value : std::string();
}

bool WriteOrRemove(const fs::path& path, const std::string& contents) {
  std::error_code error;
  // Empty contents ask for the file to be absent; removing one that does not exist is no error and
  // counts as success.
  if (contents.empty()) {
    fs::remove(path, error);
    return !error;
  }
  // An error in making the folder is not looked at here, because the write that follows then fails
  // and reports it.
  fs::create_directories(path.parent_path(), error);
  return ReplaceFileContents(path.string(), contents) == TReplaceResult::Replaced;
}

// The default application for `mimeType`: `desktopFile`, or none when it is empty; another program's
// entry is kept unless ours replaces it.
bool SetDefaultApplication(const fs::path& mimeApps, const char* mimeType, const std::string& desktopFile,
                           const std::string& ourPrefix) {
  char current[1024] = "";
  GetPrivateProfileString(kDefaultApplications, mimeType, "", current, sizeof current, mimeApps.c_str());
  const std::string now = current;
  if (desktopFile.empty()) {
    // Only a default that begins with our prefix is cleared; an absent one is empty, fails the
    // comparison and needs no change.
    if (now.compare(0, ourPrefix.size(), ourPrefix) != 0)
      return true;
    // A null value deletes the key from the profile file.
    return WritePrivateProfileString(kDefaultApplications, mimeType, nullptr, mimeApps.c_str());
  }
  // The value is a list closed by ';', but a single name without it means the same, so neither
  // form is rewritten.
  if (now == desktopFile + ";" || now == desktopFile)
    return true;
  std::error_code error;
  fs::create_directories(mimeApps.parent_path(), error);
  return WritePrivateProfileString(kDefaultApplications, mimeType, (desktopFile + ";").c_str(), mimeApps.c_str());
}

} // namespace

TDesktopPlaces TDesktopPlaces::FromEnvironment() {
  // A relative path counts as unset, as the XDG base directory rules require.
  auto absolute = [](const char* name) -> std::string {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : "";
  };
  const std::string home = absolute("HOME");
  TDesktopPlaces places;
  places.dataHome = absolute("XDG_DATA_HOME");
  if (places.dataHome.empty())
    places.dataHome = fs::path(home) / ".local" / "share";
  places.configHome = absolute("XDG_CONFIG_HOME");
  if (places.configHome.empty())
    places.configHome = fs::path(home) / ".config";
  return places;
}

bool RegisterUpdateFiles(const std::string& target) {
  return Set(".upg", "qvupgrade") && Set("qvupgrade", "Quavermark Upgrade") &&
         Set("qvupgrade\\shell\\open\\command", target + "qvupdate %1");
}

bool RegisterScoreFiles(const std::string& target, bool editor32, bool editor16) {
  bool ok = Set(".qvr", "qvcomposer") && Set("qvcomposer", "Quavermark Composer Song");
  if (editor32)
    ok = ok && RegisterVerb("qvcomposer\\shell\\open", target + "qvr95", "QVR95");
  // The 16-bit editor's verb depends on the other editor: with both installed it takes a second
  // verb, so that "open" stays with the 32-bit one.
  if (editor16)
    ok = ok && RegisterVerb(editor32 ? "qvcomposer\\shell\\Open With 16 Bit Version" : "qvcomposer\\shell\\open",
                            target + "qvr", "QVR");
  return ok;
}

void UnregisterFileTypes(const std::string& target) {
  // The two types are judged separately, so one may stay because it now belongs elsewhere while
  // the other goes.
  Unregister(".qvr", "qvcomposer", target);
  Unregister(".upg", "qvupgrade", target);
}

bool ExportFileTypes(const TDesktopPlaces& places) {
  bool ok = true;
  std::string mime;
  std::error_code error;
  for (const TFileType& type : kFileTypes) {
    const std::string fileClass = ClassOf(type);
    // Without a class there are no verbs, and the rest of the loop then does the removal: every
    // entry of ours for the type goes, the default is cleared and no MIME text is added.
    const std::vector<TVerb> verbs = fileClass.empty() ? std::vector<TVerb>{} : Verbs(fileClass);
    std::string title;
    if (!fileClass.empty())
      RegQueryValue(HKEY_CLASSES_ROOT, fileClass, title);
    // Our desktop entries of this class that the database no longer names go.
    const std::string prefix = "quavermark-" + std::string(type.fileClass);
    // When the folder does not exist the iterator starts at its end, so a first export just passes
    // over this loop.
    for (const auto& entry : fs::directory_iterator(places.Applications(), error)) {
      const std::string name = entry.path().filename().string();
      if (name.compare(0, prefix.size(), prefix) != 0)
        continue;
      bool named = false;
      for (const TVerb& verb : verbs)
        named = named || DesktopFileName(type.fileClass, verb.name) == name;
      if (!named)
        fs::remove(entry.path(), error);
    }
    std::string defaultEntry;
    for (const TVerb& verb : verbs) {
      const std::string file = DesktopFileName(type.fileClass, verb.name);
      const std::string program = CommandProgram(verb.command);
      std::string text = "[Desktop Entry]\nType=Application\n";
      text += "Name=" + DesktopEntryValue(title.empty() ? program : title) +
              (verb.name == "open" ? "" : " (" + DesktopEntryValue(verb.name) + ")") + "\n";
      // "%f" is the desktop's placeholder for the opened file. It is appended after the program
      // has been put in Exec form, so that it stays a placeholder.
      text += "Exec=" + DesktopExecLine({program}) + " %f\n";
      // NoDisplay keeps these entries out of the menus, while the desktop still offers them for
      // opening files of the type.
      text += "MimeType=" + std::string(type.mimeType) + ";\nNoDisplay=true\n";
      // The call stands before "&& ok" so that one failure does not keep the remaining files from
      // being written.
      ok = WriteOrRemove(places.Applications() / file, text) && ok;
      // "open" becomes the default wherever it comes in the enumeration; without it the first verb
      // is taken.
      if (verb.name == "open" || defaultEntry.empty())
        defaultEntry = file;
    }
    ok = SetDefaultApplication(places.MimeApps(), type.mimeType, defaultEntry, prefix) && ok;
    if (!fileClass.empty())
      mime += "  <mime-type type=\"" + std::string(type.mimeType) + "\">\n    <comment>" + XmlEscapedText(title) +
              "</comment>\n    <glob pattern=\"" + type.pattern + "\"/>\n  </mime-type>\n";
  }
  // With neither type registered the text stays empty, and the call below then removes the package
  // file.
  if (!mime.empty())
    mime = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n" +
           mime + "</mime-info>\n";
  return WriteOrRemove(places.MimePackage(), mime) && ok;
}
