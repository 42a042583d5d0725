// Replacing a file without ever destroying the one it replaces: the new contents go to a temporary file
// beside the target, are forced to the disk, and are renamed over the target only when whole. POSIX only,
// so that the notation model and every platform library can share it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

enum class TReplaceResult {
  Replaced,   // the target now holds what the writer wrote
  NotWritten, // the writer reported a failure; the target is as it was
  FileError,  // no temporary file, a write or disk error, a target the user may not write, or a failed
              // rename; the target is as it was
};

// Makes a temporary file beside the target and hands its path to `write`, which fills it, forces it to the
// disk and closes it, and returns Replaced when the file is whole, NotWritten when what it wrote is not to
// be kept, FileError when the file could not be written. Only a whole file is renamed over the target.
// Saving through a symbolic link replaces the file it points to and keeps the link; the new file keeps the
// old one's permissions (or the usual ones for a new file). The temporary file is removed on every failure.
TReplaceResult ReplaceFileThrough(const std::string& path,
                                  const std::function<TReplaceResult(const std::string& temporary)>& write);

// The same with the whole contents at hand.
TReplaceResult ReplaceFileContents(const std::string& path, std::string_view contents);

// Copies the file `from` over `to` the same way; FileError when `from` cannot be read.
TReplaceResult CopyFileSafely(const std::string& from, const std::string& to);
