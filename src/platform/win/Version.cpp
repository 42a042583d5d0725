#include "platform/win/Version.h"

#include <atomic>

namespace {

std::atomic<uint32_t> ReportedVersion{Windows95Version};

} // namespace

uint32_t GetVersion() { return ReportedVersion.load(); }

void SetVersion(uint32_t version) { ReportedVersion.store(version); }
