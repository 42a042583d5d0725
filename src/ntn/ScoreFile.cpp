/*
 * Turns a score into its binary record and back, field by field. Reading goes from the header to
 * the score, its staves and their items, with the file's minor version deciding which fields are
 * present; failures gather in the stream's error flag, which is tested before a count is used. The
 * writers put out the same fields in the same order, in the current layout only, so a field added
 * on one side needs its partner on the other. Saves and backups go through the safe file
 * replacement, which leaves the old file in place on failure.
 */
#include "ntn/ScoreFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ntn/ItemFactory.h"
#include "ntn/Lyrics.h"
#include "ntn/ModelHost.h"
#include "ntn/MusicScore.h"
#include "ntn/MusicStaff.h"
#include "ntn/NotatedItem.h"
#include "ntn/QMXStream.h"
#include "ntn/SafeFile.h"
#include "platform/file/FileName.h"

namespace {

// Buffer sizes of the header's strings: at most one less characters are kept.
constexpr int kHeaderTextSize = 128;
constexpr int kHeaderShortTextSize = 32;
constexpr int kFontNameSize = 128;
constexpr int kMarginsTextSize = 80;
// A bracketed product name is 3 to 30 characters.
constexpr size_t kProductMinLength = 3;
constexpr size_t kProductMaxLength = 30;
// The largest count a record's short count field holds.
constexpr size_t kMaxRecordCount = 32767;
// Room an item list is made with: the count rounded down to a multiple of 100, plus 101. A count from a
// file is never trusted beyond the staff's limit for this.
constexpr int kItemRoomStep = 100;
constexpr int kItemRoomExtra = 101;
// Lowest minor version with the bar-number fields and the lyrics, with volume and pan.
constexpr int kMinorBarNumbers = 4;
constexpr int kMinorVolumePan = 2;
constexpr int kDefaultVolume = 127;
constexpr int kDefaultPan = 64;
// The notation sizes the editor's view and the print dialog work with; a file's sizes are kept within them.
constexpr int kScreenSizeMin = 2;
constexpr int kScreenSizeMax = 50;
constexpr int kPrintSizeMin = 5;
constexpr int kPrintSizeMax = 40;

// Compared without brackets and by exact case. The name WriteScoreHeader puts into the header has
// to be among these, or the program would refuse its own files.
bool IsAcceptedProduct(const std::string& name) { return name == "Quavermark" || name == "Quavermark Composer"; }

// A channel or port outside 0..15 is taken as 0: the rest of the file is still good.
int MidiNumberOrZero(int value) { return value >= 0 && value <= 15 ? value : 0; }

// The margins as four fixed-point numbers with four decimals, whatever the user's locale.
std::string FormatMargins(const TPageMargins& margins) {
  std::string text;
  for (float value : {margins.top, margins.inside, margins.outside, margins.bottom}) {
    char digits[64];
    // The longest finite float takes a sign, 39 digits, the point and four decimals, 45 characters
    // in all, so the buffer has room for it. 0.5 comes out as "0.5000".
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 4);
    if (!text.empty())
      text += ' ';
    if (error == std::errc{})
      text.append(digits, end);
    else
      text += "0.5000";
  }
  return text;
}

// Up to four numbers separated by white space, as many as can be read; a number that cannot be read, or
// one that is not finite, ends the text and the margins after it keep their values.
void ParseMargins(const char* text, TPageMargins& margins) {
  const char* at = text;
  const char* const end = text + std::strlen(text);
  for (float* field : {&margins.top, &margins.inside, &margins.outside, &margins.bottom}) {
    while (at < end && (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r' || *at == '\v' || *at == '\f'))
      ++at;
    // std::from_chars takes no leading plus, so it is stepped over here. In "+-1" the plus stays,
    // which makes the number unreadable instead of turning it into -1.
    if (at < end && *at == '+' && at + 1 < end && at[1] != '-')
      ++at;
    float value = 0;
    auto [next, error] = std::from_chars(at, end, value);
    // Fields are set one by one, so "1.5 x 2" changes the top margin and leaves the other three
    // alone.
    if (error != std::errc{} || !std::isfinite(value))
      return;
    *field = value;
    at = next;
  }
}

} // namespace

// ------------------------------------------------------------------------------------------------------
// Reading

std::unique_ptr<TMusicScore> ReadScoreFile(const std::string& path, TScoreFileResult& result) {
  result = TScoreFileResult{};
  TQMXBFStream stream(FileRead, path);
  // A file that does not open returns with the code still at ScoreFileNotScore, set by the reset
  // above.
  if (stream.HasError())
    return nullptr;
  TModelWaitCursor wait;
  return ReadScoreHeader(stream, result);
}

std::unique_ptr<TMusicScore> ReadScoreHeader(TQMXStream& stream, TScoreFileResult& result) {
  result = TScoreFileResult{};
  char text[kHeaderTextSize];
  stream.ReadString(text, sizeof text);
  if (std::strcmp(text, kScoreFileMaker) != 0)
    return nullptr;
  // WriteScoreHeader puts 0 here. This is tested before the product name is read, so the result
  // then carries no product or version.
  if (stream.ReadSignedShort() > 0) {
    result.code = ScoreFileNewerApp;
    return nullptr;
  }
  stream.ReadString(text, sizeof text);
  const size_t length = std::strlen(text);
  // The length tests have to come first: for an empty string, text[length - 1] would lie before
  // the buffer. "[]" is refused, and "[A]" is the shortest name that passes.
  if (length < kProductMinLength || length > kProductMaxLength || text[0] != '[' || text[length - 1] != ']')
    return nullptr;
  result.product.assign(text + 1, length - 2);
  result.version = stream.ReadSignedShort();
  result.versionPart = stream.ReadSignedShort();
  // Reserved fields.
  stream.ReadSignedShort();
  // The lengths and values of these fields are not used, but each must be read to bring the stream
  // to the minor version.
  stream.ReadString(text, kHeaderTextSize);
  stream.ReadString(text, kHeaderShortTextSize);
  for (int i = 0; i < 4; ++i)
    stream.ReadSignedShort();
  const int minor = stream.ReadSignedShort();
  // Tested before the product, so a foreign file with a newer minor version is reported as a newer
  // format. Product and version are already in the result for the caller's message.
  if (minor > kCurrentMinorVersion) {
    result.code = ScoreFileNewerFormat;
    return nullptr;
  }
  if (!IsAcceptedProduct(result.product)) {
    result.code = ScoreFileForeign;
    return nullptr;
  }

  std::unique_ptr<TMusicScore> score;
  {
    // A negative minor version is older than every other and reads like version 0.
    TMinorVersionScope inForce(stream, std::max(minor, 0));
    // A header cut short skips the read and leaves the score null, which the test below turns into
    // ScoreFileReadError.
    if (!stream.HasError())
      score = TMusicScore::Read(stream);
  }
  if (!score || stream.HasError()) {
    result.code = ScoreFileReadError;
    return nullptr;
  }
  // Newer versions have already been turned away, so any difference left, a negative number
  // included, means an older file.
  const bool older = minor != kCurrentMinorVersion;
  score->SetOlderFormat(older);
  result.code = older ? ScoreFileOlder : ScoreFileCurrent;
  return score;
}

// Builds the score in the order TMusicScore::Write uses. Null comes back for a stream error before
// the staves or for a staff that cannot be read; the staves already added are then freed with the
// score.
std::unique_ptr<TMusicScore> TMusicScore::Read(TQMXStream& stream) {
  auto score = std::make_unique<TMusicScore>(TSongInfo{});
  TSongInfo& song = score->m_songInfo;
  stream.ReadString(song.title, sizeof song.title);
  stream.ReadString(song.author, sizeof song.author);
  stream.ReadString(song.copyright1, sizeof song.copyright1);
  stream.ReadString(song.copyright2, sizeof song.copyright2);
  stream.ReadString(song.comments, sizeof song.comments);
  char font[kFontNameSize];
  // Two font names are read into one buffer and dropped; skipping either read would shift every
  // field after it.
  stream.ReadString(font, sizeof font);
  stream.ReadString(font, sizeof font);
  const int minor = stream.GetMinorVersion();
  // Older files do not hold these fields, so nothing may be read for them and the members keep
  // their initial values.
  if (minor >= kMinorBarNumbers) {
    score->m_barNumberStyle = stream.ReadSignedShort();
    score->m_barNumberStart = stream.ReadSignedShort();
  }
  // This test follows kCurrentMinorVersion itself. Once that constant is raised, files of today's
  // version skip the block although they contain it, unless the test gets a fixed number of its
  // own.
  if (minor >= kCurrentMinorVersion) {
    char margins[kMarginsTextSize];
    stream.ReadString(margins, sizeof margins);
    ParseMargins(margins, score->m_margins);
    score->m_mirrorMargins = stream.GetByte() != 0;
    score->m_screenSize = std::clamp(stream.ReadSignedShort(), kScreenSizeMin, kScreenSizeMax);
    score->m_printSize = std::clamp(stream.ReadSignedShort(), kPrintSizeMin, kPrintSizeMax);
    score->m_titlePage = stream.GetByte() != 0;
    score->m_staffLabelStyle = stream.GetByte();
    score->m_firstPageNumber = stream.ReadSignedShort();
  }
  const int count = stream.ReadSignedShort();
  // Setting the flag lets the one test below cover a negative count and every failed read before
  // it. A count of 0 is valid and gives a score without staves.
  if (count < 0)
    stream.SetError();
  if (stream.HasError())
    return nullptr;
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<TMusicStaff> staff = TMusicStaff::Read(stream);
    if (!staff)
      return nullptr;
    score->AddStaff(std::move(staff));
  }
  return score;
}

std::unique_ptr<TMusicStaff> TMusicStaff::Read(TQMXStream& stream) {
  auto staff = std::make_unique<TMusicStaff>();
  char name[kNameSize];
  char partition[kPartitionSize];
  stream.ReadString(name, sizeof name);
  stream.ReadString(partition, sizeof partition);
  staff->m_name = name;
  staff->m_partition = partition;
  staff->m_muted = stream.ReadSignedShort() != 0;
  staff->m_channel = MidiNumberOrZero(stream.ReadSignedShort());
  staff->m_port = MidiNumberOrZero(stream.ReadSignedShort());
  staff->m_bankSelect = stream.ReadSignedShort() != 0;
  staff->m_bank = stream.ReadSignedShort();
  staff->m_patch = stream.ReadSignedShort();
  const int style = stream.ReadSignedShort();
  staff->m_style = style >= 0 && style <= static_cast<int>(TStaffStyle::Orchestral) ? static_cast<TStaffStyle>(style)
                                                                                    : TStaffStyle::Standard;
  // Boundaries too close to the staff or too far from it are put back into the room the layout expects.
  int upper = stream.ReadSignedShort();
  // -100 to -4 pass unchanged; -3 becomes -10, while -150 goes only as far as -100.
  if (upper >= -3)
    upper = -10;
  else if (upper < -100)
    upper = -100;
  int lower = stream.ReadSignedShort();
  // 4 to 100 pass unchanged; 3 becomes 10 and 150 becomes 100.
  if (lower < 4)
    lower = 10;
  else if (lower > 100)
    lower = 100;
  staff->SetBoundaries(upper, lower);
  staff->SetTransposition(stream.ReadSignedShort());
  staff->m_volume = stream.ReadSignedShort();
  staff->m_pan = stream.ReadSignedShort();
  const int minor = stream.GetMinorVersion();
  // Volume and pan are read at every version to keep the stream in step; below version 2 the
  // values read are then replaced.
  if (minor < kMinorVolumePan) {
    staff->m_volume = kDefaultVolume;
    staff->m_pan = kDefaultPan;
  }
  // The order of the conditions matters: the version test must come first, because the read
  // consumes a flag that older files do not hold, and the error test must follow the read it
  // checks.
  if (minor >= kMinorBarNumbers && stream.ReadSignedShort() != 0 && !stream.HasError()) {
    staff->m_lyrics = TStaffLyrics::Read(stream);
    if (!staff->m_lyrics)
      stream.SetError();
  }
  stream.ReadSignedShort(); // reserved
  stream.ReadSignedShort();
  const int count = stream.ReadSignedShort();
  if (count < 0)
    stream.SetError();
  if (stream.HasError())
    return nullptr;

  {
    TModelStatusText loading(" Loading " + staff->m_partition + ":" + staff->m_name + " (" + std::to_string(count) +
                             " items)");
    std::vector<std::unique_ptr<TNotatedItem>> items;
    // A count of 250 reserves 250 / 100 * 100 + 101 = 301 places. This limits only the memory
    // taken in advance; the loop still runs to the count.
    items.reserve(static_cast<size_t>(std::min(count, kMaxItems) / kItemRoomStep * kItemRoomStep + kItemRoomExtra));
    for (int i = 0; i < count; ++i) {
      std::unique_ptr<TNotatedItem> item;
      // Stopping here does not by itself reject the staff; the stream's error flag, tested after
      // the loop, decides that.
      if (!ReadNotatedItem(stream, item))
        break;
      items.push_back(std::move(item));
    }
    if (stream.HasError())
      return nullptr;
    // A refused item list is turned into a stream error, so it reaches the caller like any failed
    // read.
    if (!staff->SetItems(std::move(items))) {
      stream.SetError();
      return nullptr;
    }
  }
  TModelStatusText auditing(" Auditing " + staff->m_name);
  // The audit needs the complete item list, since items look at their neighbours: a whole rest has
  // to find the bar lines on both sides to know whether it fills its bar.
  staff->Audit();
  return staff;
}

// ------------------------------------------------------------------------------------------------------
// Writing

bool WriteScoreFile(const std::string& path, TMusicScore& score, const std::string& reservedText) {
  TModelWaitCursor wait;
  // The callback always accepts what it wrote. Failed writes are held in the stream's error flag,
  // which ReplaceFileSafely checks before the target is replaced.
  const TReplaceResult result = ReplaceFileSafely(path, [&](TQMXBFStream& stream) {
    WriteScoreHeader(stream, score, reservedText);
    return true;
  });
  if (result != TReplaceResult::Replaced)
    return false;
  // Cleared only after the replacement, so a failed save leaves the score marked as older.
  score.SetOlderFormat(false);
  return true;
}

void WriteScoreHeader(TQMXStream& stream, const TMusicScore& score, const std::string& reservedText) {
  stream.WriteString(kScoreFileMaker);
  stream.WriteShort(0); // application generation
  stream.WriteString(kScoreFileProduct);
  stream.WriteShort(kScoreFileVersion);
  stream.WriteShort(kScoreFileVersionPart);
  stream.WriteShort(0);
  // The reader keeps only what its buffer holds.
  stream.WriteString(reservedText.substr(0, kHeaderTextSize - 1));
  stream.WriteString("");
  for (int i = 0; i < 4; ++i)
    stream.WriteShort(0);
  // Written whatever version the score was read from, because the record that follows always has
  // the current layout. Saving an older score therefore converts it.
  stream.WriteShort(kCurrentMinorVersion);
  score.Write(stream);
}

void TMusicScore::Write(TQMXStream& stream) const {
  stream.WriteString(m_songInfo.title);
  stream.WriteString(m_songInfo.author);
  stream.WriteString(m_songInfo.copyright1);
  stream.WriteString(m_songInfo.copyright2);
  stream.WriteString(m_songInfo.comments);
  stream.WriteString("F1");
  stream.WriteString("F2");
  stream.WriteShort(m_barNumberStyle);
  stream.WriteShort(m_barNumberStart);
  stream.WriteString(FormatMargins(m_margins));
  stream.PutByte(m_mirrorMargins ? 1 : 0);
  stream.WriteShort(m_screenSize);
  stream.WriteShort(m_printSize);
  stream.PutByte(m_titlePage ? 1 : 0);
  // One byte is stored, so only the values 0 to 255 come back unchanged.
  stream.PutByte(static_cast<uint8_t>(m_staffLabelStyle));
  stream.WriteShort(m_firstPageNumber);
  // A count the field cannot hold would make the file unreadable: fail the write instead.
  if (m_staves.size() > kMaxRecordCount)
    stream.SetError();
  // Still written after an error above, which does no harm: the flag already keeps the file from
  // replacing the target.
  stream.WriteShort(GetStaffCount());
  for (const auto& staff : m_staves) {
    TModelStatusText saving(" Saving " + staff->GetPartition() + ":" + staff->GetName());
    staff->Write(stream);
  }
}

void TMusicStaff::Write(TQMXStream& stream) const {
  stream.WriteString(m_name);
  stream.WriteString(m_partition);
  stream.WriteShort(m_muted ? 1 : 0);
  stream.WriteShort(m_channel);
  stream.WriteShort(m_port);
  stream.WriteShort(m_bankSelect ? 1 : 0);
  stream.WriteShort(m_bank);
  stream.WriteShort(m_patch);
  stream.WriteShort(static_cast<int>(m_style));
  stream.WriteShort(m_upper);
  stream.WriteShort(m_lower);
  stream.WriteShort(m_transposition);
  stream.WriteShort(m_volume);
  stream.WriteShort(m_pan);
  // This flag tells TMusicStaff::Read whether a lyrics record follows, so it must agree with the
  // condition on the next write.
  stream.WriteShort(m_lyrics ? 1 : 0);
  if (m_lyrics)
    m_lyrics->Write(stream);
  stream.WriteShort(0); // reserved
  stream.WriteShort(0);
  // The same limit as for staves: 32768 items would not fit the signed field.
  if (m_items.size() > kMaxRecordCount)
    stream.SetError();
  stream.WriteShort(GetItemCount());
  for (const auto& item : m_items)
    WriteNotatedItem(stream, *item);
}

// ------------------------------------------------------------------------------------------------------
// Backups

std::string ScoreBackupPath(const std::string& path) { return ReplaceExtension(path, "BAK"); }

bool MakeScoreBackup(const std::string& path) {
  struct stat entry;
  // A missing file counts as success, as there is nothing to lose. Any other failure, such as a
  // directory that may not be searched, returns false.
  if (::stat(path.c_str(), &entry) != 0)
    return errno == ENOENT;
  return CopyFileSafely(path, ScoreBackupPath(path)) == TReplaceResult::Replaced;
}
