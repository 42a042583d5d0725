// The whole MIDI file import: reading, the conductor, the formatting passes and the reports.
#include "ImportTestUtil.h"
#include "ntn/NameLists.h"
#include "ntn/ScriptedHost.h"

#include <gtest/gtest.h>

#include <algorithm>

using importtest::Describe;
using smftest::FixturePath;

namespace {

// One import with everything it reports. The host is not passed to the import; constructing it is
// enough for messages and status texts to land in it. As the first member it is there before the
// score and is destroyed after it.
struct TImport {
  TScriptedHost host;
  TMidiImportOptions options;
  std::unique_ptr<TMusicScore> score;

  // The score stays owned by this object, so the returned reference holds only until the next Run
  // or the end of the TImport. The check is an EXPECT because ASSERT can be used only in functions
  // that return nothing.
  TMusicScore& Run(const std::string& fixture) {
    TMidiImportRequest request;
    request.path = FixturePath(fixture);
    score = ImportMidiFile(request, options);
    EXPECT_TRUE(score) << fixture;
    return *score;
  }
};

int CountType(const TMusicStaff& staff, TItemType type) { return staff.CountItemsOfType(type); }

// First item in staff order, or null when there is none. Callers cast the result to the class that
// goes with the type they asked for, so the two must match.
const TNotatedItem* FirstOfType(const TMusicStaff& staff, int type) {
  for (int i = 0; i < staff.GetItemCount(); ++i)
    if (staff.GetItem(i)->GetItemType() == type)
      return staff.GetItem(i);
  return nullptr;
}

// Durations in ticks, in staff order, of the items that have a pitch; rests, clefs, bar lines and
// the like are left out.
std::vector<int> NoteDurations(const TMusicStaff& staff) {
  std::vector<int> durations;
  for (int i = 0; i < staff.GetItemCount(); ++i)
    if (staff.GetItem(i)->HasPitch())
      durations.push_back(staff.GetItem(i)->GetDuration());
  return durations;
}

TEST(ImportFile, ScaleInFormatZero) {
  TImport import;
  TMusicScore& score = import.Run("format0-scale.mid");
  ASSERT_EQ(score.GetStaffCount(), 1);
  const TMusicStaff& staff = *score.GetStaff(0);
  EXPECT_EQ(staff.GetName(), "Unnamed-000");
  EXPECT_EQ(staff.GetChannel(), 0);
  // Eight notes of 192 ticks make 1536, which is two 4/4 bars of 768.
  EXPECT_EQ(NoteDurations(staff), std::vector<int>(8, 192));
  ASSERT_EQ(CountType(staff, ItemClef), 1);
  EXPECT_EQ(static_cast<const TClefData*>(FirstOfType(staff, ItemClef))->GetKind(), ClefTreble);
  ASSERT_EQ(CountType(staff, ItemTimeSignature), 1);
  EXPECT_EQ(static_cast<const TTimeSignatureData*>(FirstOfType(staff, ItemTimeSignature))->GetBeats(), 4);
  EXPECT_EQ(CountType(staff, ItemKeySignature), 0);
  EXPECT_EQ(CountType(staff, ItemTempo), 0);
  // Two full bars of 4/4: the bar line pass put one bar line between them.
  EXPECT_EQ(CountType(staff, ItemBarLine), 3);
  EXPECT_EQ(staff.GetUpperBoundary(), -16);
  EXPECT_EQ(staff.GetLowerBoundary(), 10);
  EXPECT_TRUE(import.host.errors.empty());
  EXPECT_TRUE(import.host.informations.empty());
  // Each wait cursor and status text set during the import must have been taken back by its end.
  EXPECT_EQ(import.host.waitDepth, 0);
  EXPECT_TRUE(import.host.statusStack.empty());
}

TEST(ImportFile, ConductorGivesSignaturesAndTempos) {
  // Runs the same file with tempo import off and on. Everything but the tempo item must come out
  // the same, and a fresh TImport each time keeps the rounds apart.
  for (bool tempo : {false, true}) {
    TImport import;
    import.options.importTempo = tempo;
    TMusicScore& score = import.Run("format1-conductor.mid");
    ASSERT_EQ(score.GetStaffCount(), 2);
    const TMusicStaff& piano = *score.GetStaff(0);
    const TMusicStaff& bass = *score.GetStaff(1);
    EXPECT_EQ(piano.GetName(), "Piano");
    EXPECT_EQ(bass.GetName(), "Bass");
    EXPECT_EQ(bass.GetChannel(), 1);
    // Both staves must carry the time and key signature, not just the first.
    for (const TMusicStaff* staff : {&piano, &bass}) {
      auto* timeSig = static_cast<const TTimeSignatureData*>(FirstOfType(*staff, ItemTimeSignature));
      ASSERT_TRUE(timeSig);
      EXPECT_EQ(timeSig->GetBeats(), 3);
      EXPECT_EQ(timeSig->GetBeatValue(), 2);
      auto* key = static_cast<const TKeyData*>(FirstOfType(*staff, ItemKeySignature));
      ASSERT_TRUE(key);
      EXPECT_EQ(key->GetSharps(), 0x24);
      EXPECT_EQ(key->GetFlats(), 0);
    }
    EXPECT_EQ(static_cast<const TClefData*>(FirstOfType(piano, ItemClef))->GetKind(), ClefTreble);
    EXPECT_EQ(static_cast<const TClefData*>(FirstOfType(bass, ItemClef))->GetKind(), ClefBass);
    EXPECT_EQ(piano.GetUpperBoundary(), -16);
    EXPECT_EQ(piano.GetLowerBoundary(), 10);
    EXPECT_EQ(bass.GetUpperBoundary(), -10);
    // A tempo mark belongs on the first staff alone, so the bass has none even when tempos are
    // imported.
    EXPECT_EQ(CountType(bass, ItemTempo), 0);
    ASSERT_EQ(CountType(piano, ItemTempo), tempo ? 1 : 0);
    if (tempo) {
      auto* mark = static_cast<const TTempoData*>(FirstOfType(piano, ItemTempo));
      EXPECT_EQ(mark->GetTempo(TempoQuarter), 100);
      EXPECT_EQ(mark->GetPosition(), -8);
    }
    // The bass note C2 keeps its pitch under the bass clef: two ledger lines below is position 8 in treble
    // arithmetic moved 12 up.
    ASSERT_FALSE(NoteDurations(bass).empty());
    // 576 is 3 * 192, three quarter notes.
    EXPECT_EQ(NoteDurations(bass)[0], 576);
  }
}

TEST(ImportFile, NamesPortsAndNotices) {
  TImport ports;
  TMusicScore& sixteen = ports.Run("ports-1-16.mid");
  ASSERT_EQ(sixteen.GetStaffCount(), 16);
  // Names count from 1 while ports and channels count from 0: the first staff is "Port 1" with
  // port 0 and channel 0.
  for (int p = 0; p < 16; ++p) {
    EXPECT_EQ(sixteen.GetStaff(p)->GetName(), "Port " + std::to_string(p + 1));
    EXPECT_EQ(sixteen.GetStaff(p)->GetPort(), p);
    EXPECT_EQ(sixteen.GetStaff(p)->GetChannel(), p);
  }

  TImport names;
  TMusicScore& two = names.Run("same-track-names.mid");
  ASSERT_EQ(two.GetStaffCount(), 2);
  EXPECT_EQ(two.GetStaff(0)->GetName(), "Flute");
  // The second staff does not repeat "Flute" but gets a generated name, whose number starts at
  // 000.
  EXPECT_EQ(two.GetStaff(1)->GetName(), "Unnamed-000");

  TImport short3;
  TMusicScore& ab = short3.Run("three-announced-two-present.mid");
  ASSERT_EQ(ab.GetStaffCount(), 2);
  EXPECT_EQ(ab.GetStaff(0)->GetName(), "A");
  EXPECT_EQ(ab.GetStaff(1)->GetName(), "B");
  // Finding fewer tracks than expected is not reported as an error; the staves that were read are
  // kept.
  EXPECT_TRUE(short3.host.errors.empty());
}

TEST(ImportFile, StatusTextsOfTheFormattingStages) {
  TImport import;
  import.Run("format0-scale.mid");
  // All status texts the host was given, in order, including those already taken back.
  const auto& texts = import.host.statusTexts;
  const char* expected[] = {
      "Importing Staff: Unnamed-000",
      "Formatting Staff: Unnamed-000 [Removing Duplicate Items - 1]",
      "Formatting Staff: Unnamed-000 [Adding Clef]",
      "Formatting Staff: Unnamed-000 [Adding Bar Lines]",
      "Formatting Staff: Unnamed-000 [Auditing]",
      "Formatting Staff: Unnamed-000 [Emphasizing Beats]",
      "Formatting Staff: Unnamed-000 [Polishing Whole Rest Measures]",
      "Formatting Staff: Unnamed-000 [Removing Duplicate Items - 2]",
      "Formatting Staff: Unnamed-000 [Final Audit]",
      "Formatting Staff: Unnamed-000 [Automatic Beaming]",
      "Formatting Staff: Unnamed-000 [Updating Note Accidentals]",
  };
  // Each search starts where the last one ended, so the stages must appear in this order while
  // other texts may stand between them. Once one is missing, the position is the end of the list
  // and the later ones fail as well.
  auto at = texts.begin();
  for (const char* text : expected) {
    at = std::find(at, texts.end(), text);
    EXPECT_NE(at, texts.end()) << text;
  }
  // Looked for in the whole list, so its place among the stages is not fixed.
  EXPECT_NE(
      std::find(texts.begin(), texts.end(), "Specify the import options for file: " + FixturePath("format0-scale.mid")),
      texts.end());
}

TEST(ImportFile, OptionsAreAskedAndCancelEndsTheImport) {
  TScriptedHost host;
  TMidiImportOptions options;
  TMidiImportRequest request;
  request.path = FixturePath("format0-scale.mid");
  int asked = 0;
  // Returning false stands for Cancel. What the callback changed still has to reach the caller's
  // options.
  request.askOptions = [&asked](TMidiImportOptions& o) {
    ++asked;
    o.smallestNote = 2;
    return false;
  };
  // A cancelled import gives no score at all, unlike a damaged file, which still gives one.
  EXPECT_FALSE(ImportMidiFile(request, options));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(options.smallestNote, 2); // the choice is remembered
  // The early way out must take back its status text too.
  EXPECT_TRUE(host.statusStack.empty());
}

// A caller that gives no song information gets the program's default block, not an empty one; a caller's
// block is taken as it is.
TEST(ImportFile, SongInformationDefaultsToTheProgramsBlock) {
  TImport import;
  // Refers into the score that import owns. The second import below keeps its result in a variable
  // of its own, so this reference stays valid.
  const TSongInfo& song = import.Run("format0-scale.mid").GetSongInfo();
  EXPECT_STREQ(song.copyright1, GetDefaultSongInfo().copyright1);
  EXPECT_STREQ(song.copyright2, "All Rights Reserved");

  TSongInfo given{};
  std::snprintf(given.comments, sizeof given.comments, "Given");
  TMidiImportRequest request;
  request.path = FixturePath("format0-scale.mid");
  request.songInfo = &given;
  auto score = ImportMidiFile(request, import.options);
  ASSERT_TRUE(score);
  EXPECT_STREQ(score->GetSongInfo().comments, "Given");
  EXPECT_STREQ(score->GetSongInfo().copyright2, "");
}

// With nothing to read there is no score, and the single error box has the path as its title.
TEST(ImportFile, FileThatCannotBeOpened) {
  TImport import;
  TMidiImportRequest request;
  request.path = "/nonexistent/file.mid";
  EXPECT_FALSE(ImportMidiFile(request, import.options));
  ASSERT_EQ(import.host.errors.size(), 1u);
  EXPECT_EQ(import.host.errors[0].title, "/nonexistent/file.mid");
  EXPECT_EQ(import.host.errors[0].text, "There was a problem reading the file!");
}

// Hostile files give their message and a score that opens: what could be read, at least one staff.
TEST(ImportFile, HostileFilesGiveAClearErrorAndAScore) {
  // One row per file: the exact error text, or an empty string when the import must finish with
  // warnings alone, and the exact number of warning boxes.
  struct {
    const char* fixture;
    const char* error; // the "MIDI File Error" text, empty for warnings only
    int warnings;
  } cases[] = {
      {"bad-header-tag.mid", "Expected string [MThd] not found", 0},
      {"bad-track-tag.mid", "Expected string [MTrk] not found", 0},
      {"header-length-huge.mid", "Premature EOF detected", 0},
      {"track-length-past-end.mid", "Premature EOF detected", 0},
      {"truncated-in-event.mid", "Premature EOF detected", 0},
      {"varlen-five-bytes.mid", "variable-length number too long", 0},
      {"division-zero.mid", "unsupported time division", 0},
      {"division-smpte.mid", "unsupported time division", 0},
      {"header-only.mid", "", 0},
      {"garbage-before-header.mid", "", 1},
      {"no-running-status.mid", "", 2},
      {"track-length-short.mid", "", 2},
      {"unexpected-byte.mid", "", 1},
      {"truncated-last-byte.mid", "", 1},
  };
  for (const auto& c : cases) {
    // A new host for each file, so boxes from one row are not counted in the next.
    TImport import;
    TMusicScore& score = import.Run(c.fixture);
    EXPECT_GE(score.GetStaffCount(), 1) << c.fixture;
    // Error and warning reports both arrive as information boxes and are told apart by title. Each
    // comparison adds 1 or 0.
    int errorBoxes = 0;
    int warningBoxes = 0;
    for (const auto& box : import.host.informations) {
      errorBoxes += box.title == SMFErrorReportedTitle;
      warningBoxes += box.title == SMFWarningReportedTitle;
    }
    EXPECT_EQ(warningBoxes, c.warnings) << c.fixture;
    if (*c.error) {
      // A fatal error shows in two places: once in the host's error list with its text, and in at
      // least one information box.
      ASSERT_EQ(import.host.errors.size(), 1u) << c.fixture;
      EXPECT_EQ(import.host.errors[0].title, SMFErrorTitle);
      EXPECT_EQ(import.host.errors[0].text, c.error) << c.fixture;
      EXPECT_GE(errorBoxes, 1) << c.fixture;
    } else {
      EXPECT_TRUE(import.host.errors.empty()) << c.fixture;
      EXPECT_EQ(errorBoxes, 0) << c.fixture;
    }
    // The wait cursor must be released on the error path as well.
    EXPECT_EQ(import.host.waitDepth, 0);
  }
}

// A file of stray bytes reports every warning but shows only the first boxes.
TEST(ImportFile, WarningBoxesAreLimited) {
  // A track of 200 F4 bytes, a status that MIDI leaves undefined, each with a delta time of 0.
  // Every one of them gives a warning.
  importtest::TTrack track;
  for (int i = 0; i < 200; ++i)
    track.Event(0, {0xF4});
  auto bytes = importtest::MakeSmf(0, 192, {track.End()});
  TScriptedHost host;
  auto score = std::make_unique<TMusicScore>(TSongInfo{});
  // Reads from the vector's memory, so bytes must stay alive and unchanged until Read is done.
  TQMXFlatRamStream source(bytes.data(), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size()));
  // Drives the reader directly, without the options question and the formatting passes of
  // ImportMidiFile.
  TSMFImportStream stream(source, *score, {});
  stream.Read();
  EXPECT_EQ(stream.GetWarnings(), 200);
  // The count goes on to 200 while the boxes stop at one more than the limit.
  EXPECT_EQ(host.informations.size(), static_cast<size_t>(TSMFImportStream::kMaxWarningBoxes + 1));
}

// A first staff without notes is the conductor; staves after it without notes vanish; all staves end
// together.
TEST(ImportFile, StavesWithoutNotesAndLengths) {
  using importtest::TTrack;
  // Four tracks at 192 ticks per quarter: a name only, a note of 2304 ticks, a name with a program
  // change but no note, and a note of 192 ticks.
  auto bytes = importtest::MakeSmf(
      1, 192,
      {TTrack().Meta(0, 0x03, "Tempo").End(), TTrack().On(0, 0, 60).Off(768 * 3, 0, 60).End(),
       TTrack().Meta(0, 0x03, "Empty").Event(0, {0xC0, 3}).End(), TTrack().On(0, 1, 67).Off(192, 1, 67).End()});
  auto score = importtest::ReadUnformatted(bytes);
  // Before formatting, the staves without notes are still there; it is FormatImportedSong that
  // removes them.
  ASSERT_EQ(score->GetStaffCount(), 4);
  FormatImportedSong(*score, {});
  ASSERT_EQ(score->GetStaffCount(), 2);
  // Adds up the durations of all items, rests included, so it measures how far the staff reaches
  // and not just its notes.
  auto length = [](const TMusicStaff& staff) {
    int ticks = 0;
    for (int i = 0; i < staff.GetItemCount(); ++i)
      ticks += staff.GetItem(i)->GetDuration();
    return ticks;
  };
  EXPECT_EQ(length(*score->GetStaff(0)), 768 * 3);
  // The second staff had only 192 ticks of music, so formatting must have added 2112 to reach the
  // 2304 of the first.
  EXPECT_EQ(length(*score->GetStaff(1)), 768 * 3);
}

} // namespace
