#include "midi/MidiPlayer.h"

#include "midi/MidiManager.h"
#include "ntn/MidiFileBuf.h"
#include "platform/win/Profile.h"

#include <algorithm>
#include <cstring>

void GetDefaultTimerData(int& period, int& resolution) {
  period = 4;
  resolution = 2;
}

PlayParams BuildPlayParams(const TMidiManager* ports, int period, int resolution, HWND window, unsigned messageOffset) {
  PlayParams params;
  std::memset(&params, 0, sizeof params);
  if (ports)
    ports->GetPortHandles(params.hMidiOut);
  params.timerPeriod = static_cast<uint32_t>(period);
  params.timerResolution = static_cast<uint32_t>(resolution);
  params.window = window;
  params.messageOffset = messageOffset;
  return params;
}

TMidiPlayer::TMidiPlayer(TMidiManager* ports) : TMidiPlayer(ports, ProgramDirectory() + "/" + LibraryName) {}

TMidiPlayer::TMidiPlayer(TMidiManager* ports, const std::string& libraryPath) : m_ports(ports) {
  GetDefaultTimerData(m_timerPeriod, m_timerResolution);
  if (!m_library.Load(libraryPath))
    throw TXPlayerLibrary("The player library " + libraryPath + " could not be loaded: " + m_library.GetError());
  m_isPlaying = m_library.Find<TIsPlayingProc>("IsPlaying");
  m_getSPP = m_library.Find<TGetSPPProc>("GetSPP");
  m_play = m_library.Find<TPlayProc>("Play");
  m_load = m_library.Find<TLoadProc>("Load");
  m_stop = m_library.Find<TStopProc>("Stop");
  ReadSettings();
}

TMidiPlayer::~TMidiPlayer() {
  if (IsPlaying())
    StopSong();
}

bool TMidiPlayer::PlaySong(HWND window, unsigned messageOffset, TMidiFileBuf* song) {
  if (!m_play || !song || song->IsEmpty())
    return false;
  const PlayParams params = BuildPlayParams(m_ports, m_timerPeriod, m_timerResolution, window, messageOffset);
  m_song = song;
  m_nextBlock = 1;
  return m_play(&params, song->GetBlock(0)) == 1;
}

bool TMidiPlayer::LoadNextBlock() {
  if (!m_song || m_nextBlock > m_song->GetLastUsed())
    return true;
  if (!m_load)
    return false;
  const TSingleMidiBuf* block = m_song->GetBlock(m_nextBlock);
  if (!block)
    return true;
  // A refused block stays next: skipping it would lose its notes, note offs among them.
  if (m_load(block) != 1)
    return false;
  ++m_nextBlock;
  return true;
}

void TMidiPlayer::StopSong() {
  if (m_stop)
    m_stop();
  m_song = nullptr;
  m_nextBlock = 0;
}

bool TMidiPlayer::IsPlaying() const { return m_isPlaying && m_isPlaying() != 0; }

int TMidiPlayer::GetSongPosition() const { return m_getSPP ? m_getSPP() : 0; }

void TMidiPlayer::SetTimer(int period, int resolution) {
  m_timerPeriod = period;
  m_timerResolution = resolution;
}

void TMidiPlayer::ReadSettings() {
  const int period = GetPrivateProfileInt(IniSection, "Timer Period", m_timerPeriod, IniFile);
  const int resolution = GetPrivateProfileInt(IniSection, "Timer Resolution", m_timerResolution, IniFile);
  m_timerPeriod = std::clamp(period, 1, MaxTimerPeriod);
  m_timerResolution = std::clamp(resolution, 1, m_timerPeriod);
}

void TMidiPlayer::WriteSettings() const {
  WritePrivateProfileString(IniSection, "Timer Period", std::to_string(m_timerPeriod).c_str(), IniFile);
  WritePrivateProfileString(IniSection, "Timer Resolution", std::to_string(m_timerResolution).c_str(), IniFile);
}
