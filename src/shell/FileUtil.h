// File helpers of the shell: backup copies and where the patch list file is.
#pragma once

#include "platform/win/SharedLibrary.h"

#include <string>

// Before a file is replaced: copies it to the same path with the extension of its file name replaced by
// `extension` ("a.b/song" gives "a.b/song.BAK"), replacing an older backup. The file itself stays where it
// is until the new one replaces it, so there is always a good copy. 1 when done or when there is no file;
// 0 when the file cannot be read and written or the backup cannot be made.
int MakeBackupFile(const std::string& path, const char* extension);

// Whether the file can be opened for reading now (the run-time access test); false for an empty path.
bool IsReadableFile(const std::string& path);

// Whether two paths name one file: symbolic links, "." and ".." resolved and relative paths made
// absolute; two existing paths also match as one file under two names. A path that does not exist is
// compared by its normalised absolute form. Empty paths match nothing.
bool IsSameFile(const std::string& a, const std::string& b);

// The program's own module.
HMODULE GetAppInstance();

// The patch list file "QMXPATCH.INI": the first that exists of the user's settings directory, the share
// directory of the installation (share/quavermark beside the program's bin directory) and the program's own
// directory; the last when none exists. `instance` names the program (null: this one).
std::string GetPatchListPath(HMODULE instance = nullptr);
