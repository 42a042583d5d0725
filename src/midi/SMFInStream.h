// The standard MIDI file reader: parses a file from a byte stream and calls one virtual operation per
// event. A derived class (the MIDI file import) builds what it needs in those operations; every default
// does nothing, apart from the two that dispatch channel and meta events to the finer operations.
//
// A MIDI file is outside input. Every length is bounded by its chunk and by the bytes the source really
// holds; a variable-length number may take at most four bytes; a division of 0 or below (SMPTE time) is
// refused. Bytes missing at the end of a chunk read as 0 with one warning per chunk. A tempo of 0 is passed
// on as read: whoever divides by it must test it first.
#pragma once

#include "midi/SMFStream.h"
#include "ntn/QMXStream.h"

#include <cstdint>
#include <vector>

class TSMFInStream : public TSMFStream {
public:
  // The source is not owned; the caller opens and closes it.
  explicit TSMFInStream(TQMXStream& source);

  // Reads the header chunk, then the track chunks one by one for as many tracks as the header announced,
  // stopping after the first track that fails or at the end of the source. The result is that of the last
  // track read (true when the header announced none; false when the header was refused). Test HasError()
  // besides.
  bool Read();

  // The header chunk, after its three values are stored.
  virtual void Header(int format, int trackCount, int division) {}
  virtual void TrackStart() {}
  virtual void TrackEnd() {}

  // Every channel message; dispatches by the status's high nibble to the operations below, with the
  // channel 0-15 taken from its low nibble. A note on of velocity 0 is a note off.
  virtual void ChannelMessage(int status, int data1, int data2);
  virtual void NoteOn(int channel, int key, int velocity) {}
  virtual void NoteOff(int channel, int key) {}
  virtual void KeyPressure(int channel, int key, int value) {}
  virtual void ControlChange(int channel, int controller, int value) {}
  // The two 7-bit bytes as read.
  virtual void PitchBend(int channel, int data1, int data2) {}
  virtual void ProgramChange(int channel, int program) {}
  virtual void ChannelPressure(int channel, int value) {}

  // Every meta event with the data bytes read; dispatches by type to the operations below. The fixed
  // fields of the dispatched types read as 0 where the event is shorter than they need.
  virtual void MetaEvent(int type, const uint8_t* data, uint32_t length);
  // Types the dispatch does not know.
  virtual void OtherMeta(int type, const uint8_t* data, uint32_t length) {}
  // 0x21: the port byte as a signed byte; 0 to 15 stand for ports 1 to 16.
  virtual void PortPrefix(int port) {}
  // 0x7F.
  virtual void SequencerSpecific(const uint8_t* data, uint32_t length) {}
  // 0x00: a signed 16-bit number.
  virtual void SequenceNumber(int number) {}
  // 0x01-0x0F (1 text, 2 rights notice, 3 track name, 4 instrument name, 5 lyric, 6 marker, 7 cue
  // point, the rest): the text is not NUL-terminated.
  virtual void TextEvent(int type, const char* text, uint32_t length) {}
  // 0x2F.
  virtual void EndOfTrack() {}
  // 0x58; the fields as signed bytes.
  virtual void TimeSignature(int numerator, int denominatorPower, int clocksPerClick, int thirtySecondsPerQuarter) {}
  // 0x54; the fields as signed bytes.
  virtual void SmpteOffset(int hours, int minutes, int seconds, int frames, int fractionalFrames) {}
  // 0x51: 24 bits, most significant byte first; may be 0.
  virtual void Tempo(uint32_t microsecondsPerQuarter) {}
  // 0x59: sharps positive, flats negative; the minor flag as a signed byte.
  virtual void KeySignature(int sharpsOrFlats, int minor) {}
  // A 0xF0 event: the data begins with the 0xF0 byte itself.
  virtual void SysEx(const uint8_t* data, uint32_t length) {}
  // A 0xF7 event: the bytes that follow its length.
  virtual void SysExContinuation(const uint8_t* data, uint32_t length) {}

protected:
  // Finds "MThd" or "MTrk" in the raw bytes (not counted against any chunk). Bytes skipped before the
  // first letter give one warning; a wrong letter after it is an error. False when the tag is not found,
  // also when the source ends first.
  bool FindChunkTag(const char* tag);
  // One byte of the current chunk. Past the chunk's end it reads as 0 (one warning per chunk); at the end
  // of the source it reads as 0 and ends the chunk and the file.
  int ReadByte();
  // Big-endian numbers of the current chunk; the 16-bit one is signed.
  uint32_t ReadLong();
  int ReadShort();
  // At most four bytes; a longer number is an error that ends the chunk.
  uint32_t ReadVarLen();
  void ReadHeaderChunk();
  bool ReadTrackChunk();

private:
  // Starts a chunk of that many bytes.
  void BeginChunk(uint32_t length);
  // Stops reading the current chunk: its remaining bytes are not read and nothing more is dispatched.
  void AbandonChunk();
  // Appends up to count bytes of the chunk to the data buffer, never more than the chunk still holds.
  void ReadData(uint32_t count);
  void ReadEvent(int byte);
  void ReadMeta();

  TQMXStream& m_source;
  uint32_t m_chunkLeft = 0;
  bool m_chunkOverrun = false;
  bool m_chunkAbandoned = false;
  bool m_sourceEnded = false;
  bool m_headerRefused = false;
  int m_runningStatus = 0;
  // System exclusive and meta data of the current event.
  std::vector<uint8_t> m_data;
};
