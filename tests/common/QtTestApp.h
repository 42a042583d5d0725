// Measuring and painting text, and the Qt event loop, need one GUI application for the whole test
// program (offscreen under ctest); tests never make their own. Include this
// header from one source of a test program to start one for the whole run.
#pragma once

#include <QGuiApplication>
#include <gtest/gtest.h>
#include <memory>

class TQtApplicationEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (QCoreApplication::instance() == nullptr) {
      m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
    }
  }
  void TearDown() override { m_app.reset(); }

private:
  int m_argc = 1;
  char m_name[8] = "qvtest";
  char* m_argv[2] = {m_name, nullptr};
  std::unique_ptr<QGuiApplication> m_app;
};

inline ::testing::Environment* const QtApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new TQtApplicationEnvironment);
