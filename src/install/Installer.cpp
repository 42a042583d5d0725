/*
 * Runs an installation from the distribution to the finished desktop entries. TInstaller::Run asks
 * all questions first, then writes the manifest, copies and verifies the files, and adds the
 * program group and file types only when copying was completed. The steps share the rows, the
 * target and the progress counts through the object's fields, and a step that returns false ends
 * the run. The free functions below check the system and the target and talk to Program Manager.
 * Target paths end with '/' throughout, since file names are appended to them directly.
 */
#include "install/Installer.h"

#include "install/InstallManifest.h"
#include "install/MessageText.h"
#include "install/ProgmanClient.h"
#include "install/ProgmanCommands.h"
#include "platform/win/Version.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kInvalidDirectory = "Invalid Directory";
constexpr const char* kErrorDetected = "Error Detected";

// A file that could not be opened leaves `ok` false, which tells it apart from an empty one.
std::string ReadText(const fs::path& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(in), {});
  ok = static_cast<bool>(in) || in.eof();
  return text;
}

// Only rows for the top of the target count; a file of the same name in a subdirectory does not.
bool IsInstalled(const std::vector<SetupFileEntry>& rows, const std::string& name) {
  return std::any_of(rows.begin(), rows.end(),
                     [&](const SetupFileEntry& row) { return row.subdirectory.empty() && row.installedName == name; });
}

// Holds the state of one installation. The context, host and Program Manager client are kept as
// references, so they must outlive the object.
class TInstaller {
public:
  TInstaller(const TSetupContext& context, TSetupHost& host, TProgmanClient& progman)
      : m_context(context), m_host(host), m_progman(progman) {}
  TSetupResult Run();

private:
  bool ReadRows();
  bool ShowMessages();
  bool AskTargetAndSpace();
  bool MakeDirectories();
  bool CopyFiles();
  bool CopyRow(const SetupFileEntry& row);
  void Finish();

  TBoxAnswer Box(const std::string& text, const char* title, TBoxButtons buttons, TBoxIcon icon) {
    return m_host.MessageBox(text, title, buttons, icon);
  }

  const TSetupContext& m_context;
  TSetupHost& m_host;
  TProgmanClient& m_progman;
  std::vector<SetupFileEntry> m_rows;
  std::string m_target;
  TSetupOptions m_options;
  uint64_t m_total = 0;
  // Bytes of the rows already finished; the row being copied adds its own part on top in CopyRow.
  uint64_t m_copied = 0;
  // Starts at -1, which no percentage equals, so that even the first 0% is shown.
  int m_shownPercent = -1;
  // Set when the user cancels or aborts, as opposed to leaving out a single file.
  bool m_stopped = false;
};

// Joins the table with the sums list written when the distribution was made. A list that is
// missing, unreadable, rejected or without rows gets the same message, and nothing has been
// installed by then.
bool TInstaller::ReadRows() {
  const auto sums = FindInDirectory(m_context.distribution, kSetupSumsFileName);
  bool ok = false;
  const std::string text = sums ? ReadText(*sums, ok) : std::string();
  const auto rows = ok ? ApplySetupSums(m_context.table, text) : std::nullopt;
  if (!rows || rows->empty()) {
    Box(FormatMessageText("The distribution in %s is incomplete: its file list %s is missing or damaged.",
                          m_context.distribution.c_str(), kSetupSumsFileName),
        kSetupTitle, TBoxButtons::Ok, TBoxIcon::Error);
    return false;
  }
  m_rows = *rows;
  return true;
}

bool TInstaller::ShowMessages() {
  if (const auto message = FindInDirectory(m_context.distribution, "msg2user.txt")) {
    if (!m_host.ShowPersonalMessage(message->string()))
      return false;
    // Shown once: a distribution on a read-only medium keeps it, which does no harm.
    std::error_code ignored;
    fs::remove(*message, ignored);
  }
  // If the search finds nothing, the host is still given the plain lower-case path, so it has a
  // name to work with in either case.
  const auto license = FindInDirectory(m_context.distribution, "license.txt");
  const auto readme = FindInDirectory(m_context.distribution, "readme.txt");
  return m_host.ShowLicense(license ? license->string() : (m_context.distribution / "license.txt").string(),
                            readme ? readme->string() : (m_context.distribution / "readme.txt").string());
}

bool TInstaller::AskTargetAndSpace() {
  // The dialog opens with the default at first, and after a lack of space with the target entered
  // last.
  std::string typed = m_target.empty() ? m_context.defaultTarget : m_target;
  for (;;) {
    const auto target = m_host.AskTarget(
        typed, [&](const std::string& text) { return ValidateSetupTarget(text, m_context.distribution, m_host); });
    if (!target)
      return false;
    m_target = *target;
    typed = m_target;
    const auto free = m_host.FreeBytes(m_target);
    // Unknown free space does not stop the installation; only a measured shortage does.
    if (!free || *free >= kSetupMinimumFreeBytes)
      return true;
    const TBoxAnswer answer =
        Box(FormatMessageText("The file system of %s contains %lluK bytes of free disk space.\n\nSetup requires a "
                              "minimum of %lluK bytes. Please select another drive or press Cancel to exit.",
                              m_target.c_str(), static_cast<unsigned long long>(*free / 1024),
                              static_cast<unsigned long long>(kSetupMinimumFreeBytes / 1024)),
            kSetupTitle, TBoxButtons::OkCancel, TBoxIcon::Warning);
    // OK leads back to the target question; any other answer ends setup.
    if (answer != TBoxAnswer::Ok)
      return false;
  }
}

// Creating the samples folder creates the target above it too. The manifest is written from all
// rows before any is copied; entries for files that never arrive do no harm, because the removal
// passes over names that do not exist.
bool TInstaller::MakeDirectories() {
  m_host.SetProgressText(TSetupProgressField::Operation, "Setup is Making Directories ...");
  std::error_code error;
  fs::create_directories(fs::path(m_target) / kSamplesSubdirectory, error);
  if (error) {
    Box(FormatMessageText("Setup cannot make the directory %s%s (%s).", m_target.c_str(), kSamplesSubdirectory,
                          error.message().c_str()),
        kSetupTitle, TBoxButtons::Ok, TBoxIcon::Error);
    return false;
  }
  // The manifest goes first, so that even a stopped installation can be removed.
  TInstallManifest manifest;
  for (const SetupFileEntry& row : m_rows)
    manifest.Add(row.flags & kSetupKeptFile ? TManifestEntry::TKind::KeptFile : TManifestEntry::TKind::File,
                 row.subdirectory + row.installedName);
  std::string samples = kSamplesSubdirectory;
  // The folder is listed without its closing '/', so the last character comes off.
  samples.pop_back();
  manifest.Add(TManifestEntry::TKind::Folder, samples);
  if (!manifest.Write(m_target)) {
    Box(FormatMessageText("Setup cannot write the installation list %s in %s.", TInstallManifest::kFileName,
                          m_target.c_str()),
        kSetupTitle, TBoxButtons::Ok, TBoxIcon::Error);
    return false;
  }
  return true;
}

// Installs one row. True means go on with the next, also when the user kept an existing file or
// chose to ignore a problem; false means the whole installation stops.
bool TInstaller::CopyRow(const SetupFileEntry& row) {
  const std::string target = m_target + row.subdirectory + row.installedName;
  m_host.SetProgressText(TSetupProgressField::Operation, "Copying file...");
  m_host.SetProgressText(TSetupProgressField::Target, target);
  m_host.SetProgressText(TSetupProgressField::Description, row.description);
  std::error_code error;
  // The question is put only if the user chose to be asked, the row is a data file and there is
  // something to replace.
  if (m_options.confirmReplacement && (row.flags & kSetupDataFile) && fs::exists(target, error)) {
    const TBoxAnswer answer =
        Box(FormatMessageText("File:\t%s\nDesc:\t%s\n\nThis file already exists. If you have made your own, custom "
                              "changes to this file, you may not want Setup to replace the file.\n\nShould the file "
                              "be replaced with the standard version?",
                              target.c_str(), row.description.c_str()),
            "Replace File", TBoxButtons::YesNoCancel, TBoxIcon::Question);
    if (answer == TBoxAnswer::Cancel)
      m_stopped = true;
    // "No" leaves the old file and returns true. "Cancel" has set m_stopped just above, so the
    // same line returns false for it.
    if (answer != TBoxAnswer::Yes)
      return !m_stopped;
  }
  // A packed file that is not found is treated below as a failed copy, so the user gets the same
  // choice of abort, retry or ignore.
  const auto source = FindInDirectory(m_context.distribution, row.packedName);
  for (;;) {
    // m_copied does not change inside this loop, so a retry begins again at the same count. With
    // 300 bytes finished and 200 of this file copied, the percentage is worked out for 500.
    const uint64_t start = m_copied;
    TCopyProgress progress;
    // A row of size 0 gets no progress function and is not verified either.
    if (row.size != 0)
      progress = [&](uint64_t copied) {
        const int percent = SetupProgressPercent(start + copied, m_total);
        // The text is set only when the whole percentage changes, not for every block.
        if (percent != m_shownPercent) {
          m_shownPercent = percent;
          m_host.SetProgressText(TSetupProgressField::Percent, FormatMessageText("%d%%", percent));
        }
        // PumpMessages returns true when the user wants to stop, while the copy goes on as long as
        // this function returns true, hence the negation.
        return !m_host.PumpMessages();
      };
    const TCopyResult copied = source ? CopyPackedFile(*source, target, progress) : TCopyResult::Failed;
    if (copied == TCopyResult::Cancelled) {
      m_stopped = true;
      return false;
    }
    std::string problem;
    if (copied == TCopyResult::Failed) {
      problem = FormatMessageText("File: %s\n\nThis file failed to install. What do you wish to do?", target.c_str());
    } else if (!(row.flags & kSetupNotValidated) && row.size != 0) {
      m_host.SetProgressText(TSetupProgressField::Operation, "Verifying file...");
      // The installed file is read back from the target, so the check covers unpacking and writing
      // as well. Its size and sum are compared with those recorded from the uncompressed source
      // when the distribution was made.
      const auto bytes = SumFileBytes(target);
      if (!bytes || bytes->size != row.size || bytes->sum != row.sum)
        problem = FormatMessageText(
            "File:\t%s\nDesc:\t%s\n\nThis file has been installed but failed to pass final validation. This file "
            "does not match the version that was originally packaged with the product. It may be corrupt or has "
            "been subject to tampering. Please review the README.TXT file for more details.\n\nWhat do you wish "
            "to do?",
            target.c_str(), row.description.c_str());
    }
    if (problem.empty())
      return true;
    switch (Box(problem, kErrorDetected, TBoxButtons::AbortRetryIgnore, TBoxIcon::Error)) {
    case TBoxAnswer::Retry:
      // This continues the enclosing loop, not the switch: the file is copied again from the start
      // and verified again.
      continue;
    case TBoxAnswer::Ignore:
      // The file stays as the copy left it, and the installation goes on.
      return true;
    // Abort, or any answer besides the two above, stops everything.
    default:
      m_stopped = true;
      return false;
    }
  }
}

bool TInstaller::CopyFiles() {
  // The total must be known before the first copy, as every percentage is a share of it.
  m_total = 0;
  for (const SetupFileEntry& row : m_rows)
    m_total += row.size;
  m_copied = 0;
  for (const SetupFileEntry& row : m_rows) {
    // Asked between files as well, so that a stop is noticed even when rows have no progress
    // function of their own.
    if (m_host.PumpMessages())
      return false;
    if (!CopyRow(row) || m_stopped)
      return false;
    // The full size is added even if the file was kept or its problem ignored, so the count still
    // reaches the total. Rows of 300 and 700 bytes start at 0 and 300 of 1000.
    m_copied += row.size;
  }
  return true;
}

// Runs after all files are in place. Failures here are shown but not returned, so Run still
// reports a completed installation.
void TInstaller::Finish() {
  const TBoxAnswer group =
      Box(IsWindows95()
              ? "Setup has finished copying files.\n\nSetup has determined that your system is running Windows 95.\n\n"
                "If you wish, Setup will add a new program group to the Programs section of the Start Menu. This is "
                "where you can directly start Quavermark Composer.\n\nWould you like Setup to add Quavermark Composer "
                "to your Start Menu?"
              : "Setup has finished copying files.\n\nWould you like a Program Manager group to be automatically added "
                "for important files?",
          kSetupTitle, TBoxButtons::YesNo, TBoxIcon::Question);
  if (group == TBoxAnswer::Yes) {
    if (!AddProgramGroup(m_progman, m_target, m_rows, m_host))
      Box("Setup encountered an error while adding the program group!", kSetupTitle, TBoxButtons::Ok,
          TBoxIcon::Warning);
    // The conversation is closed whether or not the group could be added.
    m_progman.Disconnect();
  }
  bool types = true;
  // In these lines the call stands before "&& types", so an earlier failure is remembered without
  // skipping the later steps.
  if (m_options.associateUpdates)
    types = RegisterUpdateFiles(m_target) && types;
  // Score files open in an editor: without one installed there is nothing to associate them with.
  const bool editor32 = IsInstalled(m_rows, "qvr95"), editor16 = IsInstalled(m_rows, "qvr");
  if (m_options.associateScores && (editor32 || editor16))
    types = RegisterScoreFiles(m_target, editor32, editor16) && types;
  // Exporting comes after both registrations because it works from what the database holds then.
  // It also runs when neither option was chosen, which brings the desktop into line with older
  // entries.
  types = ExportFileTypes(m_context.places) && types;
  if (!types)
    Box("Setup could not register the file types of Quavermark Composer with the desktop.", kSetupTitle,
        TBoxButtons::Ok, TBoxIcon::Warning);
  Box("All finished!\n\nThe installation of the Quavermark Composer application has now been completed. You are "
      "now ready to start composing music.\n\nThe getting started section of the help file is a good place to "
      "start in learning the product. It will be shown to you as setup completes.",
      kSetupTitle, TBoxButtons::Ok, TBoxIcon::Information);
  m_host.ShowHelp(m_target + "QVR.HLP", kGettingStartedHelp);
}

TSetupResult TInstaller::Run() {
  // The order matters: a damaged distribution is reported before the user is asked anything, and
  // the target is settled only after the messages and license have been accepted.
  if (!ReadRows() || !ShowMessages() || !AskTargetAndSpace())
    return TSetupResult::Ended;
  const auto options = m_host.AskOptions(m_options);
  if (!options)
    return TSetupResult::Ended;
  m_options = *options;
  m_host.OpenProgress();
  // CopyFiles runs only once the directories and the manifest exist. The progress window is closed
  // on success and failure alike. A stop during copying leaves the files copied so far, with the
  // manifest to remove them by.
  const bool copied = MakeDirectories() && CopyFiles();
  m_host.CloseProgress();
  if (!copied)
    return TSetupResult::Ended;
  Finish();
  return TSetupResult::Completed;
}

} // namespace

// Root installs for the whole machine under /opt; other users get a folder in their own data
// directory, by default ~/.local/share/quavermark/QVR13/.
std::string DefaultSetupTarget() {
  if (::geteuid() == 0)
    return "/opt/QVR13/";
  return (TDesktopPlaces::FromEnvironment().dataHome / "quavermark" / "QVR13").string() + "/";
}

// Returns the target in the form the rest of setup relies on: absolute and ending with '/'.
// Problems are shown to the user here, so the caller only has to ask again.
std::optional<std::string> ValidateSetupTarget(const std::string& text, const fs::path& distribution,
                                               TInstallHost& host) {
  std::string target = text;
  // Only blanks at the end are dropped: "/opt/QVR " becomes "/opt/QVR/", while a blank in front
  // fails the test for '/' below.
  while (!target.empty() && (target.back() == ' ' || target.back() == '\t'))
    target.pop_back();
  // The smallest size of 2 rules out "/" itself as a target.
  if (target.size() < 2 || target.front() != '/' || target.find_first_of("\"\n\r\t") != std::string::npos) {
    host.MessageBox("The destination directory must be a full path, which uses the form '/directory_spec', where "
                    "<directory_spec> represents the directory where the files should be installed.",
                    kInvalidDirectory, TBoxButtons::Ok, TBoxIcon::Error);
    return std::nullopt;
  }
  if (target.back() != '/')
    target += '/';
  // One directory however it is spelt: another case, a trailing '/', a symbolic link.
  std::error_code error;
  // Two tests are needed: equivalent compares existing directories by identity, and
  // weakly_canonical also handles a target that has not been made yet by resolving the part that
  // exists.
  if (fs::equivalent(target, distribution, error) ||
      fs::weakly_canonical(target, error) == fs::weakly_canonical(distribution, error)) {
    host.MessageBox("Source and destination directories must be different.", kInvalidDirectory, TBoxButtons::Ok,
                    TBoxIcon::Error);
    return std::nullopt;
  }
  return target;
}

bool IsWindows95() {
  const uint32_t version = GetVersion16();
  // The major version is in the low byte and the minor one in the next. Windows 95 tells 16-bit
  // programs 3.95, that is 0x5F03: major 3, minor 95. Windows 3.1 gives 0x0A03, major 3 and minor
  // 10.
  const unsigned major = version & 0xFF, minor = (version >> 8) & 0xFF;
  return major > 3 || (major == 3 && minor >= 95);
}

// False only when the user agrees to abort. Answering No to a warning carries on, so both may
// appear one after the other.
bool CheckSystemForSetup(TInstallHost& host) {
  const uint32_t version = GetVersion16();
  const unsigned major = version & 0xFF, minor = (version >> 8) & 0xFF;
  // Version 3.10 passes, while 3.0 and anything older bring up the question.
  if (major < 3 || (major == 3 && minor < 10)) {
    if (host.MessageBox("This SETUP routine and its accompanying application require MS Windows Version 3.1 or "
                        "higher. This machine does not satisfy this requirement.\n\n Should the installation be "
                        "aborted?",
                        "Incompatible Windows Version", TBoxButtons::YesNo, TBoxIcon::Error) == TBoxAnswer::Yes)
      return false;
  }
  if (GetWinFlags() & WF_CPU286) {
    if (host.MessageBox("Quavermark Composer requires an 80386 CPU or better. This machine does not satisfy this "
                        "requirement.\n\n Should the installation be aborted?",
                        "Incompatible PC CPU", TBoxButtons::YesNo, TBoxIcon::Error) == TBoxAnswer::Yes)
      return false;
  }
  return true;
}

TSetupResult InstallApplication(const TSetupContext& context, TSetupHost& host, TProgmanClient& progman) {
  return TInstaller(context, host, progman).Run();
}

bool CreateProgramGroup(TProgmanClient& progman) {
  const std::string command = std::string("[CreateGroup(") + kProgramGroup + ")]";
  // A refused command is sent once more before giving up. CreateGroup activates a group that
  // already exists, so installing again uses the same one.
  if (!progman.Execute(command) && !progman.Execute(command))
    return false;
  // Showing the group is a convenience; its result is not checked, since the group exists by now.
  progman.Execute(std::string("[ShowGroup(") + kProgramGroup + ",1)]");
  return true;
}

// Expects the group made by CreateProgramGroup to be the active one, because the item commands
// name no group.
void AddProgramItems(TProgmanClient& progman, const std::string& target, const std::vector<SetupFileEntry>& rows,
                     TInstallHost& host) {
  for (const TProgramItem& item : kProgramItems) {
    if (!IsInstalled(rows, item.file))
      continue;
    // An item left by an earlier installation is deleted first, or it would appear twice. On a
    // first installation there is nothing to delete, so the result is not checked.
    progman.Execute(std::string("[DeleteItem(") + item.description + ")]");
    const std::string path = target + item.file;
    const auto argument = ProgmanArgument(path);
    // A path that cannot be put in the form of a command argument is reported just like a refused
    // command, and the loop goes on with the next item.
    if (!argument || !progman.Execute("[AddItem(" + *argument + "," + item.description + ")]"))
      host.MessageBox(
          FormatMessageText("File: %s\nDesc: %s\n\nThis item failed to add.", path.c_str(), item.description),
          kSetupTitle, TBoxButtons::Ok, TBoxIcon::Information);
  }
}

// Connecting is tried twice. False means no connection or no group; single items that fail have
// their own message and do not change the result. The connection is left open for the caller to
// close.
bool AddProgramGroup(TProgmanClient& progman, const std::string& target, const std::vector<SetupFileEntry>& rows,
                     TInstallHost& host) {
  if (!progman.Initialize() && !progman.Initialize())
    return false;
  if (!CreateProgramGroup(progman))
    return false;
  AddProgramItems(progman, target, rows, host);
  return true;
}
