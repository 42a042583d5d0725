/*
 * Carries DDEML-style conversations over local sockets, with integer handles that lead to shared
 * tables of instances, conversations and string atoms. On a server, DdeNameService listens on a
 * socket, AcceptConnections turns each accepted client into a conversation, and ServeConversation
 * parses its messages, runs the instance's callback and sends the reply. On a client, DdeConnect
 * and DdeClientTransaction write a message and block in ReadReply, without an event loop. A
 * callback may end its own conversation or instance, so code passes ids, looks them up again, and
 * checks after a callback whether the conversation still has its socket. DdeInitialize must come
 * first, since everything else hangs on an instance id.
 */
#include "platform/dde/Ddeml.h"

#include "platform/dde/DdeSocket.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// DdeConnect spends this afresh on each of its three waits (connecting, sending the names, reading
// the answer), so a call can block for about 15 seconds in the worst case.
constexpr int kConnectTimeoutMs = 5000;
// A server's socket buffer: a whole execute and its header, so a reader never waits on a full buffer.
constexpr qint64 kReadBufferSize = DDE_MAX_MESSAGE + kDdeHeaderSize;

// The cast to unsigned char matters: std::tolower is undefined for the negative values that bytes
// above 127 have where char is signed.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Held by shared_ptr, so a function still working on a conversation keeps a valid record after
// Forget has taken it out of the table. A null `socket` is the sign that this has happened.
struct TConversation {
  HCONV id = 0;
  uint32_t instance = 0;
  bool client = false;
  bool established = false; // a server's conversation: after the client's connect was accepted
  bool pending = false;     // a server's conversation: data waits until the instance's callback returns
  QLocalSocket* socket = nullptr;
  HSZ registered = 0; // a server's conversation: the service whose socket it came in on
  HSZ service = 0, topic = 0;
  std::vector<HSZ> handles; // string handles the conversation holds for its instance
  // Taken from the length in a refused message's header; ServeConversation counts it down before
  // it looks for another header.
  uint64_t discard = 0;     // bytes of a refused, too long execute still to be skipped
};

// A running callback may uninitialise its instance; the shared_ptr held by the caller of CallBack
// keeps this record alive until the callback has returned. `handles` changes under g_mutex, while
// `busy`, `services` and `lastError` are used without it and so rely on the instance staying on
// its own thread.
struct TInstance {
  uint32_t id = 0;
  PFNCALLBACK callback;
  uint32_t command = 0;
  unsigned lastError = DMLERR_NO_ERROR;
  // One entry for each reference taken by AddAtom, hence a multiset: a handle created twice has to
  // be released twice.
  std::multiset<HSZ> handles;
  std::map<HSZ, std::unique_ptr<QLocalServer>> services;
  std::unique_ptr<QObject> context; // queued work of the instance runs on its thread through it
  // A count and not a flag, because a DDEML call made inside a callback can run the callback
  // again, for instance with XTYP_DISCONNECT.
  int busy = 0;                     // callbacks running now
};

// `text` keeps the spelling of whoever added it first; `references` is the sum over all instances.
struct TAtom {
  std::string text;
  int references = 0;
};

// Every table is shared by the instances of all threads; nothing is called back while the lock is held.
std::mutex g_mutex;
std::map<uint32_t, std::shared_ptr<TInstance>> g_instances;
std::map<HCONV, std::shared_ptr<TConversation>> g_conversations;
std::map<HSZ, TAtom> g_atoms;
// Keyed by the lower-cased text, which is what makes handles independent of letter case.
std::map<std::string, HSZ> g_atomsByText;
// The three counters start at 1 because 0 stands for "none" or failure in the interface.
uint32_t g_nextInstance = 1;
HCONV g_nextConversation = 1;
HSZ g_nextAtom = 1;

// The data of an execute while its callback runs.
struct TDdeData {
  std::string_view bytes;
};
// A data handle is the address of a TDdeData on ServeConversation's stack. DdeGetData looks the
// address up here before following it, so a handle kept after its callback, or used on another
// thread, gives 0 bytes and no stray read.
thread_local std::set<const TDdeData*> t_liveData;

std::shared_ptr<TInstance> FindInstance(uint32_t id) {
  std::lock_guard lock(g_mutex);
  const auto found = g_instances.find(id);
  return found == g_instances.end() ? nullptr : found->second;
}

std::shared_ptr<TConversation> FindConversation(HCONV id) {
  std::lock_guard lock(g_mutex);
  const auto found = g_conversations.find(id);
  return found == g_conversations.end() ? nullptr : found->second;
}

// Returns a copy, since the atom may be released as soon as the lock is gone. AddAtom takes no
// empty text, so an empty result means that the handle is unknown.
std::string AtomText(HSZ handle) {
  std::lock_guard lock(g_mutex);
  const auto found = g_atoms.find(handle);
  return found == g_atoms.end() ? std::string() : found->second.text;
}

// Finds or creates the atom and takes one reference for the instance. If "Viewer" is added first
// and "VIEWER" next, both calls return the same handle, the stored text stays "Viewer" and the
// count is 2. A NUL is refused because it separates the two names in a connect message.
HSZ AddAtom(TInstance& instance, std::string_view text) {
  if (text.empty() || text.size() > 255 || text.find('\0') != std::string_view::npos)
    return 0;
  std::lock_guard lock(g_mutex);
  const std::string key = Lower(text);
  auto found = g_atomsByText.find(key);
  HSZ handle;
  if (found == g_atomsByText.end()) {
    handle = g_nextAtom++;
    g_atomsByText[key] = handle;
    g_atoms[handle] = {std::string(text), 0};
  } else {
    handle = found->second;
  }
  ++g_atoms[handle].references;
  instance.handles.insert(handle);
  return handle;
}

// Gives back one reference, and only one that this instance holds, so an instance cannot free a
// string from under another. Handle 0 is never in the set, which lets callers pass it without a
// check.
bool ReleaseAtom(TInstance& instance, HSZ handle) {
  std::lock_guard lock(g_mutex);
  const auto held = instance.handles.find(handle);
  if (held == instance.handles.end())
    return false;
  // Erasing by iterator removes a single entry; erasing by value would drop all of the instance's
  // references to the handle while the atom's count fell by only one.
  instance.handles.erase(held);
  auto atom = g_atoms.find(handle);
  if (atom != g_atoms.end() && --atom->second.references <= 0) {
    g_atomsByText.erase(Lower(atom->second.text));
    g_atoms.erase(atom);
  }
  return true;
}

void ProcessPending(uint32_t instanceId);

// Every callback goes through here so that `busy` is right. Call it without g_mutex held: the
// callback may call any DDEML function, and those take the lock. With no callback set the result
// is 0, which refuses a connect and leaves an execute unprocessed.
HDDEDATA CallBack(const std::shared_ptr<TInstance>& instance, unsigned type, unsigned format, HCONV conversation,
                  HSZ hsz1, HSZ hsz2, HDDEDATA data, uintptr_t dw1) {
  if (!instance->callback)
    return 0;
  ++instance->busy;
  const HDDEDATA result = instance->callback(type, format, conversation, hsz1, hsz2, data, dw1, 0);
  --instance->busy;
  // Only the outermost callback schedules the work. `context` is null here when the callback has
  // uninitialised the instance.
  if (instance->busy == 0 && instance->context) {
    // Data that arrived while the callback ran waits in its socket: take it up from the event loop.
    const uint32_t id = instance->id;
    QTimer::singleShot(0, instance->context.get(), [id] { ProcessPending(id); });
  }
  return result;
}

// Takes the conversation out of the tables and closes its socket; its string handles go back. The socket is
// deleted at once unless a callback or a signal of it may still be running.
void Forget(const std::shared_ptr<TConversation>& conversation, bool deleteNow) {
  std::shared_ptr<TInstance> instance;
  {
    std::lock_guard lock(g_mutex);
    // Whoever removes the table entry does the cleanup; a second call for the same conversation,
    // perhaps from inside a callback, ends here.
    if (g_conversations.erase(conversation->id) == 0)
      return;
    const auto found = g_instances.find(conversation->instance);
    if (found != g_instances.end())
      instance = found->second;
  }
  // The pointer is cleared first, so that code further up the stack sees the conversation as
  // ended. The signals are cut before abort(), which would otherwise emit `disconnected` and lead
  // back into PartnerGone.
  if (QLocalSocket* socket = std::exchange(conversation->socket, nullptr)) {
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    socket->abort();
    if (deleteNow && (instance == nullptr || instance->busy == 0))
      delete socket;
    else
      socket->deleteLater();
  }
  // This must stay outside the locked block above: ReleaseAtom takes g_mutex itself, and a
  // std::mutex cannot be locked twice by one thread.
  if (instance)
    for (HSZ handle : conversation->handles)
      ReleaseAtom(*instance, handle);
  conversation->handles.clear();
}

// The partner is gone: the conversation is forgotten and, when it was set up, the callback is told.
void PartnerGone(HCONV id, bool deleteNow) {
  const auto conversation = FindConversation(id);
  if (!conversation)
    return;
  // A server whose callback has not accepted the connect has nothing to be told about, so such a
  // conversation vanishes silently.
  const bool tell = conversation->client || conversation->established;
  // Forgotten before the callback runs: the id passed with XTYP_DISCONNECT is only a label by
  // then, and DdeDisconnect on it returns false.
  Forget(conversation, deleteNow);
  if (const auto instance = FindInstance(conversation->instance); instance && tell)
    CallBack(instance, XTYP_DISCONNECT, 0, id, 0, 0, 0, 0);
}

// flush() starts the write at once instead of leaving it until control returns to the event loop.
void Send(QLocalSocket& socket, const std::string& message) {
  socket.write(message.data(), static_cast<qint64>(message.size()));
  socket.flush();
}

// Handles the messages that have arrived whole on a server's conversation, one at a time.
void ServeConversation(HCONV id) {
  // Everything is looked up anew on each pass because the callback of the previous message may
  // have ended the conversation or the instance. Returning with an incomplete message is fine: the
  // next readyRead comes back here.
  for (;;) {
    const auto conversation = FindConversation(id);
    if (!conversation || conversation->socket == nullptr)
      return;
    const auto instance = FindInstance(conversation->instance);
    if (!instance)
      return;
    QLocalSocket& socket = *conversation->socket;
    // Nothing is read while a callback runs, for instance one with a modal loop. The flag is
    // needed because readyRead is not repeated for data already waiting; ProcessPending picks the
    // conversation up later.
    if (instance->busy > 0) {
      conversation->pending = true;
      return;
    }
    conversation->pending = false;
    // Skips the data of a refused execute in pieces of at most 4096 bytes, so 20000 bytes take at
    // least five passes. Without this the remaining data would be read as headers.
    if (conversation->discard > 0) {
      char skipped[4096];
      const qint64 got =
          socket.read(skipped, static_cast<qint64>(std::min<uint64_t>(conversation->discard, sizeof skipped)));
      if (got <= 0)
        return;
      conversation->discard -= static_cast<uint64_t>(got);
      continue;
    }
    if (socket.bytesAvailable() < static_cast<qint64>(kDdeHeaderSize))
      return;
    // Peeked and not read, so that a message whose data is still on its way keeps its header in
    // the socket for the next attempt.
    const QByteArray head = socket.peek(kDdeHeaderSize);
    const TDdeHeader header = DdeReadHeader(std::string_view(head.constData(), kDdeHeaderSize));
    const bool connect = header.kind == kDdeConnectMessage;
    const bool execute = header.kind == kDdeExecuteMessage;
    // `connect == established` catches both wrong orders: an execute before the connect was
    // accepted (false == false) and a second connect afterwards (true == true).
    if ((!connect && !execute) || connect == conversation->established ||
        (connect && header.length > kDdeMaxConnectMessage)) {
      Forget(conversation, false); // not our protocol: the partner is dropped
      return;
    }
    // 8192 bytes still pass and 8193 are refused. The refusal is sent before the data is skipped,
    // and the conversation stays usable.
    if (execute && header.length > DDE_MAX_MESSAGE) {
      socket.read(kDdeHeaderSize);
      conversation->discard = header.length;
      Send(socket, DdeReplyMessage(DDE_FNOTPROCESSED));
      continue;
    }
    if (socket.bytesAvailable() < static_cast<qint64>(kDdeHeaderSize + header.length))
      return;
    socket.read(kDdeHeaderSize);
    const QByteArray payload = socket.read(header.length);
    if (connect) {
      const std::string names(payload.constData(), static_cast<size_t>(payload.size()));
      // "viewer", NUL, "doc" splits at 6 into service "viewer" and topic "doc". Without a NUL the
      // topic is empty, AddAtom returns 0 for it and the connect is refused.
      const size_t split = names.find('\0');
      const std::string service = names.substr(0, split);
      const std::string topic = split == std::string::npos ? std::string() : names.substr(split + 1);
      const HSZ serviceHandle =
          Lower(AtomText(conversation->registered)) == Lower(service) ? AddAtom(*instance, service) : 0;
      const HSZ topicHandle = serviceHandle ? AddAtom(*instance, topic) : 0;
      // Stored before the callback runs, so that Forget gives the handles back on every way out,
      // including a refusal.
      conversation->handles = {serviceHandle, topicHandle};
      conversation->service = serviceHandle;
      conversation->topic = topicHandle;
      // The conversation argument is 0 because the conversation is not yet set up; the callback
      // first learns its id from XTYP_CONNECT_CONFIRM.
      const bool accepted =
          topicHandle != 0 && CallBack(instance, XTYP_CONNECT, 0, 0, topicHandle, serviceHandle, 0, 0) != 0;
      // The callback may have uninitialised the instance, which takes the socket away. From here
      // on use conversation->socket, not the `socket` reference taken before the callback.
      if (conversation->socket == nullptr)
        return;
      if (!accepted) {
        Send(*conversation->socket, DdeReplyMessage(0));
        conversation->socket->disconnectFromServer();
        Forget(conversation, false);
        return;
      }
      conversation->established = true;
      // The reply goes out before the confirming callback, so the client's DdeConnect does not
      // wait for what the server does in it.
      Send(*conversation->socket, DdeReplyMessage(1));
      CallBack(instance, XTYP_CONNECT_CONFIRM, 0, id, topicHandle, serviceHandle, 0, 0);
    } else {
      // Only a view of `payload`, which lives until the end of this branch; a callback that wants
      // the command later must copy it with DdeGetData.
      const TDdeData data{std::string_view(payload.constData(), static_cast<size_t>(payload.size()))};
      t_liveData.insert(&data);
      const HDDEDATA flags =
          CallBack(instance, XTYP_EXECUTE, CF_TEXT, id, conversation->topic, 0, reinterpret_cast<HDDEDATA>(&data), 0);
      t_liveData.erase(&data);
      if (conversation->socket == nullptr)
        return;
      // Other bits of the callback's result are dropped: 0x8001 is sent as 0x8000.
      Send(*conversation->socket, DdeReplyMessage(static_cast<uint32_t>(flags & (DDE_FACK | DDE_FBUSY))));
    }
  }
}

// Collects the ids under the lock and serves them after it is released, because ServeConversation
// locks again and its callbacks can change the table. An id that has gone by its turn is simply
// not found.
void ProcessPending(uint32_t instanceId) {
  std::vector<HCONV> pending;
  {
    std::lock_guard lock(g_mutex);
    for (const auto& [id, conversation] : g_conversations)
      if (conversation->instance == instanceId && conversation->pending)
        pending.push_back(id);
  }
  for (HCONV id : pending)
    ServeConversation(id);
}

void AcceptConnections(uint32_t instanceId, HSZ service, QLocalServer* server) {
  while (QLocalSocket* socket = server->nextPendingConnection()) {
    if (!DdePeerIsSameUser(socket->socketDescriptor())) {
      socket->abort(); // another user's program: refused before it can say anything
      socket->deleteLater();
      continue;
    }
    auto conversation = std::make_shared<TConversation>();
    conversation->instance = instanceId;
    conversation->registered = service;
    conversation->socket = socket;
    // Must hold the largest accepted message whole, 8192 + 5 = 8197 bytes, since ServeConversation
    // waits until all of it is available.
    socket->setReadBufferSize(kReadBufferSize);
    {
      std::lock_guard lock(g_mutex);
      conversation->id = g_nextConversation++;
      g_conversations[conversation->id] = conversation;
    }
    const HCONV id = conversation->id;
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [id] { ServeConversation(id); });
    // Messages that arrived before the partner closed are served first, then the conversation is
    // dropped. The socket is still emitting this signal, so PartnerGone must not delete it at
    // once.
    QObject::connect(socket, &QLocalSocket::disconnected, socket, [id] {
      ServeConversation(id);
      PartnerGone(id, false);
    });
  }
}

// Returns false so that callers can fail in one statement; it converts to 0 for the functions that
// return handles. With no instance there is nowhere to keep the error.
bool SetError(const std::shared_ptr<TInstance>& instance, unsigned error) {
  if (instance)
    instance->lastError = error;
  return false;
}

// Waits for the server's reply on a client conversation; nullopt when none came in time.
std::optional<uint32_t> ReadReply(QLocalSocket& socket, int timeoutMs) {
  constexpr qint64 kReplySize = kDdeHeaderSize + 4;
  QElapsedTimer clock;
  // One clock for the whole wait, so a reply that arrives in pieces does not extend the time-out.
  clock.start();
  for (;;) {
    if (socket.bytesAvailable() >= static_cast<qint64>(kDdeHeaderSize)) {
      const QByteArray head = socket.peek(kDdeHeaderSize);
      const TDdeHeader header = DdeReadHeader(std::string_view(head.constData(), kDdeHeaderSize));
      // Another kind or length cannot be the awaited reply, and waiting longer would not change
      // that.
      if (header.kind != kDdeReplyMessage || header.length != 4)
        return std::nullopt;
      if (socket.bytesAvailable() >= kReplySize) {
        const QByteArray reply = socket.read(kReplySize);
        return DdeReadResult(std::string_view(reply.constData() + kDdeHeaderSize, 4));
      }
    }
    const qint64 left = timeoutMs - clock.elapsed();
    if (left <= 0)
      return std::nullopt;
    // False also when the server closed the socket; what it wrote before that is still read.
    if (!socket.waitForReadyRead(static_cast<int>(left)) && socket.bytesAvailable() < kReplySize)
      return std::nullopt;
  }
}

// Blocks until the socket has taken the whole message. As in ReadReply, the time limit covers all
// partial writes together.
bool WriteAll(QLocalSocket& socket, const std::string& message, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  if (socket.write(message.data(), static_cast<qint64>(message.size())) != static_cast<qint64>(message.size()))
    return false;
  while (socket.bytesToWrite() > 0) {
    const qint64 left = timeoutMs - clock.elapsed();
    if (left <= 0 || !socket.waitForBytesWritten(static_cast<int>(left)))
      return false;
  }
  return true;
}

} // namespace

unsigned DdeInitialize(uint32_t* idInst, PFNCALLBACK callback, uint32_t command, uint32_t reserved) {
  if (idInst == nullptr || *idInst != 0 || reserved != 0)
    return DMLERR_INVALIDPARAMETER;
  auto instance = std::make_shared<TInstance>();
  instance->callback = std::move(callback);
  instance->command = command;
  // A QObject belongs to the thread that creates it, which is why work queued through it by
  // CallBack runs on the thread that called DdeInitialize.
  instance->context = std::make_unique<QObject>();
  std::lock_guard lock(g_mutex);
  instance->id = g_nextInstance++;
  g_instances[instance->id] = instance;
  *idInst = instance->id;
  return DMLERR_NO_ERROR;
}

// Uses Forget and not PartnerGone, so the instance's own callback hears no XTYP_DISCONNECT for
// conversations it ends itself.
bool DdeUninitialize(uint32_t idInst) {
  const auto instance = FindInstance(idInst);
  if (!instance)
    return false;
  // Gathered first because Forget locks g_mutex and erases from the table being walked.
  std::vector<std::shared_ptr<TConversation>> conversations;
  {
    std::lock_guard lock(g_mutex);
    for (const auto& [id, conversation] : g_conversations)
      if (conversation->instance == idInst)
        conversations.push_back(conversation);
  }
  // Conversations go before the services: an accepted socket is a child of its QLocalServer and
  // would be deleted along with it. The instance is still in its table here, which Forget needs to
  // return the string handles.
  for (const auto& conversation : conversations)
    Forget(conversation, true);
  for (auto& [handle, server] : instance->services)
    server->close();
  if (instance->busy == 0) {
    instance->services.clear();
    instance->context.reset();
  } else {
    // Called from the instance's own callback: the objects whose signal may be running go later.
    for (auto& [handle, server] : instance->services)
      server.release()->deleteLater();
    instance->services.clear();
    instance->context.release()->deleteLater();
  }
  // Returns what is left, one reference per entry. ReleaseAtom cannot be used here, as the lock is
  // already held and it would change the set during the loop.
  std::lock_guard lock(g_mutex);
  for (HSZ handle : instance->handles) {
    auto atom = g_atoms.find(handle);
    if (atom != g_atoms.end() && --atom->second.references <= 0) {
      g_atomsByText.erase(Lower(atom->second.text));
      g_atoms.erase(atom);
    }
  }
  instance->handles.clear();
  g_instances.erase(idInst);
  return true;
}

// Reading the error clears it, so a second call in a row gives DMLERR_NO_ERROR.
unsigned DdeGetLastError(uint32_t idInst) {
  const auto instance = FindInstance(idInst);
  if (!instance)
    return DMLERR_DLL_NOT_INITIALIZED;
  return std::exchange(instance->lastError, DMLERR_NO_ERROR);
}

HSZ DdeCreateStringHandle(uint32_t idInst, const char* text, unsigned codePage) {
  const auto instance = FindInstance(idInst);
  if (!instance || text == nullptr || codePage != CP_WINANSI)
    return SetError(instance, DMLERR_INVALIDPARAMETER);
  // Each success adds a reference, even for a text already known; DdeFreeStringHandle gives back
  // one, DdeUninitialize the rest.
  const HSZ handle = AddAtom(*instance, text);
  if (handle == 0)
    SetError(instance, DMLERR_INVALIDPARAMETER);
  return handle;
}

bool DdeFreeStringHandle(uint32_t idInst, HSZ handle) {
  const auto instance = FindInstance(idInst);
  return instance && ReleaseAtom(*instance, handle);
}

HDDEDATA DdeNameService(uint32_t idInst, HSZ service, HSZ reserved, unsigned command) {
  const auto instance = FindInstance(idInst);
  if (!instance || (instance->command & APPCMD_CLIENTONLY) != 0 || reserved != 0)
    return SetError(instance, DMLERR_DLL_USAGE);
  if (command == DNS_UNREGISTER) {
    const auto found = instance->services.find(service);
    if (found == instance->services.end())
      return SetError(instance, DMLERR_INVALIDPARAMETER);
    found->second->close();
    if (instance->busy == 0)
      instance->services.erase(found);
    else {
      found->second.release()->deleteLater();
      instance->services.erase(found);
    }
    return 1;
  }
  if (command != DNS_REGISTER || instance->services.count(service) != 0)
    return SetError(instance, DMLERR_INVALIDPARAMETER);
  const auto path = DdeServiceSocketPath(AtomText(service));
  if (!path)
    return SetError(instance, DMLERR_SYS_ERROR);
  auto server = std::make_unique<QLocalServer>();
  server->setSocketOptions(QLocalServer::UserAccessOption);
  const QString name = QString::fromStdString(*path);
  // A socket that answers belongs to a running server; one that does not was left behind by a server that
  // is gone. (Listening alone would not tell: the socket is made aside and renamed into place.)
  {
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(1000))
      return SetError(instance, DMLERR_DLL_USAGE);
  }
  QLocalServer::removeServer(name);
  if (!server->listen(name))
    return SetError(instance, DMLERR_SYS_ERROR);
  QLocalServer* listening = server.get();
  QObject::connect(listening, &QLocalServer::newConnection, listening,
                   [idInst, service, listening] { AcceptConnections(idInst, service, listening); });
  // ServeConversation compares the name a client sends with the text of this handle, so the atom
  // must survive the program freeing its own reference. The same text gives the same handle, so
  // the result need not be kept.
  AddAtom(*instance, AtomText(service)); // the registration holds the service name
  instance->services[service] = std::move(server);
  return 1;
}

HCONV DdeConnect(uint32_t idInst, HSZ service, HSZ topic, const void* context) {
  const auto instance = FindInstance(idInst);
  const std::string serviceText = AtomText(service), topicText = AtomText(topic);
  if (!instance || context != nullptr || serviceText.empty() || topicText.empty())
    return SetError(instance, DMLERR_INVALIDPARAMETER);
  const auto path = DdeServiceSocketPath(serviceText);
  if (!path)
    return SetError(instance, DMLERR_NO_CONV_ESTABLISHED);
  auto socket = std::make_unique<QLocalSocket>();
  socket->connectToServer(QString::fromStdString(*path));
  // The order counts: the peer's user is checked before any name is sent to it. The NUL is
  // appended as a char; as a string literal it would add nothing.
  if (!socket->waitForConnected(kConnectTimeoutMs) || !DdePeerIsSameUser(socket->socketDescriptor()) ||
      !WriteAll(*socket, DdeMessage(kDdeConnectMessage, serviceText + '\0' + topicText), kConnectTimeoutMs))
    return SetError(instance, DMLERR_NO_CONV_ESTABLISHED);
  const auto accepted = ReadReply(*socket, kConnectTimeoutMs);
  if (!accepted || *accepted == 0)
    return SetError(instance, DMLERR_NO_CONV_ESTABLISHED);
  auto conversation = std::make_shared<TConversation>();
  conversation->instance = idInst;
  conversation->client = true;
  conversation->established = true;
  // The conversation takes its own references, so the caller may free its two handles right after
  // connecting.
  conversation->service = AddAtom(*instance, serviceText);
  conversation->topic = AddAtom(*instance, topicText);
  conversation->handles = {conversation->service, conversation->topic};
  // Until here the unique_ptr closes the socket on each failing path; from now on Forget is
  // responsible for it.
  conversation->socket = socket.release();
  {
    std::lock_guard lock(g_mutex);
    conversation->id = g_nextConversation++;
    g_conversations[conversation->id] = conversation;
  }
  // The handler below is queued so that a disconnect noticed during a blocking wait in
  // DdeClientTransaction does not take the conversation away in the middle of that call.
  const HCONV id = conversation->id;
  // Seen from the event loop: the next transaction then finds no conversation and the program reconnects.
  QObject::connect(
      conversation->socket, &QLocalSocket::disconnected, conversation->socket, [id] { PartnerGone(id, false); },
      Qt::QueuedConnection);
  return id;
}

// Works for either end. The partner notices the closed socket; the caller's own callback is not
// told.
bool DdeDisconnect(HCONV conversation) {
  const auto found = FindConversation(conversation);
  if (!found)
    return false;
  if (found->socket != nullptr)
    found->socket->disconnectFromServer();
  Forget(found, true);
  return true;
}

HDDEDATA DdeClientTransaction(const void* data, uint32_t length, HCONV conversation, HSZ item, unsigned format,
                              unsigned type, uint32_t timeout, uint32_t* result) {
  if (result != nullptr)
    *result = 0;
  const auto found = FindConversation(conversation);
  const auto instance = found ? FindInstance(found->instance) : nullptr;
  if (!instance || !found->client || found->socket == nullptr)
    return SetError(instance, DMLERR_NO_CONV_ESTABLISHED);
  if (type != XTYP_EXECUTE || timeout == TIMEOUT_ASYNC || (data == nullptr && length != 0))
    return SetError(instance, DMLERR_INVALIDPARAMETER);
  QLocalSocket& socket = *found->socket;
  // A server that has ended the conversation: the end shows on the socket now at the latest.
  if (socket.state() == QLocalSocket::ConnectedState)
    socket.waitForReadyRead(0);
  if (socket.state() != QLocalSocket::ConnectedState) {
    PartnerGone(conversation, true);
    return SetError(instance, DMLERR_NO_CONV_ESTABLISHED);
  }
  // A value above the int range would turn negative and expire at once: 0x80000000 becomes
  // 0x7FFFFFFF.
  const int timeoutMs = static_cast<int>(std::min<uint32_t>(timeout, 0x7FFFFFFF));
  const std::string message = DdeMessage(kDdeExecuteMessage, std::string_view(static_cast<const char*>(data), length));
  // Sending and waiting for the reply each get the full time-out.
  const bool written = WriteAll(socket, message, timeoutMs);
  const auto flags = written ? ReadReply(socket, timeoutMs) : std::nullopt;
  if (!flags) {
    // No answer in time, or the server went away: a late answer would be taken for the next one's, so the
    // conversation ends here.
    const bool died = socket.state() != QLocalSocket::ConnectedState;
    // `died` has to be worked out before this call, which closes the socket and can delete it;
    // `socket` must not be used afterwards.
    PartnerGone(conversation, true);
    return SetError(instance, died ? DMLERR_SERVER_DIED : DMLERR_EXECACKTIMEOUT);
  }
  if (result != nullptr)
    *result = *flags;
  // DDE_FACK decides: 0x8000 succeeds even with the busy bit set, 0x4000 alone gives DMLERR_BUSY
  // and 0 gives DMLERR_NOTPROCESSED. The conversation stays open in each case.
  if ((*flags & DDE_FACK) == 0)
    return SetError(instance, (*flags & DDE_FBUSY) != 0 ? DMLERR_BUSY : DMLERR_NOTPROCESSED);
  return 1;
}

uint32_t DdeGetData(HDDEDATA data, void* destination, uint32_t max, uint32_t offset) {
  const auto* live = reinterpret_cast<const TDdeData*>(data);
  if (t_liveData.count(live) == 0)
    return 0;
  const std::string_view bytes = live->bytes;
  if (destination == nullptr)
    return static_cast<uint32_t>(bytes.size());
  // Checked before the subtraction below, which would wrap round for an offset past the end. With
  // 10 bytes, offset 8 and max 100, 2 bytes are copied; no terminating NUL is added.
  if (offset >= bytes.size())
    return 0;
  const size_t count = std::min<size_t>(max, bytes.size() - offset);
  std::copy_n(bytes.data() + offset, count, static_cast<char*>(destination));
  return static_cast<uint32_t>(count);
}
