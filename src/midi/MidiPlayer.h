// The editor's side of the player library: loads libqvmidi95.so (built with QV_WIN16: libqvmidi.so, its
// upper-case exports and 16-bit records) from the program's own directory, binds
// its exports by name, keeps the player timer settings ("QVR.INI", section "MIDI Timer") and plays a
// compiled song buffer block by block.
//
// Protocol: PlaySong hands over block 0; the library posts WM_USER + offset to the window with wParam 1
// whenever it wants the next block (the window's handler calls LoadNextBlock) and with wParam 2 at the
// end (the handler calls StopSong). Every call runs on the UI thread; the notifications arrive there as
// posted messages, never inside the library's timer callback.
#pragma once

#include "midi/PlayerLayouts.h"
#include "platform/win/PostMessage.h"
#include "platform/win/SharedLibrary.h"

#include <stdexcept>
#include <string>

class TMidiFileBuf;
class TMidiManager;

// The player library could not be loaded: the editor cannot start without it.
class TXPlayerLibrary : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The default timer period and resolution in ms: 4 and 2. Built with QV_WIN16, by the processor flags of
// GetWinFlags: a 486 or later 4 and 2, a 386 6 and 3, an older processor 2 and 1.
void GetDefaultTimerData(int& period, int& resolution);

// The parameter block of Play: every byte 0, then the open ports' handles (when the manager is active),
// the timer settings, the notification window and the message offset.
PlayParams BuildPlayParams(const TMidiManager* ports, int period, int resolution, HWND window, unsigned messageOffset);

class TMidiPlayer {
public:
#ifdef QV_WIN16
  static constexpr const char* LibraryName = "libqvmidi.so";
#else
  static constexpr const char* LibraryName = "libqvmidi95.so";
#endif
  static constexpr const char* IniFile = "QVR.INI";
  static constexpr const char* IniSection = "MIDI Timer";
  // Limits on the timer values read from the ini file.
  static constexpr int MaxTimerPeriod = 100;

  // Loads the library from ProgramDirectory(); throws TXPlayerLibrary when it cannot be loaded (or the
  // program's directory is unknown). Exports it lacks make their operations no-ops.
  explicit TMidiPlayer(TMidiManager* ports);
  // The same with the library at libraryPath, which must be absolute: a bare name would be looked up in
  // the loader's search path and a relative one in the working directory, either of which could load
  // another library.
  TMidiPlayer(TMidiManager* ports, const std::string& libraryPath);
  // Stops a song that is playing, then unloads the library.
  ~TMidiPlayer();
  TMidiPlayer(const TMidiPlayer&) = delete;
  TMidiPlayer& operator=(const TMidiPlayer&) = delete;

  // Starts the song: false when the library has no Play, the song is empty or Play refuses.
  bool PlaySong(HWND window, unsigned messageOffset, TMidiFileBuf* song);
  // Hands the next block to the library. True when it took it or nothing is left; false when it refused
  // (the block stays next, for the following notification) or there is no Load.
  bool LoadNextBlock();
  void StopSong();
  bool IsPlaying() const;
  // The library's song position in ticks, 0 without GetSPP.
  int GetSongPosition() const;
  // The index of the next block to hand over.
  int GetNextBlock() const { return m_nextBlock; }

  void SetTimer(int period, int resolution);
  int GetTimerPeriod() const { return m_timerPeriod; }
  int GetTimerResolution() const { return m_timerResolution; }
  // The timer values of the ini file (the current ones where a key is missing), kept to a period of 1 to
  // 100 ms and a resolution of 1 to the period.
  void ReadSettings();
  void WriteSettings() const;

private:
  TSharedLibrary m_library;
  TMidiManager* m_ports;
  int m_timerPeriod = 0;
  int m_timerResolution = 0;
  TMidiFileBuf* m_song = nullptr;
  int m_nextBlock = 0;
  TIsPlayingProc m_isPlaying = nullptr;
  TGetSPPProc m_getSPP = nullptr;
#ifdef QV_WIN16
  TPlayProc16 m_play = nullptr;
  TLoadProc16 m_load = nullptr;
#else
  TPlayProc m_play = nullptr;
  TLoadProc m_load = nullptr;
#endif
  TStopProc m_stop = nullptr;
};
