// DDE tests: a private runtime directory per test ($XDG_RUNTIME_DIR, so the sockets of one test never meet
// another's), and a client run on a thread of its own while the test's thread serves from its event loop.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

class TDdeRuntimeDir : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-dde-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_runtime = pattern;
    ::setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(m_runtime, ignored);
  }

  std::filesystem::path m_runtime;
};

// Runs `client` on a new thread while this thread's event loop runs (the server's side); returns when the
// client has finished, false when it took longer than the limit.
inline bool RunClient(const std::function<void()>& client, int limitMs = 30000) {
  QThread* thread = QThread::create(client);
  QEventLoop loop;
  QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
  thread->start();
  loop.exec();
  const bool finished = thread->wait(limitMs);
  delete thread;
  return finished;
}

// Runs this thread's event loop until `done` holds or the limit passes; returns `done()`.
inline bool ProcessEventsUntil(const std::function<bool()>& done, int limitMs = 5000) {
  for (int waited = 0; waited < limitMs; waited += 10) {
    if (done())
      return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(10);
  }
  return false;
}
