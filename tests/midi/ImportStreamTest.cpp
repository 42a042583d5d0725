// The import stream before formatting: what it writes into each staff from the events of a track.
#include "ImportTestUtil.h"
#include "ntn/ScriptedHost.h"

#include <gtest/gtest.h>

using importtest::Describe;
using importtest::MakeSmf;
using importtest::ReadFixtureUnformatted;
using importtest::ReadUnformatted;
using importtest::TTrack;

namespace {

TMidiImportOptions WithOptions(bool tempo, bool sustain, bool instruments) {
  TMidiImportOptions options;
  options.importTempo = tempo;
  options.importSustain = sustain;
  options.importInstruments = instruments;
  return options;
}

struct TFixtureCase {
  const char* fixture;
  TMidiImportOptions options;
  const char* staff; // the first staff, described
};

class ImportStreamFixture : public testing::TestWithParam<TFixtureCase> {};

TEST_P(ImportStreamFixture, WritesTheExpectedItems) {
  TScriptedHost host;
  const TFixtureCase& c = GetParam();
  auto score = ReadFixtureUnformatted(c.fixture, c.options);
  ASSERT_GE(score->GetStaffCount(), 1);
  EXPECT_EQ(Describe(*score->GetStaff(0)), c.staff) << c.fixture;
}

// The quantising examples: division 96 and 480 with the sixteenth grid; two note ons on one grid point make
// a chord that the first note off ends; a note on and off on one grid point last one grid step; a note held
// over a 4/4 bar becomes a tied whole and quarter; a key of 0 at time 0 adds nothing while -3 spells the next
// notes with flats; 31 held keys keep the first 30; the tempo, pedal and instrument options.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ImportStreamFixture,
    testing::Values(TFixtureCase{"quantise-division-96.mid", {}, "re q@6n"},
                    TFixtureCase{"quantise-division-480.mid", {}, "re q@6n"},
                    TFixtureCase{"near-simultaneous-chord.mid", {}, "cq[6,4]"},
                    TFixtureCase{"on-off-same-grid.mid", {}, "s@2n re. q@1n"},
                    TFixtureCase{"tied-across-bar.mid", {}, "4/4 w@3n~ q@3n"},
                    TFixtureCase{"key-signatures.mid", {}, "q@5# rq key#00b13 q@4b"},
                    TFixtureCase{"thirty-one-notes.mid",
                                 {},
                                 "cq[20,19,18,17,16,15,14,13,12,11,10,9,8,7,6,5,4,3,2,1,0,-1,-2,-3,-4,-5,-6,-7,-8,-9]"},
                    TFixtureCase{"tempo-limits.mid", WithOptions(true, false, false),
                                 "tempo240@-11 q@6n tempo45@-11 q@5n"},
                    TFixtureCase{"tempo-limits.mid", {}, "q@6n q@5n"},
                    TFixtureCase{"tempo-zero.mid", WithOptions(true, false, false), "q@6n"},
                    TFixtureCase{"controls.mid", WithOptions(false, true, true), "pedal+@6 q@6n patch11 e@5n pedal-@6"},
                    TFixtureCase{"controls.mid", {}, "q@6n q@5n"},
                    TFixtureCase{"chord-same-position.mid", {}, "cq[-6,-7] cq[3,2] cq[-6,-7]"}),
    [](const testing::TestParamInfo<TFixtureCase>& info) {
      std::string name = std::to_string(info.index) + "_" + info.param.fixture;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch)))
          ch = '_';
      return name;
    });

// A note whose spellings both want a taken position makes room by respelling the member there (A sharp as
// B flat, F sharp as G flat); one that finds no room either way is left out and counted in one warning.
TEST(ImportStream, ChordMembersAreRespelledBeforeANoteIsLeftOut) {
  TScriptedHost host;
  auto score = ReadFixtureUnformatted("chord-same-position.mid");
  ASSERT_EQ(score->GetStaffCount(), 1);
  const TMusicStaff& staff = *score->GetStaff(0);
  const int accidentals[3][2] = {{AccNatural, AccFlat}, {AccNatural, AccFlat}, {AccNatural, AccFlat}};
  for (int c = 0; c < 3; ++c)
    for (int m = 0; m < 2; ++m)
      EXPECT_EQ(staff.GetItem(1 + c)->GetNote(m)->GetAccidental(), accidentals[c][m]) << c << " " << m;
  ASSERT_EQ(host.informations.size(), 1u);
  EXPECT_EQ(host.informations[0].title, SMFWarningReportedTitle);
  EXPECT_EQ(host.informations[0].text, "1 note was left out of chords: no staff position was free for them");
}

TEST(ImportStream, ConductorAndNoteTracksBeforeFormatting) {
  auto score = ReadFixtureUnformatted("format1-conductor.mid");
  ASSERT_EQ(score->GetStaffCount(), 3);
  EXPECT_EQ(Describe(*score->GetStaff(0)), "3/4 key#24b00");
  EXPECT_EQ(score->GetStaff(1)->GetName(), "Piano");
  EXPECT_EQ(Describe(*score->GetStaff(1)), "q@-1n q@-2n q@-3n");
  EXPECT_EQ(score->GetStaff(2)->GetName(), "Bass");
  EXPECT_EQ(score->GetStaff(2)->GetChannel(), 1);
  const std::string bass = Describe(*score->GetStaff(2));
  EXPECT_EQ(bass.substr(0, bass.find('@')), "h.") << bass; // a dotted half
}

TEST(ImportStream, StaffSettingsFromTheTrack) {
  auto controls = ReadFixtureUnformatted("controls.mid");
  EXPECT_EQ(controls->GetStaff(0)->GetChannel(), 2);
  EXPECT_EQ(controls->GetStaff(0)->GetPatch(), 6);

  auto meta = ReadFixtureUnformatted("meta-and-sysex.mid");
  EXPECT_EQ(meta->GetStaff(0)->GetName(), "Fiddle");
  EXPECT_STREQ(meta->GetSongInfo().copyright1, "Line one");
  EXPECT_STREQ(meta->GetSongInfo().copyright2, "");

  auto names = ReadFixtureUnformatted("same-track-names.mid");
  ASSERT_EQ(names->GetStaffCount(), 2);
  EXPECT_EQ(names->GetStaff(0)->GetName(), "Flute");
  EXPECT_EQ(names->GetStaff(1)->GetName(), "Unnamed-000");
}

// Every port from 1 to 16 stays with its staff.
TEST(ImportStream, PortPrefixGivesEachStaffItsPort) {
  auto score = ReadFixtureUnformatted("ports-1-16.mid");
  ASSERT_EQ(score->GetStaffCount(), 16);
  for (int p = 0; p < 16; ++p) {
    EXPECT_EQ(score->GetStaff(p)->GetName(), "Port " + std::to_string(p + 1));
    EXPECT_EQ(score->GetStaff(p)->GetChannel(), p);
    EXPECT_EQ(score->GetStaff(p)->GetPort(), p);
  }
  // A prefix beyond port 16 is not a port.
  auto odd = ReadUnformatted(MakeSmf(0, 192, {TTrack().Meta(0, 0x21, std::string(1, '\x10')).End()}));
  EXPECT_EQ(odd->GetStaff(0)->GetPort(), 0);
}

TEST(ImportStream, RightsNoticeSplitsIntoTwoNotices) {
  struct {
    std::string text;
    const char* first;
    const char* second;
  } cases[] = {
      {"(c) 1999 Someone\rAll rights\treserved\rmore", "(c) 1999 Someone", "All rights reserved"},
      {"Only one line", "Only one line", ""},
      {"Line\nSecond\nThird", "Line", "Second"},
      {std::string(200, 'x'), "", ""},
  };
  for (const auto& c : cases) {
    auto score = ReadUnformatted(MakeSmf(0, 192, {TTrack().Meta(0, 0x02, c.text).End()}));
    if (c.text.size() == 200) {
      EXPECT_EQ(std::string(score->GetSongInfo().copyright1), std::string(91, 'x'));
      EXPECT_STREQ(score->GetSongInfo().copyright2, "");
      continue;
    }
    EXPECT_STREQ(score->GetSongInfo().copyright1, c.first) << c.text;
    EXPECT_STREQ(score->GetSongInfo().copyright2, c.second) << c.text;
  }
}

TEST(ImportStream, KeySignatureCounts) {
  struct {
    int count;
    const char* items;
    int keyCount;
  } cases[] = {
      {2, "key#24b00", 2}, {-3, "key#00b13", -3},  {7, "key#7fb00", 7}, {-7, "key#00b7f", -7},
      {9, "key#24b00", 2}, {-10, "key#00b13", -3}, {0, "", 0},
  };
  for (const auto& c : cases) {
    auto score = std::make_unique<TMusicScore>(TSongInfo{});
    auto bytes = MakeSmf(0, 192, {TTrack().Event(0, {0xFF, 0x59, 0x02, static_cast<uint8_t>(c.count), 0}).End()});
    TQMXFlatRamStream source(bytes.data(), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size()));
    TSMFImportStream stream(source, *score, {});
    stream.Read();
    EXPECT_EQ(Describe(*score->GetStaff(0)), c.items) << c.count;
    EXPECT_EQ(stream.GetKeyCount(), c.keyCount) << c.count;
  }
}

// A flat key read in the first track spells the notes of later tracks with flats.
TEST(ImportStream, KeyCountCarriesOverToLaterTracks) {
  auto score = ReadUnformatted(MakeSmf(
      1, 192, {TTrack().Event(0, {0xFF, 0x59, 0x02, 0xFE, 0}).End(), TTrack().On(0, 0, 63).Off(192, 0, 63).End()}));
  ASSERT_EQ(score->GetStaffCount(), 2);
  EXPECT_EQ(Describe(*score->GetStaff(1)), "q@4b");
}

// Notes still held when the track ends are not written; a new note on cuts the held ones where it starts.
TEST(ImportStream, OverlapsAndHeldNotes) {
  auto score = ReadUnformatted(
      MakeSmf(0, 192, {TTrack().On(0, 0, 60).On(96, 0, 62).Off(96, 0, 60).Off(0, 0, 62).On(0, 0, 64).End()}));
  EXPECT_EQ(Describe(*score->GetStaff(0)), "e@6n e@5n");
}

// A staff never passes its item limit: the rest of the track is dropped with one warning.
TEST(ImportStream, FullStaffStopsWithOneWarning) {
  TScriptedHost host;
  TTrack track;
  for (int i = 0; i < 12100; ++i)
    track.On(0, 0, 60).Off(48, 0, 60);
  auto bytes = MakeSmf(0, 192, {track.End()});
  auto score = std::make_unique<TMusicScore>(TSongInfo{});
  TQMXFlatRamStream source(bytes.data(), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size()));
  TSMFImportStream stream(source, *score, {});
  stream.Read();
  ASSERT_EQ(score->GetStaffCount(), 1);
  EXPECT_EQ(score->GetStaff(0)->GetItemCount(), TMusicStaff::kMaxItems);
  EXPECT_EQ(stream.GetWarnings(), 1);
  EXPECT_FALSE(stream.HasError());
  ASSERT_EQ(host.informations.size(), 1u);
  EXPECT_EQ(host.informations[0].title, SMFWarningReportedTitle);
}

// Times are held to 12000 quarter notes however long the deltas are.
TEST(ImportStream, TimeIsHeldToTheLastTick) {
  TTrack track;
  for (int i = 0; i < 40; ++i)
    track.Event(0x0FFFFFFF, {0xB0, 0x07, 0x40});
  auto score = std::make_unique<TMusicScore>(TSongInfo{});
  auto bytes = MakeSmf(0, 1, {track.On(0, 0, 60).Off(0, 0, 60).End()});
  TQMXFlatRamStream source(bytes.data(), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size()));
  TSMFImportStream stream(source, *score, {});
  stream.Read();
  EXPECT_EQ(stream.GetStaffTime(), ImportMaxTick + 48);
}

} // namespace
