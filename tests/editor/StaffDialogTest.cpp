/*
 * Checks how a staff's settings become text, how a staff is named and moved within its score, and
 * how the staff, instrument and partition dialogs carry edits back. The first tests call the
 * formatting, naming and moving functions directly. The fixture tests run a dialog through
 * RunWith, whose callback reads or sets widgets by id and then clicks OK or Cancel to end the run.
 * What the widgets showed is copied to locals inside the callback and compared after it, along
 * with the score. The dialogs take port names from a replaceable source, so the fixture installs
 * one before a test and clears it afterwards.
 */
#include "editor/StaffDialog.h"
#include "editor/PartitionDialog.h"
#include "editor/PatchDialog.h"
#include "editor/PatchList.h"
#include "editor/ScoreBuilder.h"
#include "midi/MidiNameList.h"
#include "ntn/MusicScore.h"
#include "ntn/PatchData.h"

#include "DialogDriver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

TEST(StaffTexts, TranspositionsAlwaysShowTheirSign) {
  // Zero takes a plus sign too, so the text of a transposition starts with a sign even when
  // nothing is shifted.
  const std::pair<int, const char*> cases[] = {{-3, "-3"}, {0, "+0"}, {7, "+7"}, {24, "+24"}, {-24, "-24"}};
  for (const auto& [semitones, text] : cases)
    EXPECT_EQ(FormatTransposition(semitones), text) << semitones;
}

TEST(StaffTexts, TheBankShowsOnlyWhenSentWithAPatch) {
  // Patch 0 means no patch, and then the bank reads "Off" even with its flag set, as in {1, 3, 0}.
  // Bank 0 is a real bank: {1, 0, 128} gives "0", not "Off".
  const struct {
    TPatchInfo info;
    const char* bank;
    const char* patch;
  } cases[] = {{{1, 3, 5}, "3", "5"}, {{0, 3, 5}, "Off", "5"}, {{1, 3, 0}, "Off", "<None>"}, {{1, 0, 128}, "0", "128"}};
  for (const auto& c : cases) {
    EXPECT_EQ(FormatBankSelect(c.info), c.bank);
    EXPECT_EQ(FormatPatchSelect(c.info), c.patch);
  }
}

// The row is tab-separated: partition and name, muted, port, channel, patch, transposition. Ports
// and channels are stored from 0 but shown from 1 in two digits, so channel 9 reads "10" and port
// 15 reads "16". The patch is shown as stored, padded to three digits, with dashes when there is
// none.
TEST(StaffTexts, ARowShowsEachStaffSettingInItsColumn) {
  auto score = ScoreOfStaves({"Violin", "Bass"});
  TMusicStaff& violin = *score->GetStaff(0);
  violin.SetMuted(true);
  violin.SetChannel(9);
  violin.SetPatch(TBankSelect::Off, 0, 5);
  violin.SetTransposition(-3);
  TMusicStaff& bass = *score->GetStaff(1);
  bass.SetPartition("Low");
  bass.SetPort(15);
  EXPECT_EQ(FormatStaffRow(violin), "Standard:Violin\tY\t01\t10\t005\t-3");
  EXPECT_EQ(FormatStaffRow(bass), "Low:Bass\tN\t16\t01\t---\t+0");
}

// The check runs for staff 1, "Oboe", so that name is free for it while those of the other two
// staves are taken. Text is cut to 24 characters before blanks are trimmed: 24 blanks and an "x"
// therefore count as empty, and the alphabet ends at "x".
TEST(StaffNames, NamesAreTrimmedAndMustBeFilledAndUnique) {
  auto score = ScoreOfStaves({"Flute", "Oboe", "Horn"});
  const struct {
    const char* typed;
    TStaffNameCheck check;
    const char* name;
  } cases[] = {
      {"  Clarinet\t", TStaffNameCheck::Accepted, "Clarinet"},
      {"", TStaffNameCheck::Empty, ""},
      {" \t  ", TStaffNameCheck::Empty, ""},
      {"Flute", TStaffNameCheck::InUse, "Flute"},
      {" Horn ", TStaffNameCheck::InUse, "Horn"},
      {"flute", TStaffNameCheck::Accepted, "flute"}, // case matters
      {"Oboe", TStaffNameCheck::Accepted, "Oboe"},   // the staff's own name
      {"abcdefghijklmnopqrstuvwxyz", TStaffNameCheck::Accepted, "abcdefghijklmnopqrstuvwx"},
      {"                        x", TStaffNameCheck::Empty, ""}, // the 25th character is not read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // CheckStaffName writes the cut and trimmed name back into its argument, so it needs a string
    // of its own. The name is rewritten even when the check refuses it.
    std::string name = c.typed;
    EXPECT_EQ(CheckStaffName(*score, 1, name), c.check);
    EXPECT_EQ(name, c.name);
  }
}

// The position counts staves as they stand before the move. Taking a staff out shifts the later
// ones up, so moving A from 0 to position 3 puts it before D at index 2. Position 4, the number of
// staves, means the end.
TEST(StaffPositions, AStaffMovesBeforeTheChosenStaffOrToTheEnd) {
  const struct {
    int index;
    int position;
    std::vector<std::string> order;
    int newIndex;
  } cases[] = {
      {1, 1, {"A", "B", "C", "D"}, 1}, // its own place
      {1, 2, {"A", "B", "C", "D"}, 1}, // right after it: the same place
      {2, 0, {"C", "A", "B", "D"}, 0}, // before the first staff: the top
      {0, 4, {"B", "C", "D", "A"}, 3}, // "<End of Score>"
      {0, 3, {"B", "C", "A", "D"}, 2}, {3, 1, {"A", "D", "B", "C"}, 1}, {3, 4, {"A", "B", "C", "D"}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " to " << c.position);
    // A move reorders the score, so each case starts from a new one.
    auto score = ScoreOfStaves({"A", "B", "C", "D"});
    EXPECT_EQ(MoveStaffToPosition(*score, c.index, c.position), c.newIndex);
    EXPECT_EQ(StaffNames(*score), c.order);
  }
}

class StaffDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The patch list cache is reached through a free function rather than owned by the fixture, so
    // its path is set again before each test.
    PatchListCache().SetPath({});
    // Only ports 0 and 1 get a name here; the device list still has 16 entries and fills the
    // others with a placeholder.
    SetPortNameSource([](TMidiNameList& list) {
      list.AddString("Synth:0");
      list.AddString("Piano:1");
    });
  }
  // Takes the fixture's port names out again so that they do not carry over into tests outside it.
  void TearDown() override { SetPortNameSource({}); }

  // Names in the score hold one byte per accented letter, here \xe9 for é, while the widgets' text
  // is compared as UTF-8. This name makes the tests cover the conversion between the two.
  std::unique_ptr<TMusicScore> score = ScoreOfStaves({"Flute", "Oboe", "Caf\xe9"});
};

TEST_F(StaffDialogTest, TheDialogShowsTheStaff) {
  TMusicStaff& oboe = *score->GetStaff(1);
  // Set on a staff other than the edited one, to show that the partition list is gathered from the
  // whole score.
  score->GetStaff(2)->SetPartition("Winds");
  oboe.SetStyle(TStaffStyle::LowerGrandStaff);
  // The upper boundary is negative in the staff, but its field shows the distance without a sign:
  // -14 appears as "14".
  oboe.SetBoundaries(-14, 20);
  oboe.SetPort(1);
  oboe.SetChannel(4);
  oboe.SetTransposition(-3);
  oboe.SetPatch(TBankSelect::On, 2, 5);
  oboe.SetVolume(-1);
  TSongPartDlg dialog(nullptr, *score, 1);
  std::vector<std::string> positions, partitions, devices, channels, transpositions;
  int position = -1, style = -1, device = -1, channel = -1, transposition = -1;
  std::string upper, lower, bank, patch, volume, pan, partition;
  RunWith(dialog, [&] {
    positions = ItemsOf(WidgetOf<QComboBox>(dialog, TSongPartDlg::IdPosition));
    position = WidgetOf<QComboBox>(dialog, TSongPartDlg::IdPosition)->currentIndex();
    partitions = ItemsOf(WidgetOf<QComboBox>(dialog, TSongPartDlg::IdPartition));
    partition = WidgetOf<QComboBox>(dialog, TSongPartDlg::IdPartition)->currentText().toStdString();
    devices = ItemsOf(WidgetOf<QComboBox>(dialog, TSongPartDlg::IdDevice));
    device = WidgetOf<QComboBox>(dialog, TSongPartDlg::IdDevice)->currentIndex();
    channels = ItemsOf(WidgetOf<QComboBox>(dialog, TSongPartDlg::IdChannel));
    channel = WidgetOf<QComboBox>(dialog, TSongPartDlg::IdChannel)->currentIndex();
    transpositions = ItemsOf(WidgetOf<QComboBox>(dialog, TSongPartDlg::IdTransposition));
    transposition = WidgetOf<QComboBox>(dialog, TSongPartDlg::IdTransposition)->currentIndex();
    style = WidgetOf<QComboBox>(dialog, TSongPartDlg::IdStyle)->currentIndex();
    upper = WidgetOf<QLineEdit>(dialog, TSongPartDlg::IdUpper)->text().toStdString();
    lower = WidgetOf<QLineEdit>(dialog, TSongPartDlg::IdLower)->text().toStdString();
    bank = WidgetOf<QLabel>(dialog, TSongPartDlg::IdBankSelect)->text().toStdString();
    patch = WidgetOf<QLabel>(dialog, TSongPartDlg::IdPatchSelect)->text().toStdString();
    volume = WidgetOf<QLineEdit>(dialog, TSongPartDlg::IdVolume)->text().toStdString();
    pan = WidgetOf<QLineEdit>(dialog, TSongPartDlg::IdPan)->text().toStdString();
    Click(dialog, IDCANCEL);
  });
  // The edited staff's own entry reads "<Default Position>" and is preselected. Entry numbers thus
  // equal staff indexes, with one more entry for the end.
  EXPECT_EQ(positions, (std::vector<std::string>{"Flute", "<Default Position>", "Café", "<End of Score>"}));
  EXPECT_EQ(position, 1);
  EXPECT_EQ(partitions, (std::vector<std::string>{"Standard", "Winds"}));
  EXPECT_EQ(partition, "Standard");
  ASSERT_EQ(devices.size(), 16u);
  EXPECT_EQ(devices[1], "Piano:1");
  EXPECT_EQ(devices[2], "<Unavailable>");
  EXPECT_EQ(device, 1);
  ASSERT_EQ(channels.size(), 16u);
  EXPECT_EQ(channels.front(), "01");
  EXPECT_EQ(channels.back(), "16");
  EXPECT_EQ(channel, 4);
  // From -24 to 24 there are 49 entries, and the entry index is the transposition plus 24: +0 is
  // at 24 and -3 at 21.
  ASSERT_EQ(transpositions.size(), 49u);
  EXPECT_EQ(transpositions.front(), "-24");
  EXPECT_EQ(transpositions[24], "+0");
  EXPECT_EQ(transpositions[transposition], "-3");
  EXPECT_EQ(style, 2);
  EXPECT_EQ(upper, "14");
  EXPECT_EQ(lower, "20");
  EXPECT_EQ(bank, "2");
  EXPECT_EQ(patch, "5");
  EXPECT_EQ(volume, "-1");
  // This test sets no pan, so 64 is what the staff had when the score was built.
  EXPECT_EQ(pan, "64");
}

TEST_F(StaffDialogTest, OkStoresEverySettingAndThePlace) {
  // The staff moves from index 2 to 0 on OK. The pointer is kept to prove that the same object was
  // moved, not a copy.
  TMusicStaff* cafe = score->GetStaff(2);
  TSongPartDlg dialog(nullptr, *score, 2);
  std::string shownName;
  const int result = RunWith(dialog, [&] {
    auto* name = WidgetOf<QLineEdit>(dialog, TSongPartDlg::IdName);
    shownName = name->text().toStdString();
    name->setText(QString::fromUtf8("  Crème brûlée "));
    // Partition names are cut to ten characters, so this one is stored as "Desserts a".
    WidgetOf<QComboBox>(dialog, TSongPartDlg::IdPartition)->setEditText("Desserts and more");
    Choose(dialog, TSongPartDlg::IdPosition, 0);
    Choose(dialog, TSongPartDlg::IdStyle, 3);
    // Typed without a sign and stored negated, as -9; the lower boundary keeps its sign.
    WidgetOf<QLineEdit>(dialog, TSongPartDlg::IdUpper)->setText("9");
    WidgetOf<QLineEdit>(dialog, TSongPartDlg::IdLower)->setText("31");
    Choose(dialog, TSongPartDlg::IdDevice, 1);
    Choose(dialog, TSongPartDlg::IdChannel, 15);
    WidgetOf<QCheckBox>(dialog, TSongPartDlg::IdMuted)->setChecked(true);
    // Entry 21 stands for 21 - 24 = -3.
    Choose(dialog, TSongPartDlg::IdTransposition, 21);
    WidgetOf<QLineEdit>(dialog, TSongPartDlg::IdVolume)->setText("100");
    WidgetOf<QLineEdit>(dialog, TSongPartDlg::IdPan)->setText("-1");
    Click(dialog, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(shownName, "Café");
  ASSERT_EQ(score->GetStaff(0), cafe);
  // The final e is written as \x65 because a plain "e" after \xe9 would be read as another digit
  // of the hex escape.
  EXPECT_EQ(StaffNames(*score), (std::vector<std::string>{"Cr\xe8me br\xfbl\xe9\x65", "Flute", "Oboe"}));
  EXPECT_EQ(cafe->GetPartition(), "Desserts a");
  EXPECT_EQ(cafe->GetStyle(), TStaffStyle::Orchestral);
  EXPECT_EQ(cafe->GetUpperBoundary(), -9);
  EXPECT_EQ(cafe->GetLowerBoundary(), 31);
  EXPECT_EQ(cafe->GetPort(), 1);
  EXPECT_EQ(cafe->GetChannel(), 15);
  EXPECT_TRUE(cafe->IsMuted());
  EXPECT_EQ(cafe->GetTransposition(), -3);
  EXPECT_EQ(cafe->GetVolume(), 100);
  EXPECT_EQ(cafe->GetPan(), -1);
}

TEST_F(StaffDialogTest, EmptyAndDuplicateNamesKeepTheDialogOpen) {
  const struct {
    const char* typed;
    const char* message;
  } cases[] = {{" \t", "Please specify a name for this staff."},
               {"Flute ", "The specified staff name is already in use. Please give it a unique name."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TScriptedMessageBoxes boxes;
    TSongPartDlg dialog(nullptr, *score, 1);
    bool openAfterOk = false;
    const int result = RunWith(dialog, [&] {
      WidgetOf<QLineEdit>(dialog, TSongPartDlg::IdName)->setText(c.typed);
      // A second change besides the name shows that a refused name stores nothing at all, not just
      // no name.
      WidgetOf<QCheckBox>(dialog, TSongPartDlg::IdMuted)->setChecked(true);
      Click(dialog, IDOK);
      // Read between the two clicks, since the result of the run comes from the Cancel that
      // follows.
      openAfterOk = IsOpen(dialog);
      Click(dialog, IDCANCEL);
    });
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].Text, c.message);
    EXPECT_EQ(boxes.Shown[0].Caption, "Staff Definition Problem");
    EXPECT_EQ(score->GetStaff(1)->GetName(), "Oboe");
    EXPECT_FALSE(score->GetStaff(1)->IsMuted());
  }
}

TEST_F(StaffDialogTest, TheInstrumentReachesTheStaffOnlyWithTheDialogsOk) {
  for (const int answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer);
    TMusicStaff& flute = *score->GetStaff(0);
    // Both rounds share one score, so the patch is cleared before the dialog reads it.
    flute.SetPatch(TBankSelect::Off, 0, 0);
    TSongPartDlg dialog(nullptr, *score, 0);
    std::string bank, patch;
    RunWith(dialog, [&] {
      // Must be set up before the click on the instrument button, which opens the inner dialog;
      // the labels read right after that click already show the inner dialog's choice.
      WhenOpen<TPatchDlg>([](TPatchDlg& patches) {
        WidgetOf<QCheckBox>(patches, TPatchDlg::IdBankSelect)->setChecked(true);
        WidgetOf<QLineEdit>(patches, TPatchDlg::IdBank)->setText("2");
        WidgetOf<QListWidget>(patches, TPatchDlg::IdPatchList)->setCurrentRow(5);
        Click(patches, IDOK);
      });
      Click(dialog, TSongPartDlg::IdInstrument);
      bank = WidgetOf<QLabel>(dialog, TSongPartDlg::IdBankSelect)->text().toStdString();
      patch = WidgetOf<QLabel>(dialog, TSongPartDlg::IdPatchSelect)->text().toStdString();
      // The labels show the new patch while the staff still has the old one: the choice waits in
      // the dialog until its own OK.
      EXPECT_EQ(flute.GetPatch(), 0);
      Click(dialog, answer);
    });
    EXPECT_EQ(bank, "2");
    EXPECT_EQ(patch, "5");
    EXPECT_EQ(flute.GetBankSelect(), answer == IDOK);
    EXPECT_EQ(flute.GetPatch(), answer == IDOK ? 5 : 0);
  }
}

TEST_F(StaffDialogTest, ThePartitionDialogSelectsTheCallersPartitionAndReturnsTheChosenOne) {
  score->GetStaff(1)->SetPartition("Winds");
  score->GetStaff(2)->SetPartition("Strings");
  const struct {
    const char* given;
    int shown;
    int chosen;
    const char* result;
  } cases[] = {{"Winds", 1, 2, "Strings"}, {"Gone", 0, -1, "Standard"}};
  for (const auto& c : cases) {
    std::string partition = c.given;
    // The dialog writes its answer into this string, which must therefore outlive it.
    TScoreViewDlg dialog(nullptr, *score, partition);
    int shown = -1;
    std::vector<std::string> names;
    RunWith(dialog, [&] {
      auto* list = WidgetOf<QListWidget>(dialog, TScoreViewDlg::IdList);
      names = ItemsOf(list);
      shown = list->currentRow();
      if (c.chosen >= 0)
        list->setCurrentRow(c.chosen);
      Click(dialog, IDOK);
    });
    // The names come in staff order, not alphabetically, and the rows in the cases rely on that.
    EXPECT_EQ(names, (std::vector<std::string>{"Standard", "Winds", "Strings"}));
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(partition, c.result);
  }
}

TEST_F(StaffDialogTest, ThePartitionDialogStaysOpenWithoutASelection) {
  std::string partition = "Standard";
  TScoreViewDlg dialog(nullptr, *score, partition);
  bool openAfterOk = false;
  const int result = RunWith(dialog, [&] {
    // In Qt this deselects the row but leaves it current, so OK has to go by the selection and not
    // by the current row.
    WidgetOf<QListWidget>(dialog, TScoreViewDlg::IdList)->clearSelection();
    Click(dialog, IDOK);
    openAfterOk = IsOpen(dialog);
    Click(dialog, IDCANCEL);
  });
  EXPECT_TRUE(openAfterOk);
  EXPECT_EQ(result, IDCANCEL);
}

} // namespace
