// Score files: reading a score from its binary file (".QVR", and the older song files ".QMX") and
// writing it back.
//
// A file is a header, the score record, and one staff record per staff holding its lyrics and item
// records. Reading checks the header, reads the whole score at the file's minor format version and audits
// every staff; a file that cannot be read whole gives no score at all. Writing goes to a temporary file
// beside the target that replaces the target only once it is safely on the disk.
#pragma once

#include <memory>
#include <string>

class TMusicScore;
class TQMXStream;

// Result codes of a read.
enum TScoreFileCode : int {
  ScoreFileCurrent = 0,     // read; current format
  ScoreFileOlder = 1,       // read; an older minor format version (the score's older-format flag is set)
  ScoreFileNotScore = 2,    // not opened, or not a score file; also the initial value
  ScoreFileNewerFormat = 3, // minor format version 7 or more
  ScoreFileNewerApp = 4,    // made by a newer application generation
  ScoreFileForeign = 5,     // made by a product this program does not load
  ScoreFileReadError = 6,   // the file could not be read whole
};

// What a read tells its caller besides the score.
struct TScoreFileResult {
  std::string product; // the header's product name without its brackets
  int version = 0;     // file version and its second part, for the newer-format message
  int versionPart = 0;
  int code = ScoreFileNotScore;
};

// The header's fixed texts and the versions this program writes.
inline constexpr const char* kScoreFileMaker = "[Quavermark Cadenzo]";
inline constexpr const char* kScoreFileProduct = "[Quavermark Composer]";
inline constexpr int kScoreFileVersion = 286;
inline constexpr int kScoreFileVersionPart = 2;

// Opens and reads the file under the wait cursor. The score for codes 0 and 1, otherwise null.
std::unique_ptr<TMusicScore> ReadScoreFile(const std::string& path, TScoreFileResult& result);
// Reads and checks the header from the stream, then the score. The result is cleared first. The score
// for codes 0 and 1, otherwise null; the minor version in force is the current one again on return.
std::unique_ptr<TMusicScore> ReadScoreHeader(TQMXStream& stream, TScoreFileResult& result);

// Writes the score to a temporary file in the target's directory, forces it to the disk and renames it
// over the target, so that a failed save leaves the previous file as it was. The reserved text goes into
// the header (the editor gives an empty one). True on success, which also clears the score's
// older-format flag.
bool WriteScoreFile(const std::string& path, TMusicScore& score, const std::string& reservedText = {});
// The header with the values of the current format, then the score record.
void WriteScoreHeader(TQMXStream& stream, const TMusicScore& score, const std::string& reservedText = {});

// The backup name of a file: its extension replaced by "BAK" ("song.qvr" gives "song.BAK"), or ".BAK"
// added to a name without one.
std::string ScoreBackupPath(const std::string& path);
// Copies an existing file to its backup name, safely like WriteScoreFile; the file itself stays. True when
// done or when there is no file to back up.
bool MakeScoreBackup(const std::string& path);
