// Measuring and painting text, and the Qt event loop, need one GUI application for the whole test
// program (offscreen under ctest); tests never make their own. Include this
// header from one source of a test program to start one for the whole run (QtWidgetsTestApp.h instead
// where the program makes widgets).
#pragma once

#include <QGuiApplication>
#include <gtest/gtest.h>
#include <memory>

template <typename TApplication> class TQtApplicationEnvironmentOf : public ::testing::Environment {
public:
  void SetUp() override {
    if (QCoreApplication::instance() == nullptr) {
      m_app = std::make_unique<TApplication>(m_argc, m_argv);
    }
  }
  void TearDown() override { m_app.reset(); }

private:
  int m_argc = 1;
  char m_name[8] = "qvtest";
  char* m_argv[2] = {m_name, nullptr};
  std::unique_ptr<TApplication> m_app;
};

#ifndef QV_TEST_APPLICATION
#define QV_TEST_APPLICATION QGuiApplication
#endif

using TQtApplicationEnvironment = TQtApplicationEnvironmentOf<QV_TEST_APPLICATION>;

inline ::testing::Environment* const QtApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new TQtApplicationEnvironment);
