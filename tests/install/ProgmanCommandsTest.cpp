/*
 * Checks the menu commands without a conversation: the parser that splits a command string into
 * names and arguments, the quoting of Exec lines and of arguments, and a TDesktopMenuShell that
 * turns commands into files below a temporary directory. The shell works on a current group,
 * chosen by CreateGroup or ShowGroup, because AddItem and DeleteItem name no group themselves; the
 * order of the commands therefore matters.
 */
#include "install/ProgmanCommands.h"

#include "InstallTree.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgmanCommands, ParsesTheCommandStrings) {
  using TCommands = std::vector<TProgmanCommand>;
  EXPECT_EQ((TCommands{{"CreateGroup", {"Quavermark Composer 1.3"}}}),
            ParseProgmanCommands("[CreateGroup(Quavermark Composer 1.3)]"));
  EXPECT_EQ((TCommands{{"ShowGroup", {"Quavermark Composer 1.3", "1"}}, {"DeleteItem", {"QVR Help"}}}),
            ParseProgmanCommands("[ShowGroup(Quavermark Composer 1.3,1)][DeleteItem(QVR Help)]"));
  // Inside quotes a comma or parenthesis is plain text. The quotes themselves and the blank after
  // the separating comma are dropped from the result.
  EXPECT_EQ((TCommands{{"AddItem", {"/opt/qvr (new)/qvr95", "Quavermark Composer, 32 bit"}}}),
            ParseProgmanCommands("[AddItem(\"/opt/qvr (new)/qvr95\", \"Quavermark Composer, 32 bit\")]"));
  EXPECT_EQ((TCommands{{"ExitProgman", {}}}), ParseProgmanCommands(" [ExitProgman] "));
  // One fault refuses the whole string: "[A(x)]junk" yields nothing although its first command is
  // complete. In the case with the open quote, the closing signs belong to the quoted text and so
  // close nothing.
  for (const char* bad :
       {"CreateGroup(x)", "[CreateGroup(x)", "[CreateGroup(x]", "[(x)]", "[A(\"x)]", "[A(x)]junk", "[A(x)y]"})
    EXPECT_FALSE(ParseProgmanCommands(bad)) << bad;
}

TEST(ProgmanCommands, ExecLinesQuoteEveryArgument) {
  EXPECT_EQ("\"/opt/qvr/qvr95\"", DesktopExecLine({"/opt/qvr/qvr95"}));
  EXPECT_EQ("\"xdg-open\" \"/home/me/My Music/QVR.HLP\"", DesktopExecLine({"xdg-open", "/home/me/My Music/QVR.HLP"}));
  // A percent sign starts a field code in an Exec key, so it is doubled. The quote, backtick and
  // dollar sign get one backslash each, and the single backslash comes out as four.
  EXPECT_EQ(R"("/a\"b\`c\$d%%e\\\\f")", DesktopExecLine({"/a\"b`c$d%e\\f"}));
  EXPECT_EQ("\"/ab\"", DesktopExecLine({"/a\nb"})) << "a line break would start a new key";
}

class DesktopMenuShellTest : public ::testing::Test {
protected:
  void SetUp() override {
    WriteWhole(Install() / "qvr95", "#!/bin/sh\n");
    fs::permissions(Install() / "qvr95", fs::perms(0755));
    WriteWhole(Install() / "README.TXT", "text");
  }
  // The blank in "My Apps" goes unquoted through AddItem and has to come out inside the quotes of
  // the Exec lines.
  fs::path Install() const { return m_dir.Path() / "My Apps" / "qvr"; }
  fs::path Apps() const { return m_dir.Path() / "applications"; }
  fs::path Dirs() const { return m_dir.Path() / "desktop-directories"; }
  fs::path Menus() const { return m_dir.Path() / "menus" / "applications-merged"; }

  TTempDirectory m_dir;
  TDesktopMenuShell m_shell{Apps(), Dirs(), Menus()};
};

TEST_F(DesktopMenuShellTest, TheInstallersCommandsMakeAMenu) {
  const std::string group = "Quavermark Composer 1.3";
  ASSERT_TRUE(m_shell.Execute("[CreateGroup(" + group + ")]"));
  ASSERT_TRUE(m_shell.Execute("[ShowGroup(" + group + ",1)]"));
  m_shell.Execute("[DeleteItem(Quavermark Composer)]");
  ASSERT_TRUE(m_shell.Execute("[AddItem(" + (Install() / "qvr95").string() + ",Quavermark Composer)]"));
  ASSERT_TRUE(m_shell.Execute("[AddItem(" + (Install() / "README.TXT").string() + ",QVR ReadMe)]"));

  // Name= keeps the group's name as given, while file names use a reduced form, lower case with
  // blanks and dots turned into hyphens: "Composer 1.3" becomes composer-1-3.
  EXPECT_EQ("[Desktop Entry]\nType=Directory\nName=Quavermark Composer 1.3\n",
            ReadWhole(Dirs() / "quavermark-quavermark-composer-1-3.directory"));
  // The menu file ties the parts together: it names the .directory file that holds the title, and
  // its category must equal the one in the items' Categories line, or the menu would not pick them
  // up.
  const std::string menu = ReadWhole(Menus() / "quavermark-quavermark-composer-1-3.menu");
  EXPECT_NE(std::string::npos, menu.find("<Name>Quavermark Composer 1.3</Name>"));
  EXPECT_NE(std::string::npos, menu.find("<Directory>quavermark-quavermark-composer-1-3.directory</Directory>"));
  EXPECT_NE(std::string::npos, menu.find("<Category>X-Quavermark-quavermark-composer-1-3</Category>"));
  EXPECT_EQ("[Desktop Entry]\nType=Application\nName=Quavermark Composer\nExec=\"" + (Install() / "qvr95").string() +
                "\"\nCategories=X-Quavermark-quavermark-composer-1-3;\n",
            ReadWhole(Apps() / "quavermark-quavermark-composer-1-3_quavermark-composer.desktop"));
  EXPECT_NE(std::string::npos, ReadWhole(Apps() / "quavermark-quavermark-composer-1-3_qvr-readme.desktop")
                                   .find("Exec=\"xdg-open\" \"" + (Install() / "README.TXT").string() + "\"\n"));
}

TEST_F(DesktopMenuShellTest, TheUninstallersCommandsRemoveOnlyTheGroup) {
  WriteWhole(Apps() / "other-program.desktop", "[Desktop Entry]\n");
  ASSERT_TRUE(m_shell.Execute("[CreateGroup(Quavermark Composer 1.3)]"));
  ASSERT_TRUE(m_shell.Execute("[AddItem(" + (Install() / "qvr95").string() + ",QVR Uninstall)]"));
  ASSERT_TRUE(m_shell.Execute("[CreateGroup(Other)]"));
  ASSERT_TRUE(m_shell.Execute("[AddItem(" + (Install() / "qvr95").string() + ",Kept)]"));

  // A fresh shell has seen none of the commands above, so it has to find the group from the files.
  // ShowGroup comes before DeleteItem to make the group current.
  TDesktopMenuShell uninstaller(Apps(), Dirs(), Menus());
  ASSERT_TRUE(uninstaller.Execute("[ShowGroup(Quavermark Composer 1.3,1)]"));
  EXPECT_TRUE(uninstaller.Execute("[DeleteItem(QVR Uninstall)]"));
  EXPECT_FALSE(fs::exists(Apps() / "quavermark-quavermark-composer-1-3_qvr-uninstall.desktop"));
  uninstaller.Execute("[ShowGroup(Quavermark Composer 1.3,0)]");
  EXPECT_TRUE(uninstaller.Execute("[DeleteGroup(Quavermark Composer 1.3)]"));
  EXPECT_FALSE(fs::exists(Menus() / "quavermark-quavermark-composer-1-3.menu"));
  EXPECT_FALSE(fs::exists(Dirs() / "quavermark-quavermark-composer-1-3.directory"));
  EXPECT_TRUE(fs::exists(Apps() / "other-program.desktop"));
  // Kept went to Other, the group created last, and must outlive the deleted group although both
  // have their items in the same directory.
  EXPECT_TRUE(fs::exists(Apps() / "quavermark-other_kept.desktop"));
  // A group that is not there fails to open, as Program Manager's did.
  EXPECT_FALSE(uninstaller.Execute("[ShowGroup(Quavermark Composer 1.3,1)]"));
}

TEST_F(DesktopMenuShellTest, CommandTextCannotAddKeysOrReachOtherFiles) {
  ASSERT_TRUE(m_shell.Execute("[CreateGroup(\"../../evil\nExec=rm -rf ~\")]"));
  ASSERT_TRUE(m_shell.Execute("[AddItem(" + (Install() / "qvr95").string() + ",\"Name\nExec=rm -rf ~\")]"));
  int written = 0;
  for (const auto& entry : fs::recursive_directory_iterator(m_dir.Path())) {
    if (!entry.is_regular_file() || entry.path().string().find(Install().string()) == 0)
      continue;
    ++written;
    EXPECT_EQ(0u, entry.path().filename().string().rfind("quavermark-", 0)) << entry.path();
    const std::string text = ReadWhole(entry.path());
    // The words may stay as part of a name; what must not occur is a line of their own, which
    // would be read as a key.
    EXPECT_EQ(std::string::npos, text.find("\nExec=rm")) << entry.path() << "\n" << text;
  }
  // The walk covers m_dir alone, so a file written elsewhere would show as a count below three.
  EXPECT_EQ(3, written) << "a directory entry, a menu file and a desktop entry";
  EXPECT_FALSE(m_shell.Execute("[AddItem(" + (Install() / "qvr95").string() + ")]"));
  EXPECT_FALSE(m_shell.Execute("[Reboot()]"));
  EXPECT_FALSE(m_shell.Execute("[CreateGroup()]"));
}

} // namespace

namespace {

// An argument reads back as itself: plain when it can, quoted when it holds what ends an argument.
TEST(ProgmanArgument, QuotesWhatWouldEndAnArgument) {
  const std::pair<const char*, const char*> cases[] = {
      {"/opt/QVR13/qvr95", "/opt/QVR13/qvr95"},
      {"/home/u/my apps, (new)/qvr95", "\"/home/u/my apps, (new)/qvr95\""},
      {"/opt/a)b", "\"/opt/a)b\""},
      {"/opt/[x]", "\"/opt/[x]\""},
      {" lead", "\" lead\""},
  };
  for (const auto& [text, argument] : cases) {
    ASSERT_EQ(ProgmanArgument(text), argument) << text;
    // The second argument is there to catch a first one that ends too early or runs on past its
    // comma.
    const auto commands = ParseProgmanCommands(std::string("[AddItem(") + argument + ",QVR ReadMe)]");
    ASSERT_TRUE(commands) << text;
    EXPECT_EQ((*commands)[0].arguments, std::vector<std::string>({text, "QVR ReadMe"}));
  }
  // A text that itself holds a quote has no written form, so no value comes back.
  EXPECT_FALSE(ProgmanArgument("/opt/\"quoted\""));
}

} // namespace
