// The program started twice, as two processes: the second hands its files to the first and ends.
#include "platform/dde/Ddeml.h"

#include "common/DdeTestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <string>

namespace {

// The first program is a member so that TearDown can end it even when an ASSERT leaves the test
// early.
class DdeTwoProgramsTest : public TDdeRuntimeDir {
protected:
  // The caller owns the returned process and has to delete it.
  QProcess* Start(const QStringList& arguments) {
    auto* process = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both processes get the runtime directory of the fixture, so they look for each other there
    // and not in the one of the user's session.
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(m_runtime.string()));
    process->setProcessEnvironment(environment);
    // Makes a relative argument such as a.qvr mean the file in m_runtime.
    process->setWorkingDirectory(QString::fromStdString(m_runtime.string()));
    process->start(QString(QV_BIN_DIR) + "/qv_dde_program_stub", arguments);
    EXPECT_TRUE(process->waitForStarted(10000));
    return process;
  }
  void TearDown() override {
    if (m_first != nullptr && m_first->state() != QProcess::NotRunning) {
      m_first->kill();
      m_first->waitForFinished(10000);
    }
    delete m_first;
    TDdeRuntimeDir::TearDown();
  }
  // Reads the first program's output until it holds `text`.
  bool FirstPrints(const std::string& text) {
    // At most 100 waits of 100 ms, about ten seconds. What was read stays in m_output, because
    // reading takes it out of the process; text that came earlier is found without waiting.
    for (int tries = 0; tries < 100 && m_output.find(text) == std::string::npos; ++tries) {
      m_first->waitForReadyRead(100);
      m_output += m_first->readAllStandardOutput().toStdString();
    }
    return m_output.find(text) != std::string::npos;
  }

  QProcess* m_first = nullptr;
  std::string m_output;
};

TEST_F(DdeTwoProgramsTest, ASecondStartOpensItsFilesInTheFirstAndEnds) {
  m_first = Start({"serve"});
  ASSERT_TRUE(FirstPrints("ready\n"));

  QProcess* second = Start({"start", "a.qvr", "/scores/b (1).qvr"});
  ASSERT_TRUE(second->waitForFinished(20000));
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);
  delete second;

  // Files are handed over last first, so once a.qvr is printed the line for b (1).qvr has to be
  // there already.
  ASSERT_TRUE(FirstPrints("open " + (m_runtime / "a.qvr").string() + "\n"));
  EXPECT_NE(m_output.find("open /scores/b (1).qvr\n"), std::string::npos);

  // The Test command opens its file, then ends the first through its exit procedure.
  bool acknowledged = false;
  ASSERT_TRUE(RunClient([&] {
    uint32_t instance = 0;
    ASSERT_EQ(DdeInitialize(&instance, nullptr, APPCMD_CLIENTONLY, 0), DMLERR_NO_ERROR);
    const HCONV conversation = DdeConnect(instance, DdeCreateStringHandle(instance, "QVR95", CP_WINANSI),
                                          DdeCreateStringHandle(instance, "System", CP_WINANSI), nullptr);
    const std::string command = "[Test(/scores/t.qvr)]";
    acknowledged = DdeClientTransaction(command.c_str(), static_cast<uint32_t>(command.size() + 1), conversation, 0,
                                        CF_TEXT, XTYP_EXECUTE, 10000, nullptr) != 0;
    DdeUninitialize(instance);
  }));
  EXPECT_TRUE(acknowledged);
  ASSERT_TRUE(m_first->waitForFinished(20000));
  EXPECT_EQ(m_first->exitCode(), 0);
  // Fetches what the program printed between the last read and its end.
  m_output += m_first->readAllStandardOutput().toStdString();
  EXPECT_NE(m_output.find("open /scores/t.qvr\nexit procedure\n"), std::string::npos) << m_output;
}

TEST_F(DdeTwoProgramsTest, WithNoProgramRunningTheSecondStartsItself) {
  QProcess* alone = Start({"start", "a.qvr"});
  ASSERT_TRUE(alone->waitForFinished(20000));
  // The stub ends with 2 when nobody took its files, and with 0 after a hand-over as in the test
  // above.
  EXPECT_EQ(alone->exitCode(), 2);
  EXPECT_EQ(alone->readAllStandardOutput().toStdString(), "started\n");
  delete alone;
}

} // namespace
