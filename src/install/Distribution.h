// Making a distribution directory from a build: each file of the installation file list packed under its
// packed name (SZDD-compressed when that name ends with '_', copied otherwise, its permissions kept), the
// list of the rows packaged with their sizes and sums (kSetupSumsFileName), and the files setup itself
// needs to run, copied as they are.
#pragma once

#include "install/SetupFiles.h"

#include <filesystem>
#include <string>
#include <vector>

struct TDistributionFile {
  std::string installedName; // a row's installed name, or for a plain file its name in the distribution
  std::filesystem::path source;
};

struct TDistributionResult {
  bool ok = false;
  std::string error; // what went wrong, for the build's log
};

// Packs `rows` (installed names of the table) and copies `plain` into `directory`, made when missing. Fails
// on a name that is no row of the table, a row named twice, a source that cannot be read or a file that
// cannot be written.
TDistributionResult MakeDistribution(const std::filesystem::path& directory, const std::vector<TDistributionFile>& rows,
                                     const std::vector<TDistributionFile>& plain,
                                     const std::vector<SetupFileEntry>& table = SetupFileTable());
