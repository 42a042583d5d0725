// The program qvr started offscreen with a score, as a user starts it: it serves the DDE service "QVR" (not
// the other editor's), plays through libqvmidi.so with the 3-D controls library loaded, and, ended by the
// DDE Test command, saves the history and the last directory it read through the short keys under both key
// families.
#include "platform/dde/Ddeml.h"

#include "common/QtTestApp.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The value of `key` in the section of an ini text, or nothing.
std::optional<std::string> IniValue(const std::string& ini, const std::string& section, const std::string& key) {
  std::istringstream in(ini);
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.front() == '[')
      inSection = line == "[" + section + "]";
    else if (inSection && line.rfind(key + "=", 0) == 0)
      return line.substr(key.size() + 1);
  }
  return std::nullopt;
}

// A DDE client of this test.
class TClient {
public:
  TClient() {
    if (DdeInitialize(&m_instance, nullptr, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR)
      m_instance = 0;
  }
  ~TClient() {
    if (m_conversation)
      DdeDisconnect(m_conversation);
    if (m_instance)
      DdeUninitialize(m_instance);
  }
  bool Connect(const char* service) {
    if (m_conversation)
      DdeDisconnect(m_conversation);
    m_conversation = DdeConnect(m_instance, DdeCreateStringHandle(m_instance, service, CP_WINANSI),
                                DdeCreateStringHandle(m_instance, "System", CP_WINANSI), nullptr);
    return m_conversation != 0;
  }
  bool Execute(const std::string& command) {
    return DdeClientTransaction(command.c_str(), static_cast<uint32_t>(command.size() + 1), m_conversation, 0, CF_TEXT,
                                XTYP_EXECUTE, 10000, nullptr) != 0;
  }

private:
  uint32_t m_instance = 0;
  HCONV m_conversation = 0;
};

class QvrProgram : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-qvr-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
    std::filesystem::create_directories(m_dir / "config");
    std::filesystem::create_directories(m_dir / "runtime");
    std::filesystem::permissions(m_dir / "runtime", std::filesystem::perms::owner_all);
    // The ports open only while playing: no sound device is touched.
    std::ofstream(m_dir / "config" / "QVR.INI") << "[Quavermark Composer Options]\nMidiPortUsage=1\n";
    ::setenv("XDG_RUNTIME_DIR", (m_dir / "runtime").c_str(), 1);
  }
  void TearDown() override {
    if (m_program.state() != QProcess::NotRunning) {
      m_program.kill();
      m_program.waitForFinished(10000);
    }
    ::unsetenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }
  std::string Score(const char* name) {
    const std::filesystem::path to = m_dir / name;
    std::filesystem::copy_file(std::filesystem::path(QV_FIXTURE_DIR) / "scores/all-kinds.qvr", to);
    return to.string();
  }
  void Start(const std::vector<std::string>& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QV_CONFIG_DIR", QString::fromStdString((m_dir / "config").string()));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString((m_dir / "runtime").string()));
    m_program.setProcessEnvironment(environment);
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList list;
    for (const std::string& a : arguments)
      list << QString::fromStdString(a);
    m_program.start(QV_BIN_DIR "/qvr", list);
    ASSERT_TRUE(m_program.waitForStarted(10000));
  }
  // Connects to the program's DDE service once it serves it (the start under the sanitizers is slow).
  bool ConnectWhenServed(TClient& client) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until && m_program.state() == QProcess::Running) {
      if (client.Connect("QVR"))
        return true;
      QThread::msleep(100);
    }
    return false;
  }
  std::string Maps() const { return ReadWhole("/proc/" + std::to_string(m_program.processId()) + "/maps"); }

  std::filesystem::path m_dir;
  QProcess m_program;
};

TEST_F(QvrProgram, StartsWithAScoreServesQvrLoadsItsLibrariesAndSavesBothKeyFamilies) {
  const std::string first = Score("first.qvr");
  const std::string second = Score("second.qvr");
  // A history and last directory as the 32-bit editor leaves them: long paths under their own keys.
  std::ofstream(m_dir / "config" / "QVR.INI", std::ios::app)
      << "[Quavermark Composer Data]\nFTHistory1=Minuet\nFHistory1=" << first
      << "\nF32BitHistory1=/home/user/a long folder name/Minuet in G.qvr\nLastDirectory=" << m_dir.string()
      << "\nLastDirectory32=/home/user/a long folder name\n";
  Start({first});
  TClient client;
  ASSERT_TRUE(ConnectWhenServed(client)) << "the program does not serve \"QVR\"";
  TClient other;
  EXPECT_FALSE(other.Connect("QVR95")) << "only the 16-bit service name is served";

  const std::string maps = Maps();
  EXPECT_NE(maps.find("/libqvmidi.so"), std::string::npos) << "the 16-bit player library is loaded";
  EXPECT_EQ(maps.find("/libqvmidi95.so"), std::string::npos);
  EXPECT_NE(maps.find("/libctl3dv2.so"), std::string::npos) << "the 3-D controls library is loaded";

  // Test opens the file, then ends the program, which saves its options.
  EXPECT_TRUE(client.Execute("[Test(" + second + ")]"));
  ASSERT_TRUE(m_program.waitForFinished(60000));
  EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(m_program.exitCode(), 0);

  const std::string ini = ReadWhole(m_dir / "config" / "QVR.INI");
  const char* data = "Quavermark Composer Data";
  // Both scores were open at exit, so both closed into the history: the first one moved up from the entry
  // read through its short key (the long 32-bit path was not read in its place), and nothing else is left.
  // Each entry is written under both key families.
  std::set<std::string> paths;
  for (const char* n : {"1", "2"}) {
    const auto path = IniValue(ini, data, std::string("FHistory") + n);
    ASSERT_TRUE(path.has_value()) << ini;
    paths.insert(*path);
    EXPECT_EQ(IniValue(ini, data, std::string("F32BitHistory") + n), path);
  }
  EXPECT_EQ(paths, (std::set<std::string>{first, second})) << ini;
  EXPECT_EQ(IniValue(ini, data, "FHistory3").value_or(""), "") << ini;
  EXPECT_EQ(ini.find("a long folder name/Minuet"), std::string::npos) << ini;
  EXPECT_EQ(IniValue(ini, data, "LastDirectory"), m_dir.string());
  EXPECT_EQ(IniValue(ini, data, "LastDirectory32"), m_dir.string());
}

} // namespace
