// Internal: the event filter that turns a window's Qt events into its handler calls.
#pragma once

#include <QObject>

class QEvent;
class TWindow;

class TWindowBridge : public QObject {
public:
  explicit TWindowBridge(TWindow& window) : m_window(window) {}
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool Key(QEvent* event, bool down);
  bool Mouse(QEvent* event);
  TWindow& m_window;
};

// The queue that delivers the windows' posted messages on the UI thread.
class TPostedMessageQueue;
TPostedMessageQueue& WindowMessageQueue();
