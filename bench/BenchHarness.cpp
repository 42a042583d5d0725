/*
 * Runs benchmark figures and prints one table line for each. BenchMain parses the arguments and
 * checks the names; named figures go straight to RunFigure, while a run without names starts the
 * program again for each figure through RunFigureInChild. That child comes back through BenchMain
 * with one name and ends in RunFigure too. There the body fills a TBenchRun through Time, and its
 * samples and the process's peak memory become the verdict. Failure travels back as a return
 * value, or as the child's exit status.
 */
#include "BenchHarness.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Thrown by Require; caught by the figure's runner, never beyond it.
struct TBenchFailure {
  std::string what;
};

// Takes a copy, so sorting leaves the run's samples in call order. An even count gives the mean of
// the middle two: 4, 1, 3, 2 gives 2.5.
double Median(std::vector<double> samples) {
  if (samples.empty())
    return 0;
  std::sort(samples.begin(), samples.end());
  const size_t n = samples.size();
  return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

// Targets of 150 and 100 give "<150ms,<100MB"; the stream position tells whether a comma or the
// lone "-" is needed.
std::string TargetText(const TBenchFigure& figure) {
  std::ostringstream text;
  if (figure.targetMilliseconds > 0)
    text << "<" << figure.targetMilliseconds << "ms";
  if (figure.targetMegabytes > 0)
    text << (text.tellp() > 0 ? "," : "") << "<" << figure.targetMegabytes << "MB";
  return text.tellp() > 0 ? text.str() : "-";
}

// The column widths match the formats in RunFigure and RunFigureInChild, so change them together.
void PrintHeader() {
  std::printf("%-20s %10s %9s %9s  %-16s %4s  %s\n", "# figure", "median_ms", "peak_mb", "setup_mb", "target", "runs",
              "verdict");
  std::fflush(stdout);
}

int RunFigure(const TBenchFigure& figure, int runs, const std::string& inputs, const std::string& output) {
  TBenchRun run(figure.warmups, runs > 0 ? runs : figure.runs, inputs, output);
  try {
    figure.body(run);
  } catch (const TBenchFailure& failure) {
    std::printf("%-20s %10s %9s %9s  %-16s %4s  FAILED: %s\n", figure.name.c_str(), "-", "-", "-",
                TargetText(figure).c_str(), "-", failure.what.c_str());
    std::fflush(stdout);
    return 1;
  }
  // Read after the body returns, so it covers set-up and warm-up calls as well as the measured
  // ones.
  const double peak = PeakResidentMegabytes();
  // Also reached when the body made only warm-up calls, since those leave no sample.
  if (run.Samples().empty()) {
    std::printf("%-20s %10s %9.1f %9.1f  %-16s %4d  FAILED: nothing was timed\n", figure.name.c_str(), "-", peak,
                run.SetupMegabytes(), TargetText(figure).c_str(), 0);
    std::fflush(stdout);
    return 1;
  }
  const double median = Median(run.Samples());
  // The comparison is strict and uses the unrounded median: exactly 150 against a target of 150 is
  // a miss.
  const bool timeMet = figure.targetMilliseconds <= 0 || median < figure.targetMilliseconds;
  const bool memoryMet = figure.targetMegabytes <= 0 || peak < figure.targetMegabytes;
  const char* verdict = figure.targetMilliseconds <= 0 && figure.targetMegabytes <= 0 ? "info"
                        : timeMet && memoryMet                                        ? "met"
                                                                                      : "MISSED";
  std::printf("%-20s %10.2f %9.1f %9.1f  %-16s %4zu  %s\n", figure.name.c_str(), median, peak, run.SetupMegabytes(),
              TargetText(figure).c_str(), run.Samples().size(), verdict);
  std::fflush(stdout);
  return 0;
}

// Runs the program again for one figure, so that its peak memory is its own.
int RunFigureInChild(const char* self, const TBenchFigure& figure, const std::vector<std::string>& options) {
  // Lines still buffered here would otherwise appear after the child's own output when stdout is
  // not a terminal.
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    return 1;
  }
  if (pid == 0) {
    std::vector<std::string> args{self};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("--no-header");
    args.push_back(figure.name);
    // Pointers are taken only once args is complete, because a later push_back could move the
    // strings they point into.
    std::vector<char*> argv;
    for (std::string& arg : args)
      argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Starts the same binary whatever self holds; self only becomes the child's argv[0].
    execv("/proc/self/exe", argv.data());
    std::perror("execv");
    // Leaves without running the exit handlers copied from the parent; the nonzero status makes
    // the parent count a failure.
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) < 0)
    return 1;
  if (!WIFEXITED(status)) {
    std::printf("%-20s %10s %9s %9s  %-16s %4s  FAILED: ended by signal %d\n", figure.name.c_str(), "-", "-", "-",
                TargetText(figure).c_str(), "-", WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return 1;
  }
  return WEXITSTATUS(status) == 0 ? 0 : 1;
}

void Usage(const char* self, const std::vector<TBenchFigure>& figures) {
  std::fprintf(stderr, "usage: %s [--inputs DIR] [--output DIR] [--runs N] [--list] [FIGURE...]\nfigures:", self);
  for (const TBenchFigure& figure : figures)
    std::fprintf(stderr, " %s", figure.name.c_str());
  std::fprintf(stderr, "\n");
}

} // namespace

// With one warm-up, call 0 is dropped and call 1 is the first sample. If the operation throws,
// neither the call count nor the samples change.
void TBenchRun::Time(const std::function<void()>& operation) {
  if (m_calls == 0)
    m_setupMegabytes = PeakResidentMegabytes();
  const auto start = std::chrono::steady_clock::now();
  operation();
  const auto end = std::chrono::steady_clock::now();
  if (m_calls++ >= m_warmups)
    m_samples.push_back(std::chrono::duration<double, std::milli>(end - start).count());
}

void TBenchRun::Require(bool condition, const std::string& what) {
  if (!condition)
    throw TBenchFailure{what};
}

void TBenchRun::Note(const std::string& text) { std::fprintf(stderr, "  %s\n", text.c_str()); }

double PeakResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The number follows the six characters of the label and is in kB, so 204800 becomes 200.
    if (line.rfind("VmHWM:", 0) == 0)
      return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  }
  return 0;
}

int BenchMain(int argc, char** argv, const std::vector<TBenchFigure>& figures) {
  std::string inputs = ".";
  std::string output = ".";
  int runs = 0;
  bool header = true;
  std::vector<std::string> names;
  std::vector<std::string> options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option given last without its value matches no branch above the '-' test and ends in the
    // usage text.
    const bool hasValue = i + 1 < argc;
    if (arg == "--inputs" && hasValue) {
      inputs = argv[++i];
      options.insert(options.end(), {arg, inputs});
    } else if (arg == "--output" && hasValue) {
      output = argv[++i];
      options.insert(options.end(), {arg, output});
    } else if (arg == "--runs" && hasValue) {
      runs = std::atoi(argv[++i]);
      options.insert(options.end(), {arg, argv[i]});
      if (runs <= 0) {
        Usage(argv[0], figures);
        return 2;
      }
    } else if (arg == "--no-header") {
      header = false;
    } else if (arg == "--list") {
      for (const TBenchFigure& figure : figures)
        std::printf("%s\n", figure.name.c_str());
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      Usage(argv[0], figures);
      return 2;
    } else {
      names.push_back(arg);
    }
  }
  // Every name is checked before the first figure runs, so a mistyped one costs no benchmark time.
  for (const std::string& name : names) {
    if (std::none_of(figures.begin(), figures.end(), [&](const TBenchFigure& f) { return f.name == name; })) {
      std::fprintf(stderr, "unknown figure: %s\n", name.c_str());
      Usage(argv[0], figures);
      return 2;
    }
  }
  if (header)
    PrintHeader();
  // Failures are accumulated, so the remaining figures still run after one fails.
  int failed = 0;
  if (names.empty()) {
    for (const TBenchFigure& figure : figures)
      failed |= RunFigureInChild(argv[0], figure, options);
  } else {
    // Figures run in the order given and share this process, so a later one's peak is never below
    // an earlier one's.
    for (const std::string& name : names) {
      for (const TBenchFigure& figure : figures) {
        if (figure.name == name)
          failed |= RunFigure(figure, runs, inputs, output);
      }
    }
  }
  return failed ? 1 : 0;
}
