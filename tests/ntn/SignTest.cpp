// Clefs, key and time signatures, bar lines, endings and flow directions: what they do to the running state,
// their context, bar counting, key transposition, their texts and their meta events.
#include <gtest/gtest.h>

#include "EventFixture.h"
#include "StaffFixture.h"
#include "ntn/ClefData.h"
#include "ntn/FlowDirection.h"
#include "ntn/KeyData.h"
#include "ntn/SpecialEnding.h"
#include "ntn/StaffWalk.h"
#include "ntn/TimeSignatureData.h"

namespace {

// Letter masks, bit n for letter n (A = 0).
constexpr uint16_t Letters(std::initializer_list<int> letters) {
  uint16_t mask = 0;
  for (int letter : letters)
    mask |= uint16_t(1u << letter);
  return mask;
}
enum : int { A, B, C, D, E, F, G };

TKeyData* KeyAt(const TMusicStaff& staff, int index) { return static_cast<TKeyData*>(staff.GetItem(index)); }

TEST(KeySignature, KeyIndexFromMasks) {
  struct {
    uint16_t sharps, flats;
    int index;
  } cases[] = {
      {0, 0, 0},
      {Letters({F}), 0, 1},
      {Letters({F, C}), 0, 2},
      {0, Letters({B}), -1},
      {0, Letters({B, E, A, D, G, C, F}), -7},
      {Letters({F, C, G, D, A, E, B}), 0, 7},
      {Letters({C}), 0, 0},                  // not the order's start: counts nothing
      {Letters({F, G}), 0, 1},               // counts up to the first missing letter
      {Letters({F}), Letters({B, E}), -2},   // more flats in order than sharps
      {Letters({F, C}), Letters({B, E}), 2}, // a tie goes to the sharps
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeyIndexFromMasks(c.sharps, c.flats), c.index) << c.sharps << " " << c.flats;
}

TEST(KeySignature, TransposeMovesToTheMajorKeyOnTheNewTonic) {
  struct {
    uint16_t sharps, flats;
    int semitones;
    uint16_t newSharps, newFlats;
  } cases[] = {
      {Letters({F, C}), 0, 3, 0, Letters({B})},                    // D major up 3: F major
      {Letters({F, C}), 0, -14, 0, 0},                             // D major down 14: C major
      {0, 0, 7, Letters({F}), 0},                                  // C up a fifth: G
      {0, Letters({B}), -3, Letters({F, C}), 0},                   // F major down 3: D major
      {0, 0, 1, Letters({F, C, G, D, A, E, B}), 0},                // C up 1: C sharp major (7 sharps)
      {0, 0, 6, Letters({F, C, G, D, A, E}), 0},                   // C up 6: F sharp (6 sharps)
      {0, 0, 8, 0, Letters({B, E, A, D})},                         // C up 8: A flat
      {Letters({F}), Letters({B}), 3, Letters({F}), Letters({B})}, // mixed keys stay
      {Letters({F, C}), 0, 0, Letters({F, C}), 0},                 // 0 semitones: unchanged
      {0, 0, 12 * 1000 + 2, Letters({F, C}), 0},                   // whole octaves fall away
  };
  for (const auto& c : cases) {
    TKeyData key(c.sharps, c.flats);
    TMusicRunningData running;
    key.Transpose(running, c.semitones);
    EXPECT_EQ(key.GetSharps(), c.newSharps) << c.semitones;
    EXPECT_EQ(key.GetFlats(), c.newFlats) << c.semitones;
  }
}

TEST(KeySignature, LettersAndCancels) {
  TKeyData key;
  key.SetLetterSharp(F);
  key.SetLetterFlat(B);
  EXPECT_EQ(key.GetAccidental(F), AccSharp);
  EXPECT_EQ(key.GetAccidental(B), AccFlat);
  EXPECT_EQ(key.GetAccidental(C), AccNatural);
  key.SetLetterFlat(F); // a letter is never in both masks
  EXPECT_EQ(key.GetSharps(), 0);
  EXPECT_EQ(key.GetFlats(), Letters({B, F}));
  key.SetLetterNatural(B);
  EXPECT_EQ(key.GetFlats(), Letters({F}));
  key.SetLetterSharp(9); // not a letter
  EXPECT_EQ(key.GetSharps(), 0);

  // A major (3 sharps) after E flat major (3 flats) and after D major.
  TKeyData aMajor(Letters({F, C, G}), 0);
  aMajor.SetPreviousKey(Letters({B, E, A}), 0);
  EXPECT_EQ(aMajor.GetFlatsToCancel(), Letters({B, E, A}));
  EXPECT_EQ(aMajor.GetSharpsToCancel(), 0);
  TKeyData dMajor(Letters({F, C}), 0);
  dMajor.SetPreviousKey(0, Letters({F, C, G}));
  EXPECT_EQ(dMajor.GetSharpsToCancel(), Letters({G}));
  // A previous key that mixes sharps and flats cancels nothing.
  dMajor.SetPreviousKey(Letters({B}), Letters({F, C, G}));
  EXPECT_EQ(dMajor.GetSharpsToCancel(), 0);
  EXPECT_EQ(dMajor.GetFlatsToCancel(), 0);
}

TEST(KeySignature, AccidentalPositionsByClef) {
  EXPECT_EQ(KeyAccidentalPosition(ClefTreble, F, false), -4);
  EXPECT_EQ(KeyAccidentalPosition(ClefTreble, F, true), 3);
  EXPECT_EQ(KeyAccidentalPosition(ClefBass, B, true), 2);
  EXPECT_EQ(KeyAccidentalPosition(ClefAlto, G, false), -4);
  EXPECT_EQ(KeyAccidentalPosition(ClefTenor, F, false), 2);
  EXPECT_EQ(KeyAccidentalPosition(7, F, false), -4); // a bad clef counts as treble
  EXPECT_EQ(KeyAccidentalPosition(ClefTreble, 7, false), 0);
}

TEST(KeySignature, WalkSetsTheKeyAndBarsResetTheAccidentals) {
  TMusicRunningData running;
  TKeyData key(Letters({F, C}), 0);
  running.SetBarAccidental(G, AccDoubleSharp);
  key.AdvanceTime(running);
  EXPECT_EQ(running.GetKeySharps(), Letters({F, C}));
  EXPECT_EQ(running.GetBarSharps(), Letters({F, C}));
  EXPECT_EQ(running.GetBarDoubleSharps(), 0);
  running.SetBarAccidental(F, AccNatural);
  running.SetBarAccidental(B, AccFlat);
  TBarLineData bar;
  bar.AdvanceTime(running);
  EXPECT_EQ(running.GetBarSharps(), Letters({F, C}));
  EXPECT_EQ(running.GetBarFlats(), 0);
}

TEST(KeySignature, TheWalkGivesTheKeyItsContext) {
  // The audit walk's clef and the bar's accidentals just before the key become its context.
  auto staff = MakeStaff(std::make_unique<TClefData>(ClefAlto), std::make_unique<TKeyData>(Letters({F}), 0),
                         std::make_unique<TKeyData>(0, Letters({B})));
  TMusicRunningData running;
  running.SetAuditMode();
  TStaffWalk walk(*staff, running);
  walk.Run([&](TNotatedItem& item, int index) { item.UpdateRunningData(running, *staff, index); });
  EXPECT_EQ(KeyAt(*staff, 2)->GetContextClef(), ClefAlto);
  EXPECT_EQ(KeyAt(*staff, 2)->GetPreviousSharps(), 0);
  EXPECT_EQ(KeyAt(*staff, 3)->GetContextClef(), ClefAlto);
  EXPECT_EQ(KeyAt(*staff, 3)->GetPreviousSharps(), Letters({F}));
  EXPECT_EQ(KeyAt(*staff, 3)->GetPreviousFlats(), 0);
  EXPECT_EQ(running.GetClef(), ClefAlto);
}

TEST(KeySignature, ContextFollowsInsertionRemovalAndChangesInPlace) {
  auto staff = MakeStaff(Note(0), Note(1));
  ASSERT_TRUE(staff->InsertItem(std::make_unique<TClefData>(ClefBass), 1));
  ASSERT_TRUE(staff->InsertItem(std::make_unique<TKeyData>(Letters({F, C}), 0), 2));
  // 0 bar, 1 bass clef, 2 D major, 3 note, 4 note, 5 bar
  EXPECT_EQ(KeyAt(*staff, 2)->GetContextClef(), ClefBass);
  EXPECT_EQ(KeyAt(*staff, 2)->GetPreviousSharps(), 0);

  ASSERT_TRUE(staff->InsertItem(std::make_unique<TKeyData>(0, Letters({B})), 4));
  // 0 bar, 1 clef, 2 D major, 3 note, 4 F major, 5 note, 6 bar
  EXPECT_EQ(KeyAt(*staff, 4)->GetContextClef(), ClefBass);
  EXPECT_EQ(KeyAt(*staff, 4)->GetPreviousSharps(), Letters({F, C}));

  // A key inserted before another becomes that one's previous key.
  ASSERT_TRUE(staff->InsertItem(std::make_unique<TKeyData>(Letters({F}), 0), 3));
  EXPECT_EQ(KeyAt(*staff, 5)->GetPreviousSharps(), Letters({F}));
  EXPECT_EQ(KeyAt(*staff, 3)->GetPreviousSharps(), Letters({F, C}));

  // Changing the clef in place and refreshing gives the later keys the new clef.
  static_cast<TClefData*>(staff->GetItem(1))->SetKind(ClefTenor);
  RefreshKeyContexts(*staff, 1);
  EXPECT_EQ(KeyAt(*staff, 2)->GetContextClef(), ClefTenor);
  EXPECT_EQ(KeyAt(*staff, 3)->GetContextClef(), ClefTenor);
  EXPECT_EQ(KeyAt(*staff, 5)->GetContextClef(), ClefTenor);
  // Changing a key in place gives the next key its new masks as the previous key.
  KeyAt(*staff, 3)->SetSharps(Letters({F, C, G}));
  RefreshKeyContexts(*staff, 3);
  EXPECT_EQ(KeyAt(*staff, 5)->GetPreviousSharps(), Letters({F, C, G}));

  // Removing the clef leaves treble in force; removing a key gives the next one the key before it.
  staff->DetachItem(1);
  EXPECT_EQ(KeyAt(*staff, 1)->GetContextClef(), ClefTreble);
  staff->DetachItem(2);
  EXPECT_EQ(KeyAt(*staff, 3)->GetPreviousSharps(), Letters({F, C}));
  staff->DetachItem(1);
  EXPECT_EQ(KeyAt(*staff, 2)->GetPreviousSharps(), 0);
}

TEST(KeySignature, ClefAndTimeSignatureSetTheRunningState) {
  TMusicRunningData running;
  TClefData clef(ClefBass);
  clef.SetOctaveShift(OctaveDown);
  clef.AdvanceTime(running);
  EXPECT_EQ(running.GetClef(), ClefBass);
  EXPECT_EQ(running.GetClefOctave(), OctaveDown);
  TTimeSignatureData timeSig(6, 3);
  timeSig.AdvanceTime(running);
  EXPECT_EQ(running.GetBeats(), 6);
  EXPECT_EQ(running.GetBeatCode(), 3);
  EXPECT_EQ(running.GetBarTicks(), 576);
}

TEST(KeySignature, MetaEventsOnlyForAMidiFile) {
  for (bool meta : {false, true}) {
    TEventFixture fixture(meta);
    TMusicRunningData running;
    running.AddTime(384);
    TKeyData(0, Letters({B, E, A})).EmitMidi(running, fixture.buffer);
    TTimeSignatureData(3, 2).EmitMidi(running, fixture.buffer);
    const std::vector<std::string> expected =
        meta ? std::vector<std::string>{"384 key -3", "384 time 3/2"} : std::vector<std::string>{};
    EXPECT_EQ(Describe(fixture.Events()), expected);
  }
}

TEST(BarLine, BarCounting) {
  // 0 bar, 1 note, 2 bar, 3 bar (no note since 2), 4 note, 5 double bar, 6 closing bar (no note since 5)
  auto staff = MakeStaff(Note(0), Bar(), Bar(), Note(0), Bar(BarDouble));
  for (int i = 0; i < staff->GetItemCount(); ++i)
    staff->GetItem(i)->Audit(*staff, i);
  auto counts = [&](int i) { return static_cast<TBarLineData*>(staff->GetItem(i))->CountsAsBar(); };
  EXPECT_TRUE(counts(0));
  EXPECT_TRUE(counts(2));
  EXPECT_FALSE(counts(3));
  EXPECT_TRUE(counts(5));
  EXPECT_FALSE(counts(6));

  // Without a note before it, only item 0 counts.
  auto empty = MakeStaff(Bar(), Bar());
  for (int i = 0; i < empty->GetItemCount(); ++i)
    empty->GetItem(i)->Audit(*empty, i);
  EXPECT_TRUE(static_cast<TBarLineData*>(empty->GetItem(0))->CountsAsBar());
  for (int i = 1; i < empty->GetItemCount(); ++i)
    EXPECT_FALSE(static_cast<TBarLineData*>(empty->GetItem(i))->CountsAsBar()) << i;
}

TEST(BarLine, RepeatCountersByStyle) {
  struct {
    TBarLineStyle style;
    int localPass, masterPass, masterCount;
  } cases[] = {
      {BarSingle, 3, 3, 5},           {BarDouble, 3, 3, 5},
      {BarSectionOpen, 3, 1, 5},      {BarSectionClose, 3, 1, 5},
      {BarLocalRepeatOpen, 1, 3, 5},  {BarLocalRepeatClose, 4, 3, 5},
      {BarMasterRepeatOpen, 3, 1, 2}, {BarMasterRepeatClose, 3, 4, 5},
  };
  for (const auto& c : cases) {
    TMusicRunningData running;
    running.SetLocalPass(3);
    running.SetMasterPass(3);
    running.SetMasterCount(5);
    TBarLineData(c.style, 2).AdvanceTime(running);
    EXPECT_EQ(running.GetLocalPass(), c.localPass) << c.style;
    EXPECT_EQ(running.GetMasterPass(), c.masterPass) << c.style;
    EXPECT_EQ(running.GetMasterCount(), c.masterCount) << c.style;
  }
}

TEST(SignTexts, EndingAndFlowDirectionTexts) {
  EXPECT_EQ(SpecialEndingText(0x01), " 1.");
  EXPECT_EQ(SpecialEndingText(0x03), " 1.2.");
  EXPECT_EQ(SpecialEndingText(0x83), " 1.2.D.");
  EXPECT_EQ(SpecialEndingText(0x44), " 3.7.");
  EXPECT_EQ(SpecialEndingText(0), " ");

  struct {
    int kind;
    const char *text, *suffix;
    int glyph;
  } cases[] = {
      {FlowCoda, "Coda", "", GlyphCoda},
      {FlowSegno, "", "", GlyphSegno},
      {FlowFine, "Fine", "", GlyphNone},
      {FlowToCoda, "To Coda", "", GlyphCoda},
      {FlowDaCapo, "D.C.", "", GlyphNone},
      {FlowDaCapoAlCoda, "D.C. al Coda", "", GlyphCoda},
      {FlowDaCapoAlFine, "D.C. al Fine", "", GlyphNone},
      {FlowDalSegno, "D.S.", "", GlyphSegno},
      {FlowDalSegnoAlCoda, "D.S.", " al Coda", GlyphSegno},
      {FlowDalSegnoAlFine, "D.S.", " al Fine", GlyphSegno},
      {10, "", "", GlyphNone},
      {-1, "", "", GlyphNone},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(FlowDirectionText(c.kind), c.text) << c.kind;
    EXPECT_STREQ(FlowDirectionSuffix(c.kind), c.suffix) << c.kind;
    EXPECT_EQ(FlowDirectionGlyph(c.kind), c.glyph) << c.kind;
  }
}

TEST(SignTexts, VerticalExtents) {
  struct {
    std::unique_ptr<TNotatedItem> item;
    int position, top, bottom;
  } cases[] = {
      {std::make_unique<TClefData>(), 0, -6, 6},           {std::make_unique<TKeyData>(), 0, -6, 6},
      {std::make_unique<TTimeSignatureData>(), 0, -4, 4},  {std::make_unique<TBarLineData>(), 0, -4, 4},
      {std::make_unique<TSpecialEnding>(), -10, -16, -10}, {std::make_unique<TFlowDirection>(), -8, -8, -8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.item->GetPosition(), c.position) << c.item->GetItemType();
    EXPECT_EQ(c.item->GetTopPosition(), c.top) << c.item->GetItemType();
    EXPECT_EQ(c.item->GetBottomPosition(), c.bottom) << c.item->GetItemType();
  }
}

} // namespace

namespace {

TEST(BarLine, DrawKindAndBarNumbers) {
  using TPlace = TBarLineData::TLinePlace;
  TBarLineData repeatOpen(BarLocalRepeatOpen);
  TBarLineData sectionOpen(BarSectionOpen);
  TPlace opening{.index = 0, .lastIndex = 9};
  EXPECT_EQ(repeatOpen.GetDrawKind(opening), BarSingle);
  opening.layoutHasOrchestral = true;
  EXPECT_EQ(repeatOpen.GetDrawKind(opening), BarSectionOpen); // whatever its own style
  opening.orchestralStaff = true;
  EXPECT_EQ(repeatOpen.GetDrawKind(opening), BarLocalRepeatOpen);
  TPlace closing{.index = 9, .lastIndex = 9, .carried = true};
  EXPECT_EQ(sectionOpen.GetDrawKind(closing), BarSingle);
  closing.carried = false;
  EXPECT_EQ(sectionOpen.GetDrawKind(closing), BarSectionOpen);

  TBarLineData bar;
  TPlace middle{.index = 4, .lastIndex = 9};
  EXPECT_TRUE(bar.ShowsBarNumber(middle, true));
  EXPECT_FALSE(bar.ShowsBarNumber(middle, false));
  EXPECT_FALSE(bar.ShowsBarNumber(closing, true));
  EXPECT_FALSE(TBarLineData(BarLocalRepeatClose, 2).ShowsBarNumber(middle, true));
  middle.editView = false;
  EXPECT_FALSE(bar.ShowsBarNumber(middle, true));
  middle.carried = true;
  EXPECT_TRUE(bar.ShowsBarNumber(middle, true));
  middle.lastPlacement = true;
  EXPECT_FALSE(bar.ShowsBarNumber(middle, true));
  TBarLineData uncounted;
  uncounted.SetNotCounted(true);
  EXPECT_FALSE(uncounted.ShowsBarNumber(TPlace{.index = 4, .lastIndex = 9}, true));
}

} // namespace
