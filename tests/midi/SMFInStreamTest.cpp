/*
 * Feeds MIDI files and hand-built byte sequences to the reader and checks its return value, its
 * callbacks and the warnings and errors it reports. Fixture files are checked twice: against the
 * result line in a manifest, and for a chosen set against the complete callback log. Byte
 * sequences come from small helpers that put together header and track chunks, whose length fields
 * can be made to disagree with their content. Those runs go through TReadRun, which reads the
 * bytes and keeps both the return value and the recording reader. The last tests use the plain
 * reader with a scripted host instead, to see which errors reach the user.
 */
#include "SMFRecorder.h"
#include "ntn/ScriptedHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using smftest::FixturePath;
using smftest::ReadFile;
using smftest::TReadRun;
using Lines = std::vector<std::string>;

namespace {

// --- every fixture against its manifest block --------------------------------------------------------------

struct TManifestEntry {
  // The fixture's file name, taken from between the brackets of the "[name]" line.
  std::string name;
  // The text after "result: ", which the fixture test takes apart.
  std::string result;
  // The "choice: " lines in file order; the first one supplies the error text when the result line
  // quotes none.
  std::vector<std::string> choices;
  // The expected size in bytes, which catches a missing or altered fixture before its result is
  // judged.
  size_t size = 0;
};

// A "[name]" line opens an entry and the lines after it fill the latest one. Lines before the
// first block and lines with an unknown prefix are skipped. A manifest that can't be opened gives
// an empty list, which the caller's minimum count turns into a failure.
std::vector<TManifestEntry> ReadManifest() {
  std::ifstream in(FixturePath("MANIFEST.txt"));
  std::vector<TManifestEntry> entries;
  std::string line;
  while (std::getline(in, line)) {
    // The length test keeps a bare "[]" from opening an entry without a name.
    if (line.size() > 2 && line.front() == '[' && line.back() == ']')
      entries.push_back({line.substr(1, line.size() - 2), {}, {}, 0});
    else if (entries.empty())
      continue;
    else if (line.rfind("result: ", 0) == 0)
      entries.back().result = line.substr(8);
    else if (line.rfind("size: ", 0) == 0)
      entries.back().size = std::stoul(line.substr(6));
    else if (line.rfind("choice: ", 0) == 0)
      entries.back().choices.push_back(line.substr(8));
  }
  return entries;
}

// Returns the texts between pairs of double quotes, in order: "a", "b" gives a and b. There are no
// escapes, and a last quote without a partner is ignored.
std::vector<std::string> Quoted(const std::string& text) {
  std::vector<std::string> out;
  for (size_t open = text.find('"'); open != std::string::npos; open = text.find('"', open)) {
    size_t close = text.find('"', open + 1);
    if (close == std::string::npos)
      break;
    out.push_back(text.substr(open + 1, close - open - 1));
    // Steps past the closing quote; otherwise the next search would take it for an opening one and
    // return the text between two quoted parts.
    open = close + 1;
  }
  return out;
}

// The result line reads "accepted, N warnings (texts...), 0 errors[; Read returns X]" or
// "error "text"[...]; Read returns X" or "error (what)" with the text in the block's choice line.
TEST(SMFInStreamFixtures, EveryFixtureGivesItsManifestResult) {
  auto entries = ReadManifest();
  // Keeps the test from passing with an empty loop when the manifest is missing or cut short.
  ASSERT_GE(entries.size(), 30u);
  for (const auto& e : entries) {
    SCOPED_TRACE(e.name);
    auto bytes = ReadFile(FixturePath(e.name));
    ASSERT_EQ(bytes.size(), e.size);
    TReadRun run(bytes);
    const auto& r = run.reader;

    // Only the part before the semicolon is searched for texts and counts. Without a semicolon
    // find gives npos and substr keeps the whole line.
    std::string head = e.result.substr(0, e.result.find(';'));
    bool returnGiven = e.result.find("Read returns") != std::string::npos;
    // The return value is compared here only if the line states it. An accepted file without that
    // statement must return true, which is checked further down; for an error without it the
    // return value stays unchecked.
    if (returnGiven) {
      EXPECT_EQ(run.result, e.result.find("Read returns true") != std::string::npos);
    }
    if (head.rfind("accepted, ", 0) == 0) {
      EXPECT_FALSE(r.HasError()) << r.FirstError();
      EXPECT_TRUE(r.errors.empty());
      // "accepted, " is 10 characters long and stoi stops at the first non-digit, so "accepted, 2
      // warnings" gives 2.
      int count = std::stoi(head.substr(10));
      EXPECT_EQ(r.GetWarnings(), count);
      auto texts = Quoted(head);
      // The line may describe its warnings without quoting each one, so texts are compared only
      // when there are as many as the count. With a count of 0 both lists are empty and the
      // comparison still holds.
      if (static_cast<int>(texts.size()) == count) {
        EXPECT_EQ(r.warnings, texts);
      }
      if (!returnGiven) {
        EXPECT_TRUE(run.result);
      }
    } else {
      ASSERT_EQ(head.rfind("error", 0), 0u) << head;
      auto texts = Quoted(head);
      ASSERT_TRUE(!texts.empty() || !e.choices.empty());
      // A text quoted in the result line wins. Otherwise the last quoted text of the first choice
      // line is used, so that line must contain at least one.
      std::string text = !texts.empty() ? texts.front() : Quoted(e.choices.front()).back();
      EXPECT_TRUE(r.HasError());
      // The first error is the one reported; nothing reports a second one.
      EXPECT_EQ(r.FirstError(), text);
      EXPECT_EQ(r.errors, Lines{text});
    }
  }
}

// --- the callbacks of the fixtures ------------------------------------------------------------------------

struct TFixtureCase {
  const char* file;
  // Warnings and errors appear among the callbacks as "!warning" and "!error" entries, at the
  // point where they were reported.
  Lines log; // the whole log: header, tracks, events and messages in order
};

// Eight notes of 192 ticks without gaps: each note ends on the tick where the next begins. Key 60
// sounds from 0 to 192, key 72 from 1344 to 1536, and the track ends at 1536.
Lines ScaleLog() {
  Lines log = {"Header(0, 1, 192)", "TrackStart", "0 Tempo(500000)", "0 TimeSignature(4, 2, 24, 8)",
               "0 KeySignature(0, 0)"};
  int t = 0;
  for (int key : {60, 62, 64, 65, 67, 69, 71, 72}) {
    log.push_back(std::to_string(t) + " NoteOn(0, " + std::to_string(key) + ", 80)");
    t += 192;
    log.push_back(std::to_string(t) + " NoteOff(0, " + std::to_string(key) + ")");
  }
  log.push_back(std::to_string(t) + " EndOfTrack()");
  log.push_back("TrackEnd");
  return log;
}

// One track for each of 16 ports. The port number and the channel are both p, the key is 60 + p,
// and the track name counts from 1: for p = 2 that is PortPrefix(2), "Port 3" and key 62 on
// channel 2.
Lines PortsLog() {
  Lines log = {"Header(1, 16, 192)"};
  for (int p = 0; p < 16; ++p) {
    std::string c = std::to_string(p), k = std::to_string(60 + p);
    log.insert(log.end(),
               {"TrackStart", "0 PortPrefix(" + c + ")", "0 TextEvent(3, \"Port " + std::to_string(p + 1) + "\")",
                "0 NoteOn(" + c + ", " + k + ", 64)", "192 NoteOff(" + c + ", " + k + ")", "192 EndOfTrack()",
                "TrackEnd"});
  }
  return log;
}

// The log of one plain single-note track, shared by the cases where something odd in the file must
// leave the track's callbacks unchanged.
const Lines kNote = {"TrackStart", "0 NoteOn(0, 60, 64)", "192 NoteOff(0, 60)", "192 EndOfTrack()", "TrackEnd"};

Lines Concat(std::initializer_list<Lines> parts) {
  Lines out;
  for (const auto& p : parts)
    out.insert(out.end(), p.begin(), p.end());
  return out;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TFixtureCase. It makes a failure show the file name instead of a dump of the object.
void PrintTo(const TFixtureCase& c, std::ostream* os) { *os << c.file; }

class SMFInStreamFixtureLog : public testing::TestWithParam<TFixtureCase> {};

TEST_P(SMFInStreamFixtureLog, CallbacksInOrder) {
  TReadRun run(ReadFile(FixturePath(GetParam().file)));
  // One comparison covers content and order, including where a message falls between two
  // callbacks.
  EXPECT_EQ(run.reader.log, GetParam().log);
}

// Some expectations are easy to break. TrackEnd follows even when an error ends the track, so
// starts and ends stay paired. Data that runs past its chunk is delivered shortened, as with
// "abcde" and SysEx(F0 43 12), and the next track is still read. A file cut off inside an event is
// an error, while truncated-last-byte.mid gives only a warning. Tempo(0) is passed on unchanged,
// so the receiver has to cope with it.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, SMFInStreamFixtureLog,
    testing::Values(
        TFixtureCase{"format0-scale.mid", ScaleLog()},
        TFixtureCase{"format1-conductor.mid",
                     {"Header(1, 3, 480)",
                      "TrackStart",
                      "0 Tempo(600000)",
                      "0 TimeSignature(3, 2, 24, 8)",
                      "0 KeySignature(2, 0)",
                      "0 TextEvent(1, \"Conductor\")",
                      "1440 EndOfTrack()",
                      "TrackEnd",
                      "TrackStart",
                      "0 TextEvent(3, \"Piano\")",
                      "0 NoteOn(0, 72, 64)",
                      "480 NoteOff(0, 72)",
                      "480 NoteOn(0, 74, 64)",
                      "960 NoteOff(0, 74)",
                      "960 NoteOn(0, 76, 64)",
                      "1440 NoteOff(0, 76)",
                      "1440 EndOfTrack()",
                      "TrackEnd",
                      "TrackStart",
                      "0 TextEvent(3, \"Bass\")",
                      "0 NoteOn(1, 36, 64)",
                      "1440 NoteOff(1, 36)",
                      "1440 EndOfTrack()",
                      "TrackEnd"}},
        TFixtureCase{"running-status.mid",
                     {"Header(0, 1, 192)", "TrackStart", "0 NoteOn(0, 60, 64)", "0 NoteOff(0, 60)",
                      "0 NoteOn(0, 62, 80)", "192 NoteOff(0, 62)", "192 ControlChange(0, 7, 100)",
                      "192 ControlChange(0, 10, 32)", "192 EndOfTrack()", "TrackEnd"}},
        TFixtureCase{"meta-and-sysex.mid",
                     {"Header(0, 1, 192)",
                      "TrackStart",
                      "0 SequenceNumber(7)",
                      "0 TextEvent(1, \"A text\")",
                      "0 TextEvent(2, \"Line one\r\nLine two\")",
                      "0 TextEvent(3, \"  Violin  \")",
                      "0 TextEvent(4, \"Fiddle\")",
                      "0 TextEvent(5, \"la\")",
                      "0 TextEvent(6, \"Verse\")",
                      "0 TextEvent(7, \"Cue\")",
                      "0 SmpteOffset(33, 2, 3, 4, 5)",
                      "0 SequencerSpecific(00 00 41 01)",
                      "0 OtherMeta(96, 01 02)",
                      "0 PortPrefix(3)",
                      "0 SysEx(F0 43 12 00 F7)",
                      "0 SysExContinuation(42 F7)",
                      "0 NoteOn(0, 60, 64)",
                      "192 NoteOff(0, 60)",
                      "192 EndOfTrack()",
                      "TrackEnd"}},
        TFixtureCase{"controls.mid",
                     {"Header(0, 1, 192)", "TrackStart", "0 ProgramChange(2, 5)", "0 NoteOn(2, 60, 64)",
                      "0 ControlChange(2, 64, 127)", "192 NoteOff(2, 60)", "192 ProgramChange(2, 10)",
                      "192 NoteOn(2, 62, 64)", "288 ControlChange(2, 64, 0)", "288 PitchBend(2, 0, 80)",
                      "288 ChannelPressure(2, 48)", "288 KeyPressure(2, 62, 32)", "384 NoteOff(2, 62)",
                      "384 EndOfTrack()", "TrackEnd"}},
        TFixtureCase{"ports-1-16.mid", PortsLog()},
        TFixtureCase{"three-announced-two-present.mid",
                     {"Header(1, 3, 192)", "TrackStart", "0 TextEvent(3, \"A\")", "0 NoteOn(0, 60, 64)",
                      "192 NoteOff(0, 60)", "192 EndOfTrack()", "TrackEnd", "TrackStart", "0 TextEvent(3, \"B\")",
                      "0 NoteOn(1, 62, 64)", "192 NoteOff(1, 62)", "192 EndOfTrack()", "TrackEnd"}},
        TFixtureCase{
            "garbage-before-header.mid",
            Concat({{"!warning Expected string [MThd] not found in proper place", "Header(0, 1, 192)"}, kNote})},
        TFixtureCase{"bad-header-tag.mid", {"!error Expected string [MThd] not found"}},
        TFixtureCase{"bad-track-tag.mid", {"Header(0, 1, 192)", "!error Expected string [MTrk] not found"}},
        TFixtureCase{"header-length-huge.mid", {"Header(0, 1, 192)", "!error Premature EOF detected"}},
        TFixtureCase{"track-length-past-end.mid",
                     {"Header(0, 1, 192)", "TrackStart", "0 NoteOn(0, 60, 64)", "192 NoteOff(0, 60)",
                      "192 EndOfTrack()", "!error Premature EOF detected", "TrackEnd"}},
        TFixtureCase{"track-length-short.mid",
                     {"Header(1, 2, 192)", "TrackStart", "!warning Attempt to read past end of record",
                      "0 NoteOff(0, 60)", "TrackEnd", "!warning Expected string [MTrk] not found in proper place",
                      "TrackStart", "0 NoteOn(1, 64, 64)", "192 NoteOff(1, 64)", "192 EndOfTrack()", "TrackEnd"}},
        TFixtureCase{
            "truncated-in-event.mid",
            {"Header(0, 1, 192)", "TrackStart", "0 NoteOn(0, 60, 64)", "!error Premature EOF detected", "TrackEnd"}},
        TFixtureCase{"truncated-last-byte.mid",
                     {"Header(0, 1, 192)", "TrackStart", "0 NoteOn(0, 60, 64)", "192 NoteOff(0, 60)",
                      "!warning Premature EOF detected", "TrackEnd"}},
        TFixtureCase{"header-only.mid", {"Header(0, 1, 192)"}},
        TFixtureCase{"varlen-five-bytes.mid",
                     {"Header(0, 1, 192)", "TrackStart", "!error variable-length number too long", "TrackEnd"}},
        TFixtureCase{"division-zero.mid", {"!error unsupported time division"}},
        TFixtureCase{"division-smpte.mid", {"!error unsupported time division"}},
        TFixtureCase{"tempo-zero.mid",
                     {"Header(0, 1, 192)", "TrackStart", "0 Tempo(0)", "0 NoteOn(0, 60, 64)", "192 NoteOff(0, 60)",
                      "192 EndOfTrack()", "TrackEnd"}},
        TFixtureCase{"meta-length-past-chunk.mid",
                     {"Header(1, 2, 192)", "TrackStart", "0 NoteOn(0, 60, 64)", "192 NoteOff(0, 60)",
                      "192 TextEvent(1, \"abcde\")", "TrackEnd", "TrackStart", "0 NoteOn(1, 64, 64)",
                      "192 NoteOff(1, 64)", "192 EndOfTrack()", "TrackEnd"}},
        TFixtureCase{"sysex-length-past-chunk.mid",
                     {"Header(0, 1, 192)", "TrackStart", "0 NoteOn(0, 60, 64)", "192 NoteOff(0, 60)",
                      "192 SysEx(F0 43 12)", "TrackEnd"}},
        TFixtureCase{"no-running-status.mid",
                     Concat({{"Header(0, 1, 192)", "TrackStart", "!warning unexpected running status",
                              "!warning unexpected byte: 0x3c", "0 NoteOn(0, 60, 64)", "192 NoteOff(0, 60)",
                              "192 EndOfTrack()", "TrackEnd"}})},
        TFixtureCase{"unexpected-byte.mid",
                     {"Header(0, 1, 192)", "TrackStart", "!warning unexpected byte: 0xf4", "0 NoteOn(0, 60, 64)",
                      "192 NoteOff(0, 60)", "192 EndOfTrack()", "TrackEnd"}},
        TFixtureCase{"realtime-bytes.mid", Concat({{"Header(0, 1, 192)"}, kNote})}),
    [](const testing::TestParamInfo<TFixtureCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in test names, so
      // "format0-scale.mid" becomes "format0_scale". Names must also be unique: two files that
      // differ only in punctuation or extension would clash. The cast is there because isalnum is
      // undefined for negative char values.
      std::string name = info.param.file;
      name = name.substr(0, name.find('.'));
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
          c = '_';
      return name;
    });

// A header that isn't found leaves the reader's defaults in place, while a header refused for its
// division keeps the values read from the file.
TEST(SMFInStreamFixtures, RefusedOrMissingHeaderKeepsDefaultsOrFileValues) {
  TReadRun bad(ReadFile(FixturePath("bad-header-tag.mid")));
  EXPECT_TRUE(bad.result); // the defaults announce no track
  EXPECT_EQ(bad.reader.GetFormat(), 1);
  EXPECT_EQ(bad.reader.GetTrackCount(), 0);
  EXPECT_EQ(bad.reader.GetDivision(), 192);

  TReadRun smpte(ReadFile(FixturePath("division-smpte.mid")));
  EXPECT_FALSE(smpte.result);
  // The raw 16-bit field read as a signed number: a high byte of -25 and a low byte of 40 give
  // -6400 + 40 = -6360.
  EXPECT_EQ(smpte.reader.GetDivision(), -(25 << 8) + 40);
}

TEST(SMFInStreamFixtures, FileStreamReadsAsMemoryDoes) {
  // The import reads from a buffered file, whose end shows differently from a memory stream's.
  for (const char* name : {"format0-scale.mid", "truncated-last-byte.mid", "truncated-in-event.mid",
                           "header-length-huge.mid", "three-announced-two-present.mid"}) {
    SCOPED_TRACE(name);
    TReadRun memory(ReadFile(FixturePath(name)));
    TQMXBFStream file(FileRead, FixturePath(name));
    // Stops here if the fixture can't be opened, so that isn't mistaken for a difference between
    // the two kinds of stream.
    ASSERT_FALSE(file.HasError());
    smftest::TRecordingReader reader(file);
    // Read has to run before the logs are compared, since the log fills during the call. TReadRun
    // has already done its own read.
    EXPECT_EQ(reader.Read(), memory.result);
    EXPECT_EQ(reader.log, memory.reader.log);
  }
}

// --- hostile bytes built here -----------------------------------------------------------------------------

std::vector<uint8_t> Header(int format, int tracks, int division, uint32_t length = 6) {
  // The length field is written as given, but all six bytes of the three fields always follow, so
  // a test can make the two disagree. Numbers are stored high byte first, as the file format
  // requires.
  std::vector<uint8_t> b = {'M', 'T', 'h', 'd'};
  for (int shift = 24; shift >= 0; shift -= 8)
    b.push_back(static_cast<uint8_t>(length >> shift));
  for (int v : {format, tracks, division}) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
  }
  return b;
}

// A negative length means the true size of the body; another value goes into the length field as
// it is, while the body stays the same. The parameter is 64 bits wide so that the full 32-bit
// range remains available beside -1.
std::vector<uint8_t> Track(const std::vector<uint8_t>& body, int64_t length = -1) {
  std::vector<uint8_t> b = {'M', 'T', 'r', 'k'};
  auto n = static_cast<uint32_t>(length < 0 ? body.size() : length);
  for (int shift = 24; shift >= 0; shift -= 8)
    b.push_back(static_cast<uint8_t>(n >> shift));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// Takes the left side by value and returns it, so a header, tracks and loose bytes can be chained
// in one expression.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(SMFInStreamHostile, ShortHeaderLengthWarnsOnceAndRefusesTheZeroDivision) {
  // A header chunk of length 0: all six header bytes lie past its end.
  auto bytes = Header(0, 1, 192, 0);
  // Leaves just the tag and the zero length, so the track chunk follows at once as the header's
  // length promises.
  bytes.resize(8);
  TReadRun run(bytes + Track({0x00, 0xFF, 0x2F, 0x00}));
  // Several bytes are read past the end, but the warning comes once for the record. The missing
  // bytes count as zero, which makes the division 0 and leads to the error below.
  EXPECT_EQ(run.reader.warnings, Lines{"Attempt to read past end of record"});
  EXPECT_EQ(run.reader.errors, Lines{"unsupported time division"});
  EXPECT_FALSE(run.result);
}

TEST(SMFInStreamHostile, LengthsBeyondTheChunkReadOnlyWhatTheChunkHolds) {
  struct TCase {
    const char* what;
    std::vector<uint8_t> body;
    std::string event;
  };
  // Each count is a variable-length number far larger than the data behind it: 83 00 is 3 * 128 =
  // 384 with one byte present, and 90 00 is 16 * 128 = 2048 with two. The last case is the
  // opposite edge, a count of 0 without data.
  const TCase cases[] = {
      {"sysex count of 0x0FFFFFFF", {0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x02}, "0 SysEx(F0 01 02)"},
      {"continuation count", {0x00, 0xF7, 0x83, 0x00, 0x09}, "0 SysExContinuation(09)"},
      {"meta count", {0x00, 0xFF, 0x7F, 0x90, 0x00, 0xAA, 0xBB}, "0 SequencerSpecific(AA BB)"},
      {"empty meta", {0x00, 0xFF, 0x60, 0x00}, "0 OtherMeta(96)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TReadRun run(Header(0, 1, 96) + Track(c.body));
    EXPECT_TRUE(run.result);
    // Shortening the data is silent: neither the oversized count nor the missing end-of-track
    // event gives a warning.
    EXPECT_EQ(run.reader.GetWarnings(), 0);
    // Events() holds just the timed events, without the header, track and message entries of the
    // full log.
    EXPECT_EQ(run.reader.Events(), Lines{c.event});
  }
}

// The bytes present fill a field from its high end and the missing ones count as zero. The tempo's
// single 07 is read as 07 00 00 = 458752, and the sequence number's 12 as 12 00 = 4608. The key
// signature keeps its -3 and gets 0 for the second value.
TEST(SMFInStreamHostile, ShortMetaEventsGiveZeroForMissingFields) {
  TReadRun run(Header(0, 1, 96) + Track({0x00, 0xFF, 0x51, 0x01, 0x07, 0x00, 0xFF, 0x58, 0x00, 0x00, 0xFF, 0x00, 0x01,
                                         0x12, 0x00, 0xFF, 0x59, 0x01, 0xFD}));
  EXPECT_EQ(run.reader.Events(), (Lines{"0 Tempo(458752)", "0 TimeSignature(0, 0, 0, 0)", "0 SequenceNumber(4608)",
                                        "0 KeySignature(-3, 0)"}));
}

// 8F is 143 - 256 = -113 and F9 is 249 - 256 = -7. The sequence number is signed over both bytes,
// so FF FE gives -2.
TEST(SMFInStreamHostile, SignedFieldsReadAsSignedBytes) {
  TReadRun run(Header(0, 1, 96) + Track({0x00, 0xFF, 0x21, 0x01, 0x8F, 0x00, 0xFF, 0x59, 0x02, 0xF9, 0x01, 0x00, 0xFF,
                                         0x00, 0x02, 0xFF, 0xFE}));
  EXPECT_EQ(run.reader.Events(), (Lines{"0 PortPrefix(-113)", "0 KeySignature(-7, 1)", "0 SequenceNumber(-2)"}));
}

TEST(SMFInStreamHostile, MetaAndSysExCancelRunningStatus) {
  // After a meta event a data byte starts nothing: it is an unexpected byte, not a note.
  TReadRun run(Header(0, 1, 96) + Track({0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x01, 0x00, 0x00, 0x3C, 0x00}));
  // Had the 0x90 stayed in force, the trailing 3C 00 would have been a complete note message and a
  // third event here.
  EXPECT_EQ(run.reader.Events(), (Lines{"0 NoteOn(0, 60, 64)", "0 TextEvent(1, \"\")"}));
  EXPECT_EQ(run.reader.warnings, (Lines{"unexpected byte: 0x3c"}));
}

// Each FF FF FF 7F is 268435455 ticks. Eight of them still fit in a signed 32-bit integer and the
// ninth doesn't, so the running time has to be wider; forty add up to 10737418200. The real-time
// byte gives each delta time something to precede and produces no event.
TEST(SMFInStreamHostile, LongDeltaTimesDoNotOverflowTheRunningTime) {
  std::vector<uint8_t> body;
  for (int i = 0; i < 40; ++i)
    body.insert(body.end(), {0xFF, 0xFF, 0xFF, 0x7F, 0xFE}); // the largest delta, then a real-time byte
  body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
  TReadRun run(Header(0, 1, 96) + Track(body));
  EXPECT_TRUE(run.result);
  // The LL suffix makes this multiplication 64 bits wide; in plain int it would overflow.
  EXPECT_EQ(run.reader.Events(), Lines{std::to_string(40LL * 0x0FFFFFFF) + " EndOfTrack()"});
}

// The header announces 32767 tracks and one is present. Reading ends at the first missing chunk
// and returns false, but that is not reported as an error, and the track that was read is kept.
TEST(SMFInStreamHostile, HugeTrackCountStopsAtTheEndOfTheSource) {
  TReadRun run(Header(1, 0x7FFF, 96) + Track({0x00, 0xFF, 0x2F, 0x00}));
  EXPECT_FALSE(run.result);
  EXPECT_FALSE(run.reader.HasError());
  EXPECT_EQ(run.reader.Events(), Lines{"0 EndOfTrack()"});
}

// Two tracks are announced and the second has only two of its four tag bytes. This ends like a
// missing track, with false and no message, unlike a complete but wrong tag, which is reported.
TEST(SMFInStreamHostile, TagCutShortBySourceEndIsNotFoundWithoutMessage) {
  TReadRun run(Header(0, 2, 96) + Track({0x00, 0xFF, 0x2F, 0x00}) + std::vector<uint8_t>{'M', 'T'});
  EXPECT_FALSE(run.result);
  EXPECT_EQ(run.reader.GetWarnings(), 0);
  EXPECT_FALSE(run.reader.HasError());
}

// With no header found the default track count of 0 applies, so there is nothing left to read and
// the result is true. A wrong tag also returns true but logs an error; an empty source logs
// nothing.
TEST(SMFInStreamHostile, EmptySourceFindsNoHeader) {
  TReadRun run({});
  EXPECT_TRUE(run.result);
  EXPECT_TRUE(run.reader.log.empty());
}

// --- reporting ------------------------------------------------------------------------------------------

TEST(SMFStreamReporting, OnlyTheFirstErrorIsShownAndWarningsAreCounted) {
  std::vector<uint8_t> bytes = ReadFile(FixturePath("no-running-status.mid"));
  // The stream is given a pointer into bytes, so the vector must outlive it and must not be
  // resized while the reader is in use.
  TQMXFlatRamStream source(bytes.data(), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size()));
  TSMFInStream reader(source);
  // Collects the error boxes, so the test can count them and read their texts.
  TScriptedHost host;
  EXPECT_TRUE(reader.Read());
  EXPECT_EQ(reader.GetWarnings(), 2);
  // Warnings are counted but not shown, so reading a file with two of them opens no box.
  EXPECT_TRUE(host.errors.empty());
  reader.Error("first");
  reader.Error("second");
  // Fatal, because the next line reads errors[0].
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0].title + ": " + host.errors[0].text, "MIDI File Error: first");
  // The second error replaces neither the box nor the stored text, so the caller sees the original
  // cause.
  EXPECT_EQ(reader.FirstError(), "first");
  EXPECT_TRUE(reader.HasError());
}

TEST(SMFStreamReporting, AKeptFirstErrorIsNotShown) {
  TScriptedHost host;
  std::vector<uint8_t> bytes = ReadFile(FixturePath("bad-track-tag.mid"));
  TQMXFlatRamStream source(bytes.data(), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size()));
  TSMFInStream reader(source);
  // Has to be set before Read, because the error is raised during that call. In this mode the text
  // is stored for FirstError and no box opens.
  reader.SetErrorBox(TSMFErrorBox::Kept);
  reader.Read();
  EXPECT_EQ(reader.FirstError(), "Expected string [MTrk] not found");
  EXPECT_TRUE(host.errors.empty());
}

} // namespace
