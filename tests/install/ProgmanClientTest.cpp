/*
 * Runs a TProgmanClient against a TProgmanServer held by the same fixture, which writes its menu
 * files under a temporary directory. A command goes from Execute() over the conversation to the
 * server's TDesktopMenuShell, and the tests then look at the return value, the files and the boxes
 * that m_host recorded. The client must be initialized before it can connect, which SetUp() does,
 * while each test decides when the server starts, if at all.
 */
#include "install/ProgmanClient.h"

#include "install/ProgmanServer.h"

#define QV_TEST_APPLICATION QCoreApplication
#include "common/DdeTestSupport.h"
#include "common/QtTestApp.h"
#include "install/InstallTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Boxes are recorded and answered with OK.
class TRecordingInstallHost : public TInstallHost {
public:
  struct TBox {
    std::string text, title;
    TBoxIcon icon;
  };
  TBoxAnswer MessageBox(const std::string& text, const std::string& title, TBoxButtons, TBoxIcon icon) override {
    boxes.push_back({text, title, icon});
    return TBoxAnswer::Ok;
  }
  std::vector<TBox> boxes;
};

// Initialize() has to succeed with no server running yet; if it fails, gtest skips the test body.
// The members depend on their order: m_dir comes first because m_progman's paths are built from
// it, and m_host comes before the client that is given it.
class ProgmanClientTest : public TDdeRuntimeDir {
protected:
  void SetUp() override {
    TDdeRuntimeDir::SetUp();
    WriteWhole(Install() / "qvr95", "#!/bin/sh\n");
    fs::permissions(Install() / "qvr95", fs::perms(0755));
    ASSERT_TRUE(m_client.Initialize());
  }
  fs::path Install() const { return m_dir.Path() / "opt" / "qvr"; }
  fs::path Apps() const { return m_dir.Path() / "applications"; }
  fs::path Dirs() const { return m_dir.Path() / "desktop-directories"; }
  fs::path Menus() const { return m_dir.Path() / "menus" / "applications-merged"; }
  // Takes the item's name as file names carry it, lower case with hyphens: "quavermark-composer"
  // gives quavermark-quavermark-composer_quavermark-composer.desktop, with the group before the
  // underscore and the item after it.
  fs::path ItemFile(const std::string& item) const {
    return Apps() / ("quavermark-quavermark-composer_" + item + ".desktop");
  }

  TTempDirectory m_dir;
  TProgmanServer m_progman{TDesktopMenuShell(Apps(), Dirs(), Menus())};
  TRecordingInstallHost m_host;
  TProgmanClient m_client{m_host, "Quavermark Composer Setup"};
};

TEST_F(ProgmanClientTest, TheInstallersAndUninstallersCommandsMakeAndRemoveTheMenu) {
  ASSERT_TRUE(m_progman.Start());
  const std::string group = "Quavermark Composer";
  EXPECT_TRUE(m_client.Execute("[CreateGroup(" + group + ")]"));
  EXPECT_TRUE(m_client.Execute("[ShowGroup(" + group + ",1)]"));
  // Nothing has been added yet, so this removes an item that is not there, and it must still
  // succeed.
  EXPECT_TRUE(m_client.Execute("[DeleteItem(Quavermark Composer)]"));
  EXPECT_TRUE(m_client.Execute("[AddItem(" + (Install() / "qvr95").string() + ",Quavermark Composer)]"));
  EXPECT_EQ(ReadWhole(ItemFile("quavermark-composer")),
            "[Desktop Entry]\nType=Application\nName=Quavermark Composer\nExec=\"" + (Install() / "qvr95").string() +
                "\"\nCategories=X-Quavermark-quavermark-composer;\n");
  EXPECT_TRUE(fs::exists(Menus() / "quavermark-quavermark-composer.menu"));
  EXPECT_TRUE(fs::exists(Dirs() / "quavermark-quavermark-composer.directory"));

  // A command Program Manager does not know is refused, without a box.
  EXPECT_FALSE(m_client.Execute("[Reboot()]"));

  EXPECT_TRUE(m_client.Execute("[DeleteItem(Quavermark Composer)]"));
  EXPECT_FALSE(fs::exists(ItemFile("quavermark-composer")));
  EXPECT_TRUE(m_client.Execute("[ShowGroup(" + group + ",0)]"));
  EXPECT_TRUE(m_client.Execute("[DeleteGroup(" + group + ")]"));
  EXPECT_FALSE(fs::exists(Menus() / "quavermark-quavermark-composer.menu"));
  EXPECT_FALSE(fs::exists(Dirs() / "quavermark-quavermark-composer.directory"));
  EXPECT_TRUE(m_host.boxes.empty());
}

// Program Manager ends the conversation (here: it is restarted); the next command connects again, whether
// the program's event loop saw the end first or the command finds it.
class ProgmanReconnectTest : public ProgmanClientTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ProgmanReconnectTest, ACommandAfterADisconnectReconnectsFirst) {
  const bool eventLoopRuns = GetParam();
  ASSERT_TRUE(m_progman.Start());
  ASSERT_TRUE(m_client.Execute("[CreateGroup(Quavermark Composer)]"));
  const HCONV first = m_client.Conversation();
  ASSERT_NE(first, 0u);
  m_progman.Stop();
  ASSERT_TRUE(m_progman.Start());
  // With true the client has already dropped its handle when the next command comes; with false no
  // events are processed here, and Execute() itself has to deal with the ended conversation.
  if (eventLoopRuns)
    EXPECT_TRUE(ProcessEventsUntil([&] { return m_client.Conversation() == 0; }));
  // No group is named after the restart, yet the item must land in the one created before it, as
  // its file name shows.
  EXPECT_TRUE(m_client.Execute("[AddItem(" + (Install() / "qvr95").string() + ",Quavermark Composer)]"));
  EXPECT_NE(m_client.Conversation(), 0u);
  // The old handle is non-zero too, so it takes a different one to show that a new conversation
  // was opened.
  EXPECT_NE(m_client.Conversation(), first);
  EXPECT_TRUE(fs::exists(ItemFile("quavermark-composer")));
  EXPECT_TRUE(m_host.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Both, ProgmanReconnectTest, ::testing::Bool());

TEST_F(ProgmanClientTest, WithoutProgramManagerEachCommandSaysSoAndALaterOneConnects) {
  EXPECT_FALSE(m_client.Execute("[CreateGroup(Quavermark Composer)]"));
  EXPECT_FALSE(m_client.Execute("[ShowGroup(Quavermark Composer,1)]"));
  // One box for each failed command. Any other count ends the test here, since the lines below
  // index the list.
  ASSERT_EQ(m_host.boxes.size(), 2u);
  EXPECT_EQ(m_host.boxes[0].text, "Unable to start conversation.\nMake sure PROGMAN is running.");
  EXPECT_EQ(m_host.boxes[0].title, "Quavermark Composer Setup");
  EXPECT_EQ(m_host.boxes[0].icon, TBoxIcon::Error);

  ASSERT_TRUE(m_progman.Start());
  EXPECT_TRUE(m_client.Execute("[CreateGroup(Quavermark Composer)]"));
  EXPECT_EQ(m_host.boxes.size(), 2u);
}

// The server keeps running throughout, so the refused command in the middle fails for want of an
// instance, and the group created before the disconnect can still be shown afterwards.
TEST_F(ProgmanClientTest, DisconnectEndsTheConversationAndTheInstance) {
  ASSERT_TRUE(m_progman.Start());
  ASSERT_TRUE(m_client.Execute("[CreateGroup(Quavermark Composer)]"));
  m_client.Disconnect();
  EXPECT_EQ(m_client.Conversation(), 0u);
  // Without an instance nothing connects; a new one works.
  EXPECT_FALSE(m_client.Execute("[ShowGroup(Quavermark Composer,1)]"));
  ASSERT_TRUE(m_client.Initialize());
  EXPECT_TRUE(m_client.Execute("[ShowGroup(Quavermark Composer,1)]"));
}

TEST_F(ProgmanClientTest, OnlyOneProgramManagerRuns) {
  ASSERT_TRUE(m_progman.Start());
  TProgmanServer second{TDesktopMenuShell(Apps(), Dirs(), Menus())};
  EXPECT_FALSE(second.Start());
}

} // namespace
