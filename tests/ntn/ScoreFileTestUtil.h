// Helpers for the score file tests: the fixture files with their manifest, and reading from bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ntn/MusicScore.h"
#include "ntn/QMXStream.h"
#include "ntn/ScoreFile.h"

inline std::string ScoreFixturePath(const std::string& name) { return std::string(QV_FIXTURE_DIR) + "/scores/" + name; }

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One block of the manifest: the file's name, its expected result code and size.
struct TScoreFixture {
  std::string name;
  int result = -1;
  long size = -1;
};

inline std::vector<TScoreFixture> ReadScoreManifest() {
  std::ifstream in(ScoreFixturePath("MANIFEST.txt"));
  std::vector<TScoreFixture> fixtures;
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() > 2 && line.front() == '[' && line.back() == ']')
      fixtures.push_back({line.substr(1, line.size() - 2)});
    else if (!fixtures.empty() && line.rfind("result: ", 0) == 0)
      fixtures.back().result = std::stoi(line.substr(8));
    else if (!fixtures.empty() && line.rfind("size: ", 0) == 0)
      fixtures.back().size = std::stol(line.substr(6));
  }
  return fixtures;
}

// Reads a score from bytes in memory.
inline std::unique_ptr<TMusicScore> ReadScoreBytes(std::vector<uint8_t> bytes, TScoreFileResult& result) {
  TQMXFlatRamStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(bytes.size()));
  auto score = ReadScoreHeader(stream, result);
  // The header reader's version scope puts back what it found, on every exit.
  EXPECT_EQ(stream.GetMinorVersion(), kCurrentMinorVersion);
  return score;
}

// The bytes a score file of the score holds.
inline std::vector<uint8_t> WriteScoreBytes(const TMusicScore& score) {
  TQMXFlatRamStream stream(4096, 4096);
  WriteScoreHeader(stream, score);
  return stream.ReleaseBuffer();
}
