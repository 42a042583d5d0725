// The desktop entry and the score file type as the install target puts them in place: installed into a
// fresh prefix, the entry starts "qvr95" with the files, and the file type database found there names
// score files by their extension (any letter case) and by the maker mark they start with.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QMimeDatabase>
#include <QProcess>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace {

const char* const ScoreType = "application/x-quavermark-score";

class DesktopEntry : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-install-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_prefix = pattern;
    QProcess install;
    install.start(QV_CMAKE_COMMAND, {"--install", QV_BUILD_DIR, "--component", "desktop", "--prefix",
                                     QString::fromStdString(m_prefix.string())});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(0, install.exitCode()) << install.readAllStandardError().toStdString();
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(m_prefix, ignored);
  }
  std::filesystem::path m_prefix;
};

// The keys of the entry's "[Desktop Entry]" group.
std::map<std::string, std::string> ReadDesktopEntry(const std::filesystem::path& file) {
  std::map<std::string, std::string> keys;
  std::ifstream in(file);
  std::string line;
  bool inGroup = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '[')
      inGroup = line == "[Desktop Entry]";
    else if (const size_t equals = line.find('='); inGroup && equals != std::string::npos)
      keys[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return keys;
}

} // namespace

TEST_F(DesktopEntry, StartsTheProgramWithTheFilesAndClaimsScoreFiles) {
  const std::filesystem::path entry = m_prefix / "share/applications/qvr95.desktop";
  ASSERT_TRUE(std::filesystem::exists(entry));
  const auto keys = ReadDesktopEntry(entry);
  EXPECT_EQ("Application", keys.at("Type"));
  EXPECT_EQ("Quavermark Composer", keys.at("Name"));
  // %F: every chosen file as a path, so one start can hand them all to the running program.
  EXPECT_EQ("qvr95 %F", keys.at("Exec"));
  EXPECT_EQ("false", keys.at("Terminal"));
  EXPECT_EQ(std::string(ScoreType) + ";", keys.at("MimeType"));
}

TEST_F(DesktopEntry, TheFileTypeNamesScoresByExtensionAndByTheirMakerMark) {
  ASSERT_TRUE(std::filesystem::exists(m_prefix / "share/mime/packages/quavermark-composer.xml"));
  // The type database of the new prefix alone (read the first time the database is used in this process).
  const std::string share = (m_prefix / "share").string();
  ::setenv("XDG_DATA_DIRS", share.c_str(), 1);
  ::setenv("XDG_DATA_HOME", share.c_str(), 1);
  QMimeDatabase types;
  for (const char* name : {"song.qvr", "SONG.QVR", "old.QMX", "old.qmx"})
    EXPECT_EQ(ScoreType, types.mimeTypeForFile(name, QMimeDatabase::MatchExtension).name().toStdString()) << name;
  EXPECT_NE(ScoreType, types.mimeTypeForFile("song.mid", QMimeDatabase::MatchExtension).name().toStdString());

  const QByteArray score("[Quavermark Cadenzo]\0\0\0[Quavermark Composer]\0", 44);
  EXPECT_EQ(ScoreType, types.mimeTypeForData(score).name().toStdString());
  EXPECT_NE(ScoreType, types.mimeTypeForData(QByteArray("[Quavermark Cadenz]\0", 20)).name().toStdString());
}
