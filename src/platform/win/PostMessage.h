// Posted window messages: PostMessage to a window id from any thread, delivered in order on the thread
// that pumps the receiving window's queue; SendMessage delivers one at once on the calling thread.
//
// A receiver registers a window id on a message queue. A queue is pumped by hand (Pump) or, attached to a
// QObject with TQtMessagePump, through that object's Qt event loop. The player library's timer thread
// reaches the editor only this way.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QObject;

using HWND = uint32_t; // 32 bits: window ids travel in fixed-layout records
using WPARAM = uintptr_t;
using LPARAM = intptr_t;

inline constexpr unsigned WM_USER = 0x400;

using TMessageReceiver = std::function<void(unsigned message, WPARAM wParam, LPARAM lParam)>;

class TPostedMessageQueue {
public:
  TPostedMessageQueue();
  // Unregisters every window of the queue; messages still queued for them are dropped.
  ~TPostedMessageQueue();
  TPostedMessageQueue(const TPostedMessageQueue&) = delete;
  TPostedMessageQueue& operator=(const TPostedMessageQueue&) = delete;

  // A new window id, never 0, whose messages this queue delivers to the receiver.
  HWND Register(TMessageReceiver receiver);
  // Messages already queued for the window are dropped when their turn comes.
  void Unregister(HWND window);
  // Delivers the messages queued so far, oldest first, on the calling thread; returns how many. A message
  // posted while it runs waits for the next Pump.
  int Pump();
  // Called, on the posting thread, when a message arrives at an empty queue. It only arranges for a
  // Pump on the queue's own thread; it must not pump or post itself.
  void SetWakeUp(std::function<void()> wakeUp);

  struct TPosted {
    HWND window;
    unsigned message;
    WPARAM wParam;
    LPARAM lParam;
  };

private:
  friend bool PostMessage(HWND, unsigned, WPARAM, LPARAM);
  void Push(const TPosted& posted);

  std::mutex m_mutex;
  std::deque<TPosted> m_queue;
  std::function<void()> m_wakeUp;
};

// Queues the message for the window; false when no queue has the window. Safe from any thread.
bool PostMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);
// Delivers the message to the window's receiver at once, on the calling thread, and returns once it has
// been handled; false when no queue has the window. Messages already posted to the window stay queued. Call
// it on the thread that pumps the window's queue, as the window's own code runs there.
bool SendMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);

// Pumps a queue on the Qt event loop of the context object's thread. Detaches when destroyed.
class TQtMessagePump {
public:
  TQtMessagePump(TPostedMessageQueue& queue, QObject* context);
  ~TQtMessagePump();
  TQtMessagePump(const TQtMessagePump&) = delete;
  TQtMessagePump& operator=(const TQtMessagePump&) = delete;

private:
  struct TLink;
  TPostedMessageQueue& m_queue;
  std::shared_ptr<TLink> m_link;
};
