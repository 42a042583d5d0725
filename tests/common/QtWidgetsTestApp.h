// One widgets application (QApplication) for the whole test program, for tests of windows and dialogs,
// and helpers that run its event loop. Include it from the sources that need it; it starts the
// application once for the whole run.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

#include "common/QtEnvironment.h"

inline ::testing::Environment* const QtWidgetsEnvironment =
    ::testing::AddGlobalTestEnvironment(new TQtEnvironment<QApplication>);

// Runs the event loop for the time given (it blocks while the queue is empty, as the program's loop does).
inline void RunEventLoopFor(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs the event loop until the condition holds or the time is up; returns the condition.
inline bool RunEventLoopUntil(const std::function<bool()>& condition, int milliseconds = 2000) {
  QElapsedTimer clock;
  clock.start();
  while (!condition() && clock.elapsed() < milliseconds)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return condition();
}
