// The installation programs' DDE client of Program Manager: one conversation with the service and topic
// "PROGMAN", made on the first command and made again after Program Manager has ended it.
#pragma once

#include "install/InstallHost.h"
#include "platform/dde/Ddeml.h"

#include <string>

class TProgmanClient {
public:
  // Messages go to the host's boxes under the program's title.
  TProgmanClient(TInstallHost& host, std::string title);
  ~TProgmanClient();
  TProgmanClient(const TProgmanClient&) = delete;
  TProgmanClient& operator=(const TProgmanClient&) = delete;

  // A client-only DDE instance with the two "PROGMAN" string handles; true when all three were made.
  bool Initialize();
  // Sends one command string (with its terminating NUL) as an execute, connecting first when there is no
  // conversation; without one it shows "Unable to start conversation..." and returns false. True when
  // Program Manager carried the command out.
  bool Execute(const std::string& command);
  // Ends the conversation and the instance.
  void Disconnect();

  HCONV Conversation() const { return m_conversation; }

  // The instance's callback: a DDE error shows a message; a disconnect forgets the conversation, so that
  // the next command connects again.
  HDDEDATA DdeCallback(unsigned type, unsigned format, HCONV conversation, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                       uintptr_t dw1, uintptr_t dw2);

private:
  bool Connect();

  TInstallHost& m_host;
  std::string m_title;
  uint32_t m_instance = 0;
  HCONV m_conversation = 0;
  HSZ m_service = 0;
  HSZ m_topic = 0;
};
