// What LZInit, LZRead and LZClose give the installer: a file read through as its expanded bytes when it is
// SZDD-compressed, and as it is otherwise.
#pragma once

#include "platform/lz/Szdd.h"

#include <memory>
#include <string>

// The LZEXPAND error results.
enum : int {
  LZERROR_BADINHANDLE = -1,
  LZERROR_BADOUTHANDLE = -2,
  LZERROR_READ = -3,
  LZERROR_WRITE = -4,
  LZERROR_GLOBALLOC = -5,
  LZERROR_GLOBLOCK = -6,
  LZERROR_BADVALUE = -7,
  LZERROR_UNKNOWNALG = -8,
};

class TLzFile {
public:
  ~TLzFile();
  TLzFile(const TLzFile&) = delete;
  TLzFile& operator=(const TLzFile&) = delete;

  // Takes over the open descriptor `fd`, positioned at the file's start (LZInit). Null when the file cannot be
  // read or is compressed with an unknown method; `error` then holds the LZERROR_ result.
  static std::unique_ptr<TLzFile> Init(int fd, int& error);
  static std::unique_ptr<TLzFile> Open(const std::string& path, int& error);

  // Up to `count` expanded bytes (LZRead): the number read, fewer only at the end, or LZERROR_READ when the
  // file cannot be read or its compressed data is damaged or cut short.
  int Read(void* into, int count);

  bool IsCompressed() const { return m_decoder != nullptr; }
  const TSzddHeader& GetHeader() const { return m_header; }
  int FileDescriptor() const { return m_fd; }

private:
  explicit TLzFile(int fd) : m_fd(fd) {}
  ptrdiff_t ReadRaw(uint8_t* into, size_t size);
  // Reads until `size` bytes or the end of the file: the number read, or -1 on an error.
  ptrdiff_t ReadFully(uint8_t* into, size_t size);

  int m_fd;
  TSzddHeader m_header;
  std::unique_ptr<TSzddDecoder> m_decoder;
  // Bytes of a plain file read while looking for a header, given back before the rest.
  uint8_t m_peeked[kSzddHeaderSize];
  size_t m_peekedNext = 0;
  size_t m_peekedEnd = 0;
  bool m_failed = false;
};
