// The clipboard clip fixtures (tests/fixtures/clips, made by tools/fixtures/make_clip_fixtures.py): the
// blocks and their manifest, which gives each block's result when pasted into a new staff and its size.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline const std::string kClipFixtureDir = std::string(QV_FIXTURE_DIR) + "/clips/";

struct TClipManifestEntry {
  std::string name;
  std::string result; // "true" or "false"
  size_t size = 0;
};

inline std::vector<TClipManifestEntry> ReadClipManifest() {
  std::ifstream in(kClipFixtureDir + "MANIFEST.txt");
  std::vector<TClipManifestEntry> entries;
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() > 2 && line.front() == '[' && line.back() == ']')
      entries.push_back({line.substr(1, line.size() - 2), "", 0});
    else if (!entries.empty() && line.rfind("result: ", 0) == 0)
      entries.back().result = line.substr(8);
    else if (!entries.empty() && line.rfind("size: ", 0) == 0)
      entries.back().size = std::stoul(line.substr(6));
  }
  return entries;
}

inline std::vector<uint8_t> ReadClipFixture(const std::string& name) {
  std::ifstream in(kClipFixtureDir + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
