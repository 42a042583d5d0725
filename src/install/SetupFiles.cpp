/*
 * Holds the fixed table of installed files and does the file work for one of them: finding it in a
 * directory, expanding it to its target and adding up its bytes. SetupFileTable gives rows with
 * zero sizes and sums; ApplySetupSums then narrows them to the rows a sums text lists and fills in
 * the numbers. CopyPackedFile works apart from the table, on two paths, and reports expanded bytes
 * that SetupProgressPercent can turn into a percentage.
 */
#include "install/SetupFiles.h"

#include "install/FileStamp.h"
#include "install/PackageNames.h"
#include "platform/lz/LzFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

SetupFileEntry Row(const std::string& installed, uint16_t flags, const std::string& description,
                   const std::string& subdirectory = {}, bool packed = true) {
  return {packed ? PackedFileName(installed) : installed, installed, flags, 0, 0, description, subdirectory};
}

} // namespace

// Examples: "qvrv13.ttf" gives "qvrv13.tt_", "qvr" gives "qvr._", and a name that ends with its
// dot, "qvr.", also gives "qvr._".
std::string PackedFileName(const std::string& installedName) {
  const size_t dot = installedName.rfind('.');
  if (dot == std::string::npos || dot + 1 == installedName.size())
    return installedName + (dot == std::string::npos ? "._" : "_");
  return installedName.substr(0, installedName.size() - 1) + "_";
}

std::vector<SetupFileEntry> SetupFileTable() {
  std::vector<SetupFileEntry> rows = {
      Row("qvrv13.ttf", 0, "QVR True Type Font"),
      Row("qvrv13-OFL.txt", 0, "QVR True Type Font License", {}, false),
      Row("README.TXT", 0, "Read This First", {}, false),
      Row("FILE_ID.DIZ", 0, "Application File ID", {}, false),
      Row("LICENSE.TXT", 0, "License Agreement", {}, false),
      Row("VENDOR.TXT", 0, "Vendor Distribution Info", {}, false),
      Row("QMXPATCH.INI", kSetupDataFile, "Supported Synthesizer Instrument Lists"),
      Row("libqvplatform.so", 0, "Quavermark Platform Services Library"),
      Row("libqvmidi.so", 0, "MIDI Sequencing Engine (16 bit)"),
      Row("qvr", 0, "Quavermark Composer EXE (16 bit)"),
      Row("libctl3dv2.so", 0, "3-D Dialog Controls Library (16 bit)"),
      Row("libqvmidi95.so", 0, "MIDI Sequencing Engine (32 bit)"),
      Row("qvr95", 0, "Quavermark Composer EXE (32 bit)"),
      Row("qvupdate", 0, "Quavermark Updater Program"),
      Row("qvremove", kSetupKeptFile | kSetupNotValidated, "Quavermark Composer Removal Utility"),
  };
  for (const char* sample : {"MINIMAL.QVR", "ALLKINDS.QVR", "LONGTEXT.QVR", "LYRICS.QVR", "CLAMPED.QVR", "SHORTNAM.QVR",
                             "NOSTAVES.QVR", "MANYITEM.QVR", "CHANPORT.QVR"})
    rows.push_back(Row(sample, kSetupDataFile, "Song Sample", kSamplesSubdirectory));
  return rows;
}

std::string FormatSetupSum(const std::string& installedName, uint32_t size, uint16_t sum) {
  return installedName + " " + std::to_string(size) + " " + std::to_string(sum) + "\n";
}

std::optional<std::vector<SetupFileEntry>> ApplySetupSums(const std::vector<SetupFileEntry>& table,
                                                          const std::string& sumsText) {
  // One slot for each table row: a filled slot reveals a name listed twice, and walking the slots
  // afterwards returns the rows in table order, whatever the order of the lines.
  std::vector<std::optional<std::pair<uint32_t, uint16_t>>> found(table.size());
  std::istringstream in(sumsText);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name;
    unsigned long long size = 0, sum = 0;
    std::string rest;
    // A line must hold exactly three fields, so a blank line or a fourth word rejects the whole
    // text. The numbers are read wider than they are stored, so that too large a value is refused,
    // not cut.
    if (!(fields >> name >> size >> sum) || (fields >> rest) || size > UINT32_MAX || sum > UINT16_MAX)
      return std::nullopt;
    const auto row = std::find_if(table.begin(), table.end(),
                                  [&](const SetupFileEntry& entry) { return entry.installedName == name; });
    if (row == table.end() || found[row - table.begin()])
      return std::nullopt;
    found[row - table.begin()] = std::pair{static_cast<uint32_t>(size), static_cast<uint16_t>(sum)};
  }
  std::vector<SetupFileEntry> rows;
  for (size_t index = 0; index < table.size(); ++index)
    if (found[index]) {
      rows.push_back(table[index]);
      rows.back().size = found[index]->first;
      rows.back().sum = found[index]->second;
    }
  return rows;
}

// With several names that differ just in case and no exact match, the first one the directory
// iterator yields is taken, and that order is unspecified. A directory that cannot be opened gives
// an empty loop and so nullopt.
std::optional<fs::path> FindInDirectory(const fs::path& directory, const std::string& name) {
  if (!IsPlainRelativeName(name) || name.find('/') != std::string::npos)
    return std::nullopt;
  std::error_code error;
  if (fs::exists(directory / name, error))
    return directory / name;
  for (const auto& entry : fs::directory_iterator(directory, error))
    if (SameName(entry.path().filename().string(), name))
      return entry.path();
  return std::nullopt;
}

std::optional<TFileBytes> SumFileBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  TFileBytes bytes;
  const bool read = ReadFileBlocks(fd, [&](const uint8_t* block, size_t size) {
    bytes.size += size;
    // Wraps at 65536: 300 bytes of 255 add up to 76500, which leaves 10964.
    for (size_t index = 0; index < size; ++index)
      bytes.sum = static_cast<uint16_t>(bytes.sum + block[index]);
  });
  ::close(fd);
  if (!read)
    return std::nullopt;
  return bytes;
}

namespace {

// write may take fewer bytes than offered, so it loops on the rest; a call interrupted by a signal
// is repeated. A size of 0 succeeds without writing.
bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

} // namespace

TCopyResult CopyPackedFile(const fs::path& source, const fs::path& target, const TCopyProgress& progress) {
  std::error_code error;
  struct stat targetInfo;
  // lstat also sees a link that leads nowhere, which then fails the access check below instead of
  // being replaced. That write check is needed because rename asks for rights on the folder, not
  // on the file it replaces.
  const bool targetExists = ::lstat(target.c_str(), &targetInfo) == 0;
  if (targetExists) {
    // Never expand a file over itself, whatever its spelling: the copy would read what it overwrites.
    if (fs::equivalent(source, target, error) || S_ISDIR(targetInfo.st_mode) || ::access(target.c_str(), W_OK) != 0)
      return TCopyResult::Failed;
  }
  const int sourceFd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat sourceInfo;
  if (sourceFd < 0)
    return TCopyResult::Failed;
  if (::fstat(sourceFd, &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode)) {
    ::close(sourceFd);
    return TCopyResult::Failed;
  }
  int lzError = 0;
  std::unique_ptr<TLzFile> input = TLzFile::Init(sourceFd, lzError);
  if (!input)
    return TCopyResult::Failed; // Init closed the descriptor

  // In the target's own folder, so that the rename stays on one file system and swaps the file in
  // one step.
  std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (out < 0)
    return TCopyResult::Failed;
  TCopyResult result = TCopyResult::Copied;
  uint8_t block[512];
  uint64_t copied = 0;
  for (;;) {
    const int got = input->Read(block, sizeof block);
    if (got < 0 || !WriteAll(out, block, static_cast<size_t>(got))) {
      result = TCopyResult::Failed;
      break;
    }
    copied += static_cast<uint64_t>(got);
    if (progress && !progress(copied)) {
      result = TCopyResult::Cancelled;
      break;
    }
    // A short block marks the end: 1000 bytes come as 512 and 488, while 1024 need a third read
    // that gives 0.
    if (got < static_cast<int>(sizeof block))
      break;
  }
  if (result == TCopyResult::Copied) {
    // The source's time and its permissions (programs stay executable), without set-id bits and without
    // write access for others, whatever the medium the distribution came on allows.
    const struct timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
    // Done after the last write, which would move the modification time again. The mask turns 0664
    // into 0644 and 04775 into 0755; fsync puts the data on disk before the rename makes it
    // visible.
    if (::fchmod(out, sourceInfo.st_mode & 0755) != 0 || ::futimens(out, times) != 0 || ::fsync(out) != 0)
      result = TCopyResult::Failed;
  }
  if (::close(out) != 0 && result == TCopyResult::Copied)
    result = TCopyResult::Failed;
  if (result == TCopyResult::Copied && std::rename(temporary.c_str(), target.c_str()) != 0)
    result = TCopyResult::Failed;
  if (result != TCopyResult::Copied)
    ::unlink(temporary.c_str());
  return result;
}

// With a total of 5000 a hundredth is 50, so 1000 copied bytes give 21. The percentage starts at
// 1, and the lower limit of 1 keeps a total under 100 from dividing by zero.
int SetupProgressPercent(uint64_t copied, uint64_t total) {
  const uint64_t hundredth = std::max<uint64_t>(total / 100, 1);
  return static_cast<int>(std::min<uint64_t>(100, copied / hundredth + 1));
}
