/*
 * Feeds a compiled song, one block at a time, to a player library bound at run time. Construction
 * loads the library, looks up its exports and reads the timer settings; PlaySong then hands over
 * block 0, and LoadNextBlock the later ones as m_nextBlock advances. An export that was not found
 * is a null pointer, tested before use. The song is borrowed: it must outlive playback, until
 * StopSong drops the pointer.
 */
#include "midi/MidiPlayer.h"

#include "midi/MidiManager.h"
#include "ntn/MidiFileBuf.h"
#include "platform/win/Profile.h"
#include "platform/win/Version.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

#ifdef QV_WIN16
// The constructor picks these by position, 0 to 4, so the order must match its Find calls.
constexpr const char* ExportNames[] = {"ISPLAYING", "GETSPP", "PLAY", "LOAD", "STOP"};

// The 16-bit library takes its own forms of the records; it copies a block before the call returns.
int CallPlay(TPlayProc16 play, const PlayParams& params, const TMidiSongEventBuf& block) {
  const PlayParams16 narrow = NarrowPlayParams(params);
  // A handle, window or value the 16-bit fields cannot hold would silently drop a port or reach nobody.
  const PlayParams back = WidenPlayParams(narrow);
  // PlayParams is 20 words without padding, so comparing bytes compares the fields. A handle of
  // 0x12345 narrows to 0, comes back as 0 and differs; the 0 returned here makes PlaySong report
  // false.
  if (std::memcmp(&back, &params, sizeof params) != 0)
    return 0;
  auto narrowBlock = std::make_unique<TMidiSongEventBuf16>();
  NarrowBlock(block, *narrowBlock);
  return play(&narrow, narrowBlock.get());
}

int CallLoad(TLoadProc16 load, const TMidiSongEventBuf& block) {
  auto narrowBlock = std::make_unique<TMidiSongEventBuf16>();
  NarrowBlock(block, *narrowBlock);
  return load(narrowBlock.get());
}
#else
// Same positions as the upper-case list, since the constructor's indexes serve both builds.
constexpr const char* ExportNames[] = {"IsPlaying", "GetSPP", "Play", "Load", "Stop"};

// No conversion in this build: the editor's own records already have the library's layout.
int CallPlay(TPlayProc play, const PlayParams& params, const TMidiSongEventBuf& block) { return play(&params, &block); }

int CallLoad(TLoadProc load, const TMidiSongEventBuf& block) { return load(&block); }
#endif

} // namespace

void GetDefaultTimerData(int& period, int& resolution) {
#ifdef QV_WIN16
  const uint32_t flags = GetWinFlags();
  if (flags & WF_CPU486) {
    period = 4;
    resolution = 2;
  } else if (flags & WF_CPU386) {
    period = 6;
    resolution = 3;
  } else {
    period = 2;
    resolution = 1;
  }
#else
  period = 4;
  resolution = 2;
#endif
}

PlayParams BuildPlayParams(const TMidiManager* ports, int period, int resolution, HWND window, unsigned messageOffset) {
  PlayParams params;
  // GetPortHandles writes only the configured ports, and nothing while the manager is inactive;
  // without this fill the other entries would hold stray values that pass for handles.
  std::memset(&params, 0, sizeof params);
  if (ports)
    ports->GetPortHandles(params.hMidiOut);
  params.timerPeriod = static_cast<uint32_t>(period);
  params.timerResolution = static_cast<uint32_t>(resolution);
  params.window = window;
  params.messageOffset = messageOffset;
  return params;
}

namespace {
std::string ProgramLibraryPath(const char* name) {
  const std::string directory = ProgramDirectory();
  // An unknown directory must stay empty: "/" + name would pass the constructor's test for an
  // absolute path.
  return directory.empty() ? std::string() : directory + "/" + name;
}
} // namespace

TMidiPlayer::TMidiPlayer(TMidiManager* ports) : TMidiPlayer(ports, ProgramLibraryPath(LibraryName)) {}

TMidiPlayer::TMidiPlayer(TMidiManager* ports, const std::string& libraryPath) : m_ports(ports) {
  // Must come before ReadSettings, which falls back on the current values for missing keys.
  GetDefaultTimerData(m_timerPeriod, m_timerResolution);
  if (libraryPath.empty() || libraryPath.front() != '/')
    throw TXPlayerLibrary("The player library path \"" + libraryPath + "\" is not an absolute path.");
  if (!m_library.Load(libraryPath))
    throw TXPlayerLibrary("The player library " + libraryPath + " could not be loaded: " + m_library.GetError());
  m_isPlaying = m_library.Find<TIsPlayingProc>(ExportNames[0]);
  m_getSPP = m_library.Find<TGetSPPProc>(ExportNames[1]);
  m_play = m_library.Find<decltype(m_play)>(ExportNames[2]);
  m_load = m_library.Find<decltype(m_load)>(ExportNames[3]);
  m_stop = m_library.Find<TStopProc>(ExportNames[4]);
  ReadSettings();
}

TMidiPlayer::~TMidiPlayer() {
  // The library is unloaded when m_library is destroyed, after this body, so the bound pointers
  // are still usable here.
  if (IsPlaying())
    StopSong();
}

bool TMidiPlayer::PlaySong(HWND window, unsigned messageOffset, TMidiFileBuf* song) {
  if (!m_play || !song || song->IsEmpty())
    return false;
  const PlayParams params = BuildPlayParams(m_ports, m_timerPeriod, m_timerResolution, window, messageOffset);
  m_song = song;
  // Block 0 travels with Play itself, so the first notification asks for block 1.
  m_nextBlock = 1;
  const TSingleMidiBuf* first = song->GetBlock(0);
  return first && CallPlay(m_play, params, *first) == 1;
}

bool TMidiPlayer::LoadNextBlock() {
  // GetLastUsed is inclusive: with 2 as the last, blocks 1 and 2 are loaded, and at 3 this returns
  // true without calling the library.
  if (!m_song || m_nextBlock > m_song->GetLastUsed())
    return true;
  if (!m_load)
    return false;
  const TSingleMidiBuf* block = m_song->GetBlock(m_nextBlock);
  if (!block)
    return true;
  // A refused block stays next: skipping it would lose its notes, note offs among them.
  if (CallLoad(m_load, *block) != 1)
    return false;
  ++m_nextBlock;
  return true;
}

void TMidiPlayer::StopSong() {
  if (m_stop)
    m_stop();
  // A load notification still in the message queue then finds no song, and LoadNextBlock returns
  // without touching the library.
  m_song = nullptr;
  m_nextBlock = 0;
}

bool TMidiPlayer::IsPlaying() const { return m_isPlaying && m_isPlaying() != 0; }

int TMidiPlayer::GetSongPosition() const { return m_getSPP ? m_getSPP() : 0; }

// The values reach the library with the next PlaySong; a song already playing keeps its own.
void TMidiPlayer::SetTimer(int period, int resolution) {
  m_timerPeriod = period;
  m_timerResolution = resolution;
}

void TMidiPlayer::ReadSettings() {
  const int period = GetPrivateProfileInt(IniSection, "Timer Period", m_timerPeriod, IniFile);
  const int resolution = GetPrivateProfileInt(IniSection, "Timer Resolution", m_timerResolution, IniFile);
  // The period is clamped first because it bounds the resolution, and being at least 1 it keeps
  // the second range valid. Ini values 250 and 120 become 100 and 100; 0 and 5 become 1 and 1.
  m_timerPeriod = std::clamp(period, 1, MaxTimerPeriod);
  m_timerResolution = std::clamp(resolution, 1, m_timerPeriod);
}

void TMidiPlayer::WriteSettings() const {
  WritePrivateProfileString(IniSection, "Timer Period", std::to_string(m_timerPeriod).c_str(), IniFile);
  WritePrivateProfileString(IniSection, "Timer Resolution", std::to_string(m_timerResolution).c_str(), IniFile);
}
