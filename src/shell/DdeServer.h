// The editor's DDE server: service "QVR95" ("QVR" in the 16-bit variant), topic "System". The shell's file association
// and a second start of the program send it "[Open(path)]" (DdeCommand.h). It answers every execute at once:
// acknowledged when it takes the commands, refused otherwise (a bad command, or a file to open while a score
// plays, which is refused as a dropped file is). The frame then carries the commands out from the event
// loop, in order and one at a time, so that a box it shows never keeps the sender waiting. The server's
// failures go to the standard error output only; the user never sees them.
#pragma once

#include "platform/dde/Ddeml.h"

#include <string>

#ifdef QV_WIN16
inline constexpr const char* kDdeServiceName = "QVR";
#else
inline constexpr const char* kDdeServiceName = "QVR95";
#endif
inline constexpr const char* kDdeTopicName = "System";

// What the server asks of the program; the frame implements it.
class TDdeCommandTarget {
public:
  virtual ~TDdeCommandTarget() = default;
  virtual bool IsScorePlaying() const = 0;
  // Opens a score or MIDI file; a file that cannot be read is ignored without a message.
  virtual void OpenFile(const std::string& path) = 0;
  // Tells the user that files cannot be opened while a score plays, as a refused drop does.
  virtual void RefuseWhilePlaying() = 0;
  // The exit procedure of the user's Exit command: stops playing and asks to save modified scores; the user
  // may keep the program running.
  virtual void RunExitProcedure() = 0;
};

// Starts the server for the target, which must outlive ExitDdeServer. 1 on success, 0 on failure (the
// program then runs without a server).
int InitDdeServer(TDdeCommandTarget& target);
// Stops the server; 1 on success, 0 when its string handles could not be freed.
int ExitDdeServer();

HDDEDATA DdeServerCallback(unsigned type, unsigned format, HCONV conversation, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                           uintptr_t dw1, uintptr_t dw2);
