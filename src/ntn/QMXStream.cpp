/*
 * Implements the byte streams that records are serialised through. The typed helpers turn strings,
 * little-endian integers and formatted text into calls of PutByte, Write, Read and GetByte, and
 * the derived streams supply storage: a descriptor, a buffered file, a bare counter and two kinds
 * of memory. The counting stream holds the size and position that both memory streams share, and
 * CountPut moves them after a byte is stored. An error does not block later calls, so a caller
 * tests the flag after a whole record.
 */
#include "ntn/QMXStream.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

// ---------------------------------------------------------------------------------------------------------
// TQMXStream: the base fails every primitive; the helpers are built on the primitives.

void TQMXStream::PutByte(uint8_t) { SetError(); }

bool TQMXStream::TryGetByte(uint8_t& byte) {
  byte = 0;
  return false;
}

// The 0 returned on failure matters: ReadString and ReadLine stop on it, so they finish at the end
// of the data instead of looping.
uint8_t TQMXStream::GetByte() {
  uint8_t byte = 0;
  if (!TryGetByte(byte)) {
    SetError();
    return 0;
  }
  return byte;
}

bool TQMXStream::Seek(uint32_t) {
  SetError();
  return false;
}

uint32_t TQMXStream::Tell() {
  SetError();
  return 0;
}

uint32_t TQMXStream::Length() {
  SetError();
  return 0;
}

// Leaves count zero bytes from the start and the position back at 0. Where Truncate only rewinds,
// as in the file streams, bytes beyond count stay.
void TQMXStream::Fill(uint32_t count) {
  Truncate();
  for (uint32_t i = 0; i < count; ++i)
    PutByte(0);
  Rewind();
}

void TQMXStream::Write(const void* buffer, uint32_t count) {
  auto bytes = static_cast<const uint8_t*>(buffer);
  for (uint32_t i = 0; i < count; ++i)
    PutByte(bytes[i]);
}

uint32_t TQMXStream::Read(void* buffer, uint32_t count) {
  auto bytes = static_cast<uint8_t*>(buffer);
  for (uint32_t i = 0; i < count; ++i) {
    if (!TryGetByte(bytes[i])) {
      SetError();
      return i;
    }
  }
  return count;
}

void TQMXStream::WriteString(const char* text) {
  Write(text, static_cast<uint32_t>(std::strlen(text)));
  PutByte(0);
}

void TQMXStream::WriteShort(int value) {
  uint8_t bytes[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF)};
  Write(bytes, 2);
}

void TQMXStream::WriteLong(int32_t value) {
  auto v = static_cast<uint32_t>(value);
  uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                      static_cast<uint8_t>(v >> 24)};
  Write(bytes, 4);
}

uint16_t TQMXStream::ReadShort() {
  // The zeros stand in for bytes a file stream could not read, since its Read leaves those
  // untouched. After a lone 34 the result is 0x0034 with the flag set.
  uint8_t bytes[2] = {0, 0};
  if (Read(bytes, 2) < 2)
    SetError(); // the file streams report a short count without the flag
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t TQMXStream::ReadLong() {
  uint8_t bytes[4] = {0, 0, 0, 0};
  if (Read(bytes, 4) < 4)
    SetError();
  // Each byte is widened to unsigned first; as int, a top byte of 0x80 or more would overflow when
  // shifted by 24.
  return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

void TQMXStream::ReadString(char* buffer, int size) {
  int kept = 0;
  for (;;) {
    uint8_t c = GetByte();
    if (c == 0)
      break;
    // One place is held back for the closing zero. With size 4, "abcdef" is stored as "abc", yet
    // all seven bytes are consumed, so the next field is read from its own start.
    if (kept < size - 1)
      buffer[kept++] = static_cast<char>(c);
  }
  if (size > 0)
    buffer[kept] = 0;
}

std::string TQMXStream::ReadString(int maxLength) {
  std::string text;
  for (;;) {
    uint8_t c = GetByte();
    if (c == 0)
      break;
    if (static_cast<int>(text.size()) < maxLength)
      text.push_back(static_cast<char>(c));
  }
  return text;
}

// A return of 0 means an empty line or the end of the data; if the flag was clear before, HasError
// tells them apart. With size 4 the line "abcdef" stores "abc" and returns 6.
int TQMXStream::ReadLine(char* buffer, int size) {
  int length = 0;
  int kept = 0;
  for (;;) {
    uint8_t c = GetByte();
    if (c == 0 || c == '\n')
      break;
    if (c == '\r')
      continue;
    if (kept < size - 1)
      buffer[kept++] = static_cast<char>(c);
    ++length;
  }
  if (size > 0)
    buffer[kept] = 0;
  return length;
}

void TQMXStream::Printf(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0)
    return;
  // vsnprintf returns the length the full text would have had, so 300 is cut to the 255 characters
  // that text holds beside its zero. Carriage returns added below come on top of that.
  n = std::min(n, 255);
  for (int i = 0; i < n; ++i) {
    if (text[i] == '\n')
      PutByte('\r');
    PutByte(static_cast<uint8_t>(text[i]));
  }
}

// ---------------------------------------------------------------------------------------------------------
// TQMXFStream

TQMXFStream::TQMXFStream(TFileMode mode, const std::string& path) {
  switch (mode) {
  case FileCreate:
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    break;
  case FileReadWrite:
    m_fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    break;
  default:
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    break;
  }
  if (m_fd < 0)
    SetError();
}

TQMXFStream::~TQMXFStream() {
  if (m_fd >= 0)
    ::close(m_fd);
}

void TQMXFStream::PutByte(uint8_t byte) {
  if (m_fd < 0 || ::write(m_fd, &byte, 1) != 1)
    SetError();
}

bool TQMXFStream::TryGetByte(uint8_t& byte) {
  byte = 0;
  return m_fd >= 0 && ::read(m_fd, &byte, 1) == 1;
}

bool TQMXFStream::Seek(uint32_t position) {
  if (m_fd < 0 || ::lseek(m_fd, static_cast<off_t>(position), SEEK_SET) < 0) {
    SetError();
    return false;
  }
  return true;
}

uint32_t TQMXFStream::Tell() {
  off_t at = m_fd < 0 ? -1 : ::lseek(m_fd, 0, SEEK_CUR);
  if (at < 0) {
    SetError();
    return 0;
  }
  return static_cast<uint32_t>(at);
}

uint32_t TQMXFStream::Length() {
  struct stat st;
  if (m_fd < 0 || ::fstat(m_fd, &st) != 0) {
    SetError();
    return 0;
  }
  return static_cast<uint32_t>(st.st_size);
}

void TQMXFStream::Write(const void* buffer, uint32_t count) {
  auto bytes = static_cast<const uint8_t*>(buffer);
  uint32_t done = 0;
  // write may take fewer bytes than asked, so the loop goes on from done: 100 requested and 60
  // taken leave 40 for the next round.
  while (m_fd >= 0 && done < count) {
    ssize_t n = ::write(m_fd, bytes + done, count - done);
    if (n <= 0)
      break;
    done += static_cast<uint32_t>(n);
  }
  if (done < count)
    SetError();
}

uint32_t TQMXFStream::Read(void* buffer, uint32_t count) {
  auto bytes = static_cast<uint8_t*>(buffer);
  uint32_t done = 0;
  while (m_fd >= 0 && done < count) {
    ssize_t n = ::read(m_fd, bytes + done, count - done);
    if (n <= 0)
      break;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

// ---------------------------------------------------------------------------------------------------------
// TQMXBFStream

TQMXBFStream::TQMXBFStream(TFileMode mode, const std::string& path) {
  const char* how = mode == FileCreate ? "wbe" : mode == FileReadWrite ? "r+be" : "rbe";
  m_file = std::fopen(path.c_str(), how);
  if (!m_file)
    SetError();
}

TQMXBFStream::~TQMXBFStream() {
  if (m_file)
    std::fclose(m_file);
}

// A stream owns its file and is used by one thread at a time, so the file calls skip the stdio lock: score
// files are read and written two bytes at a time, and the locking took most of the time.
namespace {
// Transfers up to this many bytes go byte by byte through the file's buffer.
constexpr uint32_t kSmallTransfer = 8;
} // namespace

void TQMXBFStream::PutByte(uint8_t byte) {
  if (!m_file || fputc_unlocked(byte, m_file) == EOF)
    SetError();
}

bool TQMXBFStream::TryGetByte(uint8_t& byte) {
  byte = 0;
  // The result stays an int until EOF is ruled out; cut to a byte, EOF would look the same as
  // 0xFF.
  int c = m_file ? fgetc_unlocked(m_file) : EOF;
  if (c == EOF)
    return false;
  byte = static_cast<uint8_t>(c);
  return true;
}

bool TQMXBFStream::Seek(uint32_t position) {
  if (!m_file || std::fseek(m_file, static_cast<long>(position), SEEK_SET) != 0) {
    SetError();
    return false;
  }
  return true;
}

uint32_t TQMXBFStream::Tell() {
  long at = m_file ? std::ftell(m_file) : -1;
  if (at < 0) {
    SetError();
    return Length();
  }
  return static_cast<uint32_t>(at);
}

uint32_t TQMXBFStream::Length() {
  struct stat st;
  if (!m_file || ::fstat(::fileno(m_file), &st) != 0) {
    SetError();
    return 0;
  }
  return static_cast<uint32_t>(st.st_size);
}

void TQMXBFStream::Flush() {
  if (!m_file || std::fflush(m_file) != 0)
    SetError();
}

void TQMXBFStream::Write(const void* buffer, uint32_t count) {
  if (!m_file) {
    SetError();
    return;
  }
  if (count <= kSmallTransfer) {
    // Shorts and longs byte by byte into the file's buffer: far cheaper than a call of fwrite each.
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    for (uint32_t i = 0; i < count; ++i) {
      if (putc_unlocked(bytes[i], m_file) == EOF) {
        SetError();
        return;
      }
    }
    return;
  }
  if (fwrite_unlocked(buffer, 1, count, m_file) < count)
    SetError();
}

uint32_t TQMXBFStream::Read(void* buffer, uint32_t count) {
  if (!m_file)
    return 0;
  if (count <= kSmallTransfer) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    // done rises only after a byte is stored, so it is the right count even when EOF ends the
    // loop.
    for (int c; done < count && (c = getc_unlocked(m_file)) != EOF; ++done)
      bytes[done] = static_cast<uint8_t>(c);
    return done;
  }
  return static_cast<uint32_t>(fread_unlocked(buffer, 1, count, m_file));
}

// The flush must come first: fsync covers only what the system has already been given, not bytes
// still in the FILE buffer. An error from an earlier call also makes the result false.
bool TQMXBFStream::Sync() {
  Flush();
  if (m_file && ::fsync(::fileno(m_file)) != 0)
    SetError();
  return !HasError();
}

bool TQMXBFStream::Close() {
  if (m_file) {
    // fclose writes out what is still buffered, so a full disk may show only here. The FILE is
    // gone even when it fails, so the pointer is cleared to keep the destructor from closing it
    // again.
    if (std::fclose(m_file) != 0)
      SetError();
    m_file = nullptr;
  }
  return !HasError();
}

// ---------------------------------------------------------------------------------------------------------
// TQMXSizerStream

void TQMXSizerStream::CountPut() {
  // The size is the highest position reached: rewriting the byte at position 3 of 10 moves the
  // position to 4 and leaves the size at 10.
  ++m_position;
  m_size = std::max(m_size, m_position);
}

void TQMXSizerStream::PutByte(uint8_t) { CountPut(); }

bool TQMXSizerStream::TryGetByte(uint8_t& byte) {
  byte = 0;
  if (m_position >= m_size)
    return false;
  ++m_position;
  return true;
}

bool TQMXSizerStream::Seek(uint32_t position) {
  if (position > m_size)
    return false;
  m_position = position;
  return true;
}

void TQMXSizerStream::Truncate() {
  Rewind();
  m_size = 0;
}

// ---------------------------------------------------------------------------------------------------------
// TQMXSegRamStream

TQMXSegRamStream::TQMXSegRamStream(uint16_t blockSize) : m_blockSize(std::max<uint16_t>(blockSize, 1)) {
  if (!AddBlock())
    SetError();
}

bool TQMXSegRamStream::AddBlock() {
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[m_blockSize]);
  if (!block)
    return false;
  try {
    m_blocks.push_back(std::move(block));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

int TQMXSegRamStream::BlockCount() const { return static_cast<int>(m_blocks.size()); }

void TQMXSegRamStream::PutByte(uint8_t byte) {
  if (m_blocks.empty()) {
    SetError();
    return;
  }
  // The step to the next block waits until a byte needs it: with blocks of 4 the fifth byte goes
  // to block 1, offset 0. After a Seek back the next block may already exist, so one is added only
  // past the last.
  if (m_offset == m_blockSize) {
    if (m_current + 1 == m_blocks.size() && !AddBlock()) {
      SetError();
      return;
    }
    ++m_current;
    m_offset = 0;
  }
  m_blocks[m_current][m_offset++] = byte;
  CountPut();
}

bool TQMXSegRamStream::TryGetByte(uint8_t& byte) {
  byte = 0;
  if (m_position >= m_size || m_blocks.empty())
    return false;
  if (m_offset == m_blockSize) {
    if (m_current + 1 == m_blocks.size())
      return false;
    ++m_current;
    m_offset = 0;
  }
  byte = m_blocks[m_current][m_offset++];
  ++m_position;
  return true;
}

bool TQMXSegRamStream::Seek(uint32_t position) {
  if (position > m_size || m_blocks.empty())
    return false;
  // Whole blocks from the start; the offset may rest at the end of a block, as after writing it.
  m_current = 0;
  uint32_t left = position;
  // With blocks of 4, position 8 rests at offset 4 of block 1, and position 9 at offset 1 of block
  // 2. Position 8 may be the very end, with no block 2 yet, hence > and not >=.
  while (left > m_blockSize && m_current + 1 < m_blocks.size()) {
    ++m_current;
    left -= m_blockSize;
  }
  m_offset = static_cast<uint16_t>(left);
  m_position = position;
  return true;
}

void TQMXSegRamStream::Truncate() {
  if (m_blocks.size() > 1)
    m_blocks.resize(1);
  m_current = 0;
  m_offset = 0;
  m_position = 0;
  m_size = 0;
}

// ---------------------------------------------------------------------------------------------------------
// TQMXFlatRamStream

TQMXFlatRamStream::TQMXFlatRamStream(uint8_t* memory, uint32_t capacity, uint32_t readableLength)
    : m_capacity(memory ? capacity : 0), m_base(memory) {
  // Readable bytes cannot exceed the capacity, and null memory has capacity 0, so nothing is read
  // or written through it.
  m_size = std::min(readableLength, m_capacity);
}

TQMXFlatRamStream::TQMXFlatRamStream(uint32_t capacity, uint32_t growthStep)
    : m_ownsMemory(true), m_growthStep(growthStep) {
  try {
    m_owned.resize(capacity);
    m_capacity = capacity;
  } catch (const std::bad_alloc&) {
    SetError();
  }
  m_base = m_owned.data();
}

bool TQMXFlatRamStream::Grow() {
  if (!m_ownsMemory || m_growthStep == 0)
    return false;
  // 64-bit arithmetic keeps the sum from wrapping. With step 64, capacity 100 becomes 164 and
  // capacity 10 becomes 64.
  uint64_t wanted = m_capacity >= m_growthStep ? uint64_t(m_capacity) + m_growthStep : m_growthStep;
  if (wanted > UINT32_MAX)
    return false;
  try {
    m_owned.resize(static_cast<size_t>(wanted));
  } catch (const std::bad_alloc&) {
    return false; // keeps the old buffer and capacity
  }
  m_capacity = static_cast<uint32_t>(wanted);
  // The resize may have moved the bytes, so m_base is taken anew, and pointers got earlier from
  // Data() no longer hold.
  m_base = m_owned.data();
  return true;
}

void TQMXFlatRamStream::PutByte(uint8_t byte) {
  if (m_position >= m_capacity && !Grow()) {
    SetError();
    return;
  }
  m_base[m_position] = byte;
  CountPut();
}

bool TQMXFlatRamStream::TryGetByte(uint8_t& byte) {
  byte = 0;
  if (m_position >= m_size)
    return false;
  byte = m_base[m_position++];
  return true;
}

bool TQMXFlatRamStream::Seek(uint32_t position) {
  if (position > m_size)
    return false;
  m_position = position;
  return true;
}

std::vector<uint8_t> TQMXFlatRamStream::ReleaseBuffer() {
  std::vector<uint8_t> out;
  if (m_ownsMemory) {
    m_owned.resize(m_size);
    out.swap(m_owned);
  } else if (m_base) {
    out.assign(m_base, m_base + m_size);
  }
  // An owned buffer has left with the caller, so base and capacity are cleared and a later PutByte
  // must Grow first. Caller memory stays in place and can be written again from the start.
  m_base = m_ownsMemory ? nullptr : m_base;
  m_capacity = m_ownsMemory ? 0 : m_capacity;
  m_size = 0;
  m_position = 0;
  return out;
}
