// Reading score files: every fixture with its manifest's result, the values of the main fixtures, the
// older format generations, and hostile or cut files that must give no score.
#include "ntn/BarLineData.h"
#include "ntn/ClefData.h"
#include "ntn/KeyData.h"
#include "ntn/Lyrics.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicScore.h"
#include "ntn/MusicStaff.h"
#include "ntn/NotatedItem.h"
#include "ntn/ScoreFile.h"
#include "ntn/TextExpression.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ntn/ScoreFileTestUtil.h"
#include "ntn/ScriptedHost.h"

namespace {

// Lists the item types in staff order, with the bar lines at both ends, so one comparison covers a
// whole staff.
std::vector<int> TypesOf(const TMusicStaff& staff) {
  std::vector<int> types;
  for (int i = 0; i < staff.GetItemCount(); ++i)
    types.push_back(staff.GetItem(i)->GetItemType());
  return types;
}

// A wrong code is reported but does not stop the test, as the fatal checks of GoogleTest need a
// function returning void. The score may be null, so callers check it before use.
std::unique_ptr<TMusicScore> ReadFixture(const std::string& name, int expectedCode) {
  TScoreFileResult result;
  auto score = ReadScoreFile(ScoreFixturePath(name), result);
  EXPECT_EQ(result.code, expectedCode) << name;
  return score;
}

TEST(ScoreFileRead, EveryFixtureGivesItsManifestResult) {
  // Has to exist before the first read, as it records the wait and status calls that are checked
  // after each file.
  TScriptedHost host;
  const std::vector<TScoreFixture> fixtures = ReadScoreManifest();
  // A manifest that cannot be opened gives an empty list, and the loop below would then pass
  // without reading a single file.
  ASSERT_GE(fixtures.size(), 50u);
  for (const TScoreFixture& fixture : fixtures) {
    SCOPED_TRACE(fixture.name);
    const std::string path = ScoreFixturePath(fixture.name);
    // Compares the size first, so a missing or altered fixture shows up as such and not as a
    // puzzling result code. A missing file reads as 0 bytes.
    ASSERT_EQ(static_cast<long>(ReadBytes(path).size()), fixture.size);
    TScoreFileResult result;
    // Values that no good read leaves in place: the reader must set the code itself and clear the
    // product when the file is no score, rather than trust the caller to pass an empty record.
    result.code = -1;
    result.product = "left over";
    auto score = ReadScoreFile(path, result);
    EXPECT_EQ(result.code, fixture.result);
    // Only a whole read hands out a score; a failed read leaves nothing half-built behind.
    EXPECT_EQ(score != nullptr, fixture.result <= ScoreFileOlder);
    if (fixture.result == ScoreFileNotScore) {
      EXPECT_EQ(result.product, "");
    }
    // Waits and status texts must be undone on failed reads too, so an early return in the reader
    // may not skip that.
    EXPECT_EQ(host.waitDepth, 0);
    EXPECT_TRUE(host.statusStack.empty());
    if (score) {
      EXPECT_EQ(score->IsOlderFormat(), fixture.result == ScoreFileOlder);
      for (int s = 0; s < score->GetStaffCount(); ++s) {
        const TMusicStaff& staff = *score->GetStaff(s);
        // Stops here if there are fewer than two items, since even an empty staff has its opening
        // and closing bar lines and the checks below fetch both.
        ASSERT_GE(staff.GetItemCount(), 2);
        EXPECT_EQ(staff.GetItem(0)->GetItemType(), ItemBarLine);
        EXPECT_EQ(staff.GetItem(staff.GetLastIndex())->GetItemType(), ItemBarLine);
      }
    }
  }
}

TEST(ScoreFileRead, MissingFileAndDirectoryAreNotScores) {
  // POSIX systems can open a directory for reading although its bytes cannot be read, so a
  // successful open is not enough. Both paths must end with the same code and no score.
  for (const std::string& path : {std::string("/nonexistent/song.qvr"), std::string(QV_FIXTURE_DIR)}) {
    TScoreFileResult result;
    result.code = -1;
    EXPECT_EQ(ReadScoreFile(path, result), nullptr);
    EXPECT_EQ(result.code, ScoreFileNotScore) << path;
  }
}

TEST(ScoreFileRead, MinimalFileHasTheDefaults) {
  auto score = ReadFixture("minimal.qvr", ScoreFileCurrent);
  ASSERT_TRUE(score);
  ASSERT_EQ(score->GetStaffCount(), 1);
  const TMusicStaff& staff = *score->GetStaff(0);
  EXPECT_EQ(staff.GetName(), "NONAME");
  EXPECT_EQ(staff.GetPartition(), "Standard");
  EXPECT_EQ(staff.GetChannel(), 0);
  EXPECT_EQ(staff.GetVolume(), 127);
  EXPECT_EQ(staff.GetPan(), 64);
  EXPECT_EQ(staff.GetUpperBoundary(), -12);
  EXPECT_EQ(staff.GetLowerBoundary(), 12);
  EXPECT_EQ(staff.GetLyrics(), nullptr);
  // Two items of type 2, the opening and closing bar lines, make up the whole staff; the second
  // also carries the section close style.
  EXPECT_EQ(TypesOf(staff), (std::vector<int>{2, 2}));
  EXPECT_EQ(static_cast<TBarLineData*>(staff.GetItem(1))->GetStyle(), BarSectionClose);
  EXPECT_EQ(score->GetBarNumberStart(), 1);
  EXPECT_FLOAT_EQ(score->GetMargins().bottom, 0.5f);
  EXPECT_EQ(score->GetScreenNotationSize(), 8);
  EXPECT_EQ(score->GetPrintNotationSize(), 12);
  EXPECT_TRUE(score->GetTitlePage());
}

TEST(ScoreFileRead, AllKindsFileHoldsEveryField) {
  TScoreFileResult result;
  auto score = ReadScoreFile(ScoreFixturePath("all-kinds.qvr"), result);
  ASSERT_EQ(result.code, ScoreFileCurrent);
  ASSERT_TRUE(score);
  EXPECT_EQ(result.product, "Quavermark Composer");
  EXPECT_EQ(result.version, 286);
  EXPECT_EQ(result.versionPart, 2);

  const TSongInfo& song = score->GetSongInfo();
  EXPECT_STREQ(song.title, "Fixture Song");
  EXPECT_STREQ(song.author, "A. Writer");
  EXPECT_STREQ(song.copyright1, "Copyright \xa9 1997 by A. Writer");
  EXPECT_STREQ(song.copyright2, "All Rights Reserved");
  // Line ends inside the comments stay as carriage return and line feed.
  EXPECT_STREQ(song.comments, "first line\r\nsecond line");
  EXPECT_EQ(score->GetBarNumberStyle(), 2);
  EXPECT_EQ(score->GetBarNumberStart(), 5);
  EXPECT_FLOAT_EQ(score->GetMargins().top, 0.75f);
  EXPECT_FLOAT_EQ(score->GetMargins().inside, 1.0f);
  EXPECT_FLOAT_EQ(score->GetMargins().outside, 0.625f);
  EXPECT_FLOAT_EQ(score->GetMargins().bottom, 1.25f);
  EXPECT_TRUE(score->GetMirrorMargins());
  EXPECT_EQ(score->GetScreenNotationSize(), 12);
  EXPECT_EQ(score->GetPrintNotationSize(), 16);
  EXPECT_FALSE(score->GetTitlePage());
  EXPECT_EQ(score->GetStaffLabelStyle(), 1);
  EXPECT_EQ(score->GetFirstPageNumber(), 3);

  ASSERT_EQ(score->GetStaffCount(), 2);
  const TMusicStaff& bass = *score->GetStaff(0);
  EXPECT_EQ(bass.GetName(), "Bass Line");
  EXPECT_EQ(bass.GetPartition(), "Band");
  EXPECT_TRUE(bass.IsMuted());
  EXPECT_EQ(bass.GetChannel(), 9);
  EXPECT_EQ(bass.GetPort(), 2);
  EXPECT_TRUE(bass.GetBankSelect());
  EXPECT_EQ(bass.GetBank(), 3);
  EXPECT_EQ(bass.GetPatch(), 33);
  EXPECT_EQ(bass.GetStyle(), TStaffStyle::Orchestral);
  EXPECT_EQ(bass.GetUpperBoundary(), -16);
  EXPECT_EQ(bass.GetLowerBoundary(), 14);
  EXPECT_EQ(bass.GetTransposition(), -12);
  EXPECT_EQ(bass.GetVolume(), 90);
  EXPECT_EQ(bass.GetPan(), 20);
  EXPECT_EQ(bass.GetLyrics(), nullptr);
  // The indexes used below count along this list of 33 types: 1 is the clef, 2 the key, 14 the
  // chord of type 10 and 20 the text of type 17. The static casts are valid only while these
  // positions hold, so a change to the fixture means going through them again.
  EXPECT_EQ(TypesOf(bass), (std::vector<int>{2,  0,  1,  5,  6,  7, 4, 11, 8,  8, 8, 9, 2, 3,  10, 2, 18,
                                             14, 15, 16, 17, 13, 8, 8, 2,  12, 8, 8, 8, 8, 18, 18, 2}));
  EXPECT_EQ(static_cast<TClefData*>(bass.GetItem(1))->GetKind(), 1);
  EXPECT_EQ(static_cast<TClefData*>(bass.GetItem(1))->GetOctaveShift(), 2);
  EXPECT_EQ(static_cast<TKeyData*>(bass.GetItem(2))->GetFlats(), 0x12);
  EXPECT_EQ(static_cast<TTextExpression*>(bass.GetItem(20))->GetText(), "dolce e cantabile");
  TNotatedItem* chord = bass.GetItem(14);
  // Fails at once if the item at 14 is not a chord of three notes.
  ASSERT_EQ(chord->GetNoteCount(), 3);

  const TMusicStaff& melody = *score->GetStaff(1);
  EXPECT_EQ(melody.GetName(), "Melody");
  EXPECT_EQ(melody.GetChannel(), 3);
  EXPECT_EQ(melody.GetPort(), 1);
  EXPECT_EQ(melody.GetPatch(), 53);
  EXPECT_EQ(melody.GetStyle(), TStaffStyle::UpperGrandStaff);
  EXPECT_EQ(TypesOf(melody), (std::vector<int>{2, 8, 8, 8, 8, 2, 8, 8, 8, 2}));
  // Guards the uses of the pointer below; the bass staff, by contrast, has no lyrics at all and
  // gives null.
  ASSERT_NE(melody.GetLyrics(), nullptr);
  ASSERT_EQ(melody.GetLyrics()->GetCount(), 2);
  const TLyricText& verse = *melody.GetLyrics()->GetLine(0);
  EXPECT_EQ(verse.GetCapacity(), 1024u);
  std::vector<std::string> syllables;
  std::vector<int> separators;
  // Both lists grow in the same step, so entry i of one belongs to entry i of the other.
  for (TLyric at(verse); at.HasSyllable(); at.Next()) {
    syllables.emplace_back(at.GetText());
    separators.push_back(at.GetSeparator());
  }
  EXPECT_EQ(syllables, (std::vector<std::string>{"Ma", "ry", "had", "a lit", "tle", "lamb"}));
  // A separator is the one in front of its syllable: 45, a hyphen, belongs to "ry" because it
  // joins it to "Ma", and 32, a blank, to "had". The blank within "a lit" is part of the syllable
  // and separates nothing.
  EXPECT_EQ(separators, (std::vector<int>{1, 45, 32, 32, 45, 32}));
}

TEST(ScoreFileRead, LoadingShowsEachStaffAndAuditsIt) {
  TScriptedHost host;
  TScoreFileResult result;
  auto score = ReadScoreFile(ScoreFixturePath("all-kinds.qvr"), result);
  ASSERT_TRUE(score);
  // The order shows that a staff is loaded and audited before the next one begins. The text names
  // the partition, then the staff, and the item counts include the bar lines at both ends: 33 and
  // 10, as in the type lists of the test above.
  const std::vector<std::string> expected = {" Loading Band:Bass Line (33 items)", " Auditing Bass Line",
                                             " Loading Choir:Melody (10 items)", " Auditing Melody"};
  EXPECT_EQ(host.statusTexts, expected);
  // At least one wait must have been started; without this, the depth of 0 would also hold for a
  // reader that never showed one.
  EXPECT_GE(host.waitCount, 1);
  EXPECT_EQ(host.waitDepth, 0);
  // The audit after loading derives the tie and slur ends that the file does not hold.
  auto* slurEnd = static_cast<TMusicNote*>(score->GetStaff(0)->GetItem(23));
  EXPECT_TRUE(slurEnd->HasAttribute(AttrSlurIn));
}

// One older file and the values its first staff and its score must show. A value that the file
// does not hold is expected at its default.
struct TOlderCase {
  const char* file;
  const char* name;
  int volume;
  int pan;
  int barStyle;
  int barStart;
  bool lyrics;
};

TEST(ScoreFileRead, OlderMinorVersionsReadTheirFieldsAndKeepTheDefaultsOfTheRest) {
  // The rows show where fields come in: volume and pan are read from minor-2.qvr on, bar numbering
  // and lyrics from minor-4.qvr on. Before that the staff keeps 127 and 64, and the score keeps
  // style 0 and start 1. The last row keeps even the default name.
  const TOlderCase cases[] = {
      {"minor-0.qvr", "Old0", 127, 64, 0, 1, false},
      {"minor-1.qvr", "Old1", 127, 64, 0, 1, false},
      {"minor-2.qvr", "Old2", 50, 10, 0, 1, false},
      {"minor-3.qvr", "Old3", 50, 10, 0, 1, false},
      {"minor-4.qvr", "Old4", 50, 10, 1, 3, true},
      {"minor-5.qvr", "Old5", 50, 10, 1, 3, true},
      {"minor-negative.qvr", "NONAME", 127, 64, 0, 1, false},
  };
  for (const TOlderCase& c : cases) {
    SCOPED_TRACE(c.file);
    auto score = ReadFixture(c.file, ScoreFileOlder);
    ASSERT_TRUE(score);
    EXPECT_TRUE(score->IsOlderFormat());
    const TMusicStaff& staff = *score->GetStaff(0);
    EXPECT_EQ(staff.GetName(), c.name);
    EXPECT_EQ(staff.GetVolume(), c.volume);
    EXPECT_EQ(staff.GetPan(), c.pan);
    EXPECT_EQ(score->GetBarNumberStyle(), c.barStyle);
    EXPECT_EQ(score->GetBarNumberStart(), c.barStart);
    EXPECT_EQ(staff.GetLyrics() != nullptr, c.lyrics);
    // These hold for each row, as none of the older files changes the margins or the print size
    // from the defaults.
    EXPECT_FLOAT_EQ(score->GetMargins().top, 0.5f);
    EXPECT_FLOAT_EQ(score->GetMargins().bottom, 0.5f);
    EXPECT_EQ(score->GetPrintNotationSize(), 12);
  }
}

TEST(ScoreFileRead, ResultRecordKeepsProductAndVersion) {
  // One record serves all three reads, so each read must overwrite what the one before it left.
  TScoreFileResult result;
  // A file of a newer format gives no score, yet its version is still filled in, so a caller can
  // say which version wrote it.
  EXPECT_EQ(ReadScoreFile(ScoreFixturePath("minor-7.qvr"), result), nullptr);
  EXPECT_EQ(result.code, ScoreFileNewerFormat);
  EXPECT_EQ(result.version, 300);
  EXPECT_EQ(result.versionPart, 1);

  auto song = ReadScoreFile(ScoreFixturePath("song-generation.qmx"), result);
  ASSERT_TRUE(song);
  EXPECT_EQ(result.code, ScoreFileOlder);
  EXPECT_EQ(result.product, "Quavermark");
  EXPECT_EQ(result.version, 200);
  EXPECT_EQ(result.versionPart, 1);
  EXPECT_EQ(song->GetStaff(0)->GetName(), "Song");

  // Only the code matters here, so the returned pointer is dropped.
  ReadScoreFile(ScoreFixturePath("product-other.qvr"), result);
  EXPECT_EQ(result.code, ScoreFileForeign);
}

TEST(ScoreFileRead, OutOfRangeStaffValuesAreBroughtBack) {
  auto clamped = ReadFixture("clamped-values.qvr", ScoreFileCurrent);
  ASSERT_TRUE(clamped);
  // The expected numbers are the limits themselves: an upper boundary stays within -100 to -10 and
  // a lower one within 10 to 100. The file still counts as current, so values brought back into
  // range are not reported as an error.
  EXPECT_EQ(clamped->GetStaff(0)->GetUpperBoundary(), -10);
  EXPECT_EQ(clamped->GetStaff(0)->GetLowerBoundary(), 100);
  EXPECT_EQ(clamped->GetStaff(1)->GetUpperBoundary(), -100);
  EXPECT_EQ(clamped->GetStaff(1)->GetLowerBoundary(), 10);

  auto channels = ReadFixture("bad-channel-port.qvr", ScoreFileCurrent);
  ASSERT_TRUE(channels);
  // Each pair is the channel and the port of one staff. The last row shows that 15 is still
  // allowed for both.
  const int expected[][2] = {{0, 0}, {0, 0}, {15, 15}};
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(channels->GetStaff(s)->GetChannel(), expected[s][0]) << s;
    EXPECT_EQ(channels->GetStaff(s)->GetPort(), expected[s][1]) << s;
  }
}

TEST(ScoreFileRead, LongStringsAreCutAndTheNextFieldFollows) {
  auto score = ReadFixture("long-strings.qvr", ScoreFileCurrent);
  ASSERT_TRUE(score);
  // A title keeps 63 characters and the comments keep 1023, one less than a power of two in both
  // cases, which leaves room for the closing zero.
  EXPECT_EQ(std::string(score->GetSongInfo().title), std::string(63, 'T'));
  EXPECT_EQ(std::string(score->GetSongInfo().comments), std::string(1023, 'c'));
  const TMusicStaff& staff = *score->GetStaff(0);
  EXPECT_EQ(staff.GetName(), std::string(24, 'N'));
  EXPECT_EQ(staff.GetPartition(), std::string(10, 'P'));
  // The rest of a cut string has to be read and dropped, or it would be taken for the next field.
  // The right item types at the end show that the reader stayed in step through all the long
  // strings.
  EXPECT_EQ(TypesOf(staff), (std::vector<int>{2, 17, 8, 2}));
}

TEST(ScoreFileRead, StaffOverTheItemLimitIsReadAsItStands) {
  auto score = ReadFixture("over-limit-items.qvr", ScoreFileCurrent);
  ASSERT_TRUE(score);
  EXPECT_EQ(score->GetStaff(0)->GetItemCount(), 12002);
  // A count of 12002 with a room of -2 puts the limit at 12000. Room can be negative after a read,
  // so code that tests it for exactly 0 would miss this staff; IsFull covers it.
  EXPECT_EQ(score->GetStaff(0)->GetRoom(), -2);
  EXPECT_TRUE(score->GetStaff(0)->IsFull());
}

TEST(ScoreFileRead, LyricsWithEmptyLines) {
  auto score = ReadFixture("lyrics-empty-lines.qvr", ScoreFileCurrent);
  ASSERT_TRUE(score);
  const TStaffLyrics* lyrics = score->GetStaff(0)->GetLyrics();
  ASSERT_NE(lyrics, nullptr);
  ASSERT_EQ(lyrics->GetCount(), 3);
  EXPECT_EQ(lyrics->GetLine(0)->GetSyllableCount(), 0);
  EXPECT_EQ(lyrics->GetLine(1)->GetSyllableCount(), 1);
  EXPECT_EQ(lyrics->GetLine(2)->GetSyllableCount(), 0);
}

// Every cut of a good file is refused with no score, and the minor version in force comes back.
TEST(ScoreFileRead, EveryTruncationOfAGoodFileGivesNoScore) {
  // One current file and two older ones, because the fields that are read, and so the places where
  // a read can break off, differ between them.
  for (const char* name : {"all-kinds.qvr", "minor-0.qvr", "minor-4.qvr"}) {
    const std::vector<uint8_t> whole = ReadBytes(ScoreFixturePath(name));
    ASSERT_FALSE(whole.empty());
    // Runs from no bytes at all to all but the last one; the whole file is left out because it is
    // good. Missing bytes read as zeros, which can pass for valid values, so the reader has to
    // look at the stream's error flag, down to the loss of one final byte.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
      TScoreFileResult result;
      // Each cut gets its own copy of the bytes, and ReadScoreBytes checks after each read that
      // the stream's minor version was restored, so that rule is tested at each point of failure
      // too.
      auto score = ReadScoreBytes(std::vector<uint8_t>(whole.begin(), whole.begin() + cut), result);
      EXPECT_EQ(score, nullptr) << name << " cut at " << cut;
      // Either code is right, depending on where the cut falls: too early for the file to be known
      // as a score, or later, in the midst of its contents. A cut must not pass for a foreign file
      // or a newer format.
      EXPECT_TRUE(result.code == ScoreFileNotScore || result.code == ScoreFileReadError)
          << name << " cut at " << cut << " gave " << result.code;
    }
  }
}

} // namespace
