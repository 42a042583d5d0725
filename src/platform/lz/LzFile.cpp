/*
 * Reads a file as its expanded bytes, choosing the way once from its first bytes. Init reads up to
 * a header's length, then either sets up a decoder that pulls the rest through ReadRaw or marks
 * those bytes as still owed to the caller. Read asks the decoder if there is one, and otherwise
 * gives the owed bytes back before reading on. A failed read is remembered, so later reads do not
 * resume after a gap.
 */
#include "platform/lz/LzFile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

TLzFile::~TLzFile() {
  if (m_fd >= 0)
    ::close(m_fd);
}

ptrdiff_t TLzFile::ReadRaw(uint8_t* into, size_t size) {
  for (;;) {
    const ssize_t got = ::read(m_fd, into, size);
    // A signal can interrupt the call before it has read anything; only that error is tried again.
    if (got >= 0 || errno != EINTR)
      return got;
  }
}

ptrdiff_t TLzFile::ReadFully(uint8_t* into, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ptrdiff_t got = ReadRaw(into + done, size - done);
    if (got < 0)
      return -1;
    // A short read is not yet the end, so the loop goes on until read gives 0.
    if (got == 0)
      break;
    done += static_cast<size_t>(got);
  }
  return static_cast<ptrdiff_t>(done);
}

std::unique_ptr<TLzFile> TLzFile::Init(int fd, int& error) {
  if (fd < 0) {
    error = LZERROR_BADINHANDLE;
    return nullptr;
  }
  // From here on the object owns the descriptor, so each early return below closes it.
  std::unique_ptr<TLzFile> file(new TLzFile(fd));
  const ptrdiff_t have = file->ReadFully(file->m_peeked, kSzddHeaderSize);
  if (have < 0) {
    error = LZERROR_READ;
    return nullptr;
  }
  switch (ClassifySzddHeader({file->m_peeked, static_cast<size_t>(have)}, &file->m_header)) {
  case TSzddHeaderKind::UnknownMethod:
    error = LZERROR_UNKNOWNALG;
    return nullptr;
  case TSzddHeaderKind::NotCompressed:
    // A 5-byte file is plain too: the end becomes 5, and Read hands out just those five bytes.
    file->m_peekedEnd = static_cast<size_t>(have);
    break;
  case TSzddHeaderKind::Szdd: {
    // The callback's pointer stays good because the object stays put on the heap and owns the
    // decoder that holds the callback.
    TLzFile* self = file.get();
    file->m_decoder = std::make_unique<TSzddDecoder>(
        file->m_header.length, [self](uint8_t* into, size_t size) { return self->ReadRaw(into, size); });
    break;
  }
  }
  error = 0;
  return file;
}

std::unique_ptr<TLzFile> TLzFile::Open(const std::string& path, int& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = LZERROR_BADINHANDLE;
    return nullptr;
  }
  return Init(fd, error);
}

int TLzFile::Read(void* into, int count) {
  if (count < 0)
    return LZERROR_BADVALUE;
  if (m_failed)
    return LZERROR_READ;
  uint8_t* out = static_cast<uint8_t*>(into);
  const size_t wanted = static_cast<size_t>(count);
  if (m_decoder) {
    size_t produced = 0;
    if (m_decoder->Read(out, wanted, produced) != TSzddStatus::Ok) {
      m_failed = true;
      return LZERROR_READ;
    }
    return static_cast<int>(produced);
  }
  size_t done = 0;
  while (done < wanted && m_peekedNext < m_peekedEnd)
    out[done++] = m_peeked[m_peekedNext++];
  // A first request for 20 bytes takes 14 from m_peeked and 6 from the file.
  const ptrdiff_t got = ReadFully(out + done, wanted - done);
  if (got < 0) {
    m_failed = true;
    return LZERROR_READ;
  }
  return static_cast<int>(done + static_cast<size_t>(got));
}
