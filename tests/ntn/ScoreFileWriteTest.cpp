// Writing score files: the same bytes back after a read and audit, every field through a write and a
// read, the margins in any locale, and saves that fail or make a backup without losing the old file.
#include "ntn/BarLineData.h"
#include "ntn/ItemFactory.h"
#include "ntn/Lyrics.h"
#include "ntn/MusicScore.h"
#include "ntn/MusicStaff.h"
#include "ntn/NotatedItem.h"
#include "ntn/PatchData.h"
#include "ntn/ScoreFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ntn/ScoreFileTestUtil.h"
#include "ntn/ScriptedHost.h"

namespace {

// A fresh directory for one test's files, removed with everything in it.
class TTempDir {
public:
  TTempDir() {
    std::string pattern = std::string(::testing::TempDir()) + "scorefile-XXXXXX";
    m_path = ::mkdtemp(pattern.data());
  }
  ~TTempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  std::string Path(const std::string& name) const { return m_path + "/" + name; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

private:
  std::string m_path;
};

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// The bytes of a file read, audited and written again.
std::vector<uint8_t> ReadAuditWrite(const std::vector<uint8_t>& bytes) {
  TScoreFileResult result;
  auto score = ReadScoreBytes(bytes, result);
  EXPECT_TRUE(score);
  if (!score)
    return {};
  for (int s = 0; s < score->GetStaffCount(); ++s)
    score->GetStaff(s)->Audit();
  return WriteScoreBytes(*score);
}

void ExpectSameBytes(const std::vector<uint8_t>& written, const std::vector<uint8_t>& expected) {
  ASSERT_EQ(written.size(), expected.size());
  for (size_t i = 0; i < written.size(); ++i)
    ASSERT_EQ(written[i], expected[i]) << "first difference at byte " << i;
}

TEST(ScoreFileWrite, ReadAuditWriteGivesTheSameBytes) {
  for (const char* name : {"minimal.qvr", "no-staves.qvr", "lyrics-empty-lines.qvr", "over-limit-items.qvr"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> original = ReadBytes(ScoreFixturePath(name));
    ExpectSameBytes(ReadAuditWrite(original), original);
  }
}

// The fixture with every item kind holds the derived fields (chord head columns, slur directions) as
// written by hand rather than as the audit leaves them, so the first save may set them; from then on the
// score is saved byte for byte as it was read.
TEST(ScoreFileWrite, ScoreWithEveryKindAndLyricsIsSavedAsItWasRead) {
  const std::vector<uint8_t> original = ReadBytes(ScoreFixturePath("all-kinds.qvr"));
  const std::vector<uint8_t> saved = ReadAuditWrite(original);
  ASSERT_EQ(saved.size(), original.size());
  ExpectSameBytes(ReadAuditWrite(saved), saved);
  // Everything before the first item record and the whole second staff (lyrics included) are unchanged.
  const size_t firstItem = 256;
  EXPECT_TRUE(std::equal(original.begin(), original.begin() + firstItem, saved.begin()));
  const std::string melody = "Melody";
  const auto at = std::search(original.begin(), original.end(), melody.begin(), melody.end());
  ASSERT_NE(at, original.end());
  EXPECT_TRUE(std::equal(at, original.end(), saved.begin() + (at - original.begin())));
}

TEST(ScoreFileWrite, OlderFileIsWrittenInTheCurrentVersion) {
  for (const char* name : {"minor-0.qvr", "minor-3.qvr", "minor-5.qvr", "song-generation.qmx"}) {
    SCOPED_TRACE(name);
    TScoreFileResult result;
    auto older = ReadScoreBytes(ReadBytes(ScoreFixturePath(name)), result);
    ASSERT_TRUE(older);
    ASSERT_EQ(result.code, ScoreFileOlder);
    auto current = ReadScoreBytes(WriteScoreBytes(*older), result);
    ASSERT_TRUE(current);
    EXPECT_EQ(result.code, ScoreFileCurrent);
    EXPECT_EQ(result.product, "Quavermark Composer");
    EXPECT_EQ(result.version, 286);
    ASSERT_EQ(current->GetStaffCount(), older->GetStaffCount());
    const TMusicStaff& a = *older->GetStaff(0);
    const TMusicStaff& b = *current->GetStaff(0);
    EXPECT_EQ(b.GetName(), a.GetName());
    EXPECT_EQ(b.GetVolume(), a.GetVolume());
    EXPECT_EQ(b.GetPan(), a.GetPan());
    ASSERT_EQ(b.GetItemCount(), a.GetItemCount());
    std::vector<int> typesBefore, typesAfter;
    for (int i = 0; i < a.GetItemCount(); ++i) {
      typesBefore.push_back(a.GetItem(i)->GetItemType());
      typesAfter.push_back(b.GetItem(i)->GetItemType());
    }
    EXPECT_EQ(typesAfter, typesBefore);
    // Settled by the audit of the read (a stray slur end that an old slur code leaves on the first note of
    // a chain included), the score in the current version is saved as it is read.
    const std::vector<uint8_t> converted = WriteScoreBytes(*older);
    ExpectSameBytes(ReadAuditWrite(converted), converted);
  }
}

TEST(ScoreFileWrite, EveryScoreAndStaffFieldComesBack) {
  TSongInfo info{};
  std::strcpy(info.title, "Title");
  std::strcpy(info.author, "Author");
  std::strcpy(info.copyright1, "C1");
  std::strcpy(info.copyright2, "C2");
  std::strcpy(info.comments, "Comments\r\nmore");
  TMusicScore score(info);
  score.SetBarNumberStyle(3);
  score.SetBarNumberStart(-7);
  score.GetMargins() = {0.1234f, 2.5f, 0.33336f, 10.0f};
  score.SetMirrorMargins(true);
  score.SetScreenNotationSize(20);
  score.SetPrintNotationSize(30);
  score.SetTitlePage(false);
  score.SetStaffLabelStyle(2);
  score.SetFirstPageNumber(9);
  auto staff = std::make_unique<TMusicStaff>();
  staff->SetName("Violin I");
  staff->SetPartition("Strings");
  staff->SetMuted(true);
  staff->SetChannel(14);
  staff->SetPort(3);
  staff->SetPatch(TBankSelect::On, 121, 41);
  staff->SetStyle(TStaffStyle::LowerGrandStaff);
  staff->SetBoundaries(-20, 30);
  staff->SetTransposition(-7);
  staff->SetVolume(-1);
  staff->SetPan(0);
  auto lyrics = std::make_unique<TStaffLyrics>();
  auto line = std::make_unique<TLyricText>();
  ASSERT_TRUE(line->ParseLine("love-ly day", false));
  lyrics->Add(std::move(line));
  staff->SetLyrics(std::move(lyrics));
  staff->PutItem(CreateNotatedItem(ItemNote), 1);
  score.AddStaff(std::move(staff));
  score.AddStaff(std::make_unique<TMusicStaff>());

  TScoreFileResult result;
  auto back = ReadScoreBytes(WriteScoreBytes(score), result);
  ASSERT_TRUE(back);
  EXPECT_EQ(result.code, ScoreFileCurrent);
  EXPECT_EQ(std::memcmp(&back->GetSongInfo(), &score.GetSongInfo(), sizeof(TSongInfo)), 0);
  EXPECT_EQ(back->GetBarNumberStyle(), 3);
  EXPECT_EQ(back->GetBarNumberStart(), -7);
  // Four decimals are kept.
  EXPECT_FLOAT_EQ(back->GetMargins().top, 0.1234f);
  EXPECT_FLOAT_EQ(back->GetMargins().inside, 2.5f);
  EXPECT_FLOAT_EQ(back->GetMargins().outside, 0.3334f);
  EXPECT_FLOAT_EQ(back->GetMargins().bottom, 10.0f);
  EXPECT_TRUE(back->GetMirrorMargins());
  EXPECT_EQ(back->GetScreenNotationSize(), 20);
  EXPECT_EQ(back->GetPrintNotationSize(), 30);
  EXPECT_FALSE(back->GetTitlePage());
  EXPECT_EQ(back->GetStaffLabelStyle(), 2);
  EXPECT_EQ(back->GetFirstPageNumber(), 9);
  ASSERT_EQ(back->GetStaffCount(), 2);
  const TMusicStaff& s = *back->GetStaff(0);
  EXPECT_EQ(s.GetName(), "Violin I");
  EXPECT_EQ(s.GetPartition(), "Strings");
  EXPECT_TRUE(s.IsMuted());
  EXPECT_EQ(s.GetChannel(), 14);
  EXPECT_EQ(s.GetPort(), 3);
  EXPECT_TRUE(s.GetBankSelect());
  EXPECT_EQ(s.GetBank(), 121);
  EXPECT_EQ(s.GetPatch(), 41);
  EXPECT_EQ(s.GetStyle(), TStaffStyle::LowerGrandStaff);
  EXPECT_EQ(s.GetUpperBoundary(), -20);
  EXPECT_EQ(s.GetLowerBoundary(), 30);
  EXPECT_EQ(s.GetTransposition(), -7);
  EXPECT_EQ(s.GetVolume(), -1);
  EXPECT_EQ(s.GetPan(), 0);
  ASSERT_NE(s.GetLyrics(), nullptr);
  EXPECT_EQ(s.GetLyrics()->GetLine(0)->GetSyllableCount(), 3);
  EXPECT_EQ(s.GetItemCount(), 3);
  EXPECT_EQ(s.GetItem(1)->GetItemType(), ItemNote);
  EXPECT_EQ(back->GetStaff(1)->GetLyrics(), nullptr);
}

// Notation sizes outside what the editor's view (2..50) and the print dialog (5..40) work with are brought
// into those ranges when read.
TEST(ScoreFileWrite, NotationSizesFromAFileAreKeptInTheEditorsRanges) {
  const int cases[][4] = {{0, 99, 2, 40}, {-5, 4, 2, 5}, {51, -1, 50, 5}, {2, 5, 2, 5}, {50, 40, 50, 40}};
  for (const auto& c : cases) {
    TMusicScore score(TSongInfo{});
    score.SetScreenNotationSize(c[0]);
    score.SetPrintNotationSize(c[1]);
    TScoreFileResult result;
    auto back = ReadScoreBytes(WriteScoreBytes(score), result);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetScreenNotationSize(), c[2]) << c[0];
    EXPECT_EQ(back->GetPrintNotationSize(), c[3]) << c[1];
  }
}

// The margins are written with a point and read back whatever decimal separator the user's locale has.
TEST(ScoreFileWrite, MarginsDoNotFollowTheLocale) {
  TTempDir dir;
  const std::string command = "localedef -i de_DE -f UTF-8 " + dir.Path("de_DE.UTF-8") + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0)
    GTEST_SKIP() << "no German locale can be built here";
  ::setenv("LOCPATH", dir.Path("").c_str(), 1);
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  const bool inForce = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 0.5);
  if (!inForce || std::string(probe) != "0,5") {
    std::setlocale(LC_ALL, previous.c_str());
    ::unsetenv("LOCPATH");
    GTEST_SKIP() << "the German locale did not come into force";
  }

  TMusicScore score(TSongInfo{});
  score.GetMargins() = {0.75f, 1.5f, 0.625f, 1.25f};
  const std::vector<uint8_t> bytes = WriteScoreBytes(score);
  TScoreFileResult result;
  auto back = ReadScoreBytes(bytes, result);
  std::setlocale(LC_ALL, previous.c_str());
  ::unsetenv("LOCPATH");

  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find(std::string("0.7500 1.5000 0.6250 1.2500\0", 28)), std::string::npos);
  ASSERT_TRUE(back);
  EXPECT_FLOAT_EQ(back->GetMargins().top, 0.75f);
  EXPECT_FLOAT_EQ(back->GetMargins().inside, 1.5f);
  EXPECT_FLOAT_EQ(back->GetMargins().outside, 0.625f);
  EXPECT_FLOAT_EQ(back->GetMargins().bottom, 1.25f);
}

// A margins text is read as far as it holds numbers; what follows keeps its default, and a value that is
// not a finite number is not taken.
TEST(ScoreFileWrite, MarginsTextIsReadAsFarAsItHoldsNumbers) {
  struct TCase {
    const char* text;
    float top, inside, outside, bottom;
  };
  const TCase cases[] = {
      {"1 2 3 4", 1, 2, 3, 4},
      {"  +1.25\t2e-1 3 4 junk", 1.25f, 0.2f, 3, 4},
      {"1.5 x 3 4", 1.5f, 0.5f, 0.5f, 0.5f},
      {"1,5 2 3 4", 1, 0.5f, 0.5f, 0.5f},
      {"nan 2 3 4", 0.5f, 0.5f, 0.5f, 0.5f},
      {"1 inf 3 4", 1, 0.5f, 0.5f, 0.5f},
      {"1 1e99 3 4", 1, 0.5f, 0.5f, 0.5f},
      {"", 0.5f, 0.5f, 0.5f, 0.5f},
  };
  TMusicScore score(TSongInfo{});
  const std::vector<uint8_t> bytes = WriteScoreBytes(score);
  const std::string written(bytes.begin(), bytes.end());
  const std::string defaults = "0.5000 0.5000 0.5000 0.5000";
  const size_t at = written.find(defaults);
  ASSERT_NE(at, std::string::npos);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::string edited = written;
    edited.replace(at, defaults.size(), c.text);
    TScoreFileResult result;
    auto back = ReadScoreBytes(std::vector<uint8_t>(edited.begin(), edited.end()), result);
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->GetMargins().top, c.top);
    EXPECT_FLOAT_EQ(back->GetMargins().inside, c.inside);
    EXPECT_FLOAT_EQ(back->GetMargins().outside, c.outside);
    EXPECT_FLOAT_EQ(back->GetMargins().bottom, c.bottom);
  }
}

TEST(ScoreFileWrite, SaveReplacesTheFileAndClearsTheOlderFormatFlag) {
  TScriptedHost host;
  TTempDir dir;
  const std::string path = dir.Path("song.qvr");
  WriteFileBytes(path, {'o', 'l', 'd'});
  ::chmod(path.c_str(), 0640);
  TScoreFileResult result;
  auto score = ReadScoreFile(ScoreFixturePath("minor-4.qvr"), result);
  ASSERT_TRUE(score);
  ASSERT_TRUE(score->IsOlderFormat());
  host.statusTexts.clear();

  ASSERT_TRUE(WriteScoreFile(path, *score));
  EXPECT_EQ(host.statusTexts, std::vector<std::string>{" Saving Standard:Old4"});
  EXPECT_EQ(host.waitDepth, 0);
  EXPECT_FALSE(score->IsOlderFormat());
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"song.qvr"});
  EXPECT_EQ(ReadBytes(path), WriteScoreBytes(*score));
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  auto back = ReadScoreFile(path, result);
  ASSERT_TRUE(back);
  EXPECT_EQ(result.code, ScoreFileCurrent);
}

TEST(ScoreFileWrite, SaveThroughALinkReplacesTheFileItPointsTo) {
  TTempDir dir;
  WriteFileBytes(dir.Path("real.qvr"), {'o', 'l', 'd'});
  ASSERT_EQ(::symlink("real.qvr", dir.Path("link.qvr").c_str()), 0);
  TMusicScore score(TSongInfo{});
  ASSERT_TRUE(WriteScoreFile(dir.Path("link.qvr"), score));
  struct stat st;
  ASSERT_EQ(::lstat(dir.Path("link.qvr").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadBytes(dir.Path("real.qvr")), WriteScoreBytes(score));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"link.qvr", "real.qvr"}));
}

// A save that cannot be completed reports failure and leaves the previous file and no temporary file.
TEST(ScoreFileWrite, FailedSaveKeepsThePreviousFile) {
  TTempDir dir;
  const std::string path = dir.Path("song.qvr");
  const std::vector<uint8_t> previous = {'k', 'e', 'e', 'p'};
  WriteFileBytes(path, previous);

  // More staves than the record's count field holds cannot be written.
  TMusicScore tooMany(TSongInfo{});
  for (int i = 0; i < 32768; ++i)
    tooMany.AddStaff(std::make_unique<TMusicStaff>());
  tooMany.SetOlderFormat(true);
  EXPECT_FALSE(WriteScoreFile(path, tooMany));
  EXPECT_TRUE(tooMany.IsOlderFormat());
  EXPECT_EQ(ReadBytes(path), previous);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"song.qvr"});

  // A directory cannot be replaced by a file.
  TMusicScore score(TSongInfo{});
  ASSERT_EQ(::mkdir(dir.Path("folder.qvr").c_str(), 0755), 0);
  EXPECT_FALSE(WriteScoreFile(dir.Path("folder.qvr"), score));
  // Nor can a file be made in a directory that does not exist.
  EXPECT_FALSE(WriteScoreFile(dir.Path("missing/song.qvr"), score));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"folder.qvr", "song.qvr"}));
}

TEST(ScoreFileWrite, BackupCopiesThePreviousFileBesideIt) {
  TTempDir dir;
  const std::string path = dir.Path("song.qvr");
  EXPECT_TRUE(MakeScoreBackup(path)); // nothing to back up
  EXPECT_TRUE(dir.Names().empty());

  const std::vector<uint8_t> previous = {1, 2, 3, 0, 4};
  WriteFileBytes(path, previous);
  ASSERT_TRUE(MakeScoreBackup(path));
  EXPECT_EQ(ReadBytes(dir.Path("song.BAK")), previous);
  EXPECT_EQ(ReadBytes(path), previous);

  TMusicScore score(TSongInfo{});
  ASSERT_TRUE(WriteScoreFile(path, score));
  EXPECT_EQ(ReadBytes(dir.Path("song.BAK")), previous);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"song.BAK", "song.qvr"}));

  ASSERT_EQ(::mkdir(dir.Path("folder.qvr").c_str(), 0755), 0);
  EXPECT_FALSE(MakeScoreBackup(dir.Path("folder.qvr")));
}

TEST(ScoreFileWrite, BackupPathReplacesTheExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/home/a/song.qvr", "/home/a/song.BAK"}, {"song.QMX", "song.BAK"},
      {"/home/a.b/song", "/home/a.b/song.BAK"}, {"/home/a/.hidden", "/home/a/.hidden.BAK"},
      {"my.song.qvr", "my.song.BAK"},
  };
  for (const auto& [path, backup] : cases)
    EXPECT_EQ(ScoreBackupPath(path), backup) << path;
}

} // namespace
