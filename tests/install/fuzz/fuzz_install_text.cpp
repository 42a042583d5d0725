// The installation's text readers on arbitrary bytes: the manifest, Program Manager command strings and the
// distribution's list of sizes and sums.
// No crash, no hang, no leak; what a manifest holds is only plain relative names, and a manifest that reads
// writes back to text that reads to the same entries; a command string that parses keeps its arguments out
// of an Exec line's structure (one quoted argument, no line break).
#include "install/InstallManifest.h"
#include "install/PackageNames.h"
#include "install/ProgmanCommands.h"
#include "install/SetupFiles.h"

#include <algorithm>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const auto manifest = TInstallManifest::Parse(text)) {
    std::string again = "Quavermark Composer installation manifest 1\n";
    for (const TManifestEntry& entry : manifest->Entries()) {
      if (!IsPlainRelativeName(entry.name) || entry.name.find('\n') != std::string::npos)
        __builtin_trap();
      again += std::string(entry.kind == TManifestEntry::TKind::File       ? "file "
                           : entry.kind == TManifestEntry::TKind::KeptFile ? "keep "
                                                                           : "folder ") +
               entry.name + "\n";
    }
    const auto back = TInstallManifest::Parse(again);
    if (!back || back->Entries() != manifest->Entries())
      __builtin_trap();
  }
  if (const auto commands = ParseProgmanCommands(text)) {
    for (const TProgmanCommand& command : *commands) {
      for (const std::string& argument : command.arguments) {
        const std::string exec = DesktopExecLine({argument});
        if (exec.size() < 2 || exec.front() != '"' || exec.back() != '"' ||
            exec.find_first_of("\r\n") != std::string::npos)
          __builtin_trap();
        // Inside the quotes every '"' is escaped.
        for (size_t i = 1; i + 1 < exec.size(); ++i)
          if (exec[i] == '"' && exec[i - 1] != '\\')
            __builtin_trap();
      }
    }
  }
  // The list only chooses rows of the fixed table: every row it gives is one of the table's names.
  static const std::vector<SetupFileEntry> table = SetupFileTable();
  if (const auto rows = ApplySetupSums(table, text)) {
    if (rows->size() > table.size())
      __builtin_trap();
    for (const SetupFileEntry& row : *rows)
      if (std::none_of(table.begin(), table.end(), [&](const SetupFileEntry& entry) {
            return entry.installedName == row.installedName && entry.packedName == row.packedName &&
                   entry.subdirectory == row.subdirectory;
          }))
        __builtin_trap();
  }
  return 0;
}
