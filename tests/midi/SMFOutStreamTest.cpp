/*
 * Tests the Standard MIDI File writer in three ways: exact bytes, round trips through a reader,
 * and failures. A TTestWriter is given a function that writes a track's events; Write calls it
 * back, and the bytes land in a memory stream or a real file. The outcome is then compared with
 * expected bytes, with the log of a TReadRun, with what the Python library mido prints, or with
 * the errors collected. SongTracks, SongTrackLog and the list in the mido test describe the same
 * song, so a change to one needs the same change in the others.
 */
#include "midi/SMFOutStream.h"
#include "SMFRecorder.h"
#include "ntn/ScriptedHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

using smftest::ReadFile;
using smftest::TReadRun;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

namespace {

// A writer whose tracks are written by functions the test gives; it records the messages it reports.
class TTestWriter : public TSMFOutStream {
public:
  using TrackFn = std::function<void(TTestWriter&, int index)>;
  TTestWriter(TQMXStream& destination, TrackFn track, TrackFn tempoTrack = {})
      : TSMFOutStream(destination), m_track(std::move(track)), m_tempoTrack(std::move(tempoTrack)) {}

  // An empty std::function throws when called, so a writer without a track function leaves the
  // track with nothing but its end.
  void WriteTrack(int index) override {
    if (m_track)
      m_track(*this, index);
  }
  // Without a tempo function the tempo track holds only its four-byte end of track, which the
  // format 1 test counts on. The index -1 tells a shared function that this is no numbered track.
  void WriteTempoTrack() override {
    if (m_tempoTrack)
      m_tempoTrack(*this, -1);
  }
  // Keeps the text for the test and still calls the base, because the full destination test also
  // checks that the message reaches the host.
  void Error(const std::string& text) override {
    errors.push_back(text);
    TSMFOutStream::Error(text);
  }
  // Pretends that the current track already holds this many bytes.
  void SetChunkBytes(uint64_t count) { m_chunkBytes = count; }

  Lines errors;

private:
  TrackFn m_track;
  TrackFn m_tempoTrack;
};

struct TMemoryOut {
  TQMXFlatRamStream stream{256, 256};
  // Copies the bytes up to Length, so the result no longer depends on the stream's own buffer.
  Bytes Contents() { return Bytes(stream.Data(), stream.Data() + stream.Length()); }
};

// Init takes the port before the channel, while this helper puts the port last so that it can
// default to 0.
TMidiMessage Channel(int32_t tick, int command, int channel, int data1, int data2, int port = 0) {
  TMidiMessage m;
  m.tick = tick;
  m.message.Init(command, port, channel, data1, data2);
  return m;
}

// Takes beats per minute, while the file stores microseconds per quarter note: 120 becomes
// 60000000 / 120 = 500000.
TMidiMessage TempoRecord(int32_t tick, int bpm) {
  TMidiMessage m;
  m.tick = tick;
  m.message = TRawEventTempo().Init(bpm);
  return m;
}

// The code is the power of two of the denominator: numerator 6 with code 3 means 6/8.
TMidiMessage TimeSigRecord(int32_t tick, int numerator, int code) {
  TMidiMessage m;
  m.tick = tick;
  m.message = TRawEventTimeSig().Init(numerator, code);
  return m;
}

// Flats are negative: -3 with minor 1 is C minor, and -3 is written as the byte 0xFD.
TMidiMessage KeySigRecord(int32_t tick, int sharpsOrFlats, int minor) {
  TMidiMessage m;
  m.tick = tick;
  m.message = TRawEventKeySig().Init(sharpsOrFlats, minor);
  return m;
}

TMidiMessage PauseRecord(int32_t tick, int hold) {
  TMidiMessage m;
  m.tick = tick;
  m.message = TRawEventPause().Init(hold);
  return m;
}

const Bytes kHeaderFormat0 = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 192};

// Only the end is clamped to the size; the start must already lie within the bytes.
Bytes Slice(const Bytes& b, size_t from, size_t count) {
  return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(std::min(b.size(), from + count)));
}

// The events of the one track of a format-0 file (between its chunk length and its end of track).
Bytes TrackEvents(const Bytes& file) {
  // The events begin at 22, after the 14-byte header chunk and the 8 bytes of track tag and
  // length. The last 4 bytes are the end of track (00 FF 2F 00), so 22 + 4 = 26 bytes are not
  // events.
  EXPECT_GE(file.size(), 26u);
  return Slice(file, 22, file.size() - 26);
}

// --- layout -----------------------------------------------------------------------------------------------

TEST(SMFOutStreamLayout, VariableLengthQuantitiesAreWrittenAndReadBack) {
  // Each byte carries seven bits, highest group first, with the top bit set on every byte but the
  // last. So 0x80 splits into 1 and 0 and gives 81 00. The pairs sit on both sides of a change in
  // length, and 0x0FFFFFFF is the largest value that four bytes hold.
  const std::pair<uint32_t, Bytes> cases[] = {
      {0, {0x00}},
      {0x40, {0x40}},
      {0x7F, {0x7F}},
      {0x80, {0x81, 0x00}},
      {0x2000, {0xC0, 0x00}},
      {0x3FFF, {0xFF, 0x7F}},
      {0x4000, {0x81, 0x80, 0x00}},
      {0x100000, {0xC0, 0x80, 0x00}},
      {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const auto& [value, bytes] : cases) {
    SCOPED_TRACE(value);
    TMemoryOut out;
    // The value is captured through v = value because C++17 does not let a lambda capture a
    // structured binding by its own name.
    TTestWriter w(out.stream,
                  [v = value](TTestWriter& w, int) { w.WriteMetaEvent(static_cast<int32_t>(v), 0x01, "", 0); });
    ASSERT_TRUE(w.Write(0, 1, 192));
    Bytes expected = bytes;
    // After the delta comes an empty text event: the meta status FF, type 01 and length 0. It adds
    // the fewest bytes that still make a complete event.
    expected.insert(expected.end(), {0xFF, 0x01, 0x00});
    EXPECT_EQ(TrackEvents(out.Contents()), expected);

    TReadRun run(out.Contents());
    EXPECT_TRUE(run.result);
    EXPECT_EQ(run.reader.Events(),
              (Lines{std::to_string(value) + " TextEvent(1, \"\")", std::to_string(value) + " EndOfTrack()"}));
  }
}

// The header counts two tracks although GetTrackCount stays at the one asked for. The second
// length is 13: four bytes for the note on, five for the note off, whose delta 192 takes two bytes
// (81 40), and four for the end of track.
TEST(SMFOutStreamLayout, FormatOneAddsAnEmptyTempoTrackAndPatchesLengths) {
  TMemoryOut out;
  TTestWriter w(out.stream, [](TTestWriter& w, int) {
    w.WriteEvent(Channel(0, MidiNoteOn, 0, 60, 100));
    w.WriteEvent(Channel(192, MidiNoteOff, 0, 60, 0));
  });
  ASSERT_TRUE(w.Write(1, 1, 192));
  Bytes file = out.Contents();
  const Bytes expected = {'M',  'T', 'h', 'd',  0,    0,    0,   6,  0,    1,    0,    2,    0,    192, // two tracks
                          'M',  'T', 'r', 'k',  0,    0,    0,   4,  0x00, 0xFF, 0x2F, 0x00,            // tempo track
                          'M',  'T', 'r', 'k',  0,    0,    0,   13, 0x00, 0x90, 60,   100,  0x81, 0x40,
                          0x80, 60,  0,   0x00, 0xFF, 0x2F, 0x00};
  EXPECT_EQ(smftest::Hex(file.data(), file.size()), smftest::Hex(expected.data(), expected.size()));
  EXPECT_EQ(w.GetFormat(), 1);
  EXPECT_EQ(w.GetTrackCount(), 1);
}

// Deltas count from the last record written. The pause at 50 writes nothing, so the tempo at 100
// follows the records at 10 with a delta of 90 (5A). The key signature at 300 follows 100 with a
// delta of 200, which is 81 48. Data bytes 200 and 255 are both limited to 127.
TEST(SMFOutStreamLayout, RecordsOfEveryClass) {
  TMemoryOut out;
  TTestWriter w(out.stream, [](TTestWriter& w, int) {
    w.WriteEvent(Channel(0, MidiProgramChange, 3, 5, 99)); // one data byte: 99 is not written
    w.WriteEvent(Channel(0, MidiChannelPressure, 3, 30, 99));
    w.WriteEvent(Channel(10, MidiKeyPressure, 3, 62, 40));
    w.WriteEvent(Channel(10, MidiControlChange, 15, 7, 100));
    w.WriteEvent(Channel(10, MidiPitchBend, 0, 0x00, 0x40));
    w.WriteEvent(PauseRecord(50, 4)); // nothing, and the next delta still counts from tick 10
    w.WriteEvent(TempoRecord(100, 120));
    w.WriteEvent(TimeSigRecord(100, 6, 3));
    w.WriteEvent(KeySigRecord(300, -3, 1));
    w.WriteEvent(Channel(300, MidiNoteOn, 9, 200, 255)); // data bytes above 127 would read as status bytes
  });
  ASSERT_TRUE(w.Write(0, 1, 192));
  const Bytes expected = {0x00, 0xC3, 5,    0x00, 0xD3, 30,   0x0A, 0xA3, 62,   40,   0x00, 0xBF, 7,    100,  0x00,
                          0xE0, 0x00, 0x40, 0x5A, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 6,
                          3,    24,   8,    0x81, 0x48, 0xFF, 0x59, 0x02, 0xFD, 0x01, 0x00, 0x99, 127,  127};
  EXPECT_EQ(TrackEvents(out.Contents()), expected);
  EXPECT_EQ(w.GetTime(), 300);
}

// --- round trips ------------------------------------------------------------------------------------------

// A song of a tempo track and two tracks on ports 16 and 10, with every kind of record.
void WriteSong(TSMFOutStream& w) { ASSERT_TRUE(w.Write(1, 2, 192)); }

// The index is ignored, since this function serves the tempo track alone. The key signature at 384
// gives the track a later event, so its end of track is expected at 384 as well.
TTestWriter::TrackFn SongTempoTrack() {
  return [](TTestWriter& w, int) {
    w.WriteMetaEvent(0, 0x01, "Song", 4);
    w.WriteEvent(TempoRecord(0, 120));
    w.WriteEvent(TimeSigRecord(0, 3, 3));
    w.WriteEvent(KeySigRecord(384, -3, 1));
  };
}

TTestWriter::TrackFn SongTracks() {
  return [](TTestWriter& w, int index) {
    // Ports are stored from zero, so 15 and 9 stand for ports 16 and 10. The one-byte meta event
    // 0x21 carries the port to the reader.
    uint8_t port = index == 0 ? 15 : 9;
    w.WriteMetaEvent(0, 0x21, &port, 1);
    // The length 5 is shared, so both names must have five letters.
    w.WriteMetaEvent(0, 0x03, index == 0 ? "Piano" : "Drums", 5);
    int ch = index == 0 ? 0 : 9;
    w.WriteEvent(Channel(0, MidiProgramChange, ch, 5, 0, port));
    w.WriteEvent(Channel(0, MidiNoteOn, ch, 60, 100, port));
    w.WriteEvent(Channel(192, MidiNoteOff, ch, 60, 0, port));
    w.WriteEvent(Channel(192, MidiControlChange, ch, 7, 100, port));
    w.WriteEvent(Channel(200, MidiPitchBend, ch, 0x00, 0x40, port));
    w.WriteEvent(Channel(210, MidiChannelPressure, ch, 30, 0, port));
    w.WriteEvent(Channel(220, MidiKeyPressure, ch, 62, 40, port));
    // Leaves no trace in either expected log: they go straight from tick 220 to 240.
    w.WriteEvent(PauseRecord(230, 2));
    // A note on with velocity 0 tells the two readers apart: ours reports it as a NoteOff, mido as
    // a note_on with velocity 0.
    w.WriteEvent(Channel(240, MidiNoteOn, ch, 64, 0, port));
  };
}

// Must follow SongTracks event by event, in the wording that TRecordingReader gives its lines.
Lines SongTrackLog(int index) {
  std::string c = index == 0 ? "0" : "9";
  return {"TrackStart",
          std::string("0 PortPrefix(") + (index == 0 ? "15" : "9") + ")",
          std::string("0 TextEvent(3, \"") + (index == 0 ? "Piano" : "Drums") + "\")",
          "0 ProgramChange(" + c + ", 5)",
          "0 NoteOn(" + c + ", 60, 100)",
          "192 NoteOff(" + c + ", 60)",
          "192 ControlChange(" + c + ", 7, 100)",
          "200 PitchBend(" + c + ", 0, 64)",
          "210 ChannelPressure(" + c + ", 30)",
          "220 KeyPressure(" + c + ", 62, 40)",
          "240 NoteOff(" + c + ", 64)",
          "240 EndOfTrack()",
          "TrackEnd"};
}

TEST(SMFOutStreamRoundTrip, OurReaderReadsBackWhatWasWritten) {
  TMemoryOut out;
  TTestWriter w(out.stream, SongTracks(), SongTempoTrack());
  // The assertion inside WriteSong returns only from that helper, so after a failed write this
  // test goes on and compares whatever was written.
  WriteSong(w);
  TReadRun run(out.Contents());
  EXPECT_TRUE(run.result);
  EXPECT_EQ(run.reader.GetWarnings(), 0);
  Lines expected = {"Header(1, 3, 192)",
                    "TrackStart",
                    "0 TextEvent(1, \"Song\")",
                    "0 Tempo(500000)",
                    "0 TimeSignature(3, 3, 24, 8)",
                    "384 KeySignature(-3, 1)",
                    "384 EndOfTrack()",
                    "TrackEnd"};
  for (int i = 0; i < 2; ++i) {
    Lines track = SongTrackLog(i);
    expected.insert(expected.end(), track.begin(), track.end());
  }
  EXPECT_EQ(run.reader.log, expected);
}

// Covers ports 0 to 15, one per track. Events() drops the header and track lines, so the first end
// of track belongs to the empty tempo track and each port adds two lines after it.
TEST(SMFOutStreamRoundTrip, EveryPortKeepsItsOwnPortPrefix) {
  TMemoryOut out;
  TTestWriter w(out.stream, [](TTestWriter& w, int index) {
    uint8_t port = static_cast<uint8_t>(index);
    w.WriteMetaEvent(0, 0x21, &port, 1);
  });
  ASSERT_TRUE(w.Write(1, 16, 192));
  TReadRun run(out.Contents());
  Lines expected = {"0 EndOfTrack()"}; // the tempo track
  for (int p = 0; p < 16; ++p)
    expected.insert(expected.end(), {"0 PortPrefix(" + std::to_string(p) + ")", "0 EndOfTrack()"});
  EXPECT_EQ(run.reader.Events(), expected);
}

// The access check comes first, so no shell is started where the interpreter is absent. The import
// must exit with 0, or the mido test is skipped.
bool HaveMido() {
  return ::access("/usr/bin/python3", X_OK) == 0 && std::system("/usr/bin/python3 -c 'import mido' 2>/dev/null") == 0;
}

// Runs mido over the file: per track "TRACK", then per message its absolute time, type and fields.
Lines ReadWithMido(const std::string& path) {
  std::string script = path + ".py";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // script before Python opens it. The script adds up mido's delta times, so its lines carry
  // absolute ticks like those of our own reader, and it sorts the fields to give them a fixed
  // order.
  std::ofstream(script) << "import sys, mido\n"
                           "f = mido.MidiFile(sys.argv[1])\n"
                           "print('FILE', f.type, f.ticks_per_beat)\n"
                           "for t in f.tracks:\n"
                           "    print('TRACK')\n"
                           "    now = 0\n"
                           "    for m in t:\n"
                           "        now += m.time\n"
                           "        d = m.dict(); d.pop('time'); kind = d.pop('type')\n"
                           "        print(now, kind, ' '.join('%s=%s' % kv for kv in sorted(d.items())))\n";
  // Standard error joins the output, so a Python traceback shows up in the failed comparison
  // instead of leaving an unexplained empty list.
  std::string command = "/usr/bin/python3 '" + script + "' '" + path + "' 2>&1";
  Lines lines;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
      std::string line(buffer);
      // A message without fields prints an empty last argument and so ends in a space; without
      // this trim "384 end_of_track" would not match.
      while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
        line.pop_back();
      lines.push_back(line);
    }
    ::pclose(pipe);
  }
  std::filesystem::remove(script);
  return lines;
}

TEST(SMFOutStreamRoundTrip, MidoReadsWhatWasWritten) {
  if (!HaveMido())
    GTEST_SKIP() << "/usr/bin/python3 with mido is not installed";
  std::filesystem::create_directories(QV_TEST_OUTPUT_DIR);
  // The process id keeps test processes that run at the same time from writing to the same file.
  std::string path = std::string(QV_TEST_OUTPUT_DIR) + "/smf-song-" + std::to_string(::getpid()) + ".mid";
  {
    // The file is closed inside this block, before mido opens it by path. Close is checked too, as
    // buffered bytes may reach the disk only then.
    TQMXBFStream file(FileCreate, path);
    ASSERT_FALSE(file.HasError());
    TTestWriter w(file, SongTracks(), SongTempoTrack());
    WriteSong(w);
    ASSERT_TRUE(file.Close());
  }
  // Mido shows decoded values: time signature code 3 becomes denominator 8, and -3 with minor 1
  // becomes Cm. Pitch bend bytes 0 and 0x40 give 0x40 * 128 = 8192, the centre, which mido calls
  // 0.
  Lines expected = {"FILE 1 192",
                    "TRACK",
                    "0 text text=Song",
                    "0 set_tempo tempo=500000",
                    "0 time_signature clocks_per_click=24 denominator=8 notated_32nd_notes_per_beat=8 numerator=3",
                    "384 key_signature key=Cm",
                    "384 end_of_track"};
  for (const char* c : {"0", "9"}) {
    bool first = c[0] == '0';
    Lines track = {"TRACK",
                   std::string("0 midi_port port=") + (first ? "15" : "9"),
                   std::string("0 track_name name=") + (first ? "Piano" : "Drums"),
                   std::string("0 program_change channel=") + c + " program=5",
                   std::string("0 note_on channel=") + c + " note=60 velocity=100",
                   std::string("192 note_off channel=") + c + " note=60 velocity=0",
                   std::string("192 control_change channel=") + c + " control=7 value=100",
                   std::string("200 pitchwheel channel=") + c + " pitch=0",
                   std::string("210 aftertouch channel=") + c + " value=30",
                   std::string("220 polytouch channel=") + c + " note=62 value=40",
                   std::string("240 note_on channel=") + c + " note=64 velocity=0",
                   "240 end_of_track"};
    expected.insert(expected.end(), track.begin(), track.end());
  }
  EXPECT_EQ(ReadWithMido(path), expected);
  std::filesystem::remove(path);
}

// --- failures ---------------------------------------------------------------------------------------------

TEST(SMFOutStreamFailure, FullDestinationFailsTheWriteWithOneReport) {
  // Twenty bytes take the 14-byte header and six bytes of the first track chunk, so the space runs
  // out before any event. However much is still to be written after that, one error is expected.
  uint8_t memory[20];
  TQMXFlatRamStream small(memory, sizeof memory, 0);
  TTestWriter w(small, SongTracks());
  // Must exist before Write runs, so that it can collect the message that the base class Error
  // sends to the host.
  TScriptedHost host;
  EXPECT_FALSE(w.Write(0, 2, 192));
  EXPECT_EQ(w.errors, Lines{"error writing"});
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0].title + ": " + host.errors[0].text, "MIDI File Error: error writing");
}

TEST(SMFOutStreamFailure, BufferedFileThatCannotBeWrittenFailsTheWrite) {
  if (!std::filesystem::exists("/dev/full"))
    GTEST_SKIP() << "no /dev/full";
  // On Linux this device opens normally but refuses every write with "no space left". The test
  // never calls Close, so Write itself has to notice the failure of the buffered data.
  TQMXBFStream file(FileCreate, "/dev/full");
  ASSERT_FALSE(file.HasError());
  TTestWriter w(file, SongTracks());
  EXPECT_FALSE(w.Write(0, 1, 192));
  EXPECT_EQ(w.errors, Lines{"error writing"});
}

TEST(SMFOutStreamFailure, EventTimesOutOfRangeAreRefusedAndNotWritten) {
  struct TCase {
    const char* what;
    std::function<bool(TTestWriter&)> write;
  };
  // Each function returns the result of its last call, the one that must be refused. 0x10000000 is
  // one more than a four-byte delta can hold.
  const TCase cases[] = {
      {"delta beyond 28 bits", [](TTestWriter& w) { return w.WriteEvent(Channel(0x10000000, MidiNoteOn, 0, 60, 1)); }},
      {"tick before the time",
       [](TTestWriter& w) {
         w.WriteEvent(Channel(100, MidiNoteOn, 0, 60, 1));
         return w.WriteEvent(Channel(99, MidiNoteOff, 0, 60, 0));
       }},
      {"tempo before the time",
       [](TTestWriter& w) {
         w.WriteEvent(Channel(100, MidiNoteOn, 0, 60, 1));
         return w.WriteEvent(TempoRecord(50, 120));
       }},
      {"negative meta delta", [](TTestWriter& w) { return w.WriteMetaEvent(-1, 0x01, "", 0); }},
      {"running time past the largest tick",
       [](TTestWriter& w) {
         // The refused note leaves the time at 0. Eight metas of 0x0FFFFFFF then add up to
         // 2147483640, seven below INT32_MAX, so the ninth cannot fit in a 32-bit tick.
         w.WriteEvent(Channel(0x7FFFFF00, MidiNoteOn, 0, 60, 1)); // refused: too far from 0 ...
         for (int i = 0; i < 8; ++i)
           w.WriteMetaEvent(0x0FFFFFFF, 0x01, "", 0); // ... and so are metas once the time nears the limit
         return w.WriteMetaEvent(0x0FFFFFFF, 0x01, "", 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMemoryOut out;
    // Starts as true so that the test also fails if the track function is never called.
    bool result = true;
    TTestWriter w(out.stream, [&](TTestWriter& w, int) { result = c.write(w); });
    EXPECT_FALSE(w.Write(0, 1, 192));
    EXPECT_FALSE(result);
    // Stops the test here if the list is empty, because front() on an empty vector is undefined.
    // Only the first message is compared, as a case may cause several.
    ASSERT_FALSE(w.errors.empty());
    EXPECT_EQ(w.errors.front(), "event time out of range");
    // What was refused left no bytes: the file still reads without a message.
    TReadRun run(out.Contents());
    EXPECT_TRUE(run.result);
    EXPECT_EQ(run.reader.GetWarnings(), 0);
    EXPECT_FALSE(run.reader.HasError());
    EXPECT_LE(run.reader.GetTime(), INT32_MAX);
  }
}

// Sets just the byte counter, so no four gigabytes are needed. 0xFFFFFFFB + 4 is 0xFFFFFFFF, the
// largest 32-bit chunk length; starting one higher gives 0x100000000. The sum is taken in 64 bits,
// as in 32 it would wrap to 0 and seem to fit.
TEST(SMFOutStreamFailure, TrackLongerThanAChunkLengthHoldsFails) {
  for (uint64_t before : {0xFFFFFFFBull, 0xFFFFFFFCull}) {
    SCOPED_TRACE(before);
    TMemoryOut out;
    TTestWriter w(out.stream, [before](TTestWriter& w, int) { w.SetChunkBytes(before); });
    bool fits = before + 4 <= 0xFFFFFFFFull; // the end of track adds four bytes
    EXPECT_EQ(w.Write(0, 1, 192), fits);
    EXPECT_EQ(w.errors, fits ? Lines{} : Lines{"track too long"});
  }
}

} // namespace
