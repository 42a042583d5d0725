// One QApplication for the shell's tests (offscreen under ctest).
#pragma once

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

// Makes a QApplication only if none exists yet. The argument count and array are members because
// QApplication keeps referring to them for as long as it lives.
class TShellTestEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (!QCoreApplication::instance())
      m_app = std::make_unique<QApplication>(m_argc, m_argv);
  }
  void TearDown() override { m_app.reset(); }

private:
  int m_argc = 1;
  char m_name[8] = "qvtest";
  char* m_argv[2] = {m_name, nullptr};
  std::unique_ptr<QApplication> m_app;
};
