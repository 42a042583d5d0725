// The item dialogs with behaviour of their own: key signature, time signature, tempo, bar line and the
// multi-point controller, driven through their controls by id while they are open.
#include "ItemDialogDriver.h"
#include "editor/BarLineDialog.h"
#include "editor/ControllerDialog.h"
#include "editor/ItemDialogs.h"
#include "editor/KeySigDialog.h"
#include "editor/TempoDialog.h"
#include "editor/TimeSigDialog.h"
#include "ntn/BarLineData.h"
#include "ntn/GenericControl.h"
#include "ntn/KeyData.h"
#include "ntn/TempoData.h"
#include "ntn/TimeSignatureData.h"
#include "platform/owl/ScrollBar.h"
#include "platform/win/SystemMetrics.h"
#include "shell/QMXControls.h"
#include "shell/SpinButton.h"

#include <QAbstractButton>

#include <cstring>
#include <string>

namespace {

// One bit per letter, A in bit 0 up to G in bit 6: F gives 0x20, and all seven letters together
// give 0x7F.
constexpr uint16_t Letter(char letter) { return static_cast<uint16_t>(1u << (letter - 'A')); }
// Each letter owns three consecutive ids from 100, in the order sharp, flat, natural. B natural is
// 100 + 1 * 3 + 2 = 105.
unsigned Radio(char letter, int row) { return 100u + static_cast<unsigned>((letter - 'A') * 3 + row); }
constexpr int kSharpRow = 0;
constexpr int kFlatRow = 1;
constexpr int kNaturalRow = 2;

uint16_t CheckOf(TDialog& d, unsigned id) { return ControlOf<TCheckBox>(d, id)->GetCheck(); }
bool Enabled(TDialog& d, unsigned id) { return d.GetControl(id)->GetWidget()->isEnabled(); }
// isHidden reports only a widget hidden explicitly, so the answer does not depend on whether the
// dialog around it is on screen.
bool Shown(TDialog& d, unsigned id) { return !d.GetControl(id)->GetWidget()->isHidden(); }
// Edits are tried first; any other id must belong to a static text.
std::string TextOf(TDialog& d, unsigned id) {
  if (auto* edit = dynamic_cast<TEdit*>(d.GetControl(id)))
    return edit->GetText();
  return ControlOf<TStatic>(d, id)->GetText();
}
// The tests rely on the dialog reacting to this selection as it does to a user's choice. An index
// of -1 leaves nothing selected.
void Choose(TDialog& d, unsigned id, int index) { ControlOf<TComboBox>(d, id)->SetSelIndex(index); }
void Type(TDialog& d, unsigned id, const std::string& text) { ControlOf<TEdit>(d, id)->SetText(text); }
void Check(TDialog& d, unsigned id, bool on) { ControlOf<TCheckBox>(d, id)->SetCheck(on ? BF_CHECKED : BF_UNCHECKED); }
// Goes through the button's own click, so its grouping and signals take part. The id must name a
// button, as the cast gives null for other widgets.
void Click(TDialog& d, unsigned id) { qobject_cast<QAbstractButton*>(d.GetControl(id)->GetWidget())->click(); }

// --- key signature

TEST(KeySigDialog, KeysOfTheListGiveTheirAccidentals) {
  struct TCase {
    int row;
    uint16_t sharps;
    uint16_t flats;
  };
  // Major keys with n sharps stand at row 1 + n and those with n flats at row 8 + n; the minor
  // keys follow at 16 + n and 23 + n. Row 11 is thus 8 + 3, E flat major with three flats, and row
  // 27 is 23 + 4, f minor with four.
  const TCase cases[] = {
      {1, 0, 0},                                                      // C Major
      {3, Letter('F') | Letter('C'), 0},                              // D Major
      {8, 0x7F, 0},                                                   // C Sharp Major
      {9, 0, Letter('B')},                                            // F Major
      {11, 0, Letter('B') | Letter('E') | Letter('A')},               // E Flat Major
      {15, 0, 0x7F},                                                  // C Flat Major
      {16, 0, 0},                                                     // a minor
      {19, Letter('F') | Letter('C') | Letter('G'), 0},               // f sharp minor
      {27, 0, Letter('B') | Letter('E') | Letter('A') | Letter('D')}, // f minor
      {30, 0, 0x7F},                                                  // a flat minor
  };
  for (const TCase& c : cases) {
    // Neither mask can be 0xFFFF in a real key, so a value that KeyOfRow fails to write shows up,
    // even where the expected mask is 0.
    uint16_t sharps = 0xFFFF;
    uint16_t flats = 0xFFFF;
    ASSERT_TRUE(TKeySigDlg::KeyOfRow(c.row, sharps, flats)) << c.row;
    EXPECT_EQ(sharps, c.sharps) << c.row;
    EXPECT_EQ(flats, c.flats) << c.row;
  }
  // Rows 1 to 30 name keys; the rows on either side of them must be refused.
  uint16_t sharps = 0;
  uint16_t flats = 0;
  EXPECT_FALSE(TKeySigDlg::KeyOfRow(0, sharps, flats)) << "User Defined names no key";
  EXPECT_FALSE(TKeySigDlg::KeyOfRow(31, sharps, flats));
}

TEST(KeySigDialog, AKeyFromTheListSetsAndLocksTheLettersAndUserDefinedFreesThem) {
  TKeyData key(Letter('F'), 0);
  const TDialogRun run = RunDialog([&] { return EditKeySig(nullptr, key); },
                                   [](TDialog& d) {
                                     auto* list = ControlOf<TListBox>(d, TKeySigDlg::kKeyList);
                                     EXPECT_EQ(list->GetCount(), TKeySigDlg::kKeyRows);
                                     // The dialog opens on User Defined with the letters free,
                                     // even though a single F sharp is also a key of the list.
                                     EXPECT_EQ(list->GetSelIndex(), 0);
                                     EXPECT_EQ(list->GetString(11), "E Flat Major");
                                     EXPECT_EQ(CheckOf(d, Radio('F', kSharpRow)), BF_CHECKED);
                                     EXPECT_EQ(CheckOf(d, Radio('B', kNaturalRow)), BF_CHECKED);
                                     EXPECT_TRUE(Enabled(d, Radio('A', kSharpRow)));

                                     // Choosing a listed key sets all seven letters, so the F
                                     // sharp the dialog opened with has to become natural, and the
                                     // radios are locked.
                                     list->SetSelIndex(11);
                                     for (char letter : {'B', 'E', 'A'})
                                       EXPECT_EQ(CheckOf(d, Radio(letter, kFlatRow)), BF_CHECKED) << letter;
                                     for (char letter : {'C', 'D', 'F', 'G'})
                                       EXPECT_EQ(CheckOf(d, Radio(letter, kNaturalRow)), BF_CHECKED) << letter;
                                     for (unsigned id = TKeySigDlg::kFirstRadio; id <= TKeySigDlg::kLastRadio; ++id)
                                       EXPECT_FALSE(Enabled(d, id)) << id;

                                     // Going back to User Defined keeps the accidentals of the
                                     // last key as a starting point and only unlocks the radios.
                                     // Those accidentals are what OK stores.
                                     list->SetSelIndex(0);
                                     for (char letter : {'B', 'E', 'A'})
                                       EXPECT_EQ(CheckOf(d, Radio(letter, kFlatRow)), BF_CHECKED) << letter;
                                     for (unsigned id = TKeySigDlg::kFirstRadio; id <= TKeySigDlg::kLastRadio; ++id)
                                       EXPECT_TRUE(Enabled(d, id)) << id;
                                   });
  EXPECT_EQ(run.Result, 1);
  EXPECT_EQ(key.GetSharps(), 0);
  EXPECT_EQ(key.GetFlats(), Letter('B') | Letter('E') | Letter('A'));
}

TEST(KeySigDialog, EachLetterTakesTheRadioClickedInItsColumnOnly) {
  TKeyData key(0, Letter('B'));
  RunDialog([&] { return EditKeySig(nullptr, key); },
            [](TDialog& d) {
              // Four clicks in four columns. If the radios formed one group, each click would
              // clear the one before; instead F and C stay sharp, while the flat that B started
              // with gives way to the natural.
              Click(d, Radio('F', kSharpRow));
              Click(d, Radio('C', kSharpRow));
              Click(d, Radio('B', kNaturalRow));
              Click(d, Radio('E', kFlatRow));
              EXPECT_EQ(CheckOf(d, Radio('F', kSharpRow)), BF_CHECKED) << "another letter's radio leaves F alone";
              EXPECT_EQ(CheckOf(d, Radio('F', kNaturalRow)), BF_UNCHECKED);
              EXPECT_EQ(CheckOf(d, Radio('B', kFlatRow)), BF_UNCHECKED);
            });
  EXPECT_EQ(key.GetSharps(), Letter('F') | Letter('C'));
  EXPECT_EQ(key.GetFlats(), Letter('E'));
}

// --- time signature

TEST(TimeSigDialog, ThirtySecondBeatsAreKept) {
  // The beat value is stored as a power of two: 5 stands for 32 and 2 for 4.
  TTimeSignatureData time(6, 5);
  ASSERT_EQ(time.GetBeatValue(), 5);
  const TDialogRun run = RunDialog([&] { return EditTimeSig(nullptr, time); },
                                   [](TDialog& d) {
                                     EXPECT_EQ(ControlOf<TComboBox>(d, 101)->GetText(), "32");
                                     EXPECT_EQ(TextOf(d, 100), "6");
                                   });
  EXPECT_EQ(run.Result, 1);
  EXPECT_EQ(time.GetBeats(), 6);
  EXPECT_EQ(time.GetBeatValue(), 5);

  // A beat value of 6 would be 64, which the list does not offer. The dialog falls back to \"4\",
  // and its result is then 2 instead of the value passed in.
  TTimeSigDlg outside(nullptr, 3, 6, TimeSigStandard);
  RunDialog([&] { return outside.Execute(); },
            [](TDialog& d) { EXPECT_EQ(ControlOf<TComboBox>(d, 101)->GetText(), "4") << "past \"32\" opens as 4"; });
  EXPECT_EQ(outside.GetBeatValue(), 2);
}

TEST(TimeSigDialog, CommonTimeAndAllaBreveFixBeatsAndValue) {
  struct TCase {
    int style;
    int beats;
    const char* value;
    int code;
  };
  for (const TCase& c : {TCase{TimeSigCommon, 4, "4", 2}, TCase{TimeSigAllaBreve, 2, "2", 1}}) {
    // Starts from seven beats of value 3, eighths, which neither fixed style uses, so both fields
    // have to be overwritten.
    TTimeSignatureData time(7, 3);
    RunDialog([&] { return EditTimeSig(nullptr, time); },
              [&](TDialog& d) {
                EXPECT_TRUE(Enabled(d, 100));
                Choose(d, 102, c.style);
                EXPECT_EQ(TextOf(d, 100), std::to_string(c.beats));
                EXPECT_EQ(ControlOf<TComboBox>(d, 101)->GetText(), c.value);
                EXPECT_FALSE(Enabled(d, 100));
                EXPECT_FALSE(Enabled(d, 101));
              });
    EXPECT_EQ(time.GetStyle(), c.style);
    EXPECT_EQ(time.GetBeats(), c.beats);
    EXPECT_EQ(time.GetBeatValue(), c.code);

    // The second run opens on the fixed style stored by the first. The fields must be locked from
    // the start, not only after a change of style, and choosing the standard style has to free
    // them.
    RunDialog([&] { return EditTimeSig(nullptr, time); },
              [](TDialog& d) {
                EXPECT_FALSE(Enabled(d, 100)) << "opened on a fixed style";
                Choose(d, 102, TimeSigStandard);
                EXPECT_TRUE(Enabled(d, 100));
                EXPECT_TRUE(Enabled(d, 101));
                Type(d, 100, "5");
                // The list index equals the stored power of two, so entry 3 comes back as beat
                // value 3.
                Choose(d, 101, 3);
              });
    EXPECT_EQ(time.GetStyle(), TimeSigStandard);
    EXPECT_EQ(time.GetBeats(), 5);
    EXPECT_EQ(time.GetBeatValue(), 3);
  }
}

TEST(TimeSigDialog, NoBeatValueBeepsAndKeepsTheDialogOpen) {
  TBeepCounter beeps;
  TTimeSignatureData time(3, 2);
  // With no beat value selected, OK beeps and is refused, and the time signature keeps its value.
  const TDialogRun run = RunDialog([&] { return EditTimeSig(nullptr, time); }, [](TDialog& d) { Choose(d, 101, -1); });
  EXPECT_TRUE(run.StayedOpen);
  EXPECT_EQ(beeps.Count(), 1);
  EXPECT_EQ(time.GetBeatValue(), 2);
}

// --- tempo

TEST(TempoDialog, ABaseChangeKeepsTheSpeed) {
  struct TCase {
    int tempo;
    int from;
    int to;
    int expected;
  };
  // The tempo is scaled by the length of the old base over that of the new: 120 quarters are 120 *
  // 1 / 1.5 = 80 dotted quarters. Results outside the dialog's limits are clamped: 500 quarters
  // would be 1000 eighths, and 30 quarters only 10 dotted halves. A true dotted eighth would turn
  // 90 into 67.5 quarters; with two thirds it gives 60.
  const TCase cases[] = {
      {120, TempoQuarter, TempoEighth, 240},
      {120, TempoQuarter, TempoHalf, 60},
      {120, TempoQuarter, TempoDottedQuarter, 80},
      {100, TempoDottedQuarter, TempoEighth, 300},
      {80, TempoDottedQuarter, TempoHalf, 60},
      {90, TempoDottedEighth, TempoQuarter, 60}, // the dotted eighth stores two thirds
      {500, TempoQuarter, TempoEighth, TTempoDlg::kMaxTempo},
      {30, TempoQuarter, TempoDottedHalf, TTempoDlg::kMinTempo},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TTempoDlg::ConvertTempo(c.tempo, c.from, c.to), c.expected) << c.tempo << " " << c.from << "->" << c.to;
}

TEST(TempoDialog, StepsThroughBasesPlayAtTheTempoTheyStartedFrom) {
  TTempoData tempo(-11, 120, TempoQuarter);
  RunDialog([&] { return EditTempo(nullptr, tempo); },
            [](TDialog& d) {
              EXPECT_EQ(TextOf(d, 100), "120");
              // Each change converts the number on display: 120 quarters become 80 dotted quarters
              // and then 60 halves. All three are the same speed, so the stored tempo, counted in
              // quarters, is still 120.
              Choose(d, 101, TempoDottedQuarter);
              EXPECT_EQ(TextOf(d, 100), "80");
              Choose(d, 101, TempoHalf);
              EXPECT_EQ(TextOf(d, 100), "60");
            });
  EXPECT_EQ(tempo.GetBase(), TempoHalf);
  EXPECT_EQ(tempo.GetStoredTempo(), 120);

  TTempoData dotted(-11, 100, TempoDottedQuarter);
  RunDialog([&] { return EditTempo(nullptr, dotted); },
            [](TDialog& d) {
              Choose(d, 101, TempoEighth);
              EXPECT_EQ(TextOf(d, 100), "300");
            });
  // 300 eighths are 150 quarters, the same as the 100 dotted quarters at the start.
  EXPECT_EQ(dotted.GetStoredTempo(), 150);
}

TEST(TempoDialog, OkOnAnUnchangedTempoKeepsTheStoredValue) {
  TTempoData tempo(-11, 121, TempoQuarter);
  // 121 dotted quarters are 181.5 quarters, which a whole stored number cannot hold exactly.
  // Converting the displayed number back could therefore shift the stored tempo, so OK must leave
  // it alone when nothing was changed.
  tempo.SetTempo(tempo.GetTempo(TempoQuarter), TempoDottedQuarter); // shown rounded in dotted quarters
  const int stored = tempo.GetStoredTempo();
  RunDialog([&] { return EditTempo(nullptr, tempo); }, [](TDialog&) {});
  EXPECT_EQ(tempo.GetStoredTempo(), stored);

  // Once the number is edited it must be written, and it counts in the base shown, here dotted
  // quarters. The other three controls carry the text flag, the text index and the flag for
  // showing the value.
  RunDialog([&] { return EditTempo(nullptr, tempo); },
            [](TDialog& d) {
              Type(d, 100, "90");
              Check(d, 104, true);
              Choose(d, 105, 3);
              Check(d, 106, false);
            });
  EXPECT_EQ(tempo.GetTempo(TempoDottedQuarter), 90);
  EXPECT_TRUE(tempo.GetShowText());
  EXPECT_EQ(tempo.GetTextIndex(), 3);
  EXPECT_FALSE(tempo.GetShowValue());
}

// --- bar line

TEST(BarLineDialog, TheRepeatCountShowsOnlyForALocalRepeatClose) {
  TBarLineData bar(BarLocalRepeatClose, 3);
  RunDialog([&] { return EditBarLine(nullptr, bar); },
            [](TDialog& d) {
              EXPECT_TRUE(Shown(d, 102));
              EXPECT_TRUE(Shown(d, 103));
              EXPECT_EQ(TextOf(d, 102), "3");
              // Leaving the local repeat close hides the count and its companion control at once,
              // while the dialog is still open.
              Choose(d, 101, BarDouble);
              EXPECT_FALSE(Shown(d, 102));
              EXPECT_FALSE(Shown(d, 103));
              // The spin button is a widget of its own, so hiding the edit alone would leave it on
              // screen.
              EXPECT_FALSE(ControlOf<TEditNumber>(d, 102)->GetSpinButton()->GetWidget()->isVisible());
            });
  EXPECT_EQ(bar.GetStyle(), BarDouble);
  // The count was hidden when OK was given, so the bar line keeps its 3.
  EXPECT_EQ(bar.GetRepeatCount(), 3);

  RunDialog([&] { return EditBarLine(nullptr, bar); },
            [](TDialog& d) {
              EXPECT_FALSE(Shown(d, 102));
              Choose(d, 101, BarLocalRepeatClose);
              EXPECT_TRUE(Shown(d, 102));
              // 200 is the highest count accepted; 201 is refused in a later test.
              Type(d, 102, "200");
            });
  EXPECT_EQ(bar.GetStyle(), BarLocalRepeatClose);
  EXPECT_EQ(bar.GetRepeatCount(), 200);
}

TEST(BarLineDialog, AHiddenCountIsNotWrittenBack) {
  TBarLineData bar(BarSingle, 1);
  RunDialog([&] { return EditBarLine(nullptr, bar); },
            [](TDialog& d) {
              // The display starts at 2 even though the bar line holds 1. Writing this number back
              // would change a bar line whose count the user never saw, so the stored 1 must
              // survive the change of style.
              EXPECT_EQ(TextOf(d, 102), "2") << "a count of 1 shows as 2";
              Choose(d, 101, BarSectionClose);
            });
  EXPECT_EQ(bar.GetStyle(), BarSectionClose);
  EXPECT_EQ(bar.GetRepeatCount(), 1);
}

TEST(BarLineDialog, NoStyleOrAnOutOfRangeCountKeepsTheDialogOpen) {
  TScriptedMessageBoxes boxes;
  TBeepCounter beeps;
  TBarLineData bar(BarLocalRepeatClose, 3);
  // The visible count is checked when OK is given: 201 brings up a message, and the dialog stays
  // open with the bar line untouched.
  TDialogRun run = RunDialog([&] { return EditBarLine(nullptr, bar); }, [](TDialog& d) { Type(d, 102, "201"); });
  EXPECT_TRUE(run.StayedOpen);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Value is out of range");

  run = RunDialog([&] { return EditBarLine(nullptr, bar); }, [](TDialog& d) { Choose(d, 101, -1); });
  EXPECT_TRUE(run.StayedOpen);
  // The counter spans both runs, so a total of 1 also shows that the range error did not beep as
  // well.
  EXPECT_EQ(beeps.Count(), 1);
  EXPECT_EQ(bar.GetStyle(), BarLocalRepeatClose);
  EXPECT_EQ(bar.GetRepeatCount(), 3);
}

// --- controller

TEST(ControllerDialog, EachKindStartsFromItsOwnDefaults) {
  struct TCase {
    int kind;
    int low;
    int high;
    int position;
    int step;
  };
  const TCase cases[] = {
      {CtrlTempo, 1, 240, 120, 2}, {CtrlVolume, 0, 127, 64, 1},         {CtrlPan, 0, 127, 64, 1},
      {CtrlBreath, 0, 127, 0, 8},  {CtrlPitchBend, 0, 16383, 8192, 32},
  };
  for (const TCase& c : cases) {
    ControllerDialogData data;
    // Fills the buffer with a recognisable pattern, so a checked field that SetControllerDefaults
    // leaves out cannot pass by holding zero.
    std::memset(&data, 0x5A, sizeof data);
    SetControllerDefaults(data, c.kind);
    EXPECT_EQ(data.Kind, c.kind);
    EXPECT_EQ(data.SweepStep, c.step) << c.kind;
    for (int i = 0; i < ControllerDialogData::kPoints; ++i) {
      EXPECT_EQ(data.Values[i].LowValue, c.low) << c.kind;
      EXPECT_EQ(data.Values[i].HighValue, c.high) << c.kind;
      EXPECT_EQ(data.Values[i].Position, c.position) << c.kind;
      // The first point starts at offset 0 and the later ones at 1. Used has no entry for the
      // first point, hence the shift by one: Used[0] belongs to point 1.
      EXPECT_EQ(data.Offsets[i], i == 0 ? 0 : 1);
      if (i > 0)
        EXPECT_EQ(data.Used[i - 1], BF_UNCHECKED);
    }
  }
}

// Every field of the buffer reaches its control and comes back from it: the buffer's order is the
// controls' order.
TEST(ControllerDialog, TheBufferRoundTripsThroughTheControls) {
  ControllerDialogData data;
  SetControllerDefaults(data, CtrlVolume);
  data.Mode = CtrlLinearSweep;
  data.TimeUnit = 4;
  data.SweepStep = 11;
  data.Used[0] = BF_CHECKED;
  data.Used[1] = BF_CHECKED;
  // Each offset and position gets its own number, so two controls swapped in the buffer's order
  // would show the wrong value.
  for (int i = 0; i < ControllerDialogData::kPoints; ++i) {
    data.Offsets[i] = 20 + i;
    data.Values[i].Position = 30 + i;
  }
  const ControllerDialogData before = data;
  TControllerDlg dialog(nullptr, data);
  RunDialog([&] { return dialog.Execute(); },
            [](TDialog& d) {
              // Ids rise with the point index: offsets from 120, scroll bars from 130 and their
              // readouts from 140. Point 3 therefore shows its offset 23 in 123, and point 2 its
              // position 32 in both 132 and 142. The check boxes start at 110 with point 1.
              EXPECT_EQ(TextOf(d, 103), "11");
              EXPECT_EQ(TextOf(d, 123), "23");
              EXPECT_EQ(CheckOf(d, 111), BF_CHECKED);
              EXPECT_EQ(CheckOf(d, 112), BF_UNCHECKED);
              EXPECT_EQ(ControlOf<TScrollBar>(d, 132)->GetPosition(), 32);
              EXPECT_EQ(TextOf(d, 142), "32");
              EXPECT_EQ(TextOf(d, 106), "64");
            });
  // OK without a change must write back the same bytes, which covers the fields not looked at
  // individually above.
  EXPECT_EQ(std::memcmp(&before, &data, sizeof data), 0);
}

TEST(ControllerDialog, ASettingWithoutTheOneBeforeItIsRefused) {
  struct TCase {
    unsigned checked[2];
    const char* text;
  };
  // Check boxes 110 to 112 enable settings 2 to 4; setting 1 has none. The first case enables 3
  // without 2, the second 2 and 4 without 3. A 0 marks an unused slot and is skipped.
  const TCase cases[] = {
      {{111, 0}, "Setting 3 cannot be enabled unless Setting 2 is also enabled"},
      {{110, 112}, "Setting 4 cannot be enabled unless Setting 3 is also enabled"},
  };
  for (const TCase& c : cases) {
    TScriptedMessageBoxes boxes;
    TGenericControl controller;
    controller.SetKind(CtrlVolume);
    controller.SetPoint(0, 0, 50);
    const TDialogRun run = RunDialog([&] { return EditController(nullptr, controller); },
                                     [&](TDialog& d) {
                                       for (unsigned id : c.checked)
                                         if (id)
                                           ControlOf<TCheckBox>(d, id)->SetCheck(BF_CHECKED);
                                     });
    EXPECT_TRUE(run.StayedOpen);
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].Text, c.text);
    EXPECT_EQ(boxes.Shown[0].Caption, "Discontinuous Settings Used");
    // A refused OK stores nothing, so in the second case setting 2 is not taken over either,
    // although its own box was valid.
    EXPECT_FALSE(controller.IsPointUsed(1));
  }
}

TEST(ControllerDialog, PointsAreStoredUpToTheFirstUnsetSetting) {
  TGenericControl controller;
  controller.SetKind(CtrlPan);
  // All four points start in use, with offsets 1 to 4 and values 0 to 30.
  for (int i = 0; i < TGenericControl::kPointCount; ++i)
    controller.SetPoint(i, i + 1, 10 * i);
  const TDialogRun run = RunDialog([&] { return EditController(nullptr, controller); },
                                   [](TDialog& d) {
                                     EXPECT_EQ(CheckOf(d, 112), BF_CHECKED);
                                     EXPECT_EQ(TextOf(d, 121), "2");
                                     // Both boxes are cleared because leaving 112 checked without
                                     // 111 would be refused as a gap. Settings 1 and 2 remain.
                                     ControlOf<TCheckBox>(d, 111)->SetCheck(BF_UNCHECKED);
                                     ControlOf<TCheckBox>(d, 112)->SetCheck(BF_UNCHECKED);
                                     Type(d, 121, "32767");
                                     // Moving the scroll bar updates the readout beside it while
                                     // the dialog is open, and its position is what gets stored as
                                     // the point's value.
                                     ControlOf<TScrollBar>(d, 131)->SetPosition(99);
                                     EXPECT_EQ(TextOf(d, 141), "99");
                                   });
  EXPECT_EQ(run.Result, 1);
  EXPECT_TRUE(controller.IsPointUsed(0));
  // The untouched first point keeps its offset, while the second takes the edited one. 32767 is
  // accepted as the largest offset.
  EXPECT_EQ(controller.GetPointOffset(0), 1);
  EXPECT_TRUE(controller.IsPointUsed(1));
  EXPECT_EQ(controller.GetPointOffset(1), 32767);
  EXPECT_EQ(controller.GetPointValue(1), 99);
  EXPECT_FALSE(controller.IsPointUsed(2));
  EXPECT_FALSE(controller.IsPointUsed(3));
}

TEST(ControllerDialog, OffsetsAndStepsStayWithinWhatTheRecordHolds) {
  // The sweep step and the first two offsets are each given 32768, one more than a signed 16-bit
  // number holds. Offset 121 is checked even though setting 2 is not enabled here.
  for (unsigned id : {103u, 120u, 121u}) {
    TScriptedMessageBoxes boxes;
    TGenericControl controller;
    const TDialogRun run =
        RunDialog([&] { return EditController(nullptr, controller); }, [&](TDialog& d) { Type(d, id, "32768"); });
    EXPECT_TRUE(run.StayedOpen) << id;
    EXPECT_EQ(boxes.Shown.size(), 1u) << id;
  }
}

TEST(ControllerDialog, ChangingTheKindResetsItsDefaultsAndLabels) {
  TGenericControl controller;
  controller.SetKind(CtrlVolume);
  controller.SetMode(CtrlLinearSweep);
  controller.SetTimeUnit(5);
  controller.SetSweepStep(9);
  controller.SetPoint(0, 3, 100);
  controller.SetPoint(1, 4, 20);
  RunDialog([&] { return EditController(nullptr, controller); },
            [](TDialog& d) {
              EXPECT_EQ(TextOf(d, 105), "0");
              EXPECT_EQ(TextOf(d, 107), "127");
              // Changing the kind replaces the sweep step, offsets, check boxes, ranges and
              // labels, since the old numbers were meant for another range. The mode and time unit
              // do not depend on the kind and stay.
              Choose(d, 100, CtrlPitchBend);
              EXPECT_EQ(TextOf(d, 103), "32");
              EXPECT_EQ(CheckOf(d, 110), BF_UNCHECKED);
              EXPECT_EQ(TextOf(d, 120), "0");
              EXPECT_EQ(TextOf(d, 121), "1");
              int32_t low = 0;
              int32_t high = 0;
              ControlOf<TScrollBar>(d, 130)->GetRange(low, high);
              EXPECT_EQ(high, 16383);
              // Pitch bend is displayed relative to its centre of 8192, while the scroll bar works
              // with raw positions from 0 to 16383. The default 8192 thus reads 0, and position 0
              // reads -8192.
              EXPECT_EQ(TextOf(d, 140), "0") << "pitch bend at the centre";
              EXPECT_EQ(TextOf(d, 105), "Down");
              EXPECT_EQ(TextOf(d, 106), "Center");
              EXPECT_EQ(TextOf(d, 107), "Up");
              EXPECT_EQ(ControlOf<TComboBox>(d, 101)->GetSelIndex(), CtrlLinearSweep) << "the mode stays";
              EXPECT_EQ(ControlOf<TComboBox>(d, 102)->GetSelIndex(), 5) << "the time unit stays";
              ControlOf<TScrollBar>(d, 130)->SetPosition(0);
              EXPECT_EQ(TextOf(d, 140), "-8192");
            });
  EXPECT_EQ(controller.GetKind(), CtrlPitchBend);
  EXPECT_EQ(controller.GetMode(), CtrlLinearSweep);
  EXPECT_EQ(controller.GetTimeUnit(), 5);
  EXPECT_EQ(controller.GetSweepStep(), 32);
  // The raw position is stored, not the displayed -8192.
  EXPECT_EQ(controller.GetPointValue(0), 0);
  // The reset cleared setting 2, so the second point given to the controller before the dialog
  // opened is dropped on OK.
  EXPECT_FALSE(controller.IsPointUsed(1));
}

} // namespace
