// Figures of the notation model and the MIDI files on large inputs: a score of 16 staves of 12000 items
// and a MIDI file of 8 tracks of 2000 bars of eighth notes (tools/bench/make_bench_inputs.py makes both).
// Run tools/bench/run-benchmarks.sh, or bin/qv_model_bench --inputs DIR --output DIR [FIGURE...].
#include "BenchHarness.h"

#include "midi/SMFInStream.h"
#include "ntn/QMXStream.h"

#include <string>
#include <vector>

namespace {

constexpr const char* BenchScore = "bench-score.qvr";
constexpr const char* BenchSong = "bench-song.mid";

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
    TQMXBFStream file(1, run.Input(BenchSong));
    run.Require(!file.HasError(), "cannot open " + run.Input(BenchSong));
    TCountingSMFReader reader(file);
    bool read = false;
    run.Time([&] { read = reader.Read(); });
    run.Require(read && !reader.HasError() && reader.tracks == 8 && reader.notes == 128000,
                "the MIDI file was not read whole");
  }
}

const std::vector<TBenchFigure> Figures = {
    {"midi-read", 0, 0, 7, 1, FigureMidiRead},
};

} // namespace

int main(int argc, char** argv) { return BenchMain(argc, argv, Figures); }
