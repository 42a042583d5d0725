// A small harness for benchmark programs that print their figures.
//
// A figure is a function that prepares what it needs (untimed), then times the operation it measures a
// number of times through TBenchRun::Time. The harness prints one line per figure: the median time, the
// peak resident memory of the process (VmHWM) and the figure's target, so that a later run can be compared
// line by line. Run without figure names, a program runs every figure in a process of its own, so each
// peak belongs to one figure alone.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TBenchRun {
public:
  TBenchRun(int warmups, int runs, std::string inputDir, std::string outputDir)
      : m_warmups(warmups), m_runs(runs), m_inputDir(std::move(inputDir)), m_outputDir(std::move(outputDir)) {}

  // How many times the figure calls Time: the warm-up calls first, then the measured ones.
  int Count() const { return m_warmups + m_runs; }
  // A file of the input folder (made by tools/bench/make_bench_inputs.py).
  std::string Input(const std::string& name) const { return m_inputDir + "/" + name; }
  // A file of the scratch folder for what a figure writes.
  std::string Output(const std::string& name) const { return m_outputDir + "/" + name; }

  // Runs the operation once and keeps its wall time unless it is a warm-up call. The peak memory before
  // the first call is kept as the memory the set-up took.
  void Time(const std::function<void()>& operation);
  // Ends the figure with a message when a result is not what the inputs must give: a figure of an
  // operation that failed early would be a fake.
  void Require(bool condition, const std::string& what);
  // A line of detail (counts of what was built), printed to the error stream so the figure lines stay
  // comparable.
  void Note(const std::string& text);

  const std::vector<double>& Samples() const { return m_samples; }
  double SetupMegabytes() const { return m_setupMegabytes; }

private:
  int m_warmups;
  int m_runs;
  int m_calls = 0;
  std::string m_inputDir;
  std::string m_outputDir;
  std::vector<double> m_samples;
  double m_setupMegabytes = 0;
};

struct TBenchFigure {
  std::string name;
  // Targets; 0 means none.
  double targetMilliseconds = 0;
  double targetMegabytes = 0;
  // Measured runs (a warm-up call comes first unless warmups is 0).
  int runs = 7;
  int warmups = 1;
  std::function<void(TBenchRun&)> body;
};

// The peak resident memory of this process so far, in megabytes (VmHWM of /proc/self/status).
double PeakResidentMegabytes();

// The program's main: parses
//   [--inputs DIR] [--output DIR] [--runs N] [--list] [FIGURE...]
// runs the named figures in this process, or every figure in a child process each, and prints the
// figure lines. Returns 0 when every figure ran (a missed target is reported, not an error), 1 when a
// figure failed, 2 for a usage error.
int BenchMain(int argc, char** argv, const std::vector<TBenchFigure>& figures);
