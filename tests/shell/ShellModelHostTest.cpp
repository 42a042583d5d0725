#include "common/QtWidgetsTestApp.h"

#include "platform/owl/Services.h"
#include "shell/ShellModelHost.h"
#include "shell/StatusLink.h"

#include <QApplication>
#include <QCursor>

#include <vector>

namespace {

class TRecordingTexts : public TStatusTextStack {
public:
  TRecordingTexts() : m_previous(SetStatusTextStack(this)) {}
  ~TRecordingTexts() override { SetStatusTextStack(m_previous); }
  void PushText(const std::string& text) override { Stack.push_back(text); }
  void PopText() override { Stack.pop_back(); }
  std::vector<std::string> Stack;

private:
  TStatusTextStack* m_previous;
};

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
  {
    TModelWaitCursor outer;
    ASSERT_NE(nullptr, QApplication::overrideCursor());
    EXPECT_EQ(Qt::WaitCursor, QApplication::overrideCursor()->shape());
    {
      TModelWaitCursor inner;
      EXPECT_EQ(2, host.WaitDepth());
    }
    EXPECT_NE(nullptr, QApplication::overrideCursor()); // still waiting for the outer scope
  }
  EXPECT_EQ(nullptr, QApplication::overrideCursor());
}

TEST(ShellModelHost, StatusTextsStackAndCodePage1252BecomesUnicode) {
  TRecordingTexts texts;
  TShellModelHost host;
  {
    TModelStatusText loading("Loading file: caf\xE9.qvr");
    EXPECT_EQ((std::vector<std::string>{"Loading file: caf\xC3\xA9.qvr"}), texts.Stack);
    loading.Show("Auditing");
    EXPECT_EQ((std::vector<std::string>{"Auditing"}), texts.Stack); // replaced, not stacked
  }
  EXPECT_TRUE(texts.Stack.empty());
  host.ClearStatusText(); // one too many takes away nothing of anyone else's
  EXPECT_TRUE(texts.Stack.empty());
}

TEST(ShellModelHost, QuestionsAndBoxesAreMessageBoxes) {
  TScriptedMessageBoxes boxes;
  TShellModelHost host;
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
