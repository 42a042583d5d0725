/*
 * Checks the state that is carried along while a staff is walked: time, clef, key and bar
 * accidentals, time signature, velocity ramps, open slurs, pending ties and repeat passes. The
 * tests set values through the setters, let time pass with AddTime or start a new bar, and read
 * back what is then in force. Much of the work lies at the limits, where values are clamped,
 * wrapped or ignored. Reset returns a used state to the start of a walk but leaves channel and
 * port alone.
 */
#include "ntn/MusicRunningData.h"

#include <gtest/gtest.h>

namespace {

constexpr unsigned LetterA = 1u << 0, LetterB = 1u << 1, LetterC = 1u << 2, LetterE = 1u << 4, LetterF = 1u << 5;

// A running state with everything moved away from its start.
TMusicRunningData Disturbed() {
  // The order of calls matters in places. Time is added before the ramp is set, so the velocity
  // does not drift; bar accidentals follow the key, which would wipe them; and the transposition
  // is set before leaving playback mode, where it would be held at 0.
  TMusicRunningData r;
  r.SetChannel(9);
  r.SetPort(3);
  r.AddTime(5000);
  r.SetClef(ClefBass, OctaveDown);
  r.SetTransposition(-5);
  r.SetVelocity(40);
  r.SetTimeSig(6, DurEighth);
  r.SetPerformanceStyle(18);
  r.SetJumped();
  r.OpenSlur(1);
  r.SetRamp(40, 100, 768);
  r.SetLocalPass(3);
  r.SetMasterPass(4);
  r.SetMasterCount(8);
  r.SetKey(LetterB, LetterF);
  r.SetBarAccidental(0, AccDoubleSharp);
  r.SetTiePending(TieSetUpward, 3);
  r.SetTiePending(TieSetDownward, -7);
  r.SetTransposeMode();
  return r;
}

// Channel and port are left out because they survive Reset; the callers check them on their own.
void ExpectStartState(const TMusicRunningData& r) {
  EXPECT_EQ(r.GetTime(), 0);
  EXPECT_FALSE(r.IsToolWalk());
  EXPECT_EQ(r.GetClef(), ClefTreble);
  EXPECT_EQ(r.GetClefOctave(), OctaveNone);
  EXPECT_EQ(r.GetTransposition(), 0);
  EXPECT_EQ(r.GetVelocity(), 110);
  EXPECT_EQ(r.GetBeats(), 4);
  EXPECT_EQ(r.GetBeatCode(), DurQuarter);
  // Four quarter beats of 192 ticks each.
  EXPECT_EQ(r.GetBarTicks(), 768);
  EXPECT_EQ(r.GetPerformanceStyle(), 0);
  EXPECT_TRUE(r.RepeatsAllowed());
  EXPECT_FALSE(r.HasJumped());
  EXPECT_FALSE(r.IsInSlur());
  EXPECT_FALSE(r.IsCrescendo());
  EXPECT_FALSE(r.IsDecrescendo());
  EXPECT_EQ(r.GetLocalPass(), 1);
  EXPECT_EQ(r.GetMasterPass(), 1);
  EXPECT_EQ(r.GetMasterCount(), 2);
  EXPECT_EQ(r.GetVerse(), 1);
  EXPECT_EQ(r.GetKey(), 0);
  // The six masks are combined with OR, so a single leftover bit in one of them fails the check.
  EXPECT_EQ(r.GetKeyFlats() | r.GetKeySharps() | r.GetBarFlats() | r.GetBarSharps() | r.GetBarDoubleFlats() |
                r.GetBarDoubleSharps(),
            0u);
  for (int p = TMusicRunningData::LowestTiePosition; p <= TMusicRunningData::HighestTiePosition; ++p) {
    EXPECT_FALSE(r.IsTiePending(TieSetUpward, p)) << p;
    EXPECT_FALSE(r.IsTiePending(TieSetDownward, p)) << p;
  }
}

TEST(MusicRunningDataReset, NewStateIsAtTheStartOfAWalk) {
  TMusicRunningData r;
  ExpectStartState(r);
  EXPECT_EQ(r.GetChannel(), 0);
  EXPECT_EQ(r.GetPort(), 0);
}

TEST(MusicRunningDataReset, ResetClearsAllButChannelAndPort) {
  TMusicRunningData r = Disturbed();
  r.Reset();
  ExpectStartState(r);
  EXPECT_EQ(r.GetChannel(), 9);
  EXPECT_EQ(r.GetPort(), 3);
  // The ramp is gone: time passes without touching the velocity.
  r.AddTime(768);
  EXPECT_EQ(r.GetVelocity(), 110);
}

TEST(MusicRunningDataReset, CopiesAreIndependent) {
  TMusicRunningData a = Disturbed();
  TMusicRunningData b = a;
  b.Reset();
  EXPECT_EQ(a.GetTime(), 5000);
  // The tie sets must be copied by value: if both objects shared them, the Reset of b would clear
  // the tie in a.
  EXPECT_TRUE(a.IsTiePending(TieSetUpward, 3));
  EXPECT_FALSE(b.IsTiePending(TieSetUpward, 3));
}

TEST(MusicRunningDataFields, ValuesAreKeptWithinTheirRanges) {
  TMusicRunningData r;
  // Channels wrap to four bits, 17 becoming 1, while velocity is clamped to 1 to 127. The floor is
  // 1 because a note on with velocity 0 means note off in MIDI.
  r.SetChannel(17);
  EXPECT_EQ(r.GetChannel(), 1);
  r.SetPort(15);
  EXPECT_EQ(r.GetPort(), 15);
  r.SetClef(5, 3);
  EXPECT_EQ(r.GetClef(), ClefTreble);
  EXPECT_EQ(r.GetClefOctave(), OctaveNone);
  r.SetClef(ClefTenor, OctaveUp);
  EXPECT_EQ(r.GetClef(), ClefTenor);
  EXPECT_EQ(r.GetClefOctave(), OctaveUp);
  r.SetVelocity(200);
  EXPECT_EQ(r.GetVelocity(), 127);
  r.SetVelocity(0);
  EXPECT_EQ(r.GetVelocity(), 1);
}

TEST(MusicRunningDataFields, BeatsAreKeptInFull) {
  // Bars of more than 31 beats keep their length.
  struct TCase {
    int beats, code;
    int keptBeats;
    int64_t barTicks;
  };
  // A beat lasts 768 ticks halved as often as the code says: code 5 gives 24 ticks, and five such
  // beats make 120. The number of beats is clamped to 1 to 99, so 150 is kept as 99. Code 7 has no
  // length, which leaves a bar of 0 ticks.
  const TCase cases[] = {
      {99, DurWhole, 99, 99 * 768},    {32, DurQuarter, 32, 32 * 192}, {3, DurEighth, 3, 288}, {5, 5, 5, 120},
      {150, DurQuarter, 99, 99 * 192}, {0, DurQuarter, 1, 192},        {4, 7, 4, 0},
  };
  for (const TCase& c : cases) {
    TMusicRunningData r;
    r.SetTimeSig(c.beats, c.code);
    EXPECT_EQ(r.GetBeats(), c.keptBeats) << c.beats;
    EXPECT_EQ(r.GetBarTicks(), c.barTicks) << c.beats << "/" << c.code;
  }
}

TEST(MusicRunningDataFields, TimeDoesNotWrapAt32Bits) {
  TMusicRunningData r;
  for (int i = 0; i < 40000; ++i)
    r.AddTime(99 * 768);
  // The sum is 3041280000, above the signed 32-bit limit of 2147483647. The cast comes first so
  // that the expected product is also computed in 64 bits.
  EXPECT_EQ(r.GetTime(), int64_t{40000} * 99 * 768);
}

TEST(MusicRunningDataFields, TranspositionOnlyInPlayback) {
  TMusicRunningData r;
  r.SetTransposition(5);
  EXPECT_EQ(r.GetTransposition(), 5);
  r.SetAuditMode();
  EXPECT_TRUE(r.IsToolWalk());
  EXPECT_EQ(r.GetWalkMode(), WalkAudit);
  // Outside playback the setter stores no shift, so the tools that walk a staff see the notes as
  // written.
  r.SetTransposition(5);
  EXPECT_EQ(r.GetTransposition(), 0);
  r.SetTransposeMode();
  EXPECT_EQ(r.GetWalkMode(), WalkTranspose);
  r.SetTransposition(-3);
  EXPECT_EQ(r.GetTransposition(), 0);
}

TEST(MusicRunningDataTies, SetsHoldPositionsInRange) {
  TMusicRunningData r;
  // Covers both ends of the range and positions on either side of 0 and 16. Each one is set in the
  // upward set only, so a mix-up of the two sets would show.
  for (int p : {-48, -17, -1, 0, 15, 16, 47}) {
    r.SetTiePending(TieSetUpward, p);
    EXPECT_TRUE(r.IsTiePending(TieSetUpward, p)) << p;
    EXPECT_FALSE(r.IsTiePending(TieSetDownward, p)) << p;
  }
  // Position 0 is now pending in both sets, because ClearTiePending takes no set number and has to
  // clear both.
  r.SetTiePending(TieSetDownward, 0);
  r.ClearTiePending(0);
  EXPECT_FALSE(r.IsTiePending(TieSetUpward, 0));
  EXPECT_FALSE(r.IsTiePending(TieSetDownward, 0));
  // Neighbours across a word boundary are untouched.
  EXPECT_TRUE(r.IsTiePending(TieSetUpward, -1));
  EXPECT_FALSE(r.IsTiePending(TieSetUpward, 1));
}

TEST(MusicRunningDataTies, PositionsOutsideTheRangeAreIgnored) {
  TMusicRunningData r;
  // -49 and 48 are the first positions beyond each end. Setting, asking and clearing must all
  // ignore them, since callers may pass positions without checking them first.
  for (int p : {-49, 48, 127, -128, 100000, -100000}) {
    r.SetTiePending(TieSetUpward, p);
    r.SetTiePending(TieSetDownward, p);
    EXPECT_FALSE(r.IsTiePending(TieSetUpward, p)) << p;
    EXPECT_FALSE(r.IsTiePending(TieSetDownward, p)) << p;
    r.ClearTiePending(p);
  }
  // Bad set numbers neither store nor find anything.
  r.SetTiePending(2, 0);
  r.SetTiePending(-1, 0);
  EXPECT_FALSE(r.IsTiePending(2, 0));
  EXPECT_FALSE(r.IsTiePending(TieSetUpward, 0));
  EXPECT_FALSE(r.IsTiePending(TieSetDownward, 0));
  // Nothing leaked into the positions that are tracked.
  for (int p = TMusicRunningData::LowestTiePosition; p <= TMusicRunningData::HighestTiePosition; ++p)
    ASSERT_FALSE(r.IsTiePending(TieSetUpward, p) || r.IsTiePending(TieSetDownward, p)) << p;
}

TEST(MusicRunningDataSlurs, OpenAndClose) {
  TMusicRunningData r;
  r.OpenSlur(1);
  EXPECT_TRUE(r.IsInSlur());
  EXPECT_EQ(r.GetSlurDirection(), 1);
  // Slurs do not nest. Opening a second one just replaces the direction, and a single CloseSlur
  // ends it.
  r.OpenSlur(0);
  EXPECT_TRUE(r.IsInSlur());
  EXPECT_EQ(r.GetSlurDirection(), 0);
  r.CloseSlur();
  EXPECT_FALSE(r.IsInSlur());
}

TEST(MusicRunningDataAccidentals, KeyAndBarMasks) {
  TMusicRunningData r;
  // This accidental is written before the key is set, to show that SetKey starts the bar masks
  // afresh from the key: the double flat on letter 0 (A) must be gone afterwards.
  r.SetBarAccidental(0, AccDoubleFlat);
  r.SetKey(LetterB | LetterE, 0);
  EXPECT_EQ(r.GetKey(), -2);
  EXPECT_EQ(r.GetBarFlats(), LetterB | LetterE);
  EXPECT_EQ(r.GetBarDoubleFlats(), 0u);
  EXPECT_EQ(r.GetBarAccidental(1), AccFlat);
  EXPECT_EQ(r.GetBarAccidental(2), AccNatural);

  // Accidentals in the bar, then a bar line brings back the key.
  r.SetBarAccidental(1, AccNatural);
  r.SetBarAccidental(2, AccSharp);
  r.SetBarAccidental(3, AccDoubleSharp);
  // A written natural overrides the key's flat for the rest of the bar. The key mask itself is
  // unchanged, and that is what StartBar copies back.
  EXPECT_EQ(r.GetBarAccidental(1), AccNatural);
  EXPECT_EQ(r.GetBarAccidental(2), AccSharp);
  EXPECT_EQ(r.GetBarAccidental(3), AccDoubleSharp);
  EXPECT_EQ(r.GetKeyFlats(), LetterB | LetterE);
  r.StartBar();
  EXPECT_EQ(r.GetBarAccidental(1), AccFlat);
  EXPECT_EQ(r.GetBarAccidental(2), AccNatural);
  EXPECT_EQ(r.GetBarAccidental(3), AccNatural);
}

TEST(MusicRunningDataAccidentals, EachAccidentalReplacesTheLast) {
  struct TCase {
    int first, second, inForce, offset;
  };
  // A letter has one accidental at a time, so setting one must remove its bit from the other
  // masks. The offset is in semitones, from -2 for a double flat to 2 for a double sharp. The
  // value 9 is no accidental and, like AccNone, leaves the earlier one in force.
  const TCase cases[] = {
      {AccSharp, AccNatural, AccNatural, 0},
      {AccSharp, AccFlat, AccFlat, -1},
      {AccFlat, AccSharp, AccSharp, 1},
      {AccDoubleSharp, AccDoubleFlat, AccDoubleFlat, -2},
      {AccDoubleFlat, AccDoubleSharp, AccDoubleSharp, 2},
      {AccFlat, AccNone, AccFlat, -1}, // nothing written changes nothing
      {AccSharp, 9, AccSharp, 1},
  };
  for (const TCase& c : cases) {
    TMusicRunningData r;
    r.SetBarAccidental(5, c.first);
    r.SetBarAccidental(5, c.second);
    EXPECT_EQ(r.GetBarAccidental(5), c.inForce) << c.first << " then " << c.second;
    EXPECT_EQ(r.GetBarAccidentalOffset(5), c.offset) << c.first << " then " << c.second;
    // Letter 4 is a neighbour that was never written and must stay natural.
    EXPECT_EQ(r.GetBarAccidental(4), AccNatural);
  }
}

TEST(MusicRunningDataAccidentals, LettersOutsideAToGAreIgnored) {
  TMusicRunningData r;
  // The letter picks a bit in the masks. Shifting a 32-bit value by -1 or by 40 is undefined in
  // C++, so the range has to be checked before the shift.
  for (int letter : {-1, 7, 16, 40}) {
    r.SetBarAccidental(letter, AccSharp);
    EXPECT_EQ(r.GetBarAccidental(letter), AccNatural);
    EXPECT_EQ(r.GetBarAccidentalOffset(letter), 0);
  }
  EXPECT_EQ(r.GetBarSharps(), 0u);
}

TEST(MusicRunningDataAccidentals, KeyCountReadsTheLargerSide) {
  struct TCase {
    unsigned flats, sharps;
    int key;
  };
  // Flats count as negative and sharps as positive. With three flats against two sharps the result
  // is -3; with two of each the sharps win and it is 2.
  const TCase cases[] = {
      {0, 0, 0},
      {0, LetterF | LetterC, 2},
      {LetterB | LetterE | LetterA, LetterF | LetterC, -3},
      {LetterB | LetterE, LetterF | LetterC, 2},
      {0x7F, 0, -7},
  };
  for (const TCase& c : cases) {
    TMusicRunningData r;
    r.SetKey(c.flats, c.sharps);
    EXPECT_EQ(r.GetKey(), c.key) << c.flats << "/" << c.sharps;
  }
}

TEST(MusicRunningDataRepeats, PassesVerseAndJumps) {
  TMusicRunningData r;
  r.NextLocalPass();
  r.NextLocalPass();
  EXPECT_EQ(r.GetLocalPass(), 3);
  EXPECT_EQ(r.GetVerse(), 3);
  r.NextMasterPass();
  EXPECT_EQ(r.GetMasterPass(), 2);
  // With local pass 3 and master pass 2 the verse is 3. Once the local pass is back at 1, the
  // verse comes from the master pass instead.
  EXPECT_EQ(r.GetVerse(), 3);
  r.SetLocalPass(1);
  EXPECT_EQ(r.GetVerse(), 2);
  r.SetMasterCount(8);
  EXPECT_EQ(r.GetMasterCount(), 8);

  r.SetRepeatOnce();
  EXPECT_FALSE(r.RepeatsAllowed());
  EXPECT_FALSE(r.HasJumped());
  r.ClearRepeatOnce();
  EXPECT_TRUE(r.RepeatsAllowed());
  // A jump also switches repeats off. ClearRepeatOnce allows them again but does not forget that
  // the jump took place.
  r.SetJumped();
  EXPECT_FALSE(r.RepeatsAllowed());
  EXPECT_TRUE(r.HasJumped());
  r.ClearRepeatOnce();
  EXPECT_TRUE(r.RepeatsAllowed());
  EXPECT_TRUE(r.HasJumped());
}

TEST(MusicRunningDataRepeats, PassCountersStopAtTheirWidth) {
  TMusicRunningData r;
  // The counters stop at 255 and 65535. If they wrapped, a long run of repeats would come round to
  // pass 0, though passes are counted from 1.
  r.SetMasterPass(254);
  r.NextMasterPass();
  r.NextMasterPass();
  EXPECT_EQ(r.GetMasterPass(), 255);
  r.SetLocalPass(65535);
  r.NextLocalPass();
  EXPECT_EQ(r.GetLocalPass(), 65535);
}

TEST(MusicRunningDataRamp, CrescendoRaisesVelocityAsTimePasses) {
  TMusicRunningData r;
  r.SetVelocity(60);
  r.SetRamp(60, 110, 768); // step 3072 ticks, amount 200
  ASSERT_TRUE(r.IsCrescendo());
  EXPECT_FALSE(r.IsDecrescendo());
  // 192 ticks are worth 192 * 200 / 3072 = 12.5, cut to 12. The fraction is lost at each step, so
  // four steps end at 108 and not at 110. The result thus depends on how the time is divided up.
  for (int expected : {72, 84, 96, 108}) {
    r.AddTime(192);
    EXPECT_EQ(r.GetVelocity(), expected);
  }
  EXPECT_EQ(r.GetTime(), 768);
}

TEST(MusicRunningDataRamp, TimeIsAppliedBeforeItIsAdded) {
  // The velocity read before AddTime is the one the note at the current time sounds with.
  TMusicRunningData r;
  r.SetVelocity(60);
  r.SetRamp(60, 110, 768);
  EXPECT_EQ(r.GetVelocity(), 60);
  r.AddTime(96);
  // 96 * 200 / 3072 is 6.25, cut to 6.
  EXPECT_EQ(r.GetVelocity(), 66);
}

TEST(MusicRunningDataRamp, DecrescendoAndLimits) {
  TMusicRunningData r;
  r.SetVelocity(100);
  r.SetRamp(100, 20, 384);
  ASSERT_TRUE(r.IsDecrescendo());
  r.AddTime(384);
  EXPECT_EQ(r.GetVelocity(), 20);
  // The ramp has no end of its own. It keeps going past its target of 20 until it is cleared or
  // replaced, and only the velocity limits of 1 and 127 hold it.
  r.AddTime(100000);
  EXPECT_EQ(r.GetVelocity(), 1);

  r.SetVelocity(120);
  r.SetRamp(120, 127, 12);
  ASSERT_TRUE(r.IsCrescendo());
  r.AddTime(1000000);
  EXPECT_EQ(r.GetVelocity(), 127);

  // Every step changes the velocity by at least one.
  r.SetVelocity(50);
  r.SetRamp(50, 60, 768);
  ASSERT_TRUE(r.IsCrescendo());
  // One tick of this ramp is worth far less than 1, yet the velocity must move, or a passage of
  // very short notes would never get louder.
  r.ApplyRamp(1);
  EXPECT_EQ(r.GetVelocity(), 51);
}

TEST(MusicRunningDataRamp, RampsThatSetNothing) {
  struct TCase {
    int start, end;
    int64_t length;
  };
  const TCase cases[] = {
      {100, 100, 768},    // no change
      {60, 61, 10000000}, // a span too small for the length
      {60, 110, 0},       // no time to ramp over
      {60, 110, -192},
  };
  for (const TCase& c : cases) {
    TMusicRunningData r;
    r.SetVelocity(80);
    // SetRamp takes just the slope from its start and end values and leaves the velocity alone,
    // which is why it is still 80 at the end. A call that yields no ramp must also drop the
    // earlier one, or that would go on changing the velocity.
    r.SetRamp(40, 100, 768); // an earlier ramp is replaced
    r.SetRamp(c.start, c.end, c.length);
    EXPECT_FALSE(r.IsCrescendo()) << c.start << "->" << c.end << " over " << c.length;
    EXPECT_FALSE(r.IsDecrescendo()) << c.start << "->" << c.end << " over " << c.length;
    r.AddTime(768);
    EXPECT_EQ(r.GetVelocity(), 80);
  }
}

TEST(MusicRunningDataRamp, ClearRampStopsIt) {
  TMusicRunningData r;
  r.SetVelocity(60);
  r.SetRamp(60, 110, 768);
  r.ClearRamp();
  r.AddTime(768);
  EXPECT_EQ(r.GetVelocity(), 60);
  r.ApplyRamp(768);
  EXPECT_EQ(r.GetVelocity(), 60);
}

} // namespace

TEST(MusicRunningData, HeldTiesAreTakenOnceAndClearedByReset) {
  TMusicRunningData r;
  // HoldTie accepts positions from -48 to 47 and values from 0 to 127, and returns false for the
  // rest. As 0 is a valid value, TakeHeldTie uses -1 for "nothing held". Taking a tie also removes
  // it, so the second call for -48 finds none.
  EXPECT_TRUE(r.HoldTie(-48, 0));
  EXPECT_TRUE(r.HoldTie(47, 127));
  EXPECT_FALSE(r.HoldTie(48, 60));
  EXPECT_FALSE(r.HoldTie(0, 128));
  EXPECT_FALSE(r.HoldTie(0, -1));
  EXPECT_EQ(r.TakeHeldTie(-48), 0);
  EXPECT_EQ(r.TakeHeldTie(-48), -1);
  EXPECT_EQ(r.TakeHeldTie(48), -1);
  r.Reset();
  // The tie at 47 was held but never taken, so this result comes from Reset alone.
  EXPECT_EQ(r.TakeHeldTie(47), -1);
}
