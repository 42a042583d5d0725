#include "install/FileStamp.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Packs the fields into two 16-bit words. 13:45:30 gives 13 x 2048 + 45 x 32 + 15 = 28079, and 15
// March 1995 gives 15 x 512 + 3 x 32 + 15 = 7791. Odd seconds are lost: 31 is stored as 15 too.
void ToDosTime(time_t when, uint16_t& dosTime, uint16_t& dosDate) {
  struct tm local {};
  localtime_r(&when, &local);
  // DOS dates run from 1980 to 2107; a file from outside that range is given its nearest end.
  if (local.tm_year < 80) {
    dosTime = 0;
    dosDate = (1 << 5) | 1;
    return;
  }
  if (local.tm_year > 80 + 127) {
    dosTime = (23 << 11) | (59 << 5) | 29;
    dosDate = (127 << 9) | (12 << 5) | 31;
    return;
  }
  dosTime = static_cast<uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  dosDate = static_cast<uint16_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
}

time_t FromDosTime(uint16_t dosTime, uint16_t dosDate) {
  struct tm local {};
  local.tm_year = 80 + (dosDate >> 9);
  local.tm_mon = ((dosDate >> 5) & 0x0F) - 1;
  local.tm_mday = dosDate & 0x1F;
  local.tm_hour = dosTime >> 11;
  local.tm_min = (dosTime >> 5) & 0x3F;
  local.tm_sec = (dosTime & 0x1F) * 2;
  // With -1 mktime itself works out whether daylight saving time applied on that date.
  local.tm_isdst = -1;
  return mktime(&local);
}

} // namespace

bool ReadFileBlocks(int fd, const std::function<void(const uint8_t* bytes, size_t size)>& use) {
  uint8_t block[65536];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    // A read interrupted by a signal has delivered nothing, so it is simply tried again.
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return false;
    if (got == 0)
      return true;
    use(block, static_cast<size_t>(got));
  }
}

// Masking at each byte gives the same result as masking once at the end, so a file may be summed
// in blocks of any size. From 0x7FFF a byte of 1 leads back to 0.
uint16_t AddToStampSum(uint16_t sum, const uint8_t* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i)
    sum = static_cast<uint16_t>((sum + bytes[i]) & 0x7FFF);
  return sum;
}

std::optional<TUpdateStamp> StampFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  struct stat info;
  // Checking the open descriptor, not the path, ensures that the file examined is the one read
  // below.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  TUpdateStamp stamp;
  ToDosTime(info.st_mtime, stamp.time, stamp.date);
  const bool read = ReadFileBlocks(fd, [&](const uint8_t* bytes, size_t size) {
    stamp.size += size;
    stamp.sum = AddToStampSum(stamp.sum, bytes, size);
  });
  ::close(fd);
  if (!read)
    return std::nullopt;
  return stamp;
}

bool CheckAndStampFile(const std::string& path, const TUpdateStamp& stamp) {
  const auto found = StampFile(path);
  if (!found || !found->SameContents(stamp))
    return false;
  struct timespec times[2];
  times[0].tv_sec = 0;
  // UTIME_OMIT leaves the access time as it is; only the modification time is set.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = FromDosTime(stamp.time, stamp.date);
  times[1].tv_nsec = 0;
  return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}
