// Program Manager on a Linux desktop: a DDE server of the service and topic "PROGMAN" that carries the
// installation programs' commands out on the freedesktop menu (ProgmanCommands.h). It runs on a thread of
// its own, so that a program can be its own Program Manager: the client's calls block while they wait for
// the answer. Each execute is acknowledged when every one of its commands was carried out, refused otherwise.
#pragma once

#include "install/ProgmanCommands.h"

#include <memory>

class QThread;
class QObject;

class TProgmanServer {
public:
  explicit TProgmanServer(TDesktopMenuShell shell);
  // Stops the server.
  ~TProgmanServer();
  TProgmanServer(const TProgmanServer&) = delete;
  TProgmanServer& operator=(const TProgmanServer&) = delete;

  // Starts the thread and registers the service; false when it cannot be registered (another Program
  // Manager runs). Starting a running server does nothing.
  bool Start();
  // Ends every conversation and unregisters the service; the clients see their conversation end.
  void Stop();

private:
  struct TState;
  std::unique_ptr<TState> m_state;
};
