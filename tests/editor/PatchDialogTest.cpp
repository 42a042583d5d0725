/*
 * Runs the patch dialog with scripted clicks and checks what it shows and what it writes back into
 * the caller's TPatchInfo or patch item. A test queues its actions, the dialog runs modally, and
 * the callback takes snapshots of the controls that are compared after it closes. The list type
 * and the loaded names live in the cache shared by the whole program, so they pass from one dialog
 * to the next and the fixture has to reset them around each test.
 */
#include "editor/PatchDialog.h"
#include "editor/PatchList.h"
#include "ntn/PatchData.h"

#include "DialogDriver.h"
#include "common/QtWidgetsTestApp.h"
#include "common/TempConfigDir.h"

#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

class PatchDialogTest : public TTempConfigDir {
protected:
  void SetUp() override {
    TTempConfigDir::SetUp();
    PatchListCache().SetPath({});
  }
  void TearDown() override {
    // The cache lets go of the file before the base class clears up the directory it was in, and
    // the next test starts without this one's list type.
    PatchListCache().SetPath({});
    TTempConfigDir::TearDown();
  }
  void UseFile(const std::string& text) {
    // The file is written before the path is set, so the cache cannot look at the path while
    // nothing is there.
    WriteFile("QMXPATCH.INI", text);
    PatchListCache().SetPath(PathOf("QMXPATCH.INI"));
  }

  // What the dialog shows: the list type's texts and selection, the selected patch entry's text.
  struct TShown {
    std::vector<std::string> types;
    // -1 differs from a valid row, so a snapshot that was never taken cannot pass for a dialog
    // opened on its first entry.
    int type = -1;
    int patch = -1;
    std::string patchText;
    bool bankSelect = false;
    std::string bank;
  };
  static TShown Shown(const TPatchDlg& dialog) {
    TShown shown;
    auto* types = WidgetOf<QComboBox>(dialog, TPatchDlg::IdListType);
    auto* list = WidgetOf<QListWidget>(dialog, TPatchDlg::IdPatchList);
    shown.types = ItemsOf(types);
    shown.type = types->currentIndex();
    shown.patch = list->currentRow();
    // A list without a current row returns no item, which is shown as an empty text here.
    shown.patchText = list->currentItem() ? list->currentItem()->text().toStdString() : "";
    shown.bankSelect = WidgetOf<QCheckBox>(dialog, TPatchDlg::IdBankSelect)->isChecked();
    shown.bank = WidgetOf<QLineEdit>(dialog, TPatchDlg::IdBank)->text().toStdString();
    return shown;
  }
};

TEST_F(PatchDialogTest, WithoutTheFileTheNumberingChangesButThePatchStays) {
  TPatchInfo info{0, 0, 1};
  TPatchDlg dialog(nullptr, info);
  TShown before, after;
  const int result = RunWith(dialog, [&] {
    before = Shown(dialog);
    Choose(dialog, TPatchDlg::IdListType, 1);
    after = Shown(dialog);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(before.types, (std::vector<std::string>{"Numeric, 1 Based", "Numeric, 0 Based"}));
  EXPECT_EQ(before.type, 0);
  EXPECT_EQ(before.patch, 1);
  EXPECT_EQ(before.patchText, "1");
  EXPECT_EQ(after.type, 1);
  // The row is the patch number, because row 0 is "<None>". Patch 1 stays on row 1 when the
  // numbering changes; its text alone goes from "1" to "0".
  EXPECT_EQ(after.patch, 1);
  EXPECT_EQ(after.patchText, "0");
  EXPECT_EQ(info.patch, 1);
  EXPECT_EQ(PatchListCache().GetListType(), 1);
}

TEST_F(PatchDialogTest, TheListTypeChosenStaysForTheNextDialogEvenWhenCancelled) {
  TPatchInfo info{1, 5, 10};
  {
    TPatchDlg dialog(nullptr, info);
    const int result = RunWith(dialog, [&] {
      Choose(dialog, TPatchDlg::IdListType, 1);
      // Cancel must discard this row, so info keeps patch 10, while the list type chosen just
      // before it survives in the cache. The second dialog therefore shows row 10 with the 0-based
      // text "9".
      WidgetOf<QListWidget>(dialog, TPatchDlg::IdPatchList)->setCurrentRow(20);
      Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
  }
  EXPECT_EQ(info.bankSelect, 1);
  EXPECT_EQ(info.bank, 5);
  EXPECT_EQ(info.patch, 10);
  TPatchDlg again(nullptr, info);
  TShown shown;
  RunWith(again, [&] {
    shown = Shown(again);
    Click(again, IDCANCEL);
  });
  EXPECT_EQ(shown.type, 1);
  EXPECT_EQ(shown.patch, 10);
  EXPECT_EQ(shown.patchText, "9");
  EXPECT_TRUE(shown.bankSelect);
  EXPECT_EQ(shown.bank, "5");
}

TEST_F(PatchDialogTest, NamedListsOpenOnTheFirstAndAShortListEndsInPlaceholders) {
  // The accented letters are single bytes in the file, 0xE9 and 0xFB, and have to be converted to
  // show as é and û.
  UseFile("[Patch Lists]\nMine=\nCaf\xe9=\n\n[Mine]\nPiano=\nOrgan=\n\n[Caf\xe9]\nFl\xfbte=\nOboe=\nHorn=\n");
  TPatchInfo info{0, 0, 2};
  TPatchDlg dialog(nullptr, info);
  TShown first, second;
  std::vector<std::string> entries;
  RunWith(dialog, [&] {
    first = Shown(dialog);
    // Types 0 and 1 are the two numberings, so the named lists start at 2 and type 3 is the second
    // of them.
    Choose(dialog, TPatchDlg::IdListType, 3);
    second = Shown(dialog);
    entries = ItemsOf(WidgetOf<QListWidget>(dialog, TPatchDlg::IdPatchList));
    Click(dialog, IDOK);
  });
  EXPECT_EQ(first.types, (std::vector<std::string>{"Numeric, 1 Based", "Numeric, 0 Based", "Mine", "Café"}));
  EXPECT_EQ(first.type, 2);
  EXPECT_EQ(first.patchText, "Organ");
  EXPECT_EQ(second.type, 3);
  EXPECT_EQ(second.patch, 2);
  // One "<None>" and 128 patches make 129 rows, whatever the number of names. This list has three
  // names, so the placeholders begin at row 4.
  ASSERT_EQ(entries.size(), 129u);
  EXPECT_EQ((std::vector<std::string>(entries.begin(), entries.begin() + 5)),
            (std::vector<std::string>{"<None>", "Flûte", "Oboe", "Horn", "(4)"}));
  EXPECT_EQ(entries[128], "(128)");
  EXPECT_EQ(info.patch, 2);
}

TEST_F(PatchDialogTest, OkStoresTheBoxTheBankAndTheEntryWithNoneAsPatchZero) {
  TPatchInfo info{0, 0, 40};
  TPatchDlg dialog(nullptr, info);
  RunWith(dialog, [&] {
    WidgetOf<QCheckBox>(dialog, TPatchDlg::IdBankSelect)->setChecked(true);
    WidgetOf<QLineEdit>(dialog, TPatchDlg::IdBank)->setText("12");
    WidgetOf<QListWidget>(dialog, TPatchDlg::IdPatchList)->setCurrentRow(0);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(info.bankSelect, 1);
  EXPECT_EQ(info.bank, 12);
  EXPECT_EQ(info.patch, 0);
}

TEST_F(PatchDialogTest, BanksAreMidiDataBytes) {
  const struct {
    const char* typed;
    bool accepted;
  } cases[] = {{"0", true}, {"127", true}, {"128", false}, {"300", false}, {"-1", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // A new recorder for each case lets the count of boxes start at zero.
    TScriptedMessageBoxes boxes;
    TPatchInfo info{1, 3, 7};
    TPatchDlg dialog(nullptr, info);
    bool openAfterOk = false;
    const int result = RunWith(dialog, [&] {
      WidgetOf<QLineEdit>(dialog, TPatchDlg::IdBank)->setText(c.typed);
      Click(dialog, IDOK);
      // A refused bank leaves the dialog open after OK. It is then cancelled so that the modal run
      // can end, which is why the result is IDCANCEL and the stored bank is still 3.
      openAfterOk = IsOpen(dialog);
      if (openAfterOk)
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);
    EXPECT_EQ(openAfterOk, !c.accepted);
    EXPECT_EQ(info.bank, c.accepted ? std::atoi(c.typed) : 3);
    ASSERT_EQ(boxes.Shown.size(), c.accepted ? 0u : 1u);
    if (!c.accepted)
      EXPECT_EQ(boxes.Shown[0].Text, "Value is out of range");
  }
}

TEST_F(PatchDialogTest, ValuesOutOfRangeOpenClampedAndNoPatchAbove128IsStored) {
  // In the first case 300 comes down to bank 127 and -2 up to row 0, and bank select 5 counts as
  // checked. OK then stores the clamped values, so opening and confirming is enough to change
  // info.
  const struct {
    TPatchInfo in;
    bool bankSelect;
    std::string bank;
    int entry;
  } cases[] = {{{5, 300, -2}, true, "127", 0}, {{0, -4, 200}, false, "0", 128}, {{1, 64, 128}, true, "64", 128}};
  for (const auto& c : cases) {
    TPatchInfo info = c.in;
    TPatchDlg dialog(nullptr, info);
    TShown shown;
    RunWith(dialog, [&] {
      shown = Shown(dialog);
      Click(dialog, IDOK);
    });
    EXPECT_EQ(shown.bankSelect, c.bankSelect);
    EXPECT_EQ(shown.bank, c.bank);
    EXPECT_EQ(shown.patch, c.entry);
    EXPECT_EQ(info.patch, c.entry);
    EXPECT_EQ(info.bank, std::atoi(c.bank.c_str()));
  }
}

TEST_F(PatchDialogTest, EditPatchStoresIntoTheItemOnlyOnOk) {
  TPatchData item(TBankSelect::On, 3, 7);
  // The action is queued first because EditPatch runs its dialog modally and does not return until
  // it closes.
  WhenOpen<TPatchDlg>([](TPatchDlg& dialog) {
    WidgetOf<QListWidget>(dialog, TPatchDlg::IdPatchList)->setCurrentRow(9);
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(EditPatch(nullptr, item, false), 0);
  EXPECT_EQ(item.GetPatch(), 7);

  WhenOpen<TPatchDlg>([](TPatchDlg& dialog) {
    WidgetOf<QCheckBox>(dialog, TPatchDlg::IdBankSelect)->setChecked(false);
    WidgetOf<QListWidget>(dialog, TPatchDlg::IdPatchList)->setCurrentRow(9);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(EditPatch(nullptr, item, true), 1);
  EXPECT_FALSE(item.IsBankSelect());
  // Clearing the bank select box leaves the bank number as it was, so 3 is still there if the box
  // is checked again.
  EXPECT_EQ(item.GetBank(), 3);
  EXPECT_EQ(item.GetPatch(), 9);
}

} // namespace
