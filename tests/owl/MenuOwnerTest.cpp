// The window a menu reports to while it is open: an MDI child hears of its own system menu (the items
// selected, the menu closed, the idle time while it is open), the main window of everything else; a file
// dialog with Help sends its owner the common dialogs' help message.
#include "platform/owl/Application.h"
#include "platform/owl/GadgetWindow.h"
#include "platform/owl/MdiWindows.h"
#include "platform/owl/Menu.h"
#include "platform/owl/Services.h"

#include "common/EventLoop.h"
#include "common/QtWidgetsTestApp.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

struct TSelection {
  unsigned Id;
  unsigned Flags;
  bool operator==(const TSelection&) const = default;
};

// What a window heard: the menu selections, the idle calls of menus and the common dialogs' help.
struct TLog {
  std::vector<TSelection> Selections;
  int MenuIdle = 0;
  int Help = 0;
};

class TLoggingChild : public TMDIChild {
public:
  TLoggingChild(TMDIClient& client, TLog& log) : TMDIChild(client, "child"), m_log(log) {}
  LRESULT EvMenuSelect(WPARAM wParam, LPARAM) {
    m_log.Selections.push_back({LoWord(wParam), HiWord(wParam)});
    return 0;
  }
  LRESULT EvEnterIdle(WPARAM source, LPARAM) {
    if (source == MSGF_MENU)
      ++m_log.MenuIdle;
    return 0;
  }
  LRESULT EvHelp(WPARAM, LPARAM) {
    ++m_log.Help;
    return 0;
  }

private:
  TLog& m_log;
  DECLARE_RESPONSE_TABLE(TLoggingChild);
};

class TLoggingFrame : public TMDIFrame {
public:
  TLoggingFrame(TMDIClient* client, TLog& log) : TMDIFrame("frame", client), m_log(log) {}
  LRESULT EvEnterIdle(WPARAM source, LPARAM) {
    if (source == MSGF_MENU)
      ++m_log.MenuIdle;
    return 0;
  }

private:
  TLog& m_log;
  DECLARE_RESPONSE_TABLE(TLoggingFrame);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(TLoggingChild, TMDIChild)
  EV_MESSAGE(WM_MENUSELECT, EvMenuSelect),
  EV_MESSAGE(WM_ENTERIDLE, EvEnterIdle),
  EV_REGISTERED(CommDlgHelpMessage, EvHelp),
END_RESPONSE_TABLE;

DEFINE_RESPONSE_TABLE1(TLoggingFrame, TMDIFrame)
  EV_MESSAGE(WM_ENTERIDLE, EvEnterIdle),
END_RESPONSE_TABLE;
// clang-format on

// Idle work runs only when the loop waits: the loop is run in short waits until the condition holds.
bool WaitUntil(const std::function<bool()>& condition) {
  for (int i = 0; i < 200 && !condition(); ++i)
    RunEventLoopFor(10);
  return condition();
}

class MenuOwner : public ::testing::Test {
protected:
  void SetUp() override {
    auto* client = new TMDIClient;
    auto frame = std::make_unique<TLoggingFrame>(client, FrameLog);
    Frame = frame.get();
    App.SetMainWindow(std::move(frame));
    ASSERT_TRUE(Frame->Create());
    Frame->Show(SW_SHOW);
    Child = new TLoggingChild(*client, ChildLog);
    ASSERT_TRUE(Child->Create());
    RunEventLoopFor(20);
  }

  TApplication App{"test"};
  TLog FrameLog;
  TLog ChildLog;
  TLoggingFrame* Frame = nullptr;
  TLoggingChild* Child = nullptr;
};

TEST_F(MenuOwner, AChildsSystemMenuReportsToTheChild) {
  auto* sub = qobject_cast<QMdiSubWindow*>(Child->GetWidget());
  ASSERT_NE(sub, nullptr);
  QMenu* system = sub->systemMenu();
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(GetMenuOwner(system), Child);
  QAction* item = nullptr;
  for (QAction* a : system->actions())
    if (!a->isSeparator() && !item)
      item = a;
  ASSERT_NE(item, nullptr);

  system->popup(QPoint(10, 10));
  ASSERT_TRUE(WaitUntil([&] { return ChildLog.MenuIdle > 0; }));
  item->hover();
  system->hide();
  RunEventLoopFor(20);
  ASSERT_GE(ChildLog.Selections.size(), 2u);
  EXPECT_EQ(ChildLog.Selections.front().Flags, MF_SYSMENU);
  EXPECT_NE(ChildLog.Selections.front().Id, 0u);
  EXPECT_EQ(ChildLog.Selections.back(), (TSelection{0, MF_MENUCLOSED}));
  EXPECT_EQ(FrameLog.MenuIdle, 0);
}

TEST_F(MenuOwner, APopupOfNoWindowGoesIdleAtTheMainWindow) {
  QMenu loose;
  loose.addAction("item");
  EXPECT_EQ(GetMenuOwner(&loose), nullptr);
  loose.popup(QPoint(10, 10));
  EXPECT_TRUE(WaitUntil([&] { return FrameLog.MenuIdle > 0; }));
  loose.hide();
  EXPECT_EQ(ChildLog.MenuIdle, 0);
}

// The desktop's dialog itself, Help pressed once, then cancelled.
TEST_F(MenuOwner, AFileDialogsHelpButtonTellsItsOwner) {
  for (const bool showHelp : {true, false}) {
    SCOPED_TRACE(showHelp);
    bool hadHelp = false;
    QTimer::singleShot(0, [&] {
      QFileDialog* dialog = nullptr;
      RunEventLoopUntil([&] { return (dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())); }, 5000);
      if (!dialog)
        return;
      if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
        if (QPushButton* help = buttons->button(QDialogButtonBox::Help)) {
          hadHelp = true;
          help->click();
        }
      dialog->reject();
    });
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::Save;
    request.ShowHelp = showHelp;
    const int before = ChildLog.Help;
    EXPECT_EQ(GetFileDialogService().Run(Child, request), "");
    EXPECT_EQ(hadHelp, showHelp);
    EXPECT_EQ(ChildLog.Help - before, showHelp ? 1 : 0);
  }
}

} // namespace
