// Golden files: a test's text (a recording device context's dump, a layout's lines) compared with a file
// kept under tests/golden/. A mismatch fails the test with the file's path and a diff of the lines that
// differ. The files are written only when the environment asks (QV_UPDATE_GOLDEN=1), after a person has
// looked at what the test now gives:
//   EXPECT_TRUE(golden::MatchesText(dc.Dump(), "drawing/whole-note.txt"));
//   QV_UPDATE_GOLDEN=1 ctest -R WholeNote   # rewrites tests/golden/drawing/whole-note.txt
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace golden {

// Whether this run rewrites golden files instead of comparing with them.
inline bool UpdateRequested() {
  const char* value = std::getenv("QV_UPDATE_GOLDEN");
  return value && std::string(value) == "1";
}

// A name relative to tests/golden/, or an absolute path.
inline std::filesystem::path PathOf(const std::string& name) {
  const std::filesystem::path path(name);
  return path.is_absolute() ? path : std::filesystem::path(QV_SOURCE_DIR) / "tests" / "golden" / path;
}

inline std::optional<std::string> ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool WriteWhole(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// The lines that differ, as a diff of the expected (golden) and the actual text: "-" for a golden line the
// actual text lacks, "+" for an actual line the golden file lacks, each with its line number, at most
// maxLines of them. From the longest common subsequence of lines, so one inserted line shows as one line.
inline std::string LineDiff(const std::string& expected, const std::string& actual, size_t maxLines = 40) {
  const std::vector<std::string> a = SplitLines(expected);
  const std::vector<std::string> b = SplitLines(actual);
  // Common head and tail first: most differences are small, and the table below is quadratic.
  size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head])
    ++head;
  size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
    ++tail;
  const size_t n = a.size() - head - tail;
  const size_t m = b.size() - head - tail;
  std::vector<std::string> out;
  auto minus = [&](size_t i) { out.push_back("-" + std::to_string(head + i + 1) + ": " + a[head + i]); };
  auto plus = [&](size_t j) { out.push_back("+" + std::to_string(head + j + 1) + ": " + b[head + j]); };
  if (n * m > 4'000'000) {
    // Too large to align: show the two middles as they are.
    for (size_t i = 0; i < n; ++i)
      minus(i);
    for (size_t j = 0; j < m; ++j)
      plus(j);
  } else {
    std::vector<std::vector<unsigned>> common(n + 1, std::vector<unsigned>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
      for (size_t j = m; j-- > 0;)
        common[i][j] =
            a[head + i] == b[head + j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    size_t i = 0, j = 0;
    while (i < n || j < m) {
      if (i < n && j < m && a[head + i] == b[head + j]) {
        ++i;
        ++j;
      } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
        minus(i++);
      } else {
        plus(j++);
      }
    }
  }
  std::string text;
  for (size_t k = 0; k < out.size() && k < maxLines; ++k)
    text += out[k] + "\n";
  if (out.size() > maxLines)
    text += "... and " + std::to_string(out.size() - maxLines) + " more lines\n";
  return text;
}

// The actual text compared with the golden file. With QV_UPDATE_GOLDEN=1 the file is written instead and
// the comparison succeeds; without it a missing file fails, saying how to make it.
inline ::testing::AssertionResult MatchesText(const std::string& actual, const std::string& name) {
  const std::filesystem::path path = PathOf(name);
  if (UpdateRequested()) {
    if (!WriteWhole(path, actual))
      return ::testing::AssertionFailure() << "cannot write golden file " << path.string();
    return ::testing::AssertionSuccess() << "golden file " << path.string() << " written";
  }
  const std::optional<std::string> expected = ReadWhole(path);
  if (!expected)
    return ::testing::AssertionFailure() << "golden file " << path.string()
                                         << " is missing; look at the output, then run with QV_UPDATE_GOLDEN=1";
  if (*expected == actual)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "differs from golden file " << path.string()
                                       << " (QV_UPDATE_GOLDEN=1 rewrites it):\n"
                                       << LineDiff(*expected, actual);
}

} // namespace golden
