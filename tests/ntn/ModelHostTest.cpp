/*
 * Checks the host through which model code asks questions, shows messages and reports waiting.
 * GetModelHost returns the host in force, which is a silent default until a TScriptedHost is
 * constructed. The scripted host puts itself in place, records what it is asked to show, and gives
 * way to the previous host when destroyed.
 */
#include "ntn/ModelHost.h"

#include <gtest/gtest.h>

#include "ScriptedHost.h"

TEST(ModelHost, DefaultHostAnswersDefaultsAndShowsNothing) {
  TModelHost& host = GetModelHost();
  EXPECT_TRUE(host.AskYesNo("Title", "Question?", true));
  EXPECT_FALSE(host.AskYesNo("Title", "Question?", false));
  // Nothing to observe, but the calls must be harmless without a shell.
  TModelWaitScope scope("Working");
  host.ShowInformation("Title", "Text");
}

TEST(ModelHost, ScriptedHostIsInstalledForItsLifetimeAndNests) {
  TModelHost* before = &GetModelHost();
  {
    TScriptedHost outer;
    EXPECT_EQ(&GetModelHost(), &outer);
    {
      // Nested hosts must end in reverse order of construction, as block scope ensures, since each
      // brings back the one it found.
      TScriptedHost inner;
      EXPECT_EQ(&GetModelHost(), &inner);
    }
    EXPECT_EQ(&GetModelHost(), &outer);
  }
  EXPECT_EQ(&GetModelHost(), before);
}

TEST(ModelHost, ScriptedAnswersThenDefaults) {
  TScriptedHost host;
  // The first two defaults are the opposite of the scripted answers, so a host that ignored its
  // script would fail. The third question finds the script used up and gets its default.
  host.Answer({false, true});
  EXPECT_FALSE(GetModelHost().AskYesNo("T", "one", true));
  EXPECT_TRUE(GetModelHost().AskYesNo("T", "two", false));
  EXPECT_TRUE(GetModelHost().AskYesNo("T", "three", true));
  ASSERT_EQ(host.questions.size(), 3u);
  EXPECT_EQ(host.questions[1].text, "two");
}

TEST(ModelHost, WaitScopeShowsWaitAndStatusUntilItEnds) {
  TScriptedHost host;
  {
    TModelWaitScope outer("Outer");
    {
      TModelWaitScope inner("Inner");
      EXPECT_EQ(host.waitDepth, 2);
      EXPECT_EQ(host.statusStack.back(), "Inner");
    }
    EXPECT_EQ(host.waitDepth, 1);
    EXPECT_EQ(host.statusStack.back(), "Outer");
  }
  EXPECT_EQ(host.waitDepth, 0);
  EXPECT_TRUE(host.statusStack.empty());
  // The log of shown texts only grows. Uncovering "Outer" when the inner scope ends does not log
  // it a second time.
  EXPECT_EQ(host.statusTexts, (std::vector<std::string>{"Outer", "Inner"}));
}

TEST(ModelHost, StatusTextShowReplacesItsOwnTextOnly) {
  TScriptedHost host;
  TModelStatusText outer("Outer");
  {
    // An object made without a text shows nothing until Show is called, which is why the log below
    // has no empty entry.
    TModelStatusText status;
    status.Show("One");
    status.Show("Two");
    EXPECT_EQ(host.statusStack, (std::vector<std::string>{"Outer", "Two"}));
    status.Clear();
    // The status texts form a shared stack, so an extra removal here would take away "Outer",
    // which belongs to another object.
    status.Clear(); // a second Clear takes nothing more away
    EXPECT_EQ(host.statusStack, (std::vector<std::string>{"Outer"}));
    // Show works again after Clear, and the text left standing is removed by the destructor at the
    // end of the block.
    status.Show("Three");
  }
  EXPECT_EQ(host.statusStack, (std::vector<std::string>{"Outer"}));
  EXPECT_EQ(host.statusTexts, (std::vector<std::string>{"Outer", "One", "Two", "Three"}));
}

TEST(ModelHost, ErrorBoxesReachTheHost) {
  TScriptedHost host;
  GetModelHost().ShowError("Title", "Text");
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0].title, "Title");
  EXPECT_EQ(host.errors[0].text, "Text");
  EXPECT_TRUE(host.informations.empty());
}
