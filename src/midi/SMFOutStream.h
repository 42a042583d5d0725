// The standard MIDI file writer: writes the header chunk, asks a derived class (the MIDI file export) for
// each track's events through WriteTempoTrack and WriteTrack, and patches each track's length in afterwards.
//
// Writing goes on after a failure, and Write reports it: a destination that fails ("error writing", once),
// an event whose delta time a variable-length number cannot hold or that lies before the track's time, and
// a track longer than a 32-bit chunk length.
#pragma once

#include "midi/SMFStream.h"
#include "ntn/MidiMessage.h"
#include "ntn/QMXStream.h"

#include <cstdint>

class TSMFOutStream : public TSMFStream {
public:
  // The destination is not owned; the caller opens and closes it. It must be able to seek back, so that
  // track lengths can be patched in.
  explicit TSMFOutStream(TQMXStream& destination);

  // Stores the three values and writes the header (announcing one track more for format 1), then for
  // format 1 the tempo track, then tracks 0..trackCount-1. True when everything was written: no error
  // was reported and the destination took every byte, also when it was flushed.
  bool Write(int format, int trackCount, int division);

  virtual void WriteTrack(int index) {}
  virtual void WriteTempoTrack() {}

  // The delta, 0xFF, the type, the length and the data; false, stopping, at the first byte that fails,
  // and false without writing anything for a delta out of range. The delta moves the track's time on.
  bool WriteMetaEvent(int32_t delta, int type, const void* data, uint32_t length);
  // One record at its tick. Channel messages are written without running status; tempo, time and key
  // signature records become their meta events; any other class (pauses) writes nothing and leaves the
  // time alone. False when the record could not be written.
  bool WriteEvent(const TMidiMessage& record);

protected:
  // Counts every byte into the chunk, also one that fails; false when the destination failed.
  bool PutByte(uint8_t byte);
  // Values up to SMFMaxVarLen.
  bool WriteVarLen(uint32_t value);
  void WriteHeaderChunk();
  void WriteTrackChunk(int index);

  // The bytes written into the current track chunk.
  uint64_t m_chunkBytes = 0;

private:
  bool PutMeta(int64_t delta, int type, const uint8_t* data, uint32_t length);
  bool PutLong(uint32_t value);
  bool PutShort(int value);
  // Whether a delta from the track's time can be written; reports an error when it cannot.
  bool CheckDelta(int64_t delta);
  // Reports "error writing" the first time the destination has failed.
  bool CheckDestination();

  TQMXStream& m_destination;
  bool m_writeErrorReported = false;
};
