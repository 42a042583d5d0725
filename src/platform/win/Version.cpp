/*
 * Holds the reported version and processor flags in two atomics, so they can be read and replaced
 * from different threads.
 */
#include "platform/win/Version.h"

#include <atomic>

namespace {

std::atomic<uint32_t> ReportedVersion{Windows95Version};

} // namespace

uint32_t GetVersion() { return ReportedVersion.load(); }

void SetVersion(uint32_t version) { ReportedVersion.store(version); }

namespace {

std::atomic<uint32_t> ReportedWinFlags{DefaultWinFlags};

} // namespace

uint32_t GetVersion16() {
  const uint32_t version = GetVersion();
  // Only the low word is replaced: 0x80000004 becomes 0x80005F03, while 0x80000A03 with major 3
  // passes unchanged.
  if ((version & 0xFF) >= 4)
    return (version & 0xFFFF0000u) | (Windows95Version16 & 0xFFFFu);
  return version;
}

uint32_t GetWinFlags() { return ReportedWinFlags.load(); }

void SetWinFlags(uint32_t flags) { ReportedWinFlags.store(flags); }
