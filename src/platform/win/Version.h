// The Windows version the program reports to itself: it chooses between the Windows 95 look (version 4
// and later) and the Windows 3.x look. Linux has no such version, so the program reports Windows 95 unless
// told otherwise; tests switch it to cover both looks.
#pragma once

#include <cstdint>

// As GetVersion packs it: the low byte is the major version, the next byte the minor one, and bit 31 is set
// for the Windows 95 family (not NT).
inline constexpr uint32_t Windows95Version = 0x80000004u;
inline constexpr uint32_t Windows31Version = 0x80000a03u;

uint32_t GetVersion();
// Replaces what GetVersion reports from now on; objects that read it before keep their flags.
void SetVersion(uint32_t version);
// The same for a Windows 95 family version major.minor.
inline void SetWindowsVersion(unsigned major, unsigned minor) {
  SetVersion(0x80000000u | (minor & 0xFFu) << 8 | (major & 0xFFu));
}
