// The older play library's player: a class of static members holding one engine per process. A client
// fills Buf1 (and Buf2) through Load, sets the device of each port it uses, and calls Play with the window
// that receives the notifications. Not the editor's player binding of the same name: this one lives in
// the namespace seqrelay, and no program links both.
//
// Notifications are posted to the window as WM_USER + offset with lParam 0: wParam 1 each time the player
// switches to the other buffer (fill the one just played), 2 when the last record has been played and no
// buffer is ready (repeated every 60 seconds until Stop).
#pragma once

#include "platform/mmsystem/MmSystem.h"
#include "platform/win/PostMessage.h"
#include "seqrelay/Export.h"
#include "seqrelay/MidiDataBuf.h"
#include "seqrelay/RawEventMidi.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace seqrelay {

class SEQRELAY_EXPORT TMidiPlayer {
public:
  TMidiPlayer() = delete;

  // The notifications' wParam.
  static constexpr unsigned NotifyLoadNext = 1; // switched to the other buffer: fill the one just played
  static constexpr unsigned NotifyEnd = 2;      // played to the end, no buffer ready

  // Stops a play (after sending the window the end notification), then clears everything and resets both
  // buffers. The library runs it when it is loaded.
  static void Init();
  // Plays Buf1, then each buffer that is ready when the one before ends. Refused (false) when the window
  // or the offset is 0, when Buf1 holds no records to play, while already playing, when no timer period up
  // to 50 ms is to be had, or when a device stays not ready for the leading settings.
  static bool Play(HWND window, unsigned messageOffset);
  // Ends a play: the timer, a note off for every sounding note, then a reset of each port's device.
  static void Stop();
  // Sends the leading channel settings from the cursor on (Play does it before it starts the timer).
  static bool PrePlay();
  // Adds one record to the buffer that is not playing (while stopped: the one being filled, moving on
  // from a full Buf1 to Buf2); false when it cannot take it.
  static bool Load(const TMidiMessage& record);
  // Puts a copy of a whole buffer where Load(record) would add; false only when Buf1 and Buf2 are full
  // while stopped.
  static bool Load(const TMidiDataBuf& buffer);

  // Ports 0..15; 0 = no device.
  static HMIDIOUT GetOutDevice(int port);
  static void SetOutDevice(int port, HMIDIOUT device);
  // The client closes its devices itself.
  static void ReleaseOutDevices();
  // Used by the next Play (initially 2 ms and 1 ms); a period the system refuses is raised until it is
  // accepted, and the one that worked is kept.
  static void SetTimerData(unsigned period, unsigned resolution);
  static void GetTimerData(unsigned& period, unsigned& resolution);

  // The multimedia timer's callback; clients never call it.
  static void Conductor(unsigned timerId, unsigned message, DWORD_PTR user, DWORD_PTR reserved1, DWORD_PTR reserved2);

  // The engine's state, to read; the timer thread writes what is atomic.
  static const std::atomic<bool>& Playing;
  static const std::atomic<uint32_t>& QNoteMicrosecs; // current tempo, microseconds per quarter note
  static const std::atomic<int32_t>& SPP;             // song position in ticks
  static const std::atomic<int32_t>& NextEventSPP;    // tick of the record under the cursor
  static TMidiDataBuf Buf1;
  static TMidiDataBuf Buf2;
  static const std::atomic<const TMidiMessage*>& ActiveMsg; // the cursor
  static const std::atomic<TMidiDataBuf*>& ActiveBuf;       // being played, or filled while stopped
  static const std::array<HMIDIOUT, 16>& OutDevice;
  static const unsigned& ConductorTimerID;
  static const unsigned& ConductorMsgID; // WM_USER + offset
  static const HWND& ConductorMsgHWND;
};

} // namespace seqrelay

extern "C" {
// The library's exit: stops a play when one runs. Unloading the library does the same. Always 1.
SEQRELAY_EXPORT int WEP(int exitType);
}
