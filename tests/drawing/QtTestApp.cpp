// The drawing tests measure and paint text, which needs a running GUI application (offscreen).
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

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
  char m_name[16] = "test_drawing";
  char* m_argv[2] = {m_name, nullptr};
  std::unique_ptr<QGuiApplication> m_app;
};

[[maybe_unused]] ::testing::Environment* const QtEnvironment =
    ::testing::AddGlobalTestEnvironment(new TQtApplicationEnvironment);

} // namespace
