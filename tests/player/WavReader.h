// Reads what the synthesizer device writes: a 44-byte-header PCM WAV file, 16-bit stereo; finds its note
// onsets.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct TWavAudio {
  uint32_t rate = 0;
  std::vector<int16_t> samples; // interleaved left, right
  size_t Frames() const { return samples.size() / 2; }
  // The louder channel's magnitude at a frame.
  int Level(size_t frame) const {
    return std::max(std::abs(int{samples[2 * frame]}), std::abs(int{samples[2 * frame + 1]}));
  }
};

// Empty when the file is not such a WAV file.
inline TWavAudio ReadWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TWavAudio audio;
  if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) || std::memcmp(bytes.data() + 36, "data", 4))
    return audio;
  uint32_t dataBytes;
  std::memcpy(&audio.rate, bytes.data() + 24, 4);
  std::memcpy(&dataBytes, bytes.data() + 40, 4);
  if (dataBytes > bytes.size() - 44)
    return TWavAudio{};
  audio.samples.resize(dataBytes / 2);
  std::memcpy(audio.samples.data(), bytes.data() + 44, audio.samples.size() * 2);
  return audio;
}

// The loudest level of the whole rendering.
inline int PeakLevel(const TWavAudio& audio) {
  int peak = 0;
  for (size_t i = 0; i < audio.Frames(); ++i)
    peak = std::max(peak, audio.Level(i));
  return peak;
}

// Frames at which the sound rises above the threshold after at least 100 ms below it: the note onsets of
// a rendering whose notes stand apart.
inline std::vector<size_t> Onsets(const TWavAudio& audio, int threshold) {
  std::vector<size_t> onsets;
  const size_t quiet = audio.rate / 10;
  size_t lastLoud = 0;
  bool any = false;
  for (size_t i = 0; i < audio.Frames(); ++i) {
    if (audio.Level(i) <= threshold)
      continue;
    if (!any || i - lastLoud > quiet)
      onsets.push_back(i);
    lastLoud = i;
    any = true;
  }
  return onsets;
}
