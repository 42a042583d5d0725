// The options dialog's Midi page and the MIDI timer dialog: the play selection both ways, the device
// lists and their buttons, the "Device Failure" box, the ports opened or closed by the port usage, and
// the timer values.
#include "OptionsTestSupport.h"
#include "RecordingHints.h"

#include "common/ModalDialog.h"
#include "common/QtWidgetsTestApp.h"
#include "midi/MidiPlayer.h"
#include "platform/owl/Services.h"
#include "shell/MidiOptionsDialog.h"
#include "shell/QMXControls.h"

#include <QLineEdit>
#include <QListWidget>

namespace {

// The name an ALSA sequencer port has, longer than the 31 characters of a device's capabilities.
const std::string LongName = "Midi Through:Midi Through Port-0 with a long name";

// The id must belong to a combo box on a page that is created: the cast gives null for any other
// control, and the result is dereferenced unchecked. The same holds for List and Edit with their
// own types.
TComboBox& Combo(const TDialog& page, unsigned id) { return *dynamic_cast<TComboBox*>(page.GetControl(id)); }
TListBox& List(const TDialog& page, unsigned id) { return *dynamic_cast<TListBox*>(page.GetControl(id)); }
TEdit& Edit(const TDialog& page, unsigned id) { return *dynamic_cast<TEdit*>(page.GetControl(id)); }
bool Enabled(const TDialog& page, unsigned id) { return page.GetControl(id)->IsWindowEnabled(); }

std::vector<std::string> Items(const TListBox& list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.GetCount(); ++i)
    items.push_back(list.GetString(i));
  return items;
}

// Emitting the signal by hand does not move the selection as a real double click would, so the row
// is selected first. The index must be a valid row, since item() returns null for others.
void DoubleClick(TListBox& list, int index) {
  auto* widget = qobject_cast<QListWidget*>(list.GetWidget());
  list.SetSelIndex(index);
  emit widget->itemDoubleClicked(widget->item(index));
}

class MidiOptionsTest : public OptionsDialogTest {
protected:
  // Devices first, then the ports of the ini file.
  void MakePorts(const std::string& ini) {
    // The ini file has to be written first, because the manager reads its ports from it when
    // constructed. Tests create their TFakeDevices before calling this, so the named devices exist
    // by then. A repeated call replaces the earlier manager.
    m_config.WriteIni(ini);
    m_ports = std::make_unique<TMidiManager>();
  }
};

} // namespace

// Selection 0 is the only one that does not start from the caret. Each later selection n sets
// FromCaret to 1 and LeadInMeasures to n - 1, so "from 2 measures back", selection 4, becomes {1,
// 3}. Both directions are checked for all six entries.
TEST(PlaySelection, MapsToTheTwoPlayOptionsAndBack) {
  struct TCase {
    int selection;
    const char* text;
    TPlayStart start;
  };
  const TCase cases[] = {
      {0, "from beginning", {0, 0}},      {1, "from insertion point", {1, 0}}, {2, "from current measure", {1, 1}},
      {3, "from 1 measure back", {1, 2}}, {4, "from 2 measures back", {1, 3}}, {5, "from 3 measures back", {1, 4}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    const TPlayStart start = PlayStartOfSelection(c.selection);
    EXPECT_EQ(c.start.FromCaret, start.FromCaret);
    EXPECT_EQ(c.start.LeadInMeasures, start.LeadInMeasures);
    EXPECT_EQ(c.selection, PlaySelectionOf(c.start));
  }
  // Values an edited ini file may hold stay inside the list.
  EXPECT_EQ(0, PlaySelectionOf({0, 3}));
  // With FromCaret set, the lead-in is limited to 0 to 4 before 1 is added: 40 becomes 4 and gives
  // selection 5, while -7 becomes 0 and gives selection 1. Without FromCaret the lead-in is
  // ignored, which is why {0, 3} above gives 0.
  EXPECT_EQ(5, PlaySelectionOf({1, 40}));
  EXPECT_EQ(1, PlaySelectionOf({1, -7}));
}

TEST_F(MidiOptionsTest, ThePlaySelectionGoesBothWaysThroughThePage) {
  struct TCase {
    TPlayStart before;
    const char* shown;
    int chosen;
    TPlayStart after;
  };
  // The first case starts from {1, 1}, which the page shows as selection 2. Choosing entry 4 must
  // store {1, 3}, and that is the starting point of the next case.
  const TCase cases[] = {
      {{1, 1}, "from current measure", 4, {1, 3}},
      {{1, 3}, "from 2 measures back", 0, {0, 0}},
      {{0, 0}, "from beginning", 1, {1, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.shown);
    // The options are set before the dialog runs, as the page fills its controls from them.
    AppOptions[TOption::PlayFromCaret] = c.before.FromCaret;
    AppOptions[TOption::PlayLeadInMeasures] = c.before.LeadInMeasures;
    TMainOptionsDlg dialog(nullptr, OptionsMidiPage, Context());
    // The lambda runs while the dialog is open, so controls are read and changed only there.
    // RunModal returns the dialog's result once a button has closed it, and the stored options are
    // checked after that.
    const int result = RunModal(dialog, [&] {
      const TMidiOptionsDlg& page = *dialog.GetMidiPage();
      EXPECT_EQ(c.shown, Combo(page, 102).GetText());
      Combo(page, 102).SetSelIndex(c.chosen);
      ClickButton(page, IDOK);
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(c.after.FromCaret, Option(TOption::PlayFromCaret));
    EXPECT_EQ(c.after.LeadInMeasures, Option(TOption::PlayLeadInMeasures));
    EXPECT_TRUE(IniHas("PlayFromCaret=" + std::to_string(c.after.FromCaret)));
    EXPECT_TRUE(IniHas("PlayLeadInMeasures=" + std::to_string(c.after.LeadInMeasures)));
  }
}

TEST_F(MidiOptionsTest, BuffersAndPortUsageAreStored) {
  TMainOptionsDlg dialog(nullptr, OptionsMidiPage, Context());
  const int result = RunModal(dialog, [&] {
    const TMidiOptionsDlg& page = *dialog.GetMidiPage();
    EXPECT_EQ("8", Edit(page, 101).GetText());
    EXPECT_EQ("While Active", Combo(page, 103).GetText());
    // 1024 is the largest count the page takes; the next test has 1025 refused.
    Edit(page, 101).SetText("1024");
    // The index chosen in the list is itself the stored value, so entry 2 ends up as
    // MidiPortUsage=2.
    Combo(page, 103).SetSelIndex(2);
    ClickButton(page, IDOK);
  });
  EXPECT_EQ(IDOK, result);
  EXPECT_EQ(1024, Option(TOption::MidiPlayBuffers));
  EXPECT_EQ(2, Option(TOption::MidiPortUsage));
  EXPECT_TRUE(IniHas("MidiPlayBuffers=1024"));
  EXPECT_TRUE(IniHas("MidiPortUsage=2"));
}

TEST_F(MidiOptionsTest, BuffersOutsideTheirRangeKeepTheDialogOpen) {
  TScriptedMessageBoxes boxes;
  TMainOptionsDlg dialog(nullptr, OptionsMidiPage, Context());
  bool stillOpen = false;
  RunModal(dialog, [&] {
    Edit(*dialog.GetMidiPage(), 101).SetText("1025");
    ClickButton(*dialog.GetMidiPage(), IDOK);
    // Read inside the lambda, because the dialog is closed by the time RunModal returns.
    stillOpen = dialog.GetWidget() && dialog.GetWidget()->isVisible();
    // The refused OK leaves the modal loop running, so the dialog has to be cancelled for RunModal
    // to return.
    dialog.CmCancel();
  });
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(1u, boxes.Shown.size());
  EXPECT_EQ("Value is out of range", boxes.Shown[0].Text);
  EXPECT_EQ(8, Option(TOption::MidiPlayBuffers));
}

// Follows devices between the available list (110) and the used list (111). A moved device leaves
// one list and goes to the end of the other, whether by arrow button or by double click. The order
// of the used list at OK becomes the order of the ports.
TEST_F(MidiOptionsTest, TheListsShowTheDevicesAndTheArrowsFollowTheSelections) {
  TFakeDevices fakes{"Synth", LongName, "Piano"};
  MakePorts("[MIDI Out Ports]\n0=Piano\n");
  TMainOptionsDlg dialog(nullptr, OptionsMidiPage, Context());
  RunModal(dialog, [&] {
    TMidiOptionsDlg& page = *dialog.GetMidiPage();
    TListBox& available = List(page, 110);
    TListBox& used = List(page, 111);
    // Every device the ports do not use, the MIDI mapper first, in id order.
    EXPECT_EQ((std::vector<std::string>{"MIDI Mapper", "Synth", LongName}), Items(available));
    EXPECT_EQ(std::vector<std::string>{"Piano"}, Items(used));
    EXPECT_FALSE(Enabled(page, 120));
    EXPECT_FALSE(Enabled(page, 121));
    // Row 2 is the long name, after the MIDI Mapper and Synth. A selection in the available list
    // enables button 120 only.
    available.SetSelIndex(2);
    EXPECT_TRUE(Enabled(page, 120));
    EXPECT_FALSE(Enabled(page, 121));
    ClickButton(page, 120);
    EXPECT_EQ((std::vector<std::string>{"Piano", LongName}), Items(used)); // the whole name
    EXPECT_EQ((std::vector<std::string>{"MIDI Mapper", "Synth"}), Items(available));
    EXPECT_FALSE(Enabled(page, 120)); // nothing is selected any more
    // Row 0 is Piano, which returns to the available list and leaves the long name as the only
    // used device.
    DoubleClick(used, 0);
    EXPECT_EQ(std::vector<std::string>{LongName}, Items(used));
    EXPECT_EQ((std::vector<std::string>{"MIDI Mapper", "Synth", "Piano"}), Items(available));
    // Row 1 is Synth, so the used list ends as the long name followed by Synth, the two ports
    // checked below.
    DoubleClick(available, 1);
    EXPECT_EQ((std::vector<std::string>{LongName, "Synth"}), Items(used));
    ClickButton(page, IDOK);
  });
  ASSERT_EQ(2, m_ports->GetCount());
  EXPECT_EQ(LongName, m_ports->GetPortName(0));
  EXPECT_EQ("Synth", m_ports->GetPortName(1));
  // A new manager reads the long name back and finds its device again.
  TMidiManager again;
  // The assertion stops the test here if the ports were not saved, before GetPortName is asked for
  // one that does not exist.
  ASSERT_EQ(2, again.GetCount());
  EXPECT_EQ(LongName, again.GetPortName(0));
  int deviceId = -2;
  EXPECT_TRUE(TMidiManager::FindDevice(again.GetPortName(0), deviceId));
}

// 16 ports: a 17th device would not play, so it cannot be added.
TEST_F(MidiOptionsTest, TheUsedListHoldsAtMostSixteenDevices) {
  std::string ini = "[MIDI Out Ports]\n";
  // Writes the entries 0=Synth to 15=Synth. One device may fill all the ports, so the list is full
  // with only two fakes.
  for (int i = 0; i < 16; ++i)
    ini += std::to_string(i) + "=Synth\n";
  TFakeDevices fakes{"Synth", "Spare"};
  MakePorts(ini);
  TMainOptionsDlg dialog(nullptr, OptionsMidiPage, Context());
  RunModal(dialog, [&] {
    TMidiOptionsDlg& page = *dialog.GetMidiPage();
    ASSERT_EQ(16, List(page, 111).GetCount());
    ASSERT_EQ((std::vector<std::string>{"MIDI Mapper", "Spare"}), Items(List(page, 110)));
    // Row 1 is Spare. The double click also selects it, so the disabled button checked below is
    // due to the full list and not to a missing selection.
    DoubleClick(List(page, 110), 1);
    EXPECT_EQ(16, List(page, 111).GetCount());
    EXPECT_EQ((std::vector<std::string>{"MIDI Mapper", "Spare"}), Items(List(page, 110)));
    EXPECT_FALSE(Enabled(page, 120));
    // Taking one Synth out leaves 15 used devices and so room for one more. Synth is added after
    // Spare in the available list, even though the other 15 entries still use it.
    DoubleClick(List(page, 111), 3);
    EXPECT_EQ((std::vector<std::string>{"MIDI Mapper", "Spare", "Synth"}), Items(List(page, 110)));
    List(page, 110).SetSelIndex(1);
    EXPECT_TRUE(Enabled(page, 120));
    ClickButton(page, 120);
    // Spare takes the freed place at the end, row 15 of 16.
    EXPECT_EQ("Spare", List(page, 111).GetString(15));
    dialog.CmCancel();
  });
}

TEST_F(MidiOptionsTest, AFailingDeviceIsListedAndKeepsTheDialogOpen) {
  // The leading "!" makes a fake device fail to open; it is not part of the name the lists and the
  // message show.
  TFakeDevices fakes{"Synth", "!Broken one", "!Broken two"};
  MakePorts("[MIDI Out Ports]\n0=Synth\n");
  TScriptedMessageBoxes boxes;
  bool openAfterFailure = false;
  bool usedListHasFocus = false;
  TMainOptionsDlg dialog(nullptr, OptionsAllPages, Context());
  const int result = RunModal(dialog, [&] {
    dialog.SelectPage(2);
    TMidiOptionsDlg& page = *dialog.GetMidiPage();
    // The available rows are MIDI Mapper, "Broken one" and "Broken two". Taking row 2 first keeps
    // row 1 in place for the next double click. The used list becomes Synth, "Broken two", "Broken
    // one", and the message names the failures in that order.
    DoubleClick(List(page, 110), 2); // "Broken two"
    DoubleClick(List(page, 110), 1); // "Broken one"
    ClickButton(page, IDOK);
    openAfterFailure = dialog.GetWidget() && dialog.GetWidget()->isVisible();
    QWidget* usedList = List(page, 111).GetWidget();
    // Asks the window which child would have the focus. That answer does not depend on the window
    // being active, which a test run cannot count on.
    usedListHasFocus = usedList->window()->focusWidget() == usedList;
    // Another tab cannot be chosen either while a device fails.
    dialog.SelectPage(0);
    EXPECT_EQ(2, dialog.Tab->GetCurrent());
    // Removing row 1 moves "Broken one" up into the same row, so the second double click removes
    // it too. Only Synth is left, and the next OK goes through.
    DoubleClick(List(page, 111), 1);
    DoubleClick(List(page, 111), 1);
    ClickButton(page, IDOK);
  });
  EXPECT_TRUE(openAfterFailure);
  EXPECT_TRUE(usedListHasFocus);
  // One box comes from the first OK and one from the refused tab switch. The last OK adds none.
  ASSERT_EQ(2u, boxes.Shown.size());
  EXPECT_EQ("Device Failure", boxes.Shown[0].Caption);
  // Only the icon bits are compared, so other style flags in the box do not matter.
  EXPECT_EQ(MB_ICONINFORMATION, boxes.Shown[0].Style & MB_ICONINFORMATION);
  EXPECT_EQ("The following devices failed to open properly:\n\n\tBroken two\n\tBroken one\n\n"
            "This problem must be corrected before proceeding.",
            boxes.Shown[0].Text);
  EXPECT_EQ(boxes.Shown[0].Text, boxes.Shown[1].Text);
  EXPECT_EQ(IDOK, result);
  ASSERT_EQ(1, m_ports->GetCount());
  EXPECT_EQ("Synth", m_ports->GetPortName(0));
}

// OK tries each used device once; the ports are then left closed, as "While Playing" asks.
TEST_F(MidiOptionsTest, OkTriesEachUsedDeviceOnce) {
  TFakeDevices fakes{"Synth", "Piano"};
  MakePorts("[MIDI Out Ports]\n0=Synth\n1=Piano\n");
  // Must be set before the dialog is built, so that the page starts with this usage and OK applies
  // it unchanged.
  AppOptions[TOption::MidiPortUsage] = 1;
  TMainOptionsDlg dialog(nullptr, OptionsMidiPage, Context());
  EXPECT_EQ(IDOK, RunModal(dialog, [&] { ClickButton(*dialog.GetMidiPage(), IDOK); }));
  // Each count covers the opening by MakePorts, if any, as well as the one by OK, so exactly one
  // opening is allowed over the whole test.
  EXPECT_EQ(1, fakes[0].OpenCount());
  EXPECT_EQ(1, fakes[1].OpenCount());
  EXPECT_FALSE(fakes[0].IsOpen());
  EXPECT_FALSE(m_ports->IsActive());
}

TEST_F(MidiOptionsTest, ThePortUsageOpensOrClosesThePortsAtOnce) {
  struct TCase {
    int usage;
    bool open;
  };
  // Usages 0 and 2 leave the ports open after OK, and usage 1 leaves them closed.
  const TCase cases[] = {{0, true}, {1, false}, {2, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.usage);
    TFakeDevices fakes{"Synth"};
    MakePorts("[MIDI Out Ports]\n0=Synth\n");
    // Starts from the opposite state, so the expected one can only come from the dialog. For usage
    // 1 the ports are open first and must be closed by OK.
    m_ports->SetActive(!c.open);
    TMainOptionsDlg dialog(nullptr, OptionsMidiPage, Context());
    RunModal(dialog, [&] {
      Combo(*dialog.GetMidiPage(), 103).SetSelIndex(c.usage);
      ClickButton(*dialog.GetMidiPage(), IDOK);
    });
    EXPECT_EQ(c.open, m_ports->IsActive());
    EXPECT_EQ(c.open, fakes[0].IsOpen());
    EXPECT_TRUE(IniHas("0=Synth"));
  }
}

// --- MIDI timer

namespace {
// The path of a stub player library in the directory given by QV_TEST_MODULE_DIR, which the build
// has to define. The timer tests load it in place of a real player.
std::string StubPlayer() { return std::string(QV_TEST_MODULE_DIR) + "/libqvstubplayer-full.so"; }
} // namespace

TEST_F(MidiOptionsTest, TheTimerDialogShowsSuggestsAndWritesTheTimer) {
  TMidiPlayer player(nullptr, StubPlayer());
  // 10 and 5 differ from the suggested 4 and 2, so the fields can only show the latter once button
  // 110 has filled them in.
  player.SetTimer(10, 5);
  TMidiAdvConfigDlg timer(nullptr, &player);
  std::string shownPeriod, shownResolution, suggestedPeriod, suggestedResolution;
  const int result = RunModal(timer, [&] {
    shownPeriod = Edit(timer, 101).GetText();
    shownResolution = Edit(timer, 102).GetText();
    ClickButton(timer, 110);
    suggestedPeriod = Edit(timer, 101).GetText();
    suggestedResolution = Edit(timer, 102).GetText();
    // 50 and 25 are the highest values the dialog takes; the next test has 51 and 26 refused. They
    // replace the suggestion, so what is stored must come from the fields at OK.
    Edit(timer, 101).SetText("50");
    Edit(timer, 102).SetText("25");
    ClickButton(timer, IDOK);
  });
  EXPECT_EQ(IDOK, result);
  EXPECT_EQ("10", shownPeriod);
  EXPECT_EQ("5", shownResolution);
  EXPECT_EQ("4", suggestedPeriod);
  EXPECT_EQ("2", suggestedResolution);
  EXPECT_EQ(50, player.GetTimerPeriod());
  EXPECT_EQ(25, player.GetTimerResolution());
  EXPECT_TRUE(IniHas("Timer Period=50"));
  EXPECT_TRUE(IniHas("Timer Resolution=25"));
}

TEST_F(MidiOptionsTest, TheTimerDialogRefusesValuesOutsideTheirRanges) {
  struct TCase {
    const char* period;
    const char* resolution;
  };
  // Each pair has one value just outside its range and one that is accepted: period 0 or 51 with
  // resolution 2, then resolution 0 or 26 with period 4. A single bad field must be enough to
  // refuse OK.
  const TCase cases[] = {{"0", "2"}, {"51", "2"}, {"4", "0"}, {"4", "26"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.period) + "/" + c.resolution);
    TScriptedMessageBoxes boxes;
    TMidiPlayer player(nullptr, StubPlayer());
    player.SetTimer(10, 5);
    TMidiAdvConfigDlg timer(nullptr, &player);
    bool stillOpen = false;
    const int result = RunModal(timer, [&] {
      Edit(timer, 101).SetText(c.period);
      Edit(timer, 102).SetText(c.resolution);
      ClickButton(timer, IDOK);
      stillOpen = timer.GetWidget() && timer.GetWidget()->isVisible();
      // The refused OK leaves the dialog open, so Cancel ends it and decides the result.
      ClickButton(timer, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ(10, player.GetTimerPeriod());
    EXPECT_EQ(5, player.GetTimerResolution());
    // The ini file is still empty, so neither SetTimer above nor the refused OK has written the
    // timer.
    EXPECT_EQ("", m_config.ReadIni());
  }
}

TEST_F(MidiOptionsTest, TheTimerButtonOpensTheTimerDialogOverThePage) {
  TMidiPlayer player(nullptr, StubPlayer());
  player.SetTimer(7, 3);
  TOptionsContext context = Context();
  // The page's timer button needs a player to work on, so this test adds its own to the context.
  // The player is declared before the dialog and therefore outlives it.
  context.Player = &player;
  TMainOptionsDlg dialog(nullptr, OptionsMidiPage, context);
  std::string timerCaption, timerPeriod;
  RunModal(dialog, [&] {
    // Clicking the timer button does not return until the timer dialog closes. The inspection is
    // therefore queued before the click and runs from the inner dialog's event loop, where the
    // timer dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
      QWidget* timer = QApplication::activeModalWidget();
      ASSERT_NE(nullptr, timer);
      timerCaption = timer->windowTitle().toStdString();
      // The Qt widgets are named "id" and their control id, so "id101" is the period field and
      // "id2" is Cancel, IDCANCEL being 2.
      if (auto* period = timer->findChild<QLineEdit*>("id101"))
        timerPeriod = period->text().toStdString();
      if (auto* cancel = timer->findChild<QPushButton*>("id2"))
        cancel->click();
    });
    ClickButton(*dialog.GetMidiPage(), 122);
    dialog.CmCancel();
  });
  EXPECT_EQ("Configure MIDI Timer", timerCaption);
  EXPECT_EQ("7", timerPeriod);
  EXPECT_EQ(7, player.GetTimerPeriod());
}

// Each Help button shows the topic of its own dialog.
TEST_F(MidiOptionsTest, HelpShowsTheTopicOfEachDialog) {
  std::vector<std::string> pageHelp, timerHelp;
  {
    // Each dialog gets its own recorder in its own block, so the two logs cannot mix. The log is
    // copied out before the recorder goes out of scope.
    TRecordingHints hints;
    TMainOptionsDlg dialog(nullptr, OptionsMidiPage, Context());
    RunModal(dialog, [&] {
      ClickButton(*dialog.GetMidiPage(), IDHELP);
      dialog.CmCancel();
    });
    pageHelp = hints.Log;
  }
  {
    TRecordingHints hints;
    // Showing help needs no player, so the dialog is run without one.
    TMidiAdvConfigDlg timer(nullptr, nullptr);
    RunModal(timer, [&] {
      ClickButton(timer, IDHELP);
      timer.CmCancel();
    });
    timerHelp = hints.Log;
  }
  EXPECT_EQ((std::vector<std::string>{"hint 565", "help", "clear"}), pageHelp);
  EXPECT_EQ((std::vector<std::string>{"hint 547", "help", "clear"}), timerHelp);
}
