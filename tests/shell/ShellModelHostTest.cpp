/*
 * Checks the host through which the model asks the user interface for wait cursors, status texts
 * and message boxes. A host installs itself when built and puts the former one back when
 * destroyed, so scoped helpers act through whichever host is current. The nesting count and the
 * status stack are shared by the process; the tests compare with a starting value or reset them
 * first.
 */
#include "common/EventLoop.h"
#include "common/QtWidgetsTestApp.h"

#include "platform/owl/Services.h"
#include "shell/ShellModelHost.h"
#include "shell/SysInfo.h"

#include <QApplication>
#include <QCursor>

#include <vector>

namespace {

TEST(ShellModelHost, InstallsItselfAndPutsThePreviousHostBack) {
  TModelHost* before = &GetModelHost();
  {
    TShellModelHost host;
    EXPECT_EQ(&host, &GetModelHost());
  }
  EXPECT_EQ(before, &GetModelHost());
}

TEST(ShellModelHost, TheWaitCursorNests) {
  TShellModelHost host;
  const unsigned before = SysInfo().GetWaitNesting();
  {
    TModelWaitCursor outer;
    ASSERT_NE(nullptr, QApplication::overrideCursor());
    EXPECT_EQ(Qt::WaitCursor, QApplication::overrideCursor()->shape());
    {
      TModelWaitCursor inner;
      EXPECT_EQ(before + 2, SysInfo().GetWaitNesting());
    }
    EXPECT_NE(nullptr, QApplication::overrideCursor()); // still waiting for the outer scope
  }
  EXPECT_EQ(before, SysInfo().GetWaitNesting());
  EXPECT_EQ(nullptr, QApplication::overrideCursor());
}

TEST(ShellModelHost, StatusTextsGoOnTheStatusStackAsUnicode) {
  TShellModelHost host;
  SysInfo().ResetStatus();
  SysInfo().PushStatus("Ready");
  {
    // The model's text is in code page 1252, where E9 is an accented e; the status stack holds
    // UTF-8, which needs the two bytes C3 A9 for it.
    TModelStatusText loading("Loading file: caf\xE9.qvr");
    EXPECT_EQ("Loading file: caf\xC3\xA9.qvr", SysInfo().GetStatusText());
    loading.Show("Auditing");
    EXPECT_EQ("Auditing", SysInfo().GetStatusText()); // in the place of the text before
    EXPECT_EQ(2u, SysInfo().GetStatusCount());
  }
  EXPECT_EQ("Ready", SysInfo().GetStatusText());
  host.ClearStatusText(); // one too many takes away nothing of anyone else's
  EXPECT_EQ(1u, SysInfo().GetStatusCount());
}

TEST(ShellModelHost, QuestionsAndBoxesAreMessageBoxes) {
  TScriptedMessageBoxes boxes;
  TShellModelHost host;
  // Used up in order, one for each question. IDCANCEL is neither yes nor no, so the third question
  // falls back on its last argument, true.
  boxes.Answers = {IDNO, IDYES, IDCANCEL};
  EXPECT_FALSE(host.AskYesNo("Loop", "Abort current task?", true));
  EXPECT_TRUE(host.AskYesNo("Loop", "Abort current task?", false));
  EXPECT_TRUE(host.AskYesNo("Loop", "Abort?", true)); // no answer given: the default
  host.ShowError("MIDI File Error", "Bad chunk \x96 here");
  host.ShowInformation("Info", "Done");
  ASSERT_EQ(5u, boxes.Shown.size());
  EXPECT_EQ(MB_YESNO | MB_ICONQUESTION, boxes.Shown[0].Style);
  EXPECT_EQ("Bad chunk \xE2\x80\x93 here", boxes.Shown[3].Text); // the 1252 en dash
  EXPECT_EQ(MB_OK | MB_ICONEXCLAMATION, boxes.Shown[3].Style);
  EXPECT_EQ(MB_OK | MB_ICONINFORMATION, boxes.Shown[4].Style);
}

} // namespace
