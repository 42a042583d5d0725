// The item dialogs without a class of their own, and every dialog on every kind: driven through their
// controls by id while they are open.
#include "common/QtWidgetsTestApp.h"

#include "ItemDialogDriver.h"
#include "editor/EditFixture.h"
#include "editor/EditRandomEdits.h"
#include "editor/EditUndo.h"
#include "editor/ItemDialogs.h"
#include "ntn/BarLineData.h"
#include "ntn/ClefData.h"
#include "ntn/DynamicLevelData.h"
#include "ntn/DynamicVariance.h"
#include "ntn/FlowDirection.h"
#include "ntn/GenericControl.h"
#include "ntn/ItemFactory.h"
#include "ntn/KeyData.h"
#include "ntn/PerformanceStyle.h"
#include "ntn/QMXStream.h"
#include "ntn/SpecialEnding.h"
#include "ntn/SustainPedal.h"
#include "ntn/TempoData.h"
#include "ntn/TempoVariance.h"
#include "ntn/TextExpression.h"
#include "ntn/TimeSignatureData.h"
#include "shell/QMXControls.h"

#include <QComboBox>
#include <QLineEdit>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Serialises the item through WriteNotatedItem into a memory stream and returns the buffer.
// Comparing two such buffers covers whatever the writer stores, so a test can show that an item is
// untouched without naming its fields.
std::vector<uint8_t> ItemBytes(const TNotatedItem& item) {
  TQMXFlatRamStream stream(64, 64);
  WriteNotatedItem(stream, item);
  return stream.ReleaseBuffer();
}

// The index is a zero-based row. Tests pass enumerators such as ClefAlto straight in as the row,
// which works as long as the list's order follows the enumerator values; reordering either one
// alone breaks them.
void Choose(TDialog& dialog, unsigned id, int index) { ControlOf<TComboBox>(dialog, id)->SetSelIndex(index); }
void Type(TDialog& dialog, unsigned id, const std::string& text) { ControlOf<TEdit>(dialog, id)->SetText(text); }
// Sets the state outright instead of clicking, so the outcome does not depend on how the box stood
// before.
void Check(TDialog& dialog, unsigned id, bool on) {
  ControlOf<TCheckBox>(dialog, id)->SetCheck(on ? BF_CHECKED : BF_UNCHECKED);
}

// --- the simple dialogs, one case each: what the user does and what the item holds after OK

TEST(ItemDialogs, EachSimpleDialogWritesWhatItsControlsShow) {
  {
    // The item starts as treble so that the first check proves its value reached the controls, and
    // the later checks cannot pass on the starting kind.
    TClefData clef(ClefTreble);
    const TDialogRun run = RunDialog([&] { return EditClef(nullptr, clef); },
                                     [](TDialog& d) {
                                       EXPECT_EQ(ControlOf<TComboBox>(d, 101)->GetText(), "Treble Clef");
                                       Choose(d, 101, ClefAlto);
                                       Choose(d, 102, OctaveDown);
                                     });
    // Controls 101 and 102 exist in other dialogs too, so the resource id is what proves that the
    // clef dialog opened.
    EXPECT_EQ(run.DialogId, 535u);
    EXPECT_EQ(run.Result, 1);
    EXPECT_EQ(clef.GetKind(), ClefAlto);
    EXPECT_EQ(clef.GetOctaveShift(), OctaveDown);
  }
  {
    // Row 0 is down and row 1 is up, the reverse of a bool used as an index. The second run goes
    // back to row 0, so the mapping is checked both ways.
    TSustainPedal pedal(-11, true);
    RunDialog([&] { return EditSustainPedal(nullptr, pedal); },
              [](TDialog& d) {
                EXPECT_EQ(ControlOf<TComboBox>(d, 101)->GetSelIndex(), 0) << "index 0 while the pedal is down";
                EXPECT_EQ(ControlOf<TComboBox>(d, 101)->GetText(), "Pedal Down");
                Choose(d, 101, 1);
              });
    EXPECT_FALSE(pedal.IsDown());
    RunDialog([&] { return EditSustainPedal(nullptr, pedal); }, [](TDialog& d) { Choose(d, 101, 0); });
    EXPECT_TRUE(pedal.IsDown());
  }
  {
    TFlowDirection flow(FlowCoda);
    RunDialog([&] { return EditFlowDirection(nullptr, flow); },
              [](TDialog& d) {
                // Ties the list to the number of kinds: a kind added without a row, or a row
                // without a kind, fails here.
                EXPECT_EQ(ControlOf<TComboBox>(d, 101)->GetCount(), TFlowDirection::kKindCount);
                Choose(d, 101, FlowDalSegnoAlFine);
              });
    EXPECT_EQ(flow.GetKind(), FlowDalSegnoAlFine);
  }
  {
    TPerformanceStyle style(-11, TPerformanceStyle::kTenuto);
    RunDialog([&] { return EditPerformanceStyle(nullptr, style); },
              [](TDialog& d) {
                EXPECT_EQ(ControlOf<TComboBox>(d, 101)->GetText(), "Tenuto");
                // Row 12 is the style whose accented text the second run reads back, so that run
                // also shows that a stored style selects its own row again.
                Choose(d, 101, 12);
                Check(d, 110, false);
              });
    EXPECT_EQ(style.GetStyle(), 12);
    EXPECT_FALSE(style.GetPreserveWidth());
    // The list's texts are code page 1252: "Più mosso" shows with its accent.
    RunDialog([&] { return EditPerformanceStyle(nullptr, style); },
              [](TDialog& d) { EXPECT_EQ(ControlOf<TComboBox>(d, 101)->GetText(), "Pi\u00f9 mosso"); });
  }
  {
    TTempoVariance variance(11, VarBreathMark, 0);
    RunDialog([&] { return EditTempoVariance(nullptr, variance); },
              [](TDialog& d) {
                Choose(d, 101, VarFermata);
                Type(d, 102, "64");
              });
    EXPECT_EQ(variance.GetKind(), VarFermata);
    EXPECT_EQ(variance.GetDelay(), 64);
  }
  {
    TDynamicVariance variance(-11, VarCrescendo);
    RunDialog([&] { return EditDynamicVariance(nullptr, variance); },
              [](TDialog& d) {
                Choose(d, 101, VarSforzando);
                Check(d, 110, false);
              });
    EXPECT_EQ(variance.GetKind(), VarSforzando);
    EXPECT_FALSE(variance.GetPreserveWidth());
  }
}

TEST(ItemDialogs, DynamicsStoreVolumeAndVelocityOnlyWhereOverridden) {
  // Box 102 belongs to the volume edit 103 and box 104 to the velocity edit 105. The item takes an
  // edit's number when its box is checked: 120 typed with box 102 left alone keeps 77, while 99
  // typed with box 104 checked replaces 55.
  TDynamicLevelData dynamic(-8, DynMP);
  dynamic.SetVolume(77);
  dynamic.SetVelocity(55);
  RunDialog([&] { return EditDynamic(nullptr, dynamic); },
            [](TDialog& d) {
              Type(d, 103, "120");
              Check(d, 104, true);
              Type(d, 105, "99");
              Choose(d, 101, DynFF);
              Check(d, 112, true);
            });
  EXPECT_FALSE(dynamic.GetOverrideVolume());
  EXPECT_EQ(dynamic.GetVolume(), 77) << "the volume box was not checked";
  EXPECT_TRUE(dynamic.GetOverrideVelocity());
  EXPECT_EQ(dynamic.GetVelocity(), 99);
  EXPECT_EQ(dynamic.GetLevel(), DynFF);
  EXPECT_TRUE(dynamic.IsHiddenInPrint());

  // Runs on the item as the first run left it. With box 102 now checked the volume is taken, and
  // -1 shows that a negative volume is a valid entry, not an out-of-range one.
  RunDialog([&] { return EditDynamic(nullptr, dynamic); },
            [](TDialog& d) {
              Check(d, 102, true);
              Type(d, 103, "-1");
            });
  EXPECT_TRUE(dynamic.GetOverrideVolume());
  EXPECT_EQ(dynamic.GetVolume(), -1);
}

TEST(ItemDialogs, OutOfRangeNumbersKeepTheDialogOpenAndTheItemUntouched) {
  // Has to exist before the dialog runs, because the refusal's message is raised during the run
  // and read from Shown afterwards.
  TScriptedMessageBoxes boxes;
  TDynamicLevelData dynamic(-8, DynMP);
  const std::vector<uint8_t> before = ItemBytes(dynamic);
  const TDialogRun run =
      RunDialog([&] { return EditDynamic(nullptr, dynamic); }, [](TDialog& d) { Type(d, 105, "128"); });
  // The driver found the dialog still open after OK and cancelled it; that cancel is why the
  // function returns 0.
  EXPECT_TRUE(run.StayedOpen);
  EXPECT_EQ(run.Result, 0);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Value is out of range");
  // Comparing bytes also catches a partial write, such as another control's value stored before
  // the bad number was found.
  EXPECT_EQ(ItemBytes(dynamic), before);
}

// The text is the model's code page 1252; the edit takes as many characters as the item keeps.
TEST(ItemDialogs, TextExpressionTakesCodePageTextUpToItsStoredLength) {
  // In code page 1252 the byte E9 is é, so the edit has to show that character and not the raw
  // byte.
  TTextExpression text(11, "caf\xe9");
  RunDialog([&] { return EditTextExpression(nullptr, text); },
            [](TDialog& d) {
              EXPECT_EQ(ControlOf<TEdit>(d, 101)->GetText(), "caf\u00e9");
              // Goes past the wrapper to the Qt widget, since maxLength is a property of QLineEdit
              // and its setText applies the limit.
              auto* edit = qobject_cast<QLineEdit*>(d.GetControl(101)->GetWidget());
              // A failed ASSERT_NE returns from this lambda only. The driver still presses OK, so
              // the modal loop ends.
              ASSERT_NE(edit, nullptr);
              EXPECT_EQ(edit->maxLength(), TTextExpression::kMaxTextLength);
              // The prefix is 10 characters long, and 40 more make 50. QLineEdit cuts this to its
              // maximum length; the check after the run expects the prefix and 21 x's, so the
              // limit works out at 31 characters.
              edit->setText(QString::fromUtf8("\u00c0 tempo \u2014 ") + QString(40, QChar(u'x')));
              Choose(d, 112, TextBold);
            });
  // À is byte C0 and the long dash is byte 97 in code page 1252. Each character takes one byte
  // there, so a limit in characters is also a limit in stored bytes.
  EXPECT_EQ(text.GetText(), std::string("\xc0 tempo \x97 ") + std::string(21, 'x'));
  EXPECT_EQ(text.GetTextStyle(), TextBold);
}

TEST(ItemDialogs, SpecialEndingsShowTheMaskAndKeepItWhenNoBoxIsChecked) {
  TSpecialEnding ending;
  // Bit n of the mask belongs to box 100 + n. 0x85 has bits 0, 2 and 7 set, so boxes 100, 102 and
  // 107 open checked.
  ending.SetEndings(0x85); // 1st, 3rd and the default ending
  TDialogRun run = RunDialog([&] { return EditSpecialEnding(nullptr, ending); },
                             [](TDialog& d) {
                               for (unsigned id = 100; id <= 107; ++id)
                                 EXPECT_EQ(ControlOf<TCheckBox>(d, id)->GetCheck(),
                                           id == 100 || id == 102 || id == 107 ? BF_CHECKED : BF_UNCHECKED)
                                     << id;
                               // Clearing box 102 removes 0x04 and checking box 106 adds 0x40:
                               // 0x85 - 0x04 + 0x40 = 0xC1.
                               Check(d, 102, false);
                               Check(d, 106, true);
                             });
  EXPECT_EQ(run.Result, 1);
  EXPECT_EQ(ending.GetEndings(), 0xC1u);

  // OK is pressed here as well. With all eight boxes cleared the function returns the same 0 as
  // for a cancelled dialog, and the mask stays 0xC1 instead of becoming 0.
  run = RunDialog([&] { return EditSpecialEnding(nullptr, ending); },
                  [](TDialog& d) {
                    for (unsigned id = 100; id <= 107; ++id)
                      Check(d, id, false);
                  });
  EXPECT_EQ(run.Result, 0) << "no ending chosen is no change";
  EXPECT_EQ(ending.GetEndings(), 0xC1u);
}

// --- what every dialog with a staff position shares

struct TPositionCase {
  const char* name;
  // Builds the item for its case and returns it by base pointer, so one loop can handle different
  // item classes.
  std::function<std::unique_ptr<TNotatedItem>()> make;
  // The id of the edit that shows the position; the tempo dialog has it at 102, the others in the
  // table at 111.
  unsigned positionEdit;
};

// Stored positions grow downwards and shown ones upwards. An item at -3 shows 3, and typing -50
// stores 50. Typing 51 would mean storing -51; it is refused, and the 50 from the first run stays.
TEST(ItemDialogs, StaffPositionIsShownNegatedAndStoredNegated) {
  const TPositionCase cases[] = {
      {"performance style", [] { return std::make_unique<TPerformanceStyle>(-3); }, 111},
      {"tempo variance", [] { return std::make_unique<TTempoVariance>(-3); }, 111},
      {"dynamic variance", [] { return std::make_unique<TDynamicVariance>(-3); }, 111},
      {"dynamic", [] { return std::make_unique<TDynamicLevelData>(-3); }, 111},
      {"text", [] { return std::make_unique<TTextExpression>(-3, "a"); }, 111},
      {"tempo", [] { return std::make_unique<TTempoData>(-3); }, 102},
  };
  for (const TPositionCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TNotatedItem> item = c.make();
    // EditItemInDialog takes the base class and opens the dialog that fits the item, so the loop
    // needs no call per class.
    RunDialog([&] { return EditItemInDialog(nullptr, *item); },
              [&](TDialog& d) {
                EXPECT_EQ(ControlOf<TEdit>(d, c.positionEdit)->GetText(), "3") << "above the middle line is positive";
                Type(d, c.positionEdit, "-50");
              });
    EXPECT_EQ(item->GetPosition(), 50);
    TScriptedMessageBoxes boxes;
    const TDialogRun run =
        RunDialog([&] { return EditItemInDialog(nullptr, *item); }, [&](TDialog& d) { Type(d, c.positionEdit, "51"); });
    EXPECT_TRUE(run.StayedOpen) << "51 is out of range";
    EXPECT_EQ(item->GetPosition(), 50);
  }
}

// A value outside its combo box's list shows no selection and comes back as it was, not as -1.
TEST(ItemDialogs, ValuesOutsideTheirListAreKept) {
  struct TCase {
    const char* name;
    std::function<std::unique_ptr<TNotatedItem>()> make;
    // The list that has no row for the case's value.
    unsigned combo;
  };
  const TCase cases[] = {
      {"clef kind", [] { return std::make_unique<TClefData>(static_cast<TClefKind>(9)); }, 101},
      {"flow direction", [] { return std::make_unique<TFlowDirection>(40); }, 101},
      {"performance style", [] { return std::make_unique<TPerformanceStyle>(-11, 100); }, 101},
      {"tempo variance", [] { return std::make_unique<TTempoVariance>(11, 60); }, 101},
      {"dynamic variance", [] { return std::make_unique<TDynamicVariance>(-11, 30); }, 101},
      {"dynamic level", [] { return std::make_unique<TDynamicLevelData>(-8, 12); }, 101},
      {"text style",
       [] {
         auto text = std::make_unique<TTextExpression>(11, "x");
         text->SetTextStyle(7);
         return text;
       },
       112},
      {"tempo word",
       [] {
         auto tempo = std::make_unique<TTempoData>();
         tempo->SetTextIndex(14);
         return tempo;
       },
       105},
      {"time signature style", [] { return std::make_unique<TTimeSignatureData>(3, 2, 9); }, 102},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TNotatedItem> item = c.make();
    // Taken before the dialog opens, as the reference for the comparison after OK.
    const std::vector<uint8_t> before = ItemBytes(*item);
    const TDialogRun run =
        RunDialog([&] { return EditItemInDialog(nullptr, *item); },
                  [&](TDialog& d) { EXPECT_EQ(ControlOf<TComboBox>(d, c.combo)->GetSelIndex(), -1); });
    // Confirming with no row selected still counts as OK. The byte comparison that follows fails
    // if the selection index -1 is written over the value.
    EXPECT_EQ(run.Result, 1);
    EXPECT_EQ(ItemBytes(*item), before);
  }
}

// --- every dialog on every kind of a real score

bool HasItemDialog(int type) {
  // The test that closes each dialog with OK expects every other type below ItemTypeCount to occur
  // in its fixture score. A new item kind therefore needs an item in that score, or an exclusion
  // here.
  return type != ItemNote && type != ItemRest && type != ItemChord && type != ItemRestChord;
}

// Changes what each control of the dialog shows: another row of every list, every box turned over, a
// number in every edit.
void ChangeEveryControl(TDialog& dialog) {
  // Each child is tried as a list, then a box, then an edit, and anything else is passed over.
  // Disabled edits are left alone, since a user could not type in them.
  for (TWindow* child : dialog.GetChildren()) {
    // Adding 1 before the modulo handles both ends: no selection, -1, becomes row 0, and the last
    // of five rows becomes (4 + 1) % 5 = 0. A list with fewer than two rows has no other row to
    // offer and is skipped.
    if (auto* combo = dynamic_cast<TComboBox*>(child); combo && combo->GetCount() > 1)
      combo->SetSelIndex((combo->GetSelIndex() + 1) % combo->GetCount());
    else if (auto* box = dynamic_cast<TCheckBox*>(child))
      box->SetCheck(box->GetCheck() == BF_CHECKED ? BF_UNCHECKED : BF_CHECKED);
    else if (auto* edit = dynamic_cast<TEdit*>(child); edit && edit->GetWidget()->isEnabled())
      edit->SetText("7");
  }
}

// Runs the act on every item of the score that has a dialog here.
void ForEachItemWithADialog(TMusicScore& score, const std::function<void(TNotatedItem&)>& act) {
  for (int s = 0; s < score.GetStaffCount(); ++s) {
    TMusicStaff& staff = *score.GetStaff(s);
    for (int i = 0; i < staff.GetItemCount(); ++i) {
      // Lives until the end of this round, so a failure inside act is reported with its staff and
      // item. The act gets the score's own item, not a copy.
      SCOPED_TRACE("staff " + std::to_string(s) + " item " + std::to_string(i));
      if (HasItemDialog(staff.GetItem(i)->GetItemType()))
        act(*staff.GetItem(i));
    }
  }
}

TEST(ItemDialogs, EveryDialogOnEveryKindClosedWithOkLeavesTheScoreAsItWas) {
  std::unique_ptr<TMusicScore> score = ReadFixtureScore("all-kinds.qvr");
  ASSERT_NE(score, nullptr);
  const std::vector<uint8_t> before = EditScoreBytes(*score);
  // Records which kinds were really run. Without the check after the loop, a kind absent from the
  // fixture score would pass untested.
  std::vector<int> kindsSeen;
  ForEachItemWithADialog(*score, [&](TNotatedItem& item) {
    const TDialogRun run = RunDialog([&] { return EditItemInDialog(nullptr, item); }, [](TDialog&) {});
    EXPECT_TRUE(run.Opened);
    EXPECT_FALSE(run.StayedOpen);
    EXPECT_EQ(run.Result, 1);
    kindsSeen.push_back(item.GetItemType());
  });
  for (int type = 0; type < ItemTypeCount; ++type)
    if (HasItemDialog(type))
      EXPECT_NE(std::find(kindsSeen.begin(), kindsSeen.end(), type), kindsSeen.end()) << "no item of kind " << type;
  EXPECT_EQ(EditScoreBytes(*score), before);
}

TEST(ItemDialogs, EveryDialogCancelledAfterChangingEveryControlLeavesTheScoreAsItWas) {
  std::unique_ptr<TMusicScore> score = ReadFixtureScore("all-kinds.qvr");
  ASSERT_NE(score, nullptr);
  const std::vector<uint8_t> before = EditScoreBytes(*score);
  // The whole score is compared afterwards, so a dialog that writes to its item as soon as a
  // control changes, and not on OK, is caught here.
  ForEachItemWithADialog(*score, [&](TNotatedItem& item) {
    const TDialogRun run = RunDialog([&] { return EditItemInDialog(nullptr, item); }, ChangeEveryControl, IDCANCEL);
    EXPECT_TRUE(run.Opened);
    EXPECT_EQ(run.Result, 0);
  });
  EXPECT_EQ(EditScoreBytes(*score), before);
}

// --- the editing core's path: insertion through a dialog and editing at the caret

// An editing state whose host runs the real item dialogs.
struct TDialogEditFixture : TEditFixture {
  // The base builds its host first, then the body replaces the host's dialog callback. Any nonzero
  // result of EditItemInDialog counts as confirmed.
  TDialogEditFixture() : TEditFixture(NewScore()) {
    host.dialog = [](TNotatedItem& item) { return EditItemInDialog(nullptr, item) != 0; };
  }
};

TEST(ItemDialogs, EveryKindIsInsertedThroughItsDialogOnlyWhenConfirmed) {
  for (int command = TItemPrototypes::kFirstCommand; command <= TItemPrototypes::kLastCommand; ++command) {
    if (command == CmdInsertPatch)
      continue; // the patch dialog's own
    SCOPED_TRACE("command " + std::to_string(command));
    // A fresh fixture for each command keeps the item count and index 1 free of items inserted by
    // earlier commands.
    TDialogEditFixture f;
    const int count = f.Staff().GetItemCount();
    // Cancelling must make the command report failure and leave the staff's item count as it was.
    // The bool is turned into an int because RunDialog expects one.
    TDialogRun run = RunDialog([&] { return f.entry.DoCommand(command) ? 1 : 0; }, [](TDialog&) {}, IDCANCEL);
    EXPECT_TRUE(run.Opened);
    EXPECT_EQ(run.Result, 0);
    EXPECT_EQ(f.Staff().GetItemCount(), count);

    // Repeats the command on the same fixture, now with the default OK, so it also shows that the
    // cancelled attempt did not get in the way. The new item is expected at index 1.
    run = RunDialog([&] { return f.entry.DoCommand(command) ? 1 : 0; }, [](TDialog&) {});
    EXPECT_EQ(run.Result, 1);
    ASSERT_EQ(f.Staff().GetItemCount(), count + 1);
    EXPECT_EQ(f.Staff().GetItem(1)->GetItemType(), TItemPrototypes::ItemTypeOf(command));
  }
}

TEST(ItemDialogs, EditingAtTheCaretChangesTheItemAndUndoBringsItBack) {
  TDialogEditFixture f;
  RunDialog([&] { return f.entry.DoCommand(CmdInsertClef) ? 1 : 0; }, [](TDialog&) {});
  ASSERT_EQ(f.Staff().GetItem(1)->GetItemType(), ItemClef);
  const std::vector<uint8_t> before = EditScoreBytes(*f.score);
  // The edit command below works from this insertion point and changes item 1, the clef just
  // inserted.
  f.state.SetInsertionPoint(1, 2);
  // Counted after the insertion, so the checks below see only the steps of the edits themselves.
  const int steps = f.undo.GetUndoCount();

  // Bass is chosen before Cancel, so there is a pending change to throw away.
  TDialogRun run = RunDialog([&] { return f.entry.DoCommand(CmdEditSelection) ? 1 : 0; },
                             [](TDialog& d) { Choose(d, 101, ClefBass); }, IDCANCEL);
  EXPECT_EQ(run.Result, 0);
  EXPECT_EQ(f.undo.GetUndoCount(), steps) << "a cancelled dialog drops its step";

  run = RunDialog([&] { return f.entry.DoCommand(CmdEditSelection) ? 1 : 0; },
                  [](TDialog& d) { Choose(d, 101, ClefBass); });
  EXPECT_EQ(run.Result, 1);
  // The cast relies on the assertion above that item 1 is a clef; the edit changes it in place.
  EXPECT_EQ(static_cast<TClefData*>(f.Staff().GetItem(1))->GetKind(), ClefBass);
  EXPECT_EQ(f.undo.GetUndoCount(), steps + 1);
  // Undoes the edit alone: the expected bytes were taken after the insertion, so the clef stays
  // and gets its old kind back.
  ASSERT_TRUE(CmUndo(f.state));
  EXPECT_EQ(EditScoreBytes(*f.score), before);
}

} // namespace
