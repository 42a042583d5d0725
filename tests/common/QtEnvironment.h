// One Qt application object for a whole test program, made before the first test and ended after the
// last (offscreen under ctest); tests never make their own.
#pragma once

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

template <class TApp> class TQtEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (QCoreApplication::instance() == nullptr) {
      m_app = std::make_unique<TApp>(m_argc, m_argv);
    }
  }
  void TearDown() override { m_app.reset(); }

private:
  int m_argc = 1;
  char m_name[8] = "qvtest";
  char* m_argv[2] = {m_name, nullptr};
  std::unique_ptr<TApp> m_app;
};
