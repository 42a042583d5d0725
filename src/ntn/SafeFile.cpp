#include "ntn/SafeFile.h"

#include "ntn/QMXStream.h"

TReplaceResult ReplaceFileSafely(const std::string& path, const std::function<bool(TQMXBFStream&)>& write) {
  return ReplaceFileThrough(path, [&](const std::string& temporary) {
    TReplaceResult result = TReplaceResult::Replaced;
    TQMXBFStream stream(FileCreate, temporary);
    if (!stream.HasError() && !write(stream))
      result = TReplaceResult::NotWritten;
    // The stream's own errors, and data that cannot be forced to the disk, are the file's.
    const bool onDisk = !stream.HasError() && stream.Sync();
    const bool closed = stream.Close();
    if (result == TReplaceResult::Replaced && !(onDisk && closed))
      result = TReplaceResult::FileError;
    return result;
  });
}
