// Test helpers for the MIDI file streams: a reader that writes every callback into a readable log, and
// file and byte helpers.
#pragma once

#include "midi/SMFInStream.h"
#include "ntn/QMXStream.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace smftest {

// Bytes are two capital digits with a space between them: FF 2F 00. The buffer of four holds the
// space, two digits and the terminating zero. A length of 0 gives an empty string and never reads
// data.
inline std::string Hex(const uint8_t* data, uint32_t length) {
  std::string out;
  char buffer[4];
  for (uint32_t i = 0; i < length; ++i) {
    std::snprintf(buffer, sizeof buffer, i ? " %02X" : "%02X", data[i]);
    out += buffer;
  }
  return out;
}

// Logs one line per callback: "Header(0, 1, 192)", "TrackStart", "192 NoteOff(0, 60)" (events with the
// track's running time), "!warning text" and "!error text".
class TRecordingReader : public TSMFInStream {
public:
  using TSMFInStream::TSMFInStream;

  // Holds everything in the order it happened, messages included; the two lists below repeat the
  // messages without their prefix.
  std::vector<std::string> log;
  std::vector<std::string> warnings;
  std::vector<std::string> errors;

  // The message is logged before the base class handles it, so it stands ahead of anything the
  // base causes to be logged.
  void Error(const std::string& text) override {
    errors.push_back(text);
    log.push_back("!error " + text);
    TSMFInStream::Error(text);
  }
  void Warning(const std::string& text) override {
    warnings.push_back(text);
    log.push_back("!warning " + text);
    TSMFInStream::Warning(text);
  }

  void Header(int format, int trackCount, int division) override {
    log.push_back("Header(" + Join({format, trackCount, division}) + ")");
  }
  void TrackStart() override { log.push_back("TrackStart"); }
  void TrackEnd() override { log.push_back("TrackEnd"); }
  // This and the other event callbacks only add a line through Event and do not call the base
  // class.
  void NoteOn(int channel, int key, int velocity) override { Event("NoteOn", {channel, key, velocity}); }
  // Has no velocity to log. A note on with velocity 0 arrives here too, as the writer's round trip
  // test shows.
  void NoteOff(int channel, int key) override { Event("NoteOff", {channel, key}); }
  void KeyPressure(int channel, int key, int value) override { Event("KeyPressure", {channel, key, value}); }
  void ControlChange(int channel, int controller, int value) override {
    Event("ControlChange", {channel, controller, value});
  }
  // The two data bytes are logged as they come, low one first: the centre position reads "0, 64".
  void PitchBend(int channel, int data1, int data2) override { Event("PitchBend", {channel, data1, data2}); }
  void ProgramChange(int channel, int program) override { Event("ProgramChange", {channel, program}); }
  void ChannelPressure(int channel, int value) override { Event("ChannelPressure", {channel, value}); }
  // The type is a number and the data follows as hex, so an event without data logs the type
  // alone.
  void OtherMeta(int type, const uint8_t* data, uint32_t length) override {
    Event("OtherMeta", {type}, Hex(data, length));
  }
  void PortPrefix(int port) override { Event("PortPrefix", {port}); }
  void SequencerSpecific(const uint8_t* data, uint32_t length) override {
    Event("SequencerSpecific", {}, Hex(data, length));
  }
  void SequenceNumber(int number) override { Event("SequenceNumber", {number}); }
  // The text is built from its length, so it needs no terminating zero and may contain zeros. The
  // quotes keep the tail from being empty, so an empty text still shows as "".
  void TextEvent(int type, const char* text, uint32_t length) override {
    Event("TextEvent", {type}, "\"" + std::string(text, length) + "\"");
  }
  void EndOfTrack() override { Event("EndOfTrack", {}); }
  void TimeSignature(int numerator, int denominatorPower, int clocksPerClick, int thirtySeconds) override {
    Event("TimeSignature", {numerator, denominatorPower, clocksPerClick, thirtySeconds});
  }
  void SmpteOffset(int hours, int minutes, int seconds, int frames, int fractionalFrames) override {
    Event("SmpteOffset", {hours, minutes, seconds, frames, fractionalFrames});
  }
  void Tempo(uint32_t microseconds) override { Event("Tempo", {static_cast<int64_t>(microseconds)}); }
  void KeySignature(int sharpsOrFlats, int minor) override { Event("KeySignature", {sharpsOrFlats, minor}); }
  void SysEx(const uint8_t* data, uint32_t length) override { Event("SysEx", {}, Hex(data, length)); }
  void SysExContinuation(const uint8_t* data, uint32_t length) override {
    Event("SysExContinuation", {}, Hex(data, length));
  }

  // The log without the header, track and message lines: only the events.
  std::vector<std::string> Events() const {
    // Event lines are known by the digit of the tick they start with; the others start with a
    // letter or "!". A new kind of line that starts with a digit would be counted as an event.
    std::vector<std::string> out;
    for (const auto& line : log)
      if (!line.empty() && line[0] >= '0' && line[0] <= '9')
        out.push_back(line);
    return out;
  }

private:
  // The 64-bit values hold both a negative key signature and the full unsigned 32-bit range of a
  // tempo. No number converts to an empty string, so an empty result marks the first value.
  static std::string Join(std::initializer_list<int64_t> values) {
    std::string out;
    for (int64_t v : values)
      out += (out.empty() ? "" : ", ") + std::to_string(v);
    return out;
  }
  // The tick is read during the callback, so it is the track's time at this event. Type 3 with the
  // tail "Piano" at tick 0 gives 0 TextEvent(3, "Piano"). With neither values nor a tail the
  // brackets stay empty, as in EndOfTrack().
  void Event(const char* name, std::initializer_list<int64_t> values, const std::string& tail = {}) {
    std::string args = Join(values);
    if (!tail.empty())
      args += (args.empty() ? "" : ", ") + tail;
    log.push_back(std::to_string(GetTime()) + " " + name + "(" + args + ")");
  }
};

// A file that cannot be opened gives an empty vector, the same as an empty file.
inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The build must define QV_FIXTURE_DIR as a string literal.
inline std::string FixturePath(const std::string& name) { return std::string(QV_FIXTURE_DIR) + "/midi/" + name; }

// A reader run over bytes in memory.
struct TReadRun {
  // Reads the whole file at once, so the log and the result are ready when the constructor
  // returns.
  explicit TReadRun(std::vector<uint8_t> bytes)
      : data(std::move(bytes)),
        source(data.data(), static_cast<uint32_t>(data.size()), static_cast<uint32_t>(data.size())), reader(source) {
    result = reader.Read();
  }
  // Must stay declared before source, and source before reader: members are initialised in this
  // order, the stream points into these bytes and the reader uses the stream. Changing the size of
  // the vector later could leave the stream pointing at freed memory.
  std::vector<uint8_t> data;
  TQMXFlatRamStream source;
  TRecordingReader reader;
  bool result = false;
};

} // namespace smftest
