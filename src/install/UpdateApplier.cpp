/*
 * Applies an update package to a target folder in two phases: new contents are first built in a
 * working folder, then moved into place. TUpdateApplier::Run reads the package, has the user
 * confirm it, checks the installed files and the free space, generates the files and installs
 * them; until installation starts, a stop leaves the installed files unchanged. The phases share
 * the records of m_package and a parallel list of states, where a skipped record keeps its
 * installed file as it is. During generation, progress and cancelling go through Advance, which
 * ApplyDeltaStream gets as its callback.
 */
#include "install/UpdateApplier.h"

#include "install/DeltaStream.h"
#include "install/MessageText.h"
#include "install/PackageNames.h"
#include "install/UpdatePackage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kTitle = "QVUPDATE";
constexpr const char* kOutside = "This file lies outside the application directory. The update cannot be applied.";

// The three lines that open every message about one record.
std::string RecordLines(const TUpdateRecord& record) {
  return FormatMessageText("Oper:\t%s\nFile:\t%s\nDesc:\t%s\n\n", UpdateOperationName(record.operation),
                           record.name.c_str(), record.description.c_str());
}

// A working folder inside the installation (so that the final renames stay on one file system), readable
// only by the user, removed with everything in it when the update ends.
class TWorkFolder {
public:
  // mkdtemp writes the chosen name into the string in place. A constructor cannot return a
  // failure, so an empty path stands for one and errno is kept for the message.
  explicit TWorkFolder(const std::filesystem::path& target) {
    std::string name = (target / ".qvupdate-XXXXXX").string();
    if (::mkdtemp(name.data()))
      m_path = name;
    else
      m_error = errno;
  }
  // Runs on each return from Run after the folder was made, so the temporary files of a cancelled
  // or failed update go with it.
  ~TWorkFolder() {
    if (!m_path.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(m_path, ignored);
    }
  }
  TWorkFolder(const TWorkFolder&) = delete;
  TWorkFolder& operator=(const TWorkFolder&) = delete;
  const std::filesystem::path& Path() const { return m_path; }
  int Error() const { return m_error; }

private:
  std::filesystem::path m_path;
  int m_error = 0;
};

class TUpdateApplier : public TDeltaProgress {
public:
  TUpdateApplier(std::FILE* package, const std::string& packagePath, const std::filesystem::path& target,
                 TUpdateHost& host)
      : m_reader(package), m_packagePath(packagePath), m_target(target), m_host(host) {}

  TUpdateResult Run();
  bool Advance(uint64_t bytes) override;

private:
  // What has been found out about one record; m_states[i] belongs to m_package.records[i].
  struct TRecordState {
    std::filesystem::path path; // the installed file, resolved under the target
    bool skipped = false;
    std::filesystem::path temporary;
  };

  bool ReadAndConfirm();
  bool CheckInstalledFiles();
  bool CheckFreeSpace();
  bool GenerateFiles(const TWorkFolder& work);
  bool GenerateFile(size_t index, const TWorkFolder& work);
  bool InstallFiles();
  void ShowProgressPercent(uint64_t done, uint64_t total);
  TBoxAnswer Ask(const std::string& text, const char* title, TBoxButtons buttons = TBoxButtons::YesNo) {
    return m_host.MessageBox(text, title, buttons, TBoxIcon::Question);
  }
  void Report(const std::string& text, TBoxIcon icon = TBoxIcon::Error) {
    m_host.MessageBox(text, kTitle, TBoxButtons::Ok, icon);
  }

  TUpdatePackageReader m_reader;
  std::string m_packagePath;
  std::filesystem::path m_target;
  TUpdateHost& m_host;
  TUpdatePackage m_package;
  std::vector<TRecordState> m_states;
  // Both counts start at 1. m_total then grows by the size of each new file, so three files of 100
  // bytes give 301.
  uint64_t m_done = 1;
  uint64_t m_total = 1;
  int m_shownPercent = -1;
  bool m_cancelled = false;
};

void TUpdateApplier::ShowProgressPercent(uint64_t done, uint64_t total) {
  const int percent = ProgressPercent(done, total);
  if (percent != m_shownPercent) {
    m_shownPercent = percent;
    m_host.SetProgressText(TUpdateProgressField::Percent, FormatMessageText("%d%%", percent));
  }
}

// Called while ApplyDeltaStream works. After a cancel the messages are no longer pumped here, and
// the answer stays false.
bool TUpdateApplier::Advance(uint64_t bytes) {
  m_done += bytes;
  ShowProgressPercent(m_done, m_total);
  m_cancelled = m_cancelled || m_host.PumpMessages();
  return !m_cancelled;
}

bool TUpdateApplier::ReadAndConfirm() {
  size_t badRecord = 0;
  switch (m_reader.ReadPackage(m_package, &badRecord)) {
  case TPackageReadResult::Ok:
    break;
  case TPackageReadResult::Invalid:
    Report("Error: Invalid upgrade file.");
    return false;
  case TPackageReadResult::NewerVersion:
    Report("File format requires a newer version of QVUPDATE.");
    return false;
  case TPackageReadResult::UnsafeName:
    Report(RecordLines(m_package.records[badRecord]) + kOutside);
    return false;
  }
  // Every name must lead to a place inside the installation, also through symbolic links, before the user
  // is asked anything.
  for (const TUpdateRecord& record : m_package.records) {
    TRecordState state;
    const auto resolved = ResolveUnderDirectory(m_target, record.name);
    if (!resolved) {
      Report(RecordLines(record) + kOutside);
      return false;
    }
    state.path = *resolved;
    m_states.push_back(std::move(state));
  }
  return m_host.ConfirmUpdate(m_packagePath, m_package.description);
}

bool TUpdateApplier::CheckInstalledFiles() {
  for (size_t index = 0; index < m_package.records.size(); ++index) {
    if (m_host.PumpMessages())
      return false;
    const TUpdateRecord& record = m_package.records[index];
    TRecordState& state = m_states[index];
    m_host.SetProgressText(TUpdateProgressField::WorkingFile, record.name);
    m_host.SetProgressText(TUpdateProgressField::Description, record.description);
    const std::string path = state.path.string();
    // True when the user goes on without this file (No to cancelling the update).
    auto askToGoOnWithout = [&] {
      // This question offers to cancel, so No is the answer that continues; any other one stops
      // the update.
      return Ask(RecordLines(record) + "This file is protected or non-existent and cannot be updated.\n\n"
                                       "Do you wish to cancel the update?",
                 "File Access Failure") == TBoxAnswer::No;
    };
    if (record.HasOldFile()) {
      // A file without read or write permission is treated like a missing one; the stamp is taken
      // only when both are there.
      const auto found = ::access(path.c_str(), R_OK | W_OK) == 0 ? StampFile(path) : std::nullopt;
      if (!found) {
        if (!askToGoOnWithout())
          return false;
        state.skipped = true;
      } else if (!found->SameContents(record.oldStamp)) {
        if (Ask(RecordLines(record) + "This file has been physically changed and cannot be updated.\n\n"
                                      "Do you wish to cancel the update?",
                "File Size/Checksum Failure") != TBoxAnswer::No)
          return false;
        state.skipped = true;
      } else if (!found->SameTime(record.oldStamp)) {
        // Asked the other way round from the questions above: Yes updates the file, No skips it
        // and Cancel stops the update.
        const TBoxAnswer answer =
            Ask(RecordLines(record) + "Although this file passes size and checksum tests, its time-stamp is "
                                      "different than the original distribution file.\n\n"
                                      "Should this file be updated anyway?",
                "File Time-Stamp Mismatch", TBoxButtons::YesNoCancel);
        if (answer == TBoxAnswer::Cancel)
          return false;
        state.skipped = answer == TBoxAnswer::No;
      }
    } else {
      // A new file goes only where nothing is yet, into a folder that exists.
      struct stat existing;
      // lstat finds a link that leads nowhere as well, so such a name counts as taken.
      if (::lstat(path.c_str(), &existing) == 0) {
        if (Ask(RecordLines(record) + "This file already exists and will not be replaced.\n\n"
                                      "Do you wish to cancel the update?",
                "File Exists") != TBoxAnswer::No)
          return false;
        state.skipped = true;
      } else if (!std::filesystem::is_directory(state.path.parent_path())) {
        if (!askToGoOnWithout())
          return false;
        state.skipped = true;
      }
    }
    // Counts skipped records too, because GenerateFile walks their streams and Advance adds those
    // bytes to m_done.
    if (record.HasNewFile())
      m_total += record.newStamp.size;
  }
  return true;
}

bool TUpdateApplier::CheckFreeSpace() {
  m_host.SetProgressText(TUpdateProgressField::Operation, "Verifying free disk space");
  const auto free = m_host.FreeBytes(m_target.string());
  // Must follow CheckInstalledFiles, which adds up m_total. An unknown amount of free space lets
  // the update go on; the message counts in thousands, so 1999 bytes read 1K.
  if (free && *free < m_total) {
    Report(FormatMessageText("The drive of %s contains %lluK bytes of free disk space.\n\n"
                             "QVUpdate requires a minimum of %lluK bytes for the current update.",
                             m_target.c_str(), static_cast<unsigned long long>(*free / 1000),
                             static_cast<unsigned long long>(m_total / 1000)));
    return false;
  }
  return true;
}

// Builds one new file and checks it. False ends the whole update; a failed file the user agrees to
// do without is marked as skipped and gives true.
bool TUpdateApplier::GenerateFile(size_t index, const TWorkFolder& work) {
  const TUpdateRecord& record = m_package.records[index];
  TRecordState& state = m_states[index];
  std::FILE* oldFile = nullptr;
  std::FILE* output = nullptr;
  bool opened = true;
  if (!state.skipped) {
    mode_t mode = 0666; // narrowed by the umask, as for any new file
    if (record.operation == TUpdateOperation::Update) {
      struct stat info;
      oldFile = std::fopen(state.path.c_str(), "rb");
      if (oldFile && ::fstat(::fileno(oldFile), &info) == 0)
        mode = info.st_mode & 07777;
      opened = oldFile != nullptr;
    }
    char name[32];
    // The index makes the name unique: record 7 becomes N0007.TMP, whatever folders the installed
    // names lie in.
    std::snprintf(name, sizeof name, "N%04zu.TMP", index);
    state.temporary = work.Path() / name;
    const int fd = ::open(state.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // The mode given to open is cut by the umask, so the old file's permissions are set
    // explicitly; a created file keeps the narrowed ones.
    if (fd >= 0 && record.operation == TUpdateOperation::Update)
      ::fchmod(fd, mode);
    output = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!output && fd >= 0)
      ::close(fd);
    // False when either file failed to open. The stream is still walked then, without an output,
    // and the user is asked about the failure afterwards.
    opened = opened && output;
  }
  m_host.SetProgressText(TUpdateProgressField::WorkingFile, record.name);
  m_host.SetProgressText(TUpdateProgressField::Description, record.description);
  m_host.SetProgressText(TUpdateProgressField::Operation, UpdateOperationName(record.operation));
  ShowProgressPercent(m_done, m_total);
  // A skipped record's stream is walked too, so that the progress counts it.
  uint64_t produced = 0;
  TDeltaResult result = TDeltaResult::FileError;
  if (m_reader.Seek(record.streamOffset))
    result = ApplyDeltaStream(m_reader, oldFile, opened ? output : nullptr, record.newStamp.size, produced, this);
  if (output) {
    // Buffered data can fail to reach the disk as late as here. fclose runs whatever the flush
    // gave, and an earlier error or a cancel is not overwritten.
    const bool flushed = std::fflush(output) == 0 && ::fsync(::fileno(output)) == 0;
    if (std::fclose(output) != 0 || !flushed)
      result = result == TDeltaResult::Ok ? TDeltaResult::FileError : result;
  }
  if (oldFile)
    std::fclose(oldFile);
  // A cancel comes before the other outcomes, so the user gets no error question about a file they
  // stopped.
  if (result == TDeltaResult::Cancelled)
    return false;
  if (state.skipped)
    return true;
  // Checked after fclose, so nothing still buffered can change the file or its time once
  // CheckAndStampFile has seen it.
  if (result != TDeltaResult::Ok || !opened || !CheckAndStampFile(state.temporary.string(), record.newStamp)) {
    if (Ask(RecordLines(record) + "QVUpdate has determined that this file cannot be updated properly. This file "
                                  "will not be updated. Note that this could indicate that the updater file is "
                                  "corrupt.\n\nDo you wish to abort the update?",
            "Upgrade Processing Error") != TBoxAnswer::No)
      return false;
    state.skipped = true;
    std::error_code ignored;
    std::filesystem::remove(state.temporary, ignored);
  }
  return true;
}

bool TUpdateApplier::GenerateFiles(const TWorkFolder& work) {
  m_host.SetProgressText(TUpdateProgressField::Operation, "Generating Upgraded Files");
  m_shownPercent = -1;
  if (work.Path().empty()) {
    Report(FormatMessageText("QVUpdate cannot make its working folder in %s (%s).", m_target.c_str(),
                             std::strerror(work.Error())));
    return false;
  }
  for (size_t index = 0; index < m_package.records.size(); ++index) {
    if (!m_package.records[index].HasNewFile())
      continue;
    if (m_host.PumpMessages() || !GenerateFile(index, work))
      return false;
  }
  return true;
}

// Goes on after a failure, so one bad record does not keep the others from being installed; false
// means at least one failed. Messages are not pumped in this loop, as a stop halfway would leave a
// mix of old and new files.
bool TUpdateApplier::InstallFiles() {
  m_host.SetProgressText(TUpdateProgressField::Operation, "Installing Files (Cannot Cancel)");
  m_host.HideCancel();
  bool all = true;
  for (size_t index = 0; index < m_package.records.size(); ++index) {
    const TUpdateRecord& record = m_package.records[index];
    const TRecordState& state = m_states[index];
    if (state.skipped)
      continue;
    int result = 0;
    switch (record.operation) {
    case TUpdateOperation::Update:
      // Replaces the old file in one step: the path holds the old contents or the new ones, not a
      // part.
      result = std::rename(state.temporary.c_str(), state.path.c_str());
      break;
    case TUpdateOperation::Delete:
      result = ::unlink(state.path.c_str());
      break;
    case TUpdateOperation::Create:
      // A file that appeared since the check is not replaced either.
      result = ::renameat2(AT_FDCWD, state.temporary.c_str(), AT_FDCWD, state.path.c_str(), RENAME_NOREPLACE);
      // A file system may not know the flag (EINVAL) and a kernel may lack the call (ENOSYS). link
      // also refuses an existing name, so nothing is replaced; the temporary name is then dropped,
      // and the installed one is left.
      if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        result = ::link(state.temporary.c_str(), state.path.c_str());
        if (result == 0)
          ::unlink(state.temporary.c_str());
      }
      break;
    }
    if (result != 0) {
      // Saved at once, since building the message may change errno.
      const int error = errno;
      all = false;
      Report(RecordLines(record) +
             FormatMessageText("This file could not be put in place (%s). It has been left as it was.",
                               std::strerror(error)));
    }
  }
  // Renames and deletions change the folder, not the files' contents, so the folder is synced as
  // well; this does not affect the result.
  if (const int fd = ::open(m_target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  return all;
}

TUpdateResult TUpdateApplier::Run() {
  if (!ReadAndConfirm())
    return TUpdateResult::NotApplied;
  m_host.OpenProgress();
  m_host.SetProgressText(TUpdateProgressField::Package, m_packagePath);
  m_host.SetProgressText(TUpdateProgressField::WorkingFile, m_packagePath);
  m_host.SetProgressText(TUpdateProgressField::Operation, "Loading Data");
  if (!CheckInstalledFiles() || !CheckFreeSpace())
    return TUpdateResult::NotApplied;
  // Made after the checks, so a refusal there leaves no folder behind; it must outlive
  // InstallFiles, which renames out of it.
  TWorkFolder work(m_target);
  if (!GenerateFiles(work))
    return TUpdateResult::NotApplied;
  return InstallFiles() ? TUpdateResult::Applied : TUpdateResult::PartlyApplied;
}

} // namespace

// total / 100 + 1 is at least 1, so a total of 0 does not divide by zero. With 550 done of 1000
// the divisor is 11, and 550 / 11 + 1 gives 51.
int ProgressPercent(uint64_t done, uint64_t total) {
  return static_cast<int>(std::min<uint64_t>(100, done / (total / 100 + 1) + 1));
}

bool AskForAnotherUpdate(TUpdateResult result, TInstallHost& host) {
  static constexpr const char* kAnother = "\n\nWould you like to apply another update?";
  switch (result) {
  case TUpdateResult::Applied:
    return host.MessageBox(std::string("The upgrade has been applied.") + kAnother, kTitle, TBoxButtons::YesNo,
                           TBoxIcon::Question) == TBoxAnswer::Yes;
  case TUpdateResult::PartlyApplied:
    // Not "applied", and not "prevented any update" either: some files are new, and each failure was shown.
    return host.MessageBox(std::string("The upgrade was applied in part: the files reported could not be "
                                       "installed.") +
                               kAnother,
                           kTitle, TBoxButtons::YesNo, TBoxIcon::Warning) == TBoxAnswer::Yes;
  case TUpdateResult::NotApplied:
    break;
  }
  return host.MessageBox(std::string("An error or cancellation by user request prevented any update to the "
                                     "application.") +
                             kAnother,
                         kTitle, TBoxButtons::YesNo, TBoxIcon::Error) == TBoxAnswer::Yes;
}

// Reads from `package` but does not close it; the caller does that after the return.
TUpdateResult ApplyUpdatePackage(std::FILE* package, const std::string& packagePath,
                                 const std::filesystem::path& target, TUpdateHost& host) {
  return TUpdateApplier(package, packagePath, target, host).Run();
}

TUpdateResult OpenUpdatePackage(const std::string& packagePath, TUpdateHost& host) {
  std::FILE* package = std::fopen(packagePath.c_str(), "rb");
  struct stat info;
  // fopen can open a folder for reading, so the type is checked on the open file.
  if (!package || ::fstat(::fileno(package), &info) != 0 || !S_ISREG(info.st_mode)) {
    if (package)
      std::fclose(package);
    host.MessageBox("The specified file does not exist, or cannot be read.", kTitle, TBoxButtons::Ok, TBoxIcon::Error);
    return TUpdateResult::NotApplied;
  }
  // The update goes to the folder the package lies in. absolute is needed because a bare
  // "song.upg" has an empty parent path.
  std::filesystem::path target = std::filesystem::absolute(packagePath).parent_path();
  const TUpdateResult result = ApplyUpdatePackage(package, packagePath, target, host);
  std::fclose(package);
  return result;
}
