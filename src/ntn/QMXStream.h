// Byte streams: the one interface every serialiser of the program writes and reads through.
//
// Failure is a sticky error flag. No operation throws; a caller performs a whole read or write and then
// tests HasError(). After an error the operations keep going quietly (a failing GetByte gives 0), so record
// readers finish with values the caller throws away.
//
// All integers are little-endian, low byte first.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The minor format version of the records this program writes. A stream read from an older score file or
// clip carries the version its header gave, and the item readers ask the stream which words a record holds.
constexpr int kCurrentMinorVersion = 6;

class TQMXStream {
public:
  TQMXStream() = default;
  TQMXStream(const TQMXStream&) = delete;
  TQMXStream& operator=(const TQMXStream&) = delete;
  virtual ~TQMXStream() = default;

  virtual void SetError() { m_error = true; }
  virtual void PutByte(uint8_t byte);
  virtual uint8_t GetByte();
  virtual bool Seek(uint32_t position);
  virtual uint32_t Tell();
  virtual uint32_t Length();
  virtual void Flush() {}
  virtual void Rewind() { Seek(0); }
  virtual void Truncate() { Rewind(); }
  virtual void Fill(uint32_t count);
  virtual void Write(const void* buffer, uint32_t count);
  // Returns the number of bytes read before the first that failed.
  virtual uint32_t Read(void* buffer, uint32_t count);

  bool HasError() const { return m_error; }
  // A memory stream reused for a new record (an undo snapshot) starts again without the flag.
  void ClearError() { m_error = false; }

  // The minor format version of the records read from here: kCurrentMinorVersion unless a score header or
  // a clip reader has set an older one (through TMinorVersionScope).
  int GetMinorVersion() const { return m_minorVersion; }
  void SetMinorVersion(int version) { m_minorVersion = version; }

  // The characters, then one zero byte.
  void WriteString(const char* text);
  void WriteString(const std::string& text) { WriteString(text.c_str()); }
  void WriteShort(int value);
  void WriteLong(int32_t value);
  void WriteLong(uint32_t value) { WriteLong(static_cast<int32_t>(value)); }

  // Reads up to and including a zero byte; keeps the first size - 1 characters and the zero, and reads
  // and drops the rest. A failing byte ends the string.
  void ReadString(char* buffer, int size);
  // The same into a string of at most maxLength characters.
  std::string ReadString(int maxLength);
  // Unsigned; callers take them as signed where the field is signed. A short read sets the error flag and
  // the missing bytes count as zero.
  uint16_t ReadShort();
  // A short taken as signed (-32768..32767).
  int ReadSignedShort() { return static_cast<int16_t>(ReadShort()); }
  uint32_t ReadLong();
  // Reads up to a zero byte or a line feed, skipping carriage returns; keeps at most size - 1 characters
  // and a zero. Returns how many characters the line had, kept or not.
  int ReadLine(char* buffer, int size);

  // Formats into at most 255 characters and writes them, with a carriage return before every line feed
  // and no terminating zero.
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

protected:
  // Reads one byte without touching the error flag; false when there is none. GetByte and Read are built
  // on it, so Read can stop at the byte that fails even when the flag was already set.
  virtual bool TryGetByte(uint8_t& byte);

private:
  bool m_error = false;
  int m_minorVersion = kCurrentMinorVersion;
};

// How a file stream opens its file; the codes are the ones the file streams have always taken.
enum TFileMode : int {
  FileRead = 1,      // an existing file, for reading
  FileCreate = 2,    // created or emptied, for writing (and reading back)
  FileReadWrite = 3, // an existing file, for reading and writing
};

// A stream on an operating-system file descriptor.
class TQMXFStream : public TQMXStream {
public:
  TQMXFStream(TFileMode mode, const std::string& path);
  ~TQMXFStream() override;

  void PutByte(uint8_t byte) override;
  bool Seek(uint32_t position) override;
  uint32_t Tell() override;
  uint32_t Length() override;
  void Write(const void* buffer, uint32_t count) override;
  // A short count does not set the error flag.
  uint32_t Read(void* buffer, uint32_t count) override;

protected:
  bool TryGetByte(uint8_t& byte) override;

private:
  int m_fd = -1;
};

// A stream on a buffered run-time file.
class TQMXBFStream : public TQMXStream {
public:
  // Opens with "rb", "wb" or "r+b".
  TQMXBFStream(TFileMode mode, const std::string& path);
  ~TQMXBFStream() override;

  void PutByte(uint8_t byte) override;
  bool Seek(uint32_t position) override;
  uint32_t Tell() override;
  uint32_t Length() override;
  void Flush() override;
  void Write(const void* buffer, uint32_t count) override;
  // A short count does not set the error flag.
  uint32_t Read(void* buffer, uint32_t count) override;

  // Flushes and forces the data to the disk; false (and the error flag) when that fails.
  bool Sync();
  // Closes the file; false (and the error flag) when the close reports an error.
  bool Close();

protected:
  bool TryGetByte(uint8_t& byte) override;

private:
  FILE* m_file = nullptr;
};

// A stream that holds nothing and only counts: size and position.
class TQMXSizerStream : public TQMXStream {
public:
  TQMXSizerStream() = default;

  void PutByte(uint8_t byte) override;
  // Fails without setting the flag when the position is beyond the size.
  bool Seek(uint32_t position) override;
  uint32_t Tell() override { return m_position; }
  uint32_t Length() override { return m_size; }
  void Truncate() override;

protected:
  bool TryGetByte(uint8_t& byte) override;
  void CountPut();

  uint32_t m_size = 0;
  uint32_t m_position = 0;
};

// A memory stream in a row of fixed-size blocks from the heap. The row only grows while writing and is cut
// back to its first block by Truncate. A block that cannot be had sets the error flag.
class TQMXSegRamStream : public TQMXSizerStream {
public:
  explicit TQMXSegRamStream(uint16_t blockSize);

  void PutByte(uint8_t byte) override;
  bool Seek(uint32_t position) override;
  void Truncate() override;

  int BlockCount() const;

protected:
  bool TryGetByte(uint8_t& byte) override;

private:
  // Appends a block; false when memory runs out.
  bool AddBlock();

  uint16_t m_blockSize;
  std::vector<std::unique_ptr<uint8_t[]>> m_blocks;
  size_t m_current = 0; // the block the position is in
  uint16_t m_offset = 0;
};

// A memory stream in one buffer: either caller memory of a fixed capacity, or a buffer of its own that
// grows by a step and whose contents can be handed over (to the clipboard, say).
class TQMXFlatRamStream : public TQMXSizerStream {
public:
  // Over caller memory: readable length bytes can be read, nothing grows, nothing is freed.
  TQMXFlatRamStream(uint8_t* memory, uint32_t capacity, uint32_t readableLength);
  // A buffer of its own with that capacity, growing by growthStep when full (0: never).
  TQMXFlatRamStream(uint32_t capacity, uint32_t growthStep);

  void PutByte(uint8_t byte) override;
  bool Seek(uint32_t position) override;

  uint32_t Capacity() const { return m_capacity; }
  const uint8_t* Data() const { return m_base; }
  // Hands over the bytes written (Length() of them) and leaves the stream empty with no capacity.
  // Over caller memory it gives a copy.
  std::vector<uint8_t> ReleaseBuffer();

protected:
  bool TryGetByte(uint8_t& byte) override;

private:
  bool Grow();

  uint32_t m_capacity = 0;
  bool m_ownsMemory = false;
  uint32_t m_growthStep = 0;
  std::vector<uint8_t> m_owned;
  uint8_t* m_base = nullptr;
};

// Sets a stream's minor version for the time of one read and puts back the version it found, on every exit
// path, so a read inside a read of the same stream leaves the outer read's version in force.
class TMinorVersionScope {
public:
  TMinorVersionScope(TQMXStream& stream, int version) : m_stream(stream), m_outer(stream.GetMinorVersion()) {
    stream.SetMinorVersion(version);
  }
  ~TMinorVersionScope() { m_stream.SetMinorVersion(m_outer); }
  TMinorVersionScope(const TMinorVersionScope&) = delete;
  TMinorVersionScope& operator=(const TMinorVersionScope&) = delete;

private:
  TQMXStream& m_stream;
  int m_outer;
};
