// The Windows version and processor flags the program reports to itself. The version chooses between the
// Windows 95 look (version 4 and later) and the Windows 3.x look; the processor flags choose the 16-bit
// variant's player timer defaults. Linux has no such version, so the program reports Windows 95 unless
// told otherwise; tests switch both.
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

// What Windows 95 reports to a 16-bit program: version 3.95 (minor 95 = 0x5F), the DOS word above it.
inline constexpr uint32_t Windows95Version16 = 0x80005f03u;
// GetVersion as a 16-bit program sees it: a reported Windows 4.x or later shows as 3.95, anything older
// as it is.
uint32_t GetVersion16();

// The processor and mode flags of GetWinFlags.
inline constexpr uint32_t WF_PMODE = 0x0001;
inline constexpr uint32_t WF_CPU286 = 0x0002;
inline constexpr uint32_t WF_CPU386 = 0x0004;
inline constexpr uint32_t WF_CPU486 = 0x0008;
inline constexpr uint32_t WF_ENHANCED = 0x0020;
// The flags reported unless told otherwise: any processor this runs on counts as a 486 or later, in
// enhanced protected mode.
inline constexpr uint32_t DefaultWinFlags = WF_PMODE | WF_CPU486 | WF_ENHANCED;

uint32_t GetWinFlags();
// Replaces what GetWinFlags reports from now on (tests emulate other processors).
void SetWinFlags(uint32_t flags);
