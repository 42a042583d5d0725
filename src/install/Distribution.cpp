/*
 * Packs a build into a directory setup can install from. Every file is read whole into memory,
 * compressed where its packed name asks for it, and written through a replacing write. Sizes and
 * sums are gathered on the way and written last, as the list by which the installer's ReadRows
 * knows what was packed. The first failure ends the work with a message and leaves what was
 * already written in place.
 */
#include "install/Distribution.h"

#include "platform/file/FileReplace.h"
#include "platform/lz/Szdd.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::optional<std::vector<uint8_t>> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
  if (in.bad())
    return std::nullopt;
  return bytes;
}

// The mode comes from the source file, cut down to rwxr-xr-x at most: 0775 becomes 0755 and 0664
// becomes 0644, so programs stay executable but group and others get no write permission. A failed
// stat or chmod counts as a failed write.
bool WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes, const fs::path& modeFrom) {
  const std::string_view contents(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (ReplaceFileContents(path.string(), contents) != TReplaceResult::Replaced)
    return false;
  struct stat info;
  return ::stat(modeFrom.c_str(), &info) == 0 && ::chmod(path.c_str(), info.st_mode & 0755) == 0;
}

} // namespace

TDistributionResult MakeDistribution(const fs::path& directory, const std::vector<TDistributionFile>& rows,
                                     const std::vector<TDistributionFile>& plain,
                                     const std::vector<SetupFileEntry>& table) {
  TDistributionResult result;
  std::error_code error;
  fs::create_directories(directory, error);
  if (error) {
    result.error = "cannot make " + directory.string() + ": " + error.message();
    return result;
  }
  std::vector<std::pair<size_t, TFileBytes>> packed;
  std::set<std::string> seen;
  for (const TDistributionFile& file : rows) {
    const auto row = std::find_if(table.begin(), table.end(), [&](const SetupFileEntry& entry) {
      return entry.installedName == file.installedName;
    });
    // The test for a missing row must come first; only a name found in the table is entered in
    // `seen`, and a failed insert means a second mention.
    if (row == table.end() || !seen.insert(file.installedName).second) {
      result.error = file.installedName + " is no row of the installation file list, or is named twice";
      return result;
    }
    const auto bytes = ReadBytes(file.source);
    // The sums list takes the size as 32 bits, so a larger source is refused here rather than cut
    // short by the cast below.
    if (!bytes || bytes->size() > UINT32_MAX) {
      result.error = "cannot read " + file.source.string();
      return result;
    }
    std::vector<uint8_t> stored = *bytes;
    if (row->packedName.back() == '_') {
      // The compressor is also given the last character of the installed name, the one that '_'
      // stands in for in the packed name.
      const auto compressed = SzddCompress(*bytes, row->installedName.back());
      if (!compressed) {
        result.error = "cannot compress " + file.source.string();
        return result;
      }
      stored = *compressed;
    }
    if (!WriteBytes(directory / row->packedName, stored, file.source)) {
      result.error = "cannot write " + (directory / row->packedName).string();
      return result;
    }
    // Size and sum are those of the uncompressed bytes, since the installer checks the file after
    // unpacking it. The sum wraps at 16 bits: 65535 plus a byte of 2 gives 1.
    TFileBytes sum;
    sum.size = bytes->size();
    for (uint8_t byte : *bytes)
      sum.sum = static_cast<uint16_t>(sum.sum + byte);
    packed.emplace_back(static_cast<size_t>(row - table.begin()), sum);
  }
  // Plain files get no line in the sums list, so setup does not install them as rows.
  for (const TDistributionFile& file : plain) {
    const auto bytes = ReadBytes(file.source);
    if (!bytes || !WriteBytes(directory / file.installedName, *bytes, file.source)) {
      result.error = "cannot copy " + file.source.string();
      return result;
    }
  }
  // Sorting by table index gives the list the table's order, whatever order the caller named the
  // rows in.
  std::sort(packed.begin(), packed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string sums;
  for (const auto& [index, bytes] : packed)
    sums += FormatSetupSum(table[index].installedName, static_cast<uint32_t>(bytes.size), bytes.sum);
  if (ReplaceFileContents((directory / kSetupSumsFileName).string(), sums) != TReplaceResult::Replaced) {
    result.error = "cannot write the file list";
    return result;
  }
  result.ok = true;
  return result;
}
