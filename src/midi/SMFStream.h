// Standard MIDI file streams: what the reader and the writer share.
//
// A standard MIDI file is an "MThd" header chunk followed by "MTrk" track chunks, with big-endian numbers
// and variable-length quantities. TSMFInStream reads one and calls a virtual operation per event;
// TSMFOutStream writes one and asks a derived class for each track's events. Both keep the header values,
// the running time of the current track, a sticky error flag and a count of warnings here.
//
// Errors and warnings go through the virtual Error and Warning, so a derived class decides how loudly to
// report them. The base shows only the first error, in the model host's error box, unless the caller
// keeps it (TSMFErrorBox::Kept) to read FirstError() itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Whether a stream shows its first error in the model host's error box, or only keeps it for its caller.
enum class TSMFErrorBox { Shown, Kept };

// Meta event types.
inline constexpr int SMFMetaSequenceNumber = 0x00;
inline constexpr int SMFMetaText = 0x01; // 0x01-0x0F are texts
inline constexpr int SMFMetaCopyright = 0x02;
inline constexpr int SMFMetaTrackName = 0x03;
inline constexpr int SMFMetaInstrument = 0x04;
inline constexpr int SMFMetaLastText = 0x0F;
inline constexpr int SMFMetaPort = 0x21;
inline constexpr int SMFMetaEndOfTrack = 0x2F;
inline constexpr int SMFMetaTempo = 0x51;
inline constexpr int SMFMetaSmpteOffset = 0x54;
inline constexpr int SMFMetaTimeSignature = 0x58;
inline constexpr int SMFMetaKeySignature = 0x59;
inline constexpr int SMFMetaSequencerSpecific = 0x7F;

// The title of the box that shows a stream's first error.
inline constexpr const char* SMFErrorTitle = "MIDI File Error";
// The largest number a variable-length quantity of four bytes holds (28 bits).
inline constexpr uint32_t SMFMaxVarLen = 0x0FFFFFFF;

class TSMFStream {
public:
  TSMFStream() = default;
  TSMFStream(const TSMFStream&) = delete;
  TSMFStream& operator=(const TSMFStream&) = delete;
  virtual ~TSMFStream() = default;

  // The first time, keeps the text as FirstError() and shows it (unless kept); every time, sets the error
  // flag.
  virtual void Error(const std::string& text);
  // Counts one warning; shows nothing.
  virtual void Warning(const std::string& text);

  void SetErrorBox(TSMFErrorBox box) { m_errorBox = box; }

  int GetFormat() const { return m_format; }
  int GetTrackCount() const { return m_trackCount; }
  // Ticks per quarter note of the file (the header word).
  int GetDivision() const { return m_division; }
  // Reader: the running time of the current track in file ticks. Writer: the tick of the last event
  // written in the current track.
  int64_t GetTime() const { return m_time; }
  bool HasError() const { return m_error; }
  int GetWarnings() const { return m_warnings; }
  // The text of the first error; empty while there is none.
  const std::string& FirstError() const { return m_firstError; }

protected:
  int32_t m_format = 1;
  int32_t m_trackCount = 0;
  int32_t m_division = 192;
  // 64 bits: a track of many long delta times must not overflow its running time.
  int64_t m_time = 0;

private:
  bool m_error = false;
  int32_t m_warnings = 0;
  std::string m_firstError;
  TSMFErrorBox m_errorBox = TSMFErrorBox::Shown;
};
