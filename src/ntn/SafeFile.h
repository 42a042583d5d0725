// Replacing a file without ever destroying the one it replaces, written through a file stream: the new
// contents go to a temporary file beside the target, are forced to the disk, and are renamed over the
// target only when whole.
#pragma once

#include "platform/file/FileReplace.h"

#include <functional>
#include <string>

class TQMXBFStream;

// Writes through `write`, which returns false when what it wrote is not to be kept. Saving through a
// symbolic link replaces the file it points to and keeps the link; the new file keeps the old one's
// permissions (or the usual ones for a new file). The temporary file is removed on every failure.
TReplaceResult ReplaceFileSafely(const std::string& path, const std::function<bool(TQMXBFStream&)>& write);
