// The installation file list and the copying of one distribution file.
//
// Every deliverable is one row: its name in the distribution (compressed in the SZDD format when the name
// ends with '_'), its installed name and folder, its flags and description, and the size and byte sum of the
// installed file as this release packaged it. The names, flags and descriptions are fixed here; the sizes
// and sums come with the distribution (kSetupSumsFileName, written by the packager), and a row that the
// distribution does not list is not part of this release (a build without the 16-bit program leaves it out).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Row flags.
inline constexpr uint16_t kSetupDataFile = 1;     // replacing it is confirmed when the option is on
inline constexpr uint16_t kSetupKeptFile = 2;     // the uninstaller leaves it (the uninstaller itself)
inline constexpr uint16_t kSetupNotValidated = 4; // not checked after copying

struct SetupFileEntry {
  std::string packedName;
  std::string installedName;
  uint16_t flags = 0;
  uint32_t size = 0; // of the installed file; 0: not validated
  uint16_t sum = 0;  // of all its bytes, modulo 65536
  std::string description;
  std::string subdirectory; // "" or "SAMPLES/"
};

inline constexpr const char* kSamplesSubdirectory = "SAMPLES/";

// The fixed rows, in installation order, with sizes and sums 0.
std::vector<SetupFileEntry> SetupFileTable();

// The packager's list of the rows it packaged, one a line: "installed-name size sum" (decimal).
inline constexpr const char* kSetupSumsFileName = "SETUP.SUM";
// The rows of `table` that `sumsText` lists, with their sizes and sums; nullopt when the text is damaged,
// lists a name twice or names no row of the table.
std::optional<std::vector<SetupFileEntry>> ApplySetupSums(const std::vector<SetupFileEntry>& table,
                                                          const std::string& sumsText);
// The sums file for the installed files (installed name, contents) in order.
std::string FormatSetupSum(const std::string& installedName, uint32_t size, uint16_t sum);

// The packed name of an installed file: its extension's last character replaced by '_', or "._" added to a
// name without an extension.
std::string PackedFileName(const std::string& installedName);

// The entry of `directory` whose name equals `name` without regard to case (the exact name first);
// nullopt when there is none.
std::optional<std::filesystem::path> FindInDirectory(const std::filesystem::path& directory, const std::string& name);

struct TFileBytes {
  uint64_t size = 0;
  uint16_t sum = 0;
};
// The size and 16-bit byte sum of a file; nullopt when it cannot be read.
std::optional<TFileBytes> SumFileBytes(const std::string& path);

// What CopyPackedFile reports after each block: the expanded bytes so far. Returns false to stop (a
// confirmed Cancel).
using TCopyProgress = std::function<bool(uint64_t copied)>;

enum class TCopyResult {
  Copied,
  Failed,    // nothing changed at the target
  Cancelled, // nothing changed at the target
};

// Expands `source` (SZDD, or a plain file passed through) to `target`: into a temporary file beside it,
// which takes the source's modification time and permissions and is then renamed over the target, so that
// a failed or cancelled copy leaves an existing target as it was. An existing target must be writable, and
// a source and target that are one file (through links, another spelling) are refused.
TCopyResult CopyPackedFile(const std::filesystem::path& source, const std::filesystem::path& target,
                           const TCopyProgress& progress = {});

// The copy dialog's percentage: copied / (total / 100) + 1, at most 100; a total under 100 counts as 100.
int SetupProgressPercent(uint64_t copied, uint64_t total);
