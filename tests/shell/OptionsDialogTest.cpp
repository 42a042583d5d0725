// The options dialog's Editor and File pages and what the dialog does around them: the values each page
// shows and stores, what the score windows are told, the ini file, tab switches that store at once, the
// pages the mask leaves out, and the status hint while it runs.
#include "OptionsTestSupport.h"
#include "RecordingHints.h"

#include "common/ModalDialog.h"
#include "common/QtWidgetsTestApp.h"
#include "platform/owl/Services.h"
#include "shell/OptionsPages.h"
#include "shell/QMXControls.h"
#include "shell/StatusHints.h"

#include <QCheckBox>

namespace {

// As with Check and Edit below, the id must name a control of this type on a page that is created
// now. Pages come and go with the tabs, so a reference must not be kept across a tab switch.
TComboBox& Combo(const TDialog& page, unsigned id) { return *dynamic_cast<TComboBox*>(page.GetControl(id)); }
TCheckBox& Check(const TDialog& page, unsigned id) { return *dynamic_cast<TCheckBox*>(page.GetControl(id)); }
TEdit& Edit(const TDialog& page, unsigned id) { return *dynamic_cast<TEdit*>(page.GetControl(id)); }

using TActions = std::vector<TScoreWindowAction>;
constexpr TScoreWindowAction Undo = TScoreWindowAction::ApplyUndoDepth;
constexpr TScoreWindowAction Colors = TScoreWindowAction::ApplyBackground;

} // namespace

TEST_F(OptionsDialogTest, TheEditorPageShowsTheOptions) {
  // These values are set before the dialog runs so that the page shows them: colour 3 appears as
  // "Dk Gray" in combo 101. Controls whose options are not set here are checked against their
  // starting values.
  AppOptions[TOption::ScoreWinColor] = 3;
  AppOptions[TOption::NotePlayColor] = 5;
  AppOptions[TOption::SmartInsertionPt] = 0;
  AppOptions[TOption::PersistentNoteTools] = 1;
  AppOptions[TOption::UndoLevels] = 42;
  TMainOptionsDlg dialog(nullptr, OptionsAllPages, Context());
  RunModal(dialog, [&] {
    const TEditOptionsDlg& page = *dialog.GetEditPage();
    EXPECT_EQ("Dk Gray", Combo(page, 101).GetText());
    EXPECT_EQ("White", Combo(page, 102).GetText());
    EXPECT_EQ("Blue", Combo(page, 103).GetText());
    EXPECT_EQ("Black", Combo(page, 104).GetText());
    EXPECT_EQ(BF_CHECKED, Check(page, 105).GetCheck());
    EXPECT_EQ(BF_UNCHECKED, Check(page, 106).GetCheck());
    EXPECT_EQ(BF_CHECKED, Check(page, 107).GetCheck());
    EXPECT_EQ("42", Edit(page, 108).GetText());
    EXPECT_EQ("Cancel", ButtonText(page, IDCANCEL));
    ClickButton(page, IDCANCEL);
  });
}

// What the score windows are told depends on what changed: the undo depth first, then the colours.
TEST_F(OptionsDialogTest, TheEditorPageTellsTheScoreWindowsWhatChanged) {
  struct TCase {
    const char* name;
    int background; // -1: as it was
    int activeStaff;
    const char* undoLevels; // null: as it was
    TActions expected;
  };
  // -1 and null leave a control alone, so each case changes only what its name says. The last case
  // changes both kinds and fixes the order of the two actions.
  const TCase cases[] = {
      {"nothing", -1, -1, nullptr, {}},
      {"only the undo levels", -1, -1, "40", {Undo}},
      {"only the background", 1, -1, nullptr, {Colors}},
      {"only a staff colour", -1, 2, nullptr, {Colors}},
      {"undo levels and a colour", 4, -1, "2", {Undo, Colors}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // OK stores the options for good, so without a reset the next case would compare its changes
    // with the values left by the one before.
    ResetAppOptions();
    m_actions.clear();
    TMainOptionsDlg dialog(nullptr, OptionsAllPages, Context());
    const int result = RunModal(dialog, [&] {
      const TEditOptionsDlg& page = *dialog.GetEditPage();
      if (c.background >= 0)
        Combo(page, 101).SetSelIndex(c.background);
      if (c.activeStaff >= 0)
        Combo(page, 103).SetSelIndex(c.activeStaff);
      if (c.undoLevels)
        Edit(page, 108).SetText(c.undoLevels);
      // Changed in every case, including "nothing". It must be stored without causing an action,
      // so the score windows are told only about undo depth and colours.
      Check(page, 107).SetCheck(BF_CHECKED);
      ClickButton(page, IDOK);
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(c.expected, m_actions);
    EXPECT_EQ(1, Option(TOption::PersistentNoteTools));
    EXPECT_TRUE(IniHas("PersistentNoteTools=1"));
    // Built from the option as it is now, so it also checks that the level is written when the
    // case did not change it.
    EXPECT_TRUE(IniHas("UndoLevels=" + std::to_string(Option(TOption::UndoLevels))));
    if (c.background >= 0) {
      EXPECT_EQ(c.background, Option(TOption::ScoreWinColor));
    }
    if (c.activeStaff >= 0) {
      EXPECT_TRUE(IniHas("ActiveStaffColor=" + std::to_string(c.activeStaff)));
    }
  }
}

TEST_F(OptionsDialogTest, UndoLevelsOutsideTheirRangeKeepTheDialogOpen) {
  // The values next to the range, which runs from 2 to 100, and an empty field. Each must be
  // refused with one message.
  for (const char* text : {"1", "101", ""}) {
    SCOPED_TRACE(text);
    TScriptedMessageBoxes boxes;
    m_actions.clear();
    TMainOptionsDlg dialog(nullptr, OptionsAllPages, Context());
    bool stillOpen = false;
    const int result = RunModal(dialog, [&] {
      const TEditOptionsDlg& page = *dialog.GetEditPage();
      Edit(page, 108).SetText(text);
      ClickButton(page, IDOK);
      stillOpen = dialog.GetWidget() && dialog.GetWidget()->isVisible();
      // The refused OK keeps the modal loop running; Cancel ends it, and nothing may have been
      // stored or applied by then.
      ClickButton(page, IDCANCEL);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(IDCANCEL, result);
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ("Value is out of range", boxes.Shown[0].Text);
    EXPECT_EQ(16, Option(TOption::UndoLevels));
    EXPECT_TRUE(m_actions.empty());
    EXPECT_FALSE(dialog.Applied);
  }
}

TEST_F(OptionsDialogTest, TheFilePageShowsAndStoresItsOptions) {
  // Both values are the opposite of, or differ from, what the test chooses later, so a page that
  // stored nothing would be noticed. Header option 2 is shown as "Track 1", and choosing entry 0
  // must store 0.
  AppOptions[TOption::SaveBackups] = 0;
  AppOptions[TOption::SMFExportHdrInfo] = 2;
  TMainOptionsDlg dialog(nullptr, OptionsFilePage, Context());
  const int result = RunModal(dialog, [&] {
    const TFileOptionsDlg& page = *dialog.GetFilePage();
    EXPECT_EQ(BF_UNCHECKED, Check(page, 101).GetCheck());
    EXPECT_EQ(BF_UNCHECKED, Check(page, 120).GetCheck());
    EXPECT_EQ("Track 1", Combo(page, 121).GetText());
    Check(page, 101).SetCheck(BF_CHECKED);
    Check(page, 120).SetCheck(BF_CHECKED);
    Combo(page, 121).SetSelIndex(0);
    ClickButton(page, IDOK);
  });
  EXPECT_EQ(IDOK, result);
  EXPECT_EQ(1, Option(TOption::SaveBackups));
  EXPECT_EQ(1, Option(TOption::SMFExportTrkSigs));
  EXPECT_EQ(0, Option(TOption::SMFExportHdrInfo));
  EXPECT_TRUE(IniHas("SMFExportHdrInfo=0"));
  EXPECT_TRUE(IniHas("SaveBackups=1"));
  // File options do not concern open score windows, so none of the changes above may cause an
  // action.
  EXPECT_TRUE(m_actions.empty());
}

TEST_F(OptionsDialogTest, CancelStoresNothing) {
  TMainOptionsDlg dialog(nullptr, OptionsAllPages, Context());
  const int result = RunModal(dialog, [&] {
    const TEditOptionsDlg& page = *dialog.GetEditPage();
    Edit(page, 108).SetText("50");
    Combo(page, 101).SetSelIndex(4);
    ClickButton(page, IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, result);
  EXPECT_EQ(16, Option(TOption::UndoLevels));
  EXPECT_EQ(0, Option(TOption::ScoreWinColor));
  EXPECT_TRUE(m_actions.empty());
  EXPECT_FALSE(dialog.Applied);
  // Cancel does not write the ini file at all, not even with unchanged values.
  EXPECT_EQ("", m_config.ReadIni());
}

// Leaving a tab stores its page at once; Cancel afterwards takes nothing back, so it reads "Close".
TEST_F(OptionsDialogTest, ATabSwitchStoresThePageAndLaterPagesShowClose) {
  TMainOptionsDlg dialog(nullptr, OptionsAllPages, Context());
  bool storedAtSwitch = false;
  bool savedAtSwitch = false;
  std::string cancelOfFilePage;
  std::string cancelBackOnEditor;
  const int result = RunModal(dialog, [&] {
    Edit(*dialog.GetEditPage(), 108).SetText("30");
    dialog.SelectPage(1);
    // Sampled right after the switch, while the dialog is still open, to show that the storing
    // does not wait for OK.
    storedAtSwitch = Option(TOption::UndoLevels) == 30 && dialog.Applied;
    savedAtSwitch = IniHas("UndoLevels=30");
    // Leaving a tab destroys the controls of its page. They are created again from the stored
    // options on return, which is why the field below reads "30".
    EXPECT_FALSE(dialog.GetEditPage()->IsCreated());
    cancelOfFilePage = ButtonText(*dialog.GetFilePage(), IDCANCEL);
    Check(*dialog.GetFilePage(), 101).SetCheck(BF_UNCHECKED);
    dialog.SelectPage(0);
    cancelBackOnEditor = ButtonText(*dialog.GetEditPage(), IDCANCEL);
    EXPECT_EQ("30", Edit(*dialog.GetEditPage(), 108).GetText());
    // Cancels the dialog, so the result is IDCANCEL although both earlier tab switches have stored
    // their pages.
    ClickButton(*dialog.GetEditPage(), IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, result);
  EXPECT_TRUE(storedAtSwitch);
  EXPECT_TRUE(savedAtSwitch);
  EXPECT_EQ("Close", cancelOfFilePage);
  EXPECT_EQ("Close", cancelBackOnEditor);
  EXPECT_EQ(30, Option(TOption::UndoLevels));
  EXPECT_EQ(0, Option(TOption::SaveBackups)); // stored when its tab was left
  // Leaving the Editor page caused the one action. Leaving the File page and the final Cancel add
  // none.
  EXPECT_EQ(TActions{Undo}, m_actions);
}

TEST_F(OptionsDialogTest, ThePageMaskEnablesTabs) {
  struct TCase {
    unsigned mask;
    bool enabled[3];
    int current;
  };
  // Each bit of the mask enables one tab, and the dialog opens on the first enabled one. Without
  // the Editor page, tabs 1 and 2 are enabled and tab 1 is current.
  const TCase cases[] = {
      {OptionsAllPages, {true, true, true}, 0},
      {OptionsMidiPage, {false, false, true}, 2},
      {OptionsFilePage | OptionsMidiPage, {false, true, true}, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.mask);
    TMainOptionsDlg dialog(nullptr, c.mask, Context());
    RunModal(dialog, [&] {
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(c.enabled[i], dialog.Tab->IsTabEnabled(i)) << i;
      EXPECT_EQ(c.current, dialog.Tab->GetCurrent());
      EXPECT_EQ("&Editor", dialog.Tab->GetEntry(0).Title);
      EXPECT_EQ("&Midi", dialog.Tab->GetEntry(2).Title);
      dialog.CmCancel();
    });
  }
}

// The page area holds the largest page, though only the page on show exists when the dialog opens.
TEST_F(OptionsDialogTest, EveryPageFitsThePageArea) {
  m_ports = std::make_unique<TMidiManager>();
  TMainOptionsDlg dialog(nullptr, OptionsAllPages, Context());
  RunModal(dialog, [&] {
    for (int i = 0; i < 3; ++i) {
      // Creates the page if it does not exist yet. Its needed size can be asked for only after
      // that, so each page is measured while it is the one on show.
      dialog.SelectPage(i);
      TPropertyPage* page = dialog.Tab->GetCurrentPage();
      ASSERT_TRUE(page && page->IsCreated());
      const QSize needed = page->GetWidget()->minimumSizeHint();
      const QSize given = page->GetWidget()->size();
      EXPECT_GE(given.width(), needed.width()) << i;
      EXPECT_GE(given.height(), needed.height()) << i;
    }
    dialog.CmCancel();
  });
}

TEST_F(OptionsDialogTest, RunOptionsDialogShowsTheOptionsHintWhileOpen) {
  TRecordingHints hints;
  std::vector<std::string> whileOpen;
  // RunOptionsDialog returns only when the dialog has closed, so this is queued first and runs
  // from the dialog's own event loop. The log is copied before the close, which shows that the
  // hint was set and not yet cleared while the dialog was open.
  QTimer::singleShot(0, [&] {
    whileOpen = hints.Log;
    if (auto* widget = QApplication::activeModalWidget())
      widget->close();
  });
  const int result = RunOptionsDialog(nullptr, OptionsEditorPage, Context());
  EXPECT_EQ(IDCANCEL, result);
  EXPECT_EQ(std::vector<std::string>{"hint 36"}, whileOpen);
  EXPECT_EQ((std::vector<std::string>{"hint 36", "clear"}), hints.Log);
}
