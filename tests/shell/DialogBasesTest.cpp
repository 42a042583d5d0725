/*
 * Opens dialogs modally and examines them from within their own event loop. RunWith queues an
 * action and then calls Execute, which blocks; the action runs once the dialog is up and has to
 * close it, or the test would not go on. Help is checked through recorders that stand in for the
 * status bar hints and the help service.
 */
#include "common/EventLoop.h"
#include "common/QtWidgetsTestApp.h"

#include "platform/owl/Application.h"
#include "platform/owl/FrameWindow.h"
#include "platform/owl/Services.h"
#include "shell/AboutDialog.h"
#include "shell/DialogBases.h"
#include "shell/DrawUtil.h"
#include "shell/StatusHints.h"

#include "RecordingHints.h"

#include "platform/gdi/DC.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <vector>

namespace {

class TIdleCountingApp : public TApplication {
public:
  TIdleCountingApp() : TApplication("dialogs") {}
  bool IdleAction(long count) override {
    Counts.push_back(count);
    return false;
  }
  std::vector<long> Counts;
};

class TPlainDialog : public TMCTDialog {
public:
  TPlainDialog(TWindow* parent, unsigned id) : TMCTDialog(parent, id, "Plain") {
    new TEdit(this, 100, 16, "&Name:");
    AddStandardButtons(ButtonOk | ButtonCancel | ButtonHelp);
  }
};

// The timer cannot fire before an event loop runs, and Execute starts that loop. The result is the
// one the dialog was closed with.
int RunWith(TDialog& dialog, std::function<void()> act) {
  QTimer::singleShot(0, [act] { act(); });
  return dialog.Execute();
}

TEST(DialogBases, OpensCentredOnTheScreenUnlessRunInPlace) {
  TFrameWindow frame(nullptr, "frame");
  frame.Create();
  // Centred on this parent, the dialog would have its middle near (100, 75).
  frame.MoveWindow(0, 0, 200, 150); // a parent far from the middle does not matter
  TPlainDialog centred(&frame, 531);
  QPoint centredAt;
  RunWith(centred, [&] {
    centredAt = centred.GetWidget()->frameGeometry().center();
    centred.CmCancel();
  });
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Two pixels of play allow for the rounding of odd sizes.
  EXPECT_NEAR(screen.center().x(), centredAt.x(), 2);
  EXPECT_NEAR(screen.center().y(), centredAt.y(), 2);

  TPlainDialog inPlace(&frame, 531);
  // RunWith would call Execute, so the action is queued by hand here for ExecuteInPlace.
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(inPlace.KeepsPosition());
    EXPECT_NE(screen.center(), inPlace.GetWidget()->frameGeometry().center());
    inPlace.CmCancel();
  });
  EXPECT_EQ(IDCANCEL, TMCTDialog::ExecuteInPlace(inPlace));
}

TEST(DialogBases, HelpButtonShowsTheHelpOfTheDialogId) {
  TRecordingHints hints;
  TPlainDialog dialog(nullptr, 547);
  RunWith(dialog, [&] {
    // The buttons are found by object name, which is "id" followed by the command number.
    dialog.GetWidget()->findChild<QPushButton*>(QStringLiteral("id%1").arg(IDHELP))->click();
    dialog.CmCancel();
  });
  EXPECT_EQ((std::vector<std::string>{"hint 547", "help", "clear"}), hints.Log);

  TQVRPropertyPage page(nullptr, 563);
  hints.Log.clear();
  // The page is never opened; the command message goes to it directly and must lead to the same
  // three steps.
  page.SendMessage(WM_COMMAND, MakeCommandParam(IDHELP, 0), 0);
  EXPECT_EQ((std::vector<std::string>{"hint 563", "help", "clear"}), hints.Log);
}

TEST(DialogBases, WithoutAStatusBarHelpOpensTheDialogsOwnTopic) {
  class THelp : public THelpService {
  public:
    bool WinHelp(TWindow*, const std::string& file, unsigned command, uint32_t data) override {
      File = file;
      Command = command;
      Data = data;
      return true;
    }
    std::string File;
    unsigned Command = 0;
    uint32_t Data = 0;
  } help;
  THelpService* previous = SetHelpService(&help);
  ShowDialogHelp(529);
  // Put back before the checks, because help is a local object and must not stay registered after
  // the test.
  SetHelpService(previous);
  EXPECT_EQ(HELP_CONTEXT, help.Command);
  EXPECT_EQ(529u, help.Data);
  // Compares the last seven characters, so a directory may stand before the file name.
  EXPECT_EQ("QVR.HLP", help.File.substr(help.File.size() - 7));
}

TEST(DialogBases, TheIdleWorkRunsWhileTheDialogIsOpen) {
  TIdleCountingApp app;
  TPlainDialog dialog(nullptr, 531);
  RunWith(dialog, [&] {
    // The loop goes idle a few times while the dialog is up.
    QTimer::singleShot(30, [&] { dialog.CmCancel(); });
  });
  ASSERT_FALSE(app.Counts.empty());
  // While a dialog is open the idle work gets -1 instead of a running count.
  for (long c : app.Counts)
    EXPECT_EQ(-1, c);
}

TEST(AboutBox, VersionTitleAndFittedFont) {
  EXPECT_EQ("1.30b", GetVersionText());
  TAboutDlg about;
  RunWith(about, [&] {
    QWidget* w = about.GetWidget();
    EXPECT_EQ("Version 1.30b Alpha (32 Bit)", w->findChild<QLabel*>("id102")->text().toStdString());
    EXPECT_EQ(ProductTitle, w->findChild<QLabel*>("id101")->text().toStdString());
    EXPECT_FALSE(w->findChild<QLabel*>("id106")->text().isEmpty());
    // The title font is the largest of the steps that fits three quarters of the dialog.
    const TFontDesc& font = about.GetTitleFont();
    auto dc = TDC::CreateScreenDC();
    const std::string title = ProductTitle;
    const std::u16string text(title.begin(), title.end());
    const int width = w->width() * 3 / 4;
    // The smallest step is accepted even when the title is still too wide for it.
    EXPECT_TRUE(TextFitsWidth(*dc, font, text, width) || std::abs(font.height) <= 4);
    const std::vector<int> steps = {-36, -27, -20, -15, -11, -8, -6, -4};
    const auto step = std::find(steps.begin(), steps.end(), font.height);
    ASSERT_NE(steps.end(), step);
    // With -20 chosen, for example, -27 must be too wide. The first step, -36, has no larger one
    // to compare with.
    if (step != steps.begin()) { // the step before did not fit
      TFontDesc larger = font;
      larger.height = *(step - 1);
      EXPECT_FALSE(TextFitsWidth(*dc, larger, text, width));
    }
    EXPECT_TRUE(font.italic);
    EXPECT_EQ(700, font.weight);
    about.CmOk();
  });
}

} // namespace
