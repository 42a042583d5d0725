// Figures of the notation model and the MIDI files on large inputs: a score of 16 staves of 12000 items,
// a MIDI file of 16 tracks of 1000 bars of eighth notes, one of 8 tracks of 2000 bars that overflow the
// staves, one-track files of growing length and a score whose play order loops
// (tools/bench/make_bench_inputs.py makes them).
// Run tools/bench/run-benchmarks.sh, or bin/qv_model_bench --inputs DIR --output DIR [FIGURE...].
#include "BenchHarness.h"

#include "midi/MidiExport.h"
#include "midi/MidiImport.h"
#include "midi/SMFInStream.h"
#include "ntn/MidiFileBuf.h"
#include "ntn/MusicScore.h"
#include "ntn/NotatedItem.h"
#include "ntn/QMXStream.h"
#include "ntn/ScoreFile.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* BenchScore = "bench-score.qvr";
// Every track fits on a staff, so every formatting pass does its work.
constexpr const char* BenchSong = "bench-song.mid";
constexpr int BenchSongTracks = 16;
// Tracks longer than a staff holds: the import fills every staff to its limit and drops the rest.
constexpr const char* BenchSongOverflow = "bench-song-overflow.mid";
constexpr int BenchSongOverflowTracks = 8;
// One track each, from about 1000 to about 11000 items on the staff.
constexpr int BenchTrackBars[] = {112, 336, 560, 784, 1008, 1216};
// Cost per note of the longest one-track import against the shortest's.
constexpr double BenchPerNoteTarget = 1.5;
constexpr const char* BenchLoops = "bench-loops.qvr";

// FNV-1a over bytes: a digest printed beside the figures, so that two builds can be shown to produce the
// same files and events.
uint64_t Digest(const void* data, size_t size, uint64_t hash = 14695981039346656037ull) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i)
    hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

std::string Hex(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

std::string FileDigest(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return std::to_string(bytes.size()) + " bytes, digest " + Hex(Digest(bytes.data(), bytes.size()));
}

int TotalItems(const TMusicScore& score) {
  int items = 0;
  for (int i = 0; i < score.GetStaffCount(); ++i)
    items += score.GetStaff(i)->GetItemCount();
  return items;
}

// Reads the large score, which must come back whole and current.
std::unique_ptr<TMusicScore> ReadBenchScore(TBenchRun& run) {
  TScoreFileResult result;
  std::unique_ptr<TMusicScore> score = ReadScoreFile(run.Input(BenchScore), result);
  run.Require(score && result.code == ScoreFileCurrent,
              "reading " + run.Input(BenchScore) + " gave result " + std::to_string(result.code));
  run.Require(score->GetStaffCount() == 16 && TotalItems(*score) == 16 * 12000, "the score was not read whole");
  return score;
}

// Counts what the standard MIDI file reader passes on, so the figure shows that the whole file was read.
class TCountingSMFReader : public TSMFInStream {
public:
  using TSMFInStream::TSMFInStream;
  void TrackStart() override { ++tracks; }
  void NoteOn(int, int, int) override { ++notes; }
  int tracks = 0;
  int notes = 0;
};

// The standard MIDI file reader alone over the large file: the first stage of the import.
void FigureMidiRead(TBenchRun& run) {
  for (int i = 0; i < run.Count(); ++i) {
    TQMXBFStream file(FileRead, run.Input(BenchSong));
    run.Require(!file.HasError(), "cannot open " + run.Input(BenchSong));
    TCountingSMFReader reader(file);
    bool read = false;
    run.Time([&] { read = reader.Read(); });
    run.Require(read && !reader.HasError() && reader.tracks == BenchSongTracks && reader.notes == 128000,
                "the MIDI file was not read whole");
  }
}

// ReadScoreFile: the whole read with the audit of every staff.
void FigureScoreRead(TBenchRun& run) {
  for (int i = 0; i < run.Count(); ++i) {
    std::unique_ptr<TMusicScore> score;
    TScoreFileResult result;
    run.Time([&] { score = ReadScoreFile(run.Input(BenchScore), result); });
    run.Require(score && result.code == ScoreFileCurrent,
                "reading " + run.Input(BenchScore) + " gave result " + std::to_string(result.code));
    run.Require(score->GetStaffCount() == 16 && TotalItems(*score) == 16 * 12000, "the score was not read whole");
  }
}

// WriteScoreFile of the score as read (and audited), through its temporary file and the rename.
void FigureScoreWrite(TBenchRun& run) {
  std::unique_ptr<TMusicScore> score = ReadBenchScore(run);
  const std::string path = run.Output("bench-write.qvr");
  for (int i = 0; i < run.Count(); ++i) {
    bool written = false;
    run.Time([&] { written = WriteScoreFile(path, *score); });
    run.Require(written, "writing " + path + " failed");
  }
  run.Note("score-write: " + FileDigest(path));
}

std::string SongDigest(const TMidiFileBuf& buffer, int& events) {
  uint64_t hash = Digest(nullptr, 0);
  events = 0;
  for (int b = 0; b <= buffer.GetLastUsed(); ++b) {
    const TSingleMidiBuf* block = buffer.GetBlock(b);
    events += block->count;
    hash = Digest(block->records, sizeof(TMidiMessage) * static_cast<size_t>(block->count), hash);
  }
  return Hex(hash);
}

// TMusicScore::BuildMidiSong into a song buffer of every block there is.
void FigureBuildMidiSong(TBenchRun& run) {
  std::unique_ptr<TMusicScore> score = ReadBenchScore(run);
  TMidiFileBuf buffer;
  run.Require(buffer.Allocate(TMidiFileBuf::MaxBlocks) == TMidiFileBuf::MaxBlocks, "cannot allocate the song buffer");
  for (int i = 0; i < run.Count(); ++i) {
    buffer.Reset();
    run.Time([&] { score->BuildMidiSong(buffer); });
    run.Require(!buffer.IsOverflow(), "the song buffer overflowed");
  }
  int events = 0;
  const std::string digest = SongDigest(buffer, events);
  run.Note("score-build-midi: " + std::to_string(events) + " events, digest " + digest);
}

std::unique_ptr<TMusicScore> ImportBenchSong(TBenchRun& run, const char* name = BenchSong) {
  const TSongInfo songInfo{};
  TMidiImportRequest request;
  request.path = run.Input(name);
  request.songInfo = &songInfo;
  TMidiImportOptions options;
  return ImportMidiFile(request, options);
}

int CountItems(const TMusicScore& score, TItemType type) {
  int count = 0;
  for (int i = 0; i < score.GetStaffCount(); ++i)
    count += score.GetStaff(i)->CountItemsOfType(type);
  return count;
}

void ImportFigure(TBenchRun& run, const char* name, int staves) {
  for (int i = 0; i < run.Count(); ++i) {
    std::unique_ptr<TMusicScore> score;
    run.Time([&] { score = ImportBenchSong(run, name); });
    run.Require(score && score->GetStaffCount() == staves,
                "the import did not give " + std::to_string(staves) + " staves");
    if (i + 1 == run.Count()) {
      TQMXFlatRamStream stream(1 << 20, 1 << 20);
      WriteScoreHeader(stream, *score);
      run.Note(std::string(name) + ": " + std::to_string(TotalItems(*score)) + " items, " +
               std::to_string(CountItems(*score, ItemNote) + CountItems(*score, ItemChord)) + " notes and chords, " +
               std::to_string(CountItems(*score, ItemBarLine)) + " bar lines; as a score file " +
               std::to_string(stream.Length()) + " bytes, digest " + Hex(Digest(stream.Data(), stream.Length())));
    }
  }
}

// ImportMidiFile with the default options: the reading and every staff pass of the formatting.
void FigureMidiImport(TBenchRun& run) { ImportFigure(run, BenchSong, BenchSongTracks); }
void FigureMidiImportOverflow(TBenchRun& run) { ImportFigure(run, BenchSongOverflow, BenchSongOverflowTracks); }

// The import of one track at each length, timed apart: its cost per note stays the same from a short
// staff to a full one. The figure's own time is the longest track's import.
void FigureMidiImportPerNote(TBenchRun& run) {
  std::vector<double> perNote;
  for (int bars : BenchTrackBars) {
    const std::string name = "bench-track-" + std::to_string(bars) + ".mid";
    const bool longest = bars == BenchTrackBars[std::size(BenchTrackBars) - 1];
    std::vector<double> samples;
    int items = 0;
    for (int i = 0; i < run.Count(); ++i) {
      std::unique_ptr<TMusicScore> score;
      const auto start = std::chrono::steady_clock::now();
      if (longest)
        run.Time([&] { score = ImportBenchSong(run, name.c_str()); });
      else
        score = ImportBenchSong(run, name.c_str());
      samples.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
      run.Require(score && score->GetStaffCount() == 1, "the import of " + name + " did not give 1 staff");
      items = TotalItems(*score);
    }
    std::sort(samples.begin(), samples.end());
    const double median = samples[samples.size() / 2];
    const int notes = bars * 8;
    perNote.push_back(median / notes);
    char line[128];
    std::snprintf(line, sizeof line, "%s: %d notes, %d items, %.0f ns per note", name.c_str(), notes, items,
                  perNote.back());
    run.Note(line);
  }
  const auto [low, high] = std::minmax_element(perNote.begin(), perNote.end());
  const double ratio = *high / *low;
  char line[128];
  std::snprintf(line, sizeof line, "midi-import-per-note: highest/lowest cost per note %.2f (target <= %.1f): %s",
                ratio, BenchPerNoteTarget, ratio <= BenchPerNoteTarget ? "met" : "MISSED");
  run.Note(line);
}

// A score whose staves loop for ever, read (with the audit of every staff) and compiled: each walk ends
// where it comes back to a state it has been in.
void FigureScoreLoops(TBenchRun& run) {
  TMidiFileBuf buffer;
  run.Require(buffer.Allocate(TMidiFileBuf::MaxBlocks) == TMidiFileBuf::MaxBlocks, "cannot allocate the song buffer");
  for (int i = 0; i < run.Count(); ++i) {
    buffer.Reset();
    std::unique_ptr<TMusicScore> score;
    TScoreFileResult result;
    run.Time([&] {
      score = ReadScoreFile(run.Input(BenchLoops), result);
      if (score)
        score->BuildMidiSong(buffer);
    });
    run.Require(score && result.code == ScoreFileCurrent && score->GetStaffCount() == 16,
                "reading " + run.Input(BenchLoops) + " gave result " + std::to_string(result.code));
  }
  int events = 0;
  const std::string digest = SongDigest(buffer, events);
  run.Note("score-loops: " + std::to_string(events) + " events, digest " + digest +
           (buffer.IsOverflow() ? ", overflowed" : ""));
}

// ExportMidiFile of the imported score. The song buffer is given 64 blocks (the MidiPlayBuffers option;
// its default of 8 holds 8192 events, fewer than one of these tracks needs).
void FigureMidiExport(TBenchRun& run) {
  std::unique_ptr<TMusicScore> score = ImportBenchSong(run);
  run.Require(score && score->GetStaffCount() == BenchSongTracks, "the import did not give every staff");
  TMidiExportRequest request;
  request.path = run.Output("bench-export.mid");
  request.score = score.get();
  request.options.playBuffers = 64;
  for (int i = 0; i < run.Count(); ++i) {
    bool written = false;
    run.Time([&] { written = ExportMidiFile(request); });
    run.Require(written, "exporting " + request.path + " failed");
  }
  run.Note("midi-export: " + FileDigest(request.path));
}

const std::vector<TBenchFigure> Figures = {
    {"score-read-audit", 100, 0, 7, 1, FigureScoreRead},
    {"score-write", 50, 0, 7, 1, FigureScoreWrite},
    {"score-build-midi", 100, 0, 7, 1, FigureBuildMidiSong},
    {"score-loops", 200, 0, 5, 1, FigureScoreLoops},
    {"midi-read", 0, 0, 7, 1, FigureMidiRead},
    {"midi-import", 1000, 100, 5, 0, FigureMidiImport},
    {"midi-import-overflow", 0, 0, 5, 0, FigureMidiImportOverflow},
    {"midi-import-per-note", 0, 0, 5, 1, FigureMidiImportPerNote},
    {"midi-export", 200, 0, 7, 1, FigureMidiExport},
};

} // namespace

int main(int argc, char** argv) { return BenchMain(argc, argv, Figures); }
