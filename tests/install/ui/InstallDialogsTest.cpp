/*
 * Runs the setup and update dialogs for real and works their controls from inside. For a modal
 * dialog a test queues its actions with During and then calls Execute, whose loop runs them; the
 * last action has to end the dialog or Execute does not return. The progress windows are opened
 * through their hosts and are clicked directly, with PumpMessages telling whether the user has
 * cancelled. Questions are answered by scripted message boxes, which must exist before the click
 * that asks.
 */
#include "install/ui/SetupDialogs.h"
#include "install/ui/UpdateDialogs.h"

#include "install/InstallTree.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// ASSERT_NE leaves only this helper when the control is missing or no button; the caller goes on,
// with the failure recorded.
void Click(TDialog& dialog, unsigned id) {
  auto* button = dynamic_cast<TButton*>(dialog.GetControl(id));
  ASSERT_NE(button, nullptr) << id;
  button->Click();
}

// Replaces the whole text of the field in one step. Edit fields are found by their Qt object name,
// so id 101 is looked up as "id101".
void Type(TDialog& dialog, unsigned id, const std::string& text) {
  auto* edit = dialog.GetWidget()->findChild<QLineEdit*>("id" + QString::number(id));
  ASSERT_NE(edit, nullptr) << id;
  edit->setText(QString::fromStdString(text));
}

// Runs `actions` inside the dialog's modal loop.
template <class TFunction> void During(TFunction actions) { QTimer::singleShot(0, actions); }

// The callback decides about the text: nullopt refuses it and leaves the dialog open, a string
// accepts it and becomes the target.
TEST(SetupTargetDialog, ProceedChecksTheTextAndARefusalKeepsTheDialogOpen) {
  TScriptedMessageBoxes boxes;
  std::vector<std::string> checked;
  TSetupTargetDialog dialog(nullptr, "/home/u/QVR13/", [&](const std::string& text) -> std::optional<std::string> {
    checked.push_back(text);
    if (text.front() != '/')
      return std::nullopt;
    return text + "/";
  });
  // Taken inside the loop, since after Execute the dialog has ended and its visibility would say
  // nothing about the refusal.
  bool stillOpen = false;
  During([&] {
    EXPECT_EQ(dialog.GetWidget()->findChild<QLineEdit*>("id101")->text(), "/home/u/QVR13/");
    Type(dialog, 101, "APPS");
    Click(dialog, IDOK);
    stillOpen = dialog.GetWidget()->isVisible();
    Type(dialog, 101, "/opt/apps");
    Click(dialog, IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_TRUE(stillOpen);
  // The proposed folder is missing here: the check runs when OK is pressed, not when the dialog
  // opens.
  EXPECT_EQ(checked, std::vector<std::string>({"APPS", "/opt/apps"}));
  // The target is what the callback returned, with the slash it added, not the text as typed.
  EXPECT_EQ(dialog.Target(), "/opt/apps/");
}

// Cancel asks first: No keeps the dialog, Yes ends it.
TEST(SetupTargetDialog, CancelAsksWhetherToEndSetup) {
  TScriptedMessageBoxes boxes;
  // Used in order, one per question: the first Cancel gets No, the second Yes.
  boxes.Answers = {IDNO, IDYES};
  TSetupTargetDialog dialog(nullptr, "/x/", [](const std::string& text) { return std::optional(text); });
  bool openAfterNo = false;
  During([&] {
    Click(dialog, IDCANCEL);
    openAfterNo = dialog.GetWidget()->isVisible();
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  EXPECT_TRUE(openAfterNo);
  ASSERT_EQ(boxes.Shown.size(), 2u);
  EXPECT_EQ(boxes.Shown[0].Text, kSetupCancelQuestion);
  EXPECT_EQ(boxes.Shown[0].Caption, kSetupTitle);
  // The mask leaves only the bits for the buttons, so an icon or modality flag in the style does
  // not matter.
  EXPECT_EQ(boxes.Shown[0].Style & MB_TYPEMASK, MB_YESNO);
}

// Controls 101, 102 and 103 stand for associateScores, associateUpdates and confirmReplacement.
// The data goes in as checked, checked, unchecked and comes back as checked, unchecked, checked:
// the last two were switched, and the first shows that an untouched box keeps its value.
TEST(SetupOptionsDialog, ShowsAndReturnsTheThreeOptions) {
  TSetupOptionsData data{BF_CHECKED, BF_CHECKED, BF_UNCHECKED};
  TSetupOptionsDialog dialog(nullptr, data);
  During([&] {
    EXPECT_EQ(static_cast<TCheckBox*>(dialog.GetControl(101))->GetCheck(), BF_CHECKED);
    EXPECT_EQ(static_cast<TCheckBox*>(dialog.GetControl(103))->GetCheck(), BF_UNCHECKED);
    static_cast<TCheckBox*>(dialog.GetControl(102))->SetCheck(BF_UNCHECKED);
    static_cast<TCheckBox*>(dialog.GetControl(103))->SetCheck(BF_CHECKED);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(data.associateScores, BF_CHECKED);
  EXPECT_EQ(data.associateUpdates, BF_UNCHECKED);
  EXPECT_EQ(data.confirmReplacement, BF_CHECKED);
  EXPECT_EQ(dialog.GetControl(101)->GetLabel(), "&Associate *.QVR files with this installation of Quavermark Composer");
}

// Only the licence is written to disk. The second path names a file that does not exist, so the
// dialog must open and accept without it.
TEST(LicenseDialog, ShowsTheLicenceTextAndAcceptContinues) {
  TTempDirectory dir;
  WriteWhole(dir.Path() / "LICENSE.TXT", "Terms.\nMore terms.\n");
  TLicenseDialog dialog(nullptr, (dir.Path() / "LICENSE.TXT").string(), (dir.Path() / "README.TXT").string());
  During([&] {
    auto* text = dialog.GetWidget()->findChild<QPlainTextEdit*>("id101");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), "Terms.\nMore terms.\n");
    EXPECT_FALSE(text->textCursor().hasSelection());
    EXPECT_TRUE(text->isReadOnly());
    Click(dialog, IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(dialog.GetControl(IDOK)->GetLabel(), "&Accept");
  EXPECT_EQ(dialog.GetControl(IDCANCEL)->GetLabel(), "&Cancel Setup");
}

// The progress window is not run with Execute, so the test clicks it directly and asks the host
// for the outcome. PumpMessages stays false after No and turns true after Yes.
TEST(SetupProgressDialog, CancelIsConfirmedBeforeTheCopyStops) {
  TScriptedMessageBoxes boxes;
  boxes.Answers = {IDNO, IDYES};
  TSetupWindowHost host(nullptr);
  host.OpenProgress();
  ASSERT_NE(host.Progress(), nullptr);
  ASSERT_TRUE(host.Progress()->IsCreated());
  // Belongs to the progress window, so it must not be used once CloseProgress has run.
  auto* percent = dynamic_cast<TStatic*>(host.Progress()->GetControl(110));
  ASSERT_NE(percent, nullptr);
  EXPECT_EQ(percent->GetText(), "0%");
  host.SetProgressText(TSetupProgressField::Percent, "42%");
  EXPECT_EQ(percent->GetText(), "42%");
  Click(*host.Progress(), IDCANCEL);
  EXPECT_FALSE(host.PumpMessages());
  Click(*host.Progress(), IDCANCEL);
  EXPECT_TRUE(host.PumpMessages());
  host.CloseProgress();
  EXPECT_EQ(host.Progress(), nullptr);
}

// The package path and description given to the constructor appear in controls 101 and 102. The
// dialog is ended with Cancel to show that Execute passes that result on.
TEST(UpdateConfirmDialog, ShowsThePackageAndItsDescription) {
  TUpdateConfirmDialog dialog(nullptr, "/opt/QVR13/FIX.UPG", "Fixes the tie bug.");
  During([&] {
    EXPECT_EQ(static_cast<TStatic*>(dialog.GetControl(101))->GetText(), "/opt/QVR13/FIX.UPG");
    EXPECT_EQ(static_cast<TStatic*>(dialog.GetControl(102))->GetText(), "Fixes the tie bug.");
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  EXPECT_EQ(dialog.GetControl(IDOK)->GetLabel(), "&Apply");
}

// Once the files are being put in place the update cannot be cancelled: the button goes.
TEST(UpdateProgressDialog, CancelAsksUntilTheButtonIsHidden) {
  TScriptedMessageBoxes boxes;
  // One answer is enough, because the click after HideCancel must not ask again.
  boxes.Answers = {IDNO};
  TUpdateWindowHost host(nullptr);
  host.OpenProgress();
  host.SetProgressText(TUpdateProgressField::Operation, "Loading Data");
  EXPECT_EQ(static_cast<TStatic*>(host.Progress()->GetControl(103))->GetText(), "Loading Data");
  Click(*host.Progress(), IDCANCEL);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, kUpdateCancelQuestion);
  EXPECT_EQ(boxes.Shown[0].Style & MB_TASKMODAL, MB_TASKMODAL);
  EXPECT_FALSE(host.PumpMessages());
  host.HideCancel();
  EXPECT_TRUE(host.Progress()->GetControl(IDCANCEL)->GetWidget()->isHidden());
  // Click reaches the button although it is hidden, and still neither a question nor a
  // cancellation may follow.
  Click(*host.Progress(), IDCANCEL);
  EXPECT_EQ(boxes.Shown.size(), 1u);
  EXPECT_FALSE(host.PumpMessages());
}

// Stands in for the file dialog service, keeping the request and returning a fixed path without
// opening a window.
TEST(ChooseUpdateFile, AsksForAnExistingUpdaterFile) {
  class TRecordingFileDialogs : public TFileDialogService {
  public:
    std::string Run(TWindow*, const TFileDialogRequest& request) override {
      requests.push_back(request);
      return "/opt/QVR13/FIX.UPG";
    }
    std::vector<TFileDialogRequest> requests;
  } dialogs;
  TFileDialogService* previous = SetFileDialogService(&dialogs);
  EXPECT_EQ(ChooseUpdateFile(nullptr), "/opt/QVR13/FIX.UPG");
  // Restored before the first ASSERT, which could leave the test and its local service while the
  // service was still installed.
  SetFileDialogService(previous);
  ASSERT_EQ(dialogs.requests.size(), 1u);
  EXPECT_EQ(dialogs.requests[0].Title, "Open Updater File");
  EXPECT_EQ(dialogs.requests[0].DefaultExtension, "UPG");
  EXPECT_TRUE(dialogs.requests[0].FileMustExist);
  // Only the beginning of the filter is fixed; further entries may follow.
  EXPECT_EQ(dialogs.requests[0].Filter.rfind("Updater Files (*.UPG)|", 0), 0u);
}

} // namespace
