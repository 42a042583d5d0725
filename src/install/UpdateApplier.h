// Applying an update package to the installation in the package's own directory. The steps:
//   1-5  read the whole package (refused whole when damaged or naming a place outside the installation),
//        show its description for the user to apply or cancel, and check every installed file the package
//        names against its old stamp, asking what to do with one that differs;
//   6    check the free space for the new files;
//   7    rebuild every new file into a private working folder and check it against its new stamp;
//   8    move the new files into place (one rename each) and delete the deleted ones, reporting each failure.
// Until step 8 nothing in the installation changes, so a failure or a cancel before it leaves every file
// as it was. Step 8 cannot be cancelled. A replaced file keeps its permissions; a created file never
// replaces one that exists.
#pragma once

#include "install/UpdateHost.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

enum class TUpdateResult {
  Applied,       // every record that was not skipped is in place
  NotApplied,    // refused, cancelled or failed before step 8: nothing changed
  PartlyApplied, // some files of step 8 could not be put in place (each was reported)
};

// The percentage for `done` of `total` bytes: done / (total / 100 + 1) + 1, at most 100.
int ProgressPercent(uint64_t done, uint64_t total);

// The installation is the directory that holds the package. A package that does not exist or cannot be
// read is reported ("The specified file does not exist, or cannot be read.").
TUpdateResult OpenUpdatePackage(const std::string& packagePath, TUpdateHost& host);

// The question that ends each update: whether to apply another one (true for Yes).
bool AskForAnotherUpdate(TUpdateResult result, TInstallHost& host);

// Applies the package read from `package` (shown to the user as `packagePath`) to `target`.
TUpdateResult ApplyUpdatePackage(std::FILE* package, const std::string& packagePath,
                                 const std::filesystem::path& target, TUpdateHost& host);
