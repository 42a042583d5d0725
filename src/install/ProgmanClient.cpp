/*
 * Talks to Program Manager over DDE. Initialize has to come first: Connect makes no instance, and
 * without one it only shows its message. Execute and the callback share m_conversation, where zero
 * means no conversation; the callback sets it to zero on a disconnect, and this is how Execute
 * tells a lost conversation from a failed command.
 */
#include "install/ProgmanClient.h"

namespace {

constexpr uint32_t kExecuteTimeoutMs = 10000;
constexpr const char* kProgman = "PROGMAN";

} // namespace

TProgmanClient::TProgmanClient(TInstallHost& host, std::string title) : m_host(host), m_title(std::move(title)) {}

TProgmanClient::~TProgmanClient() { Disconnect(); }

bool TProgmanClient::Initialize() {
  if (m_instance != 0)
    return m_service != 0 && m_topic != 0;
  // The callback holds `this`, so the object has to outlive the DDE instance; the destructor ends
  // the instance through Disconnect.
  auto callback = [this](unsigned type, unsigned format, HCONV conversation, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                         uintptr_t dw1,
                         uintptr_t dw2) { return DdeCallback(type, format, conversation, hsz1, hsz2, data, dw1, dw2); };
  if (DdeInitialize(&m_instance, callback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
    m_instance = 0;
    return false;
  }
  m_service = DdeCreateStringHandle(m_instance, kProgman, CP_WINANSI);
  m_topic = DdeCreateStringHandle(m_instance, kProgman, CP_WINANSI);
  return m_service != 0 && m_topic != 0;
}

bool TProgmanClient::Connect() {
  if (m_conversation == 0 && m_instance != 0)
    m_conversation = DdeConnect(m_instance, m_service, m_topic, nullptr);
  if (m_conversation == 0) {
    m_host.MessageBox("Unable to start conversation.\nMake sure PROGMAN is running.", m_title, TBoxButtons::Ok,
                      TBoxIcon::Error);
    return false;
  }
  return true;
}

bool TProgmanClient::Execute(const std::string& command) {
  if (!Connect())
    return false;
  const auto send = [&] {
    return DdeClientTransaction(command.c_str(), static_cast<uint32_t>(command.size() + 1), m_conversation, 0, CF_TEXT,
                                XTYP_EXECUTE, kExecuteTimeoutMs, nullptr) != 0;
  };
  if (send())
    return true;
  // Program Manager ended the conversation before this command went out (the disconnect has just been
  // seen, and the callback has forgotten it): the command is sent once more on a new one.
  if (m_conversation == 0 && DdeGetLastError(m_instance) == DMLERR_NO_CONV_ESTABLISHED)
    return Connect() && send();
  // With the conversation still standing, a failure or a timeout is not tried again, so a command
  // that may have been carried out is not sent twice.
  return false;
}

void TProgmanClient::Disconnect() {
  if (m_conversation != 0)
    DdeDisconnect(m_conversation);
  m_conversation = 0;
  // The string handles belong to the instance and are freed before it ends. The zeros set
  // afterwards let the destructor call this a second time.
  if (m_instance != 0) {
    DdeFreeStringHandle(m_instance, m_service);
    DdeFreeStringHandle(m_instance, m_topic);
    DdeUninitialize(m_instance);
  }
  m_instance = 0;
  m_service = m_topic = 0;
}

HDDEDATA TProgmanClient::DdeCallback(unsigned type, unsigned format, HCONV conversation, HSZ hsz1, HSZ hsz2,
                                     HDDEDATA data, uintptr_t dw1, uintptr_t dw2) {
  if (type == XTYP_ERROR)
    m_host.MessageBox("A critical DDE error has occured.", m_title, TBoxButtons::Ok, TBoxIcon::Information);
  else if (type == XTYP_DISCONNECT && conversation == m_conversation)
    m_conversation = 0;
  return 0;
}
