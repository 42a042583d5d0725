// Helpers for the MIDI file import and export tests: a short text for every item of a staff, a builder of
// small standard MIDI files.
#pragma once

#include "SMFRecorder.h"
#include "common/StaffText.h"
#include "midi/MidiImport.h"
#include "midi/SMFStream.h"
#include "ntn/ChordData.h"
#include "ntn/ClefData.h"
#include "ntn/KeyData.h"
#include "ntn/MusicNote.h"
#include "ntn/MusicScore.h"
#include "ntn/MusicStaff.h"
#include "ntn/PatchData.h"
#include "ntn/RestNote.h"
#include "ntn/SustainPedal.h"
#include "ntn/TempoData.h"
#include "ntn/TimeSignatureData.h"

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace importtest {

// The staff in the shared notation with pitches (common/StaffText.h), without the bar lines at its ends
// unless asked.
inline std::string Describe(const TMusicStaff& staff, bool withEnds = false) {
  return StaffText(staff, {.pitches = true, .ends = withEnds});
}

// --- a small writer of standard MIDI files, independent of the program's own -----------------------------

inline void PutVarLen(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value);
  while (n--)
    out.push_back(static_cast<uint8_t>(groups[n] | (n ? 0x80 : 0)));
}

inline void PutBig(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i)
    out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Track events as delta time and bytes; End() adds the end of track.
struct TTrack {
  std::vector<uint8_t> bytes;
  TTrack& Event(uint32_t delta, std::initializer_list<uint8_t> data) {
    PutVarLen(bytes, delta);
    bytes.insert(bytes.end(), data);
    return *this;
  }
  TTrack& Meta(uint32_t delta, uint8_t type, const std::string& data) {
    PutVarLen(bytes, delta);
    bytes.push_back(0xFF);
    bytes.push_back(type);
    PutVarLen(bytes, static_cast<uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
  }
  TTrack& On(uint32_t delta, int channel, int key, int velocity = 64) {
    return Event(delta,
                 {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)});
  }
  TTrack& Off(uint32_t delta, int channel, int key) {
    return Event(delta, {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key), 0});
  }
  TTrack& End() { return Event(0, {0xFF, 0x2F, 0x00}); }
};

inline std::vector<uint8_t> MakeSmf(int format, int division, const std::vector<TTrack>& tracks) {
  std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
  PutBig(out, 6, 4);
  PutBig(out, static_cast<uint32_t>(format), 2);
  PutBig(out, static_cast<uint32_t>(tracks.size()), 2);
  PutBig(out, static_cast<uint32_t>(division), 2);
  for (const TTrack& track : tracks) {
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    PutBig(out, static_cast<uint32_t>(track.bytes.size()), 4);
    out.insert(out.end(), track.bytes.begin(), track.bytes.end());
  }
  return out;
}

// The import stream alone over the bytes: the staves as the stream writes them, before any formatting.
inline std::unique_ptr<TMusicScore> ReadUnformatted(const std::vector<uint8_t>& bytes,
                                                    const TMidiImportOptions& options = {}) {
  auto score = std::make_unique<TMusicScore>(TSongInfo{});
  std::vector<uint8_t> copy = bytes;
  TQMXFlatRamStream source(copy.data(), static_cast<uint32_t>(copy.size()), static_cast<uint32_t>(copy.size()));
  TSMFImportStream stream(source, *score, options);
  stream.Read();
  return score;
}

inline std::unique_ptr<TMusicScore> ReadFixtureUnformatted(const std::string& name,
                                                           const TMidiImportOptions& options = {}) {
  return ReadUnformatted(smftest::ReadFile(smftest::FixturePath(name)), options);
}

} // namespace importtest
