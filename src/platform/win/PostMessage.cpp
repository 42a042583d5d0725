/*
 * Keeps one process-wide registry from window id to receiver and owning queue, and moves messages
 * through it. PostMessage looks the id up and appends to that queue, Pump takes the queued batch
 * and calls the receivers, and SendMessage calls the receiver directly. PostMessage takes the
 * registry's mutex and then the queue's, so code holding a queue's mutex must not go on to take
 * the registry's. Receivers run with neither held. TQtMessagePump ties a queue to a Qt event loop
 * by installing its wake-up.
 */
#include "platform/win/PostMessage.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <map>

namespace {

struct TWindow {
  TPostedMessageQueue* queue;
  TMessageReceiver receiver;
};

// Every registered window, whichever queue it belongs to.
struct TWindowRegistry {
  std::mutex mutex;
  std::map<HWND, std::shared_ptr<TWindow>> windows;
  HWND next = 0;
};

TWindowRegistry& Registry() {
  static TWindowRegistry registry;
  return registry;
}

} // namespace

TPostedMessageQueue::TPostedMessageQueue() = default;

TPostedMessageQueue::~TPostedMessageQueue() {
  auto& registry = Registry();
  std::lock_guard lock(registry.mutex);
  for (auto it = registry.windows.begin(); it != registry.windows.end();)
    it = it->second->queue == this ? registry.windows.erase(it) : std::next(it);
}

HWND TPostedMessageQueue::Register(TMessageReceiver receiver) {
  auto& registry = Registry();
  std::lock_guard lock(registry.mutex);
  HWND id;
  do {
    // The 32-bit counter can wrap around; 0 and ids still in use are then skipped.
    id = ++registry.next;
  } while (id == 0 || registry.windows.count(id));
  registry.windows[id] = std::make_shared<TWindow>(TWindow{this, std::move(receiver)});
  return id;
}

void TPostedMessageQueue::Unregister(HWND window) {
  auto& registry = Registry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.windows.find(window);
  if (it != registry.windows.end() && it->second->queue == this)
    registry.windows.erase(it);
}

void TPostedMessageQueue::SetWakeUp(std::function<void()> wakeUp) {
  std::lock_guard lock(m_mutex);
  m_wakeUp = std::move(wakeUp);
}

void TPostedMessageQueue::Push(const TPosted& posted) {
  // A copy, so that the callback runs after m_mutex is released.
  std::function<void()> wakeUp;
  {
    std::lock_guard lock(m_mutex);
    // One Pump takes the whole queue, so only the first message needs a wake-up: three posts in a
    // row ask for one.
    const bool wasEmpty = m_queue.empty();
    m_queue.push_back(posted);
    if (wasEmpty)
      wakeUp = m_wakeUp;
  }
  if (wakeUp)
    wakeUp();
}

int TPostedMessageQueue::Pump() {
  std::deque<TPosted> batch;
  {
    std::lock_guard lock(m_mutex);
    // The swap leaves the queue empty, so a message that a receiver posts during delivery triggers
    // a fresh wake-up and waits for the next Pump.
    batch.swap(m_queue);
  }
  int delivered = 0;
  auto& registry = Registry();
  for (const TPosted& posted : batch) {
    // Looked up anew for each message, as an earlier receiver may have unregistered the window.
    // The shared pointer keeps the receiver alive through its call even if it unregisters itself.
    std::shared_ptr<TWindow> window;
    {
      std::lock_guard lock(registry.mutex);
      auto it = registry.windows.find(posted.window);
      if (it != registry.windows.end() && it->second->queue == this)
        window = it->second;
    }
    if (!window)
      continue; // unregistered since it was posted
    window->receiver(posted.message, posted.wParam, posted.lParam);
    ++delivered;
  }
  return delivered;
}

bool PostMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam) {
  auto& registry = Registry();
  TPostedMessageQueue* queue;
  {
    std::lock_guard lock(registry.mutex);
    auto it = registry.windows.find(window);
    if (it == registry.windows.end())
      return false;
    queue = it->second->queue;
    // Pushing under the registry lock keeps the queue alive: its destructor takes the same lock first.
    queue->Push({window, message, wParam, lParam});
  }
  return true;
}

bool SendMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam) {
  auto& registry = Registry();
  std::shared_ptr<TWindow> target;
  {
    std::lock_guard lock(registry.mutex);
    auto it = registry.windows.find(window);
    if (it == registry.windows.end())
      return false;
    target = it->second;
  }
  // Outside the lock: the receiver may post, send, register or unregister.
  target->receiver(message, wParam, lParam);
  return true;
}

// The link outlives the pump when a wake-up is still queued in Qt; it then finds no queue and does nothing.
struct TQtMessagePump::TLink {
  std::recursive_mutex mutex; // a receiver may destroy the pump from inside Pump
  TPostedMessageQueue* queue;
  QPointer<QObject> context;
};

TQtMessagePump::TQtMessagePump(TPostedMessageQueue& queue, QObject* context)
    : m_queue(queue), m_link(std::make_shared<TLink>()) {
  m_link->queue = &queue;
  m_link->context = context;
  std::weak_ptr<TLink> weak = m_link;
  queue.SetWakeUp([weak, guard = QPointer<QObject>(context)] {
    if (!guard)
      return;
    QMetaObject::invokeMethod(
        guard.data(),
        [weak] {
          if (auto link = weak.lock()) {
            // Held throughout Pump, so a pump being destroyed on another thread waits until the
            // delivery has ended.
            std::lock_guard lock(link->mutex);
            if (link->queue)
              link->queue->Pump();
          }
        },
        Qt::QueuedConnection);
  });
}

TQtMessagePump::~TQtMessagePump() {
  // Stops new wake-ups first; clearing the link then turns those already queued in Qt into no-ops.
  // The queue is used here, so it must outlive the pump.
  m_queue.SetWakeUp({});
  std::lock_guard lock(m_link->mutex);
  m_link->queue = nullptr;
}
