/*
 * Sends command-line files to an editor that is already running, as DDE execute commands, and
 * reports how that went. HandOverFiles opens one TEditorConversation for the whole batch, executes
 * one command for each non-empty file and closes the conversation when it returns. A file that
 * fails does not stop the ones after it.
 */
#include "shell/DdeHandOver.h"

#include "platform/dde/Ddeml.h"
#include "shell/DdeServer.h"

#include <cstdio>
#include <filesystem>

namespace {

constexpr uint32_t kExecuteTimeoutMs = 10000;

// Falls back to the path as given when it cannot be made absolute; the error_code overload reports
// that without throwing.
std::string AbsolutePath(const std::string& file) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(file, error);
  return error ? file : absolute.string();
}

// One client instance with a conversation to the running editor, ended when it goes.
class TEditorConversation {
public:
  TEditorConversation() {
    if (DdeInitialize(&m_instance, nullptr, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
      m_instance = 0;
      return;
    }
    const HSZ service = DdeCreateStringHandle(m_instance, kDdeServiceName, CP_WINANSI);
    const HSZ topic = DdeCreateStringHandle(m_instance, kDdeTopicName, CP_WINANSI);
    if (service != 0 && topic != 0)
      m_conversation = DdeConnect(m_instance, service, topic, nullptr);
  }
  // The conversation must end before the instance it belongs to. The checks cover a constructor
  // that got only part of the way.
  ~TEditorConversation() {
    if (m_conversation != 0)
      DdeDisconnect(m_conversation);
    if (m_instance != 0)
      DdeUninitialize(m_instance);
  }
  TEditorConversation(const TEditorConversation&) = delete;
  TEditorConversation& operator=(const TEditorConversation&) = delete;

  bool Connected() const { return m_conversation != 0; }
  // The size counts the closing NUL. The call waits up to 10 seconds for the reply.
  bool Execute(const std::string& command) {
    return DdeClientTransaction(command.c_str(), static_cast<uint32_t>(command.size() + 1), m_conversation, 0, CF_TEXT,
                                XTYP_EXECUTE, kExecuteTimeoutMs, nullptr) != 0;
  }

private:
  uint32_t m_instance = 0;
  HCONV m_conversation = 0;
};

} // namespace

THandOverResult HandOverFiles(const std::vector<std::string>& files) {
  bool any = false;
  for (const std::string& file : files)
    any = any || !file.empty();
  if (!any)
    return THandOverResult::NoRunningProgram;
  TEditorConversation editor;
  if (!editor.Connected())
    return THandOverResult::NoRunningProgram;
  bool all = true;
  for (auto file = files.rbegin(); file != files.rend(); ++file) {
    if (file->empty())
      continue;
    const std::string path = AbsolutePath(*file);
    const std::string command = "[Open(" + path + ")]";
    // The receiver ends a path at the first ")]", so a path holding one would arrive cut short.
    if (path.find(")]") != std::string::npos || command.size() + 1 > DDE_MAX_MESSAGE) {
      std::fprintf(stderr, "%s: this path cannot be handed to the running program\n", path.c_str());
      all = false;
    } else if (!editor.Execute(command)) {
      std::fprintf(stderr, "%s: the running program did not open this file\n", path.c_str());
      all = false;
    }
  }
  return all ? THandOverResult::HandedOver : THandOverResult::SomeRefused;
}
