/*
 * Serves "PROGMAN" over DDE by passing the text of an execute transaction to a TDesktopMenuShell
 * and turning its true or false into an acknowledgement or a refusal. Start brings up a thread
 * with a worker object on it, then registers the service through that worker; Stop unregisters the
 * same way and joins the thread. The DDE instance, the service name and the shell sit in TState,
 * which the callback and both calls share.
 */
#include "install/ProgmanServer.h"

#include "platform/dde/Ddeml.h"

#include <QObject>
#include <QThread>

#include <string>

struct TProgmanServer::TState {
  explicit TState(TDesktopMenuShell menus) : shell(std::move(menus)) {}

  TDesktopMenuShell shell;
  std::unique_ptr<QThread> thread;
  std::unique_ptr<QObject> worker; // lives on the thread; the DDE instance is made and ended through it
  uint32_t instance = 0;
  HSZ name = 0;

  HDDEDATA Callback(unsigned type, HSZ hsz1, HSZ hsz2, HDDEDATA data) {
    if (type == XTYP_CONNECT)
      return hsz1 == name && hsz2 == name ? 1 : 0;
    if (type != XTYP_EXECUTE)
      return 0;
    std::string text(DdeGetData(data, nullptr, 0, 0), '\0');
    text.resize(DdeGetData(data, text.data(), static_cast<uint32_t>(text.size()), 0));
    // The text ends at its first NUL, since the data may carry the terminator: "[A]" followed by a
    // NUL is cut to three characters.
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return shell.Execute(text) ? DDE_FACK : DDE_FNOTPROCESSED;
  }

  // Runs on the server's thread.
  bool Register() {
    auto callback = [this](unsigned type, unsigned, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data, uintptr_t, uintptr_t) {
      return Callback(type, hsz1, hsz2, data);
    };
    if (DdeInitialize(&instance, callback, APPCMD_FILTERINITS, 0) != DMLERR_NO_ERROR) {
      instance = 0;
      return false;
    }
    name = DdeCreateStringHandle(instance, "PROGMAN", CP_WINANSI);
    if (name == 0 || DdeNameService(instance, name, 0, DNS_REGISTER) == 0) {
      Unregister();
      return false;
    }
    return true;
  }
  // Does nothing with no instance, so Stop may run it again after a failed Register has already
  // cleaned up.
  void Unregister() {
    if (instance != 0)
      DdeUninitialize(instance);
    instance = 0;
    name = 0;
  }
};

TProgmanServer::TProgmanServer(TDesktopMenuShell shell) : m_state(std::make_unique<TState>(std::move(shell))) {}

TProgmanServer::~TProgmanServer() { Stop(); }

bool TProgmanServer::Start() {
  TState& state = *m_state;
  if (state.thread)
    return true;
  state.thread = std::make_unique<QThread>();
  state.thread->start();
  state.worker = std::make_unique<QObject>();
  state.worker->moveToThread(state.thread.get());
  bool registered = false;
  // Blocking keeps `registered`, a local captured by reference, alive until the lambda has written
  // it.
  QMetaObject::invokeMethod(
      state.worker.get(), [&state, &registered] { registered = state.Register(); }, Qt::BlockingQueuedConnection);
  if (!registered)
    Stop();
  return registered;
}

// Must be called from another thread than the server's: a blocking queued call to one's own thread
// deadlocks.
void TProgmanServer::Stop() {
  TState& state = *m_state;
  if (!state.thread)
    return;
  QObject* worker = state.worker.release();
  // The instance and the worker end on the thread that owns them.
  QMetaObject::invokeMethod(
      worker,
      [&state, worker] {
        state.Unregister();
        worker->deleteLater(); // deleted as the thread finishes, after this call has returned
      },
      Qt::BlockingQueuedConnection);
  state.thread->quit();
  state.thread->wait();
  state.thread.reset();
}
